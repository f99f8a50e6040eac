// A modulation generator attached to a unit's control, through the real VST3: a content
// definition in the update folder of a fresh application-data root (content/InputLevelLfo.xml)
// holds the chain as the editor's attach command leaves it, the attached generator made a
// tempo-synced LFO of one cycle per bar, on the In control of INPUT LEVEL. The level of a steady tone then rises and falls
// every bar (2 s at 120 bpm), measured per 50 ms window; without it the level holds. JUCE is
// initialised by the environment of PluginHostTest.cpp.

#include "tools/hostkit/HostKit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{

constexpr double kRate = 44100.0;
constexpr double kSeconds = 10.0;
constexpr double kSettleSeconds = 2.5; // the chain's echoes and reverb take this long
constexpr double kWindowSeconds = 0.05;
constexpr double kBarSeconds = 2.0; // 4/4 at 120 bpm

// The RMS of each 50 ms window, from the settled part on, of a 220 Hz tone through the VST3 with
// `definition` installed (none: the built-in one).
std::vector<double> windowLevels(const juce::String& definition)
{
    const hostkit::AppDataRoot root({}, true);
    juce::String error;
    if (definition.isNotEmpty())
    {
        const auto source = juce::File(CORVANE_E2E_CONTENT_DIR).getChildFile(definition);
        EXPECT_NE(hostkit::installContentUpdate(root.folder(), source, error), juce::File())
            << error;
    }
    const int total = int(kSeconds * kRate);
    juce::AudioBuffer<float> input(2, total);
    for (int i = 0; i < total; ++i)
    {
        const float x = 0.5f * float(std::sin(2.0 * M_PI * 220.0 * i / kRate));
        input.setSample(0, i, x);
        input.setSample(1, i, x);
    }
    juce::AudioBuffer<float> output;
    std::vector<double> levels;
    auto plugin = hostkit::loadPlugin(juce::File(CORVANE_VST3_PATH), kRate, 512, error);
    EXPECT_NE(plugin, nullptr) << error;
    if (plugin == nullptr)
        return levels;
    hostkit::RenderSettings settings;
    settings.sampleRate = kRate;
    settings.bpm = 120.0;
    EXPECT_TRUE(hostkit::render(*plugin, input, output, settings, error)) << error;
    EXPECT_EQ(hostkit::measure(output).nonFinite, 0);
    const int window = int(kWindowSeconds * kRate);
    for (int w = int(kSettleSeconds * kRate); w + window <= output.getNumSamples(); w += window)
        levels.push_back(hostkit::measure(output, w, window).rms);
    return levels;
}

double spread(const std::vector<double>& levels)
{
    const auto [lo, hi] = std::minmax_element(levels.begin(), levels.end());
    return *hi / std::max(*lo, 1e-9);
}

// The period of the levels: the lag of their strongest autocorrelation between a quarter of a
// second and three seconds.
double periodSeconds(const std::vector<double>& levels)
{
    double mean = 0.0;
    for (double r : levels)
        mean += r;
    mean /= double(levels.size());
    size_t best = 0;
    double bestScore = 0.0;
    for (size_t lag = size_t(0.25 / kWindowSeconds);
         lag <= size_t(3.0 / kWindowSeconds) && lag < levels.size(); ++lag)
    {
        double score = 0.0;
        for (size_t i = lag; i < levels.size(); ++i)
            score += (levels[i] - mean) * (levels[i - lag] - mean);
        score /= double(levels.size() - lag);
        if (score > bestScore)
        {
            bestScore = score;
            best = lag;
        }
    }
    return double(best) * kWindowSeconds;
}

TEST(ControlModulationEndToEnd, AnAttachedLfoMovesTheInputLevelAtItsRate)
{
    const auto plain = windowLevels({});
    ASSERT_FALSE(plain.empty());
    EXPECT_GT(plain.front(), 0.01);
    EXPECT_LT(spread(plain), 1.05);

    const auto modulated = windowLevels("InputLevelLfo.xml");
    ASSERT_EQ(modulated.size(), plain.size());
    EXPECT_GT(spread(modulated), 2.0);
    EXPECT_NEAR(periodSeconds(modulated), kBarSeconds, 2 * kWindowSeconds);
}

} // namespace
