// A Live Control unit through the real VST3 on a machine without a display: no key is ever
// down, so it sends no MIDI, and with no voice clips installed it leaves the voice on both
// sides as the chain made it, also while it announces the awaited song. JUCE is initialised by
// the environment of PluginHostTest.cpp.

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

        // Every sample is the chain's own on both sides, through the announces at 0, 2.7 and
        // 5.4 s.
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < out.getNumSamples(); ++i)
                ASSERT_EQ(out.getSample(c, i), reference.getSample(c, i)) << c << " " << i;
    }
}
