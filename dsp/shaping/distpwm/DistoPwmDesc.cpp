/*
 * Describes the single pulse width parameter, held in seconds because DistoPwm multiplies it by
 * the sample rate.
 */
#include "dsp/shaping/distpwm/DistoPwmDesc.h"

#include "dsp/framework/pi/ParamRow.h"

#include <iterator>

namespace mfx::pi::distpwm
{

namespace
{

using namespace row;

// seconds, shown in milliseconds
constexpr CurvePoint widthCurve[] = {{0, 2.5e-05, false}, {0.5, 0.00025, false}, {1, 0.0025, true}};

// The middle of the curve, 0.25 ms, is also the default that DistoPwm sets, so change the two
// together.
constexpr ParamRow rows[] = {
    curve("Pulse Width\nPulse W\nPW", 2.5e-05, 0.0025, "ms", 2, "%6.2f", widthCurve).withFlags(1),
};
static_assert(std::size(rows) == DistoPwmDesc::nbrParam && allValid(rows));

} // namespace

DistoPwmDesc::DistoPwmDesc()
    : EffectDesc(nbrParam, "distpwm",
                 "Pulse Width Modulation distortion\nPWM distortion\nPWM disto",
                 {"distortion", "synth"}, 0)
{
    addRows(getDescSet(), 0, rows);
}

} // namespace mfx::pi::distpwm
