#pragma once

// The value record a rotary knob edits. The knob reads and writes `value` and reads the rest;
// its owner keeps `arcValue` up to date from the processor's replies. A fresh record is all 0.
struct KnobValue
{
    float value = 0.0f;        // 0..1, the knob's pointer
    float arcValue = 0.0f;     // 0..1, drawn as the coloured ring
    int arcMode = 0;           // KnobValue::arcFromMinimum, arcFromCentre, anything else: no ring
    float defaultValue = 0.0f; // what a double-click restores

    static constexpr int arcFromMinimum = 0;
    static constexpr int arcFromCentre = 1;
};

// One step of a vertical knob drag: `pixels` whole pixels below the press (downward positive)
// at `perPixel` from the reference `dragStart`, kept in [0, 1]. At a limit the reference moves
// with the pointer, so that turning back acts at once.
inline float knobDragValue(float& dragStart, float pixels, float perPixel)
{
    const float delta = pixels * perPixel;
    const float v = dragStart - delta;
    if (v <= 0.0f)
    {
        dragStart = delta;
        return 0.0f;
    }
    if (v >= 1.0f)
    {
        dragStart = 1.0f + delta;
        return 1.0f;
    }
    return v;
}
