#include "engine/modules/AmbreloModule.h"

#include "dsp/freeze/fft/RealFft.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace
{
struct Settings
{
    float size = 0.5f;
    float send = 1.0f;
    float color = 0.5f;
    float rnd[4] = {0.5f, 0.5f, 0.5f, 0.5f};
    float dryWet = 1.0f;
    bool on = true;
};

// An Ambrelo as the unit builds it: 0.5 for everything, then re-rated.
std::unique_ptr<AmbreloModule> makeAmbrelo(double rate)
{
    auto m = std::make_unique<AmbreloModule>(rate, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f);
    m->setSampleRate(rate);
    return m;
}

void run(AmbreloModule& m, std::vector<float>& l, std::vector<float>& r, const Settings& s)
{
    for (size_t pos = 0; pos < l.size(); pos += 64)
    {
        const int n = int(std::min<size_t>(64, l.size() - pos));
        m.process(l.data() + pos, r.data() + pos, &s.send, 0, &s.dryWet, 0, s.color, s.size,
                  s.rnd[0], s.rnd[1], s.rnd[2], s.rnd[3], s.on, n);
    }
}

bool silent(const std::vector<float>& v)
{
    return std::all_of(v.begin(), v.end(), [](float x) { return x == 0.0f; });
}

// One second of a voice, wet only, so that the rings hold a tail.
void ringUp(AmbreloModule& m, const Settings& s = {})
{
    std::vector<float> l(44100), r(44100);
    for (size_t i = 0; i < l.size(); ++i)
        l[i] = r[i] = 0.5f * std::sin(0.02f * float(i));
    run(m, l, r, s);
}

std::vector<float> silenceThrough(AmbreloModule& m, const Settings& s, size_t n = 22050)
{
    std::vector<float> l(n, 0.0f), r(n, 0.0f);
    run(m, l, r, s);
    return l;
}
} // namespace

// With the defaults at 44.1 kHz the left all-passes are 2592, 4824, 6654 and 10130 samples long
// (the right side's scale is 0.001 larger), and the taps lie 22067 to 22087 samples back, which
// the ring of 8192 reads as 5683 to 5703: an impulse first comes back 5683 samples later, after
// the four all-passes' direct paths (0.7071^4) and the output scale (0.075 x 4).
TEST(AmbreloModule, DefaultDelaysAndFirstTap)
{
    auto m = makeAmbrelo(44100.0);
    std::vector<float> l(256, 0.0f), r(256, 0.0f);
    run(*m, l, r, {}); // past the fade-in; the first block applies Size (term 8.5)
    EXPECT_FLOAT_EQ(m->getSizeTerm(), 8.5f);
    const int32_t left[] = {2592, 4824, 6654, 10130};
    for (int k = 0; k < 4; ++k)
    {
        EXPECT_EQ(m->getAllPassDelay(0, k), left[k]) << k;
        EXPECT_GE(m->getAllPassDelay(1, k), left[k]) << k;
    }
    EXPECT_EQ(m->getAllPassDelay(1, 3), 10131);
    EXPECT_EQ(m->getTapDelay(0, 0), 22067);
    EXPECT_EQ(m->getTapDelay(0, 7), 22087);
    EXPECT_NEAR(m->rndValueLeft(3.0f), 51.838f, 1e-3f);
    EXPECT_NEAR(m->rndValueLeft(10.0f), 56.127f, 1e-3f);

    l.assign(8000, 0.0f);
    r.assign(8000, 0.0f);
    l[0] = r[0] = 1.0f;
    run(*m, l, r, {});
    EXPECT_TRUE(std::all_of(l.begin(), l.begin() + 5683, [](float x) { return x == 0.0f; }));
    EXPECT_NEAR(l[5683], 0.075f * 4.0f * float(std::pow(0.7071, 4.0)), 1e-6f);
}

// A change of Size or of a Rnd pair clears every delay, and so does a finished fade-out: the
// tail stops at once. Without a change it rings on.
TEST(AmbreloModule, SizeRndAndFadeOutSilenceIt)
{
    {
        auto m = makeAmbrelo(44100.0);
        ringUp(*m);
        EXPECT_FALSE(silent(silenceThrough(*m, {})));
    }
    {
        auto m = makeAmbrelo(44100.0);
        ringUp(*m);
        Settings moved;
        moved.size = 0.6f;
        EXPECT_TRUE(silent(silenceThrough(*m, moved)));
        EXPECT_FLOAT_EQ(m->getSizeTerm(), 0.6f * 17.0f);
    }
    {
        auto m = makeAmbrelo(44100.0);
        ringUp(*m);
        const int32_t taps = m->getTapDelay(1, 0);
        const int32_t allPass = m->getAllPassDelay(1, 0);
        Settings moved;
        moved.rnd[3] = 0.6f; // "R_Rnd 2": the right side's delays grow
        EXPECT_TRUE(silent(silenceThrough(*m, moved)));
        // The all-passes follow at once, the taps only at the next rate change.
        EXPECT_NE(m->getAllPassDelay(1, 0), allPass);
        EXPECT_EQ(m->getTapDelay(1, 0), taps);
        m->setSampleRate(44100.0);
        EXPECT_NE(m->getTapDelay(1, 0), taps);
    }
    {
        auto m = makeAmbrelo(44100.0);
        ringUp(*m);
        Settings off;
        off.on = false;
        silenceThrough(*m, off, 256); // the 200-sample fade-out
        EXPECT_EQ(m->getFadeValue(), 0.0f);
        EXPECT_TRUE(silent(silenceThrough(*m, {})));
    }
}

// Send 0 feeds nothing into the chain, while the rings ring out what they hold.
TEST(AmbreloModule, SendZeroFeedsNothing)
{
    auto m = makeAmbrelo(44100.0);
    Settings closed;
    closed.send = 0.0f;
    ringUp(*m, closed);
    EXPECT_TRUE(silent(silenceThrough(*m, closed)));

    auto n = makeAmbrelo(44100.0);
    ringUp(*n);
    std::vector<float> l(22050), r(22050);
    for (size_t i = 0; i < l.size(); ++i)
        l[i] = r[i] = 0.5f * std::sin(0.02f * float(i));
    run(*n, l, r, closed);
    EXPECT_FALSE(silent(l));
}

// An all-pass run a chunk at a time gives the samples it gives one at a time, for delays below,
// at and above the chunk's length, over the ring's wrap and for chunks of every length.
TEST(AmbreloModule, AllPassChunksAreItsSamplesOneByOne)
{
    for (int32_t delay : {1, 3, 63, 64, 65, 700, DoubleAllPass::ringSize - 1})
    {
        DoubleAllPass one(AmbreloModule::allPassGain, delay);
        DoubleAllPass chunks(AmbreloModule::allPassGain, delay);
        std::vector<double> x(3 * DoubleAllPass::ringSize / 2);
        for (size_t i = 0; i < x.size(); ++i)
            x[i] = std::sin(0.013 * double(i)) * (i % 7 == 0 ? 1.0 : 0.3);
        std::vector<double> chunked = x;
        for (double& v : x)
            v = one.process(v);
        for (size_t pos = 0, k = 0; pos < chunked.size(); ++k)
        {
            const int32_t n = int32_t(std::min<size_t>(1 + (k * 37) % 64, chunked.size() - pos));
            chunks.processBlock(chunked.data() + pos, n);
            pos += size_t(n);
        }
        ASSERT_TRUE(std::equal(x.begin(), x.end(), chunked.begin())) << "delay " << delay;
    }
}

// Each all-pass passes every frequency at unit gain: no stage lifts any part of the band, up to
// the top of it (a unit whose output tap stood one sample nearer than its loop lifted the teeth
// near the top by up to (1 + g) / (1 - g), +15 dB). The gain does not depend on the delay, so
// short delays, odd and even, stand for the module's.
TEST(AmbreloModule, EachAllPassPassesEveryFrequencyAtUnitGain)
{
    constexpr int points = 1 << 14;
    mfx::dsp::fft::RealFft<14> fft;
    for (int32_t delay : {1, 2, 63, 64, 255, 256})
    {
        DoubleAllPass a(AmbreloModule::allPassGain, delay);
        std::vector<float> h(points), bins(points);
        for (int n = 0; n < points; ++n)
            h[size_t(n)] = float(a.process(n == 0 ? 1.0 : 0.0));
        fft.forward(bins.data(), h.data());
        double lo = 1e9, hi = 0.0;
        for (int k = 1; k < points / 2; ++k)
        {
            const double m = std::hypot(bins[size_t(k)], bins[size_t(points / 2 + k)]);
            lo = std::min(lo, m);
            hi = std::max(hi, m);
        }
        EXPECT_LT(hi, 1.0 + 1e-4) << "delay " << delay;
        EXPECT_GT(lo, 1.0 - 1e-4) << "delay " << delay;
    }
}
