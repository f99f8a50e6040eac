/*
 * Declares the phaser's fifteen parameters as a compile-time table, checked for count and
 * validity, and registers them from index 0 in the description's constructor.
 */
#include "dsp/modulation/phase1/PhaserDesc.h"

#include "dsp/framework/pi/ParamRow.h"

#include <iterator>

namespace mfx::pi::phase1
{

namespace
{

using namespace row;

constexpr ParamRow rows[] = {
    mapped(Tpl::log, "S\nSpd\nSpeed", 0.01, 100, "Hz", 0, "%7.3f").withCategory(3),
    choice("D\nDpt\nDepth", "4\n8\n16\n32"),
    mapped(Tpl::sat995, "F\nFdbk\nFdbk Lvl\nFdbk Level\nFeedback Level", 0, 0.995, "%", 1, "%5.1f"),
    // shown 0 .. 360 with the unit "%"
    lin("C\nCol\nFdbk Col\nFdbk Color\nFeedback Color", 0, 1, "%", 0, "%3.0f").withScale(360),
    mapped(Tpl::sCurve, "M\nMix\nPh Mix\nPhase Mix", 0, 1, "%", 1, "%5.1f"),
    // shown -360 .. +360 with the unit "%"
    lin("PO\nPh.Ofs\nOffset\nPhase Offset", -1, 1, "%", 0, "%+5.0f").withScale(360),
    lin("P\nPh.Set\nPhase Set", 0, 1, "\xC2\xB0", 0, "%3.0f").withScale(360),
    choice("H\nHold", "Off\nOn"),
    mapped(Tpl::log, "F\nFreq\nBPF F\nBPF Freq\nBand-Pass Filter Cutoff Frequency", 40, 10240, "Hz",
           0, "%6.0f")
        .withCategory(3),
    mapped(Tpl::log, "Q\nBPF Q\nBPF Selectivity\nBand-Pass Filter Selectivity", 0.1, 10, "", 0,
           "%4.1f"),
    choice("Direction\nDir\nD", "Down\nUp"),
    choice("Mono phase mix\nMono mix\nMono\nM", "Left\nMixed"),
    choice("Stereo phase mix\nStereo mix\nStereo\nS", "Spat mix\nSpat sep\nBi-mono"),
    // seconds, shown in microseconds; the maximum is 0.001 in single precision
    lin("All-pass delay\nAllP delay\nAP delay\nAP dly\nD", 0, double(0.001f), "us", 3, "%4.0f"),
    lin("All-pass coefficient\nAll-pass coef\nAllP coef\nAP coef\nC", -0.5, 0.5, "", 0, "%+5.2f"),
};
static_assert(std::size(rows) == PhaserDesc::nbrParam && allValid(rows));

} // namespace

PhaserDesc::PhaserDesc() : EffectDesc(nbrParam, "phaser1", "Phaser HT", {"modulation"}, 2)
{
    addRows(getDescSet(), 0, rows);
}

} // namespace mfx::pi::phase1
