#pragma once

#include "engine/shapes/ShapeGenerator.h"
#include "plugin/appdata/UserLockFile.h"
#include "plugin/commands/ExchangeGate.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <memory>
#include <vector>

class EngineNode;

// The host state and the body of every preset file: one "PRESET" element whose "Preset_Data"
// child holds one "PR<slot + 1>" element per preset-bearing generator of the display list.
//
// Both directions cross threads under the exchange gate (ExchangeGate.h):
// - Saving: the copy of what the state holds is taken out of the tree while the gate is held
//   (StateSnapshot::capture, into room made beforehand, allocating nothing), by the caller itself
//   between two blocks; the XML is then written from the copy. When the room was short, the copy
//   says how much it needs and is taken again.
// - Loading: the caller reads the element in full (StagedState::stage: every shape, morph table
//   and current-shape room made), and a StateLoad applies it while the gate is held
//   (StagedState::apply, allocating and freeing nothing; what it replaces stays in the staged
//   state, which the caller frees with the load): a host's state call itself, between two blocks,
//   a preset load through the hand-over.

namespace engine_state
{
constexpr int numLockClasses = 7;
constexpr int numClassLockModes = 3; // modes 0, 1 and 2 lock by class; mode 3 by the user flags
constexpr int userLockMode = 3;

// Whether a preset load leaves a generator of this lock class alone in this lock mode (0..2).
// A class outside 0..6 or a mode outside 0..2 protects nothing.
bool protectedByClass(int lockMode, int lockClass);

// The slot a "Preset_Data" child addresses: its tag without every "P" and "R", read as an
// integer (text that does not begin with a number reads 0), minus 1. -1 and below: none.
int slotOfTag(const juce::String& tag);

// Room for the preset name a host chunk carries (the editor's name texts are at most 512 bytes).
constexpr int maxPresetNameBytes = 512;
} // namespace engine_state

// What the state holds, copied out of the tree while the gate is held. Make it, capture under
// the gate, and while `complete()` is false, grow() and capture again.
class StateSnapshot
{
public:
    StateSnapshot();

    // Holder of the gate (or no audio running). Never allocates: false, with what is needed
    // noted, when the room is short.
    bool capture(const EngineNode& root, int editorHeight, bool withPresetName) noexcept;
    bool complete() const { return captured; }
    // Message thread: room for what the last capture found missing.
    void grow();
    // Message thread: appends "Preset_Data" to the "PRESET" element, as writeStateXml does.
    void writeTo(juce::XmlElement& preset) const;

    // The instance name of the root (the header of its preset files).
    juce::String instanceName() const;

private:
    struct Entry
    {
        int slot = -1;
        bool hasShape = false;
        ShapeGeneratorData data{};
        int shapeCount = 0;
        std::vector<Shape> shapes;    // room: shapes.size() shapes
        std::vector<uint8_t> present; // a library slot that holds no shape writes none
        int neededShapes = 0;
        size_t neededSegments = 0;
        size_t roomSegments = 0; // every shape of `shapes` has this much room
    };

    std::vector<Entry> entries;
    int entryCount = 0;
    int neededEntries = 0;
    bool hasList = false;
    bool captured = false;
    int height = 0;
    bool withName = false;
    char presetName[engine_state::maxPresetNameBytes] = {};
    char instance[128] = {};
};

// A "Preset_Data" element read in full on the message thread.
class StagedState
{
public:
    // Null: the element was missing; applying it then does nothing.
    static std::unique_ptr<StagedState> stage(const juce::XmlElement* presetData);

    // Holder of the gate (or no audio running). readStateXml's rules: the restored-state fields,
    // then each child in document order into the first connected generator of its slot, unless
    // applyLocks and the root's lock mode protect its listed twin. Allocates and frees nothing.
    void apply(EngineNode& root, bool applyLocks, const bool userLocks[numUserLockFlags]) noexcept;

private:
    struct Child
    {
        int slot = -1;
        std::unique_ptr<ShapeGenerator::PresetRead> read;
    };

    bool shortTags = false;
    int height = 0;
    juce::String name; // swapped into the root: the root's previous one is freed with this
    juce::String presetName; // a copy of it for the root's preset name, swapped the same way
    std::vector<Child> children;
};

// A host chunk (no locks) or a preset file (the exposed positions reset first, then the lock
// mode applies).
class StateLoad : public EngineWork
{
public:
    StateLoad(EngineNode& root, std::unique_ptr<StagedState> staged, bool presetFile,
              const bool userLocks[numUserLockFlags]);
    void apply() noexcept override;

private:
    EngineNode& root;
    std::unique_ptr<StagedState> staged;
    bool presetFile;
    bool locks[numUserLockFlags];
};

// A reply of the root's, posted where the audio thread's replies are posted.
class RootReply : public EngineWork
{
public:
    RootReply(EngineNode& r, int32_t replyId) : root(r), id(replyId) {}
    void apply() noexcept override;

private:
    EngineNode& root;
    int32_t id;
};
