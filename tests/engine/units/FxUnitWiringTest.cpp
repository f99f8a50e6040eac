// Units of the types whose DSP object is built run it: the delay of type 0 and the freezes of
// types 89 and 90, driven through the unit's block path with the values the engines leave.
#include "engine/modules/Wendle_FX_Delay.h"
#include "engine/shapes/ShapeGeneratorEngine.h"
#include "engine/units/FxUnit.h"
#include "engine/units/adapters/FxPluginAdapter.h"

#include "tests/engine/units/FxUnitTestUtil.h"
#include "tests/support/FlushToZero.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace
{
using testsupport::FlushToZero;
using testsupport::harmonicVoice;
using testsupport::rms;
using unittest::UnitRig;
} // namespace

// "1 frz" rises through 0.5 inside a sub-block while the voice sings and is then held at 1;
// with silence fed in afterwards the unit keeps producing the frozen voice at a steady level.
TEST(FxUnitWiring, FreezeUnitHoldsTheVoiceThroughSilence)
{
    FlushToZero ftz;
    const double rate = 48000.0;
    for (int type : {FxTypeId::woxSpectralFreeze, FxTypeId::woxVelvetFreeze})
    {
        SCOPED_TRACE(type);
        UnitRig u(type, rate);
        const size_t half = size_t(rate / 2);
        const size_t total = 8 * half;
        std::vector<float> l(total, 0.0f), r(total, 0.0f);
        for (size_t i = 0; i < 2 * half; ++i)
            l[i] = r[i] = 0.5f * harmonicVoice(double(i), rate);

        u.runAll(l, r, 0, half);
        // The rise lands at sample 20 of a sub-block: the unit cuts the block there.
        ShapeGeneratorEngine& frz = *u.engines[0];
        frz.varies = 1;
        for (int k = 0; k < 64; ++k)
            frz.block[k] = k >= 20 ? 1.0f : 0.0f;
        u.run(l.data() + half, r.data() + half, 64);
        u.hold(0, 1.0f);
        u.runAll(l, r, half + 64, total);

        // Silence from 1 s on; successive half seconds after the voice has gone.
        std::vector<double> levels;
        for (size_t s = 3; s < 8; ++s)
            levels.push_back(rms(l, s * half, half));
        EXPECT_GT(levels[0], 0.01);
        for (size_t s = 1; s < levels.size(); ++s)
            EXPECT_NEAR(20.0 * std::log10(levels[s] / levels[s - 1]), 0.0, 1.0) << s;

        float bands[32];
        bool frozen = false;
        EXPECT_EQ(u.unit.getSpectrumBands(bands, frozen), type == FxTypeId::woxSpectralFreeze);
        if (type == FxTypeId::woxSpectralFreeze)
        {
            EXPECT_TRUE(frozen);
            EXPECT_TRUE(std::any_of(bands, bands + 32, [](float b) { return b > 0.0f; }));
        }
    }
}

// A click through a type-0 unit comes out once, after the time that "Time" sets (about
// 8 t^4 seconds), and L/R 0 puts the left side at a sixteenth of it.
TEST(FxUnitWiring, DelayUnitDelaysAClickByItsTime)
{
    const double rate = 48000.0;
    struct Case
    {
        float time;
        float balance;
    };
    for (const Case c : {Case{0.25f, 0.5f}, Case{0.4f, 0.5f}, Case{0.5f, 0.0f}})
    {
        SCOPED_TRACE(c.time);
        UnitRig u(FxTypeId::delay, rate);
        u.hold(0, c.time);
        u.hold(1, 0.0f); // no feedback: one echo
        u.hold(2, 1.0f); // wet only
        u.hold(3, 1.0f);
        u.hold(4, c.balance);
        u.hold(5, 1.0f);
        const float span = float(u.unit.dsp.delay->getBufferLength() - 10);
        const float t4 = c.time * c.time * c.time * c.time;
        const double right = double(t4 * span);
        const double left = c.balance < 0.5f ? right / 16.0 : right;

        const size_t click = 1000; // after the 200-sample fade-in
        const size_t total = click + size_t(right) + 200;
        std::vector<float> l(total, 0.0f), r(total, 0.0f);
        l[click] = r[click] = 1.0f;
        u.runAll(l, r, 0, total);

        for (const auto& side : {std::make_pair(&l, left), std::make_pair(&r, right)})
        {
            const std::vector<float>& out = *side.first;
            const auto peak =
                std::max_element(out.begin(), out.end(),
                                 [](float a, float b) { return std::fabs(a) < std::fabs(b); });
            EXPECT_NEAR(double(peak - out.begin()), double(click) + side.second, 1.0);
            EXPECT_GT(std::fabs(*peak), 0.5f);
            // Nothing before the echo: the dry click is gone at Dry/Wet 1.
            EXPECT_TRUE(std::all_of(out.begin(), out.begin() + long(click + side.second) - 2,
                                    [](float x) { return x == 0.0f; }));
        }
        EXPECT_NEAR(right / rate, 8.0 * double(t4), 1e-3);
    }
}

// A rate that no effect can be built for (NaN, infinite, 0 or negative) still gives units that
// build, prepare, run and go; the unit keeps the rate rules, its object runs at 44100.
TEST(FxUnitWiring, RealObjectsNeverGetAnUnusableRate)
{
    const double rates[] = {std::nan(""), HUGE_VAL, 0.0, -5.0, 1000.0};
    for (int type : {0, 89, 90})
        for (double rate : rates)
        {
            SCOPED_TRACE(testing::Message() << type << " at " << rate);
            std::unique_ptr<UnitRig> u;
            ASSERT_NO_THROW(u = std::make_unique<UnitRig>(type, rate));
            EXPECT_EQ(std::isnan(u->unit.sampleRate), std::isnan(rate));
            ASSERT_NO_THROW(u->unit.prepare(rate, 1, nullptr));
            float l[64] = {1.0f}, r[64] = {1.0f};
            u->run(l, r, 64);
            EXPECT_TRUE(std::isfinite(l[0]) && std::isfinite(r[63]));
            if (type == FxTypeId::delay)
            {
                EXPECT_EQ(u->unit.dsp.delay->getSampleRate(), 44100.0);
            }
        }
}
