/*
 * Declares the three parameters of the simple distortion as a table of rows and adds them to the
 * description set from index 0.
 */
#include "dsp/shaping/dist1/DistoSimpleDesc.h"

#include "dsp/framework/pi/ParamRow.h"

#include <iterator>

namespace mfx::pi::dist1
{

namespace
{

using namespace row;

// DistoSimple addresses the rows by position, and the size check below would not notice two
// swapped rows. Gain runs from -20 to +60 dB.
constexpr ParamRow rows[] = {
    mapped(Tpl::log, "Distortion Gain\nGain", 0.1, 1000, "dB", 4, "%+5.1f"),
    mapped(Tpl::log,
           "Input high-pass filter cutoff frequency\nInput HPF Frequency\n"
           "HPF Cutoff Frequency\nHPF Frequency\nHPF Freq",
           3, 3000, "Hz", 0, "%4.0f")
        .withCategory(3),
    lin("Bias", -1, 1, "%", 1, "%+6.1f"),
};
static_assert(std::size(rows) == DistoSimpleDesc::nbrParam && allValid(rows));

} // namespace

DistoSimpleDesc::DistoSimpleDesc()
    : EffectDesc(nbrParam, "dist1", "Simple distortion\nSimple dist\nDist S", {"distortion"}, 0)
{
    addRows(getDescSet(), 0, rows);
}

} // namespace mfx::pi::dist1
