#include "dsp/framework/ctrl/CyclicGate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{

using mfx::dsp::ctrl::cyclicGateGain;

TEST(CyclicGate, GainsAcrossTheShapesAndQuarters)
{
    struct Case
    {
        float phase;
        float shape;
        int quarter;
        float gain;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {0.3f, 0.0f, 2, 1.0f}, // shape 0: open
        // Below 0.5: 1 - 4u (1 - (1 - 2 shape)^2), u the distance from the cycle start.
        {0.1f, 0.25f, 0, std::sqrt(0.7f)},
        {0.25f, 0.25f, 0, 0.5f},
        {0.5f, 0.25f, 0, 0.0f}, // negative: closed
        {0.5f, 0.1f, 0, std::sqrt(0.28f)},
        {0.9f, 0.25f, 0, std::sqrt(0.7f)}, // u = 1 - p past the middle
        // From 0.5 on: a triangle of half-width w / 2, w = 0.75 - shape / 2.
        {0.1f, 0.5f, 0, std::sqrt(0.6f)},
        {0.25f, 0.5f, 0, 0.0f},
        {0.1f, 1.0f, 0, std::sqrt(0.2f)},
        {0.125f, 1.0f, 0, 0.0f},
        // The quarter shifts the cycle; a negative phase wraps.
        {0.8f, 1.0f, 3, std::sqrt(0.6f)},    // p = 0.05
        {0.55f, 0.25f, 2, std::sqrt(0.85f)}, // p = 0.05
        {0.1f, 0.25f, 2, 0.0f},              // p = 0.6, u = 0.4
        {1.0f, 1.0f, 0, 1.0f},               // the cycle's end is its start
        {nan, 0.3f, 1, 0.0f},
        {0.3f, nan, 1, 0.0f},
    };
    for (const Case& c : cases)
    {
        EXPECT_NEAR(cyclicGateGain(c.phase, c.shape, c.quarter), c.gain, 1e-6f)
            << c.phase << " " << c.shape << " " << c.quarter;
    }
}

// Four gates a quarter apart open in turn: with the narrowest window only gate k is open at
// phase k / 4, and every gain stays within 0 to 1.
TEST(CyclicGate, FourQuartersOpenInTurn)
{
    for (int k = 0; k < 4; ++k)
    {
        for (int q = 0; q < 4; ++q)
        {
            EXPECT_EQ(cyclicGateGain(0.25f * float(k), 1.0f, q), q == k ? 1.0f : 0.0f);
        }
    }
    for (float shape = 0.05f; shape <= 1.0f; shape += 0.05f)
    {
        for (float phase = 0.0f; phase <= 1.0f; phase += 0.01f)
        {
            const float g = cyclicGateGain(phase, shape, 1);
            EXPECT_TRUE(g >= 0.0f && g <= 1.0f) << phase << " " << shape;
        }
    }
}

} // namespace
