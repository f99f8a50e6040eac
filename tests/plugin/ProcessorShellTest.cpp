#include "plugin/VexoAudioProcessor.h"

#include "engine/shapes/ShapeGeneratorEngine.h"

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

TEST_F(ProcessorShell, MonoInputFeedsBothOutputs)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add(juce::AudioChannelSet::mono());
    layout.outputBuses.add(juce::AudioChannelSet::stereo());
    ASSERT_TRUE(processor.setBusesLayout(layout));
    processor.prepareToPlay(44100.0, 64);

    juce::AudioBuffer<float> buffer(2, 64);
    for (int i = 0; i < 64; ++i)
    {
        buffer.setSample(0, i, float(i) / 64.0f);
        buffer.setSample(1, i, 123.0f); // garbage in the unused channel
    }
    juce::MidiBuffer midi;
    midi.addEvent(juce::MidiMessage::noteOn(1, 60, 0.5f), 0);
    processor.processBlock(buffer, midi);

    for (int i = 0; i < 64; ++i)
        ASSERT_EQ(buffer.getSample(1, i), float(i) / 64.0f);
    EXPECT_TRUE(midi.isEmpty()); // MIDI goes out only as thru
    EXPECT_FALSE(processor.resyncPending);
}

} // namespace
