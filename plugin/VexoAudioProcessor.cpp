#include "plugin/VexoAudioProcessor.h"

#include "engine/io/BoundedReader.h"
#include "engine/shapes/ShapeGeneratorEngine.h"
#include "engine/units/FxUnit.h"
#include "plugin/appdata/UserLockFile.h"
#include "plugin/engine/ControlGenerators.h"
#include "plugin/formats/Vst2HostPins.h"
#include "plugin/formats/Vst3ArrangedProcessor.h"
#include "plugin/params/HostParameters.h"
#include "plugin/params/ParamMapEntry.h"
#include "plugin/params/ParameterText.h"
#include "plugin/presets/FactoryPresets.h"
#include "plugin/presets/PresetFile.h"
#include "plugin/state/EngineState.h"

#include <cmath>
#include <cstring>
#include <utility>

namespace
{
constexpr int nbrSpareEngines = 18;
// Without a block for this long, audio counts as stopped (as the editor counts it).
constexpr uint32_t audioStopMs = 1000;
// How often the processor completes handed-over work while any is out.
constexpr int workTimerMs = 20;
// How often the editor commands that wait for the message thread are looked for.
constexpr int commandTimerMs = 10;
// A capture that finds its room short asks for more and runs again; the tree does not grow
// between two blocks, so the second one fits.
constexpr int maxCaptureAttempts = 8;
constexpr const char* initPresetFile = "INIT.txt";

// A work whose whole job is one small step on the engine side, allocating nothing.
template <typename F> class EngineStep : public EngineWork
{
public:
    explicit EngineStep(F f) : step(std::move(f)) {}
    void apply() noexcept override { step(); }

private:
    F step;
};

template <typename F> std::unique_ptr<EngineWork> engineStep(F f)
{
    return std::make_unique<EngineStep<F>>(std::move(f));
}

VexoAudioProcessor::Position makeDefaultPosition()
{
    VexoAudioProcessor::Position info;
    info.resetToDefault(); // 120 bpm, 4/4, position 0, stopped
    return info;
}

float peakOf(const float* samples, int count)
{
    float peak = 0.0f;
    for (int i = 0; i < count; ++i)
    {
        const float a = std::abs(samples[i]);
        if (a > peak) // NaN never counts
            peak = a;
    }
    return peak;
}
} // namespace

VexoAudioProcessor::VexoAudioProcessor()
    : juce::AudioProcessor(BusesProperties()
                               .withInput("Input", juce::AudioChannelSet::stereo(), true)
                               .withOutput("Output", juce::AudioChannelSet::stereo(), true)),
      vst3Front(std::make_unique<Vst3ArrangedProcessor>(*this))
{
    // The value texts build their descriptors here, before the audio thread can ask for a text.
    prepareParameterTexts();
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

    exportPlaces.desktop = folders.desktopFolder();
    exportPlaces.fallback = folders.where()
                                .applicationData.getChildFile(AppFolders::brandName)
                                .getChildFile(AppFolders::productName)
                                .getChildFile(ExportPlaces::fallbackFolderName);
    exportPlaces.exportFolderPreference =
        folders.preferencesPath().getChildFile(Preferences::fileName(prefExportPath));

    createEngine();
    exchange.clearCommandBatches();

    if (root != nullptr)
    {
        root->prepare(44100.0, 0);
        root->loadContentDefinition(&generatorEngines);
        // No editor exists yet: the framework creates editors only after construction.
        root->rebuild(false);
        // True on the first run, when the presets folder had to be made.
        if (folders.ensureFolders())
            installFactoryPresets(folders.presetsFolder());

        root->createHostParameters();
        hostParameters = root->hostParameters;
        // The host's parameter order is the list's order.
        if (hostParameters != nullptr)
            for (ParamMapEntry* e : *hostParameters)
            {
                if (e->isChoice && e->choiceParameter != nullptr)
                    addParameter(e->choiceParameter);
                else if (!e->isChoice && e->floatParameter != nullptr)
                    addParameter(e->floatParameter);
            }

        // Every new instance starts from INIT; a host state restored later overrides it, and
        // only such a state decides what a new editor shows.
        const juce::File init =
            folders.presetsFolder().getChildFile(juce::translate(initPresetFile));
        if (init.existsAsFile())
            loadPresetFile(init);
        root->restoredState = 0;
    }

    allocateWorkBuffer(1024);
    backgroundWorker.start();
    commandTimer.startTimer(commandTimerMs);
}

VexoAudioProcessor::~VexoAudioProcessor()
{
    beingDestroyed = true;
    commandTimer.stopTimer();
    // Work still out is dropped with the mailbox, uncompleted.
    workTimer.stopTimer();

    if (hostParameters != nullptr)
    {
        for (auto* entry : *hostParameters)
            delete entry;
        delete hostParameters;
        hostParameters = nullptr;
    }

    root.reset();
    exchange.clearCommandBatches();
    generatorEngines.clear();
    ownedEngines.clear();
    // The engines have cancelled their jobs: what is still on the road is freed here.
    backgroundWorker.stop();
}

void VexoAudioProcessor::createEngine()
{
    root = std::make_unique<EngineNode>(0, 0, -1, &curveTable, &generatorEngines, hostParameters);
    root->worker = &backgroundWorker;
    root->exportPlaces = &exportPlaces;
    lastTickMs = juce::Time::getMillisecondCounter();
}

const juce::String VexoAudioProcessor::getName() const
{
    return "QELM Corvane";
}

bool VexoAudioProcessor::readPreference(int index)
{
    const bool value = preferences.read(index);
    openGLFast.store(preferences.openGLFast(), std::memory_order_relaxed);
    useMidiInNote.store(preferences.useMidiInNote(), std::memory_order_relaxed);
    useMidiThru.store(preferences.useMidiThru(), std::memory_order_relaxed);
    return value;
}

bool VexoAudioProcessor::writePreference(int index, bool on, const char* path)
{
    const bool written = preferences.write(index, on, path);
    openGLFast.store(preferences.openGLFast(), std::memory_order_relaxed);
    useMidiInNote.store(preferences.useMidiInNote(), std::memory_order_relaxed);
    useMidiThru.store(preferences.useMidiThru(), std::memory_order_relaxed);
    if (!written || root == nullptr)
        return written;
    // The settings page, the main view and the shape editor follow the reply.
    handToEngine(engineStep(
        [this, index, on]() noexcept
        {
            if (index == prefWaveform)
                root->setWaveformEnabled(on);
            postTwoInts(0, ReplyId::preferenceWritten, GeneratorAddress::zero(), index, on ? 1 : 0);
        }));
    return written;
}

// ---------------------------------------------------------------------------------------------
// Handing work to the engine (plugin/commands/ExchangeGate.h)

bool VexoAudioProcessor::audioRuns() const
{
    // A slow block counts as running for as long as it takes.
    return audioActive.load() &&
           (blockRunning.load() ||
            uint32_t(juce::Time::getMillisecondCounter() - lastBlockEndMs.load()) <= audioStopMs);
}

void VexoAudioProcessor::handToEngine(std::unique_ptr<EngineWork> work)
{
    EngineWorkMailbox& mailbox = exchange.gate().mailbox();
    mailbox.reclaim();
    while (!mailbox.post(work))
    {
        // Full: what is out is applied here, between two blocks, and comes back.
        applyEngineWorkHere();
        mailbox.reclaim();
    }
    if (audioRuns())
        workTimer.startTimer(workTimerMs);
    else
        applyEngineWorkHere();
}

void VexoAudioProcessor::applyEngineWorkHere()
{
    {
        MessageScope scope(exchange.gate());
        if (exchange.gate().applyPostedWork() > 0)
        {
            if (root != nullptr)
                root->markTreeChanged();
            if (exchange.editorIsOpen())
                exchange.exchangeCommands(false);
        }
    }
    exchange.gate().mailbox().reclaim();
}

void VexoAudioProcessor::serviceEngineWork()
{
    EngineWorkMailbox& mailbox = exchange.gate().mailbox();
    mailbox.reclaim();
    if (mailbox.outstanding() > 0 && !audioRuns())
        applyEngineWorkHere();
    if (mailbox.outstanding() == 0)
        workTimer.stopTimer();
}

void VexoAudioProcessor::finishEngineWork()
{
    // Applied here, between two blocks, rather than waited for: the next block may be long in
    // coming, or held back by the host until this returns.
    EngineWorkMailbox& mailbox = exchange.gate().mailbox();
    for (mailbox.reclaim(); mailbox.outstanding() > 0; mailbox.reclaim())
        applyEngineWorkHere();
    workTimer.stopTimer();
}

void VexoAudioProcessor::pushParametersToHost()
{
    if (root != nullptr && hostParameters != nullptr)
        handToEngine(std::make_unique<HostParameterPush>(*root));
}

namespace
{
// What a new editor starts from: the view settings and the view snapshots of the display list
// as it stands (its own replies; the exchange of the block, or of the hand-over when no audio
// runs, sends them), and the state the editor shows, copied out of the engine side here and
// handed to the editor when the work comes back to the message thread.
class EditorOpening : public EngineWork
{
public:
    EditorOpening(VexoAudioProcessor& p, std::function<void(const EditorOpeningState&)> f)
        : processor(p), opened(std::move(f)), replay(EditorCommands::makeSelectionReplay())
    {
    }
    ~EditorOpening() override { discardUnseenCommand(replay); }

    void apply() noexcept override
    {
        EngineNode* root = processor.root.get();
        if (root == nullptr)
            return;
        state.presetName = root->presetName;
        state.modified = root->presetBarByte1018 != 0;
        state.helpOpen = root->presetBarByte1015 != 0;
        state.settingsOpen = root->presetBarByte1016 != 0;
        state.meterMode = root->presetBarInt1017;
        if (root->restoredState != 0)
        {
            state.presetName = root->restoredPresetName;
            state.modified = true;
            processor.editorHeight = root->restoredEditorHeight;
        }
        state.editorHeight = processor.editorHeight;
        state.lockMode = processor.lockMode;
        std::memcpy(state.instanceName, root->instanceName, sizeof(state.instanceName));
        state.instanceName[sizeof(state.instanceName) - 1] = '\0';

        root->lockModeCopy = processor.lockMode;
        // The selection, when one is open, then the view settings.
        processor.editorCommandHandler().replaySelection(std::exchange(replay, nullptr));
    }

    void completed() override
    {
        if (opened)
            opened(state);
    }

private:
    VexoAudioProcessor& processor;
    std::function<void(const EditorOpeningState&)> opened;
    EditorOpeningState state;
    PostedCommand* replay; // taken by the command handler when applied
};
} // namespace

void VexoAudioProcessor::announceEditor(std::function<void(const EditorOpeningState&)> opened)
{
    handToEngine(std::make_unique<EditorOpening>(*this, std::move(opened)));
}

void VexoAudioProcessor::allocateWorkBuffer(int maximumBlockSize)
{
    // A whole number of sub-blocks, so that pieces of a long host block split like the block.
    const int subBlocks =
        (std::max(maximumBlockSize, subBlockSize) + subBlockSize - 1) / subBlockSize;
    workBuffer.setSize(2, subBlocks * subBlockSize, false, true, false);
}

void VexoAudioProcessor::prepareToPlay(double newSampleRate, int maximumBlockSize)
{
    // The tree is never run below 44.1 kHz: its timing tables assume at least that rate.
    const double rate = std::max(44100.0, newSampleRate);
    sampleRate = rate;
    msPerSample = 1000.0 / rate;

    // Opens fully in 5 ms, closes fully in 100 ms.
    const float m = float(msPerSample);
    fadeInStep = m * 0.2f;
    fadeOutStep = m * 0.01f;

    allocateWorkBuffer(maximumBlockSize);

    {
        MessageScope scope(exchange.gate());
        if (root != nullptr)
        {
            root->prepare(rate, 0);
            // The host starts over: what the units held before (a frozen voice) is gone, at
            // the same rate too.
            root->restartUnits();
            root->setWaveformEnabled(readPreference(prefWaveform));
        }
    }

    // A VST2 host that sets no speaker arrangement (Ardour 7) hands a mono track to both input
    // pins, the second one silent; it tells which pins it feeds.
    secondInputUnplugged =
        getTotalNumInputChannels() == 2 && vst2pins::onlyFirstInputConnected(vst2Host);

    setLatencySamples(0);
    resyncPending = true;
    audioActive = true;
}

void VexoAudioProcessor::releaseResources()
{
    // The host calls no block until it prepares again: work is applied here meanwhile.
    audioActive = false;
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

int32_t VexoAudioProcessor::queryIAudioProcessor(const Steinberg::TUID iid, void** obj)
{
    return vst3Front->query(iid, obj);
}

void VexoAudioProcessor::handleVstHostCallbackAvailable(
    std::function<VstHostCallbackType>&& callback)
{
    vst2Host = std::move(callback);
}

void VexoAudioProcessor::readTransport(bool& hasPlayHead)
{
    auto* playHead = getPlayHead();
    hasPlayHead = playHead != nullptr;
    if (!hasPlayHead)
        return;

    // A host that answers nothing leaves the previous snapshot in place.
    const auto info = playHead->getPosition();
    if (!info.hasValue())
        return;

    if (const auto bpm = info->getBpm())
        position.bpm = *bpm;
    if (const auto sig = info->getTimeSignature())
    {
        position.timeSigNumerator = sig->numerator;
        position.timeSigDenominator = sig->denominator;
    }
    if (const auto samples = info->getTimeInSamples())
        position.timeInSamples = *samples;
    if (const auto seconds = info->getTimeInSeconds())
        position.timeInSeconds = *seconds;
    if (const auto ppq = info->getPpqPosition())
        position.ppqPosition = *ppq;
    if (const auto barStart = info->getPpqPositionOfLastBarStart())
        position.ppqPositionOfLastBarStart = *barStart;
    position.isPlaying = info->getIsPlaying();
    position.isRecording = info->getIsRecording();
    position.isLooping = info->getIsLooping();
}

void VexoAudioProcessor::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals noDenormals;

    const uint32_t now = juce::Time::getMillisecondCounter();
    const bool restart = uint32_t(now - lastBlockMs.load()) > 1000u;
    lastBlockMs = now;
    struct Running
    {
        VexoAudioProcessor& p;
        explicit Running(VexoAudioProcessor& q) : p(q) { p.blockRunning = true; }
        ~Running()
        {
            p.lastBlockEndMs = juce::Time::getMillisecondCounter();
            p.blockRunning = false;
        }
    } running(*this);

    if (isSuspended())
    {
        resyncPending = true;
        return;
    }

    // Another thread holds the gate only to apply work between two blocks, and the block waits
    // for it; one that holds it for longer (see ExchangeGate.h) leaves this block untouched and
    // the tree as it is, so the next one goes on without a resync.
    AudioScope scope(exchange.gate());
    if (!scope.entered())
    {
        untouchedBlocks.fetch_add(1, std::memory_order_relaxed);
        return;
    }
    const bool workApplied = exchange.gate().applyPostedWork() > 0;

    if (!exchange.editorIsOpen())
        exchange.clearCommandBatches();
    // What the worker finished since the last block: recorded shapes, echo buffers.
    backgroundWorker.deliverResults();

    bool hasPlayHead = false;
    readTransport(hasPlayHead);

    root->pollHostParameters(restart, position.isPlaying);
    exchange.exchangeCommands(true);

    const bool reset = root->syncChanged || restart || resyncPending;
    root->syncChanged = false;

    if (!hasPlayHead)
    {
        position.bpm = 120.0;
        position.timeSigNumerator = 4;
        position.timeSigDenominator = 4;
        position.timeInSamples = clockSamples;
        position.timeInSeconds = double(clockSamples) / sampleRate;
        position.ppqPosition = position.timeInSeconds * 2.0;
        position.isPlaying = true;
    }

    // A stop alone is no jump; NaN tempos compare as different.
    const bool jumped = !(position.bpm == previousPosition.bpm) ||
                        previousPosition.timeInSamples > position.timeInSamples ||
                        previousPosition.timeInSeconds > position.timeInSeconds ||
                        (position.isPlaying && !previousPosition.isPlaying);
    // The pass visits only the engines still moving until the tree changes from outside it:
    // here work, an open editor's commands and a transport jump; host values mark it as they are
    // polled, commands as they are handled.
    if (workApplied || exchange.editorIsOpen() || jumped || reset)
        root->markTreeChanged();
    syncTree(position, jumped || reset, reset);

    previousPosition = position;
    resyncPending = false;

    // Unless a unit asked to follow the host's stop, the engine always sees a playing transport.
    if (!followHostStop)
        position.isPlaying = true;

    const uint32_t tickNow = juce::Time::getApproximateMillisecondCounter();
    const bool fast = openGLFast.load(std::memory_order_relaxed);
    if (uint32_t(tickNow - lastTickMs) >= (fast ? 14u : 28u))
    {
        if (!fast)
            postId(ReplyId::tick);
        lastTickMs = tickNow;
        if (!selectionPending)
            root->publishChanges(position, -1);
    }

    if (selectionPending)
        root->postSelectedState(selection);

    const int ins = getTotalNumInputChannels();
    const int outs = getTotalNumOutputChannels();
    const int hostChannels = buffer.getNumChannels();
    const bool mono = ins == 1 && outs == 1;
    const bool silentInput =
        (ins == 0 && outs == 0) || hostChannels == 0 || buffer.hasBeenCleared();
    const bool monoInput =
        ins == 1 || hostChannels < 2 || secondInputUnplugged.load(std::memory_order_relaxed);
    const int second = monoInput ? 0 : 1;

    if (!useMidiThru.load(std::memory_order_relaxed))
        midi.clear();
    if (!followHostStop)
        clockSamples = position.timeInSamples;

    const int total = buffer.getNumSamples();
    hostBlockSamples = total;
    // A pair needs both channels: with three the third is left alone.
    const bool auxPair = hostChannels >= 4;
    auxLeft = auxPair ? buffer.getWritePointer(2) : nullptr;
    auxRight = auxPair ? buffer.getWritePointer(3) : nullptr;
    const int capacity = workBuffer.getNumSamples();
    for (int start = 0; start < total; start += capacity)
    {
        const int n = std::min(capacity, total - start);
        float* l = workBuffer.getWritePointer(0);
        float* r = workBuffer.getWritePointer(1);
        if (silentInput)
        {
            juce::FloatVectorOperations::clear(l, n);
            juce::FloatVectorOperations::clear(r, n);
        }
        else
        {
            juce::FloatVectorOperations::copy(l, buffer.getReadPointer(0, start), n);
            juce::FloatVectorOperations::copy(r, buffer.getReadPointer(second, start), n);
        }

        runEngine(position, start, n, midi);

        if (hostChannels >= 1)
            buffer.copyFrom(0, start, l, n);
        if (!mono && hostChannels >= 2)
            buffer.copyFrom(1, start, r, n);
    }
    auxLeft = auxRight = nullptr; // the host's buffer is gone after the block

    exchange.dropRepliesWithoutEditor();
}

void VexoAudioProcessor::runEngine(Position& pos, int hostOffset, int count, juce::MidiBuffer& midi)
{
    float* l = workBuffer.getWritePointer(0);
    float* r = workBuffer.getWritePointer(1);

    for (int done = 0; done < count; done += subBlockSize)
    {
        const int n = std::min(subBlockSize, count - done);
        processSubBlock(pos, l + done, r + done, midi, hostOffset + done, n);
    }
}

void VexoAudioProcessor::processSubBlock(Position& pos, float* left, float* right,
                                         juce::MidiBuffer& midi, int offset, int count)
{
    if (count < 1)
        return;

    const double ms = double(count) * msPerSample;

    inputMeterMs += ms;
    if (inputMeterMs > 100.0)
    {
        inputMeterMs -= 100.0;
        post(0, ReplyId::inputMeter, GeneratorAddress::zero(), peakOf(left, count),
             peakOf(right, count), 0.0f, 0, 0, nullptr, nullptr);
    }

    float report = 0.0f;
    const bool idle = !pos.isPlaying && fade == 0.0f;
    float* const aL = auxLeft != nullptr ? auxLeft + offset : nullptr;
    float* const aR = auxRight != nullptr ? auxRight + offset : nullptr;
    if (idle)
    {
        pos.timeInSamples = 0;
        pos.timeInSeconds = 0.0;
        pos.ppqPosition = 0.0;
        root->process(true, pos, left, right, aL, aR, nullptr, nullptr, triggerWords,
                      &followHostStop, midi, offset, count, &report, blockContext,
                      hostBlockSamples);
    }
    else
    {
        std::copy(left, left + count, dryLeft);
        std::copy(right, right + count, dryRight);
        triggerWords.clear();
        root->process(false, pos, left, right, aL, aR, dryLeft, dryRight, triggerWords,
                      &followHostStop, midi, offset, count, &report, blockContext,
                      hostBlockSamples);

        // Each sample is mixed with the current fade, then the fade steps.
        for (int i = 0; i < count; ++i)
        {
            if (!pos.isPlaying && fade > 0.0f)
            {
                left[i] = (1.0f - fade) * dryLeft[i] + fade * left[i];
                right[i] = (1.0f - fade) * dryRight[i] + fade * right[i];
                fade = std::max(0.0f, fade - fadeOutStep);
            }
            else if (pos.isPlaying && fade < 1.0f)
            {
                left[i] = (1.0f - fade) * dryLeft[i] + fade * left[i];
                right[i] = (1.0f - fade) * dryRight[i] + fade * right[i];
                fade = std::min(1.0f, fade + fadeInStep);
            }
        }
    }

    // At most one report per sub-block, and no backlog.
    reportMs += ms;
    if (reportMs > 7.0)
    {
        post(0, ReplyId::valueReport, GeneratorAddress::zero(), 0.0f, 0.0f, 0.0f, 0, 0,
             makeValuePayload(report), nullptr);
        reportMs -= 7.0;
        if (reportMs > 7.0)
            reportMs = 7.0;
    }

    outputMeterMs += ms;
    if (outputMeterMs > 100.0)
    {
        outputMeterMs -= 100.0;
        post(0, ReplyId::outputMeter, GeneratorAddress::zero(), peakOf(left, count),
             peakOf(right, count), 0.0f, 1, 0, nullptr, nullptr);
    }

    if (exchange.editorIsOpen())
    {
        spectrumMs += ms;
        if (spectrumMs > 35.0)
        {
            postSpectrum(pos);
            spectrumMs = 0.0;
        }
    }
}

void VexoAudioProcessor::postSpectrum(const Position& pos)
{
    if (root->children == nullptr || root->children->empty())
        return;
    FxUnit* unit = root->children->front()->unit;
    if (unit == nullptr || !unit->waveformEnabled || unit->fxType != FxTypeId::woxSpectralFreeze)
        return;

    float bands[32];
    bool frozen = false;
    if (unit->getSpectrumBands(bands, frozen))
        post(0, ReplyId::spectrum, GeneratorAddress::zero(), float(pos.ppqPosition), 0.0f, 0.0f,
             frozen ? 1 : 0, 0, makeSpectrumPayload(bands), nullptr);
}

void VexoAudioProcessor::gatherReplies(CommandBatch& out)
{
    moveCommandsTo(out);
    if (root != nullptr)
        root->collectPostedCommands(out);
}

void VexoAudioProcessor::handleGuiCommands(CommandBatch& inbound)
{
    if (!inbound.empty() && root != nullptr)
        root->markTreeChanged();
    editorCommands.handle(inbound);
}

// ---------------------------------------------------------------------------------------------
// Host state and preset files. The host calls the state operations on a thread of its choice and
// they do their engine step themselves, between two blocks; the editor asks for preset loads and
// saves on the message thread, whose engine side crosses through the hand-over. All file and
// XML work stays on the calling thread (plugin/state/EngineState.h).

void VexoAudioProcessor::captureState(StateSnapshot& snapshot, bool forHost)
{
    for (int attempt = 0; attempt < maxCaptureAttempts; ++attempt)
    {
        onEngineNow([&]() noexcept
                    { snapshot.capture(*root, forHost ? editorHeight : 0, forHost); });
        if (snapshot.complete())
            return;
        snapshot.grow();
    }
}

juce::String VexoAudioProcessor::presetHeader()
{
    char name[EngineNode::kNameSize] = {};
    onEngineNow([&]() noexcept { std::memcpy(name, root->instanceName, sizeof(name)); });
    name[sizeof(name) - 1] = '\0';
    return juce::String::fromUTF8(name) + preset_files::headerSuffix;
}

void VexoAudioProcessor::getStateInformation(juce::MemoryBlock& destData)
{
    if (root == nullptr)
        return;
    StateSnapshot snapshot;
    {
        const std::lock_guard<std::recursive_mutex> turn(offAudioTurns);
        captureState(snapshot, true);
    }
    juce::XmlElement state("PRESET");
    snapshot.writeTo(state);
    if (juce::XmlElement* presetData = state.getFirstChildElement())
        hostparams::writeStepValues(*presetData, hostparams::stepValuesOf(hostParameters));
    copyXmlToBinary(state, destData);
}

void VexoAudioProcessor::setStateInformation(const void* data, int sizeInBytes)
{
    // Only a "PRESET" image is accepted; anything else, and anything the bounded reader
    // refuses, leaves the processor as it is and pushes nothing.
    if (root == nullptr || data == nullptr || sizeInBytes <= 0)
        return;
    auto xml = BoundedReader::parseXmlBlob(data, static_cast<size_t>(sizeInBytes));
    if (xml == nullptr || !xml->hasTagName("PRESET"))
        return;

    const juce::XmlElement* presetData = xml->getFirstChildElement();
    bool locks[numUserLockFlags] = {};
    if (presetData != nullptr)
        loadUserLockFlags(folders, locks); // read (and made) on every load, as the flags rule
    StateLoad load(*root, StagedState::stage(presetData), false, locks);
    HostParameterPush push(*root);
    {
        const std::lock_guard<std::recursive_mutex> turn(offAudioTurns);
        onEngineNow(
            [&]() noexcept
            {
                load.apply();
                push.apply();
            });
    }
    // A host reads the parameters back as soon as this returns. What the load replaced is freed
    // with it, here.
    push.keepStepValues(hostparams::readStepValues(presetData));
    push.completed();
}

int VexoAudioProcessor::loadPresetFile(const juce::File& path, const juce::String& headerPrefix)
{
    if (root == nullptr)
        return preset_files::badPath;
    const juce::String header =
        headerPrefix.isNotEmpty() ? headerPrefix + preset_files::headerSuffix : presetHeader();
    juce::File extracted;
    int code = preset_files::importPresetFile(path, header, extracted);
    preset_files::ScopedRemoval removal(extracted);
    if (code == preset_files::loaded && !extracted.existsAsFile())
        code = preset_files::xmlMissing;
    if (code != preset_files::loaded)
    {
        // Nothing of the engine changes and nothing is pushed.
        handToEngine(std::make_unique<RootReply>(*root, code));
        return code;
    }

    juce::MemoryBlock blob;
    std::unique_ptr<juce::XmlElement> xml;
    if (BoundedReader::readFile(extracted, BoundedReader::maxBlobBytes(), blob) ==
        BoundedReader::Refusal::none)
        xml = BoundedReader::parseXmlBlob(blob.getData(), blob.getSize());
    removal.remove(); // also when it could not be read or parsed

    if (xml != nullptr && xml->hasTagName("PRESET"))
    {
        bool locks[numUserLockFlags] = {};
        loadUserLockFlags(folders, locks);
        handToEngine(std::make_unique<StateLoad>(
            *root, StagedState::stage(xml->getFirstChildElement()), true, locks));
    }
    pushParametersToHost();
    return code;
}

bool VexoAudioProcessor::savePresetFile(const juce::File& path, bool tagFlag,
                                        const juce::String& folderPrefix)
{
    if (root == nullptr || path == juce::File() || path.isDirectory())
        return false;
    if (folderPrefix.isNotEmpty())
        path.getParentDirectory().createDirectory();

    StateSnapshot snapshot;
    captureState(snapshot, false); // no editor height, no preset name
    juce::XmlElement state("PRESET");
    snapshot.writeTo(state);
    juce::MemoryBlock blob;
    copyXmlToBinary(state, blob);
    return preset_files::exportPresetFile(blob, path.withFileExtension(preset_files::extension),
                                          snapshot.instanceName() + preset_files::headerSuffix,
                                          preset_files::buildPresetTag(tagFlag), folderPrefix);
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new VexoAudioProcessor();
}
