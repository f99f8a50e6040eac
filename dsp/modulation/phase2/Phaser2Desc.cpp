/*
 * Describes the phaser to the host: seven rows of its own, with the oscillator's shared parameter
 * block appended after them.
 */
#include "dsp/modulation/phase2/Phaser2Desc.h"

#include "dsp/framework/pi/LfoParamBlock.h"
#include "dsp/framework/pi/ParamRow.h"

#include <iterator>

namespace mfx::pi::phase2
{

namespace
{

using namespace row;

// The row order is the parameter index Phaser2 reads by, from paramSpeed 0 to paramFeedbackSource
// 6, so a row moved here has to move there too.
constexpr ParamRow rows[] = {
    mapped(Tpl::log, "Sp\nSpd\nSpeed", 0.01, 100, "Hz", 0, "%7.3f").withCategory(3),
    mapped(Tpl::sCurve, "Phase Mix\nPh Mix\nMix\nM", 0, 1, "%", 1, "%5.1f"),
    mapped(Tpl::satBipolar, "Feedback level\nFdbk level\nFeedback\nFdbk\nF", -0.995, 0.995, "%", 1,
           "%+6.1f"),
    // shown doubled: 2 .. 40
    integer("Number of stages\nStages\nStg", 1, 20, "", 6, "%.0f").withScale(2),
    logSpaced("Minimum frequency\nMin freq\nMinF\nMF", 20, 20480, "Hz", 0, "%4.0f", 10, 2)
        .withCategory(3),
    logSpaced("Maximum frequency\nMax freq\nMaxF\nMF", 20, 20480, "Hz", 0, "%4.0f", 10, 2)
        .withCategory(3),
    integer("Feedback source\nFdbk source\nFdbk src\nFSrc\nFS", 1, 40, "", 6, "%.0f"),
};
static_assert(allValid(rows) && std::size(rows) + lfoParamBlockSize == Phaser2Desc::nbrParam);

} // namespace

Phaser2Desc::Phaser2Desc() : EffectDesc(nbrParam, "phaser2", "Phaser AP", {"modulation"}, 2)
{
    addRows(getDescSet(), 0, rows);
    // The block starts at index 7, which must stay equal to Phaser2::paramLfoBase.
    addLfoParamBlock(getDescSet(), int(std::size(rows)));
}

} // namespace mfx::pi::phase2
