/*
 * Holds the wah's descriptor against literal values; both ranges span 1 to 32, so the middles are
 * 120 x sqrt(32) = 678.8 and sqrt(32) = 5.7.
 */
#include "dsp/shaping/wah1/WahDesc.h"
#include "tests/dsp/framework/pi/DescTableCheck.h"

#include <gtest/gtest.h>

using mfx::pi::wah1::WahDesc;

namespace
{

const desc_table::Row rows[] = {
    {0, "Frequency", "Freq", "Hz", 120, 3840, 3, 1, {" 120.0", " 678.8", "3840.0"}},
    {1, "Selectivity", "Q", "", 1, 32, 0, 0, {" 1.0", " 5.7", "32.0"}},
};

} // namespace

TEST(WahDesc, Table)
{
    desc_table::checkDescriptor<WahDesc>({"wah1", "Wah-wah", {"eq:filter"}, 0, 1}, rows);
}
