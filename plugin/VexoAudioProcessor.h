#pragma once

#include "engine/io/ExportPlaces.h"
#include "engine/shapes/CurveTable.h"
#include "engine/worker/BackgroundWorker.h"
#include "plugin/appdata/AppFolders.h"
#include "plugin/appdata/Preferences.h"
#include "plugin/commands/CommandExchange.h"
#include "plugin/commands/PostCommand.h"
#include "plugin/editorcommands/EditorCommands.h"
#include "plugin/engine/EngineNode.h"
#include "plugin/engine/TriggerWords.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class ShapeGeneratorEngine;
class StateSnapshot;
class Vst3ArrangedProcessor;
struct ParamMapEntry;

// What a new editor starts from, copied out of the engine side when the editor opens.
struct EditorOpeningState
{
    static constexpr int nameSize = 128;

    juce::String presetName;
    bool modified = false;
    bool helpOpen = false;
    bool settingsOpen = false;
    int meterMode = 0;
    int lockMode = -1;
    int editorHeight = 0; // 0: none stored
    char instanceName[nameSize] = {};
};

// The plug-in's processor: owns the processing tree and everything the audio thread works on.
//
// Threads: the host's audio thread runs processBlock and everything below it; construction,
// createEditor and destruction run on the message thread, the state calls on whichever thread
// the host calls them. The sides meet only through the command exchange and its gate
// (plugin/commands/ExchangeGate.h): the message thread prepares its work on the tree and hands
// it over (handToEngine); the audio thread applies it at the start of its next block, or, while
// no audio runs, the message thread applies it itself under the gate. A state call does its own
// step on the engine side itself, between two blocks (onEngineNow), and waits for no block.
// Work that must leave the audio thread altogether goes to the background worker
// (engine/worker/BackgroundWorker.h), whose thread the processor starts with itself and stops
// once the tree is gone; its results come home at the start of each block.
class VexoAudioProcessor : public juce::AudioProcessor,
                           public POST_COMMAND,
                           public juce::VST3ClientExtensions,
                           public juce::VSTCallbackHandler,
                           private CommandExchange::Host
{
public:
    using Position = juce::AudioPlayHead::CurrentPositionInfo;

    VexoAudioProcessor();
    ~VexoAudioProcessor() override;

    const juce::String getName() const override;
    void prepareToPlay(double sampleRate, int maximumBlockSize) override;
    void releaseResources() override;
    void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return true; }
    bool isMidiEffect() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram(int) override {}
    const juce::String getProgramName(int) override { return {}; }
    void changeProgramName(int, const juce::String&) override {}
    void getStateInformation(juce::MemoryBlock& destData) override;
    void setStateInformation(const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported(const BusesLayout& layouts) const override;

    // VST3: the audio-processor interface the host gets is ours, in front of JUCE's
    // (plugin/formats/Vst3ArrangedProcessor.h).
    int32_t queryIAudioProcessor(const Steinberg::TUID iid, void** obj) override;
    // VST2: the host callback, through which prepareToPlay asks which input pins the host feeds.
    void handleVstHostCallbackAvailable(std::function<VstHostCallbackType>&& callback) override;
    juce::pointer_sized_int handleVstManufacturerSpecific(juce::int32, juce::pointer_sized_int,
                                                          void*, float) override
    {
        return 0;
    }

    // Builds the root of the processing tree.
    void createEngine();

    // Preferences by index (0..11); reading also refreshes the flags the audio thread keeps.
    bool readPreference(int index);
    // Message thread: writes the file and the cached flags, then hands the engine its part (the
    // waveform flag of index 9, and reply 548 with the index and the value). False for an index
    // outside 0..11, which does nothing.
    bool writePreference(int index, bool on, const char* path = nullptr);

    // Message thread: carries out the editor commands that wait for it (EditorCommands); the
    // processor's command timer runs it. Returns how many it carried out.
    int serviceEditorCommands()
    {
        const std::lock_guard<std::recursive_mutex> turn(offAudioTurns);
        return editorCommands.serviceMessageThread();
    }
    EditorCommands& editorCommandHandler() { return editorCommands; }

    // Message thread. Hands prepared work to the engine side: while audio runs, the audio thread
    // applies it at the start of its next block; otherwise it is applied here and now, and the
    // replies it posted go out in one exchange.
    void handToEngine(std::unique_ptr<EngineWork> work);
    // Message thread: completes the works the engine has applied, in order, and applies the ones
    // still waiting once audio has stopped. The processor's own timer runs it while work is out.
    void serviceEngineWork();
    // Whether blocks are coming: prepared, not released, and a block runs now or ended within the
    // last second.
    bool audioRuns() const;
    // Message thread: the engine's values to the host parameters (after a state or preset
    // load), through the hand-over.
    void pushParametersToHost();
    // Message thread: applies every handed-over work still waiting, between two blocks, and
    // completes them all; waits only for a block in progress.
    void finishEngineWork();
    // Any thread but the audio thread: runs `step` (noexcept, allocating, freeing and waiting for
    // nothing) on the engine side now, between two blocks, after every work posted before it;
    // waits only for a block in progress. While no audio runs, the replies it posted go out in one
    // exchange; while audio runs, the next block's exchange takes them.
    template <typename F> void onEngineNow(F&& step)
    {
        MessageScope scope(exchange.gate());
        exchange.gate().applyPostedWork();
        step();
        if (exchange.editorIsOpen() && !audioRuns())
            exchange.exchangeCommands(false);
    }

    // --- preset files (message thread) ------------------------------------------------------
    // How a load crosses: the file work (the bounded read, Base64, the archive, the extracted
    // blob, parsing and staging every shape) runs here; a StateLoad work then resets the
    // exposed positions and applies the staged state on the engine side, where a failure's
    // reply is posted too (RootReply); a HostParameterPush ends it. The result code of
    // preset_files::LoadResult is returned as well. headerPrefix: the header's name in place
    // of the root's instance name.
    int loadPresetFile(const juce::File& path, const juce::String& headerPrefix = {});
    // How a save crosses: the state is copied out of the engine (captureState), then the XML,
    // the archive, Base64 and the file are made here; the file is written beside the target and
    // moved over it. folderPrefix: text put before the name in the line, and the file's folder
    // is made when missing. False when nothing was written; a save posts no reply.
    bool savePresetFile(const juce::File& path, bool tagFlag,
                        const juce::String& folderPrefix = {});
    // The state as the host chunk (true) or a preset file (false) holds it, copied out of the
    // engine between two blocks (onEngineNow). Any thread but the audio thread.
    void captureState(StateSnapshot& snapshot, bool forHost);
    // The header of this instance's preset files: the root's instance name and "_PRESET".
    juce::String presetHeader();
    // Message thread, from createEditor: the replies that a new editor starts from (the view
    // settings and snapshots), and the preset-bar state, lock mode and height it shows, which
    // `opened` receives on the message thread once the engine side has given them (at once while
    // no audio runs).
    void announceEditor(std::function<void(const EditorOpeningState&)> opened = {});

    CommandRing& toEditor() { return exchange.toEditor(); }
    CommandRing& fromEditor() { return exchange.fromEditor(); }
    CommandExchange& commandExchange() { return exchange; }
    const AppFolders& appFolders() const { return folders; }

    // The root node's host-parameter list; owned here.
    std::vector<ParamMapEntry*>* hostParameters = nullptr;
    // Set first thing in the destructor; the editor stops exchanging once it is set.
    std::atomic<bool> beingDestroyed{false};
    double msPerSample = 1000.0 / 44100.0;
    // Millisecond counter at the start of the last processBlock; the editor treats audio as
    // running while at most 1000 ms have passed since.
    std::atomic<uint32_t> lastBlockMs{0};
    // Millisecond counter at the end of the last processBlock, and whether one runs now.
    std::atomic<uint32_t> lastBlockEndMs{0};
    std::atomic<bool> blockRunning{false};
    // Between prepareToPlay and releaseResources, when the host may call processBlock.
    std::atomic<bool> audioActive{false};
    // Blocks that found the gate held and left the host's buffer as it came.
    std::atomic<int64_t> untouchedBlocks{0};
    std::unique_ptr<EngineNode> root;
    // Spare generator engines that the tree draws on.
    std::vector<ShapeGeneratorEngine*> generatorEngines;
    double sampleRate = 44100.0;
    Position position;
    bool resyncPending = false;
    uint32_t lastTickMs = 0;
    // Evaluation writes a cache inside the table, so this one serves the audio thread only;
    // every editor gets a copy of its own, and so does the worker.
    CurveTable curveTable;
    BackgroundWorker backgroundWorker{curveTable};
    double inputMeterMs = 0.0;
    double outputMeterMs = 0.0;
    double reportMs = 0.0;
    double spectrumMs = 0.0;
    // Preset lock mode: -1 none, 0 to 3.
    int32_t lockMode = -1;
    // Dry/wet fade of the whole chain, 0 (dry) to 1 (processed).
    float fade = 0.0f;
    float fadeOutStep = 0.01f;
    float fadeInStep = 0.01f;
    // Cached preferences; written on the thread that reads or writes the preference files.
    std::atomic<bool> openGLFast{true};
    std::atomic<bool> useMidiInNote{false};
    std::atomic<bool> useMidiThru{false};
    TriggerWords triggerWords{};
    Position previousPosition;
    bool selectionPending = false;
    int32_t selection[3] = {-1, -1, -1};
    int64_t clockSamples = 0;
    bool followHostStop = false;
    int32_t editorHeight = 0;
    // The per-block context that the tree hands every unit with each sub-block. Nothing sets it:
    // the freeze engines of types 16 and 18 always receive null.
    void* blockContext = nullptr;
    // The length of the host block in progress: the units' MIDI events stay inside it.
    int hostBlockSamples = 0;
    // The auxiliary channel pair of the host block in progress (its third and fourth channels,
    // from the block's start), or null when the host hands fewer than four channels.
    float* auxLeft = nullptr;
    float* auxRight = nullptr;

    static constexpr int subBlockSize = 64;

protected:
    // One sub-block of at most 64 samples of the work buffer, at `offset` in the host block.
    // Virtual so that tests can watch how blocks are split.
    virtual void processSubBlock(Position& pos, float* left, float* right, juce::MidiBuffer& midi,
                                 int offset, int count);
    // Hands the block's transport to the tree; virtual so that tests can watch resyncs.
    virtual void syncTree(const Position& pos, bool resync, bool reset)
    {
        root->syncTransport(pos, resync, reset);
    }

private:
    void runEngine(Position& pos, int hostOffset, int count, juce::MidiBuffer& midi);
    void readTransport(bool& hasPlayHead);
    // The 32 bands of the chain's first unit when it is a spectral freeze (ReplyId::spectrum).
    void postSpectrum(const Position& pos);
    // Work-buffer capacity for host blocks of up to maximumBlockSize samples.
    void allocateWorkBuffer(int maximumBlockSize);

    // CommandExchange::Host
    void gatherReplies(CommandBatch& out) override;
    void handleGuiCommands(CommandBatch& inbound) override;

    // Message thread, audio not running: applies every posted work, then one exchange.
    void applyEngineWorkHere();

    // Completes handed-over work on the message thread while any is out.
    class WorkTimer : public juce::Timer
    {
    public:
        explicit WorkTimer(VexoAudioProcessor& p) : processor(p) {}
        void timerCallback() override { processor.serviceEngineWork(); }

    private:
        VexoAudioProcessor& processor;
    };

    // Carries out the editor commands that wait for the message thread.
    class CommandTimer : public juce::Timer
    {
    public:
        explicit CommandTimer(VexoAudioProcessor& p) : processor(p) {}
        void timerCallback() override { processor.serviceEditorCommands(); }

    private:
        VexoAudioProcessor& processor;
    };

    AppFolders folders;
    Preferences preferences{folders};
    // Where the units' takes are exported; lent to the tree, read on the export threads.
    ExportPlaces exportPlaces;
    CommandExchange exchange{*this};
    // The threads other than the audio thread that change the engine side from outside the
    // hand-over (a state load) or read it outside the gate (the message thread preparing an
    // editor command from a library it lent) take turns here. Nothing that holds it waits for
    // anything but a block in progress, and a state call tells the host its values after it.
    std::recursive_mutex offAudioTurns;
    WorkTimer workTimer{*this};
    EditorCommands editorCommands{*this};
    CommandTimer commandTimer{*this};

    // Engines of generatorEngines that this processor created and must delete; the tree may
    // write other engines into generatorEngines.
    std::vector<std::unique_ptr<ShapeGeneratorEngine>> ownedEngines;

    std::unique_ptr<Vst3ArrangedProcessor> vst3Front;
    std::function<VstHostCallbackType> vst2Host;
    // A VST2 host feeds the first input only (it says the second pin is unconnected, and fills
    // it with silence): the input is mono. Set by prepareToPlay, read by every block.
    std::atomic<bool> secondInputUnplugged{false};

    // Two channels of host audio, sized at prepare; longer host blocks go through in pieces.
    juce::AudioBuffer<float> workBuffer;
    float dryLeft[subBlockSize] = {};
    float dryRight[subBlockSize] = {};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(VexoAudioProcessor)
};
