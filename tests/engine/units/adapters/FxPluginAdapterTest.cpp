#include "engine/units/adapters/FxPluginAdapter.h"

#include "dsp/framework/piapi/ProcInfo.h"
#include "engine/units/FxTypeIds.h"
#include "engine/units/bindings/AdapterBindings.h"
#include "tests/support/AllocCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

using mfx::piapi::PluginEvent;

namespace
{

struct SeenEvent
{
    int timestamp, type, categ, index;
    float value;
};

// A stateless effect: out = gain * in + offset on the left, gain * in - offset on the right.
// It records what the adapter hands it.
class FakeEffect : public mfx::piapi::PluginInterface
{
public:
    explicit FakeEffect(mfx::piapi::HostInterface& h) : host(&h)
    {
        // Recording must not allocate inside the allocation checks.
        events.reserve(8192);
        eventsPerCall.reserve(8192);
    }

    int getState() const override { return resetCalls > 0 ? 1 : 0; }
    double getParamVal(int, int index) const override { return params[index]; }
    int reset(double rate, int maxBlock, int& latency) override
    {
        ++resetCalls;
        lastRate = rate;
        lastMaxBlock = maxBlock;
        latency = 37; // compensated only where the hooks ask for it
        return 0;
    }
    void process(mfx::piapi::ProcInfo& p) override
    {
        ++processCalls;
        lastProc = p;
        eventsPerCall.push_back(p.nbrEvents);
        for (int i = 0; i < p.nbrEvents; ++i)
        {
            const PluginEvent& e = *p.events[i];
            events.push_back({e.timestamp, e.type, e.param.categ, e.param.index, e.param.value});
            params[e.param.index] = e.param.value;
        }
        aligned = aligned && isAligned(p.dst[0]) && isAligned(p.dst[1]) && isAligned(p.src[0]) &&
                  isAligned(p.src[1]);
        for (int i = 0; i < p.nbrSpl; ++i)
        {
            p.dst[0][i] = gain * p.src[0][i] + offset;
            p.dst[1][i] = gain * p.src[1][i] - offset;
        }
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < p.nbrSpl; ++i)
            {
                past[c][(heard + size_t(i)) % pastLen] = p.src[c][i];
                ownDry[c][i] = past[c][(heard + size_t(i) + pastLen - ownDryDelay) % pastLen];
            }
        heard += size_t(p.nbrSpl);
    }

    static bool isAligned(const void* p) { return (reinterpret_cast<uintptr_t>(p) & 15) == 0; }

    // Its own dry signal, for the hook that asks for one: what it heard, this many samples late.
    static constexpr size_t ownDryDelay = 11;
    static constexpr size_t pastLen = 256;
    float past[2][pastLen] = {};
    size_t heard = 0;
    float ownDry[2][64] = {};

    mfx::piapi::HostInterface* host;
    float gain = 0.5f;
    float offset = 0.25f;
    int resetCalls = 0;
    double lastRate = 0.0;
    int lastMaxBlock = 0;
    int processCalls = 0;
    bool aligned = true;
    mfx::piapi::ProcInfo lastProc;
    std::vector<int> eventsPerCall;
    std::vector<SeenEvent> events;
    double params[64] = {};
};

// A parameter block over a test's array; the adapter only reads it.
FxParamBlock blockOf(const float* values, int32_t varies)
{
    return {const_cast<float*>(values), varies};
}

FxAdapterTraits traitsOf(int n, int m, bool bypass = true, float wetGain = 1.0f)
{
    FxAdapterTraits t;
    t.nbrSlots = n;
    t.nbrInputs = m;
    t.dryWetBypass = bypass;
    t.wetGain = wetGain;
    return t;
}

struct Fixture
{
    explicit Fixture(const FxAdapterTraits& t, double rate = 44100.0, FxEffectHooks hooks = {})
        : adapter(
              rate, t,
              [this](mfx::piapi::HostInterface& h)
              {
                  auto e = std::make_unique<FakeEffect>(h);
                  fake = e.get();
                  return e;
              },
              hooks)
    {
    }
    FakeEffect* fake = nullptr;
    FxPluginAdapter adapter;
};

// Four constant parameters, Dry/Wet and On, in the unit's argument form.
struct Params4
{
    float p[4][64];
    float dw[64];
    int32_t varies[4] = {0, 0, 0, 0};
    int32_t dwVaries = 0;
    bool on = true;

    Params4(float a, float b, float c, float d, float dryWet, bool isOn = true) : on(isOn)
    {
        const float v[4] = {a, b, c, d};
        for (int k = 0; k < 4; ++k)
            std::fill(std::begin(p[k]), std::end(p[k]), v[k]);
        std::fill(std::begin(dw), std::end(dw), dryWet);
    }
    void run(FxPluginAdapter& a, float* l, float* r, int32_t n) const
    {
        const FxParamBlock in[4] = {blockOf(p[0], varies[0]), blockOf(p[1], varies[1]),
                                    blockOf(p[2], varies[2]), blockOf(p[3], varies[3])};
        a.process(l, r, in, 4, blockOf(dw, dwVaries), on, n);
    }
};

std::vector<float> ramp(size_t n, float scale = 0.001f)
{
    std::vector<float> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = scale * float(i) - 0.3f;
    return v;
}

void runAll(FxPluginAdapter& a, const Params4& p, std::vector<float>& l, std::vector<float>& r,
            int block = 64)
{
    for (size_t pos = 0; pos < l.size(); pos += size_t(block))
        p.run(a, l.data() + pos, r.data() + pos, int32_t(std::min(size_t(block), l.size() - pos)));
}

} // namespace

TEST(FxPluginAdapter, ConstructionResetsTheEffectAtTheRateWithBlocksOf64)
{
    Fixture f(traitsOf(4, 4), 96000.0);
    EXPECT_EQ(f.fake->resetCalls, 1);
    EXPECT_EQ(f.fake->lastRate, 96000.0);
    EXPECT_EQ(f.fake->lastMaxBlock, 64);
    EXPECT_EQ(f.adapter.getFade(), 0.0f);
    EXPECT_EQ(f.adapter.getCachedValue(3), -1.0f);
    // The host object handed to the effect is a minimal pool host with index -1.
    auto* host = dynamic_cast<mfx::PluginPoolHostMini*>(f.fake->host);
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(host->getPluginIndex(), -1);

    // A new rate only resets the effect.
    std::vector<float> l = ramp(300), r = ramp(300);
    runAll(f.adapter, Params4(0.1f, 0.2f, 0.3f, 0.4f, 1.0f), l, r);
    const size_t sent = f.fake->events.size();
    f.adapter.reset(48000.0);
    EXPECT_EQ(f.fake->resetCalls, 2);
    EXPECT_EQ(f.fake->lastRate, 48000.0);
    EXPECT_EQ(f.adapter.getFade(), 1.0f);
    EXPECT_EQ(f.adapter.getCachedValue(2), 0.3f);
    runAll(f.adapter, Params4(0.1f, 0.2f, 0.3f, 0.4f, 1.0f), l, r);
    EXPECT_EQ(f.fake->events.size(), sent); // nothing changed, nothing sent
}

TEST(FxPluginAdapter, FirstBlockSendsAllParametersAndFadesInOver200Samples)
{
    Fixture f(traitsOf(4, 4));
    const std::vector<float> in = ramp(320);
    std::vector<float> l = in, r = in;
    runAll(f.adapter, Params4(0.1f, 0.2f, 0.3f, 0.4f, 1.0f), l, r);

    ASSERT_EQ(f.fake->eventsPerCall.size(), 5u);
    // A block of 0 samples changes nothing, not even the fade.
    {
        Fixture z(traitsOf(4, 4));
        Params4(0.1f, 0.2f, 0.3f, 0.4f, 1.0f).run(z.adapter, l.data(), r.data(), 0);
        EXPECT_EQ(z.adapter.getFade(), 0.0f);
        EXPECT_EQ(z.fake->processCalls, 0);
    }
    EXPECT_EQ(f.fake->eventsPerCall[0], 4);
    for (int k = 0; k < 4; ++k)
    {
        const SeenEvent& e = f.fake->events[size_t(k)];
        EXPECT_EQ(e.timestamp, 0);
        EXPECT_EQ(e.type, PluginEvent::typeParam);
        EXPECT_EQ(e.categ, 0);
        EXPECT_EQ(e.index, k);
        EXPECT_EQ(e.value, 0.1f * float(k + 1));
    }
    EXPECT_EQ(f.fake->eventsPerCall[1], 0);

    // The block record: two separate, aligned channel pairs, no auxiliary arrays.
    const mfx::piapi::ProcInfo& p = f.fake->lastProc;
    EXPECT_EQ(p.nbrSrcChn, 2);
    EXPECT_EQ(p.nbrDstChn, 2);
    EXPECT_EQ(p.reserved0, -1);
    EXPECT_EQ(p.reserved1, -1);
    EXPECT_EQ(p.reserved2, 0);
    EXPECT_EQ(p.dstAux, nullptr);
    EXPECT_EQ(p.srcAux, nullptr);
    EXPECT_EQ(p.nbrSpl, 64);
    EXPECT_TRUE(f.fake->aligned);

    // Fade-in from 0.005; the effect output alone from the 201st sample on. The reported
    // latency does not delay the input side of the crossfade.
    float fade = 0.005f;
    for (size_t i = 0; i < in.size(); ++i)
    {
        const float effect = 0.5f * in[i] + 0.25f;
        const float expected = i < 200 ? (1.0f - fade) * in[i] + fade * effect : effect;
        ASSERT_EQ(l[i], expected) << i;
        fade = std::min(1.0f, fade + 0.005f);
    }
    EXPECT_EQ(f.adapter.getFade(), 1.0f);
}

TEST(FxPluginAdapter, OffFromTheStartPassesBitForBitAndSendsNothing)
{
    Fixture f(traitsOf(4, 4));
    const std::vector<float> in = ramp(500);
    std::vector<float> l = in, r = in;
    runAll(f.adapter, Params4(0.1f, 0.2f, 0.3f, 0.4f, 1.0f, false), l, r);
    EXPECT_EQ(l, in);
    EXPECT_EQ(r, in);
    EXPECT_EQ(f.fake->processCalls, 0);
    EXPECT_TRUE(f.fake->events.empty());
}

TEST(FxPluginAdapter, SwitchingOffCrossfadesOver201Samples)
{
    Fixture f(traitsOf(4, 4));
    std::vector<float> warm = ramp(256), warmR = ramp(256);
    runAll(f.adapter, Params4(0.1f, 0.2f, 0.3f, 0.4f, 1.0f), warm, warmR);
    ASSERT_EQ(f.adapter.getFade(), 1.0f);

    const Params4 off(0.1f, 0.2f, 0.3f, 0.4f, 1.0f, false);
    const std::vector<float> in = ramp(400);
    std::vector<float> l = in, r = in;
    // 200 samples leave a residue of the effect, the 201st step ends the fade.
    size_t pos = 0;
    for (int n : {64, 64, 64, 8})
    {
        off.run(f.adapter, l.data() + pos, r.data() + pos, n);
        pos += size_t(n);
    }
    EXPECT_GT(f.adapter.getFade(), 0.0f);
    EXPECT_LT(f.adapter.getFade(), 1e-6f);
    off.run(f.adapter, l.data() + pos, r.data() + pos, 1);
    ++pos;
    EXPECT_EQ(f.adapter.getFade(), 0.0f);
    EXPECT_EQ(l[0], 0.5f * in[0] + 0.25f);
    EXPECT_NEAR(l[100], 0.5f * (0.5f * in[100] + 0.25f) + 0.5f * in[100], 1e-6f);

    // The next block returns at once.
    const int calls = f.fake->processCalls;
    off.run(f.adapter, l.data() + pos, r.data() + pos, 64);
    EXPECT_EQ(f.fake->processCalls, calls);
    for (size_t i = 201; i < pos + 64; ++i)
        ASSERT_EQ(l[i], in[i]) << i;
}

// Where the hooks ask for it the dry signal of the mix is as late as the effect reports its
// output to be: 37 samples here. A block bypassed at Dry/Wet 0 passes the input as it is, and the
// way into and out of such a block, or out of off, glides: at a Dry/Wet of 0.01 (the dry part
// whole, the wet one at 0.02) the output never steps by more than the tone does in one sample
// and the wet part's level, which comes and goes with the bypass.
TEST(FxPluginAdapter, DryIsAsLateAsTheEffectSaysWithoutAJumpAtABypass)
{
    FxEffectHooks hooks;
    hooks.alignDry = true;
    Fixture f(traitsOf(4, 4), 44100.0, hooks);
    f.fake->gain = 1.0f;
    f.fake->offset = 0.0f;
    const double w = 2 * M_PI * 1000.0 / 44100.0;
    const size_t len = 64 * 40;
    std::vector<float> in(len);
    for (size_t i = 0; i < len; ++i)
        in[i] = float(0.5 * std::sin(w * double(i)));
    std::vector<float> l = in, r = in;
    // Mixed, bypassed (blocks 10 to 12), mixed, off (20 to 25) and on again.
    for (size_t b = 0; b < len / 64; ++b)
    {
        const bool on = b < 20 || b >= 26;
        const float dryWet = (b >= 10 && b < 13) ? 0.0f : 0.01f;
        Params4(0.1f, 0.2f, 0.3f, 0.4f, dryWet, on)
            .run(f.adapter, l.data() + b * 64, r.data() + b * 64, 64);
    }
    EXPECT_EQ(f.adapter.getDryDelay(), 37.0);
    // The tone 37 samples late and a fiftieth of it on time, once the fade-in is over.
    for (size_t i = 256; i < 640; ++i)
        ASSERT_NEAR(l[i], 0.02f * in[i] + in[i - 37], 1e-6f) << i;
    // Bypassed from the second bypassed block on, and off after the fade-out.
    for (size_t i = 11 * 64; i < 13 * 64; ++i)
        ASSERT_EQ(l[i], in[i]) << i;
    for (size_t i = 20 * 64 + 256; i < 26 * 64; ++i)
        ASSERT_EQ(l[i], in[i]) << i;
    const double bound = 0.5 * w * 1.02 + 0.02 * 0.5;
    for (size_t i = 1; i < len; ++i)
        ASSERT_LE(std::fabs(l[i] - l[i - 1]), bound) << i;
    EXPECT_EQ(r, l);
}

// An effect that gives its own dry signal (11 samples late here, against 37 reported): the mix
// takes that one, and the effect runs at every Dry/Wet, 0 included, so that its dry signal
// follows the input throughout.
TEST(FxPluginAdapter, AnEffectsOwnDrySignalIsMixedAndNeverBypassed)
{
    FxEffectHooks hooks;
    hooks.alignDry = true;
    hooks.phaseDry = [](const mfx::piapi::PluginInterface& e, int chn)
    { return static_cast<const FakeEffect&>(e).ownDry[chn]; };
    Fixture f(traitsOf(4, 4), 44100.0, hooks);
    f.fake->gain = 1.0f;
    f.fake->offset = 0.0f;
    const size_t len = 64 * 20;
    std::vector<float> in(len);
    for (size_t i = 0; i < len; ++i)
        in[i] = float(0.5 * std::sin(2 * M_PI * 1000.0 / 44100.0 * double(i)));
    std::vector<float> l = in, r = in;
    // Mixed, then at Dry/Wet 0 (blocks 10 to 12), then mixed again.
    for (size_t b = 0; b < len / 64; ++b)
    {
        const float dryWet = (b >= 10 && b < 13) ? 0.0f : 0.01f;
        Params4(0.1f, 0.2f, 0.3f, 0.4f, dryWet)
            .run(f.adapter, l.data() + b * 64, r.data() + b * 64, 64);
    }
    EXPECT_EQ(f.fake->processCalls, int(len / 64));
    EXPECT_EQ(f.adapter.getDryDelay(), 0.0);
    // Past the fade-in: the dry part whole and 11 samples late, the wet part at 0.02 or none.
    for (size_t i = 256; i < len; ++i)
    {
        const bool mixed = i < 10 * 64 || i >= 13 * 64;
        ASSERT_NEAR(l[i], (mixed ? 0.02f * in[i] : 0.0f) + in[i - 11], 1e-6f) << i;
    }
    EXPECT_EQ(r, l);
}

TEST(FxPluginAdapter, ConstantDryWetZeroSkipsTheEffectUnlessTheMemberRunsAnyway)
{
    Fixture f(traitsOf(4, 4));
    const std::vector<float> in = ramp(256);
    std::vector<float> l = in, r = in;
    runAll(f.adapter, Params4(0.1f, 0.2f, 0.3f, 0.4f, 0.0f), l, r);
    EXPECT_EQ(l, in);
    EXPECT_EQ(f.fake->processCalls, 0);
    EXPECT_EQ(f.adapter.getFade(), 0.005f); // started, held while bypassed

    // Raising Dry/Wet resumes the effect; a change made meanwhile is sent with the first block.
    Params4 raised(0.1f, 0.9f, 0.3f, 0.4f, 1.0f);
    raised.run(f.adapter, l.data(), r.data(), 64);
    EXPECT_EQ(f.fake->processCalls, 1);
    EXPECT_EQ(f.fake->eventsPerCall[0], 4);
    EXPECT_EQ(f.fake->params[1], double(0.9f));

    // A varying Dry/Wet that starts at 0 is no bypass.
    Fixture v(traitsOf(4, 4));
    Params4 varying(0.1f, 0.2f, 0.3f, 0.4f, 0.0f);
    varying.dwVaries = 1;
    varying.run(v.adapter, l.data(), r.data(), 64);
    EXPECT_EQ(v.fake->processCalls, 1);

    // Members without the bypass run at Dry/Wet 0 and output the input.
    Fixture nb(traitsOf(4, 4, false));
    std::vector<float> nl = in, nr = in;
    runAll(nb.adapter, Params4(0.1f, 0.2f, 0.3f, 0.4f, 0.0f), nl, nr);
    EXPECT_EQ(nb.fake->processCalls, 4);
    for (size_t i = 0; i < in.size(); ++i)
        ASSERT_NEAR(nl[i], in[i], 1e-6f) << i;
}

TEST(FxPluginAdapter, DryWetTwoSegmentLaw)
{
    struct Case
    {
        float m;
        int32_t varies;
        float wet, dry;
    };
    const Case cases[] = {{0.25f, 0, 0.5f, 1.0f}, {0.5f, 0, 1.0f, 1.0f}, {0.75f, 0, 1.0f, 0.5f},
                          {1.0f, 0, 1.0f, 0.0f},  {1.0f, 1, 1.0f, 0.0f}, {0.5f, 1, 1.0f, 1.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.m << " varies " << c.varies);
        Fixture f(traitsOf(4, 4));
        std::vector<float> warm = ramp(256), warmR = ramp(256);
        runAll(f.adapter, Params4(0.1f, 0.2f, 0.3f, 0.4f, 1.0f), warm, warmR);
        Params4 p(0.1f, 0.2f, 0.3f, 0.4f, c.m);
        p.dwVaries = c.varies;
        const std::vector<float> in = ramp(64, 0.01f);
        std::vector<float> l = in, r = in;
        p.run(f.adapter, l.data(), r.data(), 64);
        for (size_t i = 0; i < 64; ++i)
        {
            ASSERT_EQ(l[i], c.wet * (0.5f * in[i] + 0.25f) + c.dry * in[i]) << i;
            ASSERT_EQ(r[i], c.wet * (0.5f * in[i] - 0.25f) + c.dry * in[i]) << i;
        }
    }

    // Per sample when it varies.
    Fixture f(traitsOf(4, 4));
    std::vector<float> warm = ramp(256), warmR = ramp(256);
    runAll(f.adapter, Params4(0.1f, 0.2f, 0.3f, 0.4f, 1.0f), warm, warmR);
    Params4 p(0.1f, 0.2f, 0.3f, 0.4f, 0.0f);
    p.dwVaries = 1;
    for (int i = 0; i < 64; ++i)
        p.dw[i] = float(i) / 63.0f;
    std::vector<float> l(64, 0.5f), r(64, 0.5f);
    p.run(f.adapter, l.data(), r.data(), 64);
    for (int i = 0; i < 64; ++i)
    {
        const float m = p.dw[i];
        ASSERT_FLOAT_EQ(l[size_t(i)],
                        std::min(1.0f, 2.0f * m) * 0.5f + std::min(1.0f, 2.0f - 2.0f * m) * 0.5f);
    }
}

TEST(FxPluginAdapter, ParameterEventsAtMostOnePerParameterPerBlockWithTheFirstValue)
{
    // Six slots, three fed by inputs: slots 3 to 5 are never sent.
    Fixture f(traitsOf(6, 3));
    float varying[64], constant[64], absentDw[64];
    for (int i = 0; i < 64; ++i)
        varying[i] = 0.2f + 0.01f * float(i);
    std::fill(std::begin(constant), std::end(constant), 0.5f);
    std::fill(std::begin(absentDw), std::end(absentDw), 1.0f);
    float l[64] = {}, r[64] = {};
    auto block = [&](const float* c, const float* third)
    {
        const FxParamBlock in[3] = {blockOf(varying, 1), blockOf(c, 0), blockOf(third, 0)};
        f.adapter.process(l, r, in, 3, blockOf(absentDw, 0), true, 64);
    };
    float nan[64];
    std::fill(std::begin(nan), std::end(nan), std::numeric_limits<float>::quiet_NaN());

    block(constant, nullptr); // the third input is absent
    ASSERT_EQ(f.fake->eventsPerCall.back(), 2);
    EXPECT_EQ(f.fake->events[0].index, 0);
    EXPECT_EQ(f.fake->events[0].value, 0.2f); // the first value of the varying block
    EXPECT_EQ(f.fake->events[1].index, 1);

    block(constant, nullptr); // varying again, constant unchanged
    ASSERT_EQ(f.fake->eventsPerCall.back(), 1);
    EXPECT_EQ(f.fake->events.back().index, 0);

    float other[64];
    std::fill(std::begin(other), std::end(other), 0.7f);
    block(other, nan); // changed, and a NaN is never equal to what was sent
    EXPECT_EQ(f.fake->eventsPerCall.back(), 3);
    block(other, nan);
    EXPECT_EQ(f.fake->eventsPerCall.back(), 2);
    block(constant, nan); // back to a value sent earlier: differs from the last one sent
    EXPECT_EQ(f.fake->eventsPerCall.back(), 3);
    EXPECT_EQ(f.fake->events.back().index, 2);
    for (const SeenEvent& e : f.fake->events)
        EXPECT_LT(e.index, 3);
}

TEST(FxPluginAdapter, SingleValueInputIsSentOnlyWhenItChanges)
{
    // The spectral freeze form: 13 arrays, then one single value (a block that does not vary),
    // then Dry/Wet.
    Fixture f(traitsOf(14, 14, true, 2.0f));
    float a[64];
    std::fill(std::begin(a), std::end(a), 0.0f);
    float dw[64];
    std::fill(std::begin(dw), std::end(dw), 1.0f);
    auto block = [&](float radius, float* l, float* r)
    {
        FxParamBlock in[14];
        for (int k = 0; k < 13; ++k)
            in[k] = blockOf(a, 0);
        in[13] = blockOf(&radius, 0);
        f.adapter.process(l, r, in, 14, blockOf(dw, 0), true, 64);
    };
    std::vector<float> l(256, 0.1f), r(256, 0.1f);
    block(0.3f, l.data(), r.data());
    ASSERT_EQ(f.fake->eventsPerCall.back(), 14);
    EXPECT_EQ(f.fake->events.back().index, 13);
    EXPECT_EQ(f.fake->events.back().value, 0.3f);
    block(0.3f, l.data() + 64, r.data() + 64);
    EXPECT_EQ(f.fake->eventsPerCall.back(), 0);
    block(0.6f, l.data() + 128, r.data() + 128);
    EXPECT_EQ(f.fake->eventsPerCall.back(), 1);
    block(0.6f, l.data() + 192, r.data() + 192);
    // The wet gain of 2 applies before the mix: once faded in, out = 2 x effect output.
    EXPECT_EQ(l[255], 2.0f * (0.5f * 0.1f + 0.25f));
    EXPECT_EQ(r[255], 2.0f * (0.5f * 0.1f - 0.25f));
}

TEST(FxPluginAdapter, SpectrumBandsAreZeroWhileFadedOut)
{
    static bool slotFrozen = false;
    FxEffectHooks hooks;
    hooks.bands = [](mfx::piapi::PluginInterface&, float* out, bool& frozen)
    {
        std::fill(out, out + 32, 0.5f);
        frozen = slotFrozen;
        return false;
    };
    hooks.firstSlotFrozen = [](const mfx::piapi::PluginInterface&) { return slotFrozen; };
    Fixture f(traitsOf(14, 14, true, 2.0f), 44100.0, hooks);
    float bands[32];
    std::fill(std::begin(bands), std::end(bands), 9.0f);
    bool frozen = true;
    EXPECT_TRUE(f.adapter.getSpectrumBands(bands, frozen));
    EXPECT_FALSE(frozen);
    EXPECT_EQ(bands[31], 0.0f);
    slotFrozen = true; // a frozen effect reports it while the adapter is off
    EXPECT_TRUE(f.adapter.getSpectrumBands(bands, frozen));
    EXPECT_TRUE(frozen);

    // Faded in: whatever the effect reports.
    std::vector<float> l = ramp(64), r = ramp(64);
    float dw[64];
    std::fill(std::begin(dw), std::end(dw), 1.0f);
    f.adapter.process(l.data(), r.data(), nullptr, 0, blockOf(dw, 0), true, 64);
    EXPECT_FALSE(f.adapter.getSpectrumBands(bands, frozen));
    EXPECT_EQ(bands[0], 0.5f);

    // Types without a band display report nothing.
    Fixture plain(traitsOf(4, 4));
    EXPECT_FALSE(plain.adapter.getSpectrumBands(bands, frozen));
}

TEST(FxPluginAdapter, TypeTraitsAndTypesWithoutAnEffect)
{
    const FxAdapterTraits sf = fxAdapterTraits(FxTypeId::woxSpectralFreeze);
    EXPECT_EQ(sf.nbrSlots, 14);
    EXPECT_EQ(sf.nbrInputs, 14);
    EXPECT_EQ(sf.wetGain, 2.0f);
    EXPECT_TRUE(sf.dryWetBypass);
    const FxAdapterTraits vf = fxAdapterTraits(FxTypeId::woxVelvetFreeze);
    EXPECT_EQ(vf.nbrSlots, 13);
    EXPECT_EQ(vf.wetGain, 1.0f);
    EXPECT_EQ(fxAdapterTraits(FxTypeId::woxDistoPwm2).nbrInputs, 3);
    EXPECT_EQ(fxAdapterTraits(FxTypeId::woxDistoPwm2).nbrSlots, 18);
    EXPECT_EQ(fxAdapterTraits(FxTypeId::woxHyperComb).nbrSlots, 46);
    EXPECT_EQ(fxAdapterTraits(FxTypeId::woxHyperComb).nbrInputs, 26);
    for (int t : {FxTypeId::woxFlancho, FxTypeId::woxFreeverb, FxTypeId::woxHyperComb})
        EXPECT_FALSE(fxAdapterTraits(t).dryWetBypass) << t;
    EXPECT_EQ(fxAdapterTraits(FxTypeId::lastEmpty).nbrSlots, 0);
    EXPECT_EQ(fxAdapterTraits(FxTypeId::woxFreezeMachine).nbrSlots, 0);

    // A type whose effect is not in the build passes the audio through.
    std::unique_ptr<FxPluginAdapter> a(
        FxAdapterBinding<>::create<FxPluginAdapter>(FxTypeId::woxColorMe, 44100.0, nullptr));
    EXPECT_FALSE(a->hasEffect());
    const std::vector<float> in = ramp(64);
    std::vector<float> l = in, r = in;
    float dw[64];
    std::fill(std::begin(dw), std::end(dw), 1.0f);
    a->process(l.data(), r.data(), nullptr, 0, blockOf(dw, 0), true, 64);
    EXPECT_EQ(l, in);
}

// The fault classes over the rates and the unit's sub-block sizes: non-finite input, silence,
// no allocation in process, and the same signal whatever the sub-block sizes.
TEST(FxPluginAdapter, FaultClassTable)
{
    std::vector<float> reference;
    for (double rate : {44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0})
    {
        for (int block : {1, 2, 3, 17, 63, 64})
        {
            SCOPED_TRACE(testing::Message() << rate << " Hz, blocks of " << block);
            Fixture f(traitsOf(4, 4), rate);
            f.fake->gain = 0.8f;
            f.fake->offset = 0.0f;
            std::vector<float> l(2000), r(2000);
            for (size_t i = 0; i < l.size(); ++i)
                l[i] = r[i] = 0.5f * std::sin(0.03f * float(i));
            l[700] = std::numeric_limits<float>::quiet_NaN();
            r[701] = std::numeric_limits<float>::infinity();
            std::fill(l.begin() + 1000, l.end(), 0.0f);
            std::fill(r.begin() + 1000, r.end(), 0.0f);
            const Params4 p(0.1f, 0.2f, 0.3f, 0.4f, 0.7f);
            {
                testsupport::AllocCounter allocs;
                runAll(f.adapter, p, l, r, block);
                EXPECT_EQ(allocs.count(), 0u);
            }
            for (size_t i = 0; i < l.size(); ++i)
            {
                if (i != 700 && i != 701)
                {
                    ASSERT_TRUE(std::isfinite(l[i]) && std::isfinite(r[i])) << i;
                }
            }
            EXPECT_TRUE(std::all_of(l.begin() + 1000, l.end(), [](float x) { return x == 0.0f; }));
            l[700] = 0.0f;
            r[701] = 0.0f;
            if (reference.empty())
                reference = l;
            EXPECT_EQ(l, reference);
        }
    }
}
