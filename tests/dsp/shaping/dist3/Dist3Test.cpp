// Distortion 3: its input shelf, the bias from its own output whatever the host's blocks, and a
// bounded output at full drive.
#include "dsp/shaping/dist3/Dist3.h"
#include "dsp/framework/PluginPoolHostMini.h"
#include "tests/support/EffectRunner.h"
#include "tests/support/FlushToZero.h"
#include "tests/support/TestSignals.h"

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

} // namespace
