/*
 * Holds the flanger/chorus descriptor against a table of expected ranges and texts, then pins the
 * speed parameter's curve at single points, since the table's coarse texts can't show where the
 * curve bends.
 */
#include "dsp/modulation/flancho/FlanchoDesc.h"
#include "tests/dsp/framework/pi/DescTableCheck.h"

#include <gtest/gtest.h>

using mfx::pi::flancho::FlanchoDesc;

namespace
{

const desc_table::Row rows[] = {
    {0, "Speed", "Speed", "Hz", 0.01, 1000, 3, 0, {"  0.010", "  1.000", "1000.000"}},
    {1, "Depth", "D", "%", 0, 1, 0, 0, {" 0.00", "50.00", "100.00"}},
    {2, "Delay", "D", "ms", 0.0002, 0.04, 1, 0, {" 0.20", " 2.83", "40.00"}},
    {3, "Feedback", "F", "%", -0.995, 0.995, 0, 0, {" -99.5", "  +0.0", " +99.5"}},
    {4, "Waveform type", "T", "", 0, 6, 0, 0, {"Sine", "Inv.para", "Random"}},
    {5, "Waveform shape", "S", "%", -1, 1, 0, 0, {"-100.0", "  +0.0", "+100.0"}},
    {6, "Number of voices", "#", "", 1, 4, 0, 0, {"1", "3", "4"}},
    {7, "Phase set", "P", "\xC2\xB0", 0, 1, 0, 0, {"  0", "180", "360"}},
    {8, "Mix", "M", "%", 0, 1, 0, 0, {"  0.0", " 50.0", "100.0"}},
    {9, "Mix Mode", "M", "", 0, 1, 0, 0, {"Add", "Sub", "Sub"}},
    {10,
     "Oversampling rate",
     "O",
     "",
     0,
     1,
     0,
     0,
     {"\xC3\x97"
      "1",
      "\xC3\x97"
      "4",
      "\xC3\x97"
      "4"}},
};

} // namespace

TEST(FlanchoDesc, Table)
{
    desc_table::checkDescriptor<FlanchoDesc>({"flancho", "FlanCho", {"modulation"}, 2, 1}, rows);
}

// Two logarithmic segments meet at 0.75: three decades below it, two above, so 0.875 is halfway
// from 10 to 1000 Hz, at 100.
TEST(FlanchoDesc, SpeedCurve)
{
    const FlanchoDesc desc;
    const auto& speed = desc.getParamInfo(0, 0);
    EXPECT_NEAR(speed.convNrmToNat(0), 0.01, 1e-15);
    EXPECT_NEAR(speed.convNrmToNat(0.75), 10, 1e-12);
    EXPECT_NEAR(speed.convNrmToNat(1), 1000, 1e-9);
    EXPECT_NEAR(speed.convNrmToNat(0.875), 100, 1e-10); // logarithmic between the points
}
