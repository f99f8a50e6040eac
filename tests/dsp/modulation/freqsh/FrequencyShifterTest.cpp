// The frequency shifter moves a tone by the shift, up or down, with the other sideband far
// below, and high-passes what a downward shift would fold through 0 Hz.
#include "dsp/modulation/freqsh/FrequencyShifter.h"
#include "dsp/framework/PluginPoolHostMini.h"
#include "tests/support/EffectRunner.h"
#include "tests/support/FlushToZero.h"
#include "tests/support/ToneFit.h"

#include <gtest/gtest.h>

namespace
{

using mfx::pi::freqsh::FrequencyShifter;
using namespace testsupport;

constexpr double rate = 44100.0;

// Normalised value of a shift in Hz (-2500 .. 2500 on one straight segment).
float shiftNrm(double hz)
{
    return float((hz + 2500.0) / 5000.0);
}

Signal shifted(double inHz, double shiftHz)
{
    mfx::PluginPoolHostMini host;
    FrequencyShifter fx(host);
    int latency = 0;
    fx.reset(rate, 64, latency);
    EffectRunner r(fx);
    r.set(FrequencyShifter::paramFreq, shiftNrm(shiftHz));
    return r.run(sineWave(inHz, rate, size_t(rate * 1.5)), 2, 2, 64)[0];
}

TEST(FrequencyShifter, MovesAToneUpAndDownWithTheImageFarBelow)
{
    FlushToZero ftz;
    struct Case
    {
        double shift, expected, image;
    };
    for (const Case c : {Case{100, 1100, 900}, Case{-100, 900, 1100}, Case{1000, 2000, 0.0}})
    {
        SCOPED_TRACE(c.shift);
        const Signal y = shifted(1000.0, c.shift);
        const size_t from = size_t(rate * 0.5), len = size_t(rate);
        const double f = peakFrequency(y, from, len, rate, c.expected - 20, c.expected + 20, 1.0);
        EXPECT_NEAR(f, c.expected, 0.5);
        const double level = toneLevel(y, from, len, c.expected, rate);
        EXPECT_NEAR(level, 0.5, 0.05);
        if (c.image > 0)
        {
            EXPECT_LT(decibels(toneLevel(y, from, len, c.image, rate) / level), -40.0);
        }
        EXPECT_LT(decibels(toneLevel(y, from, len, 1000.0, rate) / level), -40.0);
    }
}

TEST(FrequencyShifter, DownwardShiftHighPassesBelowTheShiftBeforeFolding)
{
    FlushToZero ftz;
    // 1 kHz lies below the 1500 Hz corner: about 8 dB down, then folded to 500 Hz.
    const Signal y = shifted(1000.0, -1500.0);
    const size_t from = size_t(rate * 0.5), len = size_t(rate);
    EXPECT_NEAR(peakFrequency(y, from, len, rate, 480, 520, 1.0), 500.0, 0.5);
    EXPECT_NEAR(decibels(toneLevel(y, from, len, 500.0, rate) / 0.5), -7.8, 1.0);
}

} // namespace
