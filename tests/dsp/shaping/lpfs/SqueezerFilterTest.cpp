// The squeezer's filter records: the coefficients and output gain, the shaped and coarsened
// resonance signal, the two folds and the settings that the effect loads into a record.
#include "dsp/shaping/lpfs/SqueezerFilter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{

using mfx::pi::lpfs::SqueezerFilter;
using Record = SqueezerFilter::Record;

TEST(SqueezerFilter, NewRecordsAndTheirCoefficients)
{
    const Record r;
    EXPECT_EQ(r.rate, 44100.0f);
    EXPECT_EQ(r.freq, 1000.0f);
    EXPECT_EQ(r.R, 0.0f);
    EXPECT_EQ(r.targetGain, 1.0f);
    EXPECT_EQ(r.curGain, r.targetGain);
    EXPECT_EQ(r.a, 1.25f);
    EXPECT_EQ(r.invA, 0.8f);
    EXPECT_EQ(r.twoA, 2.5f);
    EXPECT_EQ(r.gainSmooth, 0.00390625f);
    EXPECT_EQ(r.step, 1.0f);
    EXPECT_EQ(r.amount, 0.0f);
    const SqueezerFilter ch;
    for (const Record& x : ch.rec)
        EXPECT_EQ(x.G, r.G);

    // At a quarter of the rate the output gain is 0.5 reso + (1 - reso); R = 11 reso / 3.9375.
    for (const float reso : {0.0f, 0.5f, 1.0f})
    {
        Record q;
        q.computeCoefs(4000, 1000, reso);
        EXPECT_FLOAT_EQ(q.targetGain, 0.5f * reso + (1 - reso)) << reso;
        EXPECT_FLOAT_EQ(q.R, 11 * reso / 3.9375f) << reso;
        // tan(pi / 4) = 1: the one-pole is y = (x + x1) / 2.
        EXPECT_NEAR(q.G, 0.5f, 1e-6f);
        EXPECT_NEAR(q.P, 0.0f, 1e-6f);
    }
}

// Without resonance: four one-poles with unit DC gain and no feedback.
TEST(SqueezerFilter, NoResonanceIsAPlainFourPoleLowPass)
{
    Record r;
    r.computeCoefs(176400, 2000, 0);
    r.setColor(0.75f, true);
    EXPECT_EQ(r.feedback(0.7f), 0.0f);
    std::vector<float> x(20000, 0.3f);
    r.processNoFold(x.data(), int(x.size()));
    EXPECT_NEAR(x.back(), 0.3f, 1e-5f);
}

TEST(SqueezerFilter, ResonanceSignalIsShapedThenCoarsened)
{
    Record r;
    r.R = 1;
    // The offset keeps 0 at 0; the shape is asymmetric.
    r.setColor(0, true);
    EXPECT_EQ(r.step, 0.0009765625f);
    EXPECT_EQ(r.amount, 0.0f);
    EXPECT_EQ(r.feedback(0.0f), 0.0f);
    EXPECT_NE(r.feedback(0.5f), -r.feedback(-0.5f));
    // Color 1: step 1, amount 1.5, so fb' = 1.5 trunc(fb) - 0.5 fb.
    r.setColor(1, true);
    EXPECT_EQ(r.step, 1.0f);
    EXPECT_EQ(r.amount, 1.5f);
    r.R = 2;
    const float fb = r.feedback(0.8f); // from s(0.925) - s(0.125), times 2
    const float u = 0.925f;
    const float exact = ((std::fabs(u) - u * u) * u + u - 0.138671875f) * 2;
    EXPECT_NEAR(fb, 1.5f * std::trunc(exact) - 0.5f * exact, 1e-6f);
}

TEST(SqueezerFilter, FoldsAndLimiter)
{
    const float a = 0.5f;
    EXPECT_EQ(SqueezerFilter::foldHard(0.501f, a), -0.501f);
    EXPECT_EQ(SqueezerFilter::foldHard(-0.501f, a), 0.501f);
    EXPECT_EQ(SqueezerFilter::foldHard(0.499f, a), 0.499f);
    // Soft: continuous at the threshold, where it reaches -y.
    const float below = SqueezerFilter::foldSoft(0.49999f, a, 1 / a, 2 * a);
    const float above = SqueezerFilter::foldSoft(0.50001f, a, 1 / a, 2 * a);
    EXPECT_NEAR(below, -0.49999f, 1e-3f);
    EXPECT_NEAR(below, above, 1e-3f);
    EXPECT_FLOAT_EQ(SqueezerFilter::foldSoft(0.25f, a, 1 / a, 2 * a), 0.25f * (1 - 2.0f / 256));
    // The limiter: the identity inside [-1, 1], bent back beyond.
    EXPECT_EQ(SqueezerFilter::limit(0.9f), 0.9f);
    EXPECT_FLOAT_EQ(SqueezerFilter::limit(1.5f), 1.5f - 0.125f);
    EXPECT_FLOAT_EQ(SqueezerFilter::limit(-3.0f), -3.0f + 2.0f);
}

// The threshold follows color and resonance only in the records that fold.
TEST(SqueezerFilter, SettingsLoadTheThresholdWhereItFolds)
{
    Record hard, none;
    for (Record* r : {&hard, &none})
    {
        r->setColor(0.5f, r == &hard);
        r->setFreqReso(3000, 0.8f, r == &hard);
    }
    EXPECT_FLOAT_EQ(hard.a, 1.25f - 0.5f - 0.8f * 0.125f);
    EXPECT_FLOAT_EQ(hard.invA * hard.a, 1.0f);
    EXPECT_FLOAT_EQ(hard.twoA, 2 * hard.a);
    EXPECT_EQ(none.a, 1.25f);
    EXPECT_EQ(none.freq, 3000.0f);
    EXPECT_FLOAT_EQ(none.amount, (1 - 0.125f) * 1.5f);
}

} // namespace
