// The wah filter: where its response peaks over the frequency range and the selectivity, and the
// two channels filtered apart.
#include "dsp/shaping/wah1/Wah.h"
#include "tests/support/EffectRunner.h"
#include "tests/support/FlushToZero.h"
#include "tests/support/FrequencyResponse.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

using mfx::pi::wah1::Wah;
using namespace testsupport;

constexpr double rate = 44100;

TEST(Wah, ResponsePeaksAtTheFrequency)
{
    FlushToZero ftz;
    struct Case
    {
        float freqNrm; // -1: the default
        double sel;    // 0: the default
        double hz;
    };
    const Case cases[] = {
        {-1, 0, 120 * std::sqrt(32.0)}, // 678.8 Hz, selectivity 5
        {0, 0, 120},
        {1, 0, 3840},
        {-1, 1, 678.8},
        {-1, 32, 678.8},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.hz);
        SCOPED_TRACE(c.sel);
        EffectRig<Wah> r(rate);
        EXPECT_EQ(r.latency, 0);
        if (c.freqNrm >= 0)
            r.run.set(Wah::paramFreq, c.freqNrm);
        if (c.sel > 0)
            r.setNat(Wah::paramSelectivity, c.sel);
        // Let the ramps of the settings end before the impulse.
        r.run.run(Signal(2048, 0.0f), 1, 1, 64);
        const Signal h = impulseResponse(r.run, 1, 16384)[0];
        const double peak = responsePeak(h, rate, 60, 8000, 48);
        EXPECT_NEAR(peak / c.hz, 1.0, 0.05);
    }
}

TEST(Wah, ChannelsAreFilteredApart)
{
    FlushToZero ftz;
    EffectRig<Wah> stereo(rate), mono(rate);
    const Signal l = sineWave(678.8, rate, 4096, 0.5);
    const Signal rgt = sineWave(3000, rate, 4096, 0.5);
    const auto out = stereo.run.run({l, rgt}, 2, 64);
    const auto ref = mono.run.run({rgt}, 1, 64);
    EXPECT_EQ(out[1], ref[0]);
    // The resonance lifts the tone at the centre.
    EXPECT_GT(rms(out[0], 2048, 2048), 2 * rms(l, 2048, 2048));
}

} // namespace
