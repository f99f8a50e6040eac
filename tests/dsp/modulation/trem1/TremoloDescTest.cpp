/*
 * Checks TremoloDesc twice: a table covers its parameters at three control positions, and a second
 * test probes the speed and amount curves between them.
 */
#include "dsp/modulation/trem1/TremoloDesc.h"
#include "tests/dsp/framework/pi/DescTableCheck.h"

#include <gtest/gtest.h>

using mfx::pi::trem1::TremoloDesc;

namespace
{

const desc_table::Row rows[] = {
    {0, "Speed", "Spd", "Hz", 0.5, 50, 2, 0, {" 0.500", " 7.000", "50.000"}},
    {1, "Amount", "Amt", "%", 0, 10, 0, 0, {"   0.0", "  61.2", "1000.0"}},
    {2, "Waveform", "WF", "", 0, 4, 0, 0, {"Sine", "Triangle", "Saw Down"}},
    {3, "Gain Staturation", "GSat", "%", 0, 1, 0, 0, {"  0.0", " 50.0", "100.0"}},
    {4, "Bias", "Bias", "%", -1, 1, 0, 0, {"-100.0", "  +0.0", "+100.0"}},
};

} // namespace

TEST(TremoloDesc, Table)
{
    desc_table::checkDescriptor<TremoloDesc>({"tremolo1", "Tremolo", {"modulation"}, 0, 1}, rows);
}

// The table samples only the bottom, middle and top, so the joints at 0.25 and 0.75 are pinned
// here. Amount reaches just 1.5 at 0.75, which leaves the last quarter to climb from 1.5 to 10.
TEST(TremoloDesc, SpeedAndAmountCurves)
{
    const TremoloDesc desc;
    const auto& speed = desc.getParamInfo(0, 0);
    EXPECT_NEAR(speed.convNrmToNat(0.25), 4, 1e-12);
    EXPECT_NEAR(speed.convNrmToNat(0.5), 7, 1e-12); // straight from 4 to 10
    EXPECT_NEAR(speed.convNrmToNat(0.75), 10, 1e-12);
    const auto& amount = desc.getParamInfo(0, 1);
    EXPECT_NEAR(amount.convNrmToNat(0.75), 1.5, 1e-12);
    EXPECT_EQ(desc_table::textAt(amount, 0.75), " 150.0");
    EXPECT_EQ(desc_table::textAt(amount, 1), "1000.0");
}
