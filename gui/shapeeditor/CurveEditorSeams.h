#pragma once

#include <cstdint>
#include <functional>

// What the curve editor's logic takes from the world outside it, each through one function that
// tests replace: the modifier keys held right now, a seed mixed from the system clocks, and the
// road to the parent component (the shape editor window). The defaults are the production ones.
struct ModifierState
{
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
};

// JUCE's real-time modifier keys, as the production seams read them.
ModifierState realtimeModifiers();

struct CurveEditorSeams
{
    // JUCE's real-time modifier keys.
    std::function<ModifierState()> modifiers;
    // A 64-bit seed mixed from the system clocks, as a juce::Random seeded randomly draws it.
    std::function<std::int64_t()> clockSeed;
    // Posts a child-to-parent id to the parent (postCommandMessage); dropped when unset.
    std::function<void(int)> postToParent;

    // Real-time modifiers and clock seeds; no parent.
    static CurveEditorSeams production();
};
