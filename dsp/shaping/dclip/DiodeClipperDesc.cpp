/*
 * Registers the diode clipper's four parameters from one constant table.
 */
#include "dsp/shaping/dclip/DiodeClipperDesc.h"

#include "dsp/framework/pi/ParamRow.h"

#include <iterator>

namespace mfx::pi::dclip
{

namespace
{

using namespace row;

// Row positions are the indices paramGain to paramPreclip, and the shape choices follow the Shape
// enum. A gain of 0.1 to 1000 spans -20 to +60 dB; the cutoff covers ten octaves, 20 * 1024 =
// 20480.
constexpr ParamRow rows[] = {
    mapped(Tpl::log, "Distortion gain\nDist gain\nGain\nG", 0.1, 1000, "dB", 4, "%+5.1f"),
    mapped(Tpl::log,
           "Low-pass filter cutoff frequency\nLPF cutoff frequency\n"
           "LPF frequency\nLPF freq\nLPF",
           20, 20480, "Hz", 0, "%5.0f")
        .withCategory(3),
    choice("Shape\nShp", "Sym-H\nAsym-H\nSym-S\nAsym-S"),
    logSpaced("Preclip level\nPreclip lvl\nPreclip\nPCl", 1, 100, "dB", 4, "%+5.1f", 8, 2),
};
static_assert(std::size(rows) == DiodeClipperDesc::nbrParam && allValid(rows));

} // namespace

DiodeClipperDesc::DiodeClipperDesc()
    : EffectDesc(nbrParam, "dclip", "Diode clipper\nDiode clip\nD. clip\nDClip",
                 {"distortion", "amp-simulator"}, 0)
{
    addRows(getDescSet(), 0, rows);
}

} // namespace mfx::pi::dclip
