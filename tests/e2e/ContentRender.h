#pragma once

// The demo voice through the built VST3 (or another built plug-in) in a fresh application-data
// root whose update folder holds a content definition of tests/e2e/content (none: the built-in
// chain), and the level measures the end-to-end tests share.

#include "tools/hostkit/HostKit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace e2e
{

struct DemoRender
{
    const char* definition = nullptr; // null or empty: the built-in chain
    double rate = 44100.0;
    int block = 512;
    double seconds = 3.0; // of the demo voice
    double total = 0.0;   // the render's length, silence after the voice; 0: just the voice
    std::vector<hostkit::ParameterChange> automation;
    const char* pluginPath = CORVANE_VST3_PATH;
};

// `input` through the plug-in of `r` with its definition, rate, block and automation (its
// seconds and total are not used).
inline juce::AudioBuffer<float> renderThrough(const DemoRender& r,
                                              const juce::AudioBuffer<float>& input)
{
    const hostkit::AppDataRoot root({}, true);
    juce::String error;
    if (r.definition != nullptr && *r.definition != '\0')
    {
        const auto source = juce::File(CORVANE_E2E_CONTENT_DIR).getChildFile(r.definition);
        EXPECT_NE(hostkit::installContentUpdate(root.folder(), source, error), juce::File())
            << error;
    }
    juce::AudioBuffer<float> output;
    auto plugin = hostkit::loadPlugin(juce::File(r.pluginPath), r.rate, r.block, error);
    EXPECT_NE(plugin, nullptr) << error;
    if (plugin == nullptr)
        return output;
    hostkit::RenderSettings settings;
    settings.sampleRate = r.rate;
    settings.blockSize = r.block;
    settings.automation = r.automation;
    EXPECT_TRUE(hostkit::render(*plugin, input, output, settings, error)) << error;
    return output;
}

// The demo voice of `r`, silence after it up to its total.
inline juce::AudioBuffer<float> demoVoiceOf(const DemoRender& r)
{
    auto input = hostkit::makeDemoVoice(r.rate, r.seconds, 2);
    if (r.total > r.seconds)
        input.setSize(2, int(r.total * r.rate), true, true);
    return input;
}

inline juce::AudioBuffer<float> renderDemoVoice(const DemoRender& r)
{
    return renderThrough(r, demoVoiceOf(r));
}

// The demo voice at the default rate and block through `definition` (null: the built-in chain).
inline juce::AudioBuffer<float> renderDemoVoice(const char* definition)
{
    DemoRender r;
    r.definition = definition;
    return renderDemoVoice(r);
}

// A level ratio in dB, floored at -240 dB.
inline double decibels(double ratio)
{
    return 20.0 * std::log10(std::max(ratio, 1e-12));
}

// Energy of the demo voice's held vowel (0.8 s to 1.5 s) between two frequencies, in dB.
inline double heldVowelBandEnergy(const juce::AudioBuffer<float>& b, double rate, double loHz,
                                  double hiHz)
{
    int size = 0;
    const auto mag = hostkit::magnitudeSpectrum(b, int(0.8 * rate), int(1.5 * rate), size);
    double e = 1e-30;
    for (size_t k = 0; k < mag.size(); ++k)
    {
        const double hz = double(k) * rate / double(size);
        if (hz >= loHz && hz < hiHz)
            e += mag[k] * mag[k];
    }
    return 10 * std::log10(e);
}

} // namespace e2e
