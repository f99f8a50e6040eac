// The all-pass phaser: a static notch where its two cells turn the phase by 180 degrees, the
// dry signal at phase mix 0, and the feedback tap held within the chain.
#include "dsp/modulation/phase2/Phaser2.h"
#include "dsp/framework/PluginPoolHostMini.h"
#include "tests/support/EffectRunner.h"
#include "tests/support/FlushToZero.h"
#include "tests/support/ToneFit.h"

#include <gtest/gtest.h>

namespace
{

using mfx::pi::phase2::Phaser2;
using namespace testsupport;

constexpr double rate = 44100.0;

float nrmOf(const Phaser2& fx, int index, double nat)
{
    return float(fx.getDesc().getParamInfo(0, index).convNatToNrm(nat));
}

TEST(Phaser2, OneStageAtOneKilohertzNotchesItAndLeavesTheLowsAlone)
{
    FlushToZero ftz;
    for (double hz : {1000.0, 200.0})
    {
        mfx::PluginPoolHostMini host;
        Phaser2 fx(host);
        int latency = 0;
        fx.reset(rate, 64, latency);
        EffectRunner run(fx);
        run.set(Phaser2::paramStages, nrmOf(fx, Phaser2::paramStages, 1));
        run.set(Phaser2::paramMinFreq, nrmOf(fx, Phaser2::paramMinFreq, 1000));
        run.set(Phaser2::paramMaxFreq, nrmOf(fx, Phaser2::paramMaxFreq, 1000));
        const Signal in = sineWave(hz, rate, size_t(rate), 0.05);
        const Signal y = run.run(in, 1, 1, 64)[0];
        EXPECT_EQ(fx.getNbrCells(), 2);
        const double gainDb =
            decibels(toneLevel(y, 22050, 22050, hz, rate) / toneLevel(in, 22050, 22050, hz, rate));
        if (hz == 1000.0)
        {
            EXPECT_LT(gainDb, -30.0);
        }
        else
        {
            EXPECT_NEAR(gainDb, 0.0, 1.5);
        }
    }
}

TEST(Phaser2, PhaseMixZeroPassesTheInputAndTheTapStaysInTheChain)
{
    FlushToZero ftz;
    mfx::PluginPoolHostMini host;
    Phaser2 fx(host);
    int latency = 0;
    fx.reset(rate, 64, latency);
    EffectRunner run(fx);
    run.set(Phaser2::paramMix, 0.0f);
    run.set(Phaser2::paramFeedbackSource, 1.0f); // 40, above the 4 cells of 2 stages
    const Signal in = sineWave(440.0, rate, 4096);
    const Signal y = run.run(in, 1, 1, 64)[0];
    EXPECT_EQ(fx.getFeedbackTap(), 4);
    for (size_t i = 1024; i < in.size(); ++i)
        ASSERT_EQ(y[i], in[i]) << i;
}

} // namespace
