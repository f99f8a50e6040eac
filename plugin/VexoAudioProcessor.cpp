#include "plugin/VexoAudioProcessor.h"

VexoAudioProcessor::VexoAudioProcessor()
    : juce::AudioProcessor(BusesProperties()
                               .withInput("Input", juce::AudioChannelSet::stereo(), true)
                               .withOutput("Output", juce::AudioChannelSet::stereo(), true))
{
}

VexoAudioProcessor::~VexoAudioProcessor() = default;

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new VexoAudioProcessor();
}
