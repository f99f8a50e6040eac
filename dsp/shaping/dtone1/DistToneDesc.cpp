/*
 * Declares the three parameters of the tone stage and adds them from index 0.
 */
#include "dsp/shaping/dtone1/DistToneDesc.h"

#include "dsp/framework/pi/ParamRow.h"

#include <iterator>

namespace mfx::pi::dtone1
{

namespace
{

using namespace row;

constexpr ParamRow rows[] = {
    lin("Tone", 0, 1, "%", 1, "%5.1f"),
    lin("Mid Boost\nMid", -1, 1, "%", 1, "%+6.1f"),
    mapped(Tpl::log, "Mid Frequency\nMid Freq\nMidF", 300, 1200, "Hz", 0, "%4.0f").withCategory(3),
};
// Checks the count but not the order: a row's position is its parameter index, which DistTone's
// param constants must match.
static_assert(std::size(rows) == DistToneDesc::nbrParam && allValid(rows));

} // namespace

DistToneDesc::DistToneDesc()
    : EffectDesc(nbrParam, "dtone1", "Distortion Tone Stage\nDistortion Tone\nDist Tone",
                 {"eq:tilt"}, 0)
{
    addRows(getDescSet(), 0, rows);
}

} // namespace mfx::pi::dtone1
