#include "dsp/framework/ctrl/CyclicGate.h"

#include <gtest/gtest.h>

#include <cmath>

using mfx::dsp::ctrl::cyclicGateGain;

TEST(CyclicGate, GainOverTheCycle)
{
    struct Case
    {
        float phase, shape;
        int q;
        float gain;
    };
    const Case cases[] = {
        // Shape 0: always open.
        {0.3f, 0.0f, 1, 1.0f},
        // From 0.5 on a triangle (on the squared gain) around the quarter's own point, half a
        // cycle wide at 0.5 and a quarter at 1.
        {0.0f, 1.0f, 0, 1.0f},
        {0.0625f, 1.0f, 0, std::sqrt(0.5f)},
        {0.125f, 1.0f, 0, 0.0f},
        {0.9375f, 1.0f, 0, std::sqrt(0.5f)},
        {0.125f, 0.5f, 0, std::sqrt(0.5f)},
        {0.25f, 0.5f, 0, 0.0f},
        // Each quarter opens a quarter cycle later; a phase before it wraps.
        {0.5f, 1.0f, 2, 1.0f},
        {0.25f, 1.0f, 2, 0.0f},
        {0.0f, 1.0f, 3, 0.0f},
        {0.8125f, 1.0f, 3, std::sqrt(0.5f)},
        // Below 0.5 the gain dips towards the middle of the cycle, less as the shape falls.
        {0.125f, 0.25f, 0, std::sqrt(0.625f)},
        {0.5f, 0.25f, 0, 0.0f},
        {0.5f, 0.1f, 0, std::sqrt(0.28f)},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(cyclicGateGain(c.phase, c.shape, c.q), c.gain, 1e-6f)
            << c.phase << " " << c.shape << " " << c.q;
}
