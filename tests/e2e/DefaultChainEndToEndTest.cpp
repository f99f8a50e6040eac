// The chain's own effects through the real VST3. The README's demo (the built-in chain, its
// freeze switched on at 2 s and off at 7 s by the FREEZE host parameter, FREEZE GAIN at 0.7, the
// voice singing until 3 s): its phaser stands at Dry/Wet 0 and passes the voice, and its
// Ambrelo, at REVERB MIX 0.2, adds a tail that outlasts the freeze. Then a chain in which every
// built-in module processes the voice, at two rates and three host block sizes. JUCE is initialised
// by the environment of PluginHostTest.cpp.

#include "tests/e2e/ContentRender.h"
#include "tools/hostkit/HostKit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{

using e2e::decibels;

// seconds of the demo voice, then silence up to total seconds, through the VST3 in a fresh
// application-data root whose update folder holds the definition of tests/e2e/content (none:
// the built-in one), with the host automating its parameters.
juce::AudioBuffer<float> render(const char* definition, double rate, int block, double seconds,
                                double total,
                                const std::vector<hostkit::ParameterChange>& automation = {})
{
    return e2e::renderDemoVoice({definition, rate, block, seconds, total, automation});
}

// The README demo's automation, and the same with REVERB MIX at 0 from the start.
const std::vector<hostkit::ParameterChange> demo = {
    {"FREEZE GAIN", 0.7f, 0.0}, {"FREEZE", 1.0f, 2.0}, {"FREEZE", 0.0f, 7.0}};
const std::vector<hostkit::ParameterChange> demoWithoutReverb = {{"REVERB MIX", 0.0f, 0.0},
                                                                 {"FREEZE GAIN", 0.7f, 0.0},
                                                                 {"FREEZE", 1.0f, 2.0},
                                                                 {"FREEZE", 0.0f, 7.0}};

double rms(const juce::AudioBuffer<float>& b, double rate, double from, double to)
{
    return hostkit::measure(b, int(from * rate), int((to - from) * rate)).rms;
}

// The largest difference between two renders of the same length.
double largestDifference(const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
        return INFINITY;
    double largest = 0.0;
    for (int ch = 0; ch < a.getNumChannels(); ++ch)
        for (int i = 0; i < a.getNumSamples(); ++i)
            largest = std::max(largest,
                               std::fabs(double(a.getSample(ch, i)) - double(b.getSample(ch, i))));
    return largest;
}

} // namespace

// The demo with its phaser switched off sounds as the demo itself: at Dry/Wet 0 the phaser
// passes the voice (to the rounding of its 200-sample fade-in).
TEST(DefaultChainEndToEnd, DemoPhaserAtDryWetZeroPassesTheVoice)
{
    const double rate = 44100.0;
    const auto on = render(nullptr, rate, 512, 3.0, 9.0, demo);
    const auto off = render("PhaserOff.xml", rate, 512, 3.0, 9.0, demo);
    ASSERT_EQ(on.getNumSamples(), int(9.0 * rate));
    EXPECT_EQ(hostkit::measure(on).nonFinite, 0);
    EXPECT_GT(rms(on, rate, 0.5, 1.9), 0.05);
    EXPECT_LT(largestDifference(on, off), 1e-6);
}

// The Ambrelo rings on after the freeze lets go at 7 s and dies away; with REVERB MIX at 0 the
// demo falls silent there.
TEST(DefaultChainEndToEnd, DemoAmbreloLeavesATailAfterTheFreeze)
{
    const double rate = 44100.0;
    const auto wetDemo = render(nullptr, rate, 512, 3.0, 9.0, demo);
    const auto dry = render(nullptr, rate, 512, 3.0, 9.0, demoWithoutReverb);
    const double voice = rms(dry, rate, 0.5, 1.9);
    ASSERT_GT(voice, 0.05);
    // The reverb adds to the live voice, at less than twice its level.
    const double wet = rms(wetDemo, rate, 0.5, 1.9);
    EXPECT_GT(wet, voice * 1.02);
    EXPECT_LT(wet, voice * 2.0);

    EXPECT_LT(decibels(rms(dry, rate, 7.5, 9.0) / voice), -60.0);
    const double early = rms(wetDemo, rate, 7.5, 8.25);
    const double late = rms(wetDemo, rate, 8.25, 9.0);
    EXPECT_GT(decibels(early / voice), -40.0) << "no tail";
    EXPECT_LT(late, early) << "the tail does not die away";
}

// Every built-in module in one chain (tests/e2e/content/ChainModules.xml), at 44.1 and 96 kHz and
// in host blocks of 1, 150 and 4096 samples: the output is finite, it is not the input, and with
// the controls constant the block size does not change it.
TEST(DefaultChainEndToEnd, ChainOfTheBuiltInModulesAtEveryBlockSize)
{
    for (double rate : {44100.0, 96000.0})
    {
        SCOPED_TRACE(rate);
        const auto reference = render("ChainModules.xml", rate, 150, 1.0, 1.5);
        ASSERT_EQ(reference.getNumSamples(), int(1.5 * rate));
        EXPECT_EQ(hostkit::measure(reference).nonFinite, 0);
        const auto input = hostkit::makeDemoVoice(rate, 1.0, 2);
        double change = 0.0;
        for (int i = 0; i < input.getNumSamples(); ++i)
            change = std::max(change, std::fabs(double(reference.getSample(0, i)) -
                                                double(input.getSample(0, i))));
        EXPECT_GT(change, 0.05) << "the chain leaves the voice as it is";
        EXPECT_GT(rms(reference, rate, 1.1, 1.5), 1e-4) << "no reverb tail";
        for (int block : {1, 4096})
        {
            const auto out = render("ChainModules.xml", rate, block, 1.0, 1.5);
            EXPECT_EQ(hostkit::measure(out).nonFinite, 0) << block;
            EXPECT_LT(largestDifference(out, reference), 1e-5) << block;
        }
    }
}
