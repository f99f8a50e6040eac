/*
 * Describes the parameters as a constant table, in which a row's position is the parameter's
 * index, and hands it to the descriptor set in the constructor. The row order therefore has to
 * match the index constants and the list of defaults in Platitude. Curves map a control position
 * from 0 to 1 to a natural value, piece by piece.
 */
#include "dsp/modulation/verb2/PlatitudeDesc.h"

#include "dsp/framework/pi/ParamRow.h"

#include <iterator>

namespace mfx::pi::verb2
{

namespace
{

using namespace row;

// From 0, with the linear stretch ending at one hundredth of the maximum
constexpr CurvePoint dryCurve[] = {{0, 0, false}, {0.2, 0.01, false}, {1, 1, true}};
// The flag of a point belongs to the stretch that ends there: true means logarithmic. A
// logarithmic stretch cannot start at 0, hence the linear one up to 0.1 (-20 dB). From there 40 dB
// are spread over the rest, so position 0.6 gives 1, or 0 dB.
constexpr CurvePoint levelCurve[] = {{0, 0, false}, {0.2, 0.1, false}, {1, 10, true}};
// Eight octaves up to natural size 1 at position 0.75, then linear up to 4: position 0.375 gives
// 1/16 and 0.875 gives 2.5.
constexpr CurvePoint sizeCurve[] = {{0, 0.00390625, false}, {0.75, 1, true}, {1, 4, false}};
// Fine around the centre: -50 .. +50 cents between 0.25 and 0.75
constexpr CurvePoint pitchCurve[] = {{0, -1200, false},  {0.15, -250, false}, {0.2, -100, false},
                                     {0.25, -50, false}, {0.75, 50, false},   {0.8, 100, false},
                                     {0.85, 250, false}, {1, 1200, false}};
// Eight of the fourteen octaves fill the middle 80 % of the travel, so position 0.5 gives 640 Hz;
// the extremes are squeezed into the two ends.
constexpr CurvePoint tankCutCurve[] = {
    {0, 2.5, false}, {0.1, 40, true}, {0.9, 10240, true}, {1, 40960, true}};

// Ranges are in natural units, the ones updateParams reads, whatever unit is displayed.
constexpr ParamRow rows[] = {
    curve("Dry level\nDry lvl\nDry", 0, 1, "dB", 4, "%+5.1f", dryCurve),
    curve("Early reflection level\nEarly ref level\nEarly ref lvl\nEarly lvl\n"
          "ER lvl\nERl",
          0, 10, "dB", 4, "%+5.1f", levelCurve),
    curve("Diffuse field level\nDiffuse fld level\nDiffuse fld lvl\nDiffuse lvl\n"
          "Diffuse\nDif",
          0, 10, "dB", 4, "%+5.1f", levelCurve),
    // seconds, shown in milliseconds
    logSpaced("Predelay time\nPredelay T\nPredelay\nPredly\nPdl", 0, 0.5, "ms", 2, "%5.1f", 8, 2)
        .withCategory(1),
    integer("Number of taps\nNbr taps\nER taps\nETp", 0, 50, "", 6, "%.0f"),
    logSpaced("Early reflection duration\nEarly ref duration\nEarly ref dur\nER dur\n"
              "EDu",
              0.001, 0.5, "ms", 2, "%5.1f", 8, 2)
        .withCategory(1),
    // -40 dB .. 0 dB in steps of 5 dB
    logSpaced("Early reflection decay\nEarly ref decay\nER decay\nER dcy\nEDc", 0.01, 1, "dB", 4,
              "%+5.1f", 8, 2),
    simple("Early reflection stereo depth\nEarly ref stereo\nER stereo\nER st\nESt"),
    mapped(Tpl::log, "Input low-cut frequency\nInput LC freq\nIn LC freq\nInLCFrq\nILF", 20, 20480,
           "Hz", 0, "%5.0f")
        .withCategory(3),
    mapped(Tpl::log, "Input high-cut frequency\nInput HC freq\nIn HC freq\nInHCFrq\nIHF", 20, 20480,
           "Hz", 0, "%5.0f")
        .withCategory(3),
    simple("Input diffusion\nInput diff\nIn diff\nIDf"),
    // shown as a percentage with no unit
    mapped(Tpl::sat1, "Decay coefficient\nDecay coef\nDecay\nDcy", 0, 1, "", 1, "%5.1f"),
    curve("Room size\nSize\nSz", 0.00390625, 4, "%", 1, "%5.1f", sizeCurve),
    curve("Pitch shift\nPitch\nPtS", -1200, 1200, "cents", 0, "%+5.0f", pitchCurve),
    choice("Pitch shift mode\nPitch mode\nPitchM\nPSM", "Single\nMulti"),
    curve("Tank low-cut frequency\nTank LC freq\nTnk LC freq\nTkLCFrq\nTLF", 2.5, 40960, "Hz", 0,
          "%5.0f", tankCutCurve)
        .withCategory(3),
    curve("Tank high-cut frequency\nTank HC freq\nTnk HC freq\nTkHCFrq\nTHF", 2.5, 40960, "Hz", 0,
          "%5.0f", tankCutCurve)
        .withCategory(3),
    simple("Tank diffusion\nTank diff\nTk diff\nTDf"),
    choice("Freeze\nFrz", "Off\nOn"),
    choice("Flush\nFlu", "Off\nOn"),
};
// Stops the build when a row is missing or malformed. The count says nothing about order, so rows
// still have to be compared with the index constants by hand.
static_assert(std::size(rows) == PlatitudeDesc::nbrParam && allValid(rows));

} // namespace

PlatitudeDesc::PlatitudeDesc()
    : EffectDesc(nbrParam, "platitude", "Platitude Reverb\nPlatitudeVerb\nPlatitude\nPlat\nPV",
                 {"reverb", "spatial"}, 2)
{
    addRows(getDescSet(), 0, rows);
}

} // namespace mfx::pi::verb2
