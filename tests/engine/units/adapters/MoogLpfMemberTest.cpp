// The Moog LPF member of the adapter (type 76): the gain-only mode, the level shift around the
// effect, the click-free mode change over two blocks, the cutoff jump rule, the three parameters
// held at 0, the wider Dry/Wet bypass, and the real ladder's output in time across a mode change.
#include "engine/units/adapters/FxPluginAdapter.h"

#include "dsp/shaping/moog1/MoogLpf.h"
#include "engine/units/FxTypeIds.h"
#include "engine/units/bindings/AdapterBindings.h"
#include "tests/engine/units/adapters/RecordingEffect.h"
#include "tests/support/EffectRunner.h"
#include "tests/support/FlushToZero.h"
#include "tests/support/ToneFit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace
{

using mfx::piapi::PluginEvent;
using testsupport::RecordingEffect;

constexpr int32_t nbrInputs = 9; // unit parameters 1 to 9 feed effect parameters 1 to 9

// A Moog LPF adapter around an effect that passes its input and records the events; the unit's
// value arrays of parameters 1 to 9, Dry/Wet and On.
struct MoogRig
{
    MoogRig()
        : adapter(44100.0, fxAdapterTraits(FxTypeId::woxMoogLpf),
                  [this](mfx::piapi::HostInterface& h)
                  {
                      auto e = std::make_unique<RecordingEffect>(h);
                      fake = e.get();
                      return e;
                  })
    {
        for (int32_t k = 0; k < nbrInputs; ++k)
            setConst(k + 1, 0.5f);
        std::fill(std::begin(dryWet), std::end(dryWet), 1.0f);
    }

    void setConst(int32_t param, float v)
    {
        std::fill(std::begin(values[param - 1]), std::end(values[param - 1]), v);
        varies[param - 1] = 0;
    }
    void setRamp(int32_t param, float from, float to, int32_t n)
    {
        for (int32_t i = 0; i < n; ++i)
            values[param - 1][i] = from + (to - from) * float(i) / float(n - 1);
        varies[param - 1] = 1;
    }

    // One block of a ramp signal; returns the input it gave.
    std::vector<float> run(int32_t mode, int32_t n = 64)
    {
        std::vector<float> in(static_cast<size_t>(n));
        for (int32_t i = 0; i < n; ++i)
            in[size_t(i)] = 0.25f + 0.001f * float(i);
        l = r = in;
        FxParamBlock blocks[nbrInputs];
        for (int32_t k = 0; k < nbrInputs; ++k)
            blocks[k] = {values[k], varies[k]};
        eventsBefore = fake->events.size();
        adapter.processWithMode(l.data(), r.data(), mode, blocks, nbrInputs, {dryWet, dryWetVaries},
                                on, n);
        return in;
    }
    // Past the first block's mode fade-in and the 200-sample on/off fade.
    void settle(int32_t mode)
    {
        for (int b = 0; b < 4; ++b)
            run(mode);
        ASSERT_EQ(adapter.getFade(), 1.0f);
    }
    std::vector<PluginEvent> newEvents() const
    {
        return {fake->events.begin() + long(eventsBefore), fake->events.end()};
    }

    RecordingEffect* fake = nullptr;
    FxPluginAdapter adapter;
    float values[nbrInputs][64];
    int32_t varies[nbrInputs] = {};
    float dryWet[64];
    int32_t dryWetVaries = 0;
    bool on = true;
    std::vector<float> l, r;
    size_t eventsBefore = 0;
};

// The filter's output gain at sample i of a fade over n samples.
float fadeIn(int i, int n)
{
    return std::min(float(i + 1) / float(n), 1.0f);
}

// The adapter turns the ladder's output back over, since the ladder inverts; the fake passes its
// input as it is, so its wet part comes out inverted.
float wetOf(float fakeOut)
{
    return -fakeOut;
}

TEST(MoogLpfMember, GainOnlyModeSquaresTheCutoffWithoutTheEffect)
{
    MoogRig m;
    m.setConst(2, 0.5f);
    m.settle(10);
    const int calls = m.fake->calls;
    const std::vector<float> in = m.run(10);
    for (size_t i = 0; i < in.size(); ++i)
        ASSERT_EQ(m.l[i], in[i] * 0.25f) << i;
    // A varying cutoff is a gain per sample.
    m.setRamp(2, 0.0f, 1.0f, 64);
    const std::vector<float> in2 = m.run(10);
    for (size_t i = 0; i < in2.size(); ++i)
        ASSERT_FLOAT_EQ(m.r[i], in2[i] * m.values[1][i] * m.values[1][i]) << i;
    EXPECT_EQ(m.fake->calls, calls);
}

// Around the effect the level goes down by 0.02 and up by 50 again, turned back over; the mode
// reaches it as mode / 9, and the first block fades in from 1/count of the filter's output.
TEST(MoogLpfMember, FilterModesRunTheEffectAtAShiftedLevel)
{
    MoogRig m;
    m.on = true;
    const std::vector<float> in = m.run(4);
    ASSERT_EQ(m.fake->calls, 1);
    const std::vector<PluginEvent> ev = m.newEvents();
    ASSERT_FALSE(ev.empty());
    EXPECT_EQ(ev[0].param.index, 0);
    EXPECT_FLOAT_EQ(ev[0].param.value, 4.0f / 9);
    // The first block: the mode's fade-in inside the on/off fade-in from 0.005.
    float f = 0.005f;
    for (size_t i = 0; i < in.size(); ++i)
    {
        const float wet = wetOf(in[i] * 0.02f * 50.0f) * fadeIn(int(i), 64);
        ASSERT_NEAR(m.l[i], (1 - f) * in[i] + f * wet, 1e-6f) << i;
        f += 0.005f;
    }
    m.settle(4);
    const std::vector<float> in2 = m.run(4);
    for (size_t i = 0; i < in2.size(); ++i)
        ASSERT_NEAR(m.l[i], wetOf(in2[i]), 1e-6f) << i;
}

// LP4 to HP4 while playing: a block of LP4 fading to silence, then a block of HP4 fading in,
// with the Dry/Wet mix after the ramps. Blocks of one sample: the fade-out block is silent, the
// fade-in block at full level.
TEST(MoogLpfMember, ModeChangeFadesOutThenIn)
{
    for (const int32_t n : {64, 17, 1})
    {
        SCOPED_TRACE(n);
        MoogRig m;
        std::fill(std::begin(m.dryWet), std::end(m.dryWet), 0.5f); // wet + dry, both at full
        m.settle(0);
        const std::vector<float> in = m.run(4, n);
        for (const PluginEvent& e : m.newEvents())
            EXPECT_NE(e.param.index, 0); // still LP4
        for (int32_t i = 0; i < n; ++i)
        {
            const float gain = std::max(1.0f - float(i + 1) / float(n), 0.0f);
            ASSERT_NEAR(m.l[size_t(i)], wetOf(in[size_t(i)]) * gain + in[size_t(i)], 1e-6f) << i;
        }
        const std::vector<float> in2 = m.run(4, n);
        const std::vector<PluginEvent> ev = m.newEvents();
        ASSERT_FALSE(ev.empty());
        EXPECT_EQ(ev[0].param.index, 0);
        EXPECT_FLOAT_EQ(ev[0].param.value, 4.0f / 9);
        for (int32_t i = 0; i < n; ++i)
            ASSERT_NEAR(m.l[size_t(i)], wetOf(in2[size_t(i)]) * fadeIn(i, n) + in2[size_t(i)],
                        1e-6f)
                << i;
        EXPECT_FALSE(m.adapter.getModeState().fadeInPending);
    }
}

// A change that arrives while a fade-in is due gives a silent block and takes the new mode at
// once: right after a fade-out, and also while the adapter is off and faded out (the block
// comes out silent, not as the input).
TEST(MoogLpfMember, ChangeDuringADueFadeInGivesASilentBlock)
{
    MoogRig m;
    m.settle(0);
    m.run(4); // fades out
    m.run(5);
    EXPECT_TRUE(std::all_of(m.l.begin(), m.l.end(), [](float x) { return x == 0.0f; }));
    EXPECT_EQ(m.adapter.getModeState().lastMode, 5);
    m.run(5);
    EXPECT_NEAR(m.l[63], wetOf(0.25f + 0.063f), 1e-6f); // fading in, at full level by its end

    MoogRig off;
    off.on = false;
    const std::vector<float> in = off.run(0);
    EXPECT_EQ(off.l, in); // off: unchanged, the fade-in still due
    off.run(3);
    EXPECT_TRUE(std::all_of(off.l.begin(), off.l.end(), [](float x) { return x == 0.0f; }));
    EXPECT_EQ(off.fake->calls, 0);
}

// A cutoff sweep of more than 0.4 between the ends of two blocks sends the first value and, at
// the last sample, the last; the value cached is the last, where the effect ends, so a constant
// block at the first value is sent again and one at the last is not.
TEST(MoogLpfMember, CutoffJumpSendsBothEndsAndCachesTheLast)
{
    const auto cutoffEvents = [](const std::vector<PluginEvent>& ev)
    {
        std::vector<std::pair<int, float>> c;
        for (const PluginEvent& e : ev)
            if (e.param.index == 2)
                c.push_back({e.timestamp, e.param.value});
        return c;
    };
    using Seen = std::vector<std::pair<int, float>>;

    MoogRig m;
    m.setConst(2, 0.2f);
    m.settle(0);
    m.setRamp(2, 0.3f, 0.9f, 64);
    m.run(0);
    const Seen twoEvents = {{0, 0.3f}, {63, 0.9f}};
    EXPECT_EQ(cutoffEvents(m.newEvents()), twoEvents);
    const std::vector<PluginEvent> ev = m.newEvents();
    EXPECT_EQ(ev.back().timestamp, 63); // the later one comes last
    m.setConst(2, 0.9f);
    m.run(0);
    EXPECT_TRUE(cutoffEvents(m.newEvents()).empty());

    m.setRamp(2, 0.3f, 0.95f, 64); // 0.05 from the previous end: no jump
    m.run(0);
    EXPECT_EQ(cutoffEvents(m.newEvents()), (Seen{{0, 0.3f}}));
    m.setRamp(2, 0.3f, 0.4f, 64); // from 0.95 to 0.4: a jump again
    m.run(0);
    m.setConst(2, 0.3f);
    m.run(0);
    EXPECT_EQ(cutoffEvents(m.newEvents()), (Seen{{0, 0.3f}}));
}

// "Side chain FM", "Self-FM" and "Self-FM amplitude" reach the effect as 0, once, whatever the
// unit sends, and the unit's arrays are left as they were.
TEST(MoogLpfMember, ModulationSwitchesAreHeldAtZero)
{
    MoogRig m;
    for (int32_t p : {5, 7, 8})
        m.setConst(p, 1.0f);
    m.run(0);
    m.run(0);
    int held = 0;
    for (const PluginEvent& e : m.fake->events)
        if (e.param.index == 5 || e.param.index == 7 || e.param.index == 8)
        {
            EXPECT_EQ(e.param.value, 0.0f);
            ++held;
        }
    EXPECT_EQ(held, 3);
    for (int32_t p : {5, 7, 8})
        EXPECT_EQ(m.values[p - 1][0], 1.0f);
}

// A Dry/Wet that varies but stays 0 throughout the block skips the effect (a plain member would
// run it and mix at wet gain 0); one non-zero value runs it.
TEST(MoogLpfMember, DryWetZeroThroughoutSkipsTheEffectEvenWhenVarying)
{
    MoogRig m;
    m.settle(0);
    const int calls = m.fake->calls;
    std::fill(std::begin(m.dryWet), std::end(m.dryWet), 0.0f);
    m.dryWetVaries = 1;
    const std::vector<float> in = m.run(0);
    EXPECT_EQ(m.l, in);
    EXPECT_EQ(m.fake->calls, calls);
    m.dryWet[63] = 0.1f;
    m.run(0);
    EXPECT_EQ(m.fake->calls, calls + 1);
}

// The real ladder at full cutoff without resonance, a 3 kHz tone, the mode changed between the
// peak mode (the ladder's input after its silent feedback) and the gain-only mode (a gain of 1)
// after 0.1 s: once the fades are over the tone comes out as before, at its level and with its
// phase to within 2 degrees, so the signal keeps its time. The gain-only mode used to come 3
// samples earlier (73 degrees at 3 kHz), and the other the wrong way up.
TEST(MoogLpfMember, AModeChangeKeepsTheSignalInTime)
{
    testsupport::FlushToZero ftz;
    const double rate = 44100.0, hz = 3000.0;
    constexpr int32_t peakMode = 9, gainOnly = 10;
    for (const auto& [from, to] : {std::pair{peakMode, gainOnly}, {gainOnly, peakMode}})
    {
        SCOPED_TRACE(testing::Message() << from << " to " << to);
        FxPluginAdapter a(rate, fxAdapterTraits(FxTypeId::woxMoogLpf),
                          &fxbind::makeEffect<mfx::pi::moog1::MoogLpf>,
                          fxbind::hooksOf<mfx::pi::moog1::MoogLpf>());
        const float zero = 0.0f, one = 1.0f;
        FxParamBlock inputs[nbrInputs];
        for (FxParamBlock& in : inputs)
            in = {const_cast<float*>(&zero), 0};
        inputs[1] = {const_cast<float*>(&one), 0}; // the cutoff, 1: a gain of 1 when gain only
        const size_t part = 64 * 69;               // 0.1 s, in blocks of 64
        const std::vector<float> in = testsupport::sineWave(hz, rate, 2 * part, 0.1);
        std::vector<float> l = in, r = in;
        for (size_t pos = 0; pos < l.size(); pos += 64)
            a.processWithMode(l.data() + pos, r.data() + pos, pos < part ? from : to, inputs,
                              nbrInputs, {const_cast<float*>(&one), 0}, true, 64);
        // Each over the second half of its part, against the input there.
        const auto response = [&](size_t begin)
        {
            const size_t len = part / 2;
            return testsupport::toneAt(l, begin, len, hz, rate) /
                   testsupport::toneAt(in, begin, len, hz, rate);
        };
        const auto before = response(part / 2), after = response(part + part / 2);
        EXPECT_NEAR(testsupport::decibels(std::abs(after / before)), 0.0, 0.1);
        EXPECT_NEAR(std::arg(after / before) * 180 / M_PI, 0.0, 2.0);
    }
}

} // namespace
