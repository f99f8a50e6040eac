// Distortion 3 through the real VST3: a content definition in the update folder of a fresh
// application-data root (content/Dist3HighGain.xml) puts a type-64 unit fully wet at a high
// drive in the first place of the built-in chain. The drive flattens the voice's soft onset
// (its first milliseconds come out near the level of the held vowel) and the output stays
// finite and within +/-1.5. JUCE is initialised by the environment of PluginHostTest.cpp.

#include "tests/e2e/ContentRender.h"
#include "tools/hostkit/HostKit.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

constexpr double kRate = 44100.0;

double rms(const juce::AudioBuffer<float>& b, double from, double to)
{
    return hostkit::measure(b, int(from * kRate), int((to - from) * kRate)).rms;
}

// The level of the onset's first milliseconds (the voice fades in over 80 ms) against the held
// vowel, in dB.
double onsetLevel(const juce::AudioBuffer<float>& b)
{
    return 20 * std::log10(rms(b, 0.004, 0.012) / rms(b, 0.8, 2.3));
}

TEST(Dist3EndToEnd, HighDriveFlattensTheOnsetAndStaysBounded)
{
    const auto plain = e2e::renderDemoVoice(nullptr);
    const auto driven = e2e::renderDemoVoice("Dist3HighGain.xml");
    ASSERT_EQ(plain.getNumSamples(), int(3.0 * kRate));
    ASSERT_EQ(driven.getNumSamples(), plain.getNumSamples());
    const auto stats = hostkit::measure(driven);
    EXPECT_EQ(stats.nonFinite, 0);
    EXPECT_LE(stats.peak, 1.5f);
    EXPECT_GT(rms(driven, 0.8, 2.3), 0.05);
    EXPECT_GE(onsetLevel(driven) - onsetLevel(plain), 15.0);
}

} // namespace
