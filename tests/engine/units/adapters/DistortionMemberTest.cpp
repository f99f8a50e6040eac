// The adapter members of the distortions (types 63 to 70 and 75): what Disto PWM 2 and Hyper
// Comb leave undriven, and two real distortions inside a unit with the fade-in, the two-segment
// Dry/Wet law and the delayed dry signal around them.
#include "engine/units/adapters/FxPluginAdapter.h"

#include "dsp/framework/PluginPoolHostMini.h"
#include "dsp/framework/piapi/ProcInfo.h"
#include "engine/units/FxTypeIds.h"
#include "engine/units/FxUnitDsp.h"
#include "engine/units/bindings/AdapterBindings.h"
#include "tests/engine/units/FxUnitTestUtil.h"
#include "tests/support/EffectRunner.h"
#include "tests/support/FlushToZero.h"
#include "tests/support/TestSignals.h"

#include "tests/engine/units/adapters/RecordingEffect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{

using mfx::piapi::PluginEvent;

// The unit's value arrays of an adapter type: M inputs, Dry/Wet and On.
struct Inputs
{
    explicit Inputs(int32_t m) : values(size_t(m), std::vector<float>(64, 0.0f)), blocks(size_t(m))
    {
        for (int32_t k = 0; k < m; ++k)
            set(k, 0.5f);
        std::fill(std::begin(dryWet), std::end(dryWet), 1.0f);
    }
    void set(int32_t k, float v)
    {
        std::fill(values[size_t(k)].begin(), values[size_t(k)].end(), v);
        blocks[size_t(k)] = {values[size_t(k)].data(), 0};
    }
    void run(FxPluginAdapter& a, float* l, float* r, int32_t count)
    {
        a.process(l, r, blocks.data(), int32_t(blocks.size()), FxParamBlock{dryWet, 0}, true,
                  count);
    }
    std::vector<std::vector<float>> values;
    std::vector<FxParamBlock> blocks;
    float dryWet[64];
};

TEST(DistortionMember, DistoPwm2FollowsOnlyItsDetectionParameters)
{
    testsupport::FlushToZero ftz;
    FxUnitDsp dsp(FxTypeId::woxDistoPwm2);
    dsp.create(48000.0, nullptr);
    FxPluginAdapter& a = *dsp.objectAs<FxPluginAdapter>();
    ASSERT_EQ(typeid(*a.getEffect()), typeid(mfx::pi::distpwm2::DistoPwm2));
    EXPECT_EQ(a.getTraits().nbrSlots, 18);
    EXPECT_EQ(a.getTraits().nbrInputs, 3);
    mfx::PluginPoolHostMini host;
    const mfx::pi::distpwm2::DistoPwm2 fresh(host);

    Inputs in(3);
    std::vector<float> l(64), r(64);
    for (int b = 0; b < 100; ++b)
    {
        // The three driven parameters wander over their whole range.
        for (int32_t k = 0; k < 3; ++k)
            in.set(k, float((b * (k + 3)) % 11) / 10.0f);
        for (size_t i = 0; i < 64; ++i)
            l[i] = r[i] = 0.3f * std::sin(0.05f * float(b * 64 + int(i)));
        in.run(a, l.data(), r.data(), 64);
        for (int32_t k = 3; k < 18; ++k)
        {
            ASSERT_EQ(a.getEffect()->getParamVal(0, k), fresh.getParamVal(0, k)) << k;
            ASSERT_EQ(a.getCachedValue(k), -1.0f) << k;
        }
        for (int32_t k = 0; k < 3; ++k)
            ASSERT_EQ(float(a.getEffect()->getParamVal(0, k)), in.values[size_t(k)][0]) << k;
    }
    // A constant Dry/Wet of 0 bypasses it like the other distortions: the input stays.
    std::fill(std::begin(in.dryWet), std::end(in.dryWet), 0.0f);
    const std::vector<float> before = l;
    in.run(a, l.data(), r.data(), 64);
    EXPECT_EQ(l, before);
}

using testsupport::RecordingEffect;

TEST(DistortionMember, HyperCombNeverSendsItsUpperVoicesAndRunsWhileFullyDry)
{
    const FxAdapterTraits t = fxAdapterTraits(FxTypeId::woxHyperComb);
    EXPECT_EQ(t.nbrSlots, 46);
    EXPECT_EQ(t.nbrInputs, 26);
    RecordingEffect* fake = nullptr;
    FxPluginAdapter a(44100.0, t,
                      [&fake](mfx::piapi::HostInterface& h)
                      {
                          auto e = std::make_unique<RecordingEffect>(h);
                          fake = e.get();
                          return e;
                      });
    // The unit hands all its 26 arrays, and a caller that passes more is cut to 26.
    Inputs in(46);
    std::fill(std::begin(in.dryWet), std::end(in.dryWet), 0.0f);
    std::vector<float> l(64, 0.1f), r(64, 0.1f);
    for (int b = 0; b < 20; ++b)
    {
        for (int32_t k = 0; k < 46; ++k)
            in.set(k, float((b + k) % 7) / 6.0f);
        in.run(a, l.data(), r.data(), 64);
    }
    EXPECT_EQ(fake->calls, 20); // at a constant Dry/Wet of 0
    ASSERT_FALSE(fake->events.empty());
    for (const PluginEvent& e : fake->events)
        ASSERT_LT(e.param.index, 26);
    for (int32_t k = 26; k < 46; ++k)
        EXPECT_EQ(a.getCachedValue(k), -1.0f);
}

struct UnitCase
{
    int32_t type;
    int32_t nbrInputs; // M: Dry/Wet at M, On at M + 1
    std::unique_ptr<mfx::piapi::PluginInterface> (*make)(mfx::piapi::HostInterface&);
};

template <class E> std::unique_ptr<mfx::piapi::PluginInterface> make(mfx::piapi::HostInterface& h)
{
    return std::make_unique<E>(h);
}

TEST(DistortionMember, RealDistortionsInAUnitFadeInAndMixByTheTwoSegmentLaw)
{
    testsupport::FlushToZero ftz;
    const double rate = 48000;
    const UnitCase cases[] = {{FxTypeId::woxDistoSimple, 3, &make<mfx::pi::dist1::DistoSimple>},
                              {FxTypeId::woxDiodeClipper, 4, &make<mfx::pi::dclip::DiodeClipper>}};
    for (const UnitCase& c : cases)
    {
        SCOPED_TRACE(c.type);
        unittest::UnitRig rig(c.type, rate);
        rig.hold(c.nbrInputs, 1.0f);     // Dry/Wet
        rig.hold(c.nbrInputs + 1, 1.0f); // On
        const size_t total = 64 * 40;
        std::vector<float> dry(total);
        for (size_t i = 0; i < total; ++i)
            dry[i] = 0.5f * testsupport::harmonicVoice(double(i), rate);
        std::vector<float> l = dry, r = dry;
        // Fully wet for 20 sub-blocks, then a Dry/Wet of 0.25: half the wet, all the dry.
        const size_t mixFrom = 64 * 20;
        for (size_t pos = 0; pos < total; pos += 64)
        {
            if (pos == mixFrom)
                rig.hold(c.nbrInputs, 0.25f);
            rig.run(l.data() + pos, r.data() + pos, 64);
        }

        // The same effect alone, given the values the adapter sent.
        const FxPluginAdapter& a = *rig.unit.dsp.objectAs<FxPluginAdapter>();
        ASSERT_TRUE(a.hasEffect());
        mfx::PluginPoolHostMini host;
        auto fx = c.make(host);
        int latency = 0;
        fx->reset(rate, 64, latency);
        testsupport::EffectRunner run(*fx);
        for (int32_t k = 0; k < c.nbrInputs; ++k)
            run.set(k, a.getCachedValue(k));
        const auto wet = run.run({dry, dry}, 2, 64);
        // The dry signal of the mix meets the effect's output in time: the voice as it was
        // that many samples earlier.
        const double d = a.getDryDelay();
        EXPECT_GT(d, 3.0);

        double maxWet = 0;
        for (size_t i = 0; i < total; ++i)
        {
            const double w = wet[0][i];
            double want;
            if (i < 200)
            {
                const double f = 0.005 * double(i + 1); // one step of the fade per sample
                want = (1 - f) * dry[i] + f * w;
            }
            else if (i < mixFrom)
                want = w;
            else
                want = 0.5 * w + 0.5 * testsupport::harmonicVoice(double(i) - d, rate);
            maxWet = std::max(maxWet, std::fabs(w - dry[i]));
            ASSERT_NEAR(l[i], want, 1e-5) << i;
            ASSERT_EQ(l[i], r[i]) << i;
        }
        EXPECT_GT(maxWet, 0.05); // the effect does change the voice
    }
}

} // namespace
