#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class VexoAudioProcessor;

class VexoAudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    explicit VexoAudioProcessorEditor(VexoAudioProcessor& processor);
    ~VexoAudioProcessorEditor() override;

    void paint(juce::Graphics& g) override;
};
