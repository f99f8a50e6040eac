// The plate reverb through the real VST3: a content definition in the update folder of a fresh
// application-data root (content/PlatitudeReverb.xml) puts a type-88 unit fully wet in the
// first place of the built-in chain, its Freeze on the FREEZE control. After the demo voice
// stops at 2.5 s its tail falls steadily; with the host automating FREEZE on at 2 s, while the
// voice still sings, the field holds until FREEZE goes off at 6 s. The built-in chain alone
// falls silent after the voice (FreezeEndToEndTest.cpp), so the tail is the reverb's. JUCE is
// initialised by the environment of PluginHostTest.cpp.

#include "tests/e2e/ContentRender.h"
#include "tools/hostkit/HostKit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{

using e2e::decibels;

constexpr double kRate = 44100.0;
constexpr double kVoiceSeconds = 2.5;
constexpr double kSeconds = 8.0;
constexpr double kFreezeOn = 2.0;
constexpr double kFreezeOff = 6.0;

int at(double seconds)
{
    return int(seconds * kRate);
}

double rms(const juce::AudioBuffer<float>& b, double from, double to)
{
    return hostkit::measure(b, at(from), at(to) - at(from)).rms;
}

juce::AudioBuffer<float> render(bool freeze)
{
    e2e::DemoRender r;
    r.definition = "PlatitudeReverb.xml";
    r.rate = kRate;
    r.seconds = kVoiceSeconds;
    r.total = kSeconds;
    if (freeze)
        r.automation = {{"FREEZE", 1.0f, kFreezeOn}, {"FREEZE", 0.0f, kFreezeOff}};
    return e2e::renderDemoVoice(r);
}

TEST(ReverbEndToEnd, TailFallsSteadilyAfterTheVoice)
{
    const auto out = render(false);
    ASSERT_EQ(out.getNumSamples(), at(kSeconds));
    EXPECT_EQ(hostkit::measure(out).nonFinite, 0);
    const double voice = rms(out, 0.5, 2.4);
    EXPECT_GT(voice, 0.05);

    // Windows of 250 ms from the voice's end on, each quieter than the one before.
    double prev = rms(out, kVoiceSeconds, kVoiceSeconds + 0.25);
    for (double t = kVoiceSeconds + 0.25; t < kSeconds - 0.25; t += 0.25)
    {
        const double level = rms(out, t, t + 0.25);
        EXPECT_LT(level, prev) << "window at " << t << " s: " << decibels(level / voice)
                               << " dB of the voice";
        prev = level;
    }
    // 300 ms after the voice the tail is still there.
    EXPECT_GT(decibels(rms(out, kVoiceSeconds + 0.3, kVoiceSeconds + 0.55) / voice), -60.0);
}

TEST(ReverbEndToEnd, FreezeHoldsTheTailUntilItIsLetGo)
{
    const auto out = render(true);
    ASSERT_EQ(out.getNumSamples(), at(kSeconds));
    EXPECT_EQ(hostkit::measure(out).nonFinite, 0);
    const double voice = rms(out, 0.5, 1.9);
    EXPECT_GT(voice, 0.05);

    // Frozen at 2 s: over the three seconds of silent input that follow the voice, the field
    // holds within 1 dB.
    const double held[] = {rms(out, 3.0, 4.0), rms(out, 4.0, 5.0), rms(out, 5.0, 6.0)};
    const auto [quietest, loudest] = std::minmax_element(std::begin(held), std::end(held));
    EXPECT_GT(decibels(*quietest / voice), -30.0) << "the held field is lost";
    EXPECT_LT(decibels(*loudest / *quietest), 1.0)
        << decibels(held[0] / voice) << " " << decibels(held[1] / voice) << " "
        << decibels(held[2] / voice) << " dB of the voice";
    // Let go at 6 s, it decays again.
    EXPECT_LT(rms(out, 7.5, 8.0), 0.5 * *quietest);
}

} // namespace
