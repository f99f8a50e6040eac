// The stereo echo: the echo's time to the sample, the level of successive echoes, ping-pong,
// the channel link, the feedback band and a mono input feeding both lines.
#include "dsp/modulation/dly1/Delay.h"
#include "tests/support/EffectRunner.h"
#include "tests/support/FlushToZero.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{

using mfx::pi::dly1::Delay;
using namespace testsupport;

using Rig = EffectRig<Delay>;

size_t argMaxAbs(const Signal& s, size_t from, size_t to)
{
    size_t best = from;
    for (size_t i = from; i < to; ++i)
        if (std::fabs(s[i]) > std::fabs(s[best]))
            best = i;
    return best;
}

double energy(const Signal& s, size_t from, size_t len)
{
    double e = 0;
    for (size_t i = from; i < from + len; ++i)
        e += double(s[i]) * s[i];
    return e;
}

TEST(Delay, AnImpulseEchoesExactlyTheDelayTimeLater)
{
    FlushToZero ftz;
    // Rates at which 375 ms is a whole number of samples (16537.5 at 44.1 kHz).
    for (double rate : {48000.0, 96000.0, 192000.0})
    {
        Rig r(rate);
        EXPECT_EQ(r.latency, 0);
        const size_t t = size_t(std::lround(0.375 * rate)); // 18000 at 48 kHz
        Signal in(t + 2000, 0.0f);
        in[0] = 1.0f;
        const auto out = r.run.run(in, 1, 2, 64);
        EXPECT_EQ(out[0][0], 1.0f) << rate; // the dry impulse at the input mix level
        EXPECT_LT(energy(out[0], 1, t - 1), 1e-10) << rate;
        EXPECT_EQ(argMaxAbs(out[0], 1, out[0].size()), t) << rate;
    }
}

// Feedback 0.5: each echo of a 1 kHz burst is 6 dB below the one before.
TEST(Delay, EachEchoIsSixDecibelsLowerAtFeedbackOneHalf)
{
    FlushToZero ftz;
    const double rate = 48000.0;
    Rig r(rate);
    const size_t t = 18000;
    const size_t burst = 960; // 20 ms
    Signal in(6 * t, 0.0f);
    for (size_t i = 0; i < burst; ++i)
        in[i] = float(0.5 * std::sin(2 * M_PI * 1000.0 * double(i) / rate));
    const auto out = r.run.run(in, 1, 2, 64);
    double prev = rms(out[0], t, burst);
    EXPECT_NEAR(decibels(prev / rms(in, 0, burst)), -6.02, 0.2); // the delay mix
    for (size_t k = 2; k <= 5; ++k)
    {
        const double level = rms(out[0], k * t, burst);
        EXPECT_NEAR(decibels(level / prev), -6.02, 0.2) << "echo " << k;
        prev = level;
    }
}

// Ping-pong 1: the left input echoes first on the right, then on the left, and so on.
TEST(Delay, PingPongAlternatesRightAndLeft)
{
    FlushToZero ftz;
    const double rate = 44100.0;
    Rig r(rate);
    r.setNat(Delay::paramPingPong, 1.0);
    const size_t t = size_t(std::lround(0.375 * rate));
    std::vector<Signal> in(2, Signal(5 * t, 0.0f));
    in[0][0] = 1.0f;
    const auto out = r.run.run(in, 2, 64);
    for (size_t k = 1; k <= 4; ++k)
    {
        const size_t at = k * t - 8;
        const double left = energy(out[0], at, 16), right = energy(out[1], at, 16);
        const bool onRight = k % 2 == 1;
        EXPECT_GT(onRight ? right : left, 1e-3) << "echo " << k;
        EXPECT_LT(onRight ? left : right, 1e-10) << "echo " << k;
    }
}

// Link On: the right channel takes the left time, feedback and filter, whatever parameters 6, 7
// and 8 do; Link Off lets them act.
TEST(Delay, LinkMakesTheRightChannelFollowTheLeft)
{
    FlushToZero ftz;
    const double rate = 44100.0;
    for (bool linked : {true, false})
    {
        Rig r(rate);
        r.setNat(Delay::paramLink, linked ? 1.0 : 0.0);
        r.setNat(Delay::paramTimeL, 0.05);
        const Signal in = sineWave(330.0, rate, 4410, 0.5);
        std::vector<Signal> out(2, Signal(size_t(rate), 0.0f));
        Signal src(size_t(rate), 0.0f);
        std::copy(in.begin(), in.end(), src.begin());
        for (size_t pos = 0; pos < src.size(); pos += 64)
        {
            // The right settings move on every block.
            const double u = double(pos) / double(src.size());
            r.setNat(Delay::paramTimeR, 0.02 + 0.2 * u);
            r.setNat(Delay::paramFeedbackR, u);
            r.setNat(Delay::paramFilterR, 2 * u - 1);
            const int n = int(std::min(size_t(64), src.size() - pos));
            r.run.block({src.data() + pos, src.data() + pos},
                        {out[0].data() + pos, out[1].data() + pos}, n);
        }
        EXPECT_EQ(r.fx.isLinked(), linked);
        if (linked)
        {
            EXPECT_EQ(out[1], out[0]);
        }
        else
        {
            EXPECT_NE(out[1], out[0]);
        }
    }
}

// The feedback band: Filter 0 is 5 Hz to 0.48 fs, -1 narrows it to 5..20 Hz, 1 to
// 20480 Hz..0.48 fs; a 1 kHz echo passes the first and is lost in the other two.
TEST(Delay, FilterValueSetsTheFeedbackBand)
{
    const double rate = 48000.0;
    struct Case
    {
        double value, low, high, echoDb;
    } cases[] = {{0.0, 5.0, 0.48 * rate, -6.02},
                 {-1.0, 5.0, 20.0, -28.0},
                 {1.0, 20480.0, 0.48 * rate, -28.0}};
    for (const Case& c : cases)
    {
        double lo = 0, hi = 0;
        Delay::bandFromFilter(c.value, rate, lo, hi);
        EXPECT_NEAR(lo, c.low, 1e-9 * c.low) << c.value;
        EXPECT_NEAR(hi, c.high, 1e-9 * c.high) << c.value;

        FlushToZero ftz;
        Rig r(rate);
        r.setNat(Delay::paramFilterL, c.value);
        const size_t t = 18000, burst = 960;
        Signal in(t + burst, 0.0f);
        for (size_t i = 0; i < burst; ++i)
            in[i] = float(0.5 * std::sin(2 * M_PI * 1000.0 * double(i) / rate));
        const auto out = r.run.run(in, 1, 2, 64);
        const double echo = decibels(rms(out[0], t + 100, burst - 100) / rms(in, 100, burst - 100));
        if (c.echoDb > -10)
        {
            EXPECT_NEAR(echo, c.echoDb, 0.2) << c.value;
        }
        else
        {
            EXPECT_LT(echo, c.echoDb) << c.value;
        }
    }
}

// At 32 kHz the low-cut of Filter 1 (20480 Hz) lies above half the rate; the edge is held
// below it, so the feedback filter stays stable.
TEST(Delay, BandEdgesAboveHalfTheRateStayStable)
{
    FlushToZero ftz;
    const double rate = 32000.0;
    Rig r(rate);
    r.setNat(Delay::paramFilterL, 1.0);
    r.setNat(Delay::paramFeedbackL, 1.0);
    const auto out = r.run.run(sineWave(5000.0, rate, size_t(2 * rate), 0.5), 1, 2, 64);
    float peak = 0;
    for (const Signal& s : out)
        for (float x : s)
            peak = std::max(peak, std::isfinite(x) ? std::fabs(x) : 1e30f);
    EXPECT_LT(peak, 8.0f);
}

// A mono input feeds both lines: with the link off, each output echoes it at its own time.
TEST(Delay, MonoInputFeedsBothLines)
{
    FlushToZero ftz;
    const double rate = 44100.0;
    Rig r(rate);
    r.setNat(Delay::paramLink, 0.0);
    r.setNat(Delay::paramTimeL, 0.1);
    r.setNat(Delay::paramTimeR, 0.2);
    Signal in(size_t(0.3 * rate), 0.0f);
    in[0] = 1.0f;
    const auto out = r.run.run(in, 1, 2, 64);
    EXPECT_EQ(argMaxAbs(out[0], 1, out[0].size()), size_t(4410));
    EXPECT_EQ(argMaxAbs(out[1], 1, out[1].size()), size_t(8820));
}

} // namespace
