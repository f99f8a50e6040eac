#pragma once

#include "engine/shapes/EditableShape.h"

#include <memory>

class CurveTable;
class Shape;

// The envelope pencil's template: an attack and a decay within one grid column, then rest at 0.
// Its shape always holds three segments: attack (0, 0)-(A, 1), decay (A, 1)-(A + D, 0), rest
// (A + D, 0)-(1, 0), with A and D scaled down to sum to 1 when they reach it. The random
// sequences stamp it once per column too.
class EnvelopeStamp
{
public:
    EnvelopeStamp();

    // Fits the three segments of `shape` to the members (a missing shape, or one without exactly
    // three segments, is replaced by a new one) and returns it.
    std::unique_ptr<Shape> makeShape(std::unique_ptr<Shape> shape) const;
    // The stamp shape follows the members again.
    void rebuild();

    // Stamps the envelope into column k of `columns` (at most 64, at least 2) of target, its peak
    // at level. A bend offset with a negative coordinate means none. From 2 repeats on, floor of
    // them stamps share the column, the level stepping by levelStep after each. With the peak on
    // the column start a stamp that reaches left of 0 wraps around to the end of the curve.
    void writeColumn(int k, float level, float attackOffsetX, float attackOffsetY,
                     float decayOffsetX, float decayOffsetY, CurveTable& table, float repeats,
                     float levelStep, EditableShape* target, int columns) const;

    bool peakOnColumnStart = false;
    float attack = 0.0f;
    float attackBend[2] = {0.5f, 0.5f};
    float decay = 1.0f;
    float decayBend[2] = {0.5f, 0.5f};
    std::unique_ptr<EditableShape> shape;

    static constexpr int kAttack = 0;
    static constexpr int kDecay = 1;
    static constexpr int kRest = 2;
    static constexpr int kMaxColumns = 64;
};

namespace shapeedit
{
// A flat step at level over [x0, x1].
void writeStep(EditableShape& shape, float x0, float x1, float level, CurveTable& table);
// A straight ramp over [x0, x1] that joins level to the curve on the side of the column the
// mouse is on (to the curve right of the column when the mouse is in its left half).
void writeLine(EditableShape& shape, float x0, float x1, float mouseX, float level,
               CurveTable& table);
} // namespace shapeedit
