/*
 * Builds the squeezer's parameter set from a compile-time table of rows, which the constructor
 * appends to the descriptor in table order.
 */
#include "dsp/shaping/lpfs/SqueezerDesc.h"

#include "dsp/framework/pi/ParamRow.h"

#include <iterator>

namespace mfx::pi::lpfs
{

namespace
{

using namespace row;

constexpr ParamRow rows[] = {
    mapped(Tpl::log, "F\nFreq\nFrequency\nCutoff Frequency", 20, 20480, "Hz", 0, "%5.0f")
        .withCategory(3)
        .withFlags(1),
    lin("R\nReso\nResonance", 0, 1, "%", 1, "%5.1f"),
    lin("C\nColor", 0, 1, "%", 1, "%5.1f"),
    mapped(Tpl::log, "D\nDrive", 0.125, 32, "dB", 4, "%+5.1f"),
    choice("F\nFold\nFoldback", "Hard\nSoft\nNone"),
};
// Rows are matched to the paramFreq .. paramFold indices by position, so a new row needs nbrParam
// raised and its index added too.
static_assert(std::size(rows) == SqueezerDesc::nbrParam && allValid(rows));

} // namespace

SqueezerDesc::SqueezerDesc()
    : EffectDesc(nbrParam, "lpfs", "Filter Squeezer\nSqueezer", {"eq:filter"}, 0)
{
    addRows(getDescSet(), 0, rows);
}

} // namespace mfx::pi::lpfs
