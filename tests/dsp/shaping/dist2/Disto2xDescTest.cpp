/*
 * Compares the double distortion's descriptor with a table of its parameters, then asks it
 * directly for texts that the table leaves out. The table goes through the shared check, while the
 * second test builds its own descriptor and reads type and parameter names from it. Parameters 4
 * to 8 belong to stage 1 and 9 to 13 to stage 2 in the same order, so a stage 2 index is its stage
 * 1 counterpart plus 5.
 */
#include "dsp/shaping/dist2/Disto2xDesc.h"
#include "tests/dsp/framework/pi/DescTableCheck.h"

#include <gtest/gtest.h>

using mfx::pi::dist2::Disto2xDesc;

namespace
{

// The cutoff and gain ranges are logarithmic, so their middle text is the geometric mean: 20 to
// 20480 Hz gives 640, and 0.0625 to 16 gives 1, or +0.0 dB. Threshold starts at 0, which has no
// finite decibel value, hence the infinity sign in UTF-8 bytes.
const desc_table::Row rows[] = {
    {0, "Crossover frequency", "Xover", "Hz", 5, 20480, 3, 0, {"    5", "  320", "20480"}},
    {1,
     "Input low-pass filter cutoff frequency",
     "LPF",
     "Hz",
     20,
     20480,
     3,
     0,
     {"   20", "  640", "20480"}},
    {2, "Attack gain modifier", "Atk G", "dB", 0.0625, 16, 0, 0, {"-24.1", " +0.0", "+24.1"}},
    {3, "Sustain gain modifier", "Sus G", "dB", 0.0625, 16, 0, 0, {"-24.1", " +0.0", "+24.1"}},
    {4,
     "Stage 1 input high-pass filter cutoff frequency",
     "S1 HPF",
     "Hz",
     3,
     3000,
     3,
     0,
     {"   3", "  95", "3000"}},
    {5, "Stage 1 bias", "S1 bias", "%", -1, 1, 0, 0, {"-100.0", "  +0.0", "+100.0"}},
    {6, "Stage 1 distortion type", "S1 type", "", 0, 29, 0, 0, {"Arcsinh", "Prog 1", "Asym 1"}},
    {7, "Stage 1 distortion gain", "S1 gain", "dB", 0.1, 1000, 0, 0, {"-20.0", "+20.0", "+60.0"}},
    {8,
     "Stage 1 output low-pass filter cutoff frequency",
     "S1 LPF",
     "Hz",
     20,
     20480,
     3,
     0,
     {"   20", "  640", "20480"}},
    {9,
     "Stage 2 input high-pass filter cutoff frequency",
     "S2 HPF",
     "Hz",
     3,
     3000,
     3,
     0,
     {"   3", "  95", "3000"}},
    {10, "Stage 2 bias", "S2 bias", "%", -1, 1, 0, 0, {"-100.0", "  +0.0", "+100.0"}},
    {11, "Stage 2 distortion type", "S2 type", "", 0, 29, 0, 0, {"Arcsinh", "Prog 1", "Asym 1"}},
    {12, "Stage 2 distortion gain", "S2 gain", "dB", 0.1, 1000, 0, 0, {"-20.0", "+20.0", "+60.0"}},
    {13,
     "Stage 2 output low-pass filter cutoff frequency",
     "S2 LPF",
     "Hz",
     20,
     20480,
     3,
     0,
     {"   20", "  640", "20480"}},
    {14, "Stage 1-2 mix", "S12 mix", "%", 0, 1, 0, 0, {"  0.0", " 50.0", "100.0"}},
    {15, "Low band mix", "L mix", "%", 0, 1, 0, 0, {"  0.0", " 50.0", "100.0"}},
    {16, "Density", "Dens", "%", 0, 1, 0, 0, {"  0.0", " 50.0", "100.0"}},
    {17, "Threshold", "Thr", "dB", 0, 1, 0, 0, {"-\xE2\x88\x9E", "-34.9", " +0.0"}},
};

} // namespace

TEST(Disto2xDesc, Table)
{
    desc_table::checkDescriptor<Disto2xDesc>(
        {"dist2", "Double distortion\nDouble dist\nDist2x", {"distortion"}, 0, 1}, rows);
}

// List B has the slew-rate limiter at 12, so every later type sits one index higher than in the
// list of the three-stage distortion.
TEST(Disto2xDesc, DistortionTypesOfListB)
{
    const Disto2xDesc desc;
    // The type parameters of stage 1 and stage 2 must both show the same list.
    for (const int index : {6, 11})
    {
        const auto& type = desc.getParamInfo(0, index);
        EXPECT_EQ(type.convNatToStr(12, 0), "Slew rate") << index;
        EXPECT_EQ(type.convNatToStr(13, 0), "Lopsided") << index;
        EXPECT_EQ(type.convNatToStr(29, 0), "Asym 2") << index;
    }
    // the stage number comes from the group, not from the parameter index
    EXPECT_EQ(desc.getParamInfo(0, 9).getName(0).rfind("Stage 2 input high-pass", 0), 0u);
    // A length of 6 gets the short form, where 0 above gets the long name.
    EXPECT_EQ(desc.getParamInfo(0, 13).getName(6), "S2 LPF");
}
