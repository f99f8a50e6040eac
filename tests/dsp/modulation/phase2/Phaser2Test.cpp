// The all-pass phaser: a static notch where its two cells turn the phase by 180 degrees, the
// dry signal at phase mix 0, the feedback tap held within the chain, the loop's response against
// its closed form, and silence with no DC after loud passages at high feedback.
#include "dsp/modulation/phase2/Phaser2.h"
#include "dsp/framework/FastApprox.h"
#include "dsp/framework/PluginPoolHostMini.h"
#include "tests/support/EffectRunner.h"
#include "tests/support/FlushToZero.h"
#include "tests/support/FrequencyResponse.h"
#include "tests/support/TestSignals.h"
#include "tests/support/ToneFit.h"

#include <gtest/gtest.h>

#include <complex>
#include <optional>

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

// A quiet impulse through a static sweep (both bounds at 1 kHz), wet only: the response is
// the loop's closed form, g Hp A^N / (1 - F g Hp A^T / z), with A = (c + 1/z) / (1 + c/z) the
// cell, N the cells, T the tap (fed back a sample later), F the feedback, g = 0.962 the
// saturation's slope at its 0.1 offset (1 - 2 x 0.18963 x 0.1 + 4 x 0.016182 x 0.001) and Hp
// the 5 Hz DC blocker.
TEST(Phaser2, QuietResponseFollowsTheFeedbackLoop)
{
    FlushToZero ftz;
    struct Case
    {
        double feedback;
        int stages, tap;
    };
    const double g = 1 - 2 * 0.18962963 * 0.1 + 4 * 0.016181728 * 0.001;
    const double k = 1 / std::tan(M_PI * 5 / rate);
    for (const Case c : {Case{0.8, 2, 4}, Case{-0.8, 2, 4}, Case{0.9, 3, 2}, Case{-0.6, 5, 9}})
    {
        SCOPED_TRACE(testing::Message()
                     << "feedback " << c.feedback << ", " << c.stages << " stages, tap " << c.tap);
        EffectRig<Phaser2> r(rate);
        r.setNat(Phaser2::paramMix, 1);
        r.setNat(Phaser2::paramFeedback, c.feedback);
        r.setNat(Phaser2::paramStages, c.stages);
        r.setNat(Phaser2::paramFeedbackSource, c.tap);
        r.setNat(Phaser2::paramMinFreq, 1000);
        r.setNat(Phaser2::paramMaxFreq, 1000);
        r.run.run(Signal(4096, 0.0f), 1, 1, 64); // the mix glides to 1
        const float amp = 1e-4f;
        Signal imp(size_t(rate), 0.0f);
        imp[0] = amp;
        Signal h = r.run.run(imp, 1, 1, 64)[0];
        for (float& x : h)
            x /= amp;
        // The coefficient the sweep gives at 1 kHz, through the same fast log and power.
        const double coef = r.fx.coefFor(mfx::dsp::fastExp2(mfx::dsp::fastLog2(1000.0f)));
        for (double hz : {200.0, 700.0, 1000.0, 1400.0, 4000.0})
        {
            const std::complex<double> zi = std::polar(1.0, -2 * M_PI * hz / rate);
            const std::complex<double> a = (coef + zi) / (1.0 + coef * zi);
            const std::complex<double> hp =
                k / (1 + k) * (1.0 - zi) / (1.0 + (1 - k) / (1 + k) * zi);
            const std::complex<double> expected =
                g * hp * std::pow(a, 2 * c.stages) /
                (1.0 - c.feedback * g * hp * std::pow(a, c.tap) * zi);
            EXPECT_NEAR(responseDb(h, hz, rate), decibels(std::abs(expected)), 0.05) << hz << " Hz";
        }
    }
}

// After a loud passage silence gives silence within the phaser's own tail, with the flush to
// zero on or off, and while it plays no DC stands at the output (at the defaults the
// saturation used to leave -27 dBFS of it). At 0.9 after 0 dBFS, 0.95 after -6 dBFS and 0.995
// after -12 dBFS the loop used to rest at the saturation's lower end (-1.22 out); fast wide
// sweeps at high feedback used to pump the loop into a tone of its own. A low voice's 110 Hz.
TEST(Phaser2, LoudPassagesLeaveSilenceAndNoDc)
{
    struct Case
    {
        double feedback, dbfs;
        int stages, tap;
        double speed, minHz, maxHz;
    };
    const Case cases[] = {
        {0, 0, 2, 4, 1, 320, 2560},        {0.9, 0, 2, 4, 1, 320, 2560},
        {0.95, -6, 2, 4, 1, 320, 2560},    {0.995, -12, 2, 4, 1, 320, 2560},
        {0.995, 0, 20, 1, 1, 320, 2560},   {-0.9, 0, 20, 40, 1, 320, 2560},
        {-0.995, 0, 2, 2, 1, 20, 20},      {-0.995, 0, 20, 20, 1, 20480, 20480},
        {0.995, -6, 2, 4, 100, 320, 2560}, {0.995, 0, 6, 40, 40, 20, 20480},
        {0.995, 0, 1, 2, 100, 20, 20480},
    };
    for (bool ftz : {true, false})
    {
        for (const Case c : cases)
        {
            SCOPED_TRACE(testing::Message()
                         << "feedback " << c.feedback << " after " << c.dbfs << " dBFS, "
                         << c.stages << " stages, tap " << c.tap << ", " << c.speed << " Hz over "
                         << c.minHz << " to " << c.maxHz << " Hz, flush to zero " << ftz);
            std::optional<FlushToZero> mode;
            if (ftz)
                mode.emplace();
            EffectRig<Phaser2> r(rate);
            r.setNat(Phaser2::paramFeedback, c.feedback);
            r.setNat(Phaser2::paramStages, c.stages);
            r.setNat(Phaser2::paramFeedbackSource, c.tap);
            r.setNat(Phaser2::paramSpeed, c.speed);
            r.setNat(Phaser2::paramMinFreq, c.minHz);
            r.setNat(Phaser2::paramMaxFreq, c.maxHz);
            const size_t loud = size_t(2 * rate);
            Signal in = sineWave(110.0, rate, loud, std::pow(10.0, c.dbfs / 20));
            in.resize(loud + size_t(4 * rate), 0.0f);
            const Signal y = r.run.run(in, 1, 1, 64)[0];
            // Over one second of the loud part, whole periods of the tone and of the sweep.
            double mean = 0;
            for (size_t i = loud - size_t(rate); i < loud; ++i)
                mean += y[i] / rate;
            EXPECT_LT(std::fabs(mean), 5e-3); // -46 dBFS
            float late = 0;
            size_t subnormal = 0;
            for (size_t i = loud; i < y.size(); ++i)
            {
                subnormal += std::fpclassify(y[i]) == FP_SUBNORMAL ? 1 : 0;
                if (i >= loud + size_t(3 * rate))
                    late = std::max(late, std::fabs(y[i]));
            }
            EXPECT_LT(late, 1e-6f);   // -120 dB after 3 s
            EXPECT_EQ(subnormal, 0u); // the tail ends in zeros
        }
    }
}

} // namespace
