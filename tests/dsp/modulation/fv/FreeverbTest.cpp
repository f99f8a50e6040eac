// The comb and all-pass reverb: the first arrival at each rate, the decay against the
// reflectivity, freeze, the band filter's switch and its edges at low rates, the width matrix.
#include "dsp/modulation/fv/Freeverb.h"
#include "tests/support/EffectRunner.h"
#include "tests/support/FlushToZero.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{

using mfx::pi::fv::Freeverb;
using namespace testsupport;

using Rig = EffectRig<Freeverb>;

size_t firstNonZero(const Signal& s)
{
    for (size_t i = 0; i < s.size(); ++i)
        if (s[i] != 0.0f)
            return i;
    return s.size();
}

// With "Level Dry" 0 the first sound of an impulse is the shortest comb's first pass: 1116 a
// samples later, a = 1 at 44.1 and 48 kHz, 2 at 88.2 and 96 kHz (4 at 192 kHz). The right
// channel's combs are 23 a samples longer.
TEST(Freeverb, FirstArrivalIsTheShortestCombScaledByTheRate)
{
    FlushToZero ftz;
    struct Case
    {
        double rate;
        int a;
    } cases[] = {{44100.0, 1}, {48000.0, 1}, {88200.0, 2}, {96000.0, 2}, {192000.0, 4}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(Freeverb::tuningScale(c.rate), c.a) << c.rate;
        Rig r(c.rate);
        EXPECT_EQ(r.latency, 0);
        r.setNat(Freeverb::paramDry, 0.0);
        Signal in(size_t(c.a) * 2000, 0.0f);
        in[0] = 1.0f;
        const auto out = r.run.run(in, 1, 2, 64);
        EXPECT_EQ(firstNonZero(out[0]), size_t(1116 * c.a)) << c.rate;
        EXPECT_EQ(firstNonZero(out[1]), size_t(1116 * c.a)) << c.rate; // through the width
        Rig w(c.rate);
        w.setNat(Freeverb::paramDry, 0.0);
        w.setNat(Freeverb::paramWidth, 1.0);
        const auto sep = w.run.run(in, 1, 2, 64);
        EXPECT_EQ(firstNonZero(sep[1]), size_t((1116 + 23) * c.a)) << c.rate;
    }
}

TEST(Freeverb, DecayTimeGrowsWithTheReflectivity)
{
    FlushToZero ftz;
    const double rate = 48000.0;
    double prev = 0;
    for (double rf : {0.3, 0.6, 0.8, 0.9})
    {
        Rig r(rate);
        r.setNat(Freeverb::paramDry, 0.0);
        r.setNat(Freeverb::paramReflectivity, rf);
        Signal in(size_t(6 * rate), 0.0f);
        in[0] = 1.0f;
        const double t = decayTime60(r.run.run(in, 1, 1, 64)[0], rate);
        EXPECT_GT(t, prev * 1.2) << rf;
        prev = t;
    }
    EXPECT_GT(prev, 1.0); // at 0.9, seconds
}

// Freeze: the field recirculates without loss, so each second is as loud as the one before,
// and what comes in afterwards is not added: with or without new input the output is the same.
TEST(Freeverb, FreezeHoldsTheLevelAndTakesNoNewInput)
{
    FlushToZero ftz;
    const double rate = 44100.0;
    const size_t second = size_t(rate);
    const size_t freezeAt = 64 * 690; // the first block after one second
    Signal voice = whiteNoise(11 * second, 7, 0.5f);
    Signal silenceAfter = voice;
    std::fill(silenceAfter.begin() + long(freezeAt), silenceAfter.end(), 0.0f);
    std::vector<Signal> outs;
    for (const Signal* in : {&voice, &silenceAfter})
    {
        Rig r(rate);
        r.setNat(Freeverb::paramDry, 0.0);
        Signal out(in->size());
        for (size_t pos = 0; pos < in->size(); pos += 64)
        {
            if (pos == freezeAt)
                r.setNat(Freeverb::paramMode, 1.0);
            const int n = int(std::min(size_t(64), in->size() - pos));
            r.run.block({in->data() + pos}, {out.data() + pos}, n);
        }
        outs.push_back(out);
    }
    EXPECT_EQ(outs[0], outs[1]);
    const double first = rms(outs[0], 2 * second, second);
    EXPECT_GT(first, 0.01);
    for (size_t k = 3; k < 11; ++k)
        EXPECT_NEAR(decibels(rms(outs[0], k * second, second) / first), 0.0, 0.1) << k;
}

// The band filter is on only when an edge leaves its end of the range; edges above half the
// rate (20 kHz at 22.05 kHz) are held below it, so the filter stays stable.
TEST(Freeverb, BandFilterSwitchAndEdgesAtLowRates)
{
    FlushToZero ftz;
    struct Case
    {
        double lowCut, highCut;
        bool on;
    } cases[] = {{20, 20000, false}, {20.5, 20000, true}, {20, 19000, true}, {20, 19990, false}};
    for (const Case& c : cases)
    {
        Rig r(44100.0);
        r.setNat(Freeverb::paramLowCut, c.lowCut);
        r.setNat(Freeverb::paramHighCut, c.highCut);
        r.run.run(Signal(64, 0.0f), 1, 2, 64);
        EXPECT_EQ(r.fx.isBandFilterOn(), c.on) << c.lowCut << " " << c.highCut;
    }

    const double rate = 22050.0;
    Rig r(rate);
    r.setNat(Freeverb::paramLowCut, 100.0);
    const auto out = r.run.run(whiteNoise(size_t(2 * rate), 3, 0.5f), 1, 2, 64);
    float peak = 0;
    for (const Signal& s : out)
        for (float x : s)
            peak = std::max(peak, std::isfinite(x) ? std::fabs(x) : 1e30f);
    EXPECT_LT(peak, 4.0f);
}

// Width 1 keeps the channels apart; width 0 gives both outputs the same mix of both reverbs.
TEST(Freeverb, WidthMatrix)
{
    FlushToZero ftz;
    const double rate = 44100.0;
    std::vector<Signal> in = {whiteNoise(8820, 1, 0.5f), Signal(8820, 0.0f)};
    for (double width : {0.0, 1.0})
    {
        Rig r(rate);
        r.setNat(Freeverb::paramDry, 0.0);
        r.setNat(Freeverb::paramWidth, width);
        const auto out = r.run.run(in, 2, 64);
        if (width == 0.0)
        {
            EXPECT_EQ(r.fx.getWet1(), r.fx.getWet2());
            EXPECT_EQ(out[0], out[1]);
        }
        else
        {
            EXPECT_EQ(r.fx.getWet2(), 0.0f);
            EXPECT_GT(rms(out[0], 4410, 4410), 0.001);
            EXPECT_EQ(rms(out[1], 0, 8820), 0.0); // its own input is silent
        }
    }
}

} // namespace
