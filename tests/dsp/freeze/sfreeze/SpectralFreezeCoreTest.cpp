#include "dsp/freeze/sfreeze/SpectralFreezeCore.h"
#include "tests/dsp/freeze/FreezeTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace
{

using mfx::pi::sfreeze::FreezeSlot;
using mfx::pi::sfreeze::SpectralFreezeCore;

struct StereoRun
{
    std::vector<float> out[2];
};

using Gen = std::function<float(int, int64_t)>;

// Feeds gen(channel, n) to the two channels in blocks of blk samples; hook(sampleIndex) runs before
// each block and may change the core's settings.
void run(SpectralFreezeCore& core, int64_t total, int blk, const Gen& gen,
         const std::function<void(int64_t)>& hook, StereoRun* rec, int64_t recFrom = 0)
{
    std::vector<float> in0(blk);
    std::vector<float> in1(blk);
    std::vector<float> o0(blk);
    std::vector<float> o1(blk);
    const float* src[2] = {in0.data(), in1.data()};
    float* dst[2] = {o0.data(), o1.data()};
    for (int64_t pos = 0; pos < total; pos += blk)
    {
        if (hook)
        {
            hook(pos);
        }
        for (int i = 0; i < blk; ++i)
        {
            in0[i] = gen(0, pos + i);
            in1[i] = gen(1, pos + i);
        }
        core.process(dst, src, 2, 2, blk);
        if (rec != nullptr && pos >= recFrom)
        {
            rec->out[0].insert(rec->out[0].end(), o0.begin(), o0.end());
            rec->out[1].insert(rec->out[1].end(), o1.begin(), o1.end());
        }
    }
}

void setDefaults(SpectralFreezeCore& core)
{
    for (int s = 0; s < 4; ++s)
    {
        core.setSlot(s, false, 1.0f, 0.8f);
    }
    core.setCombAndLevel(0.0f, 0.0f, 0.0f, false);
    core.setCrystalise(0.0f, 16, 0.0f);
}

// Freezes gen into slot 0 at 0.5 s, then follows the strongest partial of the frozen sound over
// 60 s while the input goes silent.
void checkSteadyFreeze(const Gen& gen, const double expectedHz[2], double rate)
{
    freezetest::FlushToZero ftz;
    SpectralFreezeCore core;
    core.reset(rate, 64);
    setDefaults(core);
    const int64_t freezeAt = int64_t(rate * 0.5) / 64 * 64;
    const int64_t silenceAt = freezeAt + 4096;
    const int64_t total = freezeAt + int64_t(rate * 62.0);
    StereoRun rec;
    run(
        core, total, 64, [&](int c, int64_t n) { return n < silenceAt ? gen(c, n) : 0.0f; },
        [&](int64_t pos)
        {
            if (pos == freezeAt)
            {
                core.setSlot(0, true, 1.0f, 0.8f);
            }
        },
        &rec, freezeAt + int64_t(rate));
    ASSERT_EQ(FreezeSlot::State_FROZEN, core.getChannel(0).slots[0].state);

    double minDb = 1e9;
    double maxDb = -1e9;
    for (int c = 0; c < 2; ++c)
    {
        const std::vector<float>& o = rec.out[c];
        for (double t = 0.0; t + 32768 <= double(o.size()); t += rate * 5.0)
        {
            const freezetest::Partial p = freezetest::strongestPartial(&o[size_t(t)], rate);
            EXPECT_NEAR(expectedHz[c], p.freq, 0.5)
                << "channel " << c << " at " << t / rate << " s";
            minDb = std::min(minDb, freezetest::toDb(p.level));
            maxDb = std::max(maxDb, freezetest::toDb(p.level));
        }
    }
    EXPECT_LT(maxDb - minDb, 0.5) << "level from " << minDb << " to " << maxDb << " dB";
    EXPECT_GT(minDb, -40.0);
}

TEST(SpectralFreezeCoreAcceptance, FrozenSineStaysSteady)
{
    for (double rate : {44100.0, 48000.0})
    {
        SCOPED_TRACE(rate);
        const double expected[2] = {440.0, 440.0};
        checkSteadyFreeze([&](int, int64_t n)
                          { return float(0.5 * std::sin(2.0 * M_PI * 440.0 * n / rate)); },
                          expected, rate);
    }
}

TEST(SpectralFreezeCoreAcceptance, FrozenVowelStaysSteady)
{
    const double rate = 48000.0;
    // A channel takes its reference frame at its first frame boundary after the freeze (channel
    // 1 runs half a hop off channel 0) and measures one hop later; the frozen frequency is the
    // mean over that hop between the frame centres. Each channel gets the vowel with its vibrato
    // crest there: a capture in the middle of a vibrato sweep holds the bins of one harmonic at
    // slightly different frequencies, and those beat.
    const int64_t freezeAt = int64_t(rate * 0.5) / 64 * 64;
    double refEnd[2];
    for (int c = 0; c < 2; ++c)
    {
        const int64_t off = 512 * c;
        refEnd[c] = double((freezeAt - off) / 1024 * 1024 + 1024 + off);
    }
    const freezetest::SungVowel vowel[2] = {{rate, 220.0, 5.0, 0.004, (refEnd[0] - 1536.0) / rate},
                                            {rate, 220.0, 5.0, 0.004, (refEnd[1] - 1536.0) / rate}};
    const int h = vowel[0].loudestHarmonic();
    double expected[2];
    for (int c = 0; c < 2; ++c)
    {
        expected[c] = vowel[c].harmonicFreq(h, refEnd[c] - 2048.0, refEnd[c] - 1024.0);
    }
    checkSteadyFreeze([&](int c, int64_t n) { return vowel[c].sample(n); }, expected, rate);
}

} // namespace
