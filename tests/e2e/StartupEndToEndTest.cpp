// A new instance starts as a re-prepared one does, through the real VST3 and VST2: the first
// 100 ms after the first prepareToPlay have the level of the same 100 ms after a second one, and
// both are the chain's closed form of the input (ChainModel.h; REVERB MIX at 0, so that the
// chain has one). JUCE is initialised by the environment of PluginHostTest.cpp.

#include "tests/e2e/ChainModel.h"
#include "tests/e2e/ContentRender.h"
#include "tools/hostkit/HostKit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace
{

using e2e::decibels;

struct StartCase
{
    const char* format;
    const char* path;
    double rate;
    int block;
};

void PrintTo(const StartCase& c, std::ostream* os)
{
    *os << c.format << " at " << c.rate << " Hz, blocks of " << c.block;
}

double rmsOf(const juce::AudioBuffer<float>& b, int start, int length)
{
    return hostkit::measure(b, start, length).rms;
}

juce::AudioBuffer<float> sine(double rate, int n)
{
    juce::AudioBuffer<float> b(2, n);
    for (int i = 0; i < n; ++i)
        b.setSample(
            0, i, float(0.5 * std::sin(2.0 * juce::MathConstants<double>::pi * 220.0 * i / rate)));
    b.copyFrom(1, 0, b, 0, 0, n);
    return b;
}

juce::AudioBuffer<float> noise(double, int n)
{
    juce::AudioBuffer<float> b(2, n);
    juce::Random random(1234);
    for (int i = 0; i < n; ++i)
        b.setSample(0, i, random.nextFloat() - 0.5f);
    b.copyFrom(1, 0, b, 0, 0, n);
    return b;
}

juce::AudioBuffer<float> vowel(double rate, int n)
{
    auto b = hostkit::makeDemoVoice(rate, 0.5, 2);
    b.setSize(2, n, true);
    return b;
}

class Startup : public ::testing::TestWithParam<StartCase>
{
};

TEST_P(Startup, FirstStartHasTheLevelOfEveryLaterStart)
{
    const auto& c = GetParam();
    const int length = int(c.rate / 10.0); // 100 ms
    const int window = int(c.rate / 100.0);
    // The start-up fade from the dry input to the chain takes the first 5 ms of a new instance
    // (a re-prepared one is already open); windows are compared from 10 ms on.
    const int firstWindow = 1;

    const e2e::ChainSettings chain;
    hostkit::RenderSettings settings;
    settings.sampleRate = c.rate;
    settings.blockSize = c.block;
    settings.automation = chain.automation();

    const struct
    {
        const char* name;
        std::function<juce::AudioBuffer<float>(double, int)> make;
    } signals[] = {{"sine", sine}, {"vowel", vowel}, {"noise", noise}};

    for (const auto& s : signals)
    {
        SCOPED_TRACE(s.name);
        const hostkit::AppDataRoot root({}, true);
        juce::String error;
        auto plugin = hostkit::loadPlugin(juce::File(c.path), c.rate, c.block, error);
        ASSERT_NE(plugin, nullptr) << error;
        const auto input = s.make(c.rate, length);
        juce::AudioBuffer<float> first, again;
        ASSERT_TRUE(hostkit::render(*plugin, input, first, settings, error)) << error;
        ASSERT_TRUE(hostkit::render(*plugin, input, again, settings, error)) << error;

        EXPECT_NEAR(decibels(rmsOf(first, 0, length)), decibels(rmsOf(again, 0, length)), 0.1);
        for (int w = firstWindow; w < length / window; ++w)
            EXPECT_NEAR(decibels(rmsOf(first, w * window, window)),
                        decibels(rmsOf(again, w * window, window)), 0.1)
                << "window from " << w * 10 << " ms";
        const auto late = [&](const juce::AudioBuffer<float>& b)
        { return hostkit::measure(b, window, length - window).peak; };
        EXPECT_NEAR(decibels(late(first)), decibels(late(again)), 0.1) << "peak after 10 ms";
        const auto expected = e2e::builtInChainSound(input, c.rate, chain);
        EXPECT_LT(e2e::distanceDb(first, expected, window), -60.0) << "the first start";
        EXPECT_LT(e2e::distanceDb(again, expected, window), -60.0) << "a later start";
    }
}

std::vector<StartCase> cases()
{
    std::vector<StartCase> out;
    for (const auto& [format, path] :
         {std::pair<const char*, const char*>{"VST3", CORVANE_VST3_PATH},
          {"VST", CORVANE_VST2_PATH}})
        for (double rate : {44100.0, 48000.0})
            for (int block : {1, 64, 512})
                out.push_back({format, path, rate, block});
    return out;
}

INSTANTIATE_TEST_SUITE_P(Formats, Startup, ::testing::ValuesIn(cases()),
                         [](const auto& info)
                         {
                             return std::string(info.param.format) + "_" +
                                    std::to_string(int(info.param.rate)) + "Hz_block" +
                                    std::to_string(info.param.block);
                         });

} // namespace
