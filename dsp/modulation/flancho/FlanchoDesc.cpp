/*
 * Lays out the flanger's parameters as one constant table, which the constructor adds to the
 * descriptor set starting at index 0. A row's position is its parameter index, so the order has to
 * match the constants paramSpeed to paramOversampling in Flancho.
 */
#include "dsp/modulation/flancho/FlanchoDesc.h"

#include "dsp/framework/pi/ParamRow.h"

#include <iterator>

namespace mfx::pi::flancho
{

namespace
{

using namespace row;

// The first three quarters of the travel cover 0.01 to 10 Hz, the last quarter 10 to 1000 Hz.
constexpr CurvePoint speedCurve[] = {{0, 0.01, false}, {0.75, 10, true}, {1, 1000, true}};

// The waveform names keep the order of FlanchoChn::Waveform, and the voice count ends at
// FlanchoChn::maxNbrVoices.
constexpr ParamRow rows[] = {
    curve("Speed", 0.01, 1000, "Hz", 0, "%7.3f", speedCurve).withCategory(3),
    lin("D\nDpt\nDepth", 0, 1, "%", 1, "%5.2f"),
    // seconds, shown in milliseconds
    mapped(Tpl::log, "D\nDly\nDelay", 0.0002, 0.04, "ms", 2, "%5.2f").withCategory(1),
    mapped(Tpl::satBipolar, "F\nFdbk\nFeedback", -0.995, 0.995, "%", 1, "%+6.1f"),
    choice("T\nWf.T\nWaveform\nWaveform type",
           "Sine\nTriangle\nParabola\nInv.para\nRamp up\nRamp down\nRandom"),
    lin("S\nWf.S\nShape\nWaveform shape", -1, 1, "%", 1, "%+6.1f"),
    integer("#\nVc#\nNumber of voices", 1, 4, "", 6, "%1.0f"),
    lin("P\nPh.Set\nPhase set", 0, 1, "\xC2\xB0", 0, "%3.0f").withScale(360),
    mapped(Tpl::sCurve, "M\nMix", 0, 1, "%", 1, "%5.1f"),
    choice("M\nMix\nMix Mode", "Add\nSub"),
    // U+00D7, the multiplication sign
    choice("O\nOvr\nOvrspl\nOversamp\nOversampling\nOversampling rate", "\xC3\x97"
                                                                        "1\n\xC3\x97"
                                                                        "4"),
};
static_assert(std::size(rows) == FlanchoDesc::nbrParam && allValid(rows));

} // namespace

FlanchoDesc::FlanchoDesc() : EffectDesc(nbrParam, "flancho", "FlanCho", {"modulation"}, 2)
{
    addRows(getDescSet(), 0, rows);
}

} // namespace mfx::pi::flancho
