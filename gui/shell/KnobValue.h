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
