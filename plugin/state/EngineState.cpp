/*
 * Saves the engine tree's generators to XML and loads them back, each way in two stages, so that
 * the work on the tree itself stays short. For saving, capture copies the tree into buffers made
 * earlier, grow enlarges them when they were too small, and writeTo builds the XML from the copy
 * alone. For loading, stage parses the XML into staged children, and apply then moves them into
 * the tree. Two generator lists meet here: the listed entries supply the slots, lock classes and
 * user-flag indices, while the matching live generators hold the data that is saved and loaded.
 * One lock test serves both the preset load and the reset of exposed positions.
 */
#include "plugin/state/EngineState.h"

#include "dsp/framework/fstb/txt/Utf8.h"
#include "plugin/engine/EngineNode.h"
#include "plugin/params/ParamMapEntry.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace
{
using engine_state::numClassLockModes;
using engine_state::numLockClasses;

// Which lock classes each of the lock modes 0, 1 and 2 protects against a preset load.
struct LockClassRow
{
    // Equals the row's own index in the table; protectedByClass relies on that and never reads
    // this field.
    int lockClass;
    bool protectedIn[numClassLockModes]; // modes 0, 1, 2
};

// Classes 0 to 2 are each protected in one mode, 3 to 5 in two, and 6 in all three. Class 3, for
// example, is protected in modes 0 and 1 but not in mode 2.
constexpr LockClassRow kLockClasses[numLockClasses] = {
    {0, {true, false, false}}, //
    {1, {false, true, false}}, //
    {2, {false, false, true}}, //
    {3, {true, true, false}},  //
    {4, {true, false, true}},  //
    {5, {false, true, true}},  //
    {6, {true, true, true}},   //
};

// protectedByClass uses the class number directly as the row index, so a reordered row would
// silently give one class the protection of another. Checking this at compile time turns such an
// edit into a build error.
constexpr bool rowsInClassOrder()
{
    for (int i = 0; i < numLockClasses; ++i)
        if (kLockClasses[i].lockClass != i)
            return false;
    return true;
}
static_assert(rowsInClassOrder(), "one row per lock class, in class order");

// Whole UTF-8 characters, at most size - 1 bytes, then a NUL.
void copyText(char* out, size_t size, const char* text)
{
    fstb::txt::utf8StrCpy(out, text, int(size));
}

// The live generator of a listed entry: a unit parameter for a negative level.
ShapeGenerator* liveGeneratorOf(const EngineNode& root, const ShapeGeneratorData& listed)
{
    return root.findGeneratorOrUnitParameter(listed.ID_RK, listed.ID_LV, listed.ID_FX,
                                             listed.ID_SG);
}

// Modes 0 to 2 decide by the lock class of the listed entry and ignore index and flags; the
// user-lock mode decides by the flag at the entry's list index. With needsMaster, a user flag
// protects master generators only. The preset load asks for that, the position reset does not, so
// a flagged generator that is no master keeps its position but still takes preset values.
bool protectedListed(int lockMode, const ShapeGeneratorData& listed, int index,
                     const bool userLocks[numUserLockFlags], bool needsMaster)
{
    if (lockMode >= 0 && lockMode < numClassLockModes)
        return engine_state::protectedByClass(lockMode, listed.SG_VPG[VEXO_VPG_LOCK]);
    // The index is checked against the flag array because the list may hold more entries than
    // there are flags; entries past the end count as unlocked.
    if (lockMode == engine_state::userLockMode)
        return (!needsMaster || listed.SG_IS_MASTER) && index >= 0 && index < numUserLockFlags &&
               userLocks[index];
    return false;
}
} // namespace

bool engine_state::protectedByClass(int lockMode, int lockClass)
{
    if (lockMode < 0 || lockMode >= numClassLockModes || lockClass < 0 ||
        lockClass >= numLockClasses)
        return false;
    return kLockClasses[lockClass].protectedIn[lockMode];
}

// Undoes the "PR<slot + 1>" naming of writeTo: "PR12" becomes "12", then 12, and gives slot 11. A
// tag without a number reads 0 and gives -1, which stage skips, as it does "PR0".
int engine_state::slotOfTag(const juce::String& tag)
{
    // JUCE's integer reading: blanks, a sign, then digits; anything else ends the number. It
    // saturates here rather than wrapping, which no slot reaches.
    const juce::String rest = tag.removeCharacters("PR");
    juce::String::CharPointerType p = rest.getCharPointer();
    while (p.isWhitespace())
        ++p;
    bool negative = false;
    if (*p == '-' || *p == '+')
    {
        negative = *p == '-';
        ++p;
    }
    // Being wider than int, value * 10 plus a digit cannot overflow before the clamp to INT_MAX.
    // The lowest result, -INT_MAX - 1, still fits an int.
    long long value = 0;
    for (; p.isDigit(); ++p)
        value = std::min<long long>(value * 10 + (*p - '0'), INT_MAX);
    const long long number = negative ? -value : value;
    return static_cast<int>(number - 1);
}

// ---------------------------------------------------------------------------------------------
// Saving

StateSnapshot::StateSnapshot()
{
    // Room for the built-in definition's state at the first try.
    entries.resize(16);
    // Sets up the rule that capture depends on: every shape in an entry has reserved at least
    // roomSegments segments.
    for (Entry& e : entries)
    {
        e.shapes.resize(1);
        e.present.resize(1);
        e.roomSegments = 8;
        e.shapes[0].segments.reserve(e.roomSegments);
    }
}

bool StateSnapshot::capture(const EngineNode& root, int editorHeight, bool withPresetName) noexcept
{
    // Cleared first, so that a capture that runs short never leaves the flag of an earlier one
    // standing.
    captured = false;
    entryCount = 0;
    neededEntries = 0;
    // After a restored host chunk its editor height stands until the user resizes the editor,
    // also when no editor opened in between.
    height = withPresetName && root.restoredState != 0 ? root.restoredEditorHeight : editorHeight;
    withName = withPresetName;
    copyText(instance, sizeof(instance), root.instanceName);
    copyText(presetName, sizeof(presetName), root.presetName.toRawUTF8());
    hasList = root.listedGenerators != nullptr && !root.listedGenerators->empty();
    if (!hasList)
    {
        captured = true;
        return true;
    }

    bool fits = true;
    for (const ShapeGenerator* listed : *root.listedGenerators)
    {
        if (listed == nullptr || listed->data.excluded ||
            listed->data.SG_VPG[VEXO_VPG_PRESET] == -1)
            continue;
        const ShapeGenerator* live = liveGeneratorOf(root, listed->data);
        if (live == nullptr)
            continue;
        // Counts every entry to be saved, also those beyond the room, so that one short pass tells
        // grow the full number.
        const int i = neededEntries++;
        if (i >= static_cast<int>(entries.size()))
        {
            fits = false;
            continue;
        }
        // Slot and hasShape come from the listed entry, the data and the library from its live
        // counterpart.
        Entry& e = entries[static_cast<size_t>(i)];
        e.slot = listed->data.SG_VPG[VEXO_VPG_PRESET];
        e.hasShape = listed->data.SG_MODE < 2;
        e.data = live->data;
        e.shapeCount = live->getLibrarySize();
        e.neededShapes = e.shapeCount;
        e.neededSegments = 0;
        for (const auto& s : live->library)
            if (s)
                e.neededSegments = std::max(e.neededSegments, s->segments.size());
        // The needs are already noted in the entry at this point, so skipping the copy loses
        // nothing that grow has to know.
        if (e.neededShapes > static_cast<int>(e.shapes.size()) || e.neededSegments > e.roomSegments)
        {
            fits = false;
            continue;
        }
        for (int k = 0; k < e.shapeCount; ++k)
        {
            const Shape* from = live->library[static_cast<size_t>(k)].get();
            // A shape left from an earlier capture keeps its storage here; the zero flag is what
            // stops writeTo from using it.
            e.present[static_cast<size_t>(k)] = from != nullptr ? 1 : 0;
            if (from == nullptr)
                continue;
            Shape& to = e.shapes[static_cast<size_t>(k)];
            // Within the room made for it: no allocation.
            to.segments.assign(from->segments.begin(), from->segments.end());
            to.LI = from->LI;
            to.ST = from->ST;
            to.SP = from->SP;
        }
    }
    // After a short pass some of these entries are only partly filled, so writeTo may run only
    // once capture has returned true.
    entryCount = std::min(neededEntries, static_cast<int>(entries.size()));
    captured = fits;
    return fits;
}

void StateSnapshot::grow()
{
    // Entries added here have no noted needs yet and get 4 shapes of 8 segments each. If that is
    // too little, the next capture says so and a further round follows.
    if (neededEntries > static_cast<int>(entries.size()))
        entries.resize(static_cast<size_t>(neededEntries));
    for (Entry& e : entries)
    {
        // A little more than asked, so that a library that grows meanwhile still fits.
        const size_t shapes = std::max(e.shapes.size(), size_t(e.neededShapes) + 4);
        // An entry that needed 10 segments gets room for 28; room never shrinks.
        const size_t segments = std::max(e.roomSegments, e.neededSegments * 2 + 8);
        e.shapes.resize(shapes);
        e.present.resize(shapes);
        for (Shape& s : e.shapes)
            s.segments.reserve(segments);
        e.roomSegments = segments;
    }
}

void StateSnapshot::writeTo(juce::XmlElement& preset) const
{
    if (!hasList)
        return;
    auto* data = new juce::XmlElement("Preset_Data");
    data->setAttribute("SHO", 1);
    // Without this attribute stage reads a height of 0, and apply then leaves the root's
    // restored-state fields alone.
    if (height > 0)
        data->setAttribute("GUIH", height);
    if (withName)
        data->setAttribute("LP", juce::String::fromUTF8(presetName));
    for (int i = 0; i < entryCount; ++i)
    {
        // Missing shapes are pushed as null pointers instead of being dropped, so that the later
        // ones keep their library index.
        const Entry& e = entries[static_cast<size_t>(i)];
        // A generator of its own carries the copy into the generator's own writer.
        ShapeGenerator g;
        g.data = e.data;
        g.clearLibrary();
        for (int k = 0; k < e.shapeCount; ++k)
            g.library.push_back(e.present[static_cast<size_t>(k)] != 0
                                    ? std::make_unique<Shape>(e.shapes[static_cast<size_t>(k)])
                                    : nullptr);
        // Handed over as a raw pointer because the parent element takes ownership in
        // addChildElement.
        auto* element = new juce::XmlElement("PR" + juce::String(e.slot + 1));
        g.writePresetXml(*element, e.hasShape);
        data->addChildElement(element);
    }
    preset.addChildElement(data);
}

juce::String StateSnapshot::instanceName() const
{
    return juce::String::fromUTF8(instance);
}

// ---------------------------------------------------------------------------------------------
// Loading

std::unique_ptr<StagedState> StagedState::stage(const juce::XmlElement* presetData)
{
    if (presetData == nullptr)
        return nullptr;
    auto s = std::make_unique<StagedState>();
    s->shortTags = presetData->getBoolAttribute("SHO", false);
    s->height = presetData->getIntAttribute("GUIH", 0);
    s->name = presetData->getStringAttribute("LP");
    // JUCE strings share their text by reference count, so a plain copy would leave both of the
    // root's name fields on one buffer.
    s->presetName = juce::String(s->name.toRawUTF8()); // text of its own, made here
    for (const auto* child : presetData->getChildIterator())
    {
        const int slot = engine_state::slotOfTag(child->getTagName());
        if (slot < 0)
            continue;
        s->children.push_back({slot, ShapeGenerator::readPresetValues(*child, s->shortTags)});
    }
    return s;
}

void StagedState::apply(EngineNode& root, bool applyLocks,
                        const bool userLocks[numUserLockFlags]) noexcept
{
    // Decided before the swaps, because name holds the root's old text after the first one. Names
    // of up to two characters count as none.
    const bool named = name.length() > 2;
    if (named && height > 0)
    {
        root.restoredState = 1;
        root.restoredEditorHeight = height;
        // A swap: the root's previous text is freed with this staged state, off the audio thread.
        root.restoredPresetName.swapWith(name);
    }
    // A host chunk names the preset the project was saved with, so the next save names it too.
    if (named && !applyLocks)
        root.presetName.swapWith(presetName);
    // The name fields above are set even when there are no generator lists to load into.
    if (root.structureGenerators == nullptr || root.listedGenerators == nullptr)
        return;

    const int lockMode = root.lockModeCopy;
    for (Child& child : children)
    {
        ShapeGenerator* target = nullptr;
        for (ShapeGenerator* g : *root.structureGenerators)
            if (g != nullptr && g->data.SG_IS_CONNECTED_TO_MASTER &&
                g->data.SG_VPG[VEXO_VPG_PRESET] == child.slot)
            {
                target = g;
                break;
            }
        if (target == nullptr)
            continue;
        const ShapeGeneratorData& t = target->data;
        // This index finds the listed entry and also picks the user flag that guards it. A
        // connected generator without a listed twin is left unchanged.
        const int twin = root.indexOfListedGenerator(t.ID_RK, t.ID_LV, t.ID_FX, t.ID_SG);
        if (twin < 0)
            continue;
        const ShapeGeneratorData& listed =
            (*root.listedGenerators)[static_cast<size_t>(twin)]->data;
        if (applyLocks && protectedListed(lockMode, listed, twin, userLocks, true))
            continue;
        target->takePresetRead(*child.read);
    }
}

// ---------------------------------------------------------------------------------------------
// The tree's side

void EngineNode::resetExposedPositions(const bool userLocks[numUserLockFlags])
{
    if (hostParameters == nullptr || listedGenerators == nullptr)
        return;
    for (const ParamMapEntry* e : *hostParameters)
    {
        if (e == nullptr ||
            (e->isChoice ? e->choiceParameter == nullptr : e->floatParameter == nullptr))
            continue;
        const int index = e->targetIndex;
        ShapeGenerator* listed = listedGeneratorAt(index);
        if (listed == nullptr)
            continue;
        if (protectedListed(lockModeCopy, listed->data, index, userLocks, false))
            continue;
        // Both copies take the listed default together; when no live generator is found, the
        // listed position stays as it was too.
        if (ShapeGenerator* live = liveGeneratorOf(*this, listed->data))
        {
            live->data.SG_GUI_POS_CURRENT_IN = listed->data.SG_GUI_POS_DEFAULT;
            listed->data.SG_GUI_POS_CURRENT_IN = listed->data.SG_GUI_POS_DEFAULT;
        }
    }
}

void EngineNode::writeStateXml(juce::XmlElement& preset, int editorHeight,
                               bool withPresetName) const
{
    StateSnapshot snapshot;
    // Usually one or two rounds; more when newly added entries turn out too small or the tree
    // grows in between.
    while (!snapshot.capture(*this, editorHeight, withPresetName))
        snapshot.grow();
    snapshot.writeTo(preset);
}

void EngineNode::readStateXml(const juce::XmlElement* presetData, bool applyLocks,
                              const bool userLocks[numUserLockFlags])
{
    if (auto staged = StagedState::stage(presetData))
        staged->apply(*this, applyLocks, userLocks);
}

// ---------------------------------------------------------------------------------------------
// Works

StateLoad::StateLoad(EngineNode& r, std::unique_ptr<StagedState> s, bool preset,
                     const bool userLocks[numUserLockFlags])
    : root(r), staged(std::move(s)), presetFile(preset)
{
    // Copied because the parameter is only a pointer to the caller's array, while apply may run
    // later. The caller must supply all numUserLockFlags values.
    std::copy(userLocks, userLocks + numUserLockFlags, locks);
}

void StateLoad::apply() noexcept
{
    // The reset comes first, so that it cannot undo anything the staged preset brings. It also
    // runs when nothing was staged.
    if (presetFile)
        root.resetExposedPositions(locks);
    if (staged != nullptr)
        staged->apply(root, presetFile, locks);
}

void RootReply::apply() noexcept
{
    root.postId(id);
}
