#include "engine/modules/GrainBufferEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace
{
constexpr double rate = 48000.0;

std::unique_ptr<GrainBufferEngine> makeEngine(GrainBufferEngine::Variant v)
{
    auto e = std::make_unique<GrainBufferEngine>(v);
    e->reset(rate, 1.0 / rate);
    return e;
}

// Writes n samples of a sine (or a constant when hz is 0) into the history, 64 at a time.
void feed(GrainBufferEngine& e, int32_t n, double hz, float level, int64_t& t)
{
    float l[64], r[64];
    for (int32_t done = 0; done < n; done += 64)
    {
        const int32_t m = std::min(64, n - done);
        for (int32_t k = 0; k < m; ++k, ++t)
            l[k] = r[k] =
                hz == 0.0 ? level : level * float(std::sin(2.0 * M_PI * hz * double(t) / rate));
        e.writeInput(l, r, m);
    }
}

float peakOf(GrainBufferEngine& e, int32_t n, double f)
{
    float l[64], r[64], peak = 0.0f;
    for (int32_t done = 0; done < n; done += 64)
    {
        e.render(l, r, 64, f, 1.0, 1.0, float(50.0 / rate), 1.0f);
        for (int32_t k = 0; k < 64; ++k)
            peak = std::max(peak, std::max(std::fabs(l[k]), std::fabs(r[k])));
    }
    return peak;
}
} // namespace

// Below 2 Hz nothing is cut; a valid grain keeps playing, transposed by the new frequency.
TEST(GrainBufferEngine, BelowTwoHertzNothingIsCut)
{
    auto e = makeEngine(GrainBufferEngine::Variant::aligned);
    int64_t t = 0;
    feed(*e, 8192, 200.0, 0.5f, t);
    e->capture(1.99, 0, 1.0f);
    EXPECT_FALSE(e->isValid(0) || e->isValid(1));
    EXPECT_EQ(peakOf(*e, 256, 1.0), 0.0f); // a render before any capture is silence

    e->capture(200.0, 0, 1.0f);
    ASSERT_TRUE(e->isValid(1));
    EXPECT_EQ(e->getCur(), 1);
    EXPECT_EQ(e->getLen(1), 480); // two periods of 200 Hz
    peakOf(*e, 2048, 200.0);      // through the slot crossfade
    e->capture(1.5, 0, 1.0f);
    EXPECT_EQ(e->getCur(), 1);
    // At 100 Hz the grain's 480 samples take 960 output samples per pass.
    float l[64], r[64];
    std::vector<float> out;
    for (int b = 0; b < 40; ++b)
    {
        e->render(l, r, 64, 100.0, 1.0, 1.0, float(50.0 / rate));
        out.insert(out.end(), l, l + 64);
    }
    for (size_t i = 0; i + 960 < out.size(); i += 37)
        ASSERT_NEAR(out[i], out[i + 960], 1e-4f) << i;
}

// The grain length is the rate over half the frequency, held between 32 and 65536 samples.
TEST(GrainBufferEngine, GrainLengthClamps)
{
    struct Case
    {
        double f;
        int32_t len;
    };
    for (const Case& c : {Case{2.0, 48000}, Case{2.5, 38400}, Case{1.0e5, 32}, Case{2.2e4, 32},
                          Case{2.0 * rate / 65536.0 * 0.999, 65536}})
    {
        SCOPED_TRACE(c.f);
        auto e = makeEngine(GrainBufferEngine::Variant::aligned);
        e->capture(c.f, 0, 1.0f);
        if (c.f * 0.5 < 1.0)
        {
            EXPECT_FALSE(e->isValid(1));
            continue;
        }
        EXPECT_EQ(e->getLen(1), c.len);
        EXPECT_DOUBLE_EQ(e->getHalfFreq(1), c.f * 0.5);
    }
    auto e = makeEngine(GrainBufferEngine::Variant::aligned);
    e->capture(2.01, 0, 1.0f); // 47761 samples
    EXPECT_EQ(e->getLen(1), 47761);
}

// With a constant amount a below 1 and no trigger, the current grain moves towards the recent
// input by (1 - a) per block, keeping its length and pitch reference.
TEST(GrainBufferEngine, ContinuousBlendConvergesGeometrically)
{
    for (auto v : {GrainBufferEngine::Variant::aligned, GrainBufferEngine::Variant::normalised})
    {
        auto e = makeEngine(v);
        int64_t t = 0;
        feed(*e, 4096, 0.0, 1.0f, t); // a grain of 1.0
        e->capture(500.0, 0, 1.0f);
        ASSERT_TRUE(e->isValid(1));
        const int32_t len = e->getLen(1);
        feed(*e, 4096, 0.0, 0.0f, t); // then silence
        const float a = 0.2f;
        double expected = 1.0;
        for (int b = 0; b < 10; ++b)
        {
            feed(*e, 64, 0.0, 0.0f, t);
            e->capture(300.0, 0, a);
            expected *= 1.0 - a;
            for (int32_t i : {0, len / 2, len - 1})
                ASSERT_NEAR(e->getGrain(1, 0)[i], expected, 1e-5) << b << " " << i;
        }
        EXPECT_EQ(e->getLen(1), len);
        EXPECT_DOUBLE_EQ(e->getHalfFreq(1), 250.0);
    }
}

// A grain of digital silence is played as it is, without normalisation; any other grain's peak
// is brought to the normalisation amount's level.
TEST(GrainBufferEngine, NormalisationSkipsSilentGrains)
{
    auto e = makeEngine(GrainBufferEngine::Variant::normalised);
    int64_t t = 0;
    feed(*e, 4096, 0.0, 0.0f, t);
    e->capture(400.0, 0, 1.0f);
    ASSERT_TRUE(e->isValid(1));
    EXPECT_EQ(e->getPeak(1), 0.0f);
    float l[64], r[64];
    for (int b = 0; b < 40; ++b)
    {
        e->render(l, r, 64, 400.0, 1.0, 1.0, float(50.0 / rate), 1.0f);
        for (int k = 0; k < 64; ++k)
            ASSERT_TRUE(l[k] == 0.0f && r[k] == 0.0f);
    }
    // A constant of 0.25: gain 0.5 / 0.25 + 0.5 = 2.5 at amount 0.5, 1 at amount 0.
    auto g = makeEngine(GrainBufferEngine::Variant::normalised);
    feed(*g, 4096, 0.0, 0.25f, t);
    g->capture(400.0, 0, 1.0f);
    EXPECT_EQ(g->getPeak(1), 0.25f);
    for (int b = 0; b < 30; ++b) // past the 20 ms slot crossfade
        g->render(l, r, 64, 400.0, 1.0, 1.0, float(50.0 / rate), 0.5f);
    EXPECT_FLOAT_EQ(l[10], 0.625f);
    g->render(l, r, 64, 400.0, 1.0, 1.0, float(50.0 / rate), 0.0f);
    EXPECT_FLOAT_EQ(r[10], 0.25f);
    // The aligned variant has no amount of its own.
    auto a = makeEngine(GrainBufferEngine::Variant::aligned);
    feed(*a, 4096, 0.0, 0.25f, t);
    a->capture(400.0, 0, 1.0f);
    for (int b = 0; b < 30; ++b)
        a->render(l, r, 64, 400.0, 1.0, 1.0, float(50.0 / rate), 0.5f);
    EXPECT_FLOAT_EQ(l[10], 0.25f);
}

// A trigger while the slots crossfade is dropped: triggers closer than 20 ms apart.
TEST(GrainBufferEngine, TriggerDuringSlotCrossfadeIsIgnored)
{
    auto e = makeEngine(GrainBufferEngine::Variant::aligned);
    int64_t t = 0;
    feed(*e, 4096, 300.0, 0.5f, t);
    e->capture(300.0, 0, 1.0f);
    EXPECT_EQ(e->getCur(), 1);
    float l[64], r[64];
    e->render(l, r, 64, 300.0, 1.0, 1.0, float(50.0 / rate));
    EXPECT_GT(e->getFade(), 0.0f);
    EXPECT_LT(e->getFade(), 1.0f);
    e->capture(600.0, 0, 1.0f);
    EXPECT_EQ(e->getCur(), 1);
    EXPECT_FALSE(e->isValid(0));
    // 20 ms later the crossfade is over and the next trigger goes to the other slot.
    for (int b = 0; b < 15; ++b)
        e->render(l, r, 64, 300.0, 1.0, 1.0, float(50.0 / rate));
    EXPECT_EQ(e->getFade(), 1.0f);
    e->capture(600.0, 0, 1.0f);
    EXPECT_EQ(e->getCur(), 0);
    EXPECT_EQ(e->getLen(0), 160);
}

// A triggered grain of the aligned variant starts at a rising zero crossing of the left channel,
// so its first sample is the first one at or above 0 after a negative one.
TEST(GrainBufferEngine, AlignedGrainsStartAtRisingZeroCrossings)
{
    auto e = makeEngine(GrainBufferEngine::Variant::aligned);
    int64_t t = 0;
    float l[64], r[64];
    for (int b = 0; b < 100; ++b)
    {
        for (int k = 0; k < 64; ++k, ++t)
        {
            l[k] = float(std::sin(2.0 * M_PI * 310.0 * double(t) / rate));
            r[k] = float(std::sin(2.0 * M_PI * 310.0 * double(t) / rate + 0.4));
        }
        e->writeInput(l, r, 64);
    }
    e->capture(310.0, 0, 1.0f);
    const float* g = e->getGrain(1, 0);
    EXPECT_GE(g[0], 0.0f);
    EXPECT_LT(g[0], 0.05f);
    EXPECT_GT(g[1], g[0]);
}

// A non-finite input sample is kept as 0, so that no grain loops it.
TEST(GrainBufferEngine, NonFiniteInputIsWrittenAsZero)
{
    auto e = makeEngine(GrainBufferEngine::Variant::normalised);
    float l[64], r[64];
    for (int k = 0; k < 64; ++k)
    {
        l[k] = k % 3 == 0 ? std::numeric_limits<float>::quiet_NaN() : 0.5f;
        r[k] = k % 5 == 0 ? std::numeric_limits<float>::infinity() : -0.5f;
    }
    for (int b = 0; b < 20; ++b)
        e->writeInput(l, r, 64);
    EXPECT_EQ(e->getHistory(0)[0], 0.0f);
    EXPECT_EQ(e->getHistory(1)[5], 0.0f);
    EXPECT_EQ(e->getHistory(0)[1], 0.5f);
    e->capture(1000.0, 3, 1.0f);
    EXPECT_EQ(e->getPeak(1), 0.5f);
    for (int b = 0; b < 20; ++b)
    {
        e->render(l, r, 64, 1000.0, 1.0, 1.1, float(50.0 / rate), 1.0f);
        for (int k = 0; k < 64; ++k)
            ASSERT_TRUE(std::isfinite(l[k]) && std::isfinite(r[k]));
    }
}
