// State and preset loads and saves while audio runs: every load replaces the libraries of the
// generators it reaches, which the audio thread reads in every sub-block. They cross through the
// exchange gate's hand-over, so the audio thread never runs on a half-applied state or on a
// library that is being freed (ThreadSanitizer and AddressSanitizer watch this test), no block
// is left untouched, and what was loaded last is what the engine holds.
#include "tests/plugin/state/StateFixture.h"

#include "plugin/presets/PresetFile.h"
#include "tests/support/VoiceAudioThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>

namespace
{
// SHIFT LFO, and its element: its position is the value it runs at, which the audio thread moves.
constexpr const char* kShiftLfo = "In:FREQ SHIFT FREQUENCY";
constexpr const char* kRunningLfoTag = "PR8";

// What a state holds that the audio thread does not move, by element: the positions (it moves
// the outputs after the inputs), and for the running LFO its shapes in place of its position.
juce::StringPairArray inputsOf(const juce::XmlElement& preset)
{
    juce::StringPairArray inputs;
    if (const auto* data = preset.getChildByName("Preset_Data"))
        for (const auto* pr : data->getChildIterator())
        {
            if (!pr->hasTagName(kRunningLfoTag))
                inputs.set(pr->getTagName(), pr->getStringAttribute("PA", "0"));
            else if (const auto* shapes = pr->getChildByName("all_shapes"))
                inputs.set(pr->getTagName(),
                           shapes->toString(juce::XmlElement::TextFormat().singleLine()));
        }
    return inputs;
}

juce::StringPairArray inputsOf(const juce::MemoryBlock& chunk)
{
    auto xml = juce::AudioProcessor::getXmlFromBinary(chunk.getData(), int(chunk.getSize()));
    return xml != nullptr ? inputsOf(*xml) : juce::StringPairArray();
}

class StateHandOver : public statetest::StateFixture
{
};

TEST_F(StateHandOver, LoadsAndSavesWhileAudioRuns)
{
    const juce::File folder = processor.appFolders().presetsFolder().getChildFile("handover");
    folder.deleteRecursively();
    ASSERT_TRUE(folder.createDirectory());

    // Two host chunks and a preset file, all different; SHIFT LFO's shape, which the audio
    // thread runs, differs between the chunks too.
    ShapeGenerator& lfo = live(kShiftLfo);
    const auto drawLfo = [&](float top)
    {
        lfo.library.front()->segments.front().y1 = top;
        lfo.rebuildMorphTables();
    };
    juce::MemoryBlock first, second;
    setPosition("FREEZE MIX", 0.9f);
    setPosition("DELAY MIX", 0.1f);
    drawLfo(0.25f);
    processor.getStateInformation(first);
    const auto firstState = state();
    setPosition("FREEZE MIX", 0.2f);
    setPosition("DELAY MIX", 0.6f);
    drawLfo(0.75f);
    processor.getStateInformation(second);
    const auto secondState = state();
    const juce::File preset = folder.getChildFile("Between.txt");
    setPosition("REVERB MIX", 0.7f);
    ASSERT_TRUE(processor.savePresetFile(preset, false));

    constexpr double rate = 44100.0;
    constexpr int blockSize = 128;
    processor.prepareToPlay(rate, blockSize);
    std::atomic<int> nonFinite{0};
    testsupport::VoiceAudioThread audio(processor, rate, blockSize, std::chrono::microseconds(200),
                                        [&](const juce::AudioBuffer<float>& b)
                                        {
                                            for (int ch = 0; ch < 2; ++ch)
                                                for (int i = 0; i < blockSize; ++i)
                                                    if (!std::isfinite(b.getSample(ch, i)))
                                                        ++nonFinite;
                                        });

    audio.waitForBlocks(20);
    int rounds = 0;
    for (; rounds < 12; ++rounds)
    {
        processor.setStateInformation(first.getData(), int(first.getSize()));
        juce::MemoryBlock taken;
        processor.getStateInformation(taken);
        EXPECT_EQ(inputsOf(taken), inputsOf(first)) << "a save after a load holds what was loaded";
        EXPECT_EQ(processor.loadPresetFile(preset), preset_files::loaded);
        EXPECT_TRUE(processor.savePresetFile(folder.getChildFile("Saved.txt"), rounds % 2 == 0));
        processor.setStateInformation(second.getData(), int(second.getSize()));
    }
    processor.finishEngineWork();
    const int blocksWhileLoading = audio.blocks();
    audio.stop();
    processor.releaseResources();

    EXPECT_GT(blocksWhileLoading, 40);
    EXPECT_EQ(processor.untouchedBlocks.load(), 0);
    EXPECT_EQ(nonFinite.load(), 0);
    EXPECT_EQ(inputsOf(*state()), inputsOf(*secondState));
    EXPECT_EQ(inputsOf(*secondState)["PR2"], "20000"); // FREEZE MIX
    EXPECT_NE(inputsOf(*firstState)[kRunningLfoTag], inputsOf(*secondState)[kRunningLfoTag]);
    // Only the preset files are left: every temporary name went with its operation.
    EXPECT_EQ(folder.getNumberOfChildFiles(juce::File::findFilesAndDirectories, "*"), 2);
    folder.deleteRecursively();
}
} // namespace
