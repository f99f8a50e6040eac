#include "engine/modules/ToneFilter.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace modules;

TEST(ToneFilter, ColorBlendsLowFlatAndHigh)
{
    struct Case
    {
        float color, low, flat, high, cutoff;
    };
    // The cutoff rises with Color: about 350, 1122 and 2330 Hz at 44.1 kHz.
    for (const Case& c : {Case{0.0f, 1.0f, 0.0f, 0.0f, 350.4f}, Case{0.25f, 0.5f, 0.5f, 0.0f, 0},
                          Case{0.5f, 0.0f, 1.0f, 0.0f, 1121.3f}, Case{0.75f, 0.0f, 0.5f, 0.5f, 0},
                          Case{1.0f, 0.0f, 0.0f, 1.0f, 2330.1f}})
    {
        ToneFilter t;
        t.setColor(c.color, 44100.0f);
        EXPECT_FLOAT_EQ(t.weightLow, c.low) << c.color;
        EXPECT_FLOAT_EQ(t.weightFlat, c.flat) << c.color;
        EXPECT_FLOAT_EQ(t.weightHigh, c.high) << c.color;
        if (c.cutoff > 0.0f)
        {
            EXPECT_NEAR(t.cutoff, c.cutoff, 1.0f) << c.color;
        }
        EXPECT_EQ(t.isFlat(), c.color == 0.5f);
    }
    // The cutoff stays within [41, 10000] Hz at any rate.
    ToneFilter t;
    t.setColor(1.0f, 192000.0f);
    EXPECT_EQ(t.cutoff, 10000.0f);
    t.setColor(0.0f, 2000.0f);
    EXPECT_EQ(t.cutoff, 41.0f);
    EXPECT_LE(t.damping, 0.6626f);
}

// Color 0 keeps the lows, Color 1 the highs; Color 0.5 passes the input while the state moves.
TEST(ToneFilter, LowAndHighPass)
{
    auto level = [](float color, double hz)
    {
        ToneFilter t;
        t.setColor(color, 44100.0f);
        ToneFilterState s;
        double peak = 0.0;
        for (int n = 0; n < 22050; ++n)
        {
            const float y = t.process(s, float(0.5 * std::sin(2.0 * M_PI * hz * n / 44100.0)));
            if (n > 11025)
                peak = std::max(peak, double(std::fabs(y)));
        }
        return 20.0 * std::log10(peak / 0.5);
    };
    EXPECT_LT(level(0.0f, 5000.0), -20.0);
    EXPECT_GT(level(0.0f, 100.0), -1.0);
    EXPECT_LT(level(1.0f, 100.0), -20.0);
    EXPECT_GT(level(1.0f, 8000.0), -1.0);

    ToneFilter flat;
    flat.setColor(0.5f, 44100.0f);
    ToneFilterState s;
    EXPECT_EQ(flat.process(s, 0.3f), 0.3f);
    EXPECT_NE(s.band, 0.0f);
    // Outside [-1, 1] the filter sees the limit, the flat part the input; NaN enters as silence.
    EXPECT_EQ(flat.process(s, 4.0f), 4.0f);
    ToneFilterState n;
    ToneFilter low;
    low.setColor(0.0f, 44100.0f);
    low.process(n, std::nanf(""));
    EXPECT_EQ(n.low, 0.0f);
    EXPECT_EQ(n.band, 0.0f);
}
