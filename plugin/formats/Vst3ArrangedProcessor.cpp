/*
 * Passes the host's audio-processor calls on to JUCE's component and trims blocks whose single bus
 * brings more channels than the processor's layout holds. query() must succeed before any
 * forwarding method runs, since they use inner without a check. setBusArrangements() refreshes the
 * channel counts and setupProcessing() the sample size; process() reads both from relaxed atomics,
 * so a block takes no lock here.
 */
#include "plugin/formats/Vst3ArrangedProcessor.h"

#include <algorithm>

using namespace Steinberg;

namespace
{
// The main bus of each direction, the only one the processor has.
constexpr int32 mainBus = 0;
// Channels past this have no silence flag.
constexpr int32 flaggedChannels = 64;

// Zeroes channels from up to, but not including, to. Null channel pointers are skipped, and a
// negative sample count writes nothing.
template <typename Sample> void clearChannels(Sample** channels, int32 from, int32 to, int32 n)
{
    if (channels == nullptr)
        return;
    for (int32 ch = from; ch < to; ++ch)
        if (channels[ch] != nullptr)
            std::fill_n(channels[ch], std::max<int32>(n, 0), Sample(0));
}
} // namespace

int32_t Vst3ArrangedProcessor::query(const TUID iid, void** obj)
{
    *obj = nullptr;
    if (!FUnknownPrivate::iidEqual(iid, Vst::IAudioProcessor_iid))
        return kNoInterface;
    // The component is looked up until it is found once; a failed lookup leaves inner null, so a
    // later query tries again.
    if (inner == nullptr)
    {
        // JUCE's component makes itself the processor's play head when it creates it.
        inner = dynamic_cast<Vst::IAudioProcessor*>(owner.getPlayHead());
        if (inner == nullptr)
            return kNoInterface;
        // Read here as well, because a host may never set an arrangement and the initial counts of
        // 0 would strip every channel from its blocks.
        takeLayouts();
    }
    addRef();
    *obj = static_cast<Vst::IAudioProcessor*>(this);
    return kResultOk;
}

tresult PLUGIN_API Vst3ArrangedProcessor::queryInterface(const TUID iid, void** obj)
{
    return inner->queryInterface(iid, obj);
}

uint32 PLUGIN_API Vst3ArrangedProcessor::addRef()
{
    return inner->addRef();
}

uint32 PLUGIN_API Vst3ArrangedProcessor::release()
{
    // The last release deletes the component, the processor and this front with them.
    auto* component = inner;
    return component->release();
}

tresult PLUGIN_API Vst3ArrangedProcessor::setBusArrangements(Vst::SpeakerArrangement* inputs,
                                                             int32 numIns,
                                                             Vst::SpeakerArrangement* outputs,
                                                             int32 numOuts)
{
    // Refused or not, the processor holds some layout afterwards, and JUCE maps blocks by it.
    const tresult result = inner->setBusArrangements(inputs, numIns, outputs, numOuts);
    takeLayouts();
    return result;
}

tresult PLUGIN_API Vst3ArrangedProcessor::getBusArrangement(Vst::BusDirection dir, int32 index,
                                                            Vst::SpeakerArrangement& arr)
{
    return inner->getBusArrangement(dir, index, arr);
}

tresult PLUGIN_API Vst3ArrangedProcessor::canProcessSampleSize(int32 symbolicSampleSize)
{
    return inner->canProcessSampleSize(symbolicSampleSize);
}

uint32 PLUGIN_API Vst3ArrangedProcessor::getLatencySamples()
{
    return inner->getLatencySamples();
}

tresult PLUGIN_API Vst3ArrangedProcessor::setupProcessing(Vst::ProcessSetup& setup)
{
    const tresult result = inner->setupProcessing(setup);
    // A refused setup leaves the recorded sample size as it was.
    if (result == kResultOk)
        doubleSamples = setup.symbolicSampleSize == Vst::kSample64;
    return result;
}

tresult PLUGIN_API Vst3ArrangedProcessor::setProcessing(TBool state)
{
    return inner->setProcessing(state);
}

tresult PLUGIN_API Vst3ArrangedProcessor::process(Vst::ProcessData& data)
{
    const int32 ins = inputChannels.load(std::memory_order_relaxed);
    const int32 outs = outputChannels.load(std::memory_order_relaxed);
    // A shallow copy: the sample pointers are still the host's, so audio lands in its buffers,
    // while the reduced channel counts stay out of its own structures.
    Vst::ProcessData fitted = data;
    Vst::AudioBusBuffers input, output;
    // With ins = 1 and two channels handed over, JUCE sees one. A bus with no surplus goes through
    // unchanged.
    if (data.numInputs == 1 && data.inputs != nullptr && data.inputs[mainBus].numChannels > ins)
    {
        input = data.inputs[mainBus];
        input.numChannels = ins;
        fitted.inputs = &input;
    }
    const bool surplusOutputs =
        data.numOutputs == 1 && data.outputs != nullptr && data.outputs[mainBus].numChannels > outs;
    if (surplusOutputs)
    {
        output = data.outputs[mainBus];
        output.numChannels = outs;
        fitted.outputs = &output;
    }

    const tresult result = inner->process(fitted);

    if (surplusOutputs)
    {
        auto& bus = data.outputs[mainBus];
        // The two buffer pointers share storage in the VST3 structure, so the sample size agreed
        // at setup decides which one is valid.
        if (doubleSamples.load(std::memory_order_relaxed))
            clearChannels(bus.channelBuffers64, outs, bus.numChannels, data.numSamples);
        else
            clearChannels(bus.channelBuffers32, outs, bus.numChannels, data.numSamples);
        // With outs = 1 and two channels, bit 1 is set. The limit also keeps the shift below 64,
        // past which it is undefined.
        for (int32 ch = outs; ch < std::min(bus.numChannels, flaggedChannels); ++ch)
            bus.silenceFlags |= uint64(1) << ch;
    }
    return result;
}

uint32 PLUGIN_API Vst3ArrangedProcessor::getTailSamples()
{
    return inner->getTailSamples();
}

void Vst3ArrangedProcessor::takeLayouts()
{
    const auto channelsOf = [this](bool isInput)
    {
        // The last enabled layout keeps its size while the bus is switched off; a missing bus
        // counts as 0 channels.
        const auto* bus = owner.getBus(isInput, mainBus);
        return bus != nullptr ? int32(bus->getLastEnabledLayout().size()) : 0;
    };
    inputChannels = channelsOf(true);
    outputChannels = channelsOf(false);
}
