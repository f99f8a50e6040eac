/*
 * Declares the fourteen parameters of the distortion as a table of names, ranges, units and
 * display formats, and hands the table to the descriptor set when the description is constructed.
 * Dist3 reads the values back by row number.
 */
#include "dsp/shaping/dist3/Dist3Desc.h"

#include "dsp/framework/pi/ParamRow.h"

#include <iterator>

namespace mfx::pi::dist3
{

namespace
{

using namespace row;

// Distortion types in the order of the shaper set
constexpr const char* distTypes =
    "Arcsinh\nAsym 1\nProg 1\nProg 2\nProg 3\nSudden\nHardclip\nPuncher 1\nPuncher 2\nPuncher 3\n"
    "Overshoot\nBitcrush\nLopsided\nPorridge\nSmartE 1\nSmartE 2\nAttract\nRandWalk\nSq Root\n"
    "Belt\nBad mood\nBounce\nLight 1\nLight 2\nLight 3\nTanh\nTanh+lin\nBreak\nAsym 2";

// unity gain at 0.2
constexpr CurvePoint gainCurve[] = {{0, 0.015625, false}, {0.2, 1, true}, {1, 1024, true}};

// Row order is a contract with the param constants in Dist3: row 0 is paramHpf and row 13 is
// paramLpf, so inserting or moving a row means renumbering them. In a choice row the position of a
// name is the number the effect compares with: class B and the feedback source are both 1.
constexpr ParamRow rows[] = {
    mapped(Tpl::log,
           "Input high-pass filter cutoff frequency\nInput HPF frequency\n"
           "HPF cutoff frequency\nHPF frequency\nHPF freq\nHPF",
           3, 3000, "Hz", 0, "%4.0f")
        .withCategory(3),
    curve("Distortion gain\nDist gain\nGain", 0.015625, 1024, "dB", 4, "%+5.1f", gainCurve),
    logSpaced("Slew rate limiting, input\nSlew rate limit in\nSlew rate lim in\n"
              "Slew rate in\nSRLI",
              250, 64000, "Hz", 0, "%5.0f", 8, 2),
    choice("Class\nCla", "A\nB"),
    simple("Bias, static\nBias stat\nBSta"),
    simple("Bias, dynamic\nBias dyn\nBDyn"),
    mapped(Tpl::log,
           "Bias low-pass filter cutoff frequency\nBias LPF cutoff frequency\n"
           "Bias LPF frequency\nBias LPF freq\nBias LPF\nBLpf",
           1, 1024, "Hz", 0, "%6.1f")
        .withCategory(3),
    choice("Bias source\nBias src\nBSrc", "Direct\nFeedback"),
    evolChoice("Distortion type\nDist type\nType", distTypes),
    logSpaced("Slew rate limiting, output\nSlew rate limit, out\nSlew rate lim, out\n"
              "Slew rate out\nSRLO",
              250, 16000, "Hz", 0, "%5.0f", 6, 2),
    choice("PSU overload\nPSU ovrld\nPSU ovr\nPsuO", "Off\nOn"),
    logSpaced("PSU load amount\nPSU load\nPsuL", 0.1, 10, "%", 1, "%4.0f", 4, 2),
    mapped(Tpl::log, "PSU frequency\nPSU freq\nPsuF", 27.5, 110, "Hz", 0, "%5.1f").withCategory(3),
    mapped(Tpl::log,
           "Low-pass filter cutoff frequency\nLPF cutoff frequency\n"
           "LPF frequency\nLPF freq\nLPF",
           20, 20480, "Hz", 0, "%5.0f")
        .withCategory(3),
};
// A missing or surplus row stops the build, but two swapped rows of valid content would pass the
// count.
static_assert(std::size(rows) == Dist3Desc::nbrParam && allValid(rows));

} // namespace

Dist3Desc::Dist3Desc()
    : EffectDesc(nbrParam, "dist3", "Distortion 3\nDistort 3\nDisto 3\nDist 3\nD3",
                 {"distortion", "amp-simulator"}, 0)
{
    // Starting at index 0 keeps row numbers and parameter numbers equal.
    addRows(getDescSet(), 0, rows);
}

} // namespace mfx::pi::dist3
