// The diode clipper: the Wright omega approximation, the channel's starting circuit, the
// preclip's crossing lists, the symmetry of the shapes, the gain glide across the chunks of a
// long block, and the level of a quiet signal against the drive and its compensation.
#include "dsp/shaping/dclip/DiodeClipper.h"
#include "dsp/framework/PluginPoolHostMini.h"
#include "tests/support/EffectRunner.h"
#include "tests/support/FlushToZero.h"
#include "tests/support/ToneFit.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

using mfx::pi::dclip::DiodeClipper;
using mfx::pi::dclip::DiodeClipperStage;
using mfx::pi::dclip::PolyBlampClipper;
using mfx::pi::dclip::wrightOmega;
using namespace testsupport;

constexpr double rate = 48000;

TEST(DiodeClipper, WrightOmegaApproximation)
{
    const struct
    {
        float x, w, tol;
    } cases[] = {
        {0, 0.5699f, 1e-4f}, {1, 1.0019f, 1e-4f}, {-10, 4.55e-5f, 1e-7f}, {20, 17.17f, 0.01f}};
    for (const auto& c : cases)
        EXPECT_NEAR(wrightOmega(c.x), c.w, c.tol) << c.x;
    // Within about 1 % of the exact solution of w + ln w = x from 0 on, across the three
    // first estimates.
    for (double x = 0; x < 60; x += 0.37)
    {
        double w = std::max(x - std::log(std::max(x, 1.0)), 0.5);
        for (int i = 0; i < 50; ++i)
            w -= (w + std::log(w) - x) / (1 + 1 / w);
        EXPECT_NEAR(wrightOmega(float(x)), w, 0.012 * w) << x;
    }
}

TEST(DiodeClipper, NewStageStartsFromTheAsymmetricCircuit)
{
    const DiodeClipperStage s{};
    EXPECT_EQ(s.model.vt, 0.026f);
    EXPECT_EQ(s.model.isPos, 1e-16f);
    EXPECT_EQ(s.model.isNeg, 1e-7f);
    EXPECT_EQ(s.model.nPos, 1.0f);
    EXPECT_EQ(s.model.nNeg, 4.0f);
    EXPECT_EQ(s.model.r, 2200.0f);
    EXPECT_EQ(s.model.c, 1e-8f);
    EXPECT_TRUE(s.model.dirty);
    EXPECT_EQ(s.model.s, 0.0f);
    EXPECT_EQ(s.dcFreq, 5.0f);
}

TEST(DiodeClipper, PreclipKeepsEveryCrossingOfAnInterval)
{
    // The parabola through -98, -2, -34 crosses +1 and -1 twice each between -2 and -34; the
    // next one, on to -2000, crosses both once more in the same interval: six crossings.
    PolyBlampClipper p;
    p.setLevel(1);
    for (float x : {-98.0f, -2.0f, -34.0f})
        p.process(x);
    EXPECT_EQ(p.list(1).count, 4);
    p.process(-2000.0f);
    const PolyBlampClipper::CrossingList& l = p.list(2);
    ASSERT_EQ(l.count, 6);
    int up = 0;
    for (int i = 0; i < l.count; ++i)
    {
        EXPECT_GE(l.c[i].offset, 0.0f);
        EXPECT_LT(l.c[i].offset, 1.0f);
        up += l.c[i].level > 0 ? 1 : 0;
    }
    EXPECT_EQ(up, 3);
    // Ordinary signals far below the level are only delayed by three samples.
    PolyBlampClipper q;
    const float in[] = {0.1f, -0.3f, 0.5f, 0.2f, 0.0f, 0.0f, 0.0f};
    float out[7];
    for (int i = 0; i < 7; ++i)
        out[i] = q.process(in[i]);
    for (int i = 3; i < 7; ++i)
        EXPECT_EQ(out[i], in[i - 3]);
}

struct Rig
{
    mfx::PluginPoolHostMini host;
    DiodeClipper fx{host};
    EffectRunner run{fx};
    explicit Rig(int maxBlock = 64)
    {
        int latency = 0;
        fx.reset(rate, maxBlock, latency);
    }
    float nrm(int p, double nat) const
    {
        return float(fx.getDesc().getParamInfo(0, p).convNatToNrm(nat));
    }
};

TEST(DiodeClipper, SymmetricShapesAreOddAndTheAsymmetricOnesAreNot)
{
    FlushToZero ftz;
    const struct
    {
        int shape;
        bool symmetric;
    } cases[] = {{DiodeClipper::Shape_SYM_H, true},
                 {DiodeClipper::Shape_ASYM_H, false},
                 {DiodeClipper::Shape_SYM_S, true},
                 {DiodeClipper::Shape_ASYM_S, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.shape);
        Rig r;
        r.run.set(DiodeClipper::paramShape, r.nrm(DiodeClipper::paramShape, c.shape));
        const Signal out = r.run.run(sineWave(200, rate, 28800, 0.5), 1, 1, 64)[0];
        const size_t from = 19200, len = 9600;
        const double h1 = std::abs(toneAt(out, from, len, 200, rate));
        const double h3 = std::abs(toneAt(out, from, len, 600, rate));
        double even = 0;
        for (int h : {2, 4, 6})
            even = std::max(even, std::abs(toneAt(out, from, len, 200.0 * h, rate)));
        EXPECT_GT(h3 / h1, 0.01); // it does distort
        if (c.symmetric)
            EXPECT_LT(decibels(even / h1), -60.0);
        else
            EXPECT_GT(decibels(even / h1), -40.0);
    }
}

TEST(DiodeClipper, LongBlockRunsInChunksWithOneGainGlide)
{
    FlushToZero ftz;
    // A faint 3 kHz tone keeps the circuit linear, where the output is the input times the
    // drive (the post-gain is 1/8 from a drive of 1 on). The same run without the gain change
    // divides the filters out.
    const int len = 200;
    const Signal in = sineWave(3000, rate, 4800 + len, 1e-4);
    Rig moved(256), still(256);
    moved.run.run(Signal(in.begin(), in.begin() + 4800), 1, 1, 64);
    still.run.run(Signal(in.begin(), in.begin() + 4800), 1, 1, 64);
    const float g0 = moved.fx.getGain();
    moved.run.set(DiodeClipper::paramGain, moved.nrm(DiodeClipper::paramGain, 8.0));
    const Signal a = moved.run.run(Signal(in.begin() + 4800, in.end()), 1, 1, len)[0];
    const Signal b = still.run.run(Signal(in.begin() + 4800, in.end()), 1, 1, len)[0];
    const float g1 = moved.fx.getGain();
    EXPECT_EQ(moved.fx.getGlideRemaining(), 0);
    EXPECT_GT(g1, g0 * 1.2f);
    // The ratio follows one line from g0 to g1 across the 64, 64, 64 and 8 samples (a few
    // samples late through the resamplers); the tone's peaks sample it.
    int checked = 0;
    for (int i = 10; i < len; ++i)
    {
        if (std::fabs(b[size_t(i)]) < 0.8e-4f)
            continue;
        const double want = g0 + (g1 - g0) * (i - 5) / double(len);
        EXPECT_NEAR(a[size_t(i)] / b[size_t(i)] / g0, want / g0, 0.04 * want / g0) << i;
        ++checked;
    }
    EXPECT_GT(checked, 40);
}

// A quiet tone, small enough to leave the hard diodes off (2 mV at the circuit, where the
// diodes' current is below 1e-15 of the resistor's): the drive 8 G and its compensation
// (1 / (8 G) below unity gain, 1/8 above) leave 0 dB below G = 1 and G in dB above it.
TEST(DiodeClipper, QuietGainFollowsTheDriveAndItsCompensation)
{
    FlushToZero ftz;
    const double hz = 1000;
    const size_t len = size_t(rate / 2), from = len / 2;
    for (int shape : {DiodeClipper::Shape_SYM_H, DiodeClipper::Shape_ASYM_H})
    {
        for (double g : {0.1, 0.3, 1.0, 3.0, 30.0, 300.0})
        {
            SCOPED_TRACE(testing::Message() << "shape " << shape << ", gain " << g);
            EffectRig<DiodeClipper> rig(rate);
            rig.setNat(DiodeClipper::paramGain, g);
            rig.setNat(DiodeClipper::paramShape, shape);
            const double amp = 2e-3 / (8 * g);
            const Signal out = rig.run.run(sineWave(hz, rate, len, amp), 1, 1, 64)[0];
            EXPECT_NEAR(decibels(toneLevel(out, from, len - from, hz, rate) / amp),
                        20 * std::log10(std::max(g, 1.0)), 0.05);
        }
    }
}

} // namespace
