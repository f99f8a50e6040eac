// The tremolo: its waveforms and gain curve, the envelope it gives a steady tone, the gain that
// is left when the amount is 0, and each channel through its own output.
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

// A tone on the left, noise on the right: each output is its own input times one gain that
// both channels share, and that gain swings between the curve's values at the waveform's ends
// (0.60 and 0.99 at the defaults).
TEST(Tremolo, EachOutputFollowsItsOwnInput)
{
    FlushToZero ftz;
    const double rate = 44100.0;
    EffectRig<Tremolo> r(rate);
    const size_t len = size_t(rate);
    const std::vector<Signal> in = {sineWave(300.0, rate, len), whiteNoise(len, 3)};
    const auto out = r.run.run(in, 2, 64);
    const float amount = float(r.fx.getDesc()
                                   .getParamInfo(0, Tremolo::paramAmount)
                                   .convNrmToNat(r.fx.getParamVal(0, Tremolo::paramAmount)));
    // The gain curve of the description at saturation 0.75 and bias 0.
    const auto curve = [&](float w)
    {
        const float x = std::max(w * amount + 1, 0.0f);
        const float v = 1 - std::min(0.75f * x / 2, 1.0f);
        return (1 - v * v) / 0.75f;
    };
    const float lo = curve(-1), hi = curve(1);
    float seenLo = hi, seenHi = lo;
    size_t compared = 0;
    for (size_t i = 0; i < len; ++i)
    {
        if (std::fabs(in[0][i]) < 0.1f || std::fabs(in[1][i]) < 0.1f)
            continue;
        const float gl = out[0][i] / in[0][i], gr = out[1][i] / in[1][i];
        ASSERT_NEAR(gr, gl, 1e-5f) << i;
        seenLo = std::min(seenLo, gl);
        seenHi = std::max(seenHi, gl);
        ++compared;
    }
    EXPECT_GT(compared, len / 2);
    EXPECT_NEAR(seenLo, lo, 0.01f);
    EXPECT_NEAR(seenHi, hi, 0.01f);
}

} // namespace
