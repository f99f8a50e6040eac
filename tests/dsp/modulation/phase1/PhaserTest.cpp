// The Phaser HT: single-sideband copies of a tone moved down and up by the LFO speed, the dry
// signal at phase mix 0, the band-pass and all-pass delay switches, and no DC from its clippers.
#include "dsp/modulation/phase1/Phaser.h"
#include "dsp/framework/PluginPoolHostMini.h"
#include "tests/support/EffectRunner.h"
#include "tests/support/FlushToZero.h"
#include "tests/support/ToneFit.h"

#include <gtest/gtest.h>

namespace
{

using mfx::pi::phase1::Phaser;
using namespace testsupport;

constexpr double rate = 44100.0;

float nrmOf(const Phaser& fx, int index, double nat)
{
    return float(fx.getDesc().getParamInfo(0, index).convNatToNrm(nat));
}

TEST(Phaser, OutputsAreTheToneMovedDownAndUpByTheSpeed)
{
    FlushToZero ftz;
    struct Case
    {
        float direction; // 0 "Down", 1 "Up"
        double out0, out1;
    };
    for (const Case c : {Case{0.0f, 998.0, 1002.0}, Case{1.0f, 1002.0, 998.0}})
    {
        SCOPED_TRACE(c.direction);
        mfx::PluginPoolHostMini host;
        Phaser fx(host);
        int latency = 0;
        fx.reset(rate, 64, latency);
        EffectRunner run(fx);
        run.set(Phaser::paramMix, 1.0f);
        run.set(Phaser::paramDepth, 1.0f); // "32"
        run.set(Phaser::paramDirection, c.direction);
        const auto y = run.run(sineWave(1000.0, rate, size_t(rate * 3), 0.25), 1, 2, 64);
        const size_t from = size_t(rate * 0.5), len = size_t(rate * 2);
        for (int o = 0; o < 2; ++o)
        {
            const double want = o == 0 ? c.out0 : c.out1;
            const double other = o == 0 ? c.out1 : c.out0;
            EXPECT_NEAR(peakFrequency(y[size_t(o)], from, len, rate, want - 1.5, want + 1.5, 0.1),
                        want, 0.1)
                << o;
            EXPECT_GT(toneLevel(y[size_t(o)], from, len, want, rate), 0.1) << o;
            EXPECT_LT(decibels(toneLevel(y[size_t(o)], from, len, other, rate) /
                               toneLevel(y[size_t(o)], from, len, want, rate)),
                      -40.0)
                << o;
        }
    }
}

TEST(Phaser, PhaseMixZeroIsTheInput)
{
    FlushToZero ftz;
    mfx::PluginPoolHostMini host;
    Phaser fx(host);
    int latency = 0;
    fx.reset(rate, 64, latency);
    EffectRunner run(fx);
    run.set(Phaser::paramMix, 0.0f);
    const Signal in = sineWave(700.0, rate, 2048);
    const auto y = run.run(in, 2, 2, 64);
    EXPECT_EQ(y[0], in);
    EXPECT_EQ(y[1], in);
}

TEST(Phaser, BandPassSwitchAndAllPassDelayCells)
{
    FlushToZero ftz;
    struct Case
    {
        double q, delay;
        bool bandPass;
        int cells;
    };
    for (const Case c :
         {Case{0.1, 0.0, false, 0}, Case{0.101, 0.001, true, 45}, Case{2.0, 0.0005, true, 23}})
    {
        mfx::PluginPoolHostMini host;
        Phaser fx(host);
        int latency = 0;
        fx.reset(rate, 64, latency);
        EffectRunner run(fx);
        run.set(Phaser::paramBpQ, nrmOf(fx, Phaser::paramBpQ, c.q));
        run.set(Phaser::paramApDelay, nrmOf(fx, Phaser::paramApDelay, c.delay));
        run.run(sineWave(500.0, rate, 256), 1, 2, 64);
        EXPECT_EQ(fx.getVoice(0).isBandPassOn(), c.bandPass) << c.q;
        EXPECT_EQ(fx.getVoice(0).getNbrApCells(), c.cells) << c.delay;
    }
}

// Full-scale tones, only the shifted copies: over each half second of two LFO periods the mean
// stays below -50 dBFS, so neither a standing offset nor one that sways with the LFO comes out.
// The output clippers' lopsided curve used to leave -34.5 dBFS of it, and up to -20.5 dBFS at
// high feedback, where the loop also fills the lowest hertz, out of the pair's reach.
TEST(Phaser, FullScaleTonesLeaveNoDc)
{
    FlushToZero ftz;
    struct Case
    {
        double feedback;
        float hold;
    };
    for (const Case c : {Case{0, 0}, Case{0.5, 0}, Case{0.995, 0}, Case{0.9, 1}})
    {
        SCOPED_TRACE(testing::Message() << "feedback " << c.feedback << ", hold " << c.hold);
        EffectRig<Phaser> r(rate);
        r.run.set(Phaser::paramMix, 1.0f);
        r.run.set(Phaser::paramHold, c.hold);
        r.setNat(Phaser::paramFeedback, c.feedback);
        const size_t len = size_t(3 * rate), win = size_t(0.5 * rate);
        const auto y =
            r.run.run({sineWave(220.0, rate, len, 1.0), sineWave(330.0, rate, len, 1.0)}, 2, 64);
        for (size_t o = 0; o < 2; ++o)
            EXPECT_LT(decibels(largestDcMean(y[o], len - 2 * win, win, win / 4)), -50.0)
                << "output " << o;
    }
}

} // namespace

// The feedback is A cos L + B sin L cos(L + C): with the LFO held at L = 0 the colour C changes
// nothing, at L = 90 degrees it does.
TEST(Phaser, TheColourWeighsOnlyTheQuadratureHalfOfTheFeedback)
{
    FlushToZero ftz;
    const auto render = [](float phaseSet, float colour)
    {
        EffectRig<Phaser> r(rate);
        r.run.set(Phaser::paramMix, 1.0f);
        r.run.set(Phaser::paramHold, 1.0f);
        r.run.set(Phaser::paramPhaseSet, phaseSet);
        r.run.set(Phaser::paramFeedback, 0.8f);
        r.run.set(Phaser::paramColour, colour);
        return r.run.run(sineWave(500.0, rate, 8192, 0.25), 1, 2, 64);
    };
    EXPECT_EQ(render(0.0f, 0.0f), render(0.0f, 0.25f));
    EXPECT_NE(render(0.25f, 0.0f), render(0.25f, 0.25f));
}
