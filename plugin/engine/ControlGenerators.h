#pragma once

#include "engine/shapes/ShapeGenerator.h"

#include <juce_core/juce_core.h>

class EngineNode;

// Modulation generators of a generator's own controls. Any of the 18 controls of a structure
// generator can be driven by a sub-generator of its own: attaching one creates it beside its
// owner at the owner's level, names it after the control and the owner, gives it the display
// kind and default position that fit the control and links it into the owner's control slot
// (SGC_P); detaching unlinks it, removes it with everything hanging off it and renumbers the
// level. Both rebuild the tree, so they run where the tree may be rebuilt (never inside a
// tree pass).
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
} // namespace control_generators
