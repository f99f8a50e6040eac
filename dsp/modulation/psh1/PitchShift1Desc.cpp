/*
 * Describes the pitch shifter's two parameters to the host.
 */
#include "dsp/modulation/psh1/PitchShift1Desc.h"

#include "dsp/framework/pi/ParamRow.h"

#include <iterator>

namespace mfx::pi::psh1
{

namespace
{

using namespace row;

// The order must match paramPitch and paramWindow. Pitch is held in octaves, which PitchShift1
// uses as the exponent of 2: 0.5 shows as +6.00 and gives a ratio of about 1.414.
constexpr ParamRow rows[] = {
    // shown -12.00 .. +12.00 with the unit "%"
    lin("Pitch\nPtch\nP", -1, 1, "%", 0, "%+6.2f").withScale(12),
    // seconds, shown in milliseconds
    mapped(Tpl::log, "Window duration\nWin duration\nWin dur\nW dur\nWD", 0.01, 0.32, "ms", 2,
           "%5.1f"),
};
static_assert(std::size(rows) == PitchShift1Desc::nbrParam && allValid(rows));

} // namespace

PitchShift1Desc::PitchShift1Desc()
    : EffectDesc(nbrParam, "psh1", "Pitch shifter\nPitch sh", {"pitch-shift"}, 0)
{
    addRows(getDescSet(), 0, rows);
}

} // namespace mfx::pi::psh1
