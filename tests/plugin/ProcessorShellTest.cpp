#include "plugin/VexoAudioProcessor.h"

#include "engine/shapes/ShapeGenerator.h"
#include "engine/shapes/ShapeGeneratorEngine.h"
#include "gui/shell/VexoAudioProcessorEditor.h"

#include <atomic>
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

namespace
{

class ProcessorShell : public ::testing::Test
{
protected:
    juce::ScopedJuceInitialiser_GUI juce;
    VexoAudioProcessor processor;
};

TEST_F(ProcessorShell, LowRatesRunTheTreeAt44100)
{
    processor.prepareToPlay(22050.0, 512);
    EXPECT_EQ(processor.sampleRate, 44100.0);
    EXPECT_EQ(processor.msPerSample, 1000.0 / 44100.0);
    EXPECT_EQ(processor.root->sampleRate, 44100.0);
    EXPECT_TRUE(processor.resyncPending);

    // The fade opens in 5 ms and closes in 100 ms.
    EXPECT_FLOAT_EQ(processor.fadeInStep * 44.1f * 5.0f, 1.0f);
    EXPECT_FLOAT_EQ(processor.fadeOutStep * 44.1f * 100.0f, 1.0f);

    processor.prepareToPlay(96000.0, 512);
    EXPECT_EQ(processor.sampleRate, 96000.0);
    EXPECT_EQ(processor.msPerSample, 1000.0 / 96000.0);
}

TEST_F(ProcessorShell, ProgramQueriesDescribeOneUnnamedProgram)
{
    EXPECT_EQ(processor.getNumPrograms(), 1);
    EXPECT_EQ(processor.getCurrentProgram(), 0);
    for (int index : {-1, 0, 1, 99})
        EXPECT_TRUE(processor.getProgramName(index).isEmpty());
    processor.setCurrentProgram(5);
    EXPECT_EQ(processor.getCurrentProgram(), 0);
}

TEST_F(ProcessorShell, ConstructionDefaults)
{
    EXPECT_EQ(processor.getName(), "QELM Corvane");
    EXPECT_EQ(processor.lockMode, -1);
    EXPECT_EQ(processor.fade, 0.0f);
    EXPECT_EQ(processor.previousPosition.bpm, 0.0); // first block counts as a tempo change
    EXPECT_EQ(processor.position.bpm, 120.0);
    ASSERT_EQ(processor.generatorEngines.size(), 18u);
    for (auto* engine : processor.generatorEngines)
        EXPECT_EQ(engine->getCurveTable(), &processor.curveTable);
    ASSERT_NE(processor.root, nullptr);
    EXPECT_EQ(processor.root->ID_FX, -1);
    EXPECT_EQ(processor.getTotalNumInputChannels(), 2);
    EXPECT_EQ(processor.getTotalNumOutputChannels(), 2);
}

TEST_F(ProcessorShell, StateIsAPresetElement)
{
    juce::MemoryBlock state;
    processor.getStateInformation(state);
    auto xml = juce::AudioProcessor::getXmlFromBinary(state.getData(), int(state.getSize()));
    ASSERT_NE(xml, nullptr);
    EXPECT_TRUE(xml->hasTagName("PRESET"));
}

// Mono in, stereo out: both work channels start from the one input, exactly as a stereo input
// carrying that signal twice.
TEST_F(ProcessorShell, MonoInputFeedsBothOutputs)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add(juce::AudioChannelSet::mono());
    layout.outputBuses.add(juce::AudioChannelSet::stereo());
    ASSERT_TRUE(processor.setBusesLayout(layout));
    processor.prepareToPlay(44100.0, 64);
    VexoAudioProcessor stereo;
    stereo.prepareToPlay(44100.0, 64);

    juce::MidiBuffer midi;
    for (int block = 0; block < 20; ++block)
    {
        juce::AudioBuffer<float> monoBuffer(2, 64);
        juce::AudioBuffer<float> stereoBuffer(2, 64);
        for (int i = 0; i < 64; ++i)
        {
            const float x = std::sin(0.07f * float(block * 64 + i));
            monoBuffer.setSample(0, i, x);
            monoBuffer.setSample(1, i, 123.0f); // garbage in the unused channel
            stereoBuffer.setSample(0, i, x);
            stereoBuffer.setSample(1, i, x);
        }
        midi.clear();
        midi.addEvent(juce::MidiMessage::noteOn(1, 60, 0.5f), 0);
        processor.processBlock(monoBuffer, midi);
        EXPECT_TRUE(midi.isEmpty()); // MIDI goes out only as thru
        stereo.processBlock(stereoBuffer, midi);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 64; ++i)
                ASSERT_EQ(monoBuffer.getSample(c, i), stereoBuffer.getSample(c, i))
                    << block << ":" << c << ":" << i;
    }
    EXPECT_FALSE(processor.resyncPending);
}

} // namespace

namespace
{

juce::AudioBuffer<float> ramp(int channels, int n)
{
    juce::AudioBuffer<float> b(channels, n);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < n; ++i)
            b.setSample(c, i, float((i % 97) - 48) / 97.0f * (c == 0 ? 1.0f : -0.5f));
    return b;
}

// A host block longer than the one prepared goes through in pieces, with the same sub-blocks
// and so the same result as when it fits.
TEST_F(ProcessorShell, LongerBlockThanPreparedIsProcessedWhole)
{
    processor.prepareToPlay(48000.0, 64);
    VexoAudioProcessor roomy;
    roomy.prepareToPlay(48000.0, 1024);
    juce::MidiBuffer midi;
    for (int pass = 0; pass < 3; ++pass)
    {
        auto pieces = ramp(2, 1000);
        auto whole = pieces;
        processor.processBlock(pieces, midi);
        roomy.processBlock(whole, midi);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 1000; ++i)
                ASSERT_EQ(pieces.getSample(c, i), whole.getSample(c, i)) << c << ":" << i;
    }
}

// Should a block arrive while the message thread holds the gate, the audio thread does not wait:
// the block leaves the host's buffer as it came, and leaves the tree alone, with no resync for
// the next block.
TEST_F(ProcessorShell, BlockWhileMessageThreadHoldsTheGatePassesUntouched)
{
    processor.prepareToPlay(44100.0, 256);
    juce::MidiBuffer midi;
    auto warm = ramp(2, 256);
    processor.processBlock(warm, midi);
    ASSERT_FALSE(processor.resyncPending);

    auto buffer = ramp(2, 256);
    const auto input = buffer;
    std::atomic<bool> done{false};
    {
        MessageScope hold(processor.commandExchange().gate());
        std::thread audio(
            [&]
            {
                processor.processBlock(buffer, midi);
                done = true;
            });
        audio.join();
    }
    EXPECT_TRUE(done);
    EXPECT_FALSE(processor.resyncPending);
    EXPECT_EQ(processor.untouchedBlocks.load(), 1);
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(buffer.getSample(0, i), input.getSample(0, i));
}

// The processor's worker runs from construction and serves the tree's engines: an echo asked
// for in a block arrives from the worker thread in a later one.
TEST_F(ProcessorShell, TreeEnginesGetTheirWorkFromTheWorkerThread)
{
    EXPECT_TRUE(processor.backgroundWorker.isRunning());
    // A generator of the structure that drives a unit parameter: it is in the tree, so it
    // combines.
    ShapeGeneratorEngine* echoing = nullptr;
    for (ShapeGeneratorEngine* e : *processor.root->engines)
        if (e->parent != nullptr && e->parent->generator != nullptr &&
            e->parent->generator->data.ID_LV >= 0)
            echoing = e->parent;
    ASSERT_NE(echoing, nullptr);
    ShapeGeneratorData& d = echoing->generator->data;
    d.SGC_GUI_CURRENT_IN[SGC_PROC] = d.SGC_GUI_FOLLOW_OUT[SGC_PROC] = 25.0f / 47.0f;

    processor.prepareToPlay(48000.0, 256);
    juce::AudioBuffer<float> buffer(2, 256);
    juce::MidiBuffer midi;
    for (int block = 0; block < 400 && echoing->delayBuffer == nullptr; ++block)
    {
        buffer.clear();
        processor.processBlock(buffer, midi);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_NE(echoing->delayBuffer, nullptr);
}

TEST_F(ProcessorShell, EditorGetsItsOwnCurveTable)
{
    std::unique_ptr<juce::AudioProcessorEditor> editor(processor.createEditorIfNeeded());
    ASSERT_NE(editor, nullptr);
    auto* ours = dynamic_cast<VexoAudioProcessorEditor*>(editor.get());
    ASSERT_NE(ours, nullptr);
    ASSERT_NE(ours->getCurveTable(), nullptr);
    EXPECT_NE(ours->getCurveTable(), &processor.curveTable);
    EXPECT_EQ(ours->getCurveTable()->sample(3, 7, 500), processor.curveTable.sample(3, 7, 500));
    EXPECT_TRUE(processor.commandExchange().editorIsOpen());
    processor.editorBeingDeleted(editor.get());
    editor.reset();
    EXPECT_FALSE(processor.commandExchange().editorIsOpen());
}

} // namespace
