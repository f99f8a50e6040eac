/*
 * Holds the NoiseChlorine descriptor against literal values, so that a change to a range, a text
 * or a parameter's position shows up as a test failure. One test hands the whole table to the
 * shared descriptor check, the other samples the level curves at chosen positions, because two
 * ends and a middle text leave the rest of a curve open. Both take the layout to be the global
 * level first, then three parameters for each notch.
 */
#include "dsp/shaping/nzcl/NoiseChlorineDesc.h"
#include "tests/dsp/framework/pi/DescTableCheck.h"

#include <gtest/gtest.h>

using mfx::pi::nzcl::NoiseChlorineDesc;

namespace
{

// The middle texts show the curve: 640 Hz is the geometric mean of 20 and 20480, and 2.83 that of
// 0.125 and 64. Level 16 reads 20 log10(16) = +24.1 dB and 1/16 reads -24.1, while level 0 has no
// finite dB value.
const desc_table::Row rows[] = {
    {0, "Global level", "GLvl", "dB", 1e-07, 1, 0, 0, {"-140.0", "-100.0", "  +0.0"}},
    {1, "Notch 1 frequency", "N1F", "Hz", 20, 20480, 3, 0, {"   20.0", "  640.0", "20480.0"}},
    {2, "Notch 1 selectivity", "N1Q", "", 0.125, 64, 0, 0, {" 0.13", " 2.83", "64.00"}},
    {3, "Notch 1 level", "N1L", "dB", 0, 16, 0, 0, {"-\xE2\x88\x9E", " -24.1", " +24.1"}},
    {4, "Notch 2 frequency", "N2F", "Hz", 20, 20480, 3, 0, {"   20.0", "  640.0", "20480.0"}},
    {5, "Notch 2 selectivity", "N2Q", "", 0.125, 64, 0, 0, {" 0.13", " 2.83", "64.00"}},
    {6, "Notch 2 level", "N2L", "dB", 0, 16, 0, 0, {"-\xE2\x88\x9E", " -24.1", " +24.1"}},
    {7, "Notch 3 frequency", "N3F", "Hz", 20, 20480, 3, 0, {"   20.0", "  640.0", "20480.0"}},
    {8, "Notch 3 selectivity", "N3Q", "", 0.125, 64, 0, 0, {" 0.13", " 2.83", "64.00"}},
    {9, "Notch 3 level", "N3L", "dB", 0, 16, 0, 0, {"-\xE2\x88\x9E", " -24.1", " +24.1"}},
    {10, "Notch 4 frequency", "N4F", "Hz", 20, 20480, 3, 0, {"   20.0", "  640.0", "20480.0"}},
    {11, "Notch 4 selectivity", "N4Q", "", 0.125, 64, 0, 0, {" 0.13", " 2.83", "64.00"}},
    {12, "Notch 4 level", "N4L", "dB", 0, 16, 0, 0, {"-\xE2\x88\x9E", " -24.1", " +24.1"}},
    {13, "Notch 5 frequency", "N5F", "Hz", 20, 20480, 3, 0, {"   20.0", "  640.0", "20480.0"}},
    {14, "Notch 5 selectivity", "N5Q", "", 0.125, 64, 0, 0, {" 0.13", " 2.83", "64.00"}},
    {15, "Notch 5 level", "N5L", "dB", 0, 16, 0, 0, {"-\xE2\x88\x9E", " -24.1", " +24.1"}},
    {16, "Notch 6 frequency", "N6F", "Hz", 20, 20480, 3, 0, {"   20.0", "  640.0", "20480.0"}},
    {17, "Notch 6 selectivity", "N6Q", "", 0.125, 64, 0, 0, {" 0.13", " 2.83", "64.00"}},
    {18, "Notch 6 level", "N6L", "dB", 0, 16, 0, 0, {"-\xE2\x88\x9E", " -24.1", " +24.1"}},
    {19, "Notch 7 frequency", "N7F", "Hz", 20, 20480, 3, 0, {"   20.0", "  640.0", "20480.0"}},
    {20, "Notch 7 selectivity", "N7Q", "", 0.125, 64, 0, 0, {" 0.13", " 2.83", "64.00"}},
    {21, "Notch 7 level", "N7L", "dB", 0, 16, 0, 0, {"-\xE2\x88\x9E", " -24.1", " +24.1"}},
    {22, "Notch 8 frequency", "N8F", "Hz", 20, 20480, 3, 0, {"   20.0", "  640.0", "20480.0"}},
    {23, "Notch 8 selectivity", "N8Q", "", 0.125, 64, 0, 0, {" 0.13", " 2.83", "64.00"}},
    {24, "Notch 8 level", "N8L", "dB", 0, 16, 0, 0, {"-\xE2\x88\x9E", " -24.1", " +24.1"}},
};

} // namespace

TEST(NoiseChlorineDesc, Table)
{
    desc_table::checkDescriptor<NoiseChlorineDesc>(
        {"noisechlorine",
         "Noise chlorine\nNoise cl\nNoisCl",
         {"noise-reduction", "dyn:gate/expander", "multiband"},
         0,
         1},
        rows);
}

TEST(NoiseChlorineDesc, LevelCurves)
{
    // Notch n starts at 1 + 3n, so the eighth, n = 7, starts at 22.
    EXPECT_EQ(NoiseChlorineDesc::notchParamIndex(0), 1);
    EXPECT_EQ(NoiseChlorineDesc::notchParamIndex(7), 22);

    const NoiseChlorineDesc desc;
    const auto& global = desc.getParamInfo(0, 0);
    // The first three quarters climb 60 dB, from -140 to -80, and the last quarter the other 80.
    // The tolerance shrinks with the expected value, as 1e-12 would be coarse beside 1e-07.
    EXPECT_NEAR(global.convNrmToNat(0), 1e-07, 1e-20);
    EXPECT_NEAR(global.convNrmToNat(0.75), 1e-04, 1e-16);
    EXPECT_NEAR(global.convNrmToNat(1), 1, 1e-12);

    // From 0.25 up, each quarter multiplies the level by 16; below it the curve must still come
    // down to exactly 0.
    const double pts[][2] = {{0, 0}, {0.25, 1.0 / 256}, {0.75, 1}, {1, 16}};
    for (const int n : {0, 7})
    {
        // Offset 2 from a notch's first parameter is its level: index 3 for the first notch, 24
        // for the last.
        const auto& level = desc.getParamInfo(0, NoiseChlorineDesc::notchParamIndex(n) + 2);
        for (const auto& pt : pts)
            EXPECT_NEAR(level.convNrmToNat(pt[0]), pt[1], 1e-12) << n << " " << pt[0];
    }
}
