#pragma once

#include "engine/shapes/ShapeGenerator.h"

#include "plugin/commands/PostedCommand.h"
#include "plugin/params/ParamMapEntry.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <vector>

class EngineNode;
class ShapeGeneratorEngine;

// Modulation generators of a generator's own controls. Any of the 18 controls of a structure
// generator can be driven by a sub-generator of its own: attaching one creates it beside its
// owner at the owner's level, names it after the control and the owner, gives it the display
// kind and default position that fit the control and links it into the owner's control slot
// (SGC_P); detaching unlinks it, removes it with everything hanging off it and renumbers the
// level. Both rebuild the tree, so they run on a tree no block runs: a running tree gets its
// attach or detach through Rebuild below.
namespace control_generators
{
// At most this many structure generators: an attach that would pass it is refused, and a list
// that is already longer (a hostile definition) is never renumbered.
constexpr int maxStructureGenerators = 512;
// The gap next to the owner when its level has no aspect of its own.
constexpr float defaultSpacing = 10.9f;
// Number of Proc values (the choice list of control 16).
constexpr int procValues = 48;

// How a sub-generator's display kind (SG_UNIT) is chosen.
enum class UnitRule
{
    fixed,      // the row's kind
    ownersUnit, // the owner's SG_UNIT
    ownersSync, // the owner's sync kind
    procOther,  // control 15, by the owner's Proc value
    procMixer,  // control 17, by the owner's Proc value
};

struct Row
{
    const char* label; // null: the text of the owner's Proc value
    UnitRule rule;
    int unit;
    int showsAs;
    float defaultPosition;
};

// One row per control, in control order.
constexpr Row rows[SGC_COUNT] = {
    {"In", UnitRule::ownersUnit, 0, 0, 0.0f},     {"Slide Up", UnitRule::fixed, 0, 0, 0.0f},
    {"Slide Down", UnitRule::fixed, 0, 0, 0.0f},  {"Inertia", UnitRule::fixed, 7, 0, 0.0f},
    {"Morph", UnitRule::fixed, 7, 0, 0.0f},       {"LFO Rate", UnitRule::ownersSync, 0, 0, 0.81f},
    {"Sync", UnitRule::fixed, 5, 0, 0.0f},        {"LFO Rec", UnitRule::fixed, 47, 0, 0.5f},
    {"LFO Retrig", UnitRule::fixed, 11, 2, 0.0f}, {"LFO Resync", UnitRule::fixed, 11, 2, 0.0f},
    {"A", UnitRule::fixed, 0, 0, 0.0f},           {"D", UnitRule::fixed, 0, 0, 0.1f},
    {"S", UnitRule::fixed, 14, 0, 0.5f},          {"R", UnitRule::fixed, 0, 0, 0.2f},
    {"Trig", UnitRule::fixed, 11, 0, 0.0f},       {nullptr, UnitRule::procOther, 0, 0, 0.0f},
    {"Proc", UnitRule::fixed, 6, 0, 0.0f},        {"Mixer", UnitRule::procMixer, 0, 0, 0.5f},
};

static_assert(sizeof(rows) / sizeof(rows[0]) == SGC_COUNT, "one row per control");
static_assert(rows[SGC_RATE].defaultPosition == 0.81f &&
                  rows[SGC_MIXER].rule == UnitRule::procMixer,
              "rows in control order");

// The owner's Proc value: its followed Proc control quantised over the 48 Proc choices.
int procValueOf(const ShapeGenerator& owner);
// The display kind a sub-generator of `control` gets.
int unitFor(const ShapeGenerator& owner, int control);
// "<label word>:<owner's name>".
juce::String nameFor(const ShapeGenerator& owner, int control);

// Attaches a sub-generator to `control` (0..17) of `owner`, a structure generator of the root,
// and rebuilds the tree. False, with nothing changed, for a control out of range, a control that
// already has one, an owner outside the structure, or a full structure.
bool attach(EngineNode& root, ShapeGenerator& owner, int control);
// Detaches `control`'s sub-generator and rebuilds the tree (also when there was none).
// selectionPending: the edit snapshot takes the owner's knob value of the control back. False,
// with nothing changed, for a control out of range or a structure too long to renumber.
bool detach(EngineNode& root, ShapeGenerator& owner, int control, bool selectionPending);

// An attach or a detach on a running tree, built away from the audio thread in three steps:
// 1. copyLive (gate holder) copies the settings of the structure generators, the built-ins and
//    the units' parameter generators into room made beforehand, and lends every structure
//    generator's library;
// 2. build (message thread) makes a stand-in of the root from them (structure copies with
//    their shapes, units that hold only parameter generator copies), attaches or detaches
//    there and rebuilds it: display list, engines, links, layout and the replies;
// 3. install (gate holder, at a block's start) swaps the stand-in's structure, display list
//    and engines in, moves the unit engines over to the live parameter generators, takes in
//    the settings the rebuild changed (whatever the audio thread changed meanwhile is kept
//    everywhere else) and posts the replies. The replaced objects stay in the stand-in and
//    are freed with this object, on the message thread.
// copyLive and install allocate and free nothing. A tree replaced between copyLive and install
// (a state load) is left alone: the command then does nothing.
class Rebuild
{
public:
    // Message thread, with the engine side as every earlier work left it.
    Rebuild(EngineNode& root, const GeneratorAddress& owner, int control, bool attach);
    ~Rebuild();
    Rebuild(const Rebuild&) = delete;
    Rebuild& operator=(const Rebuild&) = delete;

    void copyLive() noexcept;
    void build();
    // selectionPending: as detach's.
    void install(bool selectionPending) noexcept;

    // After build: whether install has a tree to swap in.
    bool built() const { return standIn != nullptr; }

private:
    bool sameTree() const noexcept;
    void unlend() noexcept;

    EngineNode& root;
    GeneratorAddress ownerAddress;
    int control;
    bool attaching;
    // The tree the copies are taken from.
    const std::vector<ShapeGenerator*>* liveStructure;
    size_t liveChildren;
    bool copied = false;
    std::vector<ShapeGeneratorData> structureBefore;
    std::vector<ShapeGeneratorData> parametersBefore; // every unit's, in chain order
    std::vector<ShapeGeneratorData> builtInsBefore;
    // The stand-in's editor engine slots; the slots it fills are the live ones install fills.
    std::vector<ShapeGeneratorEngine*> editorSlots;
    std::unique_ptr<EngineNode> standIn;
    // Per entry of the stand-in's new structure: the live generator's index it was copied from,
    // -1 for a new one.
    std::vector<int> origins;
    // The host parameters the stand-in retargets: copies of the live entries, which the audio
    // thread polls, so that the live ones take their new targets only with the swap. The
    // targets found, per live entry.
    std::vector<std::unique_ptr<ParamMapEntry>> hostEntryCopies;
    std::vector<ParamMapEntry*> hostEntries;
    std::vector<int32_t> hostTargets;
    CommandBatch replies;
    CommandBatch room;
};
} // namespace control_generators
