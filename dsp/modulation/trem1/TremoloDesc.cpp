/*
 * Declares the five parameters of the tremolo with their ranges, curves and display formats; a
 * row's position is the index Tremolo reads it by.
 */
#include "dsp/modulation/trem1/TremoloDesc.h"

#include "dsp/framework/pi/ParamRow.h"

#include <iterator>

namespace mfx::pi::trem1
{

namespace
{

using namespace row;

// 4 Hz at 0.25 and 10 Hz at 0.75, on a straight line between
constexpr CurvePoint speedCurve[] = {
    {0, 0.5, false}, {0.25, 4, true}, {0.75, 10, false}, {1, 50, true}};
// Above 1, an unbiased trough is clipped to silence: amount 1.5 with w = -1 gives -0.5, which the
// gain curve floors to 0.
constexpr CurvePoint amountCurve[] = {
    {0, 0, false}, {0.25, 0.25, false}, {0.75, 1.5, true}, {1, 10, true}};

// The waveform names must keep the order of Tremolo::Waveform, because the chosen number is used
// directly as the enum value.
constexpr ParamRow rows[] = {
    curve("Speed\nSpd", 0.5, 50, "Hz", 0, "%6.3f", speedCurve).withCategory(2),
    curve("Amount\nAmt", 0, 10, "%", 1, "%6.1f", amountCurve),
    choice("Waveform\nWF", "Sine\nSquare\nTriangle\nSaw Up\nSaw Down"),
    lin("Gain Staturation\nGain Sat\nGSat", 0, 1, "%", 1, "%5.1f"),
    lin("Bias", -1, 1, "%", 1, "%+6.1f"),
};
static_assert(std::size(rows) == TremoloDesc::nbrParam && allValid(rows));

} // namespace

TremoloDesc::TremoloDesc() : EffectDesc(nbrParam, "tremolo1", "Tremolo", {"modulation"}, 0)
{
    addRows(getDescSet(), 0, rows);
}

} // namespace mfx::pi::trem1
