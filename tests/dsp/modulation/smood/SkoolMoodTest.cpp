// Skool Mood: a steady tone's level follows the LFO period, the right oscillator runs a quarter
// turn ahead, the panning law, the photoresistor in the dark, and no DC from the saturations.
#include "dsp/modulation/smood/SkoolMood.h"
#include "dsp/framework/PluginPoolHostMini.h"
#include "tests/support/EffectRunner.h"
#include "tests/support/FlushToZero.h"
#include "tests/support/ToneFit.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

using mfx::pi::smood::SkoolMood;
using namespace testsupport;

constexpr double rate = 44100.0;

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
    SkoolMood fx{host};
    EffectRunner runner{fx};
};

TEST(SkoolMood, LevelOfASteadyToneFollowsTheLfoPeriod)
{
    FlushToZero ftz;
    Rig r({});
    const Signal y = r.runner.run(sineWave(600.0, rate, size_t(rate * 10), 0.3), 1, 1, 64)[0];
    // RMS over 10 ms windows (six periods of the tone) from 1 s on.
    const std::vector<double> env = envelope(y, size_t(rate), 441);
    Signal e(env.begin(), env.end());
    double mean = 0;
    for (float v : e)
        mean += v / double(e.size());
    for (float& v : e)
        v -= float(mean);
    EXPECT_GT(std::fabs(*std::max_element(e.begin(), e.end())), 0.01 * mean);
    const double f = peakFrequency(e, 0, e.size(), rate / 441, 0.5, 2.0, 0.005);
    EXPECT_NEAR(1.0 / f, 1.0, 0.02);
}

// From a mono input too: the right output is its own, not a copy of the left.
TEST(SkoolMood, RightOscillatorRunsAQuarterTurnAhead)
{
    FlushToZero ftz;
    Rig r({});
    const auto y = r.runner.run(sineWave(600.0, rate, 9000), 1, 2, 64);
    const double d = r.fx.getLfoPhase(1) - r.fx.getLfoPhase(0);
    EXPECT_NEAR(d - std::floor(d), 0.25, 1e-6);
    EXPECT_NE(y[0], y[1]);
}

TEST(SkoolMood, PanningLaw)
{
    struct Case
    {
        float pan, left, right;
    };
    for (const Case c :
         {Case{0.0f, 16.0f / 11, 0.0f}, Case{0.5f, 1.0f, 1.0f}, Case{1.0f, 0.0f, 16.0f / 11}})
    {
        Rig r({{SkoolMood::paramPan, c.pan}});
        r.runner.run(Signal(64, 0.0f), 1, 2, 64);
        EXPECT_NEAR(r.fx.getPanGain(0), c.left, 1e-5f) << c.pan;
        EXPECT_NEAR(r.fx.getPanGain(1), c.right, 1e-5f) << c.pan;
    }
}

TEST(SkoolMood, DarkLampLeavesTheResistanceAtItsTop)
{
    FlushToZero ftz;
    Rig r({{SkoolMood::paramDepth, 0.0f}, {SkoolMood::paramWidth, 0.0f}});
    r.runner.run(sineWave(600.0, rate, size_t(rate)), 1, 2, 64);
    EXPECT_NEAR(r.fx.getResistance(0), 128782.0 / 0.257557, 1.0);
}

// Full-scale tones, only the wet signal, the feedback at its ends and off: over each half second
// of an LFO period the mean stays below -50 dBFS, so neither a standing offset nor one that
// sways with the LFO comes out. The lopsided saturations used to leave -25 to -40 dBFS of it.
TEST(SkoolMood, FullScaleTonesLeaveNoDc)
{
    FlushToZero ftz;
    for (double feedback : {0.0, 0.995, -0.995})
    {
        SCOPED_TRACE(testing::Message() << "feedback " << feedback);
        EffectRig<SkoolMood> r(rate);
        r.setNat(SkoolMood::paramMix, 1.0);
        r.setNat(SkoolMood::paramFeedback, feedback);
        const size_t len = size_t(4 * rate), win = size_t(0.5 * rate);
        const auto y =
            r.run.run({sineWave(220.0, rate, len, 1.0), sineWave(330.0, rate, len, 1.0)}, 2, 64);
        for (size_t o = 0; o < 2; ++o)
            EXPECT_LT(decibels(largestDcMean(y[o], len - 3 * win, win, win / 2)), -50.0)
                << "output " << o;
    }
}

} // namespace
