// The freeze effects through the real VST3 and VST2, switched as a user switches them: the host
// automates the FREEZE parameter, on at 2 s while the demo voice still sings, off at 6 s after
// 3.5 s of silence. The velvet freeze takes the first unit's place through a content definition
// in the update folder of a fresh application-data root; one more case switches the spectral
// freeze the content's own way, by a tempo-synced LFO on the freeze switch (off for the first
// quarter of a four-bar cycle, on for the next half, off for the last quarter). While the sound
// is held the host moves FREEZE GAIN, whose slot gain doubles with every fifth of its travel
// (3.01 dB a tenth). Everything is measured inside one 8-second stretch at 120 bpm. JUCE is
// initialised by the environment of PluginHostTest.cpp.

#include "tests/e2e/ChainModel.h"
#include "tests/e2e/ContentRender.h"
#include "tools/hostkit/HostKit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{

using e2e::decibels;

constexpr double kRate = 44100.0;
constexpr double kBpm = 120.0;        // four bars of 4/4 last 8 s
constexpr double kVoiceSeconds = 2.5; // the LFO freezes at 2 s, while the voice still sings
constexpr double kCycleSeconds = 8.0; // freeze on from 2 s to 6 s
constexpr double kFreezeOn = 2.0;
constexpr double kFreezeOff = 6.0;
constexpr double kVoicePitch = 220.0;

int at(double seconds)
{
    return int(seconds * kRate);
}

double rms(const juce::AudioBuffer<float>& b, double from, double to)
{
    return hostkit::measure(b, at(from), at(to) - at(from)).rms;
}

// FREEZE GAIN through the hold: 0.8 (slot gain 1, 0 dB) until 4 s, 1.0 (2, +6.02 dB) until 5 s,
// then 0.7 (0.707, -3.01 dB). The seconds held are measured from 3.0 s, 4.1 s and 5.1 s.
constexpr float kHeldGains[] = {0.8f, 1.0f, 0.7f};
constexpr double kHeldFrom[] = {3.0, 4.1, 5.1};
constexpr double kHeldTo[] = {4.0, 5.0, 6.0};

// The slot gain of a freeze at a normalised value on its steps of a tenth: 2 x sqrt(2)^(10x - 10).
double slotGain(float x)
{
    return 2.0 * std::pow(std::sqrt(2.0), std::round(10.0 * x) - 10.0);
}

// The demo voice followed by silence, through the plug-in at `pluginPath` loaded in a fresh
// application-data root whose update folder holds `definition` (none: the built-in definition),
// with the FREEZE host parameter automated when `automate` is set and FREEZE GAIN as above.
// REVERB MIX stands at 0 from the start: the chain's Ambrelo would add a tail of its own, and
// what these tests hear while the input is silent is to be the freeze's.
juce::AudioBuffer<float> render(const char* definition, const char* pluginPath = CORVANE_VST3_PATH,
                                bool automate = false)
{
    e2e::DemoRender r;
    r.definition = definition;
    r.rate = kRate;
    r.seconds = kVoiceSeconds;
    r.total = kCycleSeconds;
    r.pluginPath = pluginPath;
    r.automation = {{"REVERB MIX", 0.0f, 0.0},
                    {"FREEZE GAIN", kHeldGains[0], 0.0},
                    {"FREEZE GAIN", kHeldGains[1], kHeldTo[0]},
                    {"FREEZE GAIN", kHeldGains[2], kHeldTo[1]}};
    if (automate)
    {
        r.automation.push_back({"FREEZE", 1.0f, kFreezeOn});
        r.automation.push_back({"FREEZE", 0.0f, kFreezeOff});
    }
    return e2e::renderDemoVoice(r);
}

struct FreezeCase
{
    const char* name;
    const char* definition;
    bool automated; // by the FREEZE host parameter, else by the definition's LFO
    const char* format;
    const char* pluginPath;
    // The velvet freeze adds its crossfade bump to the slot gain: at Crossfade 0 the first slot
    // is raised by the whole "Crossfade gain", here at its default 0.5, which is 0.354. The
    // spectral freeze has none.
    double bump;
    // How far the level of each second held may lie from what its gain makes of the first one.
    // The spectral freeze resynthesises one held spectrum, so its level is steady; the velvet
    // freeze replays randomly placed grains, a noise cloud whose level over one second wanders by
    // a few tenths of a decibel (up to 0.6 dB measured), so it gets 1 dB.
    double toleranceDb;
};

const double kBump = slotGain(0.5f);

class FreezeEndToEnd : public ::testing::TestWithParam<FreezeCase>
{
};

TEST_P(FreezeEndToEnd, HoldsTheVoiceThroughSilenceAndLetsItGo)
{
    const auto out = render(GetParam().definition, GetParam().pluginPath, GetParam().automated);
    ASSERT_EQ(out.getNumSamples(), at(kCycleSeconds));
    EXPECT_EQ(hostkit::measure(out).nonFinite, 0);

    // Before the freeze the voice passes.
    const double voice = rms(out, 0.5, 1.9);
    EXPECT_GT(voice, 0.05);

    // The input is silent from 2.5 s; the held voice goes on at the level its gain sets.
    double held[3];
    for (int i = 0; i < 3; ++i)
        held[i] = rms(out, kHeldFrom[i], kHeldTo[i]);
    const double bump = GetParam().bump;
    EXPECT_GT(held[0], voice * 0.1) << "the held sound is lost";
    for (int i = 1; i < 3; ++i)
        EXPECT_NEAR(decibels(held[i] / held[0]),
                    decibels((slotGain(kHeldGains[i]) + bump) / (slotGain(kHeldGains[0]) + bump)),
                    GetParam().toleranceDb)
            << "FREEZE GAIN " << kHeldGains[i] << " against " << kHeldGains[0];
    const double quietest = *std::min_element(std::begin(held), std::end(held));

    // It is the voice that is held: its harmonics still stand on 220 Hz.
    const double pitch = hostkit::estimatePitch(out, at(3.5), at(5.5) - at(3.5), kRate);
    EXPECT_NEAR(pitch, kVoicePitch, kVoicePitch * 0.03); // the vibrato spans +-2.3 %

    // Switched off at 6 s, it fades to silence within the cycle.
    EXPECT_LT(rms(out, 6.0, 6.25), quietest);
    EXPECT_LT(decibels(rms(out, 6.5, 8.0) / quietest), -60.0);
}

INSTANTIATE_TEST_SUITE_P(
    Effects, FreezeEndToEnd,
    ::testing::Values(
        FreezeCase{"Spectral", "", true, "VST3", CORVANE_VST3_PATH, 0.0, 0.5},
        FreezeCase{"Velvet", "VelvetFreeze.xml", true, "VST3", CORVANE_VST3_PATH, kBump, 1.0},
        FreezeCase{"Spectral", "", true, "VST", CORVANE_VST2_PATH, 0.0, 0.5},
        FreezeCase{"Velvet", "VelvetFreeze.xml", true, "VST", CORVANE_VST2_PATH, kBump, 1.0},
        FreezeCase{"SpectralLfo", "SpectralFreezeLfo.xml", false, "VST3", CORVANE_VST3_PATH, 0.0,
                   0.5}),
    [](const auto& info) { return std::string(info.param.name) + "_" + info.param.format; });

// The measure the tests rely on: the formants of the demo voice make a higher harmonic stronger
// than the fundamental (at 220 Hz the third, at 110 Hz the sixth); its pitch still reads as the
// fundamental.
TEST(FreezeEndToEndMeasure, PitchOfTheDemoVoiceIsItsFundamental)
{
    for (double hz : {110.0, 165.0, 220.0, 330.0, 440.0})
    {
        const auto voice = hostkit::makeDemoVoice(kRate, 1.0, 1, hz);
        // At 0.5 s the vibrato has half its depth, +-0.2 semitone.
        EXPECT_NEAR(hostkit::estimatePitch(voice, at(0.4), at(0.2), kRate), hz, hz * 0.015);
    }
    juce::AudioBuffer<float> silence(1, at(0.5));
    silence.clear();
    EXPECT_EQ(hostkit::estimatePitch(silence, 0, silence.getNumSamples(), kRate), 0.0);
}

// Without the freeze, and with REVERB MIX at 0 as above, the same input leaves nothing after the
// voice: what the tests above hear while the input is silent comes from the freeze, not from the
// chain's reverb or delay. While the voice sings the chain is its closed form.
TEST(FreezeEndToEndControl, ChainWithoutReverbMixFallsSilentAfterTheVoice)
{
    const auto out = render({});
    ASSERT_EQ(out.getNumSamples(), at(kCycleSeconds));
    auto input = hostkit::makeDemoVoice(kRate, kVoiceSeconds, 2);
    input.setSize(2, out.getNumSamples(), true, true);
    EXPECT_LT(e2e::distanceDb(out, e2e::builtInChainSound(input, kRate, {}), e2e::settled(kRate)),
              -60.0);
    const double voice = rms(out, 0.5, 1.9);
    EXPECT_GT(voice, 0.05);
    EXPECT_LT(decibels(rms(out, 3.0, 6.0) / voice), -60.0);
}

} // namespace
