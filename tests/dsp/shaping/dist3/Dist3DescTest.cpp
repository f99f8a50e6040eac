/*
 * Compares the descriptor of Distortion 3 with a table of its parameters, then checks two things
 * more closely. One test follows the gain's curve in both directions, from normalised to natural
 * and back. The other reads entries of the distortion type list around the place where it differs
 * from the double distortion's.
 */
#include "dsp/shaping/dist3/Dist3Desc.h"
#include "tests/dsp/framework/pi/DescTableCheck.h"

#include <gtest/gtest.h>

using mfx::pi::dist3::Dist3Desc;

namespace
{

// The two-way switches show their upper choice at the middle position, so "B", "Feedback" and "On"
// appear twice. The PSU load is a factor shown in percent: 0.1 to 10 reads 10 to 1000.
const desc_table::Row rows[] = {
    {0,
     "Input high-pass filter cutoff frequency",
     "HPF",
     "Hz",
     3,
     3000,
     3,
     0,
     {"   3", "  95", "3000"}},
    {1, "Distortion gain", "Gain", "dB", 0.015625, 1024, 0, 0, {"-36.1", "+22.6", "+60.2"}},
    {2, "Slew rate limiting, input", "SRLI", "Hz", 250, 64000, 0, 0, {"  250", " 4000", "64000"}},
    {3, "Class", "Cla", "", 0, 1, 0, 0, {"A", "B", "B"}},
    {4, "Bias, static", "BSta", "%", 0, 1, 0, 0, {"  0.0", " 50.0", "100.0"}},
    {5, "Bias, dynamic", "BDyn", "%", 0, 1, 0, 0, {"  0.0", " 50.0", "100.0"}},
    {6,
     "Bias low-pass filter cutoff frequency",
     "BLpf",
     "Hz",
     1,
     1024,
     3,
     0,
     {"   1.0", "  32.0", "1024.0"}},
    {7, "Bias source", "BSrc", "", 0, 1, 0, 0, {"Direct", "Feedback", "Feedback"}},
    {8, "Distortion type", "Type", "", 0, 28, 0, 0, {"Arcsinh", "Prog 1", "Asym 1"}},
    {9, "Slew rate limiting, output", "SRLO", "Hz", 250, 16000, 0, 0, {"  250", " 2000", "16000"}},
    {10, "PSU overload", "PsuO", "", 0, 1, 0, 0, {"Off", "On", "On"}},
    {11, "PSU load amount", "PsuL", "%", 0.1, 10, 0, 0, {"  10", " 100", "1000"}},
    {12, "PSU frequency", "PsuF", "Hz", 27.5, 110, 3, 0, {" 27.5", " 55.0", "110.0"}},
    {13,
     "Low-pass filter cutoff frequency",
     "LPF",
     "Hz",
     20,
     20480,
     3,
     0,
     {"   20", "  640", "20480"}},
};

} // namespace

TEST(Dist3Desc, Table)
{
    desc_table::checkDescriptor<Dist3Desc>({"dist3",
                                            "Distortion 3\nDistort 3\nDisto 3\nDist 3\nD3",
                                            {"distortion", "amp-simulator"},
                                            0,
                                            1},
                                           rows);
}

// The curve is not one plain logarithm, which would put 4 at the middle. From unity at 0.2 it
// climbs 10 octaves to 1024 at 1, so 0.5 gives 2^3.75, the +22.6 dB of the table.
TEST(Dist3Desc, GainIsUnityAtOneFifth)
{
    const Dist3Desc desc;
    const auto& gain = desc.getParamInfo(0, 1);
    EXPECT_DOUBLE_EQ(gain.convNrmToNat(0), 0.015625);
    EXPECT_NEAR(gain.convNrmToNat(0.2), 1, 1e-12);
    EXPECT_DOUBLE_EQ(gain.convNrmToNat(1), 1024);
    EXPECT_NEAR(gain.convNatToNrm(1), 0.2, 1e-12);
}

// This list has no "Slew rate" entry: "Lopsided" follows "Bitcrush" at 12, and the last index is
// 28 instead of 29.
TEST(Dist3Desc, DistortionTypesOfListA)
{
    const Dist3Desc desc;
    const auto& type = desc.getParamInfo(0, 8);
    EXPECT_EQ(type.convNatToStr(11, 0), "Bitcrush");
    EXPECT_EQ(type.convNatToStr(12, 0), "Lopsided");
    EXPECT_EQ(type.convNatToStr(28, 0), "Asym 2");
}
