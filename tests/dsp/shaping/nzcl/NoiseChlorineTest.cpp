// The gated notches: transparent at the defaults, a quiet tone at a notch removed and a loud one
// let through, the depth gliding within each chunk, and the follower times of a notch.
#include "dsp/shaping/nzcl/NoiseChlorine.h"
#include "tests/support/EffectRunner.h"
#include "tests/support/FlushToZero.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

using mfx::pi::nzcl::GatedNotch;
using mfx::pi::nzcl::NoiseChlorine;
using mfx::pi::nzcl::NoiseChlorineDesc;
using namespace testsupport;

constexpr double rate = 48000;

int notchParam(int n, int offset)
{
    return NoiseChlorineDesc::notchParamIndex(n) + offset;
}

TEST(NoiseChlorine, DefaultsPassTheInputExactly)
{
    EffectRig<NoiseChlorine> rig(rate);
    EXPECT_EQ(rig.latency, 0);
    const std::vector<Signal> in = {whiteNoise(5000, 1), whiteNoise(5000, 2)};
    EXPECT_EQ(rig.run.run(in, 2, 37), in);
}

// A tone at a notch with the threshold at 1 (global 1, notch level 1): removed while its RMS is
// below the threshold, untouched from twenty times it.
TEST(NoiseChlorine, AToneBelowItsThresholdIsRemovedAndATwentyfoldOnePasses)
{
    struct Case
    {
        int notch;
        double notchHz; // 0: its default
        double hz;      // the tone
        double rmsOverThreshold;
        double minDb, maxDb; // the output against the input, once settled
    };
    const Case cases[] = {
        {2, 0, 320, 0.5, -400, -40},
        {5, 0, 2560, 0.9, -400, -40},
        {3, 1000, 1000, 0.3, -400, -40},
        {2, 0, 320, 21, -0.5, 0.5},
        {6, 7000, 7000, 25, -0.5, 0.5},
        // A quiet tone a decade above the notch keeps its level.
        {2, 0, 3200, 0.5, -0.5, 0.5},
    };
    FlushToZero ftz;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << "notch " << c.notch << ", " << c.hz << " Hz, x" << c.rmsOverThreshold);
        EffectRig<NoiseChlorine> rig(rate);
        const double threshold = 0.01;
        rig.setNat(NoiseChlorine::paramGlobalLevel, threshold);
        rig.setNat(notchParam(c.notch, NoiseChlorine::notchLevel), 1);
        if (c.notchHz > 0)
            rig.setNat(notchParam(c.notch, NoiseChlorine::notchFreq), c.notchHz);
        const Signal in =
            sineWave(c.hz, rate, 48000, c.rmsOverThreshold * threshold * std::sqrt(2.0));
        const Signal out = rig.run.run(in, 1, 1, 64)[0];
        const double db = decibels(rms(out, 24000, 24000) / rms(in, 24000, 24000));
        EXPECT_GE(db, c.minDb);
        EXPECT_LE(db, c.maxDb);
    }
}

// The subtracted share of the band-pass moves on a straight line through each chunk.
TEST(NoiseChlorine, NotchDepthGlidesLinearlyWithinAChunk)
{
    GatedNotch notch;
    std::vector<float> work(256);
    notch.reset(float(rate), 256, work.data());
    notch.setFreq(1000, 1);
    notch.setThreshold(0.05f);
    // Loud, then quiet: the depth rises from 0 towards 1 as the follower releases.
    Signal in = sineWave(1000, rate, 256 * 188, 0.5);
    for (size_t i = 24000; i < in.size(); ++i)
        in[i] *= 0.02f;
    Signal out(in.size());
    bool moved = false;
    for (size_t pos = 0; pos < in.size(); pos += 256)
    {
        notch.process(out.data() + pos, in.data() + pos, 256);
        if (pos < 24000)
            continue;
        for (int c = 0; c < 256; c += GatedNotch::chunkLen)
        {
            std::vector<double> g;
            for (int j = c; j < c + GatedNotch::chunkLen; ++j)
                g.push_back((in[pos + size_t(j)] - out[pos + size_t(j)]) / double(work[size_t(j)]));
            const double step = (g.back() - g.front()) / double(g.size() - 1);
            moved = moved || step > 1e-4;
            for (size_t j = 0; j < g.size(); ++j)
                ASSERT_NEAR(g[j], g.front() + step * double(j), 1e-3) << pos + size_t(c) + j;
        }
    }
    EXPECT_TRUE(moved);
}

TEST(NoiseChlorine, FollowerTimesOfANotch)
{
    auto coef = [](double t) { return std::min(1.0, 1 / (rate * t + 0.501)); };
    // A new notch: attack 1 ms and release 100 ms at 44.1 kHz.
    const GatedNotch fresh;
    EXPECT_FLOAT_EQ(fresh.getFollower().attackCoef, 0.022421021f);
    EXPECT_FLOAT_EQ(fresh.getFollower().releaseCoef, 0.00022673162f);

    struct Case
    {
        double hz, q, attack, release;
    };
    // t = 2.546479 / bandwidth, never shorter than 5 ms and 50 ms.
    const double t80 = 2.546479 / ((std::sqrt(5.0) - 1) * 80 * 0.5);
    const Case cases[] = {{80, 1, t80, t80}, {10000, 64, 0.005, 0.05}, {2000, 1, 0.005, 0.05}};
    for (const Case& c : cases)
    {
        EffectRig<NoiseChlorine> rig(rate);
        rig.setNat(NoiseChlorine::paramGlobalLevel, 1);
        rig.setNat(notchParam(0, NoiseChlorine::notchLevel), 1);
        rig.setNat(notchParam(0, NoiseChlorine::notchFreq), c.hz);
        rig.setNat(notchParam(0, NoiseChlorine::notchSelectivity), c.q);
        rig.run.run(Signal(64, 0.0f), 2, 2, 64);
        for (int chn = 0; chn < NoiseChlorine::nbrChannels; ++chn)
        {
            const auto& f = rig.fx.getNotch(chn, 0).getFollower();
            EXPECT_NEAR(f.attackCoef, coef(c.attack), 1e-4 * coef(c.attack)) << c.hz;
            EXPECT_NEAR(f.releaseCoef, coef(c.release), 1e-4 * coef(c.release)) << c.hz;
        }
    }
}

} // namespace
