/*
 * Checks the noise gate's descriptor against a table of expected rows, then the things the table
 * leaves open: where the band levels sit in the parameter order, the shortened forms of their
 * names and the curve of a level between its end points.
 */
#include "dsp/shaping/nzbl/NoiseBleachDesc.h"
#include "tests/dsp/framework/pi/DescTableCheck.h"

#include <gtest/gtest.h>

using mfx::pi::nzbl::NoiseBleachDesc;

namespace
{

const desc_table::Row rows[] = {
    {0, "Global level", "GLvl", "dB", 1e-07, 1, 0, 0, {"-140.0", "-100.0", "  +0.0"}},
    {1, "Band 20-125 level", "B1L", "dB", 0, 16, 0, 0, {"-\xE2\x88\x9E", " -24.1", " +24.1"}},
    {2, "Band 125-250 level", "B2L", "dB", 0, 16, 0, 0, {"-\xE2\x88\x9E", " -24.1", " +24.1"}},
    {3, "Band 250-500 level", "B3L", "dB", 0, 16, 0, 0, {"-\xE2\x88\x9E", " -24.1", " +24.1"}},
    {4, "Band 500-1k level", "B4L", "dB", 0, 16, 0, 0, {"-\xE2\x88\x9E", " -24.1", " +24.1"}},
    {5, "Band 1k-2k level", "B5L", "dB", 0, 16, 0, 0, {"-\xE2\x88\x9E", " -24.1", " +24.1"}},
    {6, "Band 2k-4k level", "B6L", "dB", 0, 16, 0, 0, {"-\xE2\x88\x9E", " -24.1", " +24.1"}},
    {7, "Band 4k-8k level", "B7L", "dB", 0, 16, 0, 0, {"-\xE2\x88\x9E", " -24.1", " +24.1"}},
    {8, "Band 8k-20k level", "B8L", "dB", 0, 16, 0, 0, {"-\xE2\x88\x9E", " -24.1", " +24.1"}},
};

} // namespace

TEST(NoiseBleachDesc, Table)
{
    desc_table::checkDescriptor<NoiseBleachDesc>(
        {"noisebleach",
         "Noise bleach\nNoise bl\nNoisBl",
         {"noise-reduction", "dyn:gate/expander", "multiband"},
         0,
         1},
        rows);
}

TEST(NoiseBleachDesc, BandNamesAndLevels)
{
    // The global level holds index 0, so band b, counted from 0, sits at b + 1.
    EXPECT_EQ(NoiseBleachDesc::bandParamIndex(0), 1);
    EXPECT_EQ(NoiseBleachDesc::bandParamIndex(7), 8);

    const NoiseBleachDesc desc;
    // Asking with 0 returns the whole list of names, longest first; asking with 3 returns the
    // three-character one.
    EXPECT_EQ(desc.getParamInfo(0, 8).getName(0),
              "Band 8k-20k level\nLevel 8k-20k\nLvl 8k-20k\n8k-20k\nB8L");
    EXPECT_EQ(desc.getParamInfo(0, 1).getName(3), "B1L");
    const auto& level = desc.getParamInfo(0, 1);
    // Each quarter of the travel multiplies the level by 16: 1/256, 1/16 (the table's -24.1 dB),
    // 1, then 16. The bottom leaves this law and is exactly 0.
    EXPECT_NEAR(level.convNrmToNat(0.25), 1.0 / 256, 1e-12);
    EXPECT_NEAR(level.convNrmToNat(0.75), 1, 1e-12);
}
