// The freeze engines inside real effect units: the freeze machine of type 91 stays unarmed and
// passes its input through the mix, and a type-18 unit builds its BROM VC engine and leaves
// the audio as it came.
#include "dsp/freeze/bromvc/BromVcEngine.h"
#include "dsp/freeze/machine/FreezeMachine.h"
#include "engine/units/FxUnit.h"
#include "tests/dsp/freeze/FreezeTestUtil.h"
#include "tests/engine/units/FxUnitTestUtil.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace
{

constexpr int freezeParam = 0;  // "FREEZE"
constexpr int dryWetParam = 53; // "Dry/Wet"
constexpr int onParam = 54;     // "On"

float voiceAt(int64_t n)
{
    return 0.5f * testsupport::harmonicVoice(double(n), 48000.0);
}

// The "FREEZE" generator rises to 1 and stays there: the machine climbs and freezes its four
// capture slots, but with the spectral freeze as its capture instance it never arms, so the
// unit's output is its input (Dry/Wet 1), then twice its input (Dry/Wet 0.5, the mix's law);
// switched off, it fades to the input over 200 samples and then leaves the audio alone.
TEST(FreezeEngineUnit, WoxFreezeMachineStaysUnarmedAndPassesTheInputThroughTheMix)
{
    freezetest::FlushToZero ftz;
    unittest::UnitRig rig(FxTypeId::woxFreezeMachine, 48000.0);
    ASSERT_NE(rig.unit.dsp.woxFreezeMachine, nullptr);
    const FreezeMachine& m = *rig.unit.dsp.woxFreezeMachine;
    ShapeGeneratorEngine& freeze = rig.engine(freezeParam);
    float l[64], r[64];
    int64_t pos = 0;
    auto block = [&](float gain)
    {
        for (int i = 0; i < 64; ++i)
            l[i] = r[i] = voiceAt(pos + i);
        const double result = rig.run(l, r, 64);
        bool exact = result == 0.0;
        for (int i = 0; i < 64; ++i)
            exact = exact && l[i] == gain * voiceAt(pos + i) && r[i] == l[i];
        pos += 64;
        return exact;
    };

    // The generator ramps up over the first block, then holds.
    freeze.varies = 1;
    for (int i = 0; i < 64; ++i)
        freeze.block[i] = float(i) / 63.0f;
    bool exact = block(1.0f);
    rig.hold(freezeParam, 1.0f);
    for (int b = 0; b < 600; ++b)
        exact = block(1.0f) && exact;
    EXPECT_TRUE(exact);
    EXPECT_EQ(m.getPosition(), 4.0f);
    EXPECT_FALSE(m.isArmed());
    for (int k = 0; k < 4; ++k)
        EXPECT_TRUE(m.isSlotActive(k)) << k;

    rig.hold(dryWetParam, 0.5f);
    for (int b = 0; b < 4; ++b)
        exact = block(2.0f) && exact;
    EXPECT_TRUE(exact);

    // Off: from twice the input down to the input in 200 samples.
    rig.hold(onParam, 0.0f);
    std::vector<float> out;
    for (int b = 0; b < 4; ++b)
    {
        block(1.0f);
        out.insert(out.end(), l, l + 64);
    }
    for (int i : {0, 50, 100, 150})
    {
        const float x = voiceAt(pos - 256 + i);
        EXPECT_NEAR(out[size_t(i)], x * (2.0f - 0.005f * float(i)), 1e-5f) << i;
    }
    EXPECT_EQ(m.getOnFade(), 0.0f);
    for (int b = 0; b < 4; ++b)
        exact = block(1.0f) && exact;
    EXPECT_TRUE(exact);
}

// Whatever its parameters and whatever MIDI arrives, a type-18 unit hands its buffer back bit for
// bit; its engine holds four spectral freezes, which a re-rate resets.
TEST(FreezeEngineUnit, BromVcLeavesTheAudioAndReRatesItsFourVoices)
{
    unittest::UnitRig rig(FxTypeId::bromVc, 44100.0);
    ASSERT_NE(rig.unit.dsp.bromVc, nullptr);
    std::mt19937 rnd(18);
    std::uniform_real_distribution<float> u(0.0f, 1.0f);
    for (int n = 0; n < 64; n += 3)
    {
        rig.midi.addEvent(juce::MidiMessage::noteOn(1, 40 + n, 0.8f), n);
        rig.midi.addEvent(juce::MidiMessage::controllerEvent(1, 7, n), n + 1);
    }
    float l[64], r[64], l0[64], r0[64];
    for (int b = 0; b < 50; ++b)
    {
        for (size_t p = 0; p < rig.engines.size(); ++p)
        {
            ShapeGeneratorEngine& e = *rig.engines[p];
            e.varies = int32_t(b + p) % 2;
            for (float& v : e.block)
                v = u(rnd);
        }
        for (int i = 0; i < 64; ++i)
        {
            l[i] = l0[i] = u(rnd) - 0.5f;
            r[i] = r0[i] = (i == b % 64) ? std::numeric_limits<float>::quiet_NaN() : -l[i];
        }
        const int count = 1 + b % 64;
        EXPECT_EQ(rig.run(l, r, count), 0.0);
        EXPECT_EQ(std::memcmp(l, l0, sizeof l), 0) << b;
        EXPECT_EQ(std::memcmp(r, r0, sizeof r), 0) << b;
    }

    BromVcEngine& e = *rig.unit.dsp.bromVc;
    bool frozen[4];
    for (int k = 0; k < BromVcEngine::nbrVoices; ++k)
    {
        EXPECT_EQ(e.getVoice(k).getState(), mfx::piapi::PluginInterface::State_ACTIVE);
        freezetest::freezeSlotOnTone(e.getVoice(k), 1);
        e.getVoice(k).getFrozenSlots(frozen);
        ASSERT_TRUE(frozen[1]) << k;
    }
    rig.unit.prepare(96000.0, 0, nullptr);
    for (int k = 0; k < BromVcEngine::nbrVoices; ++k)
    {
        e.getVoice(k).getFrozenSlots(frozen);
        EXPECT_FALSE(frozen[1]) << k;
    }
}

} // namespace
