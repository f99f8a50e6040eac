/*
 * Builds the parameter set of the all-pass distortion from one table, whose length is checked at
 * compile time and whose rows are added when the descriptor is constructed.
 */
#include "dsp/shaping/distapf/DistApfDesc.h"

#include "dsp/framework/pi/ParamRow.h"

#include <iterator>

namespace mfx::pi::distapf
{

namespace
{

using namespace row;

// Row order is the parameter index: DistApf uses 0 for gain, 1 for slew and 2 for oversampling, so
// moving a row means changing those constants too.
constexpr ParamRow rows[] = {
    logSpaced("Gain\nG", 1, 1024, "db", 4, "%5.1f", 10, 2),
    logSpaced("Slew rate limiting\nSlew rate limit\nSlew rate lim\nSlew rate\nSRL", 250, 16000,
              "Hz", 0, "%5.0f", 6, 2),
    // U+00D7, the multiplication sign
    choice("Oversampling rate\nOversampling\nOversamp\nOvrspl\nOvrs\nOS", "\xC3\x97"
                                                                          "1\n\xC3\x97"
                                                                          "4"),
};
static_assert(std::size(rows) == DistApfDesc::nbrParam && allValid(rows));

} // namespace

DistApfDesc::DistApfDesc()
    : EffectDesc(nbrParam, "distapf",
                 "All-pass filter distortion\nAll-pass distortion\nAll-pass dist\n"
                 "APF dist",
                 {"distortion"}, 0)
{
    addRows(getDescSet(), 0, rows);
}

} // namespace mfx::pi::distapf
