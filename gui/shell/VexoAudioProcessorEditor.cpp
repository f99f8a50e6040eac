#include "gui/shell/VexoAudioProcessorEditor.h"

#include "plugin/VexoAudioProcessor.h"

VexoAudioProcessorEditor::VexoAudioProcessorEditor(VexoAudioProcessor& processor)
    : juce::AudioProcessorEditor(processor)
{
    setSize(960, 600);
}

VexoAudioProcessorEditor::~VexoAudioProcessorEditor() = default;

void VexoAudioProcessorEditor::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colours::black);
}

juce::AudioProcessorEditor* VexoAudioProcessor::createEditor()
{
    return new VexoAudioProcessorEditor(*this);
}
