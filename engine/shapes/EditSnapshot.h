#pragma once

// What the engines exchange with the editor about the generator shown there. Owned by the engine
// node; written by the engines on the audio thread, read by the node on the same thread.
struct EditSnapshot
{
    static constexpr int kSlots = 18;

    bool selectionActive = false; // a generator is shown in the editor
    bool changed = false;
    float slotValues[kSlots] = {};
    float slotValuesCopy[kSlots] = {};
    bool slotChanged[kSlots] = {};
    int selectedRk = -1;
    int selectedLv = -1;
    int selectedSg = -1;
    float positions[3] = {}; // in, out, follow
    bool playing = false;    // the host transport runs
};
