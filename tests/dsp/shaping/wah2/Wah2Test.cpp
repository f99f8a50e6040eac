// The wah pedal circuit: the terms its component values give, the clipper's curve, the output
// bounds at any level and a model change that takes the pedal's damping along.
#include "dsp/shaping/wah2/Wah2.h"
#include "tests/support/EffectRunner.h"
#include "tests/support/FlushToZero.h"
#include "tests/support/FrequencyResponse.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{

using mfx::pi::wah2::Wah2;
using namespace testsupport;

constexpr double rate = 44100;

TEST(Wah2, ComponentValuesGiveTheCircuitsTerms)
{
    struct Case
    {
        int model;
        double gain, fres, q, fhp;
    };
    // GCB-95 and Extreme: the two ends of the table; Original differs in its inductor only.
    const Case cases[] = {{0, -32.24, 2250.8, 2.697, 234.05},
                          {5, -58.15, 2250.8, 12.61, 15.39},
                          {2, -28.072, 1959.1, 0, 234.05}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.model);
        const Wah2::ModelTerms t = Wah2::computeModel(c.model);
        EXPECT_NEAR(t.gain / c.gain, 1.0, 2e-4);
        EXPECT_NEAR(t.fres / c.fres, 1.0, 2e-4);
        if (c.q > 0)
        {
            EXPECT_NEAR(t.q / c.q, 1.0, 5e-4);
        }
        EXPECT_NEAR(t.fhp / c.fhp, 1.0, 2e-4);
    }
}

TEST(Wah2, ClipperIsContinuousWithinItsLimits)
{
    EXPECT_EQ(Wah2::clip(-5.0f), -0.92f);
    EXPECT_EQ(Wah2::clip(5.0f), 1.0f);
    EXPECT_EQ(Wah2::clip(0.5f), 0.5f);
    EXPECT_EQ(Wah2::clip(-0.7f), -0.7f);
    float prev = Wah2::clip(-2.0f);
    for (float h = -2.0f; h <= 2.0f; h += 1e-3f)
    {
        const float y = Wah2::clip(h);
        ASSERT_GE(y, prev - 1e-6f) << h; // rising, no step at the knees
        ASSERT_LT(y - prev, 2.5e-3f) << h;
        prev = y;
    }
}

TEST(Wah2, OutputStaysWithinTheClipperUpTo40Db)
{
    FlushToZero ftz;
    for (int model = 0; model < Wah2::nbrModels; ++model)
        for (float pos : {0.0f, 0.5f, 1.0f})
        {
            SCOPED_TRACE(model);
            SCOPED_TRACE(pos);
            EffectRig<Wah2> r(rate);
            r.setNat(Wah2::paramType, model);
            r.run.set(Wah2::paramPosition, pos);
            float lo = 0, hi = 0;
            for (double db : {0.0, 20.0, 40.0})
            {
                Signal in = whiteNoise(8192, 7, float(std::pow(10.0, db / 20)));
                const Signal s = sineWave(1200, rate, in.size(), std::pow(10.0, db / 20));
                for (size_t i = 0; i < in.size(); ++i)
                    in[i] = 0.5f * (in[i] + s[i]);
                const Signal out = r.run.run(in, 1, 1, 64)[0];
                for (float y : out)
                {
                    lo = std::min(lo, y);
                    hi = std::max(hi, y);
                }
            }
            // The clipper's span, 1.92, reached at both limits when driven that hard; the DC
            // blocker after it moves the wave by the clipped signal's slow mean, up to a tenth.
            EXPECT_LE(hi - lo, 1.92f * 1.1f);
            EXPECT_GT(hi - lo, 1.92f * 0.97f);
        }
}

TEST(Wah2, ModelChangeRecomputesThePedalDamping)
{
    FlushToZero ftz;
    // One effect switched to Extreme after a while in GCB-95, its memory cleared; the other in
    // Extreme from the start: the same response.
    EffectRig<Wah2> moved(rate), fresh(rate);
    fresh.setNat(Wah2::paramType, 5);
    fresh.run.run(Signal(256, 0.0f), 1, 1, 64);
    moved.run.run(Signal(256, 0.0f), 1, 1, 64);
    moved.setNat(Wah2::paramType, 5);
    moved.run.push(mfx::piapi::PluginEvent::makeReset(false, true));
    const Signal a = impulseResponse(moved.run, 1, 4096)[0];
    const Signal b = impulseResponse(fresh.run, 1, 4096)[0];
    EXPECT_EQ(a, b);
    // The pedal moves the peak: heel down (0) low, toe down (1) high.
    double peaks[2];
    for (int p = 0; p < 2; ++p)
    {
        EffectRig<Wah2> r(rate);
        r.run.set(Wah2::paramPosition, float(p));
        r.run.run(Signal(2048, 0.0f), 1, 1, 64);
        Signal imp(8192, 0.0f);
        imp[0] = 0.01f; // well inside the clipper
        peaks[p] = responsePeak(r.run.run(imp, 1, 1, 64)[0], rate, 200, 6000, 48);
    }
    EXPECT_GT(peaks[1], 2 * peaks[0]);
}

} // namespace
