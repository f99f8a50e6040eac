// Distortion 3: its input shelf, the bias from its own output whatever the host's blocks, the way
// the dynamic bias moves the operating point, and the voice kept through every drive.
#include "dsp/shaping/dist3/Dist3.h"
#include "dsp/framework/PluginPoolHostMini.h"
#include "tests/support/EffectRunner.h"
#include "tests/support/FlushToZero.h"
#include "tests/support/TestSignals.h"
#include "tests/support/ToneFit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{

using mfx::pi::dist3::Dist3;
using namespace testsupport;

constexpr double rate = 48000;

struct Rig
{
    mfx::PluginPoolHostMini host;
    Dist3 fx{host};
    EffectRunner run{fx};
    int latency = 0;
    Rig() { fx.reset(rate, 64, latency); }
    // The settings at their targets from the first sample: no ramp, whose pieces would follow
    // the host's blocks.
    void settle()
    {
        run.run(Signal(64, 0.0f), 1, 1, 64);
        fx.reset(rate, 64, latency);
    }
    void setNat(int index, double nat)
    {
        const auto& d = fx.getDesc().getParamInfo(0, index);
        run.set(index, float(d.convNatToNrm(nat)));
    }
};

// The section is the shelf times a first-order high-pass whose pole is the one nearer to 1:
// divide the high-pass out and read the shelf at DC.
double shelfDcGain(const mfx::dsp::iir::BiquadDf1& q)
{
    EXPECT_NEAR(q.b0 + q.b1 + q.b2, 0.0, 1e-6); // the high-pass's zero at DC
    // Two real poles: both sections are of the first order.
    const double a1 = q.a1;
    const double disc = std::sqrt(std::max(0.0, a1 * a1 - 4.0 * q.a2));
    const double p1 = (-a1 + disc) / 2;
    const double p2 = (-a1 - disc) / 2;
    const double pHpf = std::max(p1, p2);
    const double pShelf = std::min(p1, p2);
    const double h0 = (1 + pHpf) / 2;
    // b0 + b1 x + b2 x^2 = (1 - x)(b0 + (b0 + b1) x).
    return (q.b0 + (q.b0 + q.b1)) / (h0 * (1 - pShelf));
}

TEST(Dist3, InputShelfTakesOutTheBassAsTheDriveRises)
{
    for (const auto& [g, dc] : {std::pair{1.0, 0.125}, {0.015625, 1.0}, {10.0, 0.0125}})
    {
        Rig r;
        r.setNat(Dist3::paramGain, g);
        r.run.run(Signal(64, 0.0f), 1, 1, 64);
        EXPECT_NEAR(shelfDcGain(r.fx.getInputFilter(0)), dc, dc * 1e-2) << g;
    }
}

TEST(Dist3, FeedbackBiasGivesTheSameOutputWhateverTheHostBlocks)
{
    FlushToZero ftz;
    const Signal in = []
    {
        Signal s(9600);
        for (size_t i = 0; i < s.size(); ++i)
            s[i] = 0.5f * float(harmonicVoice(double(i), rate));
        return s;
    }();
    std::vector<Signal> outs;
    for (int blk : {5, 16, 64})
    {
        Rig r;
        r.setNat(Dist3::paramBiasSource, 1);
        r.setNat(Dist3::paramBiasDynamic, 0.5);
        r.setNat(Dist3::paramGain, 20);
        r.settle();
        outs.push_back(r.run.run(in, 1, 1, blk)[0]);
    }
    // Against the direct source: the feedback changes the sound.
    Rig direct;
    direct.setNat(Dist3::paramBiasDynamic, 0.5);
    direct.setNat(Dist3::paramGain, 20);
    direct.settle();
    const Signal d = direct.run.run(in, 1, 1, 64)[0];
    EXPECT_NE(outs[2], d);
    for (size_t k = 1; k < outs.size(); ++k)
        for (size_t i = 0; i < in.size(); ++i)
            ASSERT_NEAR(outs[k][i], outs[0][i], 1e-5f) << "blocks " << k << " at " << i;
}

// The dynamic bias follows the signal's magnitude and moves the operating point down from the
// static bias as the signal grows: b = static - 4 dynamic drive mean|x| (class A, direct). The
// side it sits on shows in the second harmonic of a sine through the odd "Arcsinh", whose
// curvature is of the opposite sign on either side of 0: in phase with -cos(2 wt) below the
// origin, with +cos(2 wt) above. At unity drive, static 0.25 and dynamic 0.5, b crosses 0 where
// the mean magnitude 2a/pi is 0.125: a0 = 0.196. The bias low-pass at 16 Hz keeps the ripple of
// the magnitude out of the second harmonic.
TEST(Dist3, DynamicBiasMovesTheOperatingPointDownAsTheSignalGrows)
{
    FlushToZero ftz;
    const double hz = 1000, a0 = 0.25 / (4 * 0.5 * 2 / M_PI);
    const size_t len = size_t(rate / 2), from = len / 2;
    for (const auto& [amp, side] : {std::pair{a0 / 2, 1}, {a0 * 2, -1}, {a0 / 8, 1}, {a0 * 4, -1}})
    {
        SCOPED_TRACE(amp);
        Rig r;
        r.setNat(Dist3::paramGain, 0.125); // drive 8 G = 1
        r.setNat(Dist3::paramBiasStatic, 0.25);
        r.setNat(Dist3::paramBiasDynamic, 0.5);
        r.setNat(Dist3::paramBiasLpf, 16);
        r.settle();
        const Signal out = r.run.run(sineWave(hz, rate, len, amp), 1, 1, 64)[0];
        // The fundamental's phase gives the effect's delay; the second harmonic is read against
        // cos(2 (wt - phi)).
        const double phi = std::arg(toneAt(out, from, from, hz, rate) / std::complex<double>(0, -1));
        const std::complex<double> h2 = toneAt(out, from, from, 2 * hz, rate);
        const double c2 = std::real(h2 * std::polar(1.0, -2 * phi));
        EXPECT_GT(std::abs(h2), amp * 1e-3); // heard, not a rounding residue
        EXPECT_EQ(c2 > 0 ? 1 : -1, side) << c2;
    }
}

// The bias of the unit's defaults (static and dynamic at 0.5) outweighs the driven signal unless
// the operating point stays on the curve. Against the same drive without bias, per drive from
// unity up, the voice keeps more than half its level; at full drive both are the square between
// the curve's ends, asinh(80) / 4 times the compensation 1/8: a fundamental of 4/pi 0.1586, or
// -13.9 dBFS.
TEST(Dist3, RaisingTheGainNeverMutesTheVoice)
{
    FlushToZero ftz;
    const double hz = 220;
    const size_t len = size_t(rate / 2), from = len / 2;
    const Signal in = sineWave(hz, rate, len, 0.5);
    const double square = 4 / M_PI * std::asinh(80.0) / 4 * 0.125;
    const auto level = [&](float gainNrm, double bias)
    {
        Rig r;
        r.run.set(Dist3::paramGain, gainNrm);
        r.setNat(Dist3::paramBiasStatic, bias);
        r.setNat(Dist3::paramBiasDynamic, bias);
        r.settle();
        return decibels(toneLevel(r.run.run(in, 1, 1, 64)[0], from, from, hz, rate));
    };
    for (float nrm : {0.2f, 0.4f, 0.6f, 0.8f, 1.0f})
    {
        SCOPED_TRACE(nrm);
        const double biased = level(nrm, 0.5), plain = level(nrm, 0);
        EXPECT_GT(biased, plain - 6.0);
        if (nrm == 1.0f)
        {
            EXPECT_NEAR(biased, decibels(square), 1.0);
            EXPECT_NEAR(plain, decibels(square), 1.0);
        }
    }
}

} // namespace
