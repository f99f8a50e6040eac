// The freeze machine: the freeze position and its slot triggers, the frame (empty and dry
// blocks, the on/off fade, the Dry/Wet law), the unarmed engine with the real spectral freeze,
// and the armed paths (voices, arming ramp, scan gates) with a capture that reports a value.
#include "dsp/freeze/machine/FreezeMachine.h"
#include "dsp/freeze/machine/FreezeMachineImpl.h"
#include "tests/dsp/freeze/FreezeTestUtil.h"
#include "tests/support/AllocCounter.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

// Named, not anonymous: the engine is instantiated for it below.
namespace freezemachinetest
{

// A capture instance that reports a capture value after each run, so that it arms the engine.
struct ReportingCapture
{
    explicit ReportingCapture(mfx::piapi::HostInterface& host) : freeze(host) {}
    void run(mfx::piapi::ProcInfo& proc)
    {
        freeze.process(proc);
        ++runs;
        if (report != 0.0f)
        {
            proc.srcAux[0][0] = report;
        }
    }

    mfx::pi::sfreeze::SpectralFreeze freeze;
    float report = 1.0f;
    int runs = 0;
};

} // namespace freezemachinetest

template class BasicFreezeMachine<freezemachinetest::ReportingCapture>;

namespace
{

using ArmedMachine = BasicFreezeMachine<freezemachinetest::ReportingCapture>;
using freezetest::FlushToZero;

// An engine with its inputs held in blocks of 64 values, fed from a signal source.
template <class Machine> struct Rig
{
    explicit Rig(double rate = 48000.0) : rate(rate), m(std::make_unique<Machine>(rate))
    {
        hold(freeze, 0.0f);
        for (auto& l : level)
        {
            hold(l, 1.0f);
        }
        hold(scan, 0.0f);
        hold(dryWet, 1.0f);
        in.freeze = {freeze, 0};
        for (int k = 0; k < 4; ++k)
        {
            in.level[k] = {level[k], 0};
        }
        in.scan = {scan, 0};
        in.dryWet = {dryWet, 0};
    }

    static void hold(float* a, float v) { std::fill(a, a + 64, v); }

    // n samples (at most 64) of the source in place; returns the block in l and r.
    void block(int n)
    {
        for (int i = 0; i < n; ++i)
        {
            l[i] = r[i] = source ? source(pos + i) : 0.0f;
        }
        in.count = n;
        m->process(l, r, in);
        pos += n;
    }
    // Blocks of 64 for a duration, calling each after every block.
    void run(double seconds, const std::function<void()>& each = {})
    {
        const int64_t end = pos + int64_t(seconds * rate);
        while (pos < end)
        {
            block(64);
            if (each)
            {
                each();
            }
        }
    }
    double step(double riseTime) const
    {
        return 4.0 / (rate * (8.0 * std::pow(riseTime, 4.0) + 0.05));
    }

    double rate;
    std::unique_ptr<Machine> m;
    float freeze[64], level[4][64], scan[64], dryWet[64];
    FreezeMachineInputs in;
    std::function<float(int64_t)> source;
    int64_t pos = 0;
    float l[64] = {}, r[64] = {};
};

float voice(int64_t n)
{
    return 0.5f * testsupport::harmonicVoice(double(n), 48000.0);
}

// Power of x[0 .. len) at frequency f.
double powerAt(const float* x, int len, double f, double rate)
{
    double re = 0.0;
    double im = 0.0;
    for (int i = 0; i < len; ++i)
    {
        re += x[i] * std::cos(2.0 * M_PI * f * i / rate);
        im += x[i] * std::sin(2.0 * M_PI * f * i / rate);
    }
    return re * re + im * im;
}

// Slot k of the capture is engaged exactly while the position is above k.
template <class Machine> void expectTriggersFollowThePosition(const Machine& m)
{
    for (int k = 0; k < 4; ++k)
    {
        EXPECT_EQ(m.getSlotTrigger(k), m.getPosition() > float(k) ? 1.0f : 0.0f)
            << "slot " << k << " at " << m.getPosition();
    }
}

TEST(FreezeMachine, PositionClimbsAtTheRiseRateAndFallsInATenthOfASecond)
{
    FlushToZero ftz;
    for (float x : {0.0f, 0.3f, 0.5f})
    {
        SCOPED_TRACE(x);
        Rig<FreezeMachine> rig;
        rig.source = voice;
        rig.in.riseTime = x;
        rig.hold(rig.freeze, 1.0f);
        const double rise = (8.0 * std::pow(double(x), 4.0) + 0.05) * rig.rate;
        int64_t reached = -1;
        while (reached < 0 && rig.pos < int64_t(2.0 * rise) + 6400)
        {
            rig.block(64);
            expectTriggersFollowThePosition(*rig.m);
            if (rig.m->getPosition() >= 4.0f)
            {
                reached = rig.pos;
            }
        }
        EXPECT_NEAR(double(reached), rise, 64.0);
        // The capture instance is told which slots to freeze, and freezes them.
        rig.run(0.2);
        bool frozen[4];
        EXPECT_TRUE(rig.m->getCapture().freeze.getFrozenSlots(frozen));
        for (int k = 0; k < 4; ++k)
        {
            EXPECT_EQ(rig.m->getCapture().freeze.getParamVal(0, 2 * k), 1.0);
        }

        rig.hold(rig.freeze, 0.0f);
        const int64_t from = rig.pos;
        while (rig.m->getPosition() > 0.0f && rig.pos < from + 48000)
        {
            rig.block(64);
            expectTriggersFollowThePosition(*rig.m);
        }
        EXPECT_NEAR(double(rig.pos - from), 0.1 * rig.rate, 64.0);
        rig.run(0.1);
        EXPECT_FALSE(rig.m->getCapture().freeze.isFirstSlotActive());
    }
}

// A freeze amount of 0.5 leads the position to 2, where it hovers within one step, slot 2
// following each crossing.
TEST(FreezeMachine, HalfFreezeHoversWithinOneStepOfTwo)
{
    FlushToZero ftz;
    Rig<FreezeMachine> rig;
    rig.hold(rig.freeze, 0.5f);
    rig.run(0.1);
    const float within = float(std::max(rig.step(0.0), 40.0 / rig.rate)) * 1.001f;
    bool above = false;
    bool below = false;
    rig.run(0.2,
            [&]
            {
                EXPECT_NEAR(rig.m->getPosition(), 2.0f, within);
                expectTriggersFollowThePosition(*rig.m);
                above = above || rig.m->getPosition() > 2.0f;
                below = below || rig.m->getPosition() <= 2.0f;
            });
    EXPECT_TRUE(above && below);
}

// A re-rate resets the five spectral freezes and keeps the engine's own state; the position
// then falls at the new rate.
TEST(FreezeMachine, ReRateResetsTheFreezesAndKeepsThePosition)
{
    FlushToZero ftz;
    Rig<FreezeMachine> rig;
    rig.source = voice;
    rig.hold(rig.freeze, 1.0f);
    rig.run(0.3);
    ASSERT_TRUE(rig.m->isSlotActive(3));
    rig.m->setSampleRate(96000.0);
    rig.rate = 96000.0;
    bool frozen[4];
    EXPECT_FALSE(rig.m->getCapture().freeze.getFrozenSlots(frozen) || frozen[0]);
    EXPECT_FALSE(rig.m->getVoice(3).getFrozenSlots(frozen) || frozen[3]);
    EXPECT_EQ(rig.m->getPosition(), 4.0f);
    EXPECT_TRUE(rig.m->isSlotActive(3));
    EXPECT_EQ(rig.m->getSampleRate(), 96000.0);

    rig.hold(rig.freeze, 0.0f);
    const int64_t from = rig.pos;
    while (rig.m->getPosition() > 0.0f && rig.pos < from + 96000)
    {
        rig.block(64);
    }
    EXPECT_NEAR(double(rig.pos - from), 0.1 * 96000.0, 64.0);
}

TEST(FreezeMachine, EmptyAndFullyDryBlocksChangeNothing)
{
    Rig<ArmedMachine> rig;
    rig.source = voice;
    rig.hold(rig.freeze, 1.0f);
    // A constant Dry/Wet of 0: no capture, no movement, the block as it was.
    rig.hold(rig.dryWet, 0.0f);
    rig.run(0.02,
            [&]
            {
                for (int i = 0; i < 64; ++i)
                {
                    const float x = voice(rig.pos - 64 + i);
                    EXPECT_EQ(rig.l[i], x);
                    EXPECT_EQ(rig.r[i], x);
                }
            });
    EXPECT_EQ(rig.m->getCapture().runs, 0);
    EXPECT_EQ(rig.m->getPosition(), 0.0f);
    EXPECT_FALSE(rig.m->isArmed());

    // An empty block does nothing either.
    rig.hold(rig.dryWet, 1.0f);
    rig.block(64);
    const float at = rig.m->getPosition();
    std::fill(rig.l, rig.l + 64, 0.25f);
    rig.in.count = 0;
    rig.m->process(rig.l, rig.r, rig.in);
    EXPECT_EQ(rig.l[0], 0.25f);
    EXPECT_EQ(rig.m->getCapture().runs, 1);
    EXPECT_EQ(rig.m->getPosition(), at);
}

// Unarmed, with the real spectral freeze: the four slots freeze and their voices run, but they
// never reach the output; the equal-power mix passes the input and Dry/Wet adds it to itself.
TEST(FreezeMachine, UnarmedEnginePassesTheInputThroughTheDryWetLaw)
{
    FlushToZero ftz;
    Rig<FreezeMachine> rig;
    rig.source = voice;
    rig.hold(rig.freeze, 1.0f);
    // A voice takes its slot over in the block after the one in which the capture froze it.
    bool frozen[4] = {};
    while (!frozen[0] && rig.pos < 48000)
    {
        rig.block(64);
        rig.m->getCapture().freeze.getFrozenSlots(frozen);
    }
    EXPECT_FALSE(rig.m->isSlotActive(0));
    rig.block(64);
    EXPECT_TRUE(rig.m->isSlotActive(0));
    bool exact = true;
    double voices = 0.0;
    rig.run(0.6,
            [&]
            {
                for (int i = 0; i < 64; ++i)
                {
                    exact = exact && rig.l[i] == voice(rig.pos - 64 + i) && rig.r[i] == rig.l[i];
                }
                for (int k = 0; k < 4; ++k)
                {
                    voices += std::fabs(rig.m->getVoiceOut(k, 0)[0]);
                }
            });
    EXPECT_TRUE(exact);
    EXPECT_FALSE(rig.m->isArmed());
    for (int k = 0; k < 4; ++k)
    {
        EXPECT_TRUE(rig.m->isSlotActive(k));
    }
    EXPECT_GT(voices, 0.0);

    rig.hold(rig.dryWet, 0.5f);
    rig.run(0.05,
            [&]
            {
                for (int i = 0; i < 64; ++i)
                {
                    exact = exact && rig.l[i] == 2.0f * voice(rig.pos - 64 + i);
                }
            });
    EXPECT_TRUE(exact);
}

// Switched off, the output fades to the input over 200 samples; faded out, the engine leaves
// the block untouched; switched on again, the fade restarts.
TEST(FreezeMachine, OnOffFadesOverTwoHundredSamples)
{
    Rig<FreezeMachine> rig;
    rig.source = [](int64_t) { return 0.5f; };
    rig.hold(rig.dryWet, 0.5f); // the unarmed output is twice the input
    rig.run(0.05);
    EXPECT_EQ(rig.l[63], 1.0f);
    rig.in.on = false;
    std::vector<float> out;
    for (int b = 0; b < 4; ++b)
    {
        rig.block(64);
        out.insert(out.end(), rig.l, rig.l + 64);
    }
    for (int i = 0; i < 200; i += 20)
    {
        EXPECT_NEAR(out[size_t(i)], 0.5f * (2.0f - 0.005f * float(i)), 1e-5f) << i;
    }
    EXPECT_EQ(out[201], 0.5f);
    EXPECT_EQ(rig.m->getOnFade(), 0.0f);

    rig.source = [](int64_t n)
    { return n % 2 == 0 ? std::numeric_limits<float>::quiet_NaN() : 0.5f; };
    rig.block(64);
    EXPECT_TRUE(std::isnan(rig.l[0])); // not even sanitised
    EXPECT_EQ(rig.l[1], 0.5f);

    rig.source = [](int64_t) { return 0.5f; };
    rig.in.on = true;
    rig.block(64);
    EXPECT_FLOAT_EQ(rig.l[0], 0.5f * 1.005f);
    EXPECT_FLOAT_EQ(rig.l[1], 0.5f * 1.01f);
}

// Four tones in turn while the position climbs: slot k of the capture freezes tone k.
constexpr double tones[4] = {330.0, 440.0, 587.0, 784.0};

struct FrozenTones
{
    Rig<ArmedMachine> rig;
    static constexpr double lead = 0.3;      // tone 0 before the freeze starts
    static constexpr double slope = 0.5870f; // 8 x^4 + 0.05 = 0.95 + 0.05: 1 s from 0 to 4

    FrozenTones()
    {
        const double rate = rig.rate;
        rig.source = [rate](int64_t n)
        {
            const double t = double(n) / rate;
            // Tone k from 0.1 s before the position passes k to 0.15 s after it.
            if (t >= lead + 0.9)
            {
                return 0.0f;
            }
            const int k = std::min(3, std::max(0, int(std::floor((t - lead + 0.1) / 0.25))));
            return float(0.3 * std::sin(2.0 * M_PI * tones[k] * t));
        };
        rig.run(lead);
        rig.in.riseTime = float(slope);
        rig.hold(rig.freeze, 1.0f);
        rig.run(2.0);
    }
};

TEST(FreezeMachine, ArmedVoicesReplayTheirOwnSlots)
{
    FlushToZero ftz;
    FrozenTones f;
    Rig<ArmedMachine>& rig = f.rig;
    ASSERT_TRUE(rig.m->isArmed());
    ASSERT_EQ(rig.m->getArmRamp(), 1.0f);
    // Held fully frozen: constant weights, all wet.
    for (int k = 0; k < 4; ++k)
    {
        EXPECT_FALSE(rig.m->isSlotGainPerSample(k));
        EXPECT_EQ(rig.m->getSlotGain(k)[0], 1.0f);
        EXPECT_TRUE(rig.m->isSlotActive(k));
    }
    EXPECT_FALSE(rig.m->isDryGainPerSample());
    EXPECT_EQ(rig.m->getDryGain()[0], 0.0f);

    for (int k = 0; k < 4; ++k)
    {
        SCOPED_TRACE(k);
        for (int j = 0; j < 4; ++j)
        {
            rig.hold(rig.level[j], j == k ? 1.0f : 0.0f);
        }
        rig.run(0.1);
        std::vector<float> out;
        rig.run(0.2, [&] { out.insert(out.end(), rig.l, rig.l + 64); });
        double p[4];
        for (int j = 0; j < 4; ++j)
        {
            p[j] = powerAt(out.data(), int(out.size()), tones[j], rig.rate);
        }
        for (int j = 0; j < 4; ++j)
        {
            if (j != k)
            {
                EXPECT_GT(p[k], 100.0 * p[j]) << "tone " << j;
            }
        }
    }
}

// The mixes of the armed engine: the equal-power crossfade of the dry input with the voices (at
// the position 1 the input at sqrt(3/4), slot 0 at sqrt(1/4)), then Dry/Wet below the middle,
// which turns the crossfaded block down to wet = 2 Dry/Wet and adds the input at full level.
TEST(FreezeMachine, ArmedMixesFollowTheEqualPowerAndDryWetLaws)
{
    FlushToZero ftz;
    FrozenTones f;
    Rig<ArmedMachine>& rig = f.rig;
    constexpr double dryTone = 1000.0;
    constexpr double dryAmp = 0.3;
    const double rate = rig.rate;
    rig.source = [rate](int64_t n)
    { return float(dryAmp * std::sin(2.0 * M_PI * dryTone * double(n) / rate)); };
    for (int j = 0; j < 4; ++j)
    {
        rig.hold(rig.level[j], j == 0 ? 1.0f : 0.0f);
    }
    // The amplitudes of the slot-0 tone and of the dry tone over 0.2 s.
    auto amplitudes = [&]
    {
        std::vector<float> out;
        rig.run(0.2, [&] { out.insert(out.end(), rig.l, rig.l + 64); });
        const int n = int(out.size());
        auto amp = [&](double freq)
        { return 2.0 * std::sqrt(powerAt(out.data(), n, freq, rate)) / n; };
        return std::make_pair(amp(tones[0]), amp(dryTone));
    };
    rig.run(0.1);
    const auto wet = amplitudes(); // the position at 4: the voices alone
    EXPECT_GT(wet.first, 0.01);
    EXPECT_LT(wet.second, 1e-3 * dryAmp);

    rig.hold(rig.freeze, 0.25f);
    rig.run(0.2);
    const auto at1 = amplitudes();
    EXPECT_NEAR(at1.second / dryAmp, std::sqrt(0.75), 0.01);
    EXPECT_NEAR(at1.first / wet.first, 0.5, 0.01);

    rig.hold(rig.dryWet, 0.25f); // wet 0.5, dry 1
    rig.run(0.05);
    const auto mixed = amplitudes();
    EXPECT_NEAR(mixed.second / dryAmp, 0.5 * std::sqrt(0.75) + 1.0, 0.01);
    EXPECT_NEAR(mixed.first / at1.first, 0.5, 0.01);
}

// From the first capture value on, the wet path fades in over a quarter of the rise time.
TEST(FreezeMachine, ArmingFadesTheWetPathIn)
{
    FlushToZero ftz;
    Rig<ArmedMachine> rig;
    rig.in.riseTime = 0.5f; // 0.55 s from 0 to 4
    rig.m->getCapture().report = 0.0f;
    rig.hold(rig.freeze, 0.25f);
    rig.run(0.2);
    EXPECT_FALSE(rig.m->isArmed());
    EXPECT_EQ(rig.m->getDryGain()[0], 1.0f);

    rig.m->getCapture().report = 0.5f;
    const int64_t from = rig.pos;
    rig.block(64);
    EXPECT_TRUE(rig.m->isArmed());
    EXPECT_TRUE(rig.m->isDryGainPerSample());
    EXPECT_EQ(rig.m->getDryGain()[0], 1.0f); // the ramp starts at 0
    const float a = rig.m->getArmRamp();
    EXPECT_NEAR(a, 64.0 * rig.step(0.5), 1e-5);
    // dry = a d + (1 - a) with d = 3/4 at the position 1; slot 0 at a.
    EXPECT_NEAR(rig.m->getDryGain()[63], a * 0.75f + 1.0f - a, 1e-3f);
    EXPECT_NEAR(rig.m->getSlotGain(0)[63], a, 1e-3f);
    while (rig.m->getArmRamp() < 1.0f)
    {
        rig.block(64);
    }
    EXPECT_NEAR(double(rig.pos - from), 0.55 / 4.0 * rig.rate, 64.0);

    // Held at 0 until the position is back at 0, the engine disarms.
    rig.m->getCapture().report = 0.0f;
    rig.hold(rig.freeze, 0.0f);
    rig.block(64);
    EXPECT_TRUE(rig.m->isArmed()); // still falling
    rig.run(0.05);
    EXPECT_FALSE(rig.m->isArmed());
    EXPECT_EQ(rig.m->getArmRamp(), 0.0f);
}

// With a scan shape above 0 the four frozen slots sound in turn, a quarter cycle apart, each gate
// slewing by at most 500 / rate per sample; a scan shape of 0 leaves the gates where they are.
TEST(FreezeMachine, ScanGateChopsTheSlotsInTurn)
{
    FlushToZero ftz;
    FrozenTones f;
    Rig<ArmedMachine>& rig = f.rig;
    const float slew = float(500.0 / rig.rate);

    // A phase jump: the gate of slot 0 closes at the slew rate.
    rig.in.scanShape = 1.0f;
    rig.hold(rig.scan, 0.0f);
    rig.run(0.01);
    EXPECT_EQ(rig.m->getGateValue(0), 1.0f);
    EXPECT_EQ(rig.m->getGateValue(2), 0.0f);
    EXPECT_FALSE(rig.m->isGateRamping(0));
    rig.hold(rig.scan, 0.5f);
    rig.block(64);
    ASSERT_TRUE(rig.m->isGateRamping(0));
    EXPECT_NEAR(rig.m->getGate(0)[0], 1.0f - slew, 1e-6f);
    EXPECT_NEAR(rig.m->getGate(0)[47], 1.0f - 48.0f * slew, 1e-5f);
    EXPECT_NEAR(rig.m->getGate(2)[47], 48.0f * slew, 1e-5f);
    EXPECT_TRUE(rig.m->isSlotGainPerSample(0));
    EXPECT_EQ(rig.m->getSlotGain(0)[47], rig.m->getGate(0)[47]);

    // A scan phase that varies: two cycles per second. Each window centred on phase k / 4 is
    // dominated by tone k.
    rig.in.scan.varies = 1;
    const double cycle = 0.5 * rig.rate;
    std::vector<float> out;
    std::vector<float> prevGate(4, -1.0f);
    float maxMove = 0.0f;
    for (int b = 0; b < int(2.0 * cycle / 64); ++b)
    {
        for (int i = 0; i < 64; ++i)
        {
            rig.scan[i] = float(std::fmod(double(b * 64 + i) / cycle, 1.0));
        }
        rig.block(64);
        out.insert(out.end(), rig.l, rig.l + 64);
        for (int k = 0; k < 4; ++k)
        {
            for (int i = 0; i < 64; ++i)
            {
                const float g = rig.m->getGate(k)[rig.m->isGateRamping(k) ? i : 0];
                if (prevGate[size_t(k)] >= 0.0f)
                {
                    maxMove = std::max(maxMove, std::fabs(g - prevGate[size_t(k)]));
                }
                prevGate[size_t(k)] = g;
            }
        }
    }
    EXPECT_LE(maxMove, slew * 1.0001f);
    const int window = int(0.03 * cycle);
    for (int k = 0; k < 4; ++k)
    {
        SCOPED_TRACE(k);
        const int centre = int(cycle) + int(0.25 * k * cycle); // the second cycle
        const float* x = out.data() + centre - window / 2;
        double p[4];
        for (int j = 0; j < 4; ++j)
        {
            p[j] = powerAt(x, window, tones[j], rig.rate);
        }
        for (int j = 0; j < 4; ++j)
        {
            if (j != k)
            {
                EXPECT_GT(p[k], 30.0 * p[j]) << "tone " << j;
            }
        }
    }

    // Shape 0: the gates keep their values and are not applied.
    float kept[4];
    for (int k = 0; k < 4; ++k)
    {
        kept[k] = rig.m->getGateValue(k);
    }
    rig.in.scanShape = 0.0f;
    rig.in.scan.varies = 0;
    rig.hold(rig.scan, 0.6f);
    rig.run(0.01);
    for (int k = 0; k < 4; ++k)
    {
        EXPECT_EQ(rig.m->getGateValue(k), kept[k]);
        EXPECT_FALSE(rig.m->isSlotGainPerSample(k));
        EXPECT_EQ(rig.m->getSlotGain(k)[0], 1.0f);
    }

    // Slots 2 and 3 released: their gates stay where they are while slot 0's moves.
    rig.hold(rig.freeze, 0.25f);
    rig.run(0.2);
    ASSERT_FALSE(rig.m->isSlotActive(2));
    rig.in.scanShape = 1.0f;
    rig.hold(rig.scan, 0.5f);
    rig.run(0.01);
    EXPECT_EQ(rig.m->getGateValue(0), 0.0f);
    EXPECT_EQ(rig.m->getGateValue(2), kept[2]);
    EXPECT_EQ(rig.m->getGateValue(3), kept[3]);
}

// Voice k replays slot k alone with slot k's crystalise and comb settings.
TEST(FreezeMachine, EachVoiceTakesItsSlotSettings)
{
    FlushToZero ftz;
    Rig<FreezeMachine> rig;
    rig.source = voice;
    rig.hold(rig.freeze, 1.0f);
    for (int k = 0; k < 4; ++k)
    {
        rig.in.slots[k] = {0.1f + 0.2f * k, 0.05f * k, 0.3f + 0.1f * k, 0.9f - 0.2f * k};
    }
    rig.run(0.5);
    for (int k = 0; k < 4; ++k)
    {
        SCOPED_TRACE(k);
        ASSERT_TRUE(rig.m->isSlotActive(k));
        const auto& v = rig.m->getVoice(k);
        const FreezeMachineSlotSettings& s = rig.in.slots[k];
        EXPECT_FLOAT_EQ(float(v.getParamVal(0, 12)), s.crystalAmount);
        EXPECT_FLOAT_EQ(float(v.getParamVal(0, 13)), s.crystalRadius);
        EXPECT_FLOAT_EQ(float(v.getParamVal(0, 9)), s.combNumber);
        EXPECT_FLOAT_EQ(float(v.getParamVal(0, 8)), s.combMix);
        EXPECT_EQ(v.getParamVal(0, 10), 0.0);
        EXPECT_EQ(v.getParamVal(0, 11), 0.5);
        for (int j = 0; j < 4; ++j)
        {
            EXPECT_EQ(v.getParamVal(0, 2 * j), 1.0);
            EXPECT_EQ(v.getParamVal(0, 2 * j + 1), j == k ? 1.0 : 0.0);
        }
    }
}

// A block longer than 64 samples runs as its pieces of 64 would.
TEST(FreezeMachine, LongBlocksRunInPiecesOf64)
{
    FlushToZero ftz;
    Rig<ArmedMachine> a;
    Rig<ArmedMachine> b;
    std::vector<float> fa(160);
    std::vector<float> la(160), ra(160), lb(160), rb(160);
    for (auto* rig : {&a, &b})
    {
        rig->in.freeze = {fa.data(), 1};
        rig->in.scanShape = 0.7f;
    }
    std::vector<float> scan(160);
    a.in.scan = b.in.scan = {scan.data(), 1};
    for (int blk = 0; blk < 200; ++blk)
    {
        for (int i = 0; i < 160; ++i)
        {
            const int64_t n = int64_t(blk) * 160 + i;
            fa[size_t(i)] = std::min(1.0f, float(n) / 20000.0f);
            scan[size_t(i)] = float(std::fmod(double(n) / 9000.0, 1.0));
            la[size_t(i)] = ra[size_t(i)] = lb[size_t(i)] = rb[size_t(i)] = voice(n);
        }
        a.in.count = 160;
        a.m->process(la.data(), ra.data(), a.in);
        for (int pos = 0; pos < 160; pos += 64)
        {
            FreezeMachineInputs piece = b.in;
            piece.freeze.values += pos;
            piece.scan.values += pos;
            piece.count = std::min(64, 160 - pos);
            b.m->process(lb.data() + pos, rb.data() + pos, piece);
        }
        ASSERT_EQ(la, lb) << blk;
        ASSERT_EQ(ra, rb) << blk;
    }
    EXPECT_TRUE(a.m->isArmed());
    EXPECT_EQ(a.m->getPosition(), 4.0f);
}

// The fault classes at every rate, unarmed and armed, on a path that moves everything: bad
// samples in give finite samples out, silence in gives exact silence out (no subnormals), and no
// block allocates.
TEST(FreezeMachine, FaultClasses)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (double rate : {44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0})
    {
        for (int armedKind = 0; armedKind < 2; ++armedKind)
        {
            for (int silent = 0; silent < 2; ++silent)
            {
                SCOPED_TRACE(testing::Message() << rate << (armedKind ? " armed" : " unarmed")
                                                << (silent ? " silence" : " bad samples"));
                auto drive = [&](auto& rig)
                {
                    rig.source = [&](int64_t n) -> float
                    {
                        if (silent != 0)
                        {
                            return 0.0f;
                        }
                        if (n % 331 == 5)
                        {
                            return n % 2 == 0 ? nan : -inf;
                        }
                        return float(0.4 * std::sin(0.0573 * double(n)));
                    };
                    rig.in.riseTime = 0.1f;
                    rig.in.scanShape = 0.6f;
                    rig.in.scan.varies = 1;
                    rig.in.dryWet.varies = 1;
                    bool finite = true;
                    bool zero = true;
                    int b = 0;
                    const std::function<void()> each = [&]
                    {
                        ++b;
                        for (int i = 0; i < 64; ++i)
                        {
                            finite = finite && std::isfinite(rig.l[i]) && std::isfinite(rig.r[i]);
                            zero = zero && rig.l[i] == 0.0f && rig.r[i] == 0.0f;
                            rig.scan[i] = float(std::fmod((b * 64 + i) / 5000.0, 1.0));
                            rig.dryWet[i] = 0.6f + 0.3f * float(i) / 64.0f;
                        }
                        rig.hold(rig.freeze, b < 100 ? 1.0f : 0.6f);
                        rig.block(37);
                        rig.block(1);
                    };
                    testsupport::AllocCounter count;
                    rig.run(0.4, each);
                    const size_t allocs = count.count();
                    EXPECT_TRUE(finite);
                    EXPECT_TRUE(silent == 0 || zero);
                    EXPECT_EQ(allocs, 0u);
                    EXPECT_GT(rig.m->getPosition(), 0.0f);
                };
                if (armedKind == 0)
                {
                    Rig<FreezeMachine> rig(rate);
                    drive(rig);
                }
                else
                {
                    Rig<ArmedMachine> rig(rate);
                    drive(rig);
                    EXPECT_TRUE(rig.m->isArmed());
                }
            }
        }
    }
}

// Running out of memory at any allocation of the construction throws and leaks nothing.
TEST(FreezeMachine, ConstructionFailureThrowsAndLeaksNothing)
{
    const auto sweep = testsupport::failEachAllocation([] { FreezeMachine m(48000.0); });
    EXPECT_EQ(sweep.unreportedAt, -1);
    EXPECT_EQ(sweep.leakAt, -1);
    EXPECT_TRUE(sweep.built);
}

} // namespace
