// The second pulse-width distortion: the channel record as built, the crossing fractions, the
// pulses of the default generator, the quarter-rate generator, and silence under the gate.
#include "dsp/shaping/distpwm2/DistoPwm2.h"
#include "dsp/framework/PluginPoolHostMini.h"
#include "tests/support/EffectRunner.h"
#include "tests/support/FlushToZero.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

using mfx::pi::distpwm2::DistoPwm2;
using mfx::pi::distpwm2::DistoPwm2Channel;
using mfx::pi::distpwm2::PwmCrossing;
using namespace testsupport;

constexpr double rate = 48000;

TEST(DistoPwm2, NewChannelRecord)
{
    const DistoPwm2Channel c;
    EXPECT_TRUE(c.crossings.empty());
    for (const auto& f : c.follower)
    {
        EXPECT_NEAR(f.attackCoef, 0.20362453f, 1e-7f);
        EXPECT_NEAR(f.releaseCoef, 0.00022673162f, 1e-10f);
    }
    for (const auto& g : c.gen)
    {
        EXPECT_EQ(g.amp, 0.125f);
        EXPECT_EQ(g.halfPeriod, 100.0f);
    }
}

TEST(DistoPwm2, CrossingFractionStaysWithinTheSample)
{
    EXPECT_EQ(PwmCrossing::fraction(0.5f, 0.1f, 0.5f), 0.0f);      // on the sample boundary
    EXPECT_EQ(PwmCrossing::fraction(0.5f, 0.5f, 0.1f), 0.99999f);  // no rise: 1 or more
    EXPECT_EQ(PwmCrossing::fraction(0.6f, 0.55f, 0.1f), 0.99999f); // past the previous sample
    EXPECT_NEAR(PwmCrossing::fraction(0.4f, 0.0f, 0.1f), 0.75f, 1e-6f);
}

struct Rig
{
    mfx::PluginPoolHostMini host;
    DistoPwm2 fx{host};
    EffectRunner run{fx};
    Rig()
    {
        int latency = -1;
        fx.reset(rate, 64, latency);
        EXPECT_EQ(latency, 0);
    }
    void setNat(int p, double v)
    {
        run.set(p, float(fx.getDesc().getParamInfo(0, p).convNatToNrm(v)));
    }
};

// The runs of the output above 0: their starts and lengths, from `from` on.
struct Pulses
{
    std::vector<size_t> starts;
    std::vector<size_t> lengths;
};
Pulses pulsesOf(const Signal& s, size_t from)
{
    Pulses p;
    for (size_t i = from; i < s.size(); ++i)
    {
        if (s[i] > 0 && s[i - 1] <= 0)
        {
            p.starts.push_back(i);
            p.lengths.push_back(0);
        }
        if (s[i] > 0 && !p.lengths.empty())
            ++p.lengths.back();
    }
    return p;
}

TEST(DistoPwm2, DefaultsGiveOneQuarterMillisecondPulsePerRisingCrossing)
{
    FlushToZero ftz;
    Rig r;
    const Signal out = r.run.run(sineWave(110, rate, 48000, 0.3), 1, 1, 64)[0];
    const Pulses p = pulsesOf(out, 9600);
    // 0.8 s of a 110 Hz tone: 88 pulses of fs / 4000 = 12 samples at +0.125.
    EXPECT_NEAR(double(p.starts.size()), 88.0, 1.0);
    for (size_t k = 1; k < p.starts.size(); ++k)
    {
        EXPECT_NEAR(double(p.starts[k] - p.starts[k - 1]), rate / 110, 1.0);
        EXPECT_NEAR(double(p.lengths[k]), 12.0, 1.0);
    }
    // Pulses from -0.125 to +0.125, their mean taken out by the DC blocker.
    EXPECT_NEAR(*std::max_element(out.begin() + 9600, out.end()) -
                    *std::min_element(out.begin() + 9600, out.end()),
                0.25f, 2e-3f);
}

TEST(DistoPwm2, SecondSubFiresAtAQuarterOfTheFundamental)
{
    FlushToZero ftz;
    const struct
    {
        int gen;
        double hz; // of the pulses from a 200 Hz tone
    } cases[] = {
        {DistoPwm2::Gen_SUB2, 50}, {DistoPwm2::Gen_SUB1, 100}, {DistoPwm2::Gen_DOUBLE, 400}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.gen);
        Rig r;
        r.setNat(DistoPwm2::genParam(DistoPwm2::Gen_STANDARD, DistoPwm2::paramGenLevel), 0);
        r.setNat(DistoPwm2::genParam(c.gen, DistoPwm2::paramGenLevel), 1);
        const Signal out = r.run.run(sineWave(200, rate, 57600, 0.3), 1, 1, 64)[0];
        const Pulses p = pulsesOf(out, 9600);
        EXPECT_NEAR(double(p.starts.size()), c.hz, 1.0);
        for (size_t k = 1; k < p.starts.size(); ++k)
            EXPECT_NEAR(double(p.starts[k] - p.starts[k - 1]), rate / c.hz, 1.0);
    }
}

TEST(DistoPwm2, SilenceUnderTheDefaultGateGivesNothing)
{
    FlushToZero ftz;
    Rig r;
    const Signal out = r.run.run(Signal(4800, 0.0f), 1, 2, 64)[1];
    for (size_t i = 64; i < out.size(); ++i)
        ASSERT_EQ(out[i], 0.0f) << i;
    EXPECT_EQ(r.fx.getOutputGain(), 0.0f);
}

} // namespace
