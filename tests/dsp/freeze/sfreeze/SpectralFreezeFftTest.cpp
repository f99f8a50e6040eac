/*
 * Checks that the holder keeps at most one transform, the one for the selected power of two, and
 * that forward and inverse go through it. Without a transform the output is zeros.
 */
#include "dsp/freeze/sfreeze/SpectralFreezeFft.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

using mfx::pi::sfreeze::SpectralFreezeFft;

// Counts over the exponents 12 to 16, that is lengths 4096 to 65536.
int countSlots(const SpectralFreezeFft& h)
{
    int n = 0;
    for (int l = 12; l <= 16; ++l)
    {
        n += h.hasTransform(l) ? 1 : 0;
    }
    return n;
}

TEST(SpectralFreezeFft, SelectKeepsOnlyTheChosenLength)
{
    SpectralFreezeFft h;
    EXPECT_EQ(-1, h.getLog2());
    EXPECT_EQ(0, countSlots(h));

    h.select(12);
    EXPECT_TRUE(h.hasTransform(12));
    EXPECT_EQ(1, countSlots(h));
    // Kept for its address only; the next select replaces the transform behind it.
    const void* first = h.getTransform(12);
    h.select(12);
    EXPECT_TRUE(h.hasTransform(12));
    EXPECT_NE(first, h.getTransform(12)) << "selecting again builds a new transform";

    h.select(13);
    EXPECT_FALSE(h.hasTransform(12));
    EXPECT_TRUE(h.hasTransform(13));
    EXPECT_EQ(1, countSlots(h));
    EXPECT_EQ(13, h.getLog2());

    // Just outside the range on either side: the old transform goes, yet getLog2 reports the
    // rejected exponent.
    for (int bad : {11, 17})
    {
        h.select(bad);
        EXPECT_EQ(0, countSlots(h)) << bad;
        EXPECT_EQ(bad, h.getLog2());
    }

    h.select(16);
    h.release();
    EXPECT_EQ(0, countSlots(h));
    EXPECT_EQ(16, h.getLog2());
    h.release();
    EXPECT_EQ(0, countSlots(h));
}

TEST(SpectralFreezeFft, ForwardsToTheSelectedMember)
{
    SpectralFreezeFft h;
    for (int l : {12, 13})
    {
        const int n = 1 << l;
        h.select(l);
        // A constant signal puts its whole sum into bin 0, so y[0] is 4096 for l = 12. Neither
        // direction scales, hence the round trip returns n times the input.
        std::vector<float> x(n, 1.0f);
        std::vector<float> y(n, 5.0f);
        h.forward(y.data(), x.data());
        EXPECT_FLOAT_EQ(float(n), y[0]);
        EXPECT_EQ(0.0f, y[n / 2]);
        std::vector<float> back(n);
        h.inverse(y.data(), back.data());
        EXPECT_NEAR(double(n), back[n - 1], n * 1e-5);
    }
}

TEST(SpectralFreezeFft, EmptySlotGivesSilence)
{
    SpectralFreezeFft h;
    std::vector<float> x(4096, 1.0f);
    // The 5s make an output that was never written show up.
    std::vector<float> y(4096, 5.0f);
    h.forward(y.data(), x.data());
    h.inverse(x.data(), y.data());
    for (float v : y)
    {
        ASSERT_EQ(0.0f, v);
    }
}

} // namespace
