#include "plugin/engine/ControlGenerators.h"

#include "engine/shapes/ChoiceQuantize.h"
#include "engine/shapes/Shape.h"
#include "engine/shapes/ShapeGeneratorEngine.h"
#include "engine/units/FxUnit.h"
#include "plugin/engine/EngineNode.h"
#include "plugin/params/ParameterText.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <limits>
#include <utility>

namespace control_generators
{
namespace
{
constexpr int procTextKind = 6;

// The search is by pointer, so a generator with the same number or settings that is not itself in
// this root's list counts as absent.
bool inStructure(const EngineNode& root, const ShapeGenerator& owner)
{
    if (root.structureGenerators == nullptr)
        return false;
    const auto& list = *root.structureGenerators;
    return std::find(list.begin(), list.end(), &owner) != list.end();
}

// Display kind of control 15 for a Proc value.
int otherUnitFor(int p, int ownersUnit)
{
    // Both ends matter here: 28 passes on to the switch and gives 8, while 29 and above give the
    // owner's unit.
    if (p == 0 || p == 25 || p >= 29)
        return ownersUnit;
    switch (p)
    {
    case 2:
    case 4:
    case 28:
        return 8;
    case 10:
    case 11:
    case 12:
    case 13:
        return 14;
    case 16:
        return 12;
    case 18:
        return 43;
    case 19:
        return 44;
    case 24:
        return 55;
    case 26:
        return 11;
    case 27:
        return 70;
    default:
        // Reached by 1, 3, 5 to 9, 14, 15, 17 and 20 to 23.
        return 7;
    }
}
} // namespace

int procValueOf(const ShapeGenerator& owner)
{
    // Reads the follow-out position, so the unit chosen for a control follows the value after
    // modulation of that field, brought to a whole choice.
    return quantizeChoiceIndex(owner.data.SGC_GUI_FOLLOW_OUT[SGC_PROC], procValues);
}

int unitFor(const ShapeGenerator& owner, int control)
{
    // The index is not checked here: callers pass a control from 0 to SGC_COUNT - 1, which attach
    // makes sure of before it calls.
    const Row& row = rows[control];
    switch (row.rule)
    {
    case UnitRule::ownersUnit:
        return owner.data.SG_UNIT;
    case UnitRule::ownersSync:
        return owner.getSyncKind();
    case UnitRule::procOther:
        return otherUnitFor(procValueOf(owner), owner.data.SG_UNIT);
    case UnitRule::procMixer:
    {
        const int p = procValueOf(owner);
        // The same Proc value can give different units under the two rules: 16 gives 41 here and
        // 12 through otherUnitFor.
        return (p == 14 || p == 16) ? 41 : (p == 15 ? 42 : 8);
    }
    case UnitRule::fixed:
        break;
    }
    return row.unit;
}

juce::String nameFor(const ShapeGenerator& owner, int control)
{
    juce::String name;
    // A row without a label takes the text of the owner's present Proc value instead, so that name
    // is fixed at the moment of attaching.
    if (rows[control].label != nullptr)
        name = juce::translate(rows[control].label);
    else
        formatParameterText(name, procTextKind, owner.data.SGC_GUI_FOLLOW_OUT[SGC_PROC]);
    // Works on a local copy so that a terminator can be forced into the last byte; a name filling
    // the whole field would otherwise be read past its end.
    char ownerName[kGeneratorTextSize];
    std::memcpy(ownerName, owner.data.SG_NAME, sizeof(ownerName));
    ownerName[sizeof(ownerName) - 1] = '\0';
    return name + juce::translate(":") + juce::String::fromUTF8(ownerName);
}

bool attach(EngineNode& root, ShapeGenerator& owner, int control)
{
    // The order of these tests counts: the range check comes before control indexes SGC_P, and
    // inStructure rejects a null list before its size is read. A slot other than -1 is already
    // taken and is refused.
    if (control < 0 || control >= SGC_COUNT || owner.data.SGC_P[control] != -1 ||
        !inStructure(root, owner) ||
        root.structureGenerators->size() >= size_t(maxStructureGenerators))
        return false;

    const Row& row = rows[control];
    ShapeGenerator* g = root.addControlGenerator(owner, nameFor(owner, control).toRawUTF8(),
                                                 row.showsAs, roleKnobPlacement(control),
                                                 unitFor(owner, control), owner.data.SG_SYNC);
    // Nothing needs undoing here, as the owner's slot has not been written yet.
    if (g == nullptr)
        return false;
    ShapeGeneratorData& d = g->data;
    d.SG_MODE = 0;
    d.SG_GUI_POS_DEFAULT = row.defaultPosition;
    // Replaces the positions addControlGenerator took from the owner's own knob with those of the
    // control, so the new generator starts from the value the control had.
    d.SG_GUI_POS_CURRENT_IN = owner.data.SGC_GUI_CURRENT_IN[control];
    d.SG_GUI_POS_CURRENT_OUT = owner.data.SGC_GUI_CURRENT_OUT[control];
    d.SG_GUI_POS_FOLLOW_OUT = owner.data.SGC_GUI_FOLLOW_OUT[control];
    // The link is the new generator's number, which is why a removal has to renumber slots too. It
    // is set before the rebuild, so that the rebuild runs with the link in place.
    owner.data.SGC_P[control] = d.ID_SG;
    root.rebuild(true);
    return true;
}

bool detach(EngineNode& root, ShapeGenerator& owner, int control, bool selectionPending)
{
    // A list exactly at the maximum is accepted, unlike in attach, because detaching adds nothing.
    if (control < 0 || control >= SGC_COUNT || root.structureGenerators == nullptr ||
        root.structureGenerators->size() > size_t(maxStructureGenerators))
        return false;

    ShapeGeneratorData& o = owner.data;
    // With a selection pending, the edit snapshot takes over the control's current value before
    // the generator goes.
    if (selectionPending && root.editSnapshot != nullptr)
        root.setSnapshotValue(control, o.SGC_GUI_CURRENT_IN[control]);
    // The number has to be read before the slot is cleared. For a slot that was already empty it
    // is -1, which matches no generator, so the call below merely closes gaps in the numbering.
    const int number = o.SGC_P[control];
    o.SGC_P[control] = -1;
    // In this mode the morph control's removal also ends the owner's link to its parent. Both
    // halves are cleared before the renumbering, which leaves links with a negative number alone.
    if (o.SG_MODE == 1 && control == SGC_MORPH && o.CONNECTED_TO_PARENT_SG != -1)
    {
        o.CONNECTED_TO_PARENT_SG = -1;
        o.CONNECTED_TO_PARENT_LV = -1;
    }
    root.removeGeneratorAndRenumber(number, owner);
    root.rebuild(true);
    return true;
}
} // namespace control_generators

// ---------------------------------------------------------------------------------------------
// The node's side

ShapeGenerator* EngineNode::addControlGenerator(const ShapeGenerator& owner, const char* name,
                                                int showsAs, int placement, int unitKind, int sync)
{
    if (structureGenerators == nullptr ||
        structureGenerators->size() >= size_t(control_generators::maxStructureGenerators))
        return nullptr;
    const int level = owner.data.ID_LV;
    auto* g = new ShapeGenerator();
    g->reset();
    g->copyNodeAddress(owner);
    // A level outside the table falls back to the default spacing instead of indexing levelAspect
    // out of range.
    const float spacing =
        (level >= 0 && level < kLevels) ? levelAspect[level] : control_generators::defaultSpacing;
    g->placeRelativeTo(owner, placement, spacing);

    ShapeGeneratorData& d = g->data;
    // Slots and parent links find a generator by this number, so it must not be in use on the
    // level. It is chosen before the new generator joins the list.
    d.ID_SG = firstFreeNumber(level);
    d.SG_GUI_SHOWS_AS = showsAs;
    d.SG_GUI_SHOWS_IS = showsAs;
    d.SG_GUI_SHOWS_AS_FORCED = -1;
    d.SG_UNIT = unitKind;
    d.SG_SYNC = sync;
    // Zeroing first and copying at most one byte less than the field keeps the name terminated; a
    // longer name is cut.
    std::memset(d.SG_NAME, 0, sizeof(d.SG_NAME));
    if (name != nullptr)
        std::strncpy(d.SG_NAME, name, sizeof(d.SG_NAME) - 1);
    d.SG_GUI_POS_CURRENT_IN = owner.data.SG_GUI_POS_CURRENT_IN;
    d.SG_GUI_POS_CURRENT_OUT = owner.data.SG_GUI_POS_CURRENT_OUT;
    d.SG_GUI_POS_FOLLOW_OUT = owner.data.SG_GUI_POS_FOLLOW_OUT;
    // From here on the list holds the generator, and removeGeneratorAndRenumber deletes it when it
    // is removed.
    structureGenerators->push_back(g);
    return g;
}

// Removes one generator of the owner's level and closes the gaps in that level's numbers. New
// numbers follow list order, not the old values: with 2, 0, 1 in the list and 0 removed, 2 becomes
// 0, 1 stays 1, and references to 0 become -1. Returns false if the list is missing or a number
// does not fit the map, and true when the number was simply not found.
bool EngineNode::removeGeneratorAndRenumber(int number, const ShapeGenerator& owner)
{
    constexpr int cap = control_generators::maxStructureGenerators;
    if (structureGenerators == nullptr || structureGenerators->size() > size_t(cap))
        return false;
    auto& list = *structureGenerators;
    const int level = owner.data.ID_LV;

    // Old number of the level -> new one, in list order, `number` left out. A number outside
    // the list's reach cannot be one of the level's and refuses the renumbering.
    constexpr int unmapped = -2;
    std::array<int, cap> map;
    map.fill(unmapped);
    int next = 0;
    bool found = false;
    for (ShapeGenerator* g : list)
    {
        const int id = g->data.ID_SG;
        // Levels are numbered independently, so the same number on another level is a different
        // generator and stays out of the map.
        if (g->data.ID_LV != level || id < 0)
            continue;
        // Returning from this first pass is still harmless to the list, since up to here just the
        // map has been filled.
        if (id >= cap)
            return false;
        // The removed number takes no new one, so those after it move down. A number met a second
        // time keeps the mapping it got first.
        if (id == number)
        {
            map[size_t(id)] = -1;
            found = true;
        }
        else if (map[size_t(id)] == unmapped)
            map[size_t(id)] = next++;
    }
    auto mapped = [&](int id)
    {
        // A number without a mapping is returned unchanged, so -1 stays -1 and a reference to a
        // number the level does not have is left alone.
        if (id < 0 || id >= cap || map[size_t(id)] == unmapped)
            return id;
        return map[size_t(id)];
    };

    // Removal first, by the old numbers its child slots hold.
    if (found)
        for (ShapeGenerator* g : list)
            if (g->data.ID_LV == level && g->data.ID_SG == number)
                markGeneratorRemoved(g);

    // One pass changes each generator's number, slots and parent link together. Applying the map
    // twice to the same field would be wrong, because new numbers overlap old ones: with 0 to 3
    // and 1 removed, 3 becomes 2, and a second pass would make it 1.
    for (ShapeGenerator* g : list)
    {
        ShapeGeneratorData& d = g->data;
        if (d.ID_LV == level && d.ID_SG >= 0)
        {
            d.ID_SG = mapped(d.ID_SG);
            // The sweep below deletes generators that have this flag set and the number -1.
            // Clearing it here means a generator renumbered in this pass is not taken by the
            // sweep.
            g->renumbered = false;
            for (int& slot : d.SGC_P)
                if (slot != -1)
                    slot = mapped(slot);
        }
        // Links from the level below follow their parent's new number.
        if (d.ID_SG >= 0 && d.CONNECTED_TO_PARENT_LV == level && d.CONNECTED_TO_PARENT_SG >= 0)
            d.CONNECTED_TO_PARENT_SG = mapped(d.CONNECTED_TO_PARENT_SG);
    }
    // The units' parameter generators that follow a generator of the level.
    if (children != nullptr)
        for (EngineNode* child : *children)
            if (child->unit != nullptr)
                for (ShapeGenerator* p : child->unit->paramGenerators)
                {
                    // A parameter generator that still follows the removed number gets -1 here,
                    // while its parent level stays as it is, so the number is what tells that the
                    // link is gone.
                    ShapeGeneratorData& d = p->data;
                    if (d.CONNECTED_TO_PARENT_LV == level && d.CONNECTED_TO_PARENT_SG >= 0)
                        d.CONNECTED_TO_PARENT_SG = mapped(d.CONNECTED_TO_PARENT_SG);
                }

    if (!found)
        return true;
    // Survivors keep their order. Reserving first means no push can fail for lack of memory after
    // some generators have been deleted.
    std::vector<ShapeGenerator*> kept;
    kept.reserve(list.size());
    for (ShapeGenerator* g : list)
    {
        if (g->renumbered && g->data.ID_SG == -1)
        {
            g->destroy();
            delete g;
        }
        else
            kept.push_back(g);
    }
    list.swap(kept);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Attaching and detaching on a running tree

namespace control_generators
{
namespace
{
using Bytes = unsigned char;
// Records a block's start may find queued at the root beside the rebuild's replies.
constexpr size_t queuedAtABlocksStart = 4096;

// The rebuild's changes go into `live` over what the audio thread changed meanwhile. The record
// is compared in aligned 32-bit units, the width of its ints and floats: a unit the rebuild
// changed is taken whole, so no value ever mixes bytes of both sides. Where the two sides
// changed neighbouring flags in one unit, the rebuild's unit wins.
void takeChanges(ShapeGeneratorData& live, const ShapeGeneratorData& before,
                 const ShapeGeneratorData& after) noexcept
{
    // Without a whole number of units, the last comparison and copy below would run past the end
    // of the record.
    static_assert(sizeof(ShapeGeneratorData) % sizeof(uint32_t) == 0
                      && alignof(ShapeGeneratorData) >= alignof(uint32_t),
                  "the record splits into whole 32-bit units");
    auto* l = reinterpret_cast<Bytes*>(&live);
    const auto* b = reinterpret_cast<const Bytes*>(&before);
    const auto* a = reinterpret_cast<const Bytes*>(&after);
    constexpr size_t unit = sizeof(uint32_t);
    // Example: a setting copied as 3 that the rebuild left at 3 stays 5 if the live side has since
    // made it 5, but becomes 7 if the rebuild set 7. Bytes are compared, not values, so 0.0 and
    // -0.0 count as different.
    for (size_t i = 0; i < sizeof(ShapeGeneratorData); i += unit)
        if (std::memcmp(a + i, b + i, unit) != 0)
            std::memcpy(l + i, a + i, unit);
}

// Needs a root with children. The total sizes parametersBefore, which holds the records of all
// units end to end in child order.
size_t parameterCount(const EngineNode& root)
{
    size_t n = 0;
    for (const EngineNode* child : *root.children)
        if (child->unit != nullptr)
            n += child->unit->paramGenerators.size();
    return n;
}

// A structure generator for the stand-in: the copied settings and the live library's shapes,
// with its current shape made here.
ShapeGenerator* structureCopy(const ShapeGenerator& live, const ShapeGeneratorData& settings)
{
    // Settings come from the recorded copy because the live record may be changing meanwhile; the
    // shapes are read from the live library, which copyLive has marked as lent.
    auto* g = new ShapeGenerator();
    g->reset();
    g->data = settings;
    g->renumbered = live.renumbered;
    g->clearLibrary();
    for (const auto& shape : live.library)
        if (shape)
            g->library.push_back(std::make_unique<Shape>(*shape));
    // Has to wait until the shapes are in, since the tables are made from the library.
    g->rebuildMorphTables();
    bool changed = false;
    g->getCurrentShape(changed, true);
    return g;
}
} // namespace

// Allocates the record buffers at the tree's present size, so that copyLive has nothing left to do
// but assign into them. The list pointer and the child count are kept for sameTree.
Rebuild::Rebuild(EngineNode& node, const GeneratorAddress& owner, int controlIndex, bool attach)
    : root(node), ownerAddress(owner), control(controlIndex), attaching(attach),
      liveStructure(node.structureGenerators),
      liveChildren(node.children != nullptr ? node.children->size() : 0)
{
    if (liveStructure != nullptr)
        structureBefore.resize(liveStructure->size());
    if (node.children != nullptr)
        parametersBefore.resize(parameterCount(node));
    builtInsBefore.resize(EngineNode::kBuiltIns);
}

Rebuild::~Rebuild()
{
    // Replies can still be here when a build was never installed; they are discarded with it.
    discardUnseenBatch(replies);
}

// The recorded buffers are indexed by the positions of the tree as it was at construction, so a
// different list or different counts would lead to indexing out of range. After a completed
// install liveStructure is null and the answer is false.
bool Rebuild::sameTree() const noexcept
{
    if (root.structureGenerators != liveStructure || liveStructure == nullptr ||
        liveStructure->size() != structureBefore.size() || root.children == nullptr ||
        root.children->size() != liveChildren)
        return false;
    size_t n = 0;
    for (const EngineNode* child : *root.children)
        if (child->unit != nullptr)
            n += child->unit->paramGenerators.size();
    return n == parametersBefore.size();
}

void Rebuild::unlend() noexcept
{
    // If the tree was exchanged meanwhile, liveStructure may no longer be valid to follow, so the
    // flags are cleared only when it still matches.
    if (copied && sameTree())
        for (ShapeGenerator* g : *liveStructure)
            g->libraryLent = false;
}

void Rebuild::copyLive() noexcept
{
    if (!sameTree())
        return;
    for (size_t i = 0; i < structureBefore.size(); ++i)
    {
        ShapeGenerator* g = (*liveStructure)[i];
        structureBefore[i] = g->data;
        g->libraryLent = true; // its shapes are copied on the message thread
    }
    // One index runs through all units. With units of 3 and 5 parameters, the first fills entries
    // 0 to 2 and the second 3 to 7; build and install walk the children in the same order to find
    // them again.
    size_t k = 0;
    for (const EngineNode* child : *root.children)
        if (child->unit != nullptr)
            for (const ShapeGenerator* p : child->unit->paramGenerators)
                parametersBefore[k++] = p->data;
    for (int i = 0; i < EngineNode::kBuiltIns; ++i)
        if (root.builtIns[i] != nullptr)
            builtInsBefore[size_t(i)] = root.builtIns[i]->data;
    copied = true;
}

// Does the allocating part against the recorded settings. standIn is assigned at the very end, so
// any early return leaves it null and install then changes nothing but the lent flags.
void Rebuild::build()
{
    if (!copied || control < 0 || control >= SGC_COUNT)
        return;
    editorSlots.assign(size_t(SGC_COUNT), nullptr);
    if (root.hostParameters != nullptr)
        for (const ParamMapEntry* e : *root.hostParameters)
        {
            auto copy = std::make_unique<ParamMapEntry>();
            if (e != nullptr)
            {
                // What a rebuild reads; the parameters themselves stay the live entries'.
                copy->hostSlot = e->hostSlot;
                std::memcpy(copy->name, e->name, sizeof(copy->name));
                copy->isChoice = e->isChoice;
                copy->choiceCount = e->choiceCount;
                copy->hasFollower = e->hasFollower;
                copy->midiController = e->midiController;
                copy->targetIndex = e->targetIndex;
                copy->sourceSlot = e->sourceSlot;
                copy->sourceOrdinal = e->sourceOrdinal;
            }
            // A null entry stays null but keeps its place, because install writes the targets back
            // by index.
            hostEntries.push_back(e != nullptr ? copy.get() : nullptr);
            // Moving the owner into the vector does not move the entry itself, so the raw pointer
            // in hostEntries stays valid as the vector grows.
            hostEntryCopies.push_back(std::move(copy));
        }
    auto node = std::make_unique<EngineNode>(root.ID_RK, root.ID_LV, root.ID_FX, root.curveTable,
                                             &editorSlots,
                                             root.hostParameters != nullptr ? &hostEntries
                                                                            : nullptr);
    EngineNode& s = *node;
    // What the rebuild reads of the root; none of it changes on the audio thread.
    std::memcpy(s.levelAspect, root.levelAspect, sizeof(s.levelAspect));
    std::memcpy(s.levelShow, root.levelShow, sizeof(s.levelShow));
    std::memcpy(s.levelColour, root.levelColour, sizeof(s.levelColour));
    std::memcpy(s.levelName, root.levelName, sizeof(s.levelName));
    std::memcpy(s.instanceName, root.instanceName, sizeof(s.instanceName));
    s.sampleRate = root.sampleRate;
    s.inverseSampleRate = root.inverseSampleRate;
    s.latency = root.latency;
    s.selectionActive = root.selectionActive;
    s.selectedRk = root.selectedRk;
    s.selectedLv = root.selectedLv;
    s.selectedSg = root.selectedSg;
    s.masterShowMode = root.masterShowMode;
    s.lockProportion = root.lockProportion;
    s.lockFlag = root.lockFlag;
    s.editedElement = root.editedElement;
    s.waveformEnabled = root.waveformEnabled;
    s.worker = root.worker;
    s.exportPlaces = root.exportPlaces;
    for (int i = 0; i < EngineNode::kBuiltIns; ++i)
        if (s.builtIns[i] != nullptr && root.builtIns[i] != nullptr)
            s.builtIns[i]->data = builtInsBefore[size_t(i)];

    // Remembers which old list position each copy was made from; list positions alone no longer
    // tell once attach or detach has changed the list.
    std::vector<std::pair<const ShapeGenerator*, int>> copiedFrom;
    copiedFrom.reserve(structureBefore.size());
    s.structureGenerators->reserve(structureBefore.size() + 1);
    for (size_t i = 0; i < structureBefore.size(); ++i)
    {
        ShapeGenerator* g = structureCopy(*(*liveStructure)[i], structureBefore[i]);
        s.structureGenerators->push_back(g);
        copiedFrom.emplace_back(g, int(i));
    }
    size_t k = 0;
    for (const EngineNode* child : *root.children)
    {
        auto* c = new EngineNode(s.ID_RK, child->ID_LV, child->ID_FX, s.curveTable, &editorSlots,
                                 s.hostParameters);
        // A child without a unit still gets a node, so that child indices agree between the two
        // trees in install.
        s.children->push_back(c);
        if (child->unit == nullptr)
            continue;
        // The pointer marks where this unit's records begin in the shared buffer; k then moves on
        // by the unit's parameter count.
        c->unit = new FxUnit(*child->unit, parametersBefore.data() + k);
        k += child->unit->paramGenerators.size();
    }

    const GeneratorAddress& a = ownerAddress;
    ShapeGenerator* owner = s.findShapeGenerator(a.rk, a.lv, a.fx, a.sg);
    if (owner == nullptr)
        return;
    // The edit snapshot is the live root's: install takes the owner's value there.
    const bool done = attaching ? attach(s, *owner, control) : detach(s, *owner, control, false);
    if (!done)
        return;

    // Sorted by pointer so that the search below can be binary. With three old generators,
    // attaching gives origins 0, 1, 2, -1, and detaching the middle one gives 0, 2.
    std::sort(copiedFrom.begin(), copiedFrom.end());
    origins.reserve(s.structureGenerators->size());
    for (const ShapeGenerator* g : *s.structureGenerators)
    {
        // Pairing the pointer with the smallest int makes the search land on that pointer's entry
        // whatever index it carries.
        const auto at = std::lower_bound(copiedFrom.begin(), copiedFrom.end(),
                                         std::make_pair(g, std::numeric_limits<int>::min()));
        origins.push_back(at != copiedFrom.end() && at->first == g ? at->second : -1);
    }
    // Read after the rebuild, which may have given the copied entries new targets.
    for (const ParamMapEntry* e : hostEntries)
        hostTargets.push_back(e != nullptr ? e->targetIndex : -1);
    s.collectPostedCommands(replies);
    // Room for the root's queue as a block finds it, should it be short of it.
    room.reserve(replies.size() + queuedAtABlocksStart);
    standIn = std::move(node);
}

void Rebuild::install(bool selectionPending) noexcept
{
    if (standIn == nullptr || !sameTree())
    {
        unlend();
        return;
    }
    EngineNode& s = *standIn;
    const GeneratorAddress& a = ownerAddress;
    // build called detach without the snapshot step, so it happens here, with the live owner's
    // value of this moment and not the one recorded by copyLive.
    if (!attaching && selectionPending && root.editSnapshot != nullptr)
        if (const ShapeGenerator* owner = root.findShapeGenerator(a.rk, a.lv, a.fx, a.sg))
            root.setSnapshotValue(control, owner->data.SGC_GUI_CURRENT_IN[control]);

    // Structure generators: the new ones, with what the audio thread changed in the old ones
    // since they were copied wherever the rebuild left a setting as it was.
    auto& fresh = *s.structureGenerators;
    for (size_t i = 0; i < fresh.size(); ++i)
    {
        ShapeGenerator& g = *fresh[i];
        g.libraryLent = false;
        const int from = origins[i];
        // The generator that attach added has no live counterpart, so its settings stand as built.
        if (from < 0)
            continue;
        ShapeGenerator& old = *(*liveStructure)[size_t(from)];
        const ShapeGeneratorData rebuilt = g.data;
        // Starts from the live settings and lays the rebuild's changes over them, which is why the
        // rebuilt record is set aside first. Without this, edits made since copyLive would be
        // lost.
        g.data = old.data;
        takeChanges(g.data, structureBefore[size_t(from)], rebuilt);
        g.pendingShape.swap(old.pendingShape);
        g.shapeDirty = true;
    }
    std::swap(root.structureGenerators, s.structureGenerators);
    std::swap(root.listedGenerators, s.listedGenerators);
    std::swap(root.engines, s.engines);
    std::swap(root.enginePass, s.enginePass);
    std::swap(root.connectEngineList, s.connectEngineList);
    liveStructure = nullptr; // the old list is the stand-in's now, to be freed with it
    // The host parameters drive the new display list from this block on.
    if (root.hostParameters != nullptr && root.hostParameters->size() == hostTargets.size())
        for (size_t i = 0; i < hostTargets.size(); ++i)
            if (ParamMapEntry* e = (*root.hostParameters)[i])
                e->targetIndex = hostTargets[i];

    // The units keep their parameter generators: they take the rebuild's changes and the new
    // engines, which move over to them from the copies they were connected on.
    size_t k = 0;
    // k has to advance exactly as it did in copyLive. That holds because build made a unit copy
    // just where the live child had a unit.
    for (size_t c = 0; c < root.children->size(); ++c)
    {
        FxUnit* live = (*root.children)[c]->unit;
        FxUnit* copy = (*s.children)[c]->unit;
        if (live == nullptr || copy == nullptr)
            continue;
        for (size_t j = 0; j < live->paramGenerators.size(); ++j)
        {
            ShapeGenerator* p = live->paramGenerators[j];
            takeChanges(p->data, parametersBefore[k++], copy->paramGenerators[j]->data);
            ShapeGeneratorEngine* e = copy->paramEngines[j];
            copy->paramEngines[j] = live->paramEngines[j]; // an old one, freed with the stand-in
            live->paramEngines[j] = e;
            if (e != nullptr)
                e->rebindGenerator(p);
        }
    }

    // These tables are taken whole, without a merge, since the audio thread does not change them
    // between the copy and now.
    std::memcpy(root.levelAspect, s.levelAspect, sizeof(root.levelAspect));
    std::memcpy(root.levelShow, s.levelShow, sizeof(root.levelShow));
    std::memcpy(root.levelColour, s.levelColour, sizeof(root.levelColour));
    std::memcpy(root.levelName, s.levelName, sizeof(root.levelName));
    // A slot the rebuild left empty keeps the root's present engine.
    if (root.sharedEngines != nullptr && root.sharedEngines->size() >= size_t(SGC_COUNT))
        for (int m = 0; m < SGC_COUNT; ++m)
            if (editorSlots[size_t(m)] != nullptr)
                (*root.sharedEngines)[size_t(m)] = editorSlots[size_t(m)];
    root.shapeRefresh = 1;
    // Replies are handed over on this path alone, so a rebuild that was not installed announces
    // nothing to the editor.
    root.takeRecords(replies, room);
}
} // namespace control_generators
