// The tremolo: its waveforms and gain curve, the envelope it gives a steady tone, and the
// gain that is left when the amount is 0.
#include "dsp/modulation/trem1/Tremolo.h"
#include "dsp/framework/PluginPoolHostMini.h"
#include "tests/support/EffectRunner.h"
#include "tests/support/FlushToZero.h"
#include "tests/support/ToneFit.h"

#include <gtest/gtest.h>

namespace
{

using mfx::pi::trem1::Tremolo;
using namespace testsupport;

TEST(Tremolo, WaveformsAndGainCurve)
{
    struct Wave
    {
        int wf;
        double x;
        float w;
    };
    for (const Wave c :
         {Wave{Tremolo::Waveform_SINE, 0.0, 0.0f}, Wave{Tremolo::Waveform_SINE, 0.25, 1.0f},
          Wave{Tremolo::Waveform_SINE, -0.25, -1.0f}, Wave{Tremolo::Waveform_SQUARE, 0.0, 1.0f},
          Wave{Tremolo::Waveform_SQUARE, -0.1, -1.0f}, Wave{Tremolo::Waveform_TRIANGLE, 0.0, 0.0f},
          Wave{Tremolo::Waveform_TRIANGLE, 0.25, 1.0f},
          Wave{Tremolo::Waveform_TRIANGLE, -0.25, -1.0f},
          Wave{Tremolo::Waveform_SAW_UP, 0.25, 0.5f}, Wave{Tremolo::Waveform_SAW_DOWN, 0.25, -0.5f},
          Wave{7, 0.25, 0.0f}})
        EXPECT_NEAR(Tremolo::waveValue(c.wf, c.x), c.w, 1e-6f) << c.wf << " at " << c.x;

    struct Gain
    {
        float w, amount, bias, sat, gain;
    };
    for (const Gain c : {Gain{0.3f, 0.0f, 0.0f, 0.75f, 0.8125f}, // amount 0: not 1
                         Gain{0.5f, 1.0f, 0.0f, 0.0f, 1.5f},     // saturation 0: the line
                         Gain{-1.0f, 1.0f, -1.0f, 0.0f, 0.0f},   // clamped at 0
                         Gain{1.0f, 10.0f, 1.0f, 0.5f, 2.0f}})   // the largest, 1 / sat
        EXPECT_NEAR(Tremolo::gain(c.w, c.amount, c.bias, c.sat), c.gain, 1e-3f)
            << c.w << " " << c.amount << " " << c.bias << " " << c.sat;
}

TEST(Tremolo, EnvelopeOfASteadyToneRepeatsAtTheSpeed)
{
    FlushToZero ftz;
    const double rate = 44100.0;
    mfx::PluginPoolHostMini host;
    Tremolo fx(host);
    int latency = 0;
    fx.reset(rate, 64, latency);
    EffectRunner run(fx);
    const auto out = run.run(sineWave(1000.0, rate, size_t(rate * 4)), 1, 2, 64);
    // RMS over blocks of 63 samples, a whole number of the tone's periods at 44.1 kHz.
    const std::vector<double> env = envelope(out[0], 0, 441);
    Signal e(env.begin(), env.end());
    double mean = 0;
    for (float x : e)
        mean += x / double(e.size());
    for (float& x : e)
        x -= float(mean);
    EXPECT_NEAR(peakFrequency(e, 0, e.size(), rate / 441, 4.0, 9.0, 0.02), 6.4, 0.05);
    EXPECT_EQ(out[0], out[1]); // a mono input feeds both outputs
}

TEST(Tremolo, AmountZeroLeavesTheRestingGain)
{
    FlushToZero ftz;
    const double rate = 48000.0;
    mfx::PluginPoolHostMini host;
    Tremolo fx(host);
    int latency = 0;
    fx.reset(rate, 64, latency);
    EffectRunner run(fx);
    run.set(Tremolo::paramAmount, 0.0f);
    const Signal in = sineWave(300.0, rate, 9600);
    const auto out = run.run(in, 1, 1, 64);
    for (size_t i = 4800; i < in.size(); ++i)
        ASSERT_NEAR(out[0][i], 0.8125f * in[i], 1e-6f) << i;
}

} // namespace
