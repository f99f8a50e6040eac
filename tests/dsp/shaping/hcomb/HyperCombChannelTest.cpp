// One channel of the tuned comb: the line's size, the interpolation weights, a whole-sample comb
// and its echoes.
#include "dsp/shaping/hcomb/HyperCombChannel.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

using namespace mfx::pi::hcomb;

TEST(HyperCombChannel, LagrangeWeights)
{
    const auto half = lagrange3Coefs(0.5f);
    const float expected[4] = {-0.0625f, 0.5625f, 0.5625f, -0.0625f};
    for (int k = 0; k < 4; ++k)
        EXPECT_FLOAT_EQ(half[size_t(k)], expected[k]);
    const auto zero = lagrange3Coefs(0.0f);
    EXPECT_EQ(zero[1], 1.0f);
    EXPECT_EQ(zero[0] + zero[2] + zero[3], 0.0f);
}

TEST(HyperCombChannel, WholeSampleCombEchoesEveryPeriod)
{
    HyperCombChannel c;
    c.setSampleFreq(44100);
    EXPECT_EQ(c.getLineLength(), 2048); // 884 samples needed for 50 Hz
    c.setFreq(441);
    c.setCombGain(0.5f);
    c.setDelay();
    EXPECT_EQ(c.getIntDelay(), 101);
    std::vector<float> x(400, 0.0f), y(400);
    x[0] = 0.1f; // quiet enough for the limiter to stay out
    c.processBlock(y.data(), x.data(), 400);
    for (int i = 0; i < 400; ++i)
    {
        const float expected = (i % 100 == 0) ? 0.1f / float(1 << (i / 100)) : 0.0f;
        EXPECT_NEAR(y[size_t(i)], expected, 1e-7f) << i;
    }
}

TEST(HyperCombChannel, HalfSamplePeriodSplitsTheEchoBetweenTwoSamples)
{
    HyperCombChannel c;
    c.setSampleFreq(48000);
    c.setFreq(48000 / 100.5f);
    c.setCombGain(1);
    c.setDelay();
    std::vector<float> x(200, 0.0f), y(200);
    x[0] = 0.1f;
    c.processBlock(y.data(), x.data(), 200);
    EXPECT_NEAR(y[99], -0.00625f, 1e-6f);
    EXPECT_NEAR(y[100], 0.05625f, 1e-6f);
    EXPECT_NEAR(y[101], 0.05625f, 1e-6f);
    EXPECT_NEAR(y[102], -0.00625f, 1e-6f);
}

TEST(HyperCombChannel, GlidingReadMatchesTheFixedOneAtAConstantRamp)
{
    HyperCombChannel a, b;
    for (HyperCombChannel* c : {&a, &b})
    {
        c->setSampleFreq(48000);
        c->setFreq(300);
        c->setCombGain(0.7f);
        c->setDelay();
    }
    CombRamp ramp{0.7f, 0, 48000.0f / 300 + 1, 0};
    for (int i = 0; i < 2000; ++i)
    {
        const float x = (i < 10) ? 0.05f : 0.0f;
        float ya;
        a.processBlock(&ya, &x, 1);
        ASSERT_NEAR(b.processSampleMod(ramp, x), ya, 1e-6f) << i;
    }
}

} // namespace
