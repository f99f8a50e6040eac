// The flanger/chorus: the fixed comb at depth 0 in both oversampling modes, the sweep of its
// delay (read from the output by correlation with a noise input), the right channel's sweep, the
// voices' gain, and the shortest delays with the strongest feedback.
#include "dsp/modulation/flancho/Flancho.h"
#include "tests/support/EffectRunner.h"
#include "tests/support/FlushToZero.h"
#include "tests/support/TestSignals.h"
#include "tests/support/ToneFit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{

using mfx::pi::flancho::Flancho;
using namespace testsupport;

using Rig = EffectRig<Flancho>;

// The delay, in samples, of the wet part of out around sample at: the lag in [lo, hi] at which
// out - in / 2 (the wet half at mix 0.5) best matches the input.
int wetDelay(const Signal& in, const Signal& out, size_t at, int lo, int hi)
{
    const size_t win = 384;
    int best = lo;
    double bestCorr = -1e30;
    for (int lag = lo; lag <= hi; ++lag)
    {
        double c = 0;
        for (size_t i = at; i < at + win; ++i)
            c += (double(out[i]) - 0.5 * in[i]) * in[i - size_t(lag)];
        if (c > bestCorr)
        {
            bestCorr = c;
            best = lag;
        }
    }
    return best;
}

// One voice, depth 0, feedback 0: the input and the input 4 ms later, half and half. At 48 kHz
// the comb has its first notch at 125 Hz and its next peak at 250 Hz, at either rate.
TEST(Flancho, DepthZeroIsTheInputMixedWithItselfOneCentreDelayLater)
{
    FlushToZero ftz;
    const double rate = 48000.0;
    Rig r(rate);
    r.setNat(Flancho::paramDepth, 0.0);
    Signal impulse(1024, 0.0f);
    impulse[0] = 1.0f;
    const auto out = r.run.run(std::vector<Signal>{impulse, Signal(1024, 0.0f)}, 2, 64);
    EXPECT_NEAR(out[0][0], 0.5f, 1e-6f);
    size_t peak = 1;
    for (size_t i = 1; i < out[0].size(); ++i)
        if (std::fabs(out[0][i]) > std::fabs(out[0][peak]))
            peak = i;
    EXPECT_NEAR(double(peak), 192.0, 1.0);
    EXPECT_NEAR(out[0][peak], 0.5f, 0.02f);
    // Each channel takes its own input: nothing of the left reaches the right.
    for (float x : out[1])
        ASSERT_EQ(x, 0.0f);

    for (float ovr : {0.0f, 1.0f})
    {
        SCOPED_TRACE(ovr);
        struct Tone
        {
            double hz, level;
        } tones[] = {{125.0, 0.0}, {250.0, 0.5}, {375.0, 0.0}};
        for (const Tone& t : tones)
        {
            Rig c(rate);
            c.setNat(Flancho::paramDepth, 0.0);
            c.run.set(Flancho::paramOversampling, ovr);
            const auto y = c.run.run(sineWave(t.hz, rate, 24000, 0.5), 1, 1, 64)[0];
            EXPECT_NEAR(toneLevel(y, 4800, 19200, t.hz, rate), t.level, 0.01) << t.hz;
            EXPECT_EQ(c.fx.isOversampling(), ovr > 0.5f);
            int latency = -1;
            c.fx.reset(rate, 64, latency);
            EXPECT_EQ(latency, 0);
        }
    }
}

// Depth 0.5 at 1 Hz: the wet delay swings between half and one and a half times the centre
// delay, so the comb's first notch (fs / 2d) moves, and comes back after one period of the
// speed. A mono input into two outputs: the right channel sweeps three quarters as deep, a
// quarter cycle ahead.
TEST(Flancho, DepthSweepsTheNotchWithTheSpeedsPeriodAndTheRightChannelFollowsAQuarterAhead)
{
    FlushToZero ftz;
    const double rate = 48000.0;
    Rig r(rate);
    r.setNat(Flancho::paramSpeed, 1.0);
    const Signal in = whiteNoise(size_t(2.5 * rate), 3);
    const auto out = r.run.run(in, 1, 2, 64);

    const size_t period = size_t(rate);
    const auto delays = [&](int c, size_t at) { return wetDelay(in, out[size_t(c)], at, 60, 320); };
    int lo = 1000, hi = 0;
    for (size_t k = 0; k < 40; ++k)
    {
        const size_t at = size_t(0.2 * rate) + k * period / 40;
        const int d = delays(0, at);
        lo = std::min(lo, d);
        hi = std::max(hi, d);
        // One period later the notch is back where it was; half a period later the delay is
        // mirrored about the centre.
        EXPECT_NEAR(delays(0, at + period), d, 3) << k;
        EXPECT_NEAR(delays(0, at + period / 2), 2 * 192 - d, 3) << k;
        // The right channel now is where the left one is a quarter of a period on, at three
        // quarters of its distance from the centre.
        EXPECT_NEAR(delays(1, at) - 192, 0.75 * (delays(0, at + period / 4) - 192), 3) << k;
    }
    EXPECT_NEAR(lo, 96, 3);
    EXPECT_NEAR(hi, 288, 3);
    EXPECT_NEAR(rate / (2 * hi), 83.3, 1.0); // the notch's lowest frequency, Hz
}

// Voices are summed at sqrt(2 / (n + 1)) each (four: sqrt(0.4)); "Sub" turns the sum over.
TEST(Flancho, VoiceGainKeepsTheLevel)
{
    FlushToZero ftz;
    const double rate = 48000.0;
    for (int n = 1; n <= 4; ++n)
    {
        for (bool sub : {false, true})
        {
            Rig r(rate);
            r.setNat(Flancho::paramDepth, 0.0);
            r.setNat(Flancho::paramMix, 1.0);
            r.setNat(Flancho::paramNbrVoices, n);
            r.setNat(Flancho::paramMixMode, sub ? 1.0 : 0.0);
            const auto y = r.run.run(sineWave(250.0, rate, 9600, 0.5), 1, 1, 64)[0];
            EXPECT_NEAR(r.fx.getChannel(0).getVoiceGain(), std::sqrt(2.0 / (n + 1)), 1e-12);
            const auto tone = toneAt(y, 2400, 7200, 250.0, rate);
            const auto dry = toneAt(sineWave(250.0, rate, 9600, 0.5), 2400, 7200, 250.0, rate);
            // 192 samples are a whole period of 250 Hz: every voice is in phase with the input.
            const double expected = (sub ? -1.0 : 1.0) * n * std::sqrt(2.0 / (n + 1));
            EXPECT_NEAR((tone / dry).real(), expected, 0.01) << n << (sub ? " sub" : "");
        }
    }
}

// The shortest centre delay, full depth and the strongest feedback of both signs: the line can
// serve only one sample per read at the shallow end, so the left channel runs in one-sample
// pieces, never empty ones, and the 80 Hz high-pass in the one-sample loop keeps a constant
// input from building up (1 / (1 - 0.995) = 200 times without it). The right channel, three
// quarters as deep, reads longer pieces at the higher rates: a plain comb, finite.
TEST(Flancho, ShortestDelayStrongestFeedbackRunsInOneSamplePieces)
{
    FlushToZero ftz;
    for (double rate : {44100.0, 192000.0})
    {
        for (float ovr : {0.0f, 1.0f})
        {
            for (double fb : {-0.995, 0.995})
            {
                SCOPED_TRACE(testing::Message()
                             << rate << " Hz, x" << (ovr > 0 ? 4 : 1) << ", feedback " << fb);
                Rig r(rate);
                r.run.set(Flancho::paramDelay, 0.0f);
                r.setNat(Flancho::paramDepth, 1.0);
                r.setNat(Flancho::paramFeedback, fb);
                r.run.set(Flancho::paramOversampling, ovr);
                // A constant of 0.5, faded in over 50 ms so that it rings no resonance.
                Signal in(size_t(0.5 * rate), 0.5f);
                const size_t fade = size_t(0.05 * rate);
                for (size_t i = 0; i < fade; ++i)
                    in[i] = float(0.25 * (1 - std::cos(M_PI * double(i) / double(fade))));
                const auto y = r.run.run(in, 1, 2, 64);
                EXPECT_EQ(r.fx.getChannel(0).getMaxReadBlock(), 1);
                EXPECT_GE(r.fx.getChannel(1).getMaxReadBlock(), 1);
                float peak[2] = {0, 0};
                for (int c = 0; c < 2; ++c)
                    for (float x : y[size_t(c)])
                        peak[c] = std::max(peak[c], std::isfinite(x) ? std::fabs(x) : 1e30f);
                EXPECT_LT(peak[0], 2.0f);
                // Dry half and wet half of the input itself.
                EXPECT_NEAR(rms(y[0], y[0].size() - fade, fade), 0.5, 0.05);
                EXPECT_LT(peak[1], 128.0f);
            }
        }
    }
}

} // namespace
