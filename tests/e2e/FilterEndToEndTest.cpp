// The filter unit through the real VST3: a content definition in the update folder of a fresh
// application-data root (content/FilterLowPass1k.xml) puts a filter unit at the end of the
// built-in chain as a state-variable low-pass at 1 kHz. The demo voice's energy above 4 kHz
// falls by 20 dB or more against the default render, while its fundamental at 220 Hz passes.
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

TEST(FilterEndToEnd, LowPassAt1kHzTakesTheVoicesHighs)
{
    const auto plain = e2e::renderDemoVoice(nullptr);
    const auto filtered = e2e::renderDemoVoice("FilterLowPass1k.xml");
    ASSERT_EQ(plain.getNumSamples(), int(3.0 * kRate));
    ASSERT_EQ(filtered.getNumSamples(), plain.getNumSamples());
    EXPECT_EQ(hostkit::measure(filtered).nonFinite, 0);
    EXPECT_GE(bandEnergy(plain, 4000, 20000) - bandEnergy(filtered, 4000, 20000), 20.0);
    EXPECT_LT(std::fabs(bandEnergy(plain, 150, 300) - bandEnergy(filtered, 150, 300)), 1.0);
}

} // namespace
