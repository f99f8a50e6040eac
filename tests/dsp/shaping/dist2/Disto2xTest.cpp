// The double distortion: its envelope follower, the clean low band of its crossover, the level
// compensation, the transient gain against its knobs, and the output level of the types that keep
// or root the magnitude at full drive, also across a switch of the type.
#include "dsp/shaping/dist2/Disto2x.h"
#include "dsp/framework/PluginPoolHostMini.h"
#include "tests/support/EffectRunner.h"
#include "tests/support/FlushToZero.h"
#include "tests/support/TestSignals.h"
#include "tests/support/ToneFit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

namespace
{

using mfx::pi::dist2::Disto2x;
using mfx::pi::dist2::Disto2xEnvFollower;
using namespace testsupport;

constexpr double rate = 48000;

TEST(Disto2xEnvFollower, PassesItsInputWithUnitCoefficients)
{
    Disto2xEnvFollower f;
    const float in[3 * 4] = {0.5f, 1, -2, 3, 0, 0.25f, 7, 1, 4, 4, 0, -1};
    float out[3 * 4];
    f.followEnvelope(out, in, 3);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(out[i], in[i]) << i;
}

TEST(Disto2xEnvFollower, AStepDownHoldsForTheHoldLength)
{
    Disto2xEnvFollower f;
    f.setLane(0, 1, 1, 3);
    // One frame up, then down: frames 1 to 3 hold, frame 4 falls.
    float fr[6 * 4] = {};
    fr[0] = 1;
    f.followEnvelope(fr, fr, 6);
    EXPECT_EQ(fr[0 * 4], 1.0f);
    EXPECT_EQ(fr[1 * 4], 1.0f);
    EXPECT_EQ(fr[2 * 4], 1.0f);
    EXPECT_EQ(fr[3 * 4], 1.0f);
    EXPECT_EQ(fr[4 * 4], 0.0f);
    EXPECT_EQ(fr[1 * 4 + 1], 0.0f); // lane 1 has no hold
}

struct Rig
{
    mfx::PluginPoolHostMini host;
    Disto2x fx{host};
    EffectRunner run{fx};
    int latency = 0;
    Rig() { fx.reset(rate, 64, latency); }
    void setNat(int index, double nat)
    {
        const auto& d = fx.getDesc().getParamInfo(0, index);
        run.set(index, float(d.convNatToNrm(nat)));
    }
};

Signal sine(double hz, float amp, size_t len)
{
    Signal s(len);
    for (size_t i = 0; i < len; ++i)
        s[i] = amp * float(std::sin(2 * M_PI * hz * double(i) / rate));
    return s;
}

TEST(Disto2x, FullLowBandMixGivesTheCleanLowBand)
{
    FlushToZero ftz;
    const size_t len = 24000;
    const size_t from = 12000;
    for (const auto& [hz, lo, hi] :
         {std::tuple{100.0, -0.5, 0.5}, std::tuple{5000.0, -200.0, -30.0}})
    {
        Rig r;
        r.setNat(Disto2x::paramMixLow, 1);
        r.setNat(Disto2x::paramXoverFreq, 1000);
        r.setNat(Disto2x::paramS1Gain, 100);
        const Signal out = r.run.run(sine(hz, 0.5f, len), 1, 1, 64)[0];
        const double db = 20 * std::log10(toneLevel(out, from, len - from, hz, rate) / 0.5);
        EXPECT_GT(db, lo) << hz;
        EXPECT_LT(db, hi) << hz;
    }
}

TEST(Disto2x, DensityZeroBringsALouderOutputBackToTheInputLevel)
{
    FlushToZero ftz;
    const size_t len = 48000;
    const size_t from = 24000;
    const Signal in = sine(2000, 0.05f, len);
    const auto rms = [from, len](const Signal& s)
    {
        double sum = 0;
        for (size_t i = from; i < len; ++i)
            sum += double(s[i]) * s[i];
        return std::sqrt(sum / double(len - from));
    };
    double level[2];
    for (int d = 0; d < 2; ++d)
    {
        Rig r;
        r.setNat(Disto2x::paramS1Gain, 30);
        r.setNat(Disto2x::paramDensity, d);
        r.setNat(Disto2x::paramThreshold, 0);
        level[d] = rms(r.run.run(in, 1, 1, 64)[0]);
    }
    const double inLevel = 0.05 / std::sqrt(2.0);
    EXPECT_GT(level[1], 2 * inLevel); // the drive makes it louder
    // The followers track the power's peaks: the squarer distorted wave keeps a little more
    // mean power than the sine at the same peak.
    EXPECT_NEAR(level[0] / inLevel, 1.0, 0.2) << level[1] / inLevel;
}

// With two inputs and one output the envelope detector hears both inputs: bursts on the second
// change how the attack gain shapes the first.
TEST(Disto2x, TheDetectorHearsEveryInput)
{
    FlushToZero ftz;
    const size_t len = 24000;
    const Signal steady = sine(300, 0.2f, len);
    Signal bursts(len, 0.0f);
    for (size_t i = 0; i < len; ++i)
        bursts[i] = (i / 2400) % 2 == 1 ? 0.8f * float(std::sin(0.07 * double(i))) : 0.0f;
    const auto render = [&](const Signal& second)
    {
        Rig r;
        r.setNat(Disto2x::paramAttack, 12);
        return r.run.run({steady, second}, 1, 64)[0];
    };
    EXPECT_NE(render(bursts), render(Signal(len, 0.0f)));
}

TEST(Disto2xStage, DriveAndCompensationFollowTheGain)
{
    mfx::pi::dist2::Disto2xStage s;
    for (const auto& [g, drive, comp] :
         {std::tuple{1.0f, 8.0f, 0.125f}, {0.1f, 0.8f, 1.25f}, {10.0f, 80.0f, 0.125f}})
    {
        s.setGain(g);
        EXPECT_FLOAT_EQ(s.getDrive(), drive);
        EXPECT_FLOAT_EQ(s.getCompensation(), comp);
    }
}

// The decibels that a parameter's text shows for a natural value ("+24.1" for 16).
double shownDb(const Disto2x& fx, int index, double nat)
{
    return std::atof(fx.getDesc().getParamInfo(0, index).convNatToStr(nat, 16).c_str());
}

// The transient gain against the same note with the modifier at 1 (0 dB), per 10 ms window: at
// the onset (attack) or in the decay after a 40 dB drop (sustain) it reaches what the knob
// shows, boosting or cutting, and never goes beyond it. The note is quiet, so that the stages
// stay linear and the output follows the gain.
TEST(Disto2x, TransientGainReachesWhatTheKnobShowsAndNoMore)
{
    FlushToZero ftz;
    const size_t win = size_t(rate / 100); // ten periods of 1 kHz
    const size_t onset = 10 * win, drop = onset + 60 * win, len = drop + 100 * win;
    Signal in(len, 0.0f);
    for (size_t i = onset; i < len; ++i)
        in[i] = float((i < drop ? 1e-3 : 1e-5) * std::sin(2 * M_PI * 1000 * double(i) / rate));
    const auto render = [&](int param, double modifier)
    {
        Rig r;
        r.setNat(param, modifier);
        return r.run.run(in, 1, 1, 64)[0];
    };
    const Signal ref = render(Disto2x::paramAttack, 1);
    for (int param : {Disto2x::paramAttack, Disto2x::paramSustain})
    {
        for (double modifier : {16.0, 1.0 / 16})
        {
            SCOPED_TRACE(testing::Message() << "parameter " << param << " at " << modifier);
            const double knob = shownDb(Rig().fx, param, modifier);
            EXPECT_NEAR(knob, 20 * std::log10(modifier), 0.05);
            const Signal out = render(param, modifier);
            // Where the modifier acts: the onset for the attack, the decay for the sustain.
            const size_t from = param == Disto2x::paramAttack ? onset : drop;
            const size_t to = param == Disto2x::paramAttack ? onset + 10 * win : len;
            double reached = 0, beyond = 0;
            for (size_t w = onset + win; w + win <= len; w += win)
            {
                const double db = decibels(rms(out, w, win) / rms(ref, w, win));
                beyond = std::max(beyond, db * (knob > 0 ? 1 : -1));
                if (w >= from && w < to && std::fabs(db) > std::fabs(reached))
                    reached = db;
            }
            EXPECT_LE(beyond, std::fabs(knob) + 0.1);
            EXPECT_NEAR(reached, knob, 0.3);
        }
    }
}

// The types that keep the magnitude (the three "Light") or take its root at full drive in both
// stages: a full-scale tone comes out no louder than it went in, where each stage would otherwise
// raise it by its gain (+60 dB) or half of it.
TEST(Disto2x, MagnitudeKeepingTypesAtFullGainStayAtTheInputLevel)
{
    FlushToZero ftz;
    const Signal in = sine(1000, 1.0f, size_t(rate / 2));
    for (const char* name : {"Light 1", "Light 2", "Light 3", "Sq Root", "Belt", "Bad mood"})
    {
        SCOPED_TRACE(name);
        Rig r;
        double type = -1;
        ASSERT_TRUE(r.fx.getDesc().getParamInfo(0, Disto2x::paramS1Type).convStrToNat(type, name));
        for (int stage : {0, 5})
        {
            r.setNat(Disto2x::paramS1Type + stage, type);
            r.setNat(Disto2x::paramS1Gain + stage, 1000);
        }
        const Signal out = r.run.run(in, 1, 1, 64)[0];
        float peak = 0;
        for (size_t i = in.size() / 2; i < in.size(); ++i)
            peak = std::max(peak, std::fabs(out[i]));
        EXPECT_LE(decibels(peak), 1.0);
        EXPECT_GT(decibels(peak), -30.0); // still sounding
    }
}

// The first stage alone at full drive (+60 dB), a full-scale tone, the type switched in the
// middle: no sample after the switch is louder than the tone, as neither type on its own is.
// The drive's compensation used to glide from the old type's to the new one's over the block
// that the new type already shaped: from a saturating type to a magnitude-keeping one that
// block came out at +60 dB.
TEST(Disto2x, ASwitchOfTheTypeTakesItsCompensationAlong)
{
    FlushToZero ftz;
    const size_t half = size_t(rate / 4);
    const Signal in = sine(1000, 1.0f, 2 * half);
    const std::pair<const char*, const char*> switches[] = {{"Slew rate", "Light 2"},
                                                            {"Arcsinh", "Light 3"},
                                                            {"Hardclip", "Sq Root"},
                                                            {"Light 1", "Belt"}};
    for (const auto& [from, to] : switches)
    {
        SCOPED_TRACE(testing::Message() << from << " to " << to);
        Rig r;
        const auto typeOf = [&](const char* name)
        {
            double type = -1;
            EXPECT_TRUE(
                r.fx.getDesc().getParamInfo(0, Disto2x::paramS1Type).convStrToNat(type, name));
            return type;
        };
        r.setNat(Disto2x::paramMixS12, 0);
        r.setNat(Disto2x::paramS1Gain, 1000);
        r.setNat(Disto2x::paramS1Type, typeOf(from));
        r.run.run(Signal(in.begin(), in.begin() + long(half)), 1, 1, 64);
        r.setNat(Disto2x::paramS1Type, typeOf(to));
        const Signal out = r.run.run(Signal(in.begin() + long(half), in.end()), 1, 1, 64)[0];
        float peak = 0;
        for (float x : out)
            peak = std::max(peak, std::fabs(x));
        EXPECT_LE(decibels(peak), 1.0);
    }
}

} // namespace
