/*
 * Builds the effect's parameter list: the eight rows here come first and the LFO block follows,
 * and a position in that combined list is the index by which the effect addresses the parameter.
 */
#include "dsp/modulation/smood/SkoolMoodDesc.h"

#include "dsp/framework/pi/LfoParamBlock.h"
#include "dsp/framework/pi/ParamRow.h"

#include <iterator>

namespace mfx::pi::smood
{

namespace
{

using namespace row;

// Row order has to match paramSpeed to paramPan in SkoolMood; swapping two rows would give a
// control the name and range of another.
constexpr ParamRow rows[] = {
    mapped(Tpl::log, "Sp\nSpd\nSpeed", 0.01, 100, "Hz", 0, "%7.3f").withCategory(3),
    lin("Width\nWd", 0, 1.4, "%", 1, "%5.1f"),
    lin("Depth\nDp", 0, 1, "%", 1, "%5.1f"),
    mapped(Tpl::sCurve, "Phase Mix\nPh Mix\nMix\nM", 0, 1, "%", 1, "%5.1f"),
    mapped(Tpl::satBipolar, "Feedback level\nFdbk level\nFeedback\nFdbk\nF", -0.995, 0.995, "%", 1,
           "%+6.1f"),
    // shown -180 .. +180; the short variant is that of the width
    lin("Stereo difference\nWd", -0.5, 0.5, "\xC2\xB0", 0, "%+4.0f").withScale(360),
    lin("Channel crossmix\nChn crossmix\nChn Xmix\nChn X\nCx", -1, 1, "%", 1, "%+6.1f"),
    pan("Stereo panning\nPanning\nPan"),
};
static_assert(allValid(rows) && std::size(rows) + lfoParamBlockSize == SkoolMoodDesc::nbrParam);

} // namespace

SkoolMoodDesc::SkoolMoodDesc()
    : EffectDesc(nbrParam, "smood", "Zuvev-Ovav\nSklMood\nSMood", {"modulation", "spatial"}, 2)
{
    addRows(getDescSet(), 0, rows);
    // The block starts right after the rows, at index 8, which must stay equal to paramLfoBase.
    addLfoParamBlock(getDescSet(), int(std::size(rows)));
}

} // namespace mfx::pi::smood
