// The all-pass distortion: the magnitude kept, the corner frequency that a settled modulation
// sets at either processing rate, and silence.
#include "dsp/shaping/distapf/DistApf.h"
#include "dsp/framework/PluginPoolHostMini.h"
#include "dsp/framework/iir/HalfBandSets.h"
#include "tests/support/EffectRunner.h"
#include "tests/support/FlushToZero.h"
#include "tests/support/TestSignals.h"
#include "tests/support/ToneFit.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

using mfx::pi::distapf::DistApf;
using namespace testsupport;

constexpr double rate = 48000;

struct Rig
{
    mfx::PluginPoolHostMini host;
    DistApf fx{host};
    EffectRunner run{fx};
    explicit Rig(bool x4)
    {
        int latency = -1;
        fx.reset(rate, 64, latency);
        if (x4)
            run.set(DistApf::paramOvrspl, 1.0f);
    }
};

Signal whiteNoise(size_t n, double offset)
{
    Signal s(n);
    unsigned seed = 12345;
    for (auto& x : s)
    {
        seed = seed * 1664525u + 1013904223u;
        x = float(offset + 0.3 * (double(seed >> 8) / double(1 << 24) - 0.5));
    }
    return s;
}

TEST(DistApf, WithTheModulationSettledWhiteNoiseKeepsItsRms)
{
    FlushToZero ftz;
    // An offset of 1 holds the modulation at its top whatever the noise does: a fixed all-pass.
    for (bool x4 : {false, true})
    {
        SCOPED_TRACE(x4);
        Rig r(x4);
        const Signal in = whiteNoise(96000, 1.0);
        const Signal out = r.run.run(in, 1, 1, 64)[0];
        auto acRms = [](const Signal& s)
        {
            double mean = 0, sq = 0;
            for (size_t i = 48000; i < s.size(); ++i)
                mean += s[i];
            mean /= double(s.size() - 48000);
            for (size_t i = 48000; i < s.size(); ++i)
                sq += (s[i] - mean) * (s[i] - mean);
            return std::sqrt(sq / double(s.size() - 48000));
        };
        EXPECT_NEAR(decibels(acRms(out) / acRms(in)), 0.0, x4 ? 0.1 : 0.05);
        EXPECT_EQ(r.fx.isOversampling(), x4);
    }
}

TEST(DistApf, SettledModulationPutsTheCornerAt500HzAtEitherRate)
{
    FlushToZero ftz;
    const double hz = 500;
    for (bool x4 : {false, true})
    {
        SCOPED_TRACE(x4);
        Rig r(x4);
        // The offset of -1 holds the modulation at -0.5: the corner at 500 Hz, where the
        // all-pass turns the phase by 90 degrees. The 4x chain adds its own delay.
        Signal in = sineWave(hz, rate, 48000, 0.01);
        for (auto& x : in)
            x -= 1.0f;
        const Signal out = r.run.run(in, 1, 1, 64)[0];
        const auto a = toneAt(in, 24000, 24000, hz, rate);
        const auto b = toneAt(out, 24000, 24000, hz, rate);
        EXPECT_NEAR(std::abs(b) / std::abs(a), 1.0, 0.01);
        const double chain =
            x4 ? 360.0 * hz *
                     mfx::dsp::iir::ovrspl4xDelay(mfx::dsp::iir::ovrspl4xCoefsDisto(), rate) / rate
               : 0.0;
        double phase = std::arg(b / a) * 180 / M_PI + chain;
        phase = std::remainder(phase, 360.0);
        EXPECT_NEAR(phase, -90.0, 1.5);
    }
}

TEST(DistApf, SilenceStaysSilent)
{
    for (bool x4 : {false, true})
    {
        Rig r(x4);
        const Signal out = r.run.run(Signal(4800, 0.0f), 1, 2, 64)[1];
        for (float v : out)
            ASSERT_EQ(v, 0.0f);
    }
}

} // namespace
