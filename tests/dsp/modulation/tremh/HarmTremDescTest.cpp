/*
 * Checks the descriptor of the harmonic tremolo in two steps. The table fixes identity, ranges and
 * texts for the whole parameter list, and the curve test then asks the descriptor directly for the
 * speed and amount conversions at points the table does not sample.
 */
#include "dsp/modulation/tremh/HarmTremDesc.h"
#include "tests/dsp/framework/pi/DescTableCheck.h"

#include <gtest/gtest.h>

using mfx::pi::tremh::HarmTremDesc;

namespace
{

// The cutoff's middle is sqrt(750 x 3000) = 1500, so equal control steps are equal frequency
// ratios. For the two-state rows the middle, 0.5, already shows the second state, which is why
// Invert and Unipolar appear twice.
const desc_table::Row rows[] = {
    {0, "Speed", "Spd", "Hz", 0.5, 50, 2, 0, {" 0.500", " 7.000", "50.000"}},
    {1, "Amount", "Amt", "%", 0, 10, 0, 0, {"   0.0", "  61.2", "1000.0"}},
    {2, "Bass", "Bass", "%", -1, 1, 0, 0, {"-100.0", "  +0.0", "+100.0"}},
    {3, "Treble", "Treb", "%", -1, 1, 0, 0, {"-100.0", "  +0.0", "+100.0"}},
    {4, "Cutoff frequency", "Cut", "Hz", 750, 3000, 3, 0, {" 750", "1500", "3000"}},
    {5, "Gain Staturation", "GSat", "%", 0, 1, 0, 0, {"  0.0", " 50.0", "100.0"}},
    {6, "Bias", "Bias", "%", -1, 1, 0, 0, {"-100.0", "  +0.0", "+100.0"}},
    {7, "Tone", "To", "%", -1, 1, 0, 0, {"-100.0", "  +0.0", "+100.0"}},
    {8, "Stereo", "St", "%", 0, 1, 0, 0, {"  0.0", " 50.0", "100.0"}},
    {9, "Waveform", "W", "", 0, 8, 0, 0, {"Sine", "Parabola", "Noise"}},
    {10, "Sample And Hold", "SnH", "%", 0, 1, 0, 0, {"  0.0", " 50.0", "100.0"}},
    {11, "Smoothing", "Sm", "%", 0, 1, 0, 0, {"  0.0", " 50.0", "100.0"}},
    {12, "Chaos amount", "C", "%", 0, 1, 0, 0, {"  0.0", " 50.0", "100.0"}},
    {13, "Phase distortion amount", "PDA", "%", 0, 1, 0, 0, {"  0.0", " 50.0", "100.0"}},
    {14, "Phase distortion offset", "PDO", "%", 0, 1, 0, 0, {"  0.0", " 50.0", "100.0"}},
    {15, "Sign", "Si", "", 0, 1, 0, 0, {"Normal", "Invert", "Invert"}},
    {16, "Polarity", "Po", "", 0, 1, 0, 0, {"Bipolar", "Unipolar", "Unipolar"}},
    {17, "Variation 1", "V1", "%", 0, 1, 0, 0, {"  0.0", " 50.0", "100.0"}},
    {18, "Variation 2", "V2", "%", 0, 1, 0, 0, {"  0.0", " 50.0", "100.0"}},
    {19, "Phase set", "PS", "\xC2\xB0", 0, 1, 0, 0, {"  0", "180", "360"}},
};

} // namespace

TEST(HarmTremDesc, Table)
{
    desc_table::checkDescriptor<HarmTremDesc>(
        {"harmotremo", "Harmonic Tremolo\nHarmo Tremolo\nHarm Trem\nHTrem", {"modulation"}, 2, 1},
        rows);
}

// Parameters are fetched by position, 0 for speed and 1 for amount, so reordering the list breaks
// this test as well as the table. Speed gains 3 Hz per quarter around the middle, but 40 Hz over
// the last one, from 10 to 50.
TEST(HarmTremDesc, SpeedAndAmountCurves)
{
    const HarmTremDesc desc;
    const auto& speed = desc.getParamInfo(0, 0);
    EXPECT_NEAR(speed.convNrmToNat(0.25), 4, 1e-12);
    EXPECT_NEAR(speed.convNrmToNat(0.5), 7, 1e-12); // straight from 4 to 10
    EXPECT_NEAR(speed.convNrmToNat(0.75), 10, 1e-12);
    const auto& amount = desc.getParamInfo(0, 1);
    EXPECT_NEAR(amount.convNrmToNat(0.75), 1.5, 1e-12);
    EXPECT_EQ(desc_table::textAt(amount, 0.75), " 150.0");
    EXPECT_EQ(desc_table::textAt(amount, 1), "1000.0");
}
