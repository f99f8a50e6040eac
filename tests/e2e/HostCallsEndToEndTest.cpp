// The built plug-ins called as hosts call them, from the threads and at the moments hosts
// choose: the state calls right after blocks and while another thread runs the automation, the
// editor opened while a state loads.

#include "tests/e2e/InProcessChain.h"
#include "tools/hostkit/HostKit.h"
#include "tests/support/StateCallBound.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace
{

struct Binary
{
    const char* format;
    const char* path;
};

std::string formatName(const ::testing::TestParamInfo<Binary>& info)
{
    return info.param.format;
}

constexpr double rate = 44100.0;
constexpr int blockSize = 256;
using testsupport::msSince;
using testsupport::stateCallBoundMs;

class HostCalls : public ::testing::TestWithParam<Binary>
{
protected:
    juce::ScopedJuceInitialiser_GUI juce;
    juce::MidiBuffer midi;

    std::unique_ptr<juce::AudioPluginInstance> load()
    {
        juce::String error;
        auto plugin = hostkit::loadPlugin(juce::File(GetParam().path), rate, blockSize, error);
        EXPECT_NE(plugin, nullptr) << error;
        if (plugin != nullptr)
        {
            plugin->enableAllBuses();
            plugin->prepareToPlay(rate, blockSize);
        }
        return plugin;
    }

    // Block k of a steady voice, in place.
    static void fill(juce::AudioBuffer<float>& b, int k)
    {
        for (int i = 0; i < blockSize; ++i)
        {
            const double t = double(k * blockSize + i) / rate;
            const float x = float(0.3 * std::sin(2.0 * juce::MathConstants<double>::pi * 220.0 * t));
            b.setSample(0, i, x);
            b.setSample(1, i, x);
        }
    }
};

// What an offline render and a validator do: blocks, then at once a save and a load on the same
// thread, with no block in progress and none to come until the call returns.
TEST_P(HostCalls, StateCallsRightAfterBlocksReturnAtOnce)
{
    auto plugin = load();
    ASSERT_NE(plugin, nullptr);
    juce::AudioBuffer<float> b(2, blockSize);
    for (int k = 0; k < 20; ++k)
    {
        fill(b, k);
        plugin->processBlock(b, midi);
    }

    juce::MemoryBlock state;
    auto start = std::chrono::steady_clock::now();
    plugin->getStateInformation(state);
    EXPECT_LT(msSince(start), stateCallBoundMs) << "save";
    ASSERT_GT(state.getSize(), 8u);

    for (int k = 0; k < 4; ++k)
        plugin->processBlock(b, midi);
    start = std::chrono::steady_clock::now();
    plugin->setStateInformation(state.getData(), int(state.getSize()));
    EXPECT_LT(msSince(start), stateCallBoundMs) << "load";

    juce::MemoryBlock again;
    plugin->getStateInformation(again);
    EXPECT_EQ(again, state);
    plugin->releaseResources();
}

// A host's audio thread automates a parameter before every block (JUCE's VST2 hosting sets it
// under the lock its chunk call holds) while its message thread saves the project again and
// again. The saves return at once, and the audio thread, never held back for long, never counts
// a late block as a restart: what it plays is, sample for sample, what the same blocks and the
// same automation give without a save.
TEST_P(HostCalls, SavesWhileTheAudioThreadAutomatesLeaveTheSoundAsItIs)
{
    constexpr int blocks = 1200; // seven seconds of audio, played as fast as it goes
    // At a pace that leaves the saves room between the blocks.
    const auto play = [&](juce::AudioPluginInstance& plugin, bool paced)
    {
        juce::AudioProcessorParameter* mix = hostkit::findParameter(plugin, "DELAY MIX");
        EXPECT_NE(mix, nullptr);
        std::vector<float> out;
        out.reserve(size_t(blocks) * blockSize * 2);
        juce::AudioBuffer<float> b(2, blockSize);
        juce::MidiBuffer events;
        for (int k = 0; k < blocks; ++k)
        {
            if (mix != nullptr)
                mix->setValue(0.3f + 0.4f * float((k / 50) % 2));
            fill(b, k);
            plugin.processBlock(b, events);
            for (int ch = 0; ch < 2; ++ch)
                out.insert(out.end(), b.getReadPointer(ch), b.getReadPointer(ch) + blockSize);
            if (paced)
                std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return out;
    };

    auto reference = load();
    ASSERT_NE(reference, nullptr);
    const std::vector<float> expected = play(*reference, false);

    auto plugin = load();
    ASSERT_NE(plugin, nullptr);
    std::atomic<bool> done{false};
    std::vector<float> played;
    std::thread audio(
        [&]
        {
            played = play(*plugin, true);
            done = true;
        });
    double slowest = 0.0;
    int saves = 0;
    for (; saves < 20 && !done.load(); ++saves)
    {
        juce::MemoryBlock state;
        const auto start = std::chrono::steady_clock::now();
        plugin->getStateInformation(state);
        slowest = std::max(slowest, msSince(start));
        EXPECT_GT(state.getSize(), 8u);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    audio.join();

    EXPECT_EQ(saves, 20) << "the audio thread was done before the saves";
    EXPECT_LT(slowest, stateCallBoundMs);
    ASSERT_EQ(played.size(), expected.size());
    double largest = 0.0;
    for (size_t i = 0; i < played.size(); ++i)
        largest = std::max(largest, double(std::abs(played[i] - expected[i])));
    EXPECT_LT(largest, 1e-6) << "a save changed what the audio thread played";
    plugin->releaseResources();
}

// The host automates a switch of two steps (FREEZE) to a value of its own, then saves, moves it
// and restores the save, as a validator does. The switch reports the value it was given, the same
// through both formats; it plays the step the VST3 SDK gives that value (the lower half of the
// range is Off, from 0.5 up it is On: a frozen voice then goes on sounding into the silence); and
// the restored state gives the host back what it read before the save.
TEST_P(HostCalls, ASwitchHoldsTheValueTheHostGaveItAndARestoreGivesItBack)
{
    auto plugin = load();
    ASSERT_NE(plugin, nullptr);
    juce::AudioProcessorParameter* freeze = hostkit::findParameter(*plugin, "FREEZE");
    ASSERT_NE(freeze, nullptr);

    // The voice for a second, then silence; the other effects' tails are kept out of it.
    const auto voice = [] {
        auto v = hostkit::makeDemoVoice(rate, 1.0, 2);
        v.setSize(2, int(rate * 1.8), true, true);
        return v;
    }();
    const struct
    {
        float value;
        bool frozen;
    } cases[] = {{0.3f, false}, {0.5f, true}, {0.7f, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.value);
        hostkit::RenderSettings settings;
        settings.blockSize = blockSize;
        settings.automation = {{"FREEZE", 0.0f, 0.0},
                               {"REVERB MIX", 0.0f, 0.0},
                               {"DELAY MIX", 0.0f, 0.0},
                               {"FREEZE", c.value, 0.5}};
        juce::AudioBuffer<float> out;
        juce::String error;
        ASSERT_TRUE(hostkit::render(*plugin, voice, out, settings, error)) << error;
        const double silence = hostkit::measure(out, int(rate * 1.4), int(rate * 0.4)).rms;
        if (c.frozen)
            EXPECT_GT(silence, 0.01) << "the held voice sounds on";
        else
            EXPECT_LT(silence, 1e-3) << "nothing is held";
        EXPECT_NEAR(freeze->getValue(), c.value, 1e-6) << "the value it holds";
    }

    juce::MemoryBlock saved;
    plugin->getStateInformation(saved);
    freeze->setValue(0.2f);
    plugin->setStateInformation(saved.getData(), int(saved.getSize()));
    EXPECT_NEAR(freeze->getValue(), 0.7f, 1e-4) << "restored";
    juce::MemoryBlock again;
    plugin->getStateInformation(again);
    EXPECT_EQ(again, saved);
}

// A held freeze, then the host stops and prepares the plug-in again at the same rate: what
// comes after is silence, as from a new instance, and not the voice the freeze held before.
TEST_P(HostCalls, APrepareLetsGoOfAHeldFreeze)
{
    auto plugin = load();
    ASSERT_NE(plugin, nullptr);
    auto voice = hostkit::makeDemoVoice(rate, 1.0, 2);
    voice.setSize(2, int(rate * 1.6), true, true);
    hostkit::RenderSettings settings;
    settings.blockSize = blockSize;
    settings.automation = {{"FREEZE", 1.0f, 0.5}, {"REVERB MIX", 0.0f, 0.0}};
    juce::AudioBuffer<float> out;
    juce::String error;
    ASSERT_TRUE(hostkit::render(*plugin, voice, out, settings, error)) << error;
    ASSERT_GT(hostkit::measure(out, int(rate * 1.2), int(rate * 0.4)).rms, 0.01) << "held";

    // FREEZE stays where the host left it, on.
    juce::AudioBuffer<float> silence(2, int(rate));
    silence.clear();
    ASSERT_TRUE(hostkit::render(*plugin, silence, out, {}, error)) << error;
    EXPECT_LT(hostkit::measure(out).rms, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(Formats, HostCalls,
                         ::testing::Values(Binary{"VST3", CORVANE_VST3_PATH},
                                           Binary{"VST", CORVANE_VST2_PATH}),
                         formatName);

} // namespace
