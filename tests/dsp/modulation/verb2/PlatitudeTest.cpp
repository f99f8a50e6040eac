// The plate reverb as a whole: decay time against the decay coefficient, freeze and flush, the
// level glides, the mono mix, a clear, low sample rates, the reflections' stereo depth and the
// diffuse field's ceiling.
#include "dsp/modulation/verb2/Platitude.h"
#include "dsp/framework/piapi/PluginEvent.h"
#include "tests/support/EffectRunner.h"
#include "tests/support/FlushToZero.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{

using mfx::pi::verb2::Platitude;
using namespace testsupport;

struct Rig : EffectRig<Platitude>
{
    using EffectRig::EffectRig;

    // Only the diffuse field, at 0 dB.
    void diffuseOnly()
    {
        setNat(Platitude::paramDry, 0.0);
        setNat(Platitude::paramEarly, 0.0);
        setNat(Platitude::paramDiffuse, 1.0);
    }
    // The signal through the effect in blocks of 64; `at(pos)` may queue events first.
    template <class F> std::vector<Signal> play(const std::vector<Signal>& in, int nbrOut, F&& at)
    {
        const size_t len = in[0].size();
        std::vector<Signal> out(static_cast<size_t>(nbrOut), Signal(len));
        for (size_t pos = 0; pos < len; pos += 64)
        {
            at(pos);
            const int n = int(std::min(size_t(64), len - pos));
            std::vector<const float*> src;
            for (const Signal& s : in)
                src.push_back(s.data() + pos);
            std::vector<float*> dst;
            for (Signal& s : out)
                dst.push_back(s.data() + pos);
            run.block(src, dst, n);
        }
        return out;
    }
};

// At 48 kHz: about 1.4 s at 0.3, 2.0 s at 0.5 and 5.4 s at 0.8 (recorded as properties).
TEST(Platitude, DecayTimeGrowsWithTheDecayCoefficient)
{
    FlushToZero ftz;
    const double rate = 48000.0;
    double prev = 0;
    for (double d : {0.3, 0.5, 0.8})
    {
        Rig r(rate);
        EXPECT_EQ(r.latency, 0);
        r.diffuseOnly();
        r.setNat(Platitude::paramDecay, d);
        Signal in(size_t(12 * rate), 0.0f);
        in[0] = 1.0f;
        const double t = decayTime60(r.run.run(in, 1, 2, 64)[0], rate);
        RecordProperty("t60_at_" + std::to_string(int(d * 10)), std::to_string(t));
        EXPECT_GT(t, prev * 1.2) << d;
        prev = t;
    }
}

// Freeze holds the diffuse field within 0.5 dB over 10 s while new input is faded out; Flush
// Off-to-On empties it, and the tank stays frozen and empty until Freeze is off again.
TEST(Platitude, FreezeHoldsTheFieldAndFlushEmptiesIt)
{
    FlushToZero ftz;
    const double rate = 48000.0;
    const size_t sec = size_t(rate);
    const size_t freezeAt = 64 * 750; // 1 s
    const size_t flushAt = 64 * 9000; // 12 s
    const size_t thawAt = 64 * 10500; // 14 s
    // Noise in the band of a voice (a tone would beat as the delays move), then silence from
    // 100 ms into the freeze in one of the two runs: the input fades out over about 10 ms.
    Signal in = whiteNoise(15 * sec, 5, 0.5f);
    const float a = 1 - std::exp(-2 * float(M_PI) * 1500 / float(rate));
    float lp1 = 0, lp2 = 0;
    for (float& x : in)
    {
        lp1 += a * (x - lp1);
        lp2 += a * (lp1 - lp2);
        x = lp2;
    }
    Signal quiet = in;
    std::fill(quiet.begin() + long(freezeAt + sec / 10), quiet.begin() + long(thawAt), 0.0f);
    std::vector<Signal> outs;
    const Signal* const runs[] = {&in, &quiet};
    for (const Signal* s : runs)
    {
        Rig r(rate);
        r.diffuseOnly();
        outs.push_back(r.play({*s, *s}, 2,
                              [&](size_t pos)
                              {
                                  if (pos == freezeAt)
                                      r.setNat(Platitude::paramFreeze, 1.0);
                                  if (pos == flushAt)
                                      r.setNat(Platitude::paramFlush, 1.0);
                                  if (pos == thawAt)
                                      r.setNat(Platitude::paramFreeze, 0.0);
                              })[0]);
        EXPECT_FALSE(r.fx.getTank().isFrozen());
    }
    const Signal& y = outs[0];
    const double held = rms(y, 2 * sec, sec);
    EXPECT_GT(held, 0.01);
    for (size_t k = 3; k < 12; ++k)
        EXPECT_NEAR(decibels(rms(y, k * sec, sec) / held), 0.0, 0.5) << k;
    // The input played while frozen is not taken in.
    Signal diff(y.size());
    for (size_t i = 0; i < y.size(); ++i)
        diff[i] = y[i] - outs[1][i];
    EXPECT_LT(decibels(rms(diff, 2 * sec, 10 * sec) / held), -60.0);
    // Flushed: silence until the thaw, then the input comes back in.
    EXPECT_LT(rms(y, flushAt + sec / 4, thawAt - flushAt - sec / 4), held * 1e-4);
    EXPECT_GT(rms(y, thawAt + sec / 2, sec / 2), 0.01);
}

// A step of the dry level from 0 to 1 glides over 10 ms, in straight lines from block to
// block, and then holds.
TEST(Platitude, LevelsGlideStraightAcrossTheBlocks)
{
    FlushToZero ftz;
    const double rate = 48000.0;
    Rig r(rate);
    r.setNat(Platitude::paramEarly, 0.0);
    r.setNat(Platitude::paramDiffuse, 0.0);
    r.setNat(Platitude::paramDry, 0.0);
    Signal in(2048);
    for (size_t i = 0; i < in.size(); ++i)
        in[i] = (i % 2 == 0) ? 0.5f : -0.5f; // at half the rate the high-pass passes it all
    const auto y = r.play({in, in}, 2,
                          [&](size_t pos)
                          {
                              if (pos == 128)
                                  r.setNat(Platitude::paramDry, 1.0);
                          })[0];
    for (size_t k = 0; k < 128; ++k)
        ASSERT_NEAR(y[k], 0.0f, 1e-6f) << k;
    for (size_t blk = 128; blk < 128 + 512; blk += 64)
    {
        for (size_t k = blk + 1; k + 1 < blk + 64; ++k)
        {
            const double bend = std::fabs(y[k + 1]) - 2 * std::fabs(y[k]) + std::fabs(y[k - 1]);
            ASSERT_NEAR(bend, 0.0, 1e-4) << k;
            ASSERT_GE(std::fabs(y[k + 1]), std::fabs(y[k])) << k;
        }
    }
    EXPECT_LT(std::fabs(y[128 + 100]), 0.1f); // still on its way
    for (size_t k = 128 + 512; k < in.size(); ++k)
        ASSERT_NEAR(std::fabs(y[k]), 0.5f, 1e-3f) << k;
}

// One output: the dry signal plus half the reflections of the one channel that runs, so twice
// the mono output less the stereo left output leaves the dry part alone.
TEST(Platitude, MonoOutputMixesTheReflectionsAtHalfGain)
{
    FlushToZero ftz;
    const double rate = 44100.0;
    const Signal in = whiteNoise(size_t(0.5 * rate), 2, 0.5f);
    std::vector<Signal> outs;
    for (int nbrOut : {1, 2, 0})
    {
        Rig r(rate);
        r.setNat(Platitude::paramDiffuse, 0.0);
        if (nbrOut == 0)
            r.setNat(Platitude::paramEarly, 0.0);
        outs.push_back(r.run.run(in, 1, std::max(nbrOut, 1), 64)[0]);
    }
    double err = 0;
    for (size_t i = 0; i < in.size(); ++i)
        err = std::max(err, double(std::fabs(2 * outs[0][i] - outs[1][i] - outs[2][i])));
    EXPECT_LT(err, 1e-5);
    Signal reflections(in.size());
    for (size_t i = 0; i < in.size(); ++i)
        reflections[i] = outs[1][i] - outs[2][i];
    EXPECT_GT(rms(reflections, 0, in.size()), 0.02);
}

// A clear empties the tank and the reflection rings: silence follows, once the output
// high-passes' memory (kept by design, 57 dB down) has died away.
TEST(Platitude, ClearEmptiesTheField)
{
    FlushToZero ftz;
    const double rate = 48000.0;
    Rig r(rate);
    r.setNat(Platitude::paramDecay, 0.8);
    r.setNat(Platitude::paramDiffuse, 1.0);
    const Signal voice = whiteNoise(size_t(rate), 9, 0.5f);
    const double before =
        rms(r.run.run(voice, 1, 2, 64)[0], size_t(0.5 * rate), size_t(0.5 * rate));
    r.run.push(mfx::piapi::PluginEvent::makeReset(false, true));
    const auto after = r.run.run(Signal(size_t(rate) / 2, 0.0f), 1, 2, 64);
    for (const Signal& s : after)
        EXPECT_LT(rms(s, s.size() / 2, s.size() / 2), before * 1e-4);
}

// At 22.05 and 32 kHz the default input and tank high-cuts (20480 and 40960 Hz) lie above half
// the rate; they are held below it, so the reverb stays stable.
TEST(Platitude, LowRatesStayStable)
{
    FlushToZero ftz;
    for (double rate : {22050.0, 32000.0})
    {
        Rig r(rate);
        r.setNat(Platitude::paramDecay, 0.9);
        const auto out = r.run.run(whiteNoise(size_t(3 * rate), 4, 0.5f), 1, 2, 64);
        float peak = 0;
        for (const Signal& s : out)
            for (float x : s)
                peak = std::max(peak, std::isfinite(x) ? std::fabs(x) : 1e30f);
        EXPECT_LT(peak, 4.0f) << rate;
    }
}

// A mono noise through the reflections alone: at stereo depth 0 the right channel takes the
// left one's taps, so the outputs are one signal (correlation 1); at 1, which is the default,
// each has its own pattern, which meets the other only at the last tap (the end of the span):
// from the taps' formula the correlation for white noise is 0.0007 at 48 kHz (0.007 at 0.5).
TEST(Platitude, StereoDepthDecorrelatesTheReflections)
{
    FlushToZero ftz;
    const double rate = 48000.0;
    struct Case
    {
        double depth; // below 0: the default
        double lo, hi;
    };
    for (const Case c : {Case{0.0, 0.9999, 1.0}, Case{0.5, -0.02, 0.02}, Case{-1, -0.02, 0.02},
                         Case{1.0, -0.02, 0.02}})
    {
        Rig r(rate);
        r.setNat(Platitude::paramDry, 0.0);
        r.setNat(Platitude::paramEarly, 1.0);
        r.setNat(Platitude::paramDiffuse, 0.0);
        if (c.depth >= 0)
            r.setNat(Platitude::paramEarlyDepth, c.depth);
        const auto out = r.run.run(whiteNoise(size_t(3 * rate), 11, 0.5f), 1, 2, 64);
        // From the end of the first reflections' span on.
        const size_t from = size_t(0.5 * rate);
        double lr = 0, ll = 0, rr = 0;
        for (size_t i = from; i < out[0].size(); ++i)
        {
            lr += double(out[0][i]) * out[1][i];
            ll += double(out[0][i]) * out[0][i];
            rr += double(out[1][i]) * out[1][i];
        }
        const double corr = lr / std::sqrt(ll * rr);
        EXPECT_GE(corr, c.lo) << c.depth;
        EXPECT_LE(corr, c.hi) << c.depth;
    }
}

// Full-scale tones through the diffuse field alone, on two outputs and one. The field is linear
// below its ceiling, so ten times what a -20 dBFS tone gives is the field the full-scale tone
// would give unbounded: at 0 dB (peaks near +12.5 dBFS) it is exactly that; at +15 dB (+27.5)
// and at the top (+20 dB, +32.5), also with the loop lossless, it is held at +20 dBFS, the top's
// gain on a full-scale input (within half a decibel, which the output high-pass's phase adds to
// the peaks).
TEST(Platitude, TheDiffuseFieldStaysWithinItsCeiling)
{
    FlushToZero ftz;
    const double rate = 44100.0;
    struct Case
    {
        double level, decay;
        int nbrOut;
        bool held;
    };
    const Case cases[] = {{1, 0.5, 2, false}, {1, 0.5, 1, false}, {5.62, 0.5, 2, true},
                          {10, 0.5, 2, true}, {10, 1.0, 2, true}, {10, 0.5, 1, true}};
    const size_t len = size_t(2 * rate);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "level " << c.level << ", decay " << c.decay << ", "
                                        << c.nbrOut << " outputs");
        const auto render = [&](double amp)
        {
            Rig r(rate);
            r.diffuseOnly();
            r.setNat(Platitude::paramDiffuse, c.level);
            r.setNat(Platitude::paramDecay, c.decay);
            return r.run.run({sineWave(220.0, rate, len, amp), sineWave(330.0, rate, len, amp)},
                             c.nbrOut, 64);
        };
        const auto loud = render(1.0);
        const auto quiet = render(0.1);
        for (size_t o = 0; o < loud.size(); ++o)
        {
            float peak = 0, unbounded = 0;
            for (size_t i = 0; i < len; ++i)
            {
                peak = std::max(peak, std::fabs(loud[o][i]));
                unbounded = std::max(unbounded, 10 * std::fabs(quiet[o][i]));
            }
            if (c.held)
            {
                EXPECT_GT(decibels(unbounded), 20.5) << "output " << o;
                EXPECT_NEAR(decibels(peak), 20.0, 0.5) << "output " << o;
            }
            else
            {
                EXPECT_NEAR(decibels(peak / unbounded), 0.0, 0.01) << "output " << o;
            }
        }
    }
}

} // namespace
