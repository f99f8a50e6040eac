// A Live Control unit through the real VST3 on a machine without a display: no key is ever
// down, so it sends no MIDI, and it leaves the voice as the chain made it except in the blocks
// that announce the awaited song, whose right channel becomes the left one (no voice clips are
// installed). JUCE is initialised by the environment of PluginHostTest.cpp.

#include "tools/hostkit/HostKit.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

juce::AudioBuffer<float> render(const char* definition, double rate, int block, double seconds,
                                std::vector<juce::MidiMessage>* midiOut = nullptr)
{
    const hostkit::AppDataRoot root({}, true);
    juce::String error;
    if (definition != nullptr)
    {
        const auto source = juce::File(CORVANE_E2E_CONTENT_DIR).getChildFile(definition);
        EXPECT_NE(hostkit::installContentUpdate(root.folder(), source, error), juce::File())
            << error;
    }
    auto input = hostkit::makeDemoVoice(rate, seconds, 2);
    juce::AudioBuffer<float> output;
    auto plugin = hostkit::loadPlugin(juce::File(CORVANE_VST3_PATH), rate, block, error);
    EXPECT_NE(plugin, nullptr) << error;
    if (plugin == nullptr)
        return output;
    hostkit::RenderSettings settings;
    settings.sampleRate = rate;
    settings.blockSize = block;
    settings.midiOut = midiOut;
    EXPECT_TRUE(hostkit::render(*plugin, input, output, settings, error)) << error;
    return output;
}

} // namespace

TEST(LiveControlEndToEnd, HeadlessSendsNoMidiAndPassesTheAudio)
{
    const double rate = 44100.0, seconds = 6.0;
    for (int block : {150, 4096})
    {
        SCOPED_TRACE(block);
        const auto reference = render(nullptr, rate, block, seconds);
        std::vector<juce::MidiMessage> midi;
        const auto out = render("LiveControlLast.xml", rate, block, seconds, &midi);
        ASSERT_EQ(out.getNumSamples(), reference.getNumSamples());
        EXPECT_TRUE(midi.empty());

        // Every sample is the chain's own, but for the announce blocks' right channel.
        int announced = 0;
        for (int i = 0; i < out.getNumSamples(); ++i)
        {
            ASSERT_EQ(out.getSample(0, i), reference.getSample(0, i)) << i;
            if (out.getSample(1, i) != reference.getSample(1, i))
            {
                ASSERT_EQ(out.getSample(1, i), out.getSample(0, i)) << i;
                ++announced;
            }
        }
        // 6 s waiting at marker 0: an announce after the sync blocks and at 2.7 s and 5.4 s, each
        // one sub-block of at most 64 samples.
        EXPECT_GT(announced, 0);
        EXPECT_LE(announced, 3 * 64);
    }
}
