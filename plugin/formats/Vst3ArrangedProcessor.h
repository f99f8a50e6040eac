#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "pluginterfaces/vst/ivstaudioprocessor.h"

#include <atomic>
#include <cstdint>

// The VST3 audio-processor interface that a host is handed, in front of JUCE's own: every call
// goes on to JUCE's, and a block goes with as many channels on each bus as its arrangement holds.
//
// A host may set a bus arrangement and still hand more channels on that bus: Ardour 7 sets a
// mono track's input to mono and passes two channels, the second one silent. JUCE's wrapper
// then takes the block for a layout it does not know and hands the processor silence. The
// channels past the arrangement are the host's padding: the surplus inputs are left out, and
// the surplus outputs come back silent.
//
// JUCE's component asks the processor for this interface before its own
// (juce::VST3ClientExtensions::queryIAudioProcessor, through query()). Its references are the
// component's: the component owns the processor and so this front, which never outlives a
// reference a host holds.
class Vst3ArrangedProcessor final : public Steinberg::Vst::IAudioProcessor
{
public:
    explicit Vst3ArrangedProcessor(juce::AudioProcessor& owner) : owner(owner) {}
    Vst3ArrangedProcessor(const Vst3ArrangedProcessor&) = delete;
    Vst3ArrangedProcessor& operator=(const Vst3ArrangedProcessor&) = delete;

    // What the processor answers when its VST3 component is asked for an interface: this front
    // (with a reference added) for the audio-processor interface once JUCE's is found behind it,
    // else nothing, and JUCE answers. Outside a VST3 component JUCE's is never found.
    int32_t query(const Steinberg::TUID iid, void** obj);

    // Every other interface, and the references, are the component's.
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override;
    Steinberg::uint32 PLUGIN_API release() override;

    Steinberg::tresult PLUGIN_API setBusArrangements(Steinberg::Vst::SpeakerArrangement* inputs,
                                                     Steinberg::int32 numIns,
                                                     Steinberg::Vst::SpeakerArrangement* outputs,
                                                     Steinberg::int32 numOuts) override;
    Steinberg::tresult PLUGIN_API
    getBusArrangement(Steinberg::Vst::BusDirection dir, Steinberg::int32 index,
                      Steinberg::Vst::SpeakerArrangement& arr) override;
    Steinberg::tresult PLUGIN_API
    canProcessSampleSize(Steinberg::int32 symbolicSampleSize) override;
    Steinberg::uint32 PLUGIN_API getLatencySamples() override;
    Steinberg::tresult PLUGIN_API setupProcessing(Steinberg::Vst::ProcessSetup& setup) override;
    Steinberg::tresult PLUGIN_API setProcessing(Steinberg::TBool state) override;
    Steinberg::tresult PLUGIN_API process(Steinberg::Vst::ProcessData& data) override;
    Steinberg::uint32 PLUGIN_API getTailSamples() override;

private:
    // The channels of the layouts the processor holds, which JUCE maps a block by.
    void takeLayouts();

    juce::AudioProcessor& owner;
    // JUCE's component, found once; set before the host can call anything here.
    Steinberg::Vst::IAudioProcessor* inner = nullptr;
    // Written while the host sets up, read by every block.
    std::atomic<Steinberg::int32> inputChannels{0};
    std::atomic<Steinberg::int32> outputChannels{0};
    std::atomic<bool> doubleSamples{false};
};
