#include "dsp/framework/dly/DelayLine.h"
#include "dsp/framework/dly/Interpolators.h"
#include "dsp/framework/dly/RingBufVectorizer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace mfx::dsp::dly;

namespace
{

std::vector<float> ramp(int n, float start)
{
    std::vector<float> v(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        v[size_t(i)] = start + float(i);
    return v;
}

} // namespace

TEST(DelayLine, SizingFromRateAndMaxDelayInAnyOrder)
{
    InterpolatorHermite43 herm;
    DelayLine a;
    a.setInterpolator(herm);
    a.setSampleFreq(44100);
    a.setMaxDelayTime(0.08);
    DelayLine b;
    b.setMaxDelayTime(0.08);
    b.setSampleFreq(44100);
    b.setInterpolator(herm);
    for (const DelayLine* l : {&a, &b})
    {
        EXPECT_EQ(l->getBuffer().length, 4096); // 4 + 3528 = 3532 rounded up
        EXPECT_EQ(l->getBuffer().mask, 4095);
        EXPECT_EQ(l->getBuffer().storage.size(), 4100u);
        EXPECT_DOUBLE_EQ(l->getMinDelayTime(), 4.0 / 44100);
    }

    InterpolatorLerp lerp;
    DelayLine c;
    c.setSampleFreq(44100);
    c.setInterpolator(lerp);
    EXPECT_TRUE(c.getBuffer().storage.empty()); // no maximum delay yet
    EXPECT_DOUBLE_EQ(c.getMinDelayTime(), 3.0 / 44100);
}

TEST(DelayLine, RateChangeKeepsSamplesAndWrapsWritePos)
{
    InterpolatorHermite43 herm;
    DelayLine l;
    l.setInterpolator(herm);
    l.setSampleFreq(44100);
    l.setMaxDelayTime(0.08);
    const std::vector<float> src = ramp(100, 1.0f);
    l.pushBlock(src.data(), 100);
    l.setSampleFreq(96000);
    EXPECT_EQ(l.getBuffer().length, 8192); // 4 + 7680 = 7684
    EXPECT_EQ(l.getBuffer().data[99], 100.0f);
    EXPECT_EQ(l.getWritePos(), 100);

    // Shrinking the ring wraps the write position with the new mask.
    std::vector<float> big(5000, 0.5f);
    l.pushBlock(big.data(), 5000);
    EXPECT_EQ(l.getWritePos(), 5100);
    l.setSampleFreq(44100);
    EXPECT_EQ(l.getBuffer().length, 4096);
    EXPECT_EQ(l.getWritePos(), 5100 & 4095);
}

TEST(DelayLine, PushAcrossTheEndMirrorsTheGuard)
{
    InterpolatorHermite43 herm;
    DelayLine l;
    l.setInterpolator(herm);
    l.setSampleFreq(1000);
    l.setMaxDelayTime(0.004); // 4 + 4 = 8 samples, ring of 8
    ASSERT_EQ(l.getBuffer().length, 8);
    const std::vector<float> src = ramp(11, 1.0f);
    l.pushBlock(src.data(), 6);
    l.pushBlock(src.data() + 6, 5); // wraps after two samples
    const float* d = l.getBuffer().data;
    EXPECT_EQ(d[6], 7.0f);
    EXPECT_EQ(d[7], 8.0f);
    EXPECT_EQ(d[0], 9.0f);
    EXPECT_EQ(d[2], 11.0f);
    EXPECT_EQ(l.getWritePos(), 3);
    // Guard = copy of ring indexes 0..3; index 3 still holds the first round's value.
    EXPECT_EQ(d[8], 9.0f);
    EXPECT_EQ(d[10], 11.0f);
    EXPECT_EQ(d[11], 4.0f);
}

TEST(DelayLine, IntegerAndFractionalReads)
{
    InterpolatorHermite43 herm;
    DelayLine l;
    l.setInterpolator(herm);
    l.setSampleFreq(1000);
    l.setMaxDelayTime(0.1);
    const std::vector<float> src = ramp(50, 0.0f); // sample i holds i
    l.pushBlock(src.data(), 50);

    // The last written sample is 1 position before the write position.
    EXPECT_FLOAT_EQ(l.readSample(0.010f), 40.0f);
    EXPECT_NEAR(l.readSample(0.01025f), 39.75f, 1e-4f);

    // Delay 10 -> 12 samples over 4: source positions advance by 0.5.
    std::vector<float> out(4);
    l.readBlock(out.data(), 4, 0.010, 0.012, 0);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(out[size_t(i)], 40.0f + 0.5f * float(i), 1e-4f) << i;

    InterpolatorLerp lerp;
    l.setInterpolator(lerp);
    l.pushBlock(src.data(), 50);
    EXPECT_NEAR(l.readSample(0.0105f), 39.5f, 1e-4f);
}

// A sine pushed in uneven blocks and read back at fractional delays across the ring's end.
TEST(DelayLine, ReadsAcrossTheRingEnd)
{
    InterpolatorHermite43 herm;
    InterpolatorLerp lerp;
    for (InterpolatorInterface* interp :
         {static_cast<InterpolatorInterface*>(&herm), static_cast<InterpolatorInterface*>(&lerp)})
    {
        DelayLine l;
        l.setInterpolator(*interp);
        l.setSampleFreq(1000);
        l.setMaxDelayTime(0.05); // ring of 64
        const double w = 0.02;
        int written = 0;
        double maxErr = 0;
        const int sizes[] = {7, 13, 3, 29, 1, 17};
        for (int round = 0; round < 60; ++round)
        {
            const int n = sizes[round % 6];
            std::vector<float> blk(static_cast<size_t>(n));
            for (int i = 0; i < n; ++i)
                blk[size_t(i)] = float(std::sin(w * (written + i)));
            l.pushBlock(blk.data(), n);
            written += n;
            if (written < 40)
                continue;
            const double d0 = 12.3 + round % 20; // stays clear of unwritten samples
            const double d1 = d0 + 2.7;
            std::vector<float> out(8);
            l.readBlock(out.data(), 8, d0 / 1000, d1 / 1000, 0);
            for (int j = 0; j < 8; ++j)
            {
                const double d = d0 + (d1 - d0) * j / 8.0;
                const double expect = std::sin(w * (written + j - d));
                maxErr = std::max(maxErr, std::abs(out[size_t(j)] - expect));
            }
        }
        EXPECT_LT(maxErr, 1e-3) << interp->getImpulseLen();
    }
}

TEST(DelayLine, MaxBlockLenEstimate)
{
    InterpolatorHermite43 herm;
    DelayLine l;
    l.setInterpolator(herm);
    l.setSampleFreq(1000);
    l.setMaxDelayTime(1);
    EXPECT_EQ(l.estimateMaxBlockLen(0.1005), 97);
}

TEST(Interpolators, FractionZeroGivesTheTap)
{
    const float y[4] = {1.5f, -2.25f, 7.0f, 3.0f};
    InterpolatorHermite43 herm;
    InterpolatorLerp lerp;
    EXPECT_EQ(herm.interpolateSample(y, 0), -2.25f);
    EXPECT_EQ(lerp.interpolateSample(y, 0), 1.5f);
    EXPECT_EQ(lerp.interpolateSample(y, fixOne / 2), (1.5f - 2.25f) / 2);
    EXPECT_EQ(herm.getGroupDelay(), fixOne);
    EXPECT_EQ(lerp.getGroupDelay(), 0);
}

TEST(Interpolators, BlockStopsBeforeTheTapsLeaveTheSource)
{
    std::vector<float> src = ramp(10, 0.0f);
    std::vector<float> out(20, -1.0f);
    float* dst[1] = {out.data()};
    const float* s[1] = {src.data()};
    InterpolatorHermite43 herm;
    // From 2.0 at rate 1: taps fit for starts 2..6 (posSrcEnd 10 - 3), so 5 samples.
    EXPECT_EQ(herm.interpolateBlock(dst, s, 0, fixFromInt(2), 20, 0, 10, fixOne, 0), 5);
    EXPECT_EQ(out[4], 7.0f);
    EXPECT_EQ(out[5], -1.0f);
    // Going backwards stops once the position drops below posSrcBeg.
    EXPECT_EQ(herm.interpolateBlock(dst, s, 0, fixFromInt(2), 20, 0, 10, -fixOne, 0), 3);
    // The end of the destination stops it too.
    EXPECT_EQ(herm.interpolateBlock(dst, s, 0, 0, 2, 0, 10, fixOne, 0), 2);
}

TEST(RingBufVectorizer, ChunksNeverCrossTheEnd)
{
    RingBufVectorizer v(8);
    v.start(5, 6, 1);
    EXPECT_EQ(v.chunkLen, 2);
    EXPECT_EQ(v.next(), 3);
    EXPECT_EQ(v.pos[0], 0);
    EXPECT_EQ(v.pos[1], 3);
    EXPECT_EQ(v.next(), 0);

    v.start(20, 3);
    int total = v.chunkLen;
    EXPECT_EQ(v.chunkLen, 5);
    while (int n = v.next())
    {
        EXPECT_LE(n, 8);
        total += n;
    }
    EXPECT_EQ(total, 20);
}

TEST(FixedPoint, Conversions)
{
    EXPECT_EQ(fixFromDouble(-0.5), -fixOne / 2);
    EXPECT_EQ(fixIntPart(fixFromDouble(-0.5)), -1);
    EXPECT_DOUBLE_EQ(fixToDouble(fixFromDouble(-3.25)), -3.25);
    EXPECT_EQ(fixIntPart(fixMaskInt(fixFromDouble(-0.25), 7)), 7);
}
