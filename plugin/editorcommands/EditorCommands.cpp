/*
 * Runs the commands that arrive from the editor in the order they came, on the road a table gives
 * for their id. An engine command runs at once in runQueue. A message-thread command is parked in
 * an atomic pointer, from which serviceMessageThread takes it, prepares the new data and hands it
 * back as a work; applying that work installs the data and calls release. While a command is out,
 * the flag waiting holds back those behind it. A work owns its record and the payloads it has not
 * posted, so a work that changes nothing still frees them.
 */
#include "plugin/editorcommands/EditorCommands.h"

#include "engine/shapes/ChoiceQuantize.h"
#include "engine/shapes/ShapeGenerator.h"
#include "plugin/VexoAudioProcessor.h"
#include "plugin/engine/ControlGenerators.h"
#include "plugin/engine/EngineNode.h"
#include "plugin/engine/NodeViewState.h"
#include "plugin/presets/PresetFile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

namespace
{
constexpr const char* morphMenuTarget = "MORPHMENUDST";
constexpr const char* morphMenuSource = "MORPHMENUSRC";
constexpr int morphMenus = 4;
constexpr int selectPencilMode = 0;
constexpr int blockEditPencilMode = 4;
constexpr int minLockMode = -1;
constexpr int maxLockMode = 3;
constexpr size_t textBlockBytes = 512;
// The id of the processor's own selection replay, outside the editor's command range.
constexpr int32_t selectionReplayId = CommandId::last + 1000;

GeneratorAddress addressOf(const ShapeGenerator& g)
{
    return {g.data.ID_RK, g.data.ID_LV, g.data.ID_FX, g.data.ID_SG};
}

float& morphOf(ShapeGenerator& g)
{
    return g.data.SGC_GUI_CURRENT_IN[SGC_MORPH];
}

// The shape a command carries, taken out of its record (null when it carries none).
std::unique_ptr<Shape> takeShape(PostedCommand& c)
{
    // The shape is moved out and the emptied payload stays with the record, which frees it. A null
    // object or a payload of another type gives null, so callers need to test just the result.
    auto* payload = dynamic_cast<ShapePayload*>(recordPayloadOf(c.object));
    return payload != nullptr ? std::move(payload->shape) : nullptr;
}

const ShapeGenerator* carriedGenerator(const PostedCommand& c)
{
    // The generator is borrowed: the payload stays with the record, so the pointer is good as long
    // as the record is.
    auto* payload = dynamic_cast<GeneratorPayload*>(recordPayloadOf(c.object));
    return payload != nullptr ? payload->generator.get() : nullptr;
}

// k in 1..4 of the first (or, with last, the last) "<tag><k>" that the label holds; 0 for none.
int menuNumber(const char* label, const char* tag, bool last)
{
    // First and last go by number, not by place in the label. For a label that holds the tag with
    // 3 and then with 1, the first is 1 and the last is 3.
    int found = 0;
    char probe[32];
    for (int k = 1; k <= morphMenus; ++k)
    {
        std::snprintf(probe, sizeof(probe), "%s%d", tag, k);
        if (std::strstr(label, probe) != nullptr)
        {
            found = k;
            if (!last)
                break;
        }
    }
    return found;
}

// A label field read as text that ends inside its field.
struct Label
{
    char text[kGeneratorTextSize];
    explicit Label(const char (&field)[kGeneratorTextSize])
    {
        // The whole field is copied and its last byte overwritten, so strstr stops inside the copy
        // even when the field holds no terminator.
        std::memcpy(text, field, sizeof(text));
        text[sizeof(text) - 1] = '\0';
    }
};
} // namespace

// A handed-off command on its way back: applies its engine part and lets the commands behind
// it go on. Owns the record (freed with the work, on the message thread).
class HandedCommand : public EngineWork
{
public:
    HandedCommand(EditorCommands& h, PostedCommand* r) : handler(h), record(r) {}
    // Payloads that preparation did not take out are still in the record and are freed with it; a
    // shape that was taken has left a null in its payload.
    ~HandedCommand() override { discardUnseenCommand(record); }
    void apply() noexcept override
    {
        // The step comes before the release, because release gives the library back and lets the
        // next command be run or parked.
        step();
        if (releases)
            handler.release();
    }

    // False for every work of a parked run but its last: the commands behind the run go on
    // only once all of it is in.
    bool releases = true;

protected:
    // Doing nothing is the right step for a command that was refused or finished on the message
    // thread: it still has to come back to release the queue.
    virtual void step() noexcept {}

    EditorCommands& handler;
    PostedCommand* record;
};

namespace
{
template <typename F> class HandedStep : public HandedCommand
{
public:
    // The callable is moved into the work, so whatever it captured lives until the work is
    // destroyed.
    HandedStep(EditorCommands& h, PostedCommand* r, F f) : HandedCommand(h, r), run(std::move(f)) {}

private:
    void step() noexcept override { run(); }
    F run;
};

template <typename F>
std::unique_ptr<EngineWork> handedStep(EditorCommands& h, PostedCommand* r, F f)
{
    return std::make_unique<HandedStep<F>>(h, r, std::move(f));
}

// A step on the engine side that a handed-off command takes before it comes back (it neither
// owns the record nor lets the commands behind it go on).
template <typename F> class PreparingStep : public EngineWork
{
public:
    explicit PreparingStep(F f) : run(std::move(f)) {}
    void apply() noexcept override { run(); }

private:
    F run;
};

template <typename F> std::unique_ptr<EngineWork> preparingStep(F f)
{
    return std::make_unique<PreparingStep<F>>(std::move(f));
}

std::unique_ptr<EngineWork> handedBack(EditorCommands& h, PostedCommand* r)
{
    return std::make_unique<HandedCommand>(h, r);
}
} // namespace

// A null result means that the record has already been handed back, so the caller returns at once
// and must not hand it over again.
ShapeGenerator* EditorCommands::parkedTargetOrHandBack(PostedCommand& c)
{
    // The generator went while the command was parked: it is handed back unanswered.
    if (parkedTarget == nullptr)
        hand(handedBack(*this, &c));
    return parkedTarget;
}

// ---------------------------------------------------------------------------------------------
// The command table

using R = EditorCommands::Road;

// Maps an id to its road and its method. The order matters, because rowOf computes the position
// from the id: a row out of place no longer matches and its command is discarded as unknown. A new
// id in the range needs its row at the same place in the order.
const EditorCommands::Row EditorCommands::rows[] = {
    {CommandId::select, R::messageThread, &EditorCommands::onPrepareSelect},
    {CommandId::selectForBlockEdit, R::messageThread, &EditorCommands::onPrepareSelectForBlockEdit},
    {CommandId::reselect, R::messageThread, &EditorCommands::onPrepareReselect},
    {CommandId::writePreference, R::messageThread, &EditorCommands::onWritePreference},
    {CommandId::copyGenerator, R::messageThread, &EditorCommands::onPrepareCopy},
    {CommandId::endSelection, R::engine, &EditorCommands::onEndSelection},
    {CommandId::pushParametersToHost, R::messageThread, &EditorCommands::onPushParametersToHost},
    {CommandId::loadPreset, R::messageThread, &EditorCommands::onLoadPreset},
    {CommandId::savePreset, R::messageThread, &EditorCommands::onSavePreset},
    {CommandId::insertShape, R::messageThread, &EditorCommands::onPrepareInsert},
    {CommandId::replaceLibrary, R::messageThread, &EditorCommands::onPrepareReplace},
    {CommandId::setPresetName, R::messageThread, &EditorCommands::onSetPresetName},
    {CommandId::setFirstPresetBarFlag, R::engine, &EditorCommands::onSetFirstPresetBarFlag},
    {CommandId::setSecondPresetBarFlag, R::engine, &EditorCommands::onSetSecondPresetBarFlag},
    {CommandId::setPresetBarChoice, R::engine, &EditorCommands::onSetPresetBarChoice},
    {CommandId::setPresetModified, R::engine, &EditorCommands::onSetPresetModified},
    {CommandId::announceHostValues, R::engine, &EditorCommands::onAnnounceHostValues},
    {CommandId::setLockMode, R::engine, &EditorCommands::onSetLockMode},
    {CommandId::setLastPresetBarValue, R::engine, &EditorCommands::onSetLastPresetBarValue},
    {CommandId::setEditorHeight, R::engine, &EditorCommands::onSetEditorHeight},
    {CommandId::setShape, R::messageThread, &EditorCommands::onPrepareSetShape},
    {CommandId::setEditedShape, R::messageThread, &EditorCommands::onPrepareSetShape},
    {CommandId::setShapeResampled, R::messageThread, &EditorCommands::onPrepareSetShapeResampled},
    {CommandId::pasteLibrary, R::messageThread, &EditorCommands::onPreparePaste},
    {CommandId::replayLibrary, R::messageThread, &EditorCommands::onPrepareReplay},
    {CommandId::duplicateShape, R::messageThread, &EditorCommands::onPrepareDuplicate},
    {CommandId::keepEditedShape, R::messageThread, &EditorCommands::onPrepareKeep},
    {CommandId::appendShape, R::messageThread, &EditorCommands::onPrepareAppend},
    {CommandId::deleteShape, R::messageThread, &EditorCommands::onPrepareDelete},
    {CommandId::reorderShapes, R::messageThread, &EditorCommands::onPrepareReorder},
    {CommandId::setShapeIndex, R::engine, &EditorCommands::onSetShapeIndex},
    {CommandId::setMorphMode, R::messageThread, &EditorCommands::onPrepareSetMorphMode},
    {CommandId::setPencilMode, R::engine, &EditorCommands::onSetPencilMode},
    {CommandId::setGridX, R::engine, &EditorCommands::onSetGridX},
    {CommandId::setGridY, R::engine, &EditorCommands::onSetGridY},
    {CommandId::setGridLink, R::engine, &EditorCommands::onSetGridLink},
    {CommandId::setGridSnap, R::engine, &EditorCommands::onSetGridSnap},
    {CommandId::requestNodeViews, R::engine, &EditorCommands::onRequestNodeViews},
    {CommandId::setEditValue, R::engine, &EditorCommands::onSetEditValue},
    {CommandId::setControlGenerator, R::messageThread, &EditorCommands::onSetControlGenerator},
    {CommandId::setGeneratorValue, R::engine, &EditorCommands::onSetGeneratorValue},
    {CommandId::setShapeSp, R::messageThread, &EditorCommands::onPrepareSetShapeSp},
    {CommandId::resetValueTexts, R::engine, &EditorCommands::onResetValueTexts},
};

namespace
{
// Counts the whole id range including the two gaps, which rowOf takes off again.
constexpr int tableSize = CommandId::last - CommandId::first + 1;
// Ids of the range that name no command.
constexpr bool isGap(int32_t id)
{
    return id == 1008 || id == 1040;
}
} // namespace

const EditorCommands::Row* EditorCommands::rowOf(int32_t id)
{
    // Rows sit in id order, one per id of the range but the gaps.
    static_assert(sizeof(rows) / sizeof(rows[0]) == size_t(tableSize - 2),
                  "one row per command id");
    if (id < CommandId::first || id > CommandId::last || isGap(id))
        return nullptr;
    // Ids behind a gap sit nearer to the start of the table than their distance from the first id:
    // 1009 to 1039 move up by one row, ids from 1041 on by two.
    int index = id - CommandId::first;
    if (id > 1040)
        index -= 2;
    else if (id > 1008)
        index -= 1;
    const Row* row = &rows[index];
    // The comparison catches a table whose rows are not in id order: the id is then treated as
    // unknown instead of running another command's method.
    return row->id == id ? row : nullptr;
}

const EditorCommands::Row EditorCommands::selectionReplayRow = {
    selectionReplayId, R::messageThread, &EditorCommands::onPrepareSelectionReplay};

// Adds the processor's own replay to the editor's table. The queue looks ids up through this
// method.
const EditorCommands::Row* EditorCommands::rowFor(int32_t id)
{
    return id == selectionReplayId ? &selectionReplayRow : rowOf(id);
}

// Looks in the editor's table alone, so the replay's id gives Road::none here although rowFor
// knows it.
EditorCommands::Road EditorCommands::roadOf(int32_t id)
{
    const Row* row = rowOf(id);
    return row != nullptr ? row->road : Road::none;
}

// ---------------------------------------------------------------------------------------------
// The queue

EditorCommands::EditorCommands(VexoAudioProcessor& p) : processor(p), curves(p.curveTable)
{
    // The capacity reserved here is also the limit of the queue, since enqueue discards a record
    // rather than let the vector grow.
    queue.reserve(waitingRoom);
}

EditorCommands::~EditorCommands()
{
    // Slots before head have been taken, and their records belong to somebody else or are freed.
    for (size_t i = head; i < queue.size(); ++i)
        discardUnseenCommand(queue[i]);
    // A command that nobody picked up is still owned here, together with the run parked behind it.
    // The exchange makes sure that one side alone gets the pointer.
    if (PostedCommand* c = parked.exchange(nullptr))
    {
        discardUnseenCommand(c);
        for (int k = 0; k < parkedRunCount; ++k)
            discardUnseenCommand(parkedRun[k]);
    }
}

void EditorCommands::handle(CommandBatch& inbound) noexcept
{
    // A drained queue starts again at the front, so its slots are reused without moving anything.
    if (head == queue.size())
    {
        queue.clear();
        head = 0;
    }
    for (PostedCommand*& r : inbound)
    {
        if (r == nullptr)
            continue;
        enqueue(r);
        // The queue owns the record now, or has discarded it. The null keeps the owner of the
        // batch from freeing it again.
        r = nullptr;
    }
    runQueue();
}

void EditorCommands::enqueue(PostedCommand* r) noexcept
{
    // Taken slots at the front are reclaimed when the end is reached. With a capacity of 8 and
    // head at 5, three records move to the front and five slots are free again.
    if (queue.size() == queue.capacity() && head > 0)
    {
        queue.erase(queue.begin(), queue.begin() + std::ptrdiff_t(head)); // keeps capacity
        head = 0;
    }
    if (queue.size() < queue.capacity())
        queue.push_back(r);
    else
        discardUnseenCommand(r); // nothing waits beyond the room
}

void EditorCommands::runQueue() noexcept
{
    // Stops as soon as a command is parked, so nothing behind it runs before the work that brings
    // it back has called release.
    while (!waiting && head < queue.size())
    {
        PostedCommand* c = queue[head];
        // The record leaves the queue before it runs, which makes this method its owner on every
        // path below.
        queue[head++] = nullptr;
        const Row* row = c->live != 0 ? rowFor(c->id) : nullptr;
        // A dead record, an unknown id and a missing tree end the same way: the record is freed
        // with its payloads and the queue goes on.
        if (row == nullptr || processor.root == nullptr)
        {
            discardUnseenCommand(c);
            continue;
        }
        // A replay with nothing selected is answered right here, without a trip to the message
        // thread. It also means that a parked replay has a generator to work on.
        if (c->id == selectionReplayId && (!processor.selectionPending || selected() == nullptr))
        {
            // Nothing to show but the view settings.
            processor.root->postViewSettings(true, false);
            discardUnseenCommand(c);
            continue;
        }
        c->live = 0; // consumed
        if (row->road == Road::messageThread)
        {
            // The shape edits of the same generator right behind it go with it.
            parkedRunCount = 0;
            // With setShape, setEditedShape and setShapeSp for one generator followed by setGridX,
            // the first is parked, the next two go into parkedRun and the count is 2. The grid
            // command stays queued until the run is back.
            if (editsShapesOnly(c->id))
                while (head < queue.size() && parkedRunCount < maxPreparedTogether - 1)
                {
                    PostedCommand* next = queue[head];
                    const GeneratorAddress& x = next->address;
                    const GeneratorAddress& y = c->address;
                    // The first record that is dead, of another kind or for another generator ends
                    // the run. Skipping over it would change the order in which the editor's
                    // commands take effect.
                    if (next->live == 0 || !editsShapesOnly(next->id) || x.rk != y.rk ||
                        x.lv != y.lv || x.fx != y.fx || x.sg != y.sg)
                        break;
                    next->live = 0;
                    // The slot is cleared because parkedRun owns the record from here until its
                    // method hands it over.
                    queue[head++] = nullptr;
                    parkedRun[parkedRunCount++] = next;
                }
            // Reselecting and the replay concern the selected generator, whatever the record
            // names.
            const bool ofSelection = c->id == CommandId::reselect || c->id == selectionReplayId;
            parkedTarget = ofSelection ? selected() : target(*c);
            // The selection holds no fx part, so 0 is filled in, the same value that selected
            // uses. release needs this address to find the generator again.
            parkedAddress = ofSelection && parkedTarget != nullptr
                                ? GeneratorAddress{processor.selection[0], processor.selection[1],
                                                   0, processor.selection[2]}
                                : c->address;
            // The current index is taken at the moment of parking. onPrepareDuplicate and
            // onPrepareKeep index the library with it, whatever the morph value does in the
            // meantime.
            parkedCurrent = parkedTarget != nullptr ? currentIndex(*parkedTarget) : 0;
            if (parkedTarget != nullptr)
                parkedTarget->libraryLent = true;
            // Set before the store below, because once the pointer is visible the command can be
            // taken, prepared and released.
            waiting = true;
            // The release order publishes parkedTarget, parkedAddress, parkedCurrent and the run
            // together with the pointer; the acquire in serviceMessageThread is its counterpart.
            // Nothing that belongs to the parked command may be written after this store.
            parked.store(c, std::memory_order_release);
            return;
        }
        (this->*(row->run))(*c);
        // The handler has seen the record, so payloads that a consumer takes by contract are not
        // freed here, unlike on the discarding paths above.
        deletePostedCommand(c);
    }
}

void EditorCommands::release()
{
    // This does not run the queue itself; the commands behind go on at the next runQueue, which
    // handle and replaySelection call.
    waiting = false;
    // Unless the tree was replaced meanwhile, the generator is the parked one.
    const GeneratorAddress& a = parkedAddress;
    // The parked pointer may belong to a tree that is gone, so it is compared with a fresh lookup
    // and not read before the two agree.
    ShapeGenerator* g = processor.root != nullptr
                            ? processor.root->findShapeGenerator(a.rk, a.lv, a.fx, a.sg)
                            : nullptr;
    if (g != nullptr && g == parkedTarget)
        g->libraryLent = false;
}

// Returns how many commands were prepared, runs included: one parked command with two more behind
// it counts as 3.
int EditorCommands::serviceMessageThread()
{
    int n = 0;
    // A hand-over completed at once (no audio) may have parked the next command already.
    for (PostedCommand* c = parked.exchange(nullptr, std::memory_order_acquire); c != nullptr;
         c = parked.exchange(nullptr, std::memory_order_acquire))
    {
        // A command is prepared against the engine as every work posted before it left it: a
        // state load still on its way would otherwise swap libraries in while one is copied
        // here, and the edit made from the old one would undo it. It waits for the next turn.
        processor.serviceEngineWork();
        if (processor.commandExchange().gate().mailbox().outstanding() > 0)
        {
            // The command can go back into the same slot because waiting is still set, so runQueue
            // cannot have parked another one there.
            parked.store(c, std::memory_order_release);
            break;
        }
        // Each of the run is prepared from the library the one before it prepared; then all
        // are handed over, in order, and only the last lets the commands behind them go on.
        preparedRun.clear();
        // The first command of a run has no predecessor and starts from the live library of the
        // parked generator.
        lastPrepared = nullptr;
        // Copied before anything is handed over: a work that is applied at once may let the next
        // command be parked, which overwrites parkedRunCount.
        const int extra = parkedRunCount;
        (this->*(rowFor(c->id)->run))(*c); // hands the record over with its engine part
        for (int k = 0; k < extra; ++k)
            (this->*(rowFor(parkedRun[k]->id)->run))(*parkedRun[k]);
        // Of three works the first two lose their release and the third keeps it. Writing k + 1 on
        // the left keeps an empty run from wrapping round. The cast holds because what goes
        // through hand is a HandedCommand.
        for (size_t k = 0; k + 1 < preparedRun.size(); ++k)
            static_cast<HandedCommand&>(*preparedRun[k]).releases = false;
        // The pointer leads into a work that is about to be given away, so it must not outlive
        // this point.
        lastPrepared = nullptr;
        std::vector<std::unique_ptr<EngineWork>> works;
        // The works leave the member before the first one is handed over, so preparedRun is empty
        // again whatever applying them sets off.
        works.swap(preparedRun);
        for (auto& w : works)
            processor.handToEngine(std::move(w));
        n += 1 + extra;
    }
    return n;
}

// These commands change what is inside a shape and leave the number and order of the shapes alone.
// That is what lets several of them be prepared one on top of the other with the same indexes.
bool EditorCommands::editsShapesOnly(int32_t id)
{
    return id == CommandId::setShape || id == CommandId::setEditedShape ||
           id == CommandId::setShapeResampled || id == CommandId::setShapeSp;
}

// Gives the library an edit builds on: the one prepared last in this run, or else the live one.
// Without the first choice the second edit of a run would start from the old library and undo the
// first. The parked generator must not be null when nothing has been prepared, which the callers
// check beforehand.
const ShapeGenerator& EditorCommands::libraryBase() const
{
    return lastPrepared != nullptr ? *lastPrepared : *parkedTarget;
}

// ---------------------------------------------------------------------------------------------
// Shared operations

ShapeGenerator* EditorCommands::target(const PostedCommand& c) const
{
    const GeneratorAddress& a = c.address;
    return processor.root->findShapeGenerator(a.rk, a.lv, a.fx, a.sg);
}

ShapeGenerator* EditorCommands::selected() const
{
    const int32_t* s = processor.selection;
    return processor.root->findShapeGenerator(s[0], s[1], 0, s[2]);
}

int EditorCommands::currentIndex(const ShapeGenerator& g) const
{
    // The index is derived from the morph input and the library size, so it has to be computed
    // again after either has changed.
    return quantizeChoiceIndex(g.data.SGC_GUI_CURRENT_IN[SGC_MORPH], g.getLibrarySize());
}

// Makes shape `index` the current one and tells the editor. The new value goes to the generator,
// then to a connected parent, and, when this generator is the open selection, into the engine's
// value and the displayed fields as well.
void EditorCommands::setChoiceIndex(ShapeGenerator& g, int index)
{
    const int n = g.getLibrarySize();
    // With 4 shapes an index of 9 becomes 3 and one of -2 becomes 0. The outer max also keeps 0
    // when the library is empty.
    index = std::max(0, std::min(index, n - 1));
    const float v = choiceIndexToNormalised(index, n);
    morphOf(g) = v;
    processor.postSgValue(addressOf(g), v);
    ShapeGeneratorData& d = g.data;
    // For modes above 1 the stored value and its reply are all that happens.
    if (d.SG_MODE > 1)
        return;
    EngineNode& root = *processor.root;
    if (d.CONNECTED_TO_PARENT_SG != -1)
        root.applyParameterValue(d.ID_RK, d.CONNECTED_TO_PARENT_LV, 0, d.CONNECTED_TO_PARENT_SG, v,
                                 5, 0);
    const int32_t* s = processor.selection;
    // The selection holds three parts, so the comparison leaves out the fx part of the address.
    if (processor.selectionPending && d.ID_RK == s[0] && d.ID_LV == s[1] && d.ID_SG == s[2])
    {
        root.setShapeGeneratorValue(g, SGC_MORPH, v);
        // The input and both outputs are set to the same value before the state is posted, so that
        // the reply shows the new choice at once.
        d.SGC_GUI_CURRENT_IN[SGC_MORPH] = v;
        d.SGC_GUI_CURRENT_OUT[SGC_MORPH] = v;
        d.SGC_GUI_FOLLOW_OUT[SGC_MORPH] = v;
        root.markAllGeneratorsDirty();
        root.postSelectedState(processor.selection);
    }
}

// ---------------------------------------------------------------------------------------------
// Selection

PostedCommand* EditorCommands::makeSelectionReplay()
{
    // The address stays at its default because runQueue parks the selected generator for this id,
    // whatever the record names. The caller owns the record until replaySelection takes it.
    auto* r = new PostedCommand();
    r->kind = 1;
    r->id = selectionReplayId;
    r->live = 1;
    return r;
}

void EditorCommands::replaySelection(PostedCommand* record) noexcept
{
    // A null record is ignored, and nothing is queued or run for it.
    if (record == nullptr)
        return;
    if (head == queue.size())
    {
        queue.clear();
        head = 0;
    }
    // The replay takes its turn behind the commands already waiting, so it shows the state that
    // they leave.
    enqueue(record);
    runQueue();
}

// Links a generator to a menu by the numbers in their labels. If the label holds the target tag
// with 3, the listed generators are searched for the source tag with 3; when that is entry 7,
// applyHostParameterTo(7) gives the new morph value. The first match ends the search, and without
// one the value stays.
void EditorCommands::applyMorphMenus(ShapeGenerator& g)
{
    const int d = menuNumber(Label(g.data.SG_FINAL_LABEL).text, morphMenuTarget, true) - 1;
    // menuNumber gives 0 when the label names no target, which is -1 here.
    if (d < 0)
        return;
    EngineNode& root = *processor.root;
    if (root.listedGenerators == nullptr)
        return;
    const auto& list = *root.listedGenerators;
    for (size_t i = 0; i < list.size(); ++i)
    {
        const Label label(list[i]->data.SG_FINAL_LABEL);
        if (std::strstr(label.text, morphMenuSource) == nullptr)
            continue;
        if (menuNumber(label.text, morphMenuSource, false) - 1 == d)
        {
            morphOf(g) = root.applyHostParameterTo(int(i));
            return;
        }
    }
}

void EditorCommands::onEndSelection(PostedCommand&)
{
    // Without an open selection nothing changes and no reply is sent.
    if (!processor.selectionPending)
        return;
    EngineNode& root = *processor.root;
    if (ShapeGenerator* g = selected())
    {
        // This has to happen while the selection still names the generator, since the fields that
        // selected reads are reset below.
        root.loadSnapshotIntoGenerator(g);
        if (g->data.SG_MODE <= 1)
            applyMorphMenus(*g);
    }
    processor.selectionPending = false;
    // The processor's copy and the root's are cleared together, so that both sides agree that
    // nothing is selected.
    processor.selection[0] = processor.selection[1] = processor.selection[2] = -1;
    root.setSelection(false, -1, -1, -1);
    processor.postId(ReplyId::selectionEnded);
}

// ---------------------------------------------------------------------------------------------
// The library

void EditorCommands::onSetShapeIndex(PostedCommand& c)
{
    if (ShapeGenerator* g = target(c))
        setChoiceIndex(*g, c.ints[0]);
}

// ---------------------------------------------------------------------------------------------
// Settings

void EditorCommands::onSetFirstPresetBarFlag(PostedCommand& c)
{
    // A flag is set by exactly 1; any other number stores 0. The second flag and the modified flag
    // follow the same rule.
    processor.root->presetBarByte1015 = c.ints[0] == 1 ? 1 : 0;
}

void EditorCommands::onSetSecondPresetBarFlag(PostedCommand& c)
{
    processor.root->presetBarByte1016 = c.ints[0] == 1 ? 1 : 0;
}

void EditorCommands::onSetPresetBarChoice(PostedCommand& c)
{
    processor.root->presetBarInt1017 = c.ints[0];
}

void EditorCommands::onSetPresetModified(PostedCommand& c)
{
    processor.root->presetBarByte1018 = c.ints[0] == 1 ? 1 : 0;
}

void EditorCommands::onAnnounceHostValues(PostedCommand&)
{
    EngineNode& root = *processor.root;
    // Without host parameters there is nothing to announce, and the editor gets no reply.
    if (root.hostParameters == nullptr)
        return;
    root.postId(ReplyId::hostValuesPushed);
    root.postId(ReplyId::hostValuesPushed);
}

void EditorCommands::onSetLockMode(PostedCommand& c)
{
    const int32_t mode = c.ints[0];
    // Modes from -1 to 3 are taken. Anything else is dropped before either copy changes, which
    // keeps the processor's mode and the root's copy equal.
    if (mode < minLockMode || mode > maxLockMode)
        return;
    processor.lockMode = mode;
    processor.root->lockModeCopy = mode;
}

void EditorCommands::onSetLastPresetBarValue(PostedCommand& c)
{
    processor.root->presetBarInt1021 = c.ints[0];
}

void EditorCommands::onSetEditorHeight(PostedCommand& c)
{
    processor.editorHeight = c.ints[0];
    // The user's size replaces a restored one: the next editor opens with it and saves it.
    if (processor.root->restoredState != 0 && c.ints[0] > 0)
        processor.root->restoredEditorHeight = c.ints[0];
}

void EditorCommands::onSetPencilMode(PostedCommand& c)
{
    if (ShapeGenerator* g = target(c))
        g->data.SG_PENCIL_MODE = c.ints[0];
}

void EditorCommands::onSetGridX(PostedCommand& c)
{
    if (ShapeGenerator* g = target(c))
    {
        g->data.SG_GRID_X = c.ints[0];
        // While the link is 1 both grids move together: setting X to 8 sets Y to 8 as well.
        // onSetGridY does the same the other way round.
        if (g->data.SG_GRID_XY_LINK == 1)
            g->data.SG_GRID_Y = c.ints[0];
    }
}

void EditorCommands::onSetGridY(PostedCommand& c)
{
    if (ShapeGenerator* g = target(c))
    {
        g->data.SG_GRID_Y = c.ints[0];
        if (g->data.SG_GRID_XY_LINK == 1)
            g->data.SG_GRID_X = c.ints[0];
    }
}

// Turning the link on does not align the two grids; they become equal with the next change of
// either.
void EditorCommands::onSetGridLink(PostedCommand& c)
{
    if (ShapeGenerator* g = target(c))
        g->data.SG_GRID_XY_LINK = c.ints[0];
}

void EditorCommands::onSetGridSnap(PostedCommand& c)
{
    if (ShapeGenerator* g = target(c))
        g->data.SG_GRID_SNAP = c.ints[0];
}

void EditorCommands::onRequestNodeViews(PostedCommand&)
{
    processor.root->postNodeViews();
}

void EditorCommands::onSetEditValue(PostedCommand& c)
{
    ShapeGenerator* g = target(c);
    if (g == nullptr)
        return;
    // The value is stored before it is described, so the description comes after the edit it
    // speaks of.
    processor.root->setEditValue(g, c.ints[0], c.values[0]);
    processor.root->describeShapeGenerator(g, c.ints[0], c.values[0]);
}

void EditorCommands::onSetGeneratorValue(PostedCommand& c)
{
    if (ShapeGenerator* g = target(c))
        processor.root->setShapeGeneratorValue(*g, c.ints[0], c.values[0]);
}

void EditorCommands::onResetValueTexts(PostedCommand&)
{
    processor.root->resetValueTextThrottle();
}

// ---------------------------------------------------------------------------------------------
// Handed to the message thread

void EditorCommands::onWritePreference(PostedCommand& c)
{
    // The file here; the engine's part (the waveform flag, reply 548) follows in order.
    processor.writePreference(c.ints[0], c.ints[1] == 1, c.block);
    hand(handedBack(*this, &c));
}

void EditorCommands::onPushParametersToHost(PostedCommand& c)
{
    // The push is finished before the record goes back, so the commands behind it run after it.
    processor.pushParametersToHost();
    hand(handedBack(*this, &c));
}

namespace
{
// A path the editor sends; only an absolute one names a file.
juce::File fileOf(const char* block)
{
    // No text, or a path that is not absolute, gives a default File. The length is bounded by the
    // block size, so the text is read correctly even when it fills the whole block.
    if (block == nullptr)
        return {};
    const juce::String text = juce::String::fromUTF8(block, int(strnlen(block, textBlockBytes)));
    return juce::File::isAbsolutePath(text) ? juce::File(text) : juce::File();
}
} // namespace

void EditorCommands::onLoadPreset(PostedCommand& c)
{
    // The loader's own works carry its replies; this one follows them.
    processor.loadPresetFile(fileOf(c.block));
    hand(handedBack(*this, &c));
}

void EditorCommands::onSavePreset(PostedCommand& c)
{
    // The path is resolved once, since both the saving and the announced name depend on it.
    const juce::File file = fileOf(c.block);
    const bool written = processor.savePresetFile(file, c.ints[0] == 1);
    // Only a written file is announced; the name is freed with the work when it goes unused.
    std::unique_ptr<char[], void (*)(char*)> name(nullptr, &freeTextBlock);
    if (written && file.getFileNameWithoutExtension().isNotEmpty())
        name.reset(makeTextBlock(file.getFileNameWithoutExtension().toRawUTF8(), textBlockBytes));
    VexoAudioProcessor& p = processor;
    // The name moves into the callable. When the work is applied, release passes it on to the
    // reply, which frees it from then on.
    hand(handedStep(*this, &c,
                    [&p, name = std::move(name)]() mutable noexcept
                    {
                        if (name != nullptr)
                            p.postBlock(0, ReplyId::presetSaved, GeneratorAddress::zero(),
                                        name.release());
                    }));
}

void EditorCommands::onSetPresetName(PostedCommand& c)
{
    // The name is made here; the root's previous one is freed with the work, here too.
    auto name = std::make_shared<juce::String>(
        c.block != nullptr ? juce::String::fromUTF8(c.block, int(strnlen(c.block, textBlockBytes)))
                           : juce::String());
    VexoAudioProcessor& p = processor;
    // A preset the user loads replaces what a restored host chunk said the editor shows.
    hand(handedStep(*this, &c,
                    [&p, name]() noexcept
                    {
                        // Swapping exchanges the strings without copying their text, so nothing is
                        // allocated here, and the old name goes away when the work is destroyed.
                        std::swap(p.root->presetName, *name);
                        p.root->restoredState = 0;
                    }));
}

void EditorCommands::onSetControlGenerator(PostedCommand& c)
{
    VexoAudioProcessor& p = processor;
    // The tree is rebuilt here, from copies the gate holder makes of what it changes, and
    // swapped in at a block's start (control_generators::Rebuild).
    auto rebuild = std::make_unique<control_generators::Rebuild>(*p.root, c.address, c.ints[0],
                                                                 c.ints[1] == 1);
    // The preparing step gets a plain pointer because the rebuild stays owned here. That works
    // since finishEngineWork below waits for the step before the rebuild is used or moved.
    control_generators::Rebuild* r = rebuild.get();
    // A preparing step does not call release, so the queue stays held back until the final work is
    // applied.
    p.handToEngine(preparingStep([r]() noexcept { r->copyLive(); }));
    p.finishEngineWork(); // the copies are made once it is back
    rebuild->build();
    // The rebuild moves into the work, and whether a selection is open is read when it is
    // installed, not now.
    hand(handedStep(*this, &c,
                    [&p, done = std::move(rebuild)]() noexcept
                    { done->install(p.selectionPending); }));
}

// ---------------------------------------------------------------------------------------------
// Library edits: the new library, its morph tables and the copies the replies carry are made on
// the message thread from the library as it stood when the command was parked (nothing changes it
// while a command is out); the gate holder swaps the library in and follows the current shape.

namespace
{
void freePayload(void*& object)
{
    // Deleting null does nothing, so slots whose payload was posted and nulled can be passed in as
    // well.
    delete recordPayloadOf(object);
    object = nullptr;
}

std::unique_ptr<Shape> copyOf(const std::unique_ptr<Shape>& s)
{
    // A missing shape is replaced by the default one, so the libraries built from these copies
    // have no null entries.
    return std::make_unique<Shape>(s != nullptr ? *s : Shape::makeDefault());
}

// The order that puts the last of `count` shapes right after position p.
int lastAfterOrder(int32_t* order, int count, int p)
{
    // For count 5 and p 1 the order is 0, 1, 4, 2, 3: entry i names the shape that moves to place
    // i. p must be at most count - 2, so that the last shape is listed once; the result is then
    // count itself.
    int k = 0;
    for (int i = 0; i <= p; ++i)
        order[k++] = i;
    order[k++] = count - 1;
    for (int i = p + 1; i < count - 1; ++i)
        order[k++] = i;
    return k;
}
} // namespace

class LibraryWork : public HandedCommand
{
public:
    LibraryWork(EditorCommands& h, PostedCommand* r, ShapeGenerator& g)
        : HandedCommand(h, r), generator(&g), address(addressOf(g))
    {
        prepared.clearLibrary(); // a new generator holds the default shape
        // Room for a full library is made once, so that adding shapes while preparing does not
        // move the list.
        prepared.library.reserve(EditorCommands::maxLibraryShapes + 1);
    }
    // Copies that were posted have left nulls behind, so this frees just the rest, for instance
    // the whole set when the generator was gone by the time the work was applied.
    ~LibraryWork() override
    {
        for (void*& o : copies)
            freePayload(o);
        for (void*& o : states)
            freePayload(o);
        for (void*& o : shapeCopies)
            freePayload(o);
    }

    // Message thread: the library as it stands (or as `from` holds it), in `prepared`.
    void copyLibrary() { copyLibraryFrom(*generator); }
    // Adds deep copies at the end of prepared and does not clear it first, so it is meant to be
    // called once, before any edit. The live library stays untouched while the copies are changed.
    void copyLibraryFrom(const ShapeGenerator& from)
    {
        for (const auto& s : from.library)
            prepared.library.push_back(copyOf(s));
    }
    // Message thread: a reply copy of a generator holding `shapes`; its settings are taken when
    // the reply is posted.
    void addState(const ShapeGenerator::ShapeList& shapes)
    {
        // There are two slots, and a further state would be ignored. onPrepareKeep uses both.
        if (stateCount >= maxStates)
            return;
        auto g = std::make_unique<ShapeGenerator>();
        g->clearLibrary();
        // The reply gets its own shapes, so the editor can keep them while the engine works with
        // the prepared ones.
        for (const auto& s : shapes)
            g->appendShape(copyOf(s));
        g->rebuildMorphTables();
        states[stateCount++] = payloadObject(new GeneratorPayload(std::move(g)));
    }
    // Message thread: the copies a replay of the prepared library carries (two per shape), while
    // a selection is open or, with always, in any case.
    void addReplayCopies(bool always = false)
    {
        // followReorder posts the copies just when a selection is open, so without one the work of
        // making them is saved.
        if (!always && !handler.processor.selectionPending)
            return;
        copies.reserve(prepared.library.size() * 2);
        // The two copies of a shape sit side by side: those of shape 3 are at 6 and 7, which is
        // how postCopies finds them. Call this after the library has its final order.
        for (const auto& s : prepared.library)
            for (int twice = 0; twice < 2; ++twice)
                copies.push_back(payloadObject(new ShapePayload(copyOf(s))));
    }
    // Message thread: the two copies that replies 531 and 532 carry of prepared shape `index`,
    // when there is one.
    void addShapeCopies(int index)
    {
        // An index outside the library makes no copies, and postShapeCopies then posts nothing.
        if (index < 0 || index >= int(prepared.library.size()) ||
            prepared.library[size_t(index)] == nullptr)
            return;
        shapeIndex = index;
        for (void*& o : shapeCopies)
            o = payloadObject(new ShapePayload(copyOf(prepared.library[size_t(index)])));
    }
    // Comes after the last change to the prepared library, because the tables belong to the shapes
    // and their order.
    void finishPreparing() { prepared.rebuildMorphTables(); }
    // The generator's library is left as it is (the work only posts what it prepared).
    void keepLibrary() { swaps = false; }
    // An opening editor's replay: the view settings follow what it posts, also when its
    // generator is gone.
    void endWithViewSettings() { endsWithViewSettings = true; }

    // Gate holder, for the finishing steps.
    void followReorder(ShapeGenerator& g) noexcept
    {
        handler.followReorder(g, order, orderCount, copies.data());
    }
    void setChoiceIndex(ShapeGenerator& g, int index) noexcept { handler.setChoiceIndex(g, index); }
    void postShapeChanged(ShapeGenerator& g, int index) noexcept
    {
        handler.processor.postInt(0, ReplyId::libraryShapeChanged, addressOf(g), index);
    }

    // Gate holder: reply 529 (or, with asCopy, 530) with the k-th prepared copy, the generator's
    // settings as they are.
    void postState(ShapeGenerator& g, int k, bool asCopy = false) noexcept
    {
        // The settings are copied at this moment, so the place of the call in a finishing step
        // matters: values set before it are in the reply, later ones are not. A slot that was not
        // filled or was already posted is skipped.
        void*& object = states[k];
        if (object == nullptr)
            return;
        auto* payload = static_cast<GeneratorPayload*>(recordPayloadOf(object));
        payload->generator->data = g.data; // a plain copy: allocates nothing
        VexoAudioProcessor& p = handler.processor;
        if (asCopy)
            p.postRef(0, ReplyId::generatorCopy, addressOf(g), object);
        else
            p.post(0, ReplyId::generatorState, addressOf(g), p.root->screenDivisions[0],
                   p.root->screenDivisions[1], 0.0f, 0, 0, object, nullptr);
        object = nullptr; // the reply owns it
    }
    // Gate holder: replies 531 and 532 with the shape copies, when they were made.
    void postShapeCopies(ShapeGenerator& g) noexcept
    {
        // Slot 0 goes out with the first id and slot 1 with the second. Each slot is nulled
        // afterwards, because the reply owns the payload.
        const int32_t ids[2] = {ReplyId::libraryShape, ReplyId::libraryShapeCopy};
        for (int k = 0; k < 2; ++k)
            if (shapeCopies[k] != nullptr)
            {
                handler.processor.postRefInt(0, ids[k], addressOf(g), shapeIndex, shapeCopies[k]);
                shapeCopies[k] = nullptr;
            }
    }
    // Gate holder: reply 526 and the replay copies of every shape.
    void postLibrary(ShapeGenerator& g) noexcept
    {
        handler.processor.postId(ReplyId::libraryFollows);
        // The list holds two copies per shape, so half its size is the number of shapes.
        handler.postCopies(g, copies.data(), int(copies.size() / 2));
    }
    EditorCommands& commands() noexcept { return handler; }

protected:
    // Gate holder, after the swap; `before` is the library's old size.
    virtual void finish(ShapeGenerator& g, int before) noexcept = 0;

public:
    // Entry i is the old index of the shape now at place i, as followReorder reads it; orderCount
    // says how many entries count.
    int32_t order[EditorCommands::maxLibraryShapes + 1] = {};
    int orderCount = 0;
    std::vector<void*> copies;

private:
    void step() noexcept override
    {
        EngineNode* root = handler.processor.root.get();
        const GeneratorAddress& a = address;
        ShapeGenerator* g =
            root != nullptr ? root->findShapeGenerator(a.rk, a.lv, a.fx, a.sg) : nullptr;
        // The generator is looked up again by address and compared with the pointer from the
        // preparation. A tree that was replaced gives another pointer or null, and neither is
        // touched.
        if (g == generator)
        {
            // Taken before the swap. After deleting one shape of five, before is 5 while the
            // library already holds 4.
            const int before = g->getLibrarySize();
            if (swaps)
                g->takeLibraryFrom(prepared); // the old library stays in `prepared`, freed here
            finish(*g, before);
        }
        // (Otherwise the tree was replaced meanwhile, and the work does nothing of its own.)
        if (endsWithViewSettings && root != nullptr)
            root->postViewSettings(true, false);
    }

    ShapeGenerator* generator;
    GeneratorAddress address;
    // When this is cleared the prepared library is not installed, which matters for works that
    // leave it empty.
    bool swaps = true;
    bool endsWithViewSettings = false;

public:
    // Holds the new library until the swap and the old one afterwards, so the old shapes are freed
    // with the work and not where it is applied.
    ShapeGenerator prepared;

private:
    static constexpr int maxStates = 2;
    void* states[maxStates] = {nullptr, nullptr};
    int stateCount = 0;
    void* shapeCopies[2] = {nullptr, nullptr};
    int shapeIndex = 0;
};

namespace
{
template <typename F> class LibraryStep : public LibraryWork
{
public:
    LibraryStep(EditorCommands& h, PostedCommand* r, ShapeGenerator& g, F f)
        : LibraryWork(h, r, g), run(std::move(f))
    {
    }

private:
    // Passes the work itself to the callable, so the lambdas of the preparing methods need not
    // capture it.
    void finish(ShapeGenerator& g, int before) noexcept override { run(*this, g, before); }
    F run;
};

template <typename F>
std::unique_ptr<LibraryStep<F>> libraryStep(EditorCommands& h, PostedCommand* r, ShapeGenerator& g,
                                            F f)
{
    return std::make_unique<LibraryStep<F>>(h, r, g, std::move(f));
}
} // namespace

void EditorCommands::hand(std::unique_ptr<EngineWork> work)
{
    // A work without a library leaves lastPrepared as it is. If the second of three shape edits is
    // refused, the third still builds on the first.
    if (auto* library = dynamic_cast<LibraryWork*>(work.get()))
        lastPrepared = &library->prepared;
    // The work is only collected here; serviceMessageThread sends it off once the whole run is
    // prepared.
    preparedRun.push_back(std::move(work));
}

// Keeps the same shape current after a reorder by finding its new place, then replays the library
// to an open selection.
void EditorCommands::followReorder(ShapeGenerator& g, const int32_t* order, int count,
                                   void** copyObjects)
{
    // With the order 0, 1, 4, 2, 3 and a current index of 2, the loop finds 2 at place 3, so b is
    // 3 and the morph value is set for 3 of 5.
    const int a = quantizeChoiceIndex(morphOf(g), count);
    int b = 0;
    for (int i = 0; i < count; ++i)
        if (order[i] == a)
            b = i;
    morphOf(g) = choiceIndexToNormalised(b, count);
    // Without an open selection the moved value is enough, and no library is replayed.
    if (!processor.selectionPending)
        return;
    processor.postId(ReplyId::libraryFollows);
    postCopies(g, copyObjects, count);
    // Comes after the copies, so the editor has the shapes before it hears which one is current.
    setChoiceIndex(g, b);
}

void EditorCommands::postCopies(ShapeGenerator& g, void** copyObjects, int count)
{
    for (int i = 0; i < count && copyObjects != nullptr; ++i)
        for (int k = 0; k < 2; ++k)
        {
            // A reference to the slot, so that setting it to null below reaches the work's list
            // and its destructor does not free what the reply now owns.
            void*& object = copyObjects[2 * i + k];
            const int32_t id = k == 0 ? ReplyId::libraryShape : ReplyId::libraryShapeCopy;
            if (object != nullptr)
                processor.postRefInt(0, id, addressOf(g), i, object);
            object = nullptr;
        }
}

void EditorCommands::onPrepareInsert(PostedCommand& c)
{
    ShapeGenerator* g = parkedTarget;
    std::unique_ptr<Shape> shape = takeShape(c);
    // A missing generator counts as 0 shapes and so falls under the same refusal as an empty
    // library.
    const int n = g != nullptr ? g->getLibrarySize() : 0;
    if (shape == nullptr || n < 1 || n >= maxLibraryShapes)
    {
        hand(handedBack(*this, &c));
        return;
    }
    auto w = libraryStep(*this, &c, *g,
                         [](LibraryWork& work, ShapeGenerator& gen, int) noexcept
                         { work.followReorder(gen); });
    w->copyLibrary();
    // The new shape goes behind an existing one, so it cannot become the first. For 4 shapes, -5
    // is taken as 0 and 9 as 3.
    const int p = std::max(0, std::min(c.ints[0], n - 1));
    w->prepared.library.insert(w->prepared.library.begin() + (p + 1), std::move(shape));
    // The order describes the insertion as an append followed by a move. Inserting behind 1 in a
    // library of 4 gives 0, 1, 4, 2, 3, where 4 is the new shape.
    w->orderCount = lastAfterOrder(w->order, n + 1, p);
    // Made after the insertion, because the copies have to follow the final order of the shapes.
    w->addReplayCopies();
    w->finishPreparing();
    hand(std::move(w));
}

void EditorCommands::onPrepareReplace(PostedCommand& c)
{
    ShapeGenerator* g = parkedTarget;
    // A library is never left empty: without a shape the command changes nothing.
    std::unique_ptr<Shape> shape = takeShape(c);
    if (g == nullptr || shape == nullptr)
    {
        hand(handedBack(*this, &c));
        return;
    }
    auto w = libraryStep(*this, &c, *g, [](LibraryWork&, ShapeGenerator&, int) noexcept {});
    // The library was not copied beforehand, so the carried shape becomes the whole library.
    w->prepared.library.push_back(std::move(shape));
    w->finishPreparing();
    hand(std::move(w));
}

void EditorCommands::onPrepareDuplicate(PostedCommand& c)
{
    ShapeGenerator* g = parkedTarget;
    const int n = g != nullptr ? g->getLibrarySize() : 0;
    // Below 1 there is nothing to duplicate, and at the limit there is no room for one more.
    if (n < 1 || n >= maxLibraryShapes)
    {
        hand(handedBack(*this, &c));
        return;
    }
    // This is the place the copy goes behind. Which shape is copied is decided by parkedCurrent,
    // not by p.
    const int p = std::max(0, std::min(c.ints[0], n - 1));
    auto w =
        libraryStep(*this, &c, *g,
                    [p](LibraryWork& work, ShapeGenerator& gen, int before) noexcept
                    {
                        // This state was made before the copy was moved, so the editor first sees
                        // it at the end and then follows the reorder.
                        work.postState(gen, 0); // with the copy still at the end
                        work.followReorder(gen);
                        // The duplicate becomes the current shape: it sits at p + 1 of the before
                        // + 1 shapes that the library now has.
                        morphOf(gen) = choiceIndexToNormalised(p + 1, before + 1);
                        work.setChoiceIndex(gen, quantizeChoiceIndex(morphOf(gen), before + 1));
                        work.postShapeChanged(gen, p + 1);
                    });
    w->copyLibrary();
    w->prepared.library.push_back(copyOf(g->library[size_t(parkedCurrent)]));
    w->addState(w->prepared.library);
    w->orderCount = lastAfterOrder(w->order, n + 1, p);
    // Turns the last shape into the one behind p: A B C D X with p 1 becomes A B X C D, the same
    // move that the order describes. The state above has to be made before this.
    std::rotate(w->prepared.library.begin() + (p + 1), w->prepared.library.end() - 1,
                w->prepared.library.end());
    w->addReplayCopies();
    w->finishPreparing();
    hand(std::move(w));
}

void EditorCommands::onPrepareAppend(PostedCommand& c)
{
    ShapeGenerator* g = parkedTarget;
    std::unique_ptr<Shape> shape = takeShape(c); // freed in every case
    // Without a generator the count is set to the limit, so the one test below refuses that case
    // too.
    const int n = g != nullptr ? g->getLibrarySize() : maxLibraryShapes;
    if (shape == nullptr || n >= maxLibraryShapes)
    {
        hand(handedBack(*this, &c));
        return;
    }
    auto w = libraryStep(*this, &c, *g,
                         [](LibraryWork& work, ShapeGenerator& gen, int before) noexcept
                         {
                             // Set before the state is posted, since postState copies the settings
                             // as they stand.
                             morphOf(gen) = 1.0f;
                             work.postState(gen, 0);
                             // The old size is the index of the appended shape: with 3 shapes
                             // before, the new one is 3.
                             work.postShapeChanged(gen, before);
                         });
    w->copyLibrary();
    w->prepared.library.push_back(std::move(shape));
    w->addState(w->prepared.library);
    w->finishPreparing();
    hand(std::move(w));
}

void EditorCommands::onPrepareDelete(PostedCommand& c)
{
    ShapeGenerator* g = parkedTarget;
    const int n = g != nullptr ? g->getLibrarySize() : 0;
    const int index = c.ints[0];
    // The last remaining shape cannot be deleted, so a library keeps at least one, and before - 2
    // in the step is not negative.
    if (n <= 1 || index < 0 || index >= n)
    {
        hand(handedBack(*this, &c));
        return;
    }
    auto w = libraryStep(*this, &c, *g,
                         [](LibraryWork& work, ShapeGenerator& gen, int before) noexcept
                         {
                             // The current index keeps its number unless it falls off the end: of
                             // 5 shapes with 4 current, 3 of the remaining 4 becomes current,
                             // while 2 stays 2.
                             const int kept =
                                 std::min(quantizeChoiceIndex(morphOf(gen), before), before - 2);
                             morphOf(gen) = choiceIndexToNormalised(kept, before - 1);
                             work.postState(gen, 0);
                         });
    w->copyLibrary();
    w->prepared.library.erase(w->prepared.library.begin() + index);
    w->addState(w->prepared.library);
    w->finishPreparing();
    hand(std::move(w));
}

namespace
{
// Whether `order` is a permutation of 0..count - 1 for a library of n shapes.
bool isPermutation(const int32_t* order, int count, int n)
{
    // The upper limit protects the array below, whose size is the largest library allowed.
    if (order == nullptr || count != n || count < 1 || count > EditorCommands::maxLibraryShapes)
        return false;
    bool seen[EditorCommands::maxLibraryShapes] = {};
    for (int i = 0; i < count; ++i)
    {
        const int32_t k = order[i];
        // As many different values as places, each below count, can only be a permutation: 0, 2, 1
        // passes and 0, 2, 2 does not.
        if (k < 0 || k >= count || seen[k])
            return false;
        seen[k] = true;
    }
    return true;
}

// The range test comes before the access, so any index a command carries may be passed in.
bool holdsShape(const ShapeGenerator& g, int index)
{
    return index >= 0 && index < g.getLibrarySize() && g.library[size_t(index)] != nullptr;
}
} // namespace

// Selecting: the reply copy and the morph tables are made here; the selection itself is set
// where the work is applied.
void EditorCommands::prepareSelect(PostedCommand& c, int pencilMode, bool blockEdit)
{
    ShapeGenerator* g = parkedTarget;
    VexoAudioProcessor& p = processor;
    if (g == nullptr)
    {
        // Without a generator the selection still opens and the block edit reply still goes out,
        // but the selection numbers keep their old values.
        hand(handedStep(*this, &c,
                        [&p, blockEdit]() noexcept
                        {
                            p.selectionPending = true;
                            if (blockEdit)
                                p.postId(ReplyId::blockEditMode);
                        }));
        return;
    }
    // The address is captured by value, so the step does not depend on the record when it runs
    // later.
    const GeneratorAddress a = c.address;
    auto w = libraryStep(
        *this, &c, *g,
        [&p, a, pencilMode, blockEdit](LibraryWork& work, ShapeGenerator& gen, int) noexcept
        {
            p.selectionPending = true;
            // The processor's selection and the root's are set before anything is posted, because
            // setChoiceIndex below compares the generator with them.
            p.selection[0] = a.rk;
            p.selection[1] = a.lv;
            p.selection[2] = a.sg;
            p.root->setSelection(true, a.rk, a.lv, a.sg);
            // Set before postState, so that the generator copy in the reply already carries the
            // new pencil mode.
            gen.data.SG_PENCIL_MODE = pencilMode;
            work.postState(gen, 0);
            p.root->postSelectedState(p.selection);
            // Setting the index it already has stores the exact value for that shape and sends it
            // to the editor.
            work.setChoiceIndex(gen, work.commands().currentIndex(gen));
            if (blockEdit)
                p.postId(ReplyId::blockEditMode);
        });
    w->copyLibrary();
    w->addState(w->prepared.library);
    w->finishPreparing();
    hand(std::move(w));
}

void EditorCommands::onPrepareSelect(PostedCommand& c)
{
    prepareSelect(c, selectPencilMode, false);
}

void EditorCommands::onPrepareSelectForBlockEdit(PostedCommand& c)
{
    prepareSelect(c, blockEditPencilMode, true);
}

void EditorCommands::onPrepareReselect(PostedCommand& c)
{
    ShapeGenerator* g = parkedTarget; // the selected generator
    VexoAudioProcessor& p = processor;
    if (g == nullptr)
    {
        // With no generator behind the selection just the flag is set again, and no state is
        // posted.
        hand(handedStep(*this, &c, [&p]() noexcept { p.selectionPending = true; }));
        return;
    }
    auto w =
        libraryStep(*this, &c, *g,
                    [&p](LibraryWork& work, ShapeGenerator& gen, int) noexcept
                    {
                        p.selectionPending = true;
                        // The numbers of the selection are kept. Unlike a fresh selection, this
                        // one leaves the pencil mode alone.
                        p.root->setSelection(true, p.selection[0], p.selection[1], p.selection[2]);
                        work.postState(gen, 0);
                        p.root->markAllGeneratorsDirty();
                        p.root->postSelectedState(p.selection);
                    });
    w->copyLibrary();
    w->addState(w->prepared.library);
    w->finishPreparing();
    hand(std::move(w));
}

void EditorCommands::onPrepareCopy(PostedCommand& c)
{
    ShapeGenerator* g = parkedTargetOrHandBack(c);
    if (g == nullptr)
        return;
    // Nothing is edited: the library swapped in equals the old one, and the prepared state goes
    // out as reply 530 instead of 529.
    auto w = libraryStep(*this, &c, *g,
                         [](LibraryWork& work, ShapeGenerator& gen, int) noexcept
                         { work.postState(gen, 0, true); });
    w->copyLibrary();
    w->addState(w->prepared.library);
    w->finishPreparing();
    hand(std::move(w));
}

void EditorCommands::onPrepareSetShape(PostedCommand& c)
{
    ShapeGenerator* g = parkedTarget;
    std::unique_ptr<Shape> shape = takeShape(c); // freed in every case
    if (g == nullptr)
    {
        hand(handedBack(*this, &c));
        return;
    }
    const int index = c.ints[0];
    auto w = libraryStep(*this, &c, *g,
                         [](LibraryWork& work, ShapeGenerator& gen, int) noexcept
                         { work.postShapeCopies(gen); });
    // In a run this starts from the library of the edit before it, so that both changes are in the
    // last one installed.
    w->copyLibraryFrom(libraryBase());
    // A command without a shape, or with an index the library does not hold, changes nothing. The
    // copies are still posted when the index is valid.
    if (shape != nullptr && holdsShape(w->prepared, index))
        w->prepared.library[size_t(index)]->assign(*shape);
    // Made after the assignment, so the two copies show the edited shape.
    w->addShapeCopies(index);
    w->finishPreparing();
    hand(std::move(w));
}

void EditorCommands::onPrepareSetShapeResampled(PostedCommand& c)
{
    ShapeGenerator* g = parkedTarget;
    std::unique_ptr<Shape> shape = takeShape(c);
    const int index = c.ints[0];
    // The generator is tested first, since libraryBase reads it when nothing has been prepared
    // yet.
    if (g == nullptr || shape == nullptr || !holdsShape(libraryBase(), index))
    {
        hand(handedBack(*this, &c));
        return;
    }
    // A segment count of 0 or less takes the shape as it came, and larger counts are capped.
    if (c.ints[1] > 0)
        shape->resample(std::min(c.ints[1], maxResampleSegments), curves);
    VexoAudioProcessor& p = processor;
    auto w = libraryStep(*this, &c, *g,
                         [&p, index](LibraryWork& work, ShapeGenerator& gen, int) noexcept
                         {
                             // The index is announced first, then the whole state, then the end of
                             // the edit.
                             work.postShapeChanged(gen, index);
                             work.postState(gen, 0);
                             p.postId(ReplyId::libraryEdited);
                         });
    w->copyLibraryFrom(libraryBase());
    w->prepared.library[size_t(index)]->assign(*shape);
    w->addState(w->prepared.library);
    w->finishPreparing();
    hand(std::move(w));
}

void EditorCommands::onPreparePaste(PostedCommand& c)
{
    ShapeGenerator* g = parkedTarget;
    const ShapeGenerator* copy = carriedGenerator(c);
    // An empty library is refused, since pasting it would leave the generator without shapes.
    if (g == nullptr || copy == nullptr || copy->library.empty())
    {
        hand(handedBack(*this, &c));
        return;
    }
    VexoAudioProcessor& p = processor;
    auto w = libraryStep(*this, &c, *g,
                         [&p](LibraryWork& work, ShapeGenerator& gen, int) noexcept
                         {
                             work.postState(gen, 0);
                             p.postId(ReplyId::libraryEdited);
                             // This runs after the swap, so the size is that of the pasted library
                             // and each of its shapes is announced.
                             for (int i = 0; i < gen.getLibrarySize(); ++i)
                                 work.postShapeChanged(gen, i);
                         });
    // The prepared library starts empty, so the pasted shapes replace the old ones; those beyond
    // the limit are left out.
    const size_t n = std::min(copy->library.size(), size_t(maxLibraryShapes));
    for (size_t i = 0; i < n; ++i)
        w->prepared.library.push_back(copyOf(copy->library[i]));
    w->addState(w->prepared.library);
    w->finishPreparing();
    hand(std::move(w));
}

void EditorCommands::onPrepareReplay(PostedCommand& c)
{
    ShapeGenerator* g = parkedTargetOrHandBack(c);
    if (g == nullptr)
        return;
    auto w = libraryStep(*this, &c, *g,
                         [](LibraryWork& work, ShapeGenerator& gen, int) noexcept
                         { work.postLibrary(gen); });
    w->copyLibrary();
    // The copies are asked for in any case, because this command posts them whether or not a
    // selection is open.
    w->addReplayCopies(true);
    w->finishPreparing();
    hand(std::move(w));
}

void EditorCommands::onPrepareKeep(PostedCommand& c)
{
    ShapeGenerator* g = parkedTarget;
    std::unique_ptr<Shape> edited = takeShape(c);
    const int n = g != nullptr ? g->getLibrarySize() : 0;
    if (edited == nullptr || n < 1 || n >= maxLibraryShapes)
    {
        hand(handedBack(*this, &c));
        return;
    }
    // The edited shape takes the current one's place, which moves to the end and then right
    // after position p.
    const int p = std::max(0, std::min(c.ints[0], n - 1));
    auto w = libraryStep(*this, &c, *g,
                         [p, n](LibraryWork& work, ShapeGenerator& gen, int) noexcept
                         {
                             // The two states are taken from different moments of the preparation:
                             // this one with the old shape still at the end, the other with it in
                             // its final place.
                             work.postState(gen, 0); // with the old current shape at the end
                             work.followReorder(gen);
                             // The old shape becomes current at its new place p + 1; the edited
                             // one stays where the old one was.
                             morphOf(gen) = choiceIndexToNormalised(p + 1, n + 1);
                             work.setChoiceIndex(gen, quantizeChoiceIndex(morphOf(gen), n + 1));
                             work.postState(gen, 1);
                             work.postShapeChanged(gen, p + 1);
                         });
    w->copyLibrary();
    auto& shapes = w->prepared.library;
    // With A B C D, B current, E edited and p 2, the list becomes A E C D B for the first state
    // and A E C B D after the rotation.
    std::unique_ptr<Shape> old = std::move(shapes[size_t(parkedCurrent)]);
    shapes[size_t(parkedCurrent)] = std::move(edited);
    shapes.push_back(old != nullptr ? std::move(old) : copyOf(nullptr));
    w->addState(shapes);
    // Built for the moved shape, so it has to describe the same move as the rotation below.
    w->orderCount = lastAfterOrder(w->order, n + 1, p);
    std::rotate(shapes.begin() + (p + 1), shapes.end() - 1, shapes.end());
    w->addReplayCopies();
    w->addState(shapes);
    w->finishPreparing();
    hand(std::move(w));
}

void EditorCommands::onPrepareReorder(PostedCommand& c)
{
    ShapeGenerator* g = parkedTarget;
    // The array stays with the record, which frees it; a wrong one changes nothing.
    const auto* order = static_cast<const int32_t*>(c.object);
    const int count = c.ints[0];
    // The test of the generator comes first, as its library size is read for the permutation test.
    if (g == nullptr || !isPermutation(order, count, g->getLibrarySize()))
    {
        hand(handedBack(*this, &c));
        return;
    }
    auto w = libraryStep(*this, &c, *g,
                         [](LibraryWork& work, ShapeGenerator& gen, int) noexcept
                         { work.followReorder(gen); });
    // Place i gets the old shape order[i], so 2, 0, 1 turns A B C into C A B.
    for (int i = 0; i < count; ++i)
    {
        w->prepared.library.push_back(copyOf(g->library[size_t(order[i])]));
        // The work keeps its own copy of the order, in the array that followReorder reads.
        w->order[i] = order[i];
    }
    w->orderCount = count;
    w->addReplayCopies();
    w->finishPreparing();
    hand(std::move(w));
}

void EditorCommands::onPrepareSetMorphMode(PostedCommand& c)
{
    ShapeGenerator* g = parkedTargetOrHandBack(c);
    if (g == nullptr)
        return;
    const int32_t mode = c.ints[0];
    auto w = libraryStep(*this, &c, *g,
                         [mode](LibraryWork& work, ShapeGenerator& gen, int) noexcept
                         {
                             // The mode is stored before the choice is set again, so what that
                             // posts is worked out under the new mode.
                             gen.data.SG_SHAPE_MORPH_MODE = mode;
                             if (mode >= 1)
                                 work.setChoiceIndex(gen, work.commands().currentIndex(gen));
                         });
    // For modes from 1 on the library is rebuilt with new tables. Otherwise prepared stays empty,
    // and keepLibrary is needed so that the empty library is not swapped in.
    if (mode >= 1)
    {
        w->copyLibrary();
        w->finishPreparing();
    }
    else
        w->keepLibrary();
    hand(std::move(w));
}

void EditorCommands::onPrepareSelectionReplay(PostedCommand& c)
{
    ShapeGenerator* g = parkedTarget; // the selected generator, found when it was parked
    VexoAudioProcessor& p = processor;
    // The generator can be used without a test, because runQueue answers a replay itself when
    // nothing is selected.
    auto w = libraryStep(*this, &c, *g,
                         [&p](LibraryWork& work, ShapeGenerator& gen, int) noexcept
                         {
                             // Tested again when the work is applied, as the preparation ran
                             // earlier.
                             if (p.selectionPending)
                             {
                                 work.postState(gen, 0);
                                 p.root->markAllGeneratorsDirty();
                                 p.root->postSelectedState(p.selection);
                                 work.setChoiceIndex(gen, work.commands().currentIndex(gen));
                                 // An editor that opens on a block edit selection is told so
                                 // again, as prepareSelect did when the selection was made.
                                 if (gen.data.SG_PENCIL_MODE == blockEditPencilMode)
                                     p.postId(ReplyId::blockEditMode);
                             }
                         });
    // The replay shows the library and does not edit it, so the copy below serves just the state
    // that is posted.
    w->keepLibrary();
    w->endWithViewSettings();
    w->copyLibrary();
    w->addState(w->prepared.library);
    w->finishPreparing();
    hand(std::move(w));
}

void EditorCommands::onPrepareSetShapeSp(PostedCommand& c)
{
    ShapeGenerator* g = parkedTarget;
    const int index = c.ints[0];
    // Tested against the library that the run has prepared so far, the same one that is copied
    // below.
    if (g == nullptr || !holdsShape(libraryBase(), index))
    {
        hand(handedBack(*this, &c));
        return;
    }
    const float sp = c.values[0];
    VexoAudioProcessor& p = processor;
    auto w = libraryStep(*this, &c, *g,
                         [&p, index, sp](LibraryWork&, ShapeGenerator& gen, int) noexcept
                         {
                             p.root->shapeRefresh = 1;
                             p.postFloatInt(0, ReplyId::shapeSpSet, addressOf(gen), sp, index);
                         });
    w->copyLibraryFrom(libraryBase());
    // The index was checked above and the copy has the same size, so the access stays inside the
    // library.
    w->prepared.library[size_t(index)]->SP = sp;
    // The tables are rebuilt after SP has changed, so the ones swapped in belong to the new value.
    w->finishPreparing();
    hand(std::move(w));
}
