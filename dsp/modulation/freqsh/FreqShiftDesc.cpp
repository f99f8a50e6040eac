/*
 * Describes the frequency shifter's only parameter, a shift in hertz on a straight line from -2500
 * to 2500, so that the middle of the travel means no shift.
 */
#include "dsp/modulation/freqsh/FreqShiftDesc.h"

#include "dsp/framework/pi/ParamRow.h"

#include <iterator>

namespace mfx::pi::freqsh
{

namespace
{

using namespace row;

// one straight segment
constexpr CurvePoint freqCurve[] = {{0, -2500, false}, {1, 2500, false}};

constexpr ParamRow rows[] = {
    curve("Frequency\nFreq", -2500, 2500, "Hz", 0, "%+7.1f", freqCurve).withCategory(3),
};
// A row added without raising nbrParam stops the build here.
static_assert(std::size(rows) == FreqShiftDesc::nbrParam && allValid(rows));

} // namespace

FreqShiftDesc::FreqShiftDesc()
    : EffectDesc(nbrParam, "freqshift1", "Frequency Shifter\nFreq Shift\nFShift", {"pitch-shift"},
                 0)
{
    addRows(getDescSet(), 0, rows);
}

} // namespace mfx::pi::freqsh
