#pragma once

#include "engine/shapes/CurveTable.h"
#include "plugin/commands/CommandIds.h"
#include "plugin/commands/ExchangeGate.h"
#include "plugin/commands/PostedCommand.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class EngineNode;
class ShapeGenerator;
class VexoAudioProcessor;

// Carries out the editor's commands on the engine and answers them with their replies.
//
// Where they run. The exchange hands every batch to handle() where it consumes it: on the holder
// of the exchange gate (the audio thread, between two blocks' tree passes, or the message thread
// while no audio runs). Most commands are carried out there and then. The ones that do file work
// (preferences, preset loads and saves), set host parameters, need a text made (the preset name),
// rebuild the tree (attaching and detaching control generators) or copy shapes and build morph
// tables (every library edit, the selection and the generator copies that the replies carry) are
// handed to the message thread: handle() parks the record for it, and serviceMessageThread() does
// the file work there and brings the engine's part back as an EngineWork
// (plugin/commands/ExchangeGate.h), which the gate holder applies at the start of a block.
//
// Order. The commands after a handed-off one wait, in order, and so does everything the editor
// sends meanwhile: the work that brings a handed-off command back releases them, and the next
// exchange carries them out after it. So the commands of a batch take effect in the order they
// were sent.
//
// Every index and count a command carries comes from the other side of a ring and is checked
// before use; a command whose generator is not found does nothing and posts nothing.
class EditorCommands
{
public:
    // Commands that wait behind a handed-off one; more are freed unhandled.
    static constexpr size_t waitingRoom = 32768;
    // Shapes a generator's library holds at most.
    static constexpr int maxLibraryShapes = 10;
    // Segments a resampled shape may ask for.
    static constexpr int maxResampleSegments = 1024;
    // Shape edits of one generator that follow each other (a drag sends one per mouse step) are
    // parked and prepared together, up to this many, and taken in at the same block's start.
    static constexpr int maxPreparedTogether = 32;

    explicit EditorCommands(VexoAudioProcessor& processor);
    ~EditorCommands(); // frees what still waits
    EditorCommands(const EditorCommands&) = delete;
    EditorCommands& operator=(const EditorCommands&) = delete;

    // Gate holder: takes the records of the batch (the batch keeps null pointers) behind those
    // still waiting and carries out as many as it can, in order. Allocates nothing of its own.
    void handle(CommandBatch& inbound) noexcept;

    // Message thread: carries out the handed-off command, if one is parked, and hands its
    // engine part over; repeats while the hand-over completes at once (no audio running).
    // While works posted before it (a state load) are not applied yet, the command stays
    // parked for a later call, so that it is made against the engine they leave. Returns the
    // number carried out.
    int serviceMessageThread();

    // Gate holder: records waiting behind a handed-off command, and whether one is out.
    size_t waitingCount() const { return queue.size() - head; }
    bool isWaiting() const { return waiting; }

    // How a command id is carried out.
    enum class Road : uint8_t
    {
        none,          // not a command: skipped
        engine,        // on the gate holder, at once
        messageThread, // file work or a rebuild: handed over, the rest waits
    };
    static Road roadOf(int32_t id);

    // Message thread, as an editor opens: the record that replays the selection to it.
    static PostedCommand* makeSelectionReplay();
    // Gate holder, as an editor opens: takes the record made above. With a selection open, the
    // selected generator's state, the selection snapshot, its shape index and, in block-edit
    // mode, reply 539 follow, so that the new editor shows the selection as it was, and then the
    // view settings (root's postViewSettings); with none, the view settings at once. The copy
    // of the generator is made on the message thread, as for a library edit, and the commands
    // the editor sends meanwhile wait behind it. Allocates nothing but reply records.
    void replaySelection(PostedCommand* record) noexcept;

    // The library operations the commands share (gate holder).
    void setChoiceIndex(ShapeGenerator& g, int index);

private:
    using Handler = void (EditorCommands::*)(PostedCommand&);
    struct Row
    {
        int32_t id;
        Road road;
        Handler run; // engine road: the command; message-thread road: its message-thread part
    };
    static const Row rows[];
    static const Row* rowOf(int32_t id);
    // The rows of the table and the processor's own selection replay, which is no command of
    // the editor's.
    static const Row* rowFor(int32_t id);
    static const Row selectionReplayRow;

    // Behind what waits, within the room (beyond it the record is freed unhandled).
    void enqueue(PostedCommand* r) noexcept;
    // Runs the queue from its head until it ends or a command is handed off.
    void runQueue() noexcept;
    // Whether a command's preparation reads nothing but the library it edits, so that it can be
    // prepared from the library the edit before it prepared.
    static bool editsShapesOnly(int32_t id);
    // Message thread: keeps a prepared work until the whole parked run is prepared.
    void hand(std::unique_ptr<EngineWork> work);
    // The parked command's generator, or null after handing the command back when it is gone.
    ShapeGenerator* parkedTargetOrHandBack(PostedCommand& c);
    // Message thread: the library a library edit is prepared from (the parked generator's, or
    // the one the edit before it in the run prepared).
    const ShapeGenerator& libraryBase() const;
    void release(); // gate holder: a handed-off command came back
    friend class HandedCommand;

    ShapeGenerator* target(const PostedCommand& c) const;
    ShapeGenerator* selected() const;
    int currentIndex(const ShapeGenerator& g) const;
    void applyMorphMenus(ShapeGenerator& g);

    // Engine road.
    void onEndSelection(PostedCommand& c);
    void onSetFirstPresetBarFlag(PostedCommand& c);
    void onSetSecondPresetBarFlag(PostedCommand& c);
    void onSetPresetBarChoice(PostedCommand& c);
    void onSetPresetModified(PostedCommand& c);
    void onAnnounceHostValues(PostedCommand& c);
    void onSetLockMode(PostedCommand& c);
    void onSetLastPresetBarValue(PostedCommand& c);
    void onSetEditorHeight(PostedCommand& c);
    void onSetShapeIndex(PostedCommand& c);
    void onSetPencilMode(PostedCommand& c);
    void onSetGridX(PostedCommand& c);
    void onSetGridY(PostedCommand& c);
    void onSetGridLink(PostedCommand& c);
    void onSetGridSnap(PostedCommand& c);
    void onRequestNodeViews(PostedCommand& c);
    void onSetEditValue(PostedCommand& c);
    void onSetGeneratorValue(PostedCommand& c);
    void onResetValueTexts(PostedCommand& c);

    // Message-thread road: the message thread's part, which hands the engine's part over.
    void onWritePreference(PostedCommand& c);
    void onPushParametersToHost(PostedCommand& c);
    void onLoadPreset(PostedCommand& c);
    void onSavePreset(PostedCommand& c);
    void onSetPresetName(PostedCommand& c);
    void onSetControlGenerator(PostedCommand& c);
    void onPrepareInsert(PostedCommand& c);
    void onPrepareReplace(PostedCommand& c);
    void onPrepareDuplicate(PostedCommand& c);
    void onPrepareAppend(PostedCommand& c);
    void onPrepareDelete(PostedCommand& c);
    void prepareSelect(PostedCommand& c, int pencilMode, bool blockEdit);
    void onPrepareSelect(PostedCommand& c);
    void onPrepareSelectForBlockEdit(PostedCommand& c);
    void onPrepareReselect(PostedCommand& c);
    void onPrepareCopy(PostedCommand& c);
    void onPrepareSetShape(PostedCommand& c);
    void onPrepareSetShapeResampled(PostedCommand& c);
    void onPreparePaste(PostedCommand& c);
    void onPrepareReplay(PostedCommand& c);
    void onPrepareKeep(PostedCommand& c);
    void onPrepareReorder(PostedCommand& c);
    void onPrepareSetMorphMode(PostedCommand& c);
    void onPrepareSetShapeSp(PostedCommand& c);
    void onPrepareSelectionReplay(PostedCommand& c);
    friend class LibraryWork;
    // Gate holder, once a new library is in: the current shape followed through `order` (new
    // position i holds old shape order[i]) and, while a selection is open, the library replayed
    // from `copies` (two per shape) and the choice index set.
    void followReorder(ShapeGenerator& g, const int32_t* order, int count, void** copies);
    // Gate holder: replies 531 and 532 for each of count shapes, with the copies made for them
    // (two per shape, which the replies take).
    void postCopies(ShapeGenerator& g, void** copies, int count);

    VexoAudioProcessor& processor;
    // Message thread: evaluating a curve writes the table's cache, and the processor's table is
    // the audio thread's.
    CurveTable curves;
    // Gate holder: records taken from the batches and not carried out yet, from `head` on.
    CommandBatch queue;
    size_t head = 0;
    bool waiting = false;
    // The handed-off command on its way to the message thread (at most one is out), and the
    // shape edits of the same generator parked behind it, prepared with it.
    std::atomic<PostedCommand*> parked{nullptr};
    PostedCommand* parkedRun[maxPreparedTogether - 1] = {};
    int parkedRunCount = 0;
    // Message thread, while a parked run is prepared: its works, and the library that the last
    // library edit among them prepared.
    std::vector<std::unique_ptr<EngineWork>> preparedRun;
    const ShapeGenerator* lastPrepared = nullptr;
    // With it, for a library edit: its generator and current shape as they were when it was
    // parked (the library does not change while a command is out).
    ShapeGenerator* parkedTarget = nullptr;
    GeneratorAddress parkedAddress = GeneratorAddress::zero();
    int parkedCurrent = 0;
};
