// Hosts that load a built plug-in module through its own binary interface, without JUCE's
// hosting, and make their calls in the order a given host makes them. JUCE's hosting classes
// always hand a block the channels of the layout they set; these hand what the host hands.
#pragma once

#include "pluginterfaces/base/ibstream.h"
#include "pluginterfaces/base/ipluginbase.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsthostapplication.h"
#include "pluginterfaces/vst/ivstprocesscontext.h"

namespace Vst2
{
// Inside the namespace the VST2 headers' types become Vst2:: names, which keeps them apart from
// the Steinberg:: types of the VST3 headers above.
struct AEffect;
#include "pluginterfaces/vst2.x/aeffect.h"
#include "pluginterfaces/vst2.x/aeffectx.h"
} // namespace Vst2

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <dlfcn.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace rawhost
{

// A track as the host hands it to a plug-in: the channels it feeds (the rest of each bus is
// silence it adds), the channels it reads back, its rate and its block.
struct Track
{
    int fedInputs = 2;
    // Used for the arrangement or the pin answers only: runTrack still returns every bus channel,
    // so a test can also look at the channels the track does not read.
    int readOutputs = 2;
    double sampleRate = 48000.0;
    // Also the largest block announced to the plug-in at setup, and runTrack never hands over
    // more. It must be positive, or runTrack's loop would not advance.
    int blockSize = 1024;
};

// Runs `input` (one channel per fed input) through `processBlock(in, out, n)` in host blocks of
// `busChannels` channels each way, every one past the fed ones silent; returns every output
// channel.
template <typename ProcessBlock>
juce::AudioBuffer<float> runTrack(const Track& track, int busChannels,
                                  const juce::AudioBuffer<float>& input,
                                  ProcessBlock&& processBlock)
{
    const int total = input.getNumSamples();
    juce::AudioBuffer<float> in(busChannels, track.blockSize), out(busChannels, track.blockSize),
        result(busChannels, total);
    // With an input of no samples the loop below does not run, processBlock is never called, and
    // the result has its channels but no samples.
    result.clear();
    // The pointers are taken once and used for every block, which holds because neither buffer is
    // resized after this.
    std::vector<float*> ins, outs;
    for (int ch = 0; ch < busChannels; ++ch)
    {
        ins.push_back(in.getWritePointer(ch));
        outs.push_back(out.getWritePointer(ch));
    }
    for (int start = 0; start < total; start += track.blockSize)
    {
        // The last block may be short: 2500 samples in blocks of 1024 go out as 1024, 1024 and
        // 452.
        const int n = std::min(track.blockSize, total - start);
        for (int ch = 0; ch < busChannels; ++ch)
        {
            // The input needs a channel for each fed one. With fedInputs 1 on a bus of 2, channel
            // 0 gets the track and channel 1 gets zeros, written anew for each block in case the
            // plug-in altered its input buffer.
            if (ch < track.fedInputs)
                juce::FloatVectorOperations::copy(ins[size_t(ch)], input.getReadPointer(ch, start),
                                                  n);
            else
                juce::FloatVectorOperations::clear(ins[size_t(ch)], n);
            // Whatever the plug-in leaves in a channel it does not write must show.
            juce::FloatVectorOperations::fill(outs[size_t(ch)], 0.123f, n);
        }
        // Input and output are separate buffers, so the processing is never in place. If the
        // plug-in writes only its first output, the second comes back in the result as a constant
        // 0.123 and not as a copy of the input.
        processBlock(ins.data(), outs.data(), n);
        for (int ch = 0; ch < busChannels; ++ch)
            juce::FloatVectorOperations::copy(result.getWritePointer(ch, start), outs[size_t(ch)],
                                              n);
    }
    return result;
}

// A VST3 module, set up as Ardour 7.3 sets up an insert on a track: the buses activated, the
// stereo arrangement, activation and the session's state; then deactivated, the arrangement of
// the track (mono for one channel) and active again. Every block carries on each bus the
// channel count the component reported for it at the start, whatever the arrangement says.
class Vst3Insert
{
public:
    // Does the whole host setup, up to active and processing. Each failing step records its reason
    // and returns early, leaving the later pointers null, so a caller checks that error() is empty
    // before it calls run().
    Vst3Insert(const char* modulePath, const Track& track, const juce::MemoryBlock& state)
        : track(track)
    {
        using namespace Steinberg;
        using namespace Steinberg::Vst;
        // RTLD_NOW makes an unresolved symbol fail here with a message instead of at some later
        // call; RTLD_LOCAL keeps the module's symbols from resolving those of libraries loaded
        // after it.
        library = dlopen(modulePath, RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr)
        {
            fail(dlerror());
            return;
        }
        auto* entry = reinterpret_cast<bool (*)(void*)>(dlsym(library, "ModuleEntry"));
        auto* getFactory =
            reinterpret_cast<IPluginFactory* (*)()>(dlsym(library, "GetPluginFactory"));
        // The module's entry is called with its own library handle, and before the factory is
        // asked for. The order of the conditions matters: entry is only called once both functions
        // were found.
        if (entry == nullptr || getFactory == nullptr || !entry(library))
        {
            fail("no module entry");
            return;
        }
        // Only a successful entry is paired with ModuleExit in the destructor.
        entered = true;
        factory = getFactory();
        if (factory == nullptr)
        {
            fail("no factory");
            return;
        }
        // Takes the first audio effect class that gives a component; classes of other categories,
        // such as a separate edit controller, are passed over.
        for (int32 i = 0; i < factory->countClasses() && component == nullptr; ++i)
        {
            PClassInfo info{};
            if (factory->getClassInfo(i, &info) == kResultOk &&
                std::strcmp(info.category, kVstAudioEffectClass) == 0)
                factory->createInstance(info.cid, IComponent_iid,
                                        reinterpret_cast<void**>(&component));
        }
        if (component == nullptr || component->initialize(&application) != kResultOk)
        {
            fail("no component");
            return;
        }
        // The processor is a second interface reached from the component. The query hands out a
        // reference of its own, so the destructor releases both.
        if (component->queryInterface(IAudioProcessor_iid, reinterpret_cast<void**>(&processor)) !=
            kResultOk)
        {
            fail("no audio processor");
            return;
        }

        // Read before the first arrange(): after a mono arrangement the component could report 1
        // channel, and run() would no longer hand over the counts of the start.
        BusInfo info{};
        component->getBusInfo(kAudio, kInput, 0, info);
        inChannels = info.channelCount;
        component->getBusInfo(kAudio, kOutput, 0, info);
        outChannels = info.channelCount;
        component->activateBus(kEvent, kInput, 0, true);
        component->activateBus(kEvent, kOutput, 0, true);
        // Sample rate, sample format and largest block are set while the component is still
        // inactive, as VST3 requires.
        ProcessSetup setup{kRealtime, kSample32, track.blockSize, track.sampleRate};
        processor->setupProcessing(setup);
        // The arrangement has to come before setActive(true), since VST3 allows it only on an
        // inactive component, and processing starts last. The result of setBusArrangements is not
        // looked at: when the component refuses, the sequence goes on with the arrangement it
        // keeps.
        const auto arrange = [&](SpeakerArrangement in, SpeakerArrangement out)
        {
            component->activateBus(kAudio, kInput, 0, true);
            component->activateBus(kAudio, kOutput, 0, true);
            processor->setBusArrangements(&in, 1, &out, 1);
            component->setActive(true);
            processor->setProcessing(true);
        };
        arrange(SpeakerArr::kStereo, SpeakerArr::kStereo);
        // The state arrives while the component is active and processing in stereo. The stream is
        // a local that only refers to the caller's bytes, so it serves for the setup alone.
        ReadStream stream(state);
        component->setState(&stream);
        // Stopped in the reverse order of arrange(), so that the second arrangement again meets an
        // inactive component.
        processor->setProcessing(false);
        component->setActive(false);
        // A track with 1 fed input and 2 read outputs gets mono in and stereo out; every count
        // other than 1 is taken as stereo.
        arrange(track.fedInputs == 1 ? SpeakerArr::kMono : SpeakerArr::kStereo,
                track.readOutputs == 1 ? SpeakerArr::kMono : SpeakerArr::kStereo);
    }

    ~Vst3Insert()
    {
        // Teardown runs against the order of setup: processing, activation, component, factory,
        // module. A null processor means that construction ended before anything was activated, so
        // there is nothing to stop.
        if (processor != nullptr)
        {
            processor->setProcessing(false);
            component->setActive(false);
            processor->release();
        }
        if (component != nullptr)
        {
            component->terminate();
            component->release();
        }
        if (factory != nullptr)
            factory->release();
        if (entered)
            if (auto* exit = reinterpret_cast<bool (*)()>(dlsym(library, "ModuleExit")))
                exit();
        // The module stays loaded: JUCE's hosting may hold it too.
    }

    const std::string& error() const { return failure; }
    // The channel counts the component reported at the start, which every block carries.
    int busChannels() const { return std::max(inChannels, outChannels); }

    // Needs a successful construction. Song position starts at 0 on every call, while the plug-in
    // keeps whatever history it has from earlier calls on the same insert.
    juce::AudioBuffer<float> run(const juce::AudioBuffer<float>& input)
    {
        using namespace Steinberg::Vst;
        ProcessContext context{};
        context.state =
            ProcessContext::kPlaying | ProcessContext::kTempoValid | ProcessContext::kTimeSigValid;
        context.sampleRate = track.sampleRate;
        context.tempo = 120.0;
        context.timeSigNumerator = context.timeSigDenominator = 4;
        return runTrack(track, busChannels(), input,
                        [&](float** in, float** out, int n)
                        {
                            // Both pointer arrays have busChannels() entries, the larger of the
                            // two counts, so each bus finds at least as many channels as it
                            // claims. The silence flags keep their default of 0: a silent channel
                            // is not announced as such.
                            AudioBusBuffers inBus, outBus;
                            inBus.numChannels = inChannels;
                            inBus.channelBuffers32 = in;
                            outBus.numChannels = outChannels;
                            outBus.channelBuffers32 = out;
                            // What is not set here keeps the SDK's defaults: 32-bit samples, no
                            // events and no parameter changes.
                            ProcessData data;
                            data.processMode = kRealtime;
                            data.numSamples = n;
                            data.numInputs = data.numOutputs = 1;
                            data.inputs = &inBus;
                            data.outputs = &outBus;
                            data.processContext = &context;
                            processor->process(data);
                            // Advanced after the call, so a block sees the position of its first
                            // sample: 0, 1024, 2048 with blocks of 1024.
                            context.projectTimeSamples += n;
                        });
    }

private:
    // dlerror() may return null, from which a std::string must not be built; the fallback text
    // also keeps error() from being empty after a failure.
    void fail(const char* why) { failure = why != nullptr ? why : "failed"; }

    // The host context: a name and nothing to create.
    class Application : public Steinberg::Vst::IHostApplication
    {
    public:
        Steinberg::tresult PLUGIN_API getName(Steinberg::Vst::String128 name) override
        {
            const char text[] = "Corvane raw host";
            // The count includes the terminating zero: 17 characters, well within the 128 of a
            // String128.
            for (size_t i = 0; i < sizeof(text); ++i)
                name[i] = Steinberg::Vst::TChar(text[i]);
            return Steinberg::kResultOk;
        }
        Steinberg::tresult PLUGIN_API createInstance(Steinberg::TUID, Steinberg::TUID,
                                                     void** obj) override
        {
            *obj = nullptr;
            return Steinberg::kResultFalse;
        }
        Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override
        {
            using namespace Steinberg;
            if (FUnknownPrivate::iidEqual(iid, FUnknown_iid) ||
                FUnknownPrivate::iidEqual(iid, Vst::IHostApplication_iid))
            {
                *obj = this;
                return kResultOk;
            }
            *obj = nullptr;
            return kNoInterface;
        }
        // Lives as long as the insert.
        Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
        Steinberg::uint32 PLUGIN_API release() override { return 1; }
    };

    // A session's saved state, read once from its start.
    class ReadStream : public Steinberg::IBStream
    {
    public:
        // Keeps a reference, so the bytes must outlive the stream.
        explicit ReadStream(const juce::MemoryBlock& bytes) : bytes(bytes) {}
        Steinberg::tresult PLUGIN_API read(void* buffer, Steinberg::int32 numBytes,
                                           Steinberg::int32* numBytesRead) override
        {
            // Gives what is left when more is asked for: at position 8 of 10 bytes, a request for
            // 8 copies 2, and the next one copies 0. The result is kResultOk in each case, so the
            // reader learns of the end from numBytesRead.
            const auto n = std::max<Steinberg::int64>(
                0, std::min<Steinberg::int64>(numBytes, Steinberg::int64(bytes.getSize()) - at));
            std::memcpy(buffer, static_cast<const char*>(bytes.getData()) + at, size_t(n));
            at += n;
            if (numBytesRead != nullptr)
                *numBytesRead = Steinberg::int32(n);
            return Steinberg::kResultOk;
        }
        Steinberg::tresult PLUGIN_API write(void*, Steinberg::int32, Steinberg::int32*) override
        {
            return Steinberg::kNotImplemented;
        }
        Steinberg::tresult PLUGIN_API seek(Steinberg::int64 pos, Steinberg::int32 mode,
                                           Steinberg::int64* result) override
        {
            const Steinberg::int64 base = mode == kIBSeekSet   ? 0
                                          : mode == kIBSeekCur ? at
                                                               : Steinberg::int64(bytes.getSize());
            // Clamping keeps the position within the bytes, which read() relies on for its
            // remaining count: from 4 of 10 bytes, a seek of +20 from the current position lands
            // on 10.
            at = std::clamp<Steinberg::int64>(base + pos, 0, Steinberg::int64(bytes.getSize()));
            if (result != nullptr)
                *result = at;
            return Steinberg::kResultOk;
        }
        Steinberg::tresult PLUGIN_API tell(Steinberg::int64* pos) override
        {
            *pos = at;
            return Steinberg::kResultOk;
        }
        Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override
        {
            using namespace Steinberg;
            if (FUnknownPrivate::iidEqual(iid, FUnknown_iid) ||
                FUnknownPrivate::iidEqual(iid, IBStream_iid))
            {
                *obj = this;
                return kResultOk;
            }
            *obj = nullptr;
            return kNoInterface;
        }
        Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
        Steinberg::uint32 PLUGIN_API release() override { return 1; }

    private:
        const juce::MemoryBlock& bytes;
        Steinberg::int64 at = 0;
    };

    Track track;
    // A member because the component may hold on to the context given to initialize(). Members are
    // destroyed after the destructor's body, so it still exists during terminate().
    Application application;
    void* library = nullptr;
    bool entered = false;
    Steinberg::IPluginFactory* factory = nullptr;
    Steinberg::Vst::IComponent* component = nullptr;
    Steinberg::Vst::IAudioProcessor* processor = nullptr;
    Steinberg::int32 inChannels = 0;
    Steinberg::int32 outChannels = 0;
    std::string failure;
};

// A VST2 module, set up as Ardour 7.3 sets up an insert on a track: no speaker arrangement, so
// the module keeps its two pins each way; the session's chunk between two activations. Asked
// about a pin, the host says whether its track feeds or reads it (0 for yes); a pin it does not
// feed gets silence.
class Vst2Insert
{
public:
    // Ends early with a reason in error() as soon as a step fails; run() needs the effect that a
    // complete setup leaves.
    Vst2Insert(const char* modulePath, const Track& track, const juce::MemoryBlock& state)
        : track(track)
    {
        library = dlopen(modulePath, RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr)
        {
            fail(dlerror());
            return;
        }
        using Main = Vst2::AEffect* (*)(Vst2::audioMasterCallback);
        auto* main = reinterpret_cast<Main>(dlsym(library, "VSTPluginMain"));
        if (main == nullptr)
        {
            fail("no VSTPluginMain");
            return;
        }
        // The module may call the host back from within its main function, before the effect
        // carries a user pointer; until then the callback finds this insert through the static
        // pointer.
        creating = this;
        effect = main(&hostCallback);
        creating = nullptr;
        if (effect == nullptr || effect->magic != Vst2::kEffectMagic)
        {
            fail("no effect");
            return;
        }
        // Set ahead of effOpen, so that callbacks made from here on find their insert through the
        // effect itself.
        effect->user = this;
        dispatch(Vst2::effOpen);
        dispatch(Vst2::effGetVstVersion);
        // The rate travels in the float argument, the block size below in the integer one, as
        // these opcodes define them.
        dispatch(Vst2::effSetSampleRate, 0, 0, nullptr, float(track.sampleRate));
        dispatch(Vst2::effSetBlockSize, 0, track.blockSize);
        // A writable array, because the dispatcher takes a plain void pointer. The answer is not
        // used; the question is asked because it belongs to the host's sequence.
        char midi[] = "receiveVstMidiEvent";
        dispatch(Vst2::effCanDo, 0, 0, midi);
        dispatch(Vst2::effSetBypass, 0, 0);
        dispatch(Vst2::effSetBypass, 0, 0);
        dispatch(Vst2::effMainsChanged, 0, 1);
        dispatch(Vst2::effSetProgram, 0, 0);
        // A copy, since the dispatcher wants writable memory and the caller's state is const.
        juce::MemoryBlock chunk = state;
        dispatch(Vst2::effSetChunk, 0, Vst2::VstIntPtr(chunk.getSize()), chunk.getData());
        dispatch(Vst2::effMainsChanged, 0, 1);
    }

    ~Vst2Insert()
    {
        if (effect != nullptr)
        {
            // Switched off before closing. By VST2 convention effClose disposes of the effect, so
            // nothing may use the pointer after it.
            dispatch(Vst2::effMainsChanged, 0, 0);
            dispatch(Vst2::effClose);
        }
    }

    const std::string& error() const { return failure; }
    int busChannels() const
    {
        // The pin counts are read from the effect on each call, and are 0 each way when there is
        // no effect.
        return effect != nullptr ? std::max(effect->numInputs, effect->numOutputs) : 0;
    }

    juce::AudioBuffer<float> run(const juce::AudioBuffer<float>& input)
    {
        return runTrack(track, busChannels(), input,
                        [&](float** in, float** out, int n)
                        { effect->processReplacing(effect, in, out, n); });
    }

private:
    void fail(const char* why) { failure = why != nullptr ? why : "failed"; }

    Vst2::VstIntPtr dispatch(int opcode, int index = 0, Vst2::VstIntPtr value = 0,
                             void* ptr = nullptr, float opt = 0.0f)
    {
        return effect->dispatcher(effect, opcode, index, value, ptr, opt);
    }

    // Static, as the module takes a plain function pointer; the insert is recovered from the
    // effect's user field, or from creating during construction.
    static Vst2::VstIntPtr VSTCALLBACK hostCallback(Vst2::AEffect* effect, Vst2::VstInt32 opcode,
                                                    Vst2::VstInt32 index, Vst2::VstIntPtr value,
                                                    void*, float)
    {
        auto* host = effect != nullptr && effect->user != nullptr
                         ? static_cast<Vst2Insert*>(effect->user)
                         : creating;
        switch (opcode)
        {
        case Vst2::audioMasterVersion:
            // Modules commonly ask for this first and give no effect when the answer is 0.
            return kVstVersion;
        case Vst2::audioMasterPinConnected:
            if (host == nullptr)
                return 1;
            // A value of 0 asks about an input pin, any other about an output pin. With fedInputs
            // 1, input pin 0 answers 0 (connected) and pin 1 answers 1 (not connected).
            return index < (value == 0 ? host->track.fedInputs : host->track.readOutputs) ? 0 : 1;
        case Vst2::audioMasterGetSampleRate:
            return host != nullptr ? Vst2::VstIntPtr(host->track.sampleRate) : 0;
        case Vst2::audioMasterGetBlockSize:
            return host != nullptr ? host->track.blockSize : 0;
        default:
            // This covers the request for time information too: the module gets a null pointer, so
            // it runs without the tempo and position that Vst3Insert hands over.
            return 0;
        }
    }

    // One pointer for the whole class, set only while a main function runs, so inserts have to be
    // constructed one after another.
    static inline Vst2Insert* creating = nullptr;

    Track track;
    void* library = nullptr;
    Vst2::AEffect* effect = nullptr;
    std::string failure;
};

} // namespace rawhost
