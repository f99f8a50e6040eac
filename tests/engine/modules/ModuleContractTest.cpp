/*
 * Checks the gain and mixing helpers that modules share, on small buffers with hand-worked
 * results. The processed signal is mostly 1 and the kept input 0, so each output sample reads
 * directly as the gain applied to it. The smoothed mix and the on/off fade carry their value from
 * one call to the next, so the order of calls within those tests matters.
 */
#include "engine/modules/ModuleContract.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace modules;

TEST(ModuleContract, TwoSegmentGains)
{
    struct Case
    {
        float m, wet, dry;
    };
    // Both gains are 1 at 0.5; below it only the wet gain moves, above it only the dry one. At
    // 0.75 the dry gain is 2 - 2 * 0.75 = 0.5.
    for (const Case& c : {Case{0.0f, 0.0f, 1.0f}, Case{0.25f, 0.5f, 1.0f}, Case{0.5f, 1.0f, 1.0f},
                          Case{0.75f, 1.0f, 0.5f}, Case{1.0f, 1.0f, 0.0f}})
    {
        EXPECT_EQ(twoSegmentWet(c.m), c.wet) << c.m;
        EXPECT_EQ(twoSegmentDry(c.m), c.dry) << c.m;
    }
}

TEST(ModuleContract, SmoothedLinearMixStepsAndSettles)
{
    SmoothedLinearMix mix;
    const float target[1] = {0.5f};
    float l[64], r[64], inL[64], inR[64];
    for (int i = 0; i < 64; ++i)
    {
        l[i] = r[i] = 1.0f;
        inL[i] = inR[i] = 0.0f;
    }
    mix.apply(l, r, inL, inR, target, 0, 64);
    // One step per sample for both channels together.
    EXPECT_NEAR(mix.value(), 64 * 0.0001f, 1e-6f);
    EXPECT_NEAR(l[0], 0.0001f, 1e-7f);
    EXPECT_EQ(l[63], r[63]);
    // 6400 more steps of 0.0001 could cover 0.64, enough to reach 0.5 and then hold there.
    for (int i = 0; i < 100; ++i)
        mix.apply(l, r, inL, inR, target, 0, 64);
    EXPECT_NEAR(mix.value(), 0.5f, 0.0001f);
    // Out-of-range targets are clamped.
    const float above[1] = {3.0f};
    for (int i = 0; i < 200; ++i)
        mix.apply(l, r, inL, inR, above, 0, 64);
    EXPECT_NEAR(mix.value(), 1.0f, 0.0001f);
}

TEST(ModuleContract, FadeRestartsAtOneStepAndClampsAtBothEnds)
{
    OnOffFade fade;
    EXPECT_TRUE(fade.idle(false));
    fade.start(true);
    EXPECT_EQ(fade.value(), 0.005f);
    float l[250], r[250], in[250];
    for (int i = 0; i < 250; ++i)
    {
        l[i] = r[i] = 1.0f;
        in[i] = 0.0f;
    }
    // From 0.005, full gain takes about 200 samples, so 250 also exercise the clamp.
    fade.crossfade(l, r, in, in, 250, true);
    EXPECT_EQ(l[0], 0.005f);
    EXPECT_EQ(fade.value(), 1.0f);
    // At 1 the fade has finished for "on" but still has to run down for "off".
    EXPECT_FALSE(fade.active(true));
    EXPECT_TRUE(fade.active(false));
    for (int i = 0; i < 250; ++i)
        l[i] = r[i] = 1.0f;
    fade.crossfade(l, r, in, in, 250, false);
    EXPECT_EQ(fade.value(), 0.0f);
    // The gain is applied before it steps, so the first sample still gets the full 1.
    EXPECT_EQ(l[0], 1.0f);
    EXPECT_EQ(l[249], 0.0f);
}

TEST(ModuleContract, TwoSegmentMixAgainstTheKeptInput)
{
    float l[4] = {1.0f, 1.0f, 1.0f, 1.0f}, r[4] = {2.0f, 2.0f, 2.0f, 2.0f};
    const float dryL[4] = {0.5f, 0.5f, 0.5f, 0.5f}, dryR[4] = {-1.0f, -1.0f, -1.0f, -1.0f};
    // Per sample: all dry, half the wet and all the dry, both at full gain, all wet.
    const float m[4] = {0.0f, 0.25f, 0.5f, 1.0f};
    mixTwoSegment(l, r, dryL, dryR, m, 1, 4);
    const float wantL[4] = {0.5f, 1.0f, 1.5f, 1.0f};
    // At m = 0.25 the right channel gives 0.5 * 2 + 1 * -1 = 0.
    const float wantR[4] = {-1.0f, 0.0f, 1.0f, 2.0f};
    for (int k = 0; k < 4; ++k)
    {
        EXPECT_EQ(l[k], wantL[k]) << k;
        EXPECT_EQ(r[k], wantR[k]) << k;
    }
    // A constant 1 leaves the processed block as it is, NaN included.
    float p[2] = {std::nanf(""), 3.0f};
    const float one[1] = {1.0f};
    mixTwoSegment(p, p, dryL, dryL, one, 0, 2);
    EXPECT_TRUE(std::isnan(p[0]));
    EXPECT_EQ(p[1], 3.0f);
}
