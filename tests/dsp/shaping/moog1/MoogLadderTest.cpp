// The ladder kernel: its stage clipper, the feedback shapers of the variants, the cutoff
// compensation and the feedback prediction without resonance.
#include "dsp/shaping/moog1/MoogLadder.h"
#include "tests/support/EffectRunner.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

using namespace mfx::pi::moog1;

TEST(MoogLadder, ShapersOfTheStagesAndTheVariants)
{
    const struct
    {
        float (*shape)(float);
        float x, y;
    } cases[] = {
        {&WsSqLin::process, 0.4f, 0.4f},
        {&WsSqLin::process, 1.0f, 0.875f},
        {&WsSqLin::process, -1.0f, -0.875f},
        {&WsSqLin::process, 2.0f, 1.0f},
        {&WsSqLin::process, -2.0f, -1.0f},
        // "Quantize": steps of 0.5, ties to even
        {&WsBitcrush<std::ratio<2, 1>, 0>::process, 0.3f, 0.5f},
        {&WsBitcrush<std::ratio<2, 1>, 0>::process, 0.2f, 0.0f},
        {&WsBitcrush<std::ratio<2, 1>, 0>::process, 0.25f, 0.0f},
        {&WsBitcrush<std::ratio<2, 1>, 0>::process, 0.75f, 1.0f},
        // "Flip": the sign turns on [0.25, 0.5) only
        {&WsNegCond<std::ratio<1, 4>, std::ratio<1, 2>>::process, 0.3f, -0.3f},
        {&WsNegCond<std::ratio<1, 4>, std::ratio<1, 2>>::process, -0.25f, 0.25f},
        {&WsNegCond<std::ratio<1, 4>, std::ratio<1, 2>>::process, 0.2f, 0.2f},
        {&WsNegCond<std::ratio<1, 4>, std::ratio<1, 2>>::process, 0.5f, 0.5f},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(c.shape(c.x), c.y) << c.x;
}

TEST(MoogLadder, CutoffCompensationFollowsTheFeedback)
{
    const struct
    {
        float reso, resoComp;
    } cases[] = {{0.0f, 1.0f}, {1.0f, 1.0f}, {0.25f, 0.76537f}, {0.0625f, 0.70711f}};
    for (const auto& c : cases)
    {
        MoogLadderState l;
        EXPECT_EQ(l.kMax, 4.0f);
        l.setReso(c.reso);
        EXPECT_NEAR(l.resoComp, c.resoComp, 2e-5f) << c.reso;
        EXPECT_FLOAT_EQ(l.invResoComp * l.resoComp, 1.0f);
    }
    // Above 1 the feedback goes on (no clamp), the output gain stops at kMax.
    MoogLadderState l;
    l.setGainComp(0.5f);
    l.setReso(1.5f);
    EXPECT_FLOAT_EQ(l.k, 6.0f);
    EXPECT_FLOAT_EQ(l.outGain, 3.0f);
}

// Without resonance the prediction has nothing to do (its input terms are 0, and so is the
// output it weighs): four saturating one-poles in series, with a
// DC gain of -1 (the ladder inverts at its input).
TEST(MoogLadder, NoResonanceLeavesThePredictionAtRest)
{
    FltWrap<LadderStd> f;
    f.init(176400, 26460, 0.125f);
    f.setParam(1000, 0, 0.5f);
    const testsupport::Signal x = testsupport::whiteNoise(2000, 3, 0.05f);
    testsupport::Signal y(x.size());
    f.processBlock(y.data(), x.data(), int(x.size()));
    const MoogLadderState& l = *f.getLadder();
    for (int j = 0; j < 4; ++j)
    {
        EXPECT_EQ(l.fbIn[j], 0.0f);
        EXPECT_EQ(l.p[j], 0.0f);
    }
    testsupport::Signal dc(4000, 0.05f);
    testsupport::Signal out(dc.size());
    f.processBlock(out.data(), dc.data(), int(dc.size()));
    EXPECT_NEAR(out.back(), -0.05f, 1e-5f);
}

// The per-sample kernel without modulation gives the block kernel's samples, and its taps hold
// the ladder input and the stages' outputs on the output's scale.
TEST(MoogLadder, SampleKernelMatchesTheBlockKernel)
{
    FltWrap<LadderFlip> a, b;
    for (FltInterface* f : {static_cast<FltInterface*>(&a), static_cast<FltInterface*>(&b)})
    {
        f->init(176400, 26460, 0.125f);
        f->setParam(2000, 0.9f, 0.3f);
    }
    const testsupport::Signal x = testsupport::whiteNoise(500, 5, 0.2f);
    testsupport::Signal y(x.size());
    a.processBlock(y.data(), x.data(), int(x.size()));
    float lastTaps[4] = {};
    for (size_t i = 0; i < x.size(); ++i)
        ASSERT_EQ(b.processSample(x[i], 0, lastTaps), y[i]) << i;
    const MoogLadderState& l = *b.getLadder();
    EXPECT_NE(lastTaps[3], 0.0f);
    EXPECT_LE(std::fabs(lastTaps[0]), l.outScale);
}

} // namespace
