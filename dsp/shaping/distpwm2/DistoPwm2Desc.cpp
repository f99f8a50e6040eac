/*
 * Builds the effect's parameter list from constexpr rows: six head parameters at indices 0 to 5,
 * then three for each pulse generator from index 6 on. The head rows carry their own names, while
 * the pulse rows hold none and get theirs at run time from the prefixes of their group.
 * Compile-time checks tie the row counts to this index layout.
 */
#include "dsp/shaping/distpwm2/DistoPwm2Desc.h"

#include "dsp/framework/pi/ParamRow.h"

#include <iterator>
#include <string>

namespace mfx::pi::distpwm2
{

namespace
{

using namespace row;

constexpr ParamRow headRows[] = {
    choice("Pre-filter\nFilter\nFlt", "Weak\nMild\nStrong"),
    choice("Detection method\nDetection\nDetect\nDet", "0-X\nPeak"),
    logSpaced("Detection threshold\nThreshold\nThresh\nThr", 1e-06, 0.0001, "dB", 4, "%+4.0f", 4,
              2),
    lin("Density\nDens", 0, 1, "%", 1, "%5.1f"),
    logSpaced("Sustain level\nSustain lvl\nSustain\nSust\nSus", 0, 1, "dB", 4, "%+5.1f", 7, 2),
    logSpaced("Gate level\nGate lvl\nGate\nGat", 0.0001, 0.1, "dB", 4, "%+6.1f", 8, 2),
};

// One pulse generator; the names are put together from the group's prefixes.
constexpr ParamRow pulseRows[] = {
    choice(nullptr, "Rect\nRamp\nCycle\nSine\nSaw"),
    mapped(Tpl::square, nullptr, 0, 1, "dB", 4, "%+5.1f"),
    logSpaced(nullptr, 20, 20480, "Hz", 0, "%7.1f", 10, 2),
};

struct PulseGroup
{
    const char* longPrefix;
    const char* midPrefix;
    const char* shortPrefix;
};

constexpr PulseGroup pulseGroups[DistoPwm2Desc::nbrPulses] = {{"Standard", "Std", "St"},
                                                              {"Double", "Dbl", "Db"},
                                                              {"Sub 1", "Sub1", "S1"},
                                                              {"Sub 2", "Sub2", "S2"}};

// Index of the first pulse parameter, right after the head rows. Group p starts at 6 + 3 p, so
// group 2 takes indices 12 to 14.
constexpr int pulseBase = 6;

static_assert(allValid(headRows) && allValid(pulseRows));
// 6 + 4 * 3 = 18: a row added to either table must be matched by the counts in the class, or the
// build stops here.
static_assert(std::size(headRows) == size_t(pulseBase) &&
              pulseBase + DistoPwm2Desc::nbrPulses * std::size(pulseRows) ==
                  DistoPwm2Desc::nbrParam);

void addPulseGroup(ParamDescSet& descSet, int base, const PulseGroup& g)
{
    const std::string l = g.longPrefix;
    const std::string m = g.midPrefix;
    const std::string s = g.shortPrefix;
    // Variants run from longest to shortest, split by line feeds: the level of the first group
    // reads "Standard level", "Std level", "Std lvl", "StL". Entry k names pulseRows[k], so both
    // tables must keep the same order.
    const std::string names[] = {
        l + " pulse type\n" + m + " pulse T\n" + m + " pulse\n" + s + "PT",
        l + " level\n" + m + " level\n" + m + " lvl\n" + s + "L",
        l + " pulse frequency\n" + m + " pulse freq\n" + m + " P freq\n" + m + " PF\n" + s + "PF",
    };
    for (size_t k = 0; k < std::size(pulseRows); ++k)
        descSet.add(base + int(k), makeParam(pulseRows[k], 0, &names[k]));
}

} // namespace

DistoPwm2Desc::DistoPwm2Desc()
    : EffectDesc(nbrParam, "distpwm2",
                 "Pulse Width Modulation distortion 2\nPWM distortion 2\nPWM disto 2\n"
                 "PWM dis2",
                 {"distortion", "synth", "subharmonic"}, 0)
{
    addRows(getDescSet(), 0, headRows);
    for (int p = 0; p < nbrPulses; ++p)
        addPulseGroup(getDescSet(), pulseBase + p * int(std::size(pulseRows)), pulseGroups[p]);
}

} // namespace mfx::pi::distpwm2
