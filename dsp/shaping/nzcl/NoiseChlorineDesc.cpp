/*
 * Declares the 25 parameters of the notch gate: the global level at 0, then three per notch.
 * Frequency and selectivity come from notchRows, while the level uses the row shared with the
 * noise bleach.
 */
#include "dsp/shaping/nzcl/NoiseChlorineDesc.h"

#include "dsp/framework/pi/ParamRow.h"
#include "dsp/shaping/nzcl/NoiseLevelRows.h"

#include <iterator>
#include <string>

namespace mfx::pi::nzcl
{

namespace
{

using namespace row;

// One notch; "%d" is the notch number, from 1.
constexpr ParamRow notchRows[] = {
    mapped(Tpl::log, "Notch %d frequency\nNotch %d freq\nN %d freq\nN%dF", 20, 20480, "Hz", 0,
           "%7.1f")
        .withCategory(3),
    mapped(Tpl::log, "Notch %d selectivity\nNotch %d Q\nN %d Q\nN%dQ", 0.125, 64, "", 0, "%5.2f"),
};
// Kept apart from notchRows because the shared bandLevelRow has no names of its own.
constexpr const char* notchLevelNames = "Notch %d level\nNotch %d lvl\nN %d lvl\nN%dL";

static_assert(allValid(notchRows) && isValid(globalLevelRow) && isValid(bandLevelRow));
// The level of the last notch must be the last parameter: 3 * 7 + 1 + 2 = 24 = 25 - 1.
static_assert(NoiseChlorineDesc::notchParamIndex(NoiseChlorineDesc::nbrNotches - 1) + 2 ==
              NoiseChlorineDesc::nbrParam - 1);

} // namespace

NoiseChlorineDesc::NoiseChlorineDesc()
    : EffectDesc(nbrParam, "noisechlorine", "Noise chlorine\nNoise cl\nNoisCl",
                 {"noise-reduction", "dyn:gate/expander", "multiband"}, 0)
{
    getDescSet().add(0, makeParam(globalLevelRow, 0));
    const std::string levelNames = notchLevelNames;
    for (int n = 0; n < nbrNotches; ++n)
    {
        const int base = notchParamIndex(n);
        addRows(getDescSet(), base, notchRows, n + 1);
        // addRows fills base and base + 1 from the two rows, which leaves base + 2 for the level.
        getDescSet().add(base + 2, makeParam(bandLevelRow, n + 1, &levelNames));
    }
}

} // namespace mfx::pi::nzcl
