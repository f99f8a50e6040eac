#include "dsp/framework/ctrl/lfo/LfoModule.h"
#include "dsp/framework/ctrl/lfo/OscNPhase.h"
#include "dsp/framework/ctrl/lfo/OscNoiseFlt.h"
#include "dsp/framework/ctrl/lfo/OscPhased.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace mfx::dsp::ctrl::lfo;

namespace
{

template <class Osc> double valAt(Osc& o, double phase)
{
    o.setPhase(phase);
    return o.getVal();
}

} // namespace

TEST(LfoOsc, Waveforms)
{
    struct Row
    {
        double phase;
        double sine, tri, square, saw, parabola;
    };
    const Row rows[] = {
        {0.0, 0, -1, -1, -1, -1},
        {0.25, 1, 0, -1, -0.5, 0.5},
        {0.5, 0, 1, 1, 0, 1},
        {0.75, -1, 0, 1, 0.5, 0.5},
    };
    OscSine sine;
    OscTri tri;
    OscSquare square;
    OscSaw saw;
    OscParabola parabola;
    for (const Row& r : rows)
    {
        EXPECT_NEAR(valAt(sine, r.phase), r.sine, 1e-6) << r.phase;
        EXPECT_NEAR(valAt(tri, r.phase), r.tri, 1e-6) << r.phase;
        EXPECT_EQ(valAt(square, r.phase), r.square) << r.phase;
        EXPECT_NEAR(valAt(saw, r.phase), r.saw, 1e-6) << r.phase;
        EXPECT_NEAR(valAt(parabola, r.phase), r.parabola, 1e-6) << r.phase;
    }
    // The parabolic sine stays close to the real one.
    for (int i = 0; i < 100; ++i)
        EXPECT_NEAR(valAt(sine, i / 100.0), std::sin(2 * 3.14159265358979 * i / 100.0), 2e-3);

    // Unipolar applies after the sign.
    sine.setPolarity(true);
    EXPECT_NEAR(valAt(sine, 0.25), 1.0, 1e-6);
    EXPECT_NEAR(valAt(sine, 0.75), 0.0, 1e-6);
    EXPECT_NEAR(valAt(sine, 0.5), 0.5, 1e-6);
    tri.setSign(true);
    tri.setPolarity(true);
    EXPECT_NEAR(valAt(tri, 0.0), 1.0, 1e-6); // 2 |p - 0.5|
    square.setSign(true);
    square.setPolarity(true);
    EXPECT_EQ(valAt(square, 0.1), 1.0);
    EXPECT_EQ(valAt(square, 0.6), 0.0);
}

TEST(LfoOsc, VariSlopeShapes)
{
    OscVariSlope v;
    EXPECT_TRUE(v.isUsingVariation(1));
    EXPECT_FALSE(v.isUsingVariation(2));
    v.setVariation(0, 0.0); // rising saw
    v.setVariation(1, 0.0);
    EXPECT_NEAR(valAt(v, 0.25), -0.5, 1e-9);
    v.setVariation(0, 0.5); // triangle from its top
    EXPECT_NEAR(valAt(v, 0.0), 1.0, 1e-9);
    EXPECT_NEAR(valAt(v, 0.25), 0.0, 1e-9);
    EXPECT_NEAR(valAt(v, 0.5), -1.0, 1e-9);
    v.setVariation(0, 0.3); // square whose first part lasts 0.3
    v.setVariation(1, 1.0);
    EXPECT_EQ(valAt(v, 0.29), 1.0);
    EXPECT_EQ(valAt(v, 0.31), -1.0);
}

TEST(LfoOsc, PhaseDistortion)
{
    OscSaw saw; // value 2p - 1 shows the distorted phase
    saw.setPhaseDistAmt(0.25);
    EXPECT_NEAR(valAt(saw, 0.125), 2 * 0.25 - 1, 1e-12);
    EXPECT_NEAR(valAt(saw, 0.25), 0.0, 1e-12);
    EXPECT_NEAR(valAt(saw, 0.625), 2 * 0.75 - 1, 1e-12);
    saw.setPhaseDistAmt(0.5); // off
    EXPECT_NEAR(valAt(saw, 0.125), -0.75, 1e-12);
    saw.setPhaseDistAmt(0.0);
    EXPECT_NEAR(valAt(saw, 0.0), 0.0, 1e-12); // everything in the second half
    saw.setPhaseDistAmt(0.25);
    saw.setPhaseDistOffset(0.5);
    EXPECT_NEAR(valAt(saw, 0.625), 2 * 0.75 - 1, 1e-12); // 0.125 past the offset
}

TEST(LfoOsc, ChaosBumps)
{
    // Amount 1: every bump is a whole-cycle step, so the phase always ends where it would have.
    OscSaw a;
    a.setSampleFreq(1000);
    a.setPeriod(1);
    a.setChaos(1.0);
    OscSaw ref;
    ref.setSampleFreq(1000);
    ref.setPeriod(1);
    bool moved = false;
    int inBump = 0;
    for (int b = 0; b < 2000; ++b)
    {
        a.tick(16);
        ref.tick(16);
        const double d = std::fabs(a.getPhase() - ref.getPhase());
        const double wrapped = std::min(d, 1 - d);
        if (wrapped > 1e-6)
        {
            moved = true;
            ++inBump;
        }
        else if (inBump > 0)
            inBump = 0;
    }
    EXPECT_TRUE(moved);

    // Amount 0 clears a running bump at once.
    a.setChaos(0);
    EXPECT_NEAR(a.getPhase(), ref.getPhase(), 1e-9);

    // clearBuffers restarts the random sequence: the same run repeats.
    OscSine s1, s2;
    for (OscSine* s : {&s1, &s2})
    {
        s->setSampleFreq(1000);
        s->setChaos(0.3);
    }
    for (int b = 0; b < 300; ++b)
        s1.tick(10);
    s1.clearBuffers();
    s1.setPhase(0);
    for (int b = 0; b < 300; ++b)
    {
        s1.tick(10);
        s2.tick(10);
        ASSERT_DOUBLE_EQ(s1.getVal(), s2.getVal()) << b;
    }
}

TEST(LfoOsc, NPhaseAndBiphase)
{
    OscNPhase np(false);
    np.setSampleFreq(1000);
    np.setPeriod(1);
    np.setVariation(1, 1.0); // n = 8
    EXPECT_TRUE(np.isUsingVariation(0));
    np.setPhase(0);
    EXPECT_NEAR(np.getVal(), 0.0, 1e-6);
    // Speed 1: the offset index moves once per period, the base phase 1/8 per period.
    np.tick(1000);
    EXPECT_NEAR(np.getPhase(), 1.0 / 8, 1e-9);
    EXPECT_NEAR(np.getVal(), std::sin(2 * 3.14159265358979 * (1.0 / 8 + 1.0 / 8)), 2e-3);

    OscNPhase bi(true);
    bi.setSampleFreq(1000);
    bi.setPeriod(1);
    bi.setVariation(1, 0.25);
    bi.setPhase(0);
    bi.tick(250); // quarter period: phase 0.25 (doubled step / n = 2)
    EXPECT_NEAR(bi.getPhase(), 0.25, 1e-9);
    EXPECT_NEAR(bi.getVal(), 1.0, 1e-6); // sub-phase still below 1
    bi.tick(750);                        // sub-phase 1: offset 0.25 added
    EXPECT_NEAR(bi.getPhase(), 0.0, 1e-9);
    EXPECT_NEAR(bi.getVal(), 1.0, 1e-6);
}

TEST(LfoOsc, NoiseRateAndGain)
{
    OscNoiseFlt<1> n1;
    n1.setSampleFreq(48000);
    n1.setPeriod(1);
    EXPECT_EQ(n1.getHoldInterval(), 64);
    EXPECT_NEAR(n1.getGain(), std::sqrt(750.0 / 2), 1e-9);
    OscNoiseFlt<2> n2;
    n2.setSampleFreq(96000);
    EXPECT_EQ(n2.getHoldInterval(), 128);
    n2.setSampleFreq(44100);
    EXPECT_EQ(n2.getHoldInterval(), 64);

    // A value is drawn every 64 samples and nothing changes in between.
    n1.tick(63);
    EXPECT_EQ(n1.getVal(), 0.0);
    n1.tick(1);
    const double v1 = n1.getVal();
    EXPECT_NE(v1, 0.0);
    n1.tick(63);
    EXPECT_EQ(n1.getVal(), v1);
    n1.tick(1);
    EXPECT_NE(n1.getVal(), v1);

    // The level stays of the order of the noise range after the filter's gain.
    OscNoiseFlt<2> n;
    n.setSampleFreq(48000);
    n.setPeriod(0.1);
    double sq = 0;
    const int blocks = 20000;
    for (int b = 0; b < blocks; ++b)
    {
        n.tick(64);
        sq += n.getVal() * n.getVal();
    }
    const double rms = std::sqrt(sq / blocks);
    EXPECT_GT(rms, 0.2);
    EXPECT_LT(rms, 3.0);

    // The coefficient follows 1 - (d - sqrt(d^2 - 1)), d = 2 - cos(2 pi fc / fn), also for short
    // periods that put the cutoff above a quarter of the noise rate.
    for (double period : {1.0, 0.01, 0.002})
    {
        n.setPeriod(period);
        const double fn = 48000.0 / 64;
        const double fc = std::min(0.4375 * fn, 1 / period);
        const double d = 2 - std::cos(2 * 3.14159265358979 * fc / fn);
        EXPECT_NEAR(n.getCoef(), 1 - (d - std::sqrt(d * d - 1)), 0.01) << period;
    }
}

TEST(LfoModule, TypeSwitchKeepsThePhase)
{
    LfoModule lfo;
    lfo.setSampleFreq(1000);
    lfo.setPeriod(1);
    lfo.tick(300);
    EXPECT_NEAR(lfo.getPhase(), 0.3, 1e-9);
    lfo.setType(LfoModule::Type_SAW);
    EXPECT_NEAR(lfo.getPhase(), 0.3, 1e-9);
    EXPECT_NEAR(lfo.getVal(), -0.4, 1e-6);
    lfo.tick(100);
    EXPECT_NEAR(lfo.getVal(), -0.2, 1e-6);

    // Settings survive the switch.
    lfo.setSign(true);
    lfo.setType(LfoModule::Type_TRIANGLE);
    EXPECT_NEAR(lfo.getVal(), -(1 - 4 * std::fabs(0.4 - 0.5)), 1e-6);

    // Out-of-range types are clamped.
    lfo.setType(42);
    EXPECT_EQ(lfo.getType(), LfoModule::Type_NOISE_FLT2);
    lfo.setType(-3);
    EXPECT_EQ(lfo.getType(), LfoModule::Type_SINE);
    EXPECT_NEAR(lfo.getPhase(), 0.4, 1e-9);

    EXPECT_EQ(LfoModule::typeFromWaveformLabel(5), LfoModule::Type_BIPHASE);
    EXPECT_EQ(LfoModule::typeFromWaveformLabel(6), LfoModule::Type_N_PHASE);
    EXPECT_EQ(LfoModule::typeFromWaveformLabel(8), LfoModule::Type_NOISE_FLT2);
    EXPECT_EQ(LfoModule::typeFromWaveformLabel(9), LfoModule::Type_SINE);
}

TEST(LfoModule, SampleAndHoldSplitsTheBlock)
{
    LfoModule lfo;
    lfo.setSampleFreq(48000);
    lfo.setPeriod(1);
    lfo.setType(LfoModule::Type_SAW);
    lfo.setSnh(0.25); // a hold every 12000 samples
    EXPECT_EQ(lfo.getVal(), -1.0);
    int changes = 0;
    double last = lfo.getVal();
    for (int b = 0; b < 751; ++b) // a little over 48000 samples
    {
        lfo.tick(64);
        if (lfo.getVal() != last)
        {
            ++changes;
            last = lfo.getVal();
            // Block 187 (samples 11968 .. 12032) holds the value of sample 12000, not of 12032.
            if (changes == 1)
            {
                EXPECT_EQ(b, 187);
                EXPECT_NEAR(last, -0.5, 1e-4);
            }
        }
    }
    EXPECT_EQ(changes, 4);

    lfo.setSnh(0);
    EXPECT_NEAR(lfo.getVal(), 2 * lfo.getPhase() - 1, 1e-6);
}

TEST(LfoModule, SmoothingFollowsTheOscillator)
{
    LfoModule lfo;
    lfo.setSampleFreq(48000);
    lfo.setPeriod(1);
    lfo.setType(LfoModule::Type_SQUARE);
    lfo.setSmooth(0.05);
    EXPECT_EQ(lfo.getVal(), -1.0); // starts from the current output
    for (int b = 0; b < 400; ++b)  // up to phase 0.53: the square jumped to 1
        lfo.tick(64);
    const double mid = lfo.getVal();
    EXPECT_GT(mid, -1.0);
    EXPECT_LT(mid, 1.0);
    for (int b = 0; b < 250; ++b)
        lfo.tick(64);
    EXPECT_NEAR(lfo.getVal(), 1.0, 1e-3);

    // Block size does not matter much: coefficient^m replaces m steps.
    LfoModule a, c;
    for (LfoModule* l : {&a, &c})
    {
        l->setSampleFreq(48000);
        l->setType(LfoModule::Type_SQUARE);
        l->setSmooth(0.05);
    }
    for (int i = 0; i < 30000; ++i)
        a.tick(1);
    for (int i = 0; i < 30000 / 64; ++i)
        c.tick(64);
    c.tick(30000 % 64);
    EXPECT_NEAR(a.getVal(), c.getVal(), 0.02);

    lfo.clearBuffers();
    EXPECT_EQ(lfo.getVal(), 1.0);
}

// Full amount: every bump is a smooth whole-cycle step (monotonic offset from 0 to +-1). A tiny
// amount: bumps push the phase away and back.
TEST(LfoOsc, ChaosBumpShapes)
{
    for (double amount : {1.0, 1.0 / 256})
    {
        PhaseChaos c;
        c.setTiming(1000, 1);
        c.setAmount(amount);
        int bumps = 0;
        int steps = 0;
        std::vector<double> offs;
        for (int i = 0; i < 40000; ++i)
        {
            c.tick(4);
            const double o = c.getOffset();
            if (o != 0)
                offs.push_back(o);
            else if (!offs.empty())
            {
                ++bumps;
                const double peak = std::fabs(offs.back());
                bool monotonic = true;
                for (size_t k = 1; k < offs.size(); ++k)
                    monotonic = monotonic && std::fabs(offs[k]) >= std::fabs(offs[k - 1]);
                if (monotonic && peak > 0.99)
                    ++steps;
                offs.clear();
            }
        }
        ASSERT_GT(bumps, 10) << amount;
        if (amount == 1.0)
            EXPECT_EQ(steps, bumps);
        else
            EXPECT_LT(steps, bumps / 4);
    }
}
