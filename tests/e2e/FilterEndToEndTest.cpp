// The filter unit through the real VST3: a content definition in the update folder of a fresh
// application-data root (content/FilterLowPass1k.xml) puts a filter unit at the end of the
// built-in chain as a state-variable low-pass at 1 kHz. The demo voice's energy above 4 kHz
// falls by 20 dB or more against the default render, while its fundamental at 220 Hz passes.
// JUCE is initialised by the environment of PluginHostTest.cpp.

#include "tools/hostkit/HostKit.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

constexpr double kRate = 44100.0;

juce::AudioBuffer<float> render(const juce::String& definition)
{
    const hostkit::AppDataRoot root({}, true);
    juce::String error;
    if (definition.isNotEmpty())
    {
        const auto source = juce::File(CORVANE_E2E_CONTENT_DIR).getChildFile(definition);
        EXPECT_NE(hostkit::installContentUpdate(root.folder(), source, error), juce::File())
            << error;
    }
    const auto input = hostkit::makeDemoVoice(kRate, 3.0, 2);
    juce::AudioBuffer<float> output;
    auto plugin = hostkit::loadPlugin(juce::File(CORVANE_VST3_PATH), kRate, 512, error);
    EXPECT_NE(plugin, nullptr) << error;
    if (plugin == nullptr)
        return output;
    hostkit::RenderSettings settings;
    settings.sampleRate = kRate;
    EXPECT_TRUE(hostkit::render(*plugin, input, output, settings, error)) << error;
    return output;
}

// Energy of the held vowel between two frequencies, in dB.
double bandEnergy(const juce::AudioBuffer<float>& b, double loHz, double hiHz)
{
    int size = 0;
    const auto mag = hostkit::magnitudeSpectrum(b, int(0.8 * kRate), int(1.5 * kRate), size);
    double e = 1e-30;
    for (size_t k = 0; k < mag.size(); ++k)
    {
        const double hz = double(k) * kRate / double(size);
        if (hz >= loHz && hz < hiHz)
            e += mag[k] * mag[k];
    }
    return 10 * std::log10(e);
}

TEST(FilterEndToEnd, LowPassAt1kHzTakesTheVoicesHighs)
{
    const auto plain = render({});
    const auto filtered = render("FilterLowPass1k.xml");
    ASSERT_EQ(plain.getNumSamples(), int(3.0 * kRate));
    ASSERT_EQ(filtered.getNumSamples(), plain.getNumSamples());
    EXPECT_EQ(hostkit::measure(filtered).nonFinite, 0);
    EXPECT_GE(bandEnergy(plain, 4000, 20000) - bandEnergy(filtered, 4000, 20000), 20.0);
    EXPECT_LT(std::fabs(bandEnergy(plain, 150, 300) - bandEnergy(filtered, 150, 300)), 1.0);
}

} // namespace
