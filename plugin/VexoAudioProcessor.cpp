#include "plugin/VexoAudioProcessor.h"

#include "engine/shapes/ShapeGeneratorEngine.h"
#include "plugin/params/ParamMapEntry.h"

namespace
{
constexpr int nbrSpareEngines = 18;

juce::AudioPlayHead::CurrentPositionInfo makeDefaultPosition()
{
    juce::AudioPlayHead::CurrentPositionInfo info;
    info.resetToDefault(); // 120 bpm, 4/4, position 0, stopped
    return info;
}
} // namespace

VexoAudioProcessor::VexoAudioProcessor()
    : juce::AudioProcessor(BusesProperties()
                               .withInput("Input", juce::AudioChannelSet::stereo(), true)
                               .withOutput("Output", juce::AudioChannelSet::stereo(), true))
{
    position = makeDefaultPosition();

    for (int i = 0; i < nbrSpareEngines; ++i)
    {
        ownedEngines.push_back(std::make_unique<ShapeGeneratorEngine>());
        ownedEngines.back()->init(&curveTable);
        generatorEngines.push_back(ownedEngines.back().get());
    }

    // Tempo 0 makes the first block count as a tempo change.
    previousPosition = makeDefaultPosition();
    previousPosition.bpm = 0.0;

    createEngine();

    if (root != nullptr)
        root->prepare(44100.0, 0);
}

VexoAudioProcessor::~VexoAudioProcessor()
{
    beingDestroyed = true;

    if (hostParameters != nullptr)
    {
        for (auto* entry : *hostParameters)
            delete entry;
        delete hostParameters;
        hostParameters = nullptr;
    }

    root.reset();
    generatorEngines.clear();
    ownedEngines.clear();
}

void VexoAudioProcessor::createEngine()
{
    root = std::make_unique<EngineNode>(0, 0, -1, &curveTable, &generatorEngines, hostParameters);
    lastTickMs = juce::Time::getMillisecondCounter();
}

const juce::String VexoAudioProcessor::getName() const
{
    return "QELM Corvane";
}

void VexoAudioProcessor::prepareToPlay(double newSampleRate, int)
{
    // The tree is never run below 44.1 kHz: its timing tables assume at least that rate.
    const double rate = std::max(44100.0, newSampleRate);
    sampleRate = rate;
    msPerSample = 1000.0 / rate;

    // Opens fully in 5 ms, closes fully in 100 ms.
    const float m = float(msPerSample);
    fadeInStep = m * 0.2f;
    fadeOutStep = m * 0.01f;

    if (root != nullptr)
    {
        root->prepare(rate, 0);
        root->setWaveformEnabled(false);
    }

    setLatencySamples(0);
    resyncPending = true;
}

bool VexoAudioProcessor::isBusesLayoutSupported(const BusesLayout& layouts) const
{
    const auto in = layouts.getMainInputChannelSet();
    const auto out = layouts.getMainOutputChannelSet();
    const auto mono = juce::AudioChannelSet::mono();
    const auto stereo = juce::AudioChannelSet::stereo();
    return (in == mono && out == mono) || (in == mono && out == stereo) ||
           (in == stereo && out == stereo);
}

void VexoAudioProcessor::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals noDenormals;

    lastBlockMs = juce::Time::getMillisecondCounter();

    if (isSuspended())
    {
        resyncPending = true;
        return;
    }

    const int ins = getTotalNumInputChannels();
    const int outs = getTotalNumOutputChannels();
    const int n = buffer.getNumSamples();

    // A mono input feeds both channels; the chain itself passes the audio through for now.
    if (ins == 1 && outs >= 2 && buffer.getNumChannels() >= 2)
        buffer.copyFrom(1, 0, buffer, 0, 0, n);
    else if (ins == 0)
        buffer.clear();

    if (!useMidiThru)
        midi.clear();

    resyncPending = false;
}

void VexoAudioProcessor::getStateInformation(juce::MemoryBlock& destData)
{
    juce::XmlElement state("PRESET");
    copyXmlToBinary(state, destData);
}

void VexoAudioProcessor::setStateInformation(const void* data, int sizeInBytes)
{
    // Only a "PRESET" image is accepted; anything else leaves the processor as it is.
    auto xml = getXmlFromBinary(data, sizeInBytes);
    if (xml == nullptr || !xml->hasTagName("PRESET"))
        return;
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new VexoAudioProcessor();
}
