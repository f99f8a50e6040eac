// The ladder filter through the real VST3: a content definition in the update folder of a fresh
// application-data root (content/LadderLowPass500.xml) puts the built-in chain's ladder unit
// fully wet as a four-pole low-pass at 500 Hz. The demo voice's energy above 2 kHz falls by 30 dB
// or more against the default render, while its fundamental at 220 Hz passes.
// JUCE is initialised by the environment of PluginHostTest.cpp.

#include "tests/e2e/ContentRender.h"
#include "tools/hostkit/HostKit.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

constexpr double kRate = 44100.0;

double bandEnergy(const juce::AudioBuffer<float>& b, double loHz, double hiHz)
{
    return e2e::heldVowelBandEnergy(b, kRate, loHz, hiHz);
}

TEST(LadderFilterEndToEnd, LowPassAt500HzTakesTheVoicesHighs)
{
    const auto plain = e2e::renderDemoVoice(nullptr);
    const auto filtered = e2e::renderDemoVoice("LadderLowPass500.xml");
    ASSERT_EQ(plain.getNumSamples(), int(3.0 * kRate));
    ASSERT_EQ(filtered.getNumSamples(), plain.getNumSamples());
    EXPECT_EQ(hostkit::measure(filtered).nonFinite, 0);
    EXPECT_GE(bandEnergy(plain, 2000, 20000) - bandEnergy(filtered, 2000, 20000), 30.0);
    // The fundamental passes, lowered by the resonance's passband loss (the chain's resonance
    // 0.4 without gain compensation: 1 / (1 + 4 x 0.4), about 8 dB).
    const double lowDrop = bandEnergy(plain, 150, 300) - bandEnergy(filtered, 150, 300);
    EXPECT_GT(lowDrop, 4.0);
    EXPECT_LT(lowDrop, 11.0);
}

} // namespace
