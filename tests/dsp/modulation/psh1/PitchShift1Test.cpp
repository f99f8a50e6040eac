// The pitch shifter: an octave up and down within a few cents, plain delay at pitch 0, the
// small ratios that count as no transposition, and silence after a reset or a clear.
#include "dsp/modulation/psh1/PitchShift1.h"
#include "dsp/framework/PluginPoolHostMini.h"
#include "dsp/framework/piapi/PluginEvent.h"
#include "tests/support/EffectRunner.h"
#include "tests/support/FlushToZero.h"
#include "tests/support/ToneFit.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

using mfx::pi::psh1::PitchShift1;
using namespace testsupport;

constexpr double rate = 44100.0;

double cents(double f, double ref)
{
    return 1200.0 * std::log2(f / ref);
}

TEST(PitchShift1, OctaveUpAndDown)
{
    FlushToZero ftz;
    struct Case
    {
        float pitchNrm;
        double expected;
    };
    for (const Case c : {Case{1.0f, 880.0}, Case{0.0f, 220.0}, Case{0.5f, 440.0}})
    {
        mfx::PluginPoolHostMini host;
        PitchShift1 fx(host);
        int latency = 0;
        fx.reset(rate, 64, latency);
        EffectRunner run(fx);
        run.set(PitchShift1::paramPitch, c.pitchNrm);
        const Signal y = run.run(sineWave(440.0, rate, size_t(rate * 2.5), 0.5), 1, 1, 64)[0];
        const size_t from = size_t(rate), len = size_t(rate * 1.5);
        const double f =
            peakFrequency(y, from, len, rate, c.expected * 0.99, c.expected * 1.01, 0.25);
        EXPECT_NEAR(cents(f, c.expected), 0.0, 5.0) << c.expected;
        // The whole tone moved: at full level there, nothing left at the input's pitch.
        const double level = toneLevel(y, from, len, f, rate);
        EXPECT_NEAR(level, 0.5, 0.05) << c.expected;
        if (c.expected != 440.0)
        {
            EXPECT_LT(decibels(toneLevel(y, from, len, 440.0, rate) / level), -40.0);
        }
        EXPECT_EQ(fx.getReader(0).isShifting(), c.pitchNrm != 0.5f);
    }
}

TEST(PitchShift1, PitchZeroIsTheInputDelayedByTheShortestDelay)
{
    FlushToZero ftz;
    mfx::PluginPoolHostMini host;
    PitchShift1 fx(host);
    int latency = -1;
    fx.reset(rate, 64, latency);
    EXPECT_EQ(latency, 0);
    EffectRunner run(fx);
    const Signal in = sineWave(300.0, rate, 8192, 0.5);
    const Signal y = run.run(in, 1, 1, 64)[0];
    // The Hermite interpolator reads between whole samples: compare with the input delayed by
    // the same amount through the same formula's ideal, a delayed sine.
    const double d = double(fx.getMinUsableDelay()) * rate;
    for (size_t i = 1024; i < in.size(); ++i)
        ASSERT_NEAR(y[i], 0.5 * std::sin(2.0 * M_PI * 300.0 * (double(i) - d) / rate), 2e-3) << i;
}

TEST(PitchShift1, RatiosWithinAThousandthAreNoTransposition)
{
    // Pitch values of 0.001 and 0.0015 octaves: ratios 1.00069 and 1.00104.
    for (const auto& c : {std::pair<double, bool>{0.001, false}, {0.0015, true}})
    {
        mfx::PluginPoolHostMini host;
        PitchShift1 fx(host);
        int latency = 0;
        fx.reset(rate, 64, latency);
        EffectRunner run(fx);
        run.set(PitchShift1::paramPitch, float((c.first + 1.0) / 2.0));
        run.run(Signal(64, 0.0f), 1, 1, 64);
        EXPECT_EQ(fx.getReader(0).isShifting(), c.second) << c.first;
    }
}

// A reset (as a change of the sample rate gives it) or a clear, then silence: nothing of what
// the lines held before comes out. At +1 octave the heads used to replay it at 0.41 for 150 ms.
TEST(PitchShift1, SilenceAfterAResetOrAClear)
{
    FlushToZero ftz;
    enum class Action
    {
        resetSameRate,
        resetNewRate,
        clear
    };
    for (const Action a : {Action::resetSameRate, Action::resetNewRate, Action::clear})
    {
        for (const float pitchNrm : {1.0f, 0.0f, 0.5f})
        {
            SCOPED_TRACE(testing::Message() << "action " << int(a) << ", pitch " << pitchNrm);
            EffectRig<PitchShift1> r(rate);
            r.run.set(PitchShift1::paramPitch, pitchNrm);
            r.run.run(sineWave(440.0, rate, size_t(rate), 0.8), 1, 1, 64);
            double after = rate;
            if (a == Action::clear)
            {
                r.run.push(mfx::piapi::PluginEvent::makeReset(false, true));
            }
            else
            {
                after = a == Action::resetNewRate ? 48000.0 : rate;
                int latency = 0;
                r.fx.reset(after, 64, latency);
            }
            const Signal y = r.run.run(Signal(size_t(after / 2), 0.0f), 1, 1, 64)[0];
            float peak = 0;
            for (float x : y)
                peak = std::max(peak, std::fabs(x));
            EXPECT_EQ(peak, 0.0f);
        }
    }
}

} // namespace
