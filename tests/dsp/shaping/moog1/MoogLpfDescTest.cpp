/*
 * Checks the ladder filter's descriptor twice: as a whole against a table of expected rows, then
 * more finely along the resonance curve, whose three texts in the table are too few to show where
 * it bends.
 */
#include "dsp/shaping/moog1/MoogLpfDesc.h"
#include "tests/dsp/framework/pi/DescTableCheck.h"

#include <gtest/gtest.h>

using mfx::pi::moog1::MoogLpfDesc;

namespace
{

// Both FM amplitudes read +0.0 dB (a gain of 1) at the middle, although their tops differ: 10 is
// +20 dB and 100 is +40 dB.
const desc_table::Row rows[] = {
    {0, "Mode", "Mo", "", 0, 9, 0, 0, {"LP4", "HP2", "PK"}},
    {1, "Variant", "Var", "", 0, 2, 0, 0, {"Standard", "Quantize", "Flip"}},
    {2, "Cutoff frequency", "F", "Hz", 20, 20480, 3, 0, {"   20.0", "  640.0", "20480.0"}},
    {3, "Resonance", "R", "%", 0, 1.5, 0, 0, {"  0.0", " 92.5", "150.0"}},
    {4, "DC gain compensation", "GC", "%", 0, 1, 0, 0, {"  0.0", " 50.0", "100.0"}},
    {5, "Side chain FM", "ScFM", "", 0, 1, 0, 0, {"Off", "On", "On"}},
    {6, "Side chain FM amplitude", "ScA", "dB", 0, 10, 0, 0, {"-\xE2\x88\x9E", " +0.0", "+20.0"}},
    {7, "Self-FM", "SlFM", "", 0, 1, 0, 0, {"Off", "On", "On"}},
    {8, "Self-FM amplitude", "SlA", "dB", 0, 100, 0, 0, {"-\xE2\x88\x9E", " +0.0", "+40.0"}},
    {9,
     "Self-FM low-pass filter frequency",
     "SlF",
     "Hz",
     20,
     20480,
     3,
     0,
     {"   20", "  640", "20480"}},
};

} // namespace

TEST(MoogLpfDesc, Table)
{
    desc_table::checkDescriptor<MoogLpfDesc>(
        {"moog1", "Moog filter\nMoog flt\nMoogF", {"eq:filter"}, 0, 2}, rows);
}

TEST(MoogLpfDesc, ResonanceIsStraightBetweenItsPoints)
{
    const MoogLpfDesc desc;
    const auto& reso = desc.getParamInfo(0, 3);
    // The slope is 2 up to 0.45, 0.5 up to 0.75 and 1.8 beyond; 0.225 and 0.6 are the midpoints of
    // the first two segments, where a curved mapping would miss. The table's 92.5 % follows: 0.9 +
    // 0.05 x 0.5 = 0.925.
    const double pts[][2] = {{0, 0},       {0.225, 0.45}, {0.45, 0.9},
                             {0.6, 0.975}, {0.75, 1.05},  {1, 1.5}};
    for (const auto& pt : pts)
    {
        EXPECT_NEAR(reso.convNrmToNat(pt[0]), pt[1], 1e-12) << pt[0];
        EXPECT_NEAR(reso.convNatToNrm(pt[1]), pt[0], 1e-12) << pt[1];
    }
}
