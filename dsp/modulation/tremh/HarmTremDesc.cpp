/*
 * Declares the harmonic tremolo's own nine parameters and appends the LFO block, so that a
 * parameter's position is the index HarmTrem uses for it.
 */
#include "dsp/modulation/tremh/HarmTremDesc.h"

#include "dsp/framework/pi/LfoParamBlock.h"
#include "dsp/framework/pi/ParamRow.h"

#include <iterator>

namespace mfx::pi::tremh
{

namespace
{

using namespace row;

// 4 Hz at 0.25 and 10 Hz at 0.75, on a straight line between
constexpr CurvePoint speedCurve[] = {
    {0, 0.5, false}, {0.25, 4, true}, {0.75, 10, false}, {1, 50, true}};
// The first three quarters of the travel reach only 1.5; the last quarter covers the rest up to
// 10.
constexpr CurvePoint amountCurve[] = {
    {0, 0, false}, {0.25, 0.25, false}, {0.75, 1.5, true}, {1, 10, true}};

// Keep this order in step with paramSpeed to paramStereo. The cutoff range is even in octaves
// around the default: 750 and 3000 Hz lie one octave either side of 1500.
constexpr ParamRow rows[] = {
    curve("Speed\nSpd", 0.5, 50, "Hz", 0, "%6.3f", speedCurve).withCategory(2),
    curve("Amount\nAmt", 0, 10, "%", 1, "%6.1f", amountCurve),
    lin("Bass", -1, 1, "%", 1, "%+6.1f"),
    lin("Treb\nTreble", -1, 1, "%", 1, "%+6.1f"),
    mapped(Tpl::log, "Cut\nCutoff\nCutoff freq\nCutoff frequency", 750, 3000, "Hz", 0, "%4.0f")
        .withCategory(3),
    lin("Gain Staturation\nGain Sat\nGSat", 0, 1, "%", 1, "%5.1f"),
    lin("Bias", -1, 1, "%", 1, "%+6.1f"),
    lin("To\nTone", -1, 1, "%", 1, "%+6.1f"),
    lin("St\nStereo", 0, 1, "%", 1, "%5.1f"),
};
// Nine rows plus the LFO block must give 20, the size of the defaults table in HarmTrem.
static_assert(allValid(rows) && std::size(rows) + lfoParamBlockSize == HarmTremDesc::nbrParam);

} // namespace

HarmTremDesc::HarmTremDesc()
    : EffectDesc(nbrParam, "harmotremo", "Harmonic Tremolo\nHarmo Tremolo\nHarm Trem\nHTrem",
                 {"modulation"}, 2)
{
    addRows(getDescSet(), 0, rows);
    // The LFO block begins at index 9, matching paramLfoBase.
    addLfoParamBlock(getDescSet(), int(std::size(rows)), LfoNames::capitalised);
}

} // namespace mfx::pi::tremh
