// The harmonic tremolo: bass and treble swell in turn, its crossover is complementary, and the
// stereo control turns the second channel's modulation around.
#include "dsp/modulation/tremh/HarmTrem.h"
#include "dsp/framework/PluginPoolHostMini.h"
#include "tests/support/EffectRunner.h"
#include "tests/support/FlushToZero.h"
#include "tests/support/ToneFit.h"

#include <gtest/gtest.h>

namespace
{

using mfx::pi::tremh::HarmTrem;
using namespace testsupport;

constexpr double rate = 44100.0;

// Level of a tone over consecutive 20 ms windows, its mean removed.
std::vector<double> toneEnvelope(const Signal& y, double hz, size_t from)
{
    // 882 samples are 20 ms at 44.1 kHz and hold whole periods of both test tones: 4 at 200 Hz,
    // 100 at 5 kHz. A partial window at the end is dropped.
    const size_t win = 882;
    std::vector<double> env;
    for (size_t p = from; p + win <= y.size(); p += win)
        env.push_back(toneLevel(y, p, win, hz, rate));
    double mean = 0;
    for (double v : env)
        mean += v / double(env.size());
    for (double& v : env)
        v -= mean;
    return env;
}

// Normalised to -1 to 1, whatever the depth of each envelope. The inputs must already have zero
// mean, as toneEnvelope returns them. A flat envelope gives 0 / 0, a NaN, which fails the
// comparisons below.
double correlation(const std::vector<double>& a, const std::vector<double>& b)
{
    double ab = 0, aa = 0, bb = 0;
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
    {
        ab += a[i] * b[i];
        aa += a[i] * a[i];
        bb += b[i] * b[i];
    }
    return ab / std::sqrt(aa * bb);
}

// The member order matters: the effect is built on the host and the runner on the effect. The
// reset comes before the settings are applied.
struct Rig
{
    explicit Rig(std::initializer_list<std::pair<int, float>> settings)
    {
        int latency = 0;
        fx.reset(rate, 64, latency);
        for (const auto& s : settings)
            runner.set(s.first, s.second);
    }
    mfx::PluginPoolHostMini host;
    HarmTrem fx{host};
    EffectRunner runner{fx};
};

// One tone on each side of the crossover, so each band can be followed by its own frequency.
Signal twoTones(size_t len)
{
    Signal in = sineWave(200.0, rate, len, 0.3);
    const Signal hi = sineWave(5000.0, rate, len, 0.3);
    for (size_t i = 0; i < len; ++i)
        in[i] += hi[i];
    return in;
}

TEST(HarmTrem, BassAndTrebleSwellInTurnAtTheSpeed)
{
    FlushToZero ftz;
    Rig r({});
    const Signal y = r.runner.run(twoTones(size_t(rate * 2)), 1, 1, 64)[0];
    const auto low = toneEnvelope(y, 200.0, 4410);
    const auto high = toneEnvelope(y, 5000.0, 4410);
    EXPECT_LT(correlation(low, high), -0.9);
    Signal e(low.begin(), low.end());
    // The envelope has rate / 882 = 50 points a second, so a 5 Hz swell spans ten of them.
    EXPECT_NEAR(peakFrequency(e, 0, e.size(), rate / 882, 3.0, 8.0, 0.05), 5.0, 0.15);
}

TEST(HarmTrem, NoBassNoTrebleLeavesTheSignalWhole)
{
    FlushToZero ftz;
    // Bass and treble 0 (normalised 0.5): both gains 1, and the two bands add up to the input.
    Rig r({{HarmTrem::paramBass, 0.5f}, {HarmTrem::paramTreble, 0.5f}});
    const Signal in = twoTones(8192);
    const Signal y = r.runner.run(in, 1, 1, 64)[0];
    // Comparing sample by sample also catches a delay or phase shift between the bands, which a
    // level check would miss.
    for (size_t i = 2048; i < in.size(); ++i)
        ASSERT_NEAR(y[i], in[i], 2e-6f) << i;
}

TEST(HarmTrem, StereoOneTurnsTheSecondChannelAround)
{
    FlushToZero ftz;
    Rig r({{HarmTrem::paramStereo, 1.0f}});
    const auto y = r.runner.run(sineWave(200.0, rate, size_t(rate * 2), 0.5), 1, 2, 64);
    // Both outputs get the same mono tone, so opposite envelopes can come only from the
    // modulation.
    EXPECT_LT(correlation(toneEnvelope(y[0], 200.0, 4410), toneEnvelope(y[1], 200.0, 4410)), -0.9);
}

} // namespace
