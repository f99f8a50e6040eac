/*
 * Lays out the 18 parameters of the double distortion: four for the input, the same five rows once
 * per stage, and four for the mix and the density. The constructor adds these tables at fixed base
 * indices, which must agree with the parameter constants in Disto2x. The stage tables exist once
 * and get their number on insertion.
 */
#include "dsp/shaping/dist2/Disto2xDesc.h"

#include "dsp/framework/pi/ParamRow.h"

#include <iterator>

namespace mfx::pi::dist2
{

namespace
{

using namespace row;

// The distortion types of the shaper set, with the slew-rate limiter at 12
constexpr const char* distTypes =
    "Arcsinh\nAsym 1\nProg 1\nProg 2\nProg 3\nSudden\nHardclip\nPuncher 1\nPuncher 2\nPuncher 3\n"
    "Overshoot\nBitcrush\nSlew rate\nLopsided\nPorridge\nSmartE 1\nSmartE 2\nAttract\nRandWalk\n"
    "Sq Root\nBelt\nBad mood\nBounce\nLight 1\nLight 2\nLight 3\nTanh\nTanh+lin\nBreak\nAsym 2";

// Indices 0 to 3, in the order of Disto2x's constants. The attack and sustain gains run from 1/16
// to 16, about -24 to +24 dB, or -4 to 4 in the octaves that Disto2x works with.
constexpr ParamRow headRows[] = {
    mapped(Tpl::log, "Crossover frequency\nCrossover freq\nCrossover\nXover", 5, 20480, "Hz", 0,
           "%5.0f")
        .withCategory(3),
    mapped(Tpl::log,
           "Input low-pass filter cutoff frequency\nInput LPF frequency\n"
           "LPF freq\nLPF",
           20, 20480, "Hz", 0, "%5.0f")
        .withCategory(3),
    mapped(Tpl::log, "Attack gain modifier\nAttack gain mod\nAttack gain\nAtk gain\nAtk G", 0.0625,
           16, "dB", 4, "%+5.1f"),
    mapped(Tpl::log, "Sustain gain modifier\nSustain gain mod\nSustain gain\nSus gain\nSus G",
           0.0625, 16, "dB", 4, "%+5.1f"),
};

// One stage; "%d" is the stage number.
constexpr ParamRow stageRows[] = {
    mapped(Tpl::log,
           "Stage %d input high-pass filter cutoff frequency\n"
           "Stage %d input HPF frequency\nStage %d HPF cutoff frequency\n"
           "Stage %d HPF frequency\nStage %d HPF freq\nStage %d HPF\nS%d HPF",
           3, 3000, "Hz", 0, "%4.0f")
        .withCategory(3),
    lin("Stage %d bias\nS%d bias", -1, 1, "%", 1, "%+6.1f"),
    evolChoice("Stage %d distortion type\nStage %d disto type\nStage %d type\nS%d type", distTypes),
    mapped(Tpl::log, "Stage %d distortion gain\nStage %d gain\nS%d gain", 0.1, 1000, "dB", 4,
           "%+5.1f"),
    mapped(Tpl::log,
           "Stage %d output low-pass filter cutoff frequency\n"
           "Stage %d output LPF frequency\nStage %d LPF cutoff frequency\n"
           "Stage %d LPF frequency\nStage %d LPF freq\nStage %d LPF\nS%d LPF",
           20, 20480, "Hz", 0, "%5.0f")
        .withCategory(3),
};

// The threshold's range includes 0, which a purely logarithmic mapping could not reach.
constexpr ParamRow tailRows[] = {
    mapped(Tpl::sCurve, "Stage 1-2 mix\nS12 mix", 0, 1, "%", 1, "%5.1f"),
    mapped(Tpl::sCurve, "Low band mix\nLow mix\nL mix", 0, 1, "%", 1, "%5.1f"),
    lin("Density\nDens", 0, 1, "%", 1, "%5.1f"),
    mapped(Tpl::pseudoLog, "Threshold\nThresh\nThr", 0, 1, "dB", 4, "%+5.1f"),
};

// The distance of 5 between the bases is the stageParamStride of Disto2x; a row added to the stage
// table moves stage 2 and the tail, there as well as here.
constexpr int stageBase[Disto2xDesc::nbrStages] = {4, 9};
constexpr int tailBase = 14;

static_assert(allValid(headRows) && allValid(stageRows) && allValid(tailRows));
// Proves that the tables leave no gap and do not overlap: 4, 4 + 5 = 9, 9 + 5 = 14, 14 + 4 = 18.
// The order inside a table is not checked.
static_assert(std::size(headRows) == size_t(stageBase[0]) &&
              stageBase[1] == stageBase[0] + int(std::size(stageRows)) &&
              tailBase == stageBase[1] + int(std::size(stageRows)) &&
              tailBase + std::size(tailRows) == Disto2xDesc::nbrParam);

} // namespace

Disto2xDesc::Disto2xDesc()
    : EffectDesc(nbrParam, "dist2", "Double distortion\nDouble dist\nDist2x", {"distortion"}, 0)
{
    addRows(getDescSet(), 0, headRows);
    // Stages count from 0 in the code and from 1 in the displayed names.
    for (int s = 0; s < nbrStages; ++s)
        addRows(getDescSet(), stageBase[s], stageRows, s + 1);
    addRows(getDescSet(), tailBase, tailRows);
}

} // namespace mfx::pi::dist2
