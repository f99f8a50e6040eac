#pragma once

#include "engine/shapes/EditableShape.h"

#include <memory>

class CurveTable;

// The shape editor's operations on a whole EditableShape: evaluating and splitting the curve,
// measuring the selection, the whole-shape transforms that the shape actions are made of, point
// removal, the loop toggle and the flashes of an edited region. Plain functions, message thread.
// Coordinates are the unit square with the value upward. An empty shape is left as it is and
// gives the neutral result (0.5 for a value, -1 for an index, 0 for a count).
namespace shapeedit
{
// Bend fraction (0..1) of the segment's rise at x. Outside [x0, x1), or for a segment without
// width, segmentFraction gives the segment's y0 and segmentFractionOrNegative gives -1. A bend
// coordinate that is not finite is first reset to 0.5 in the segment itself.
float segmentFraction(CurveTable& table, EditableSegment& segment, float x);
float segmentFractionOrNegative(CurveTable& table, const EditableSegment& segment, float x);

float valueAt(const EditableShape& shape, float x, CurveTable& table);
// x <= 0 gives the first segment, x >= 1 the last, else the first with x0 <= x < x1, else -1.
int findSegment(const EditableShape& shape, float x);

// Adds a breakpoint on the curve at x without changing its look; nothing at x <= 0, x >= 1 or
// where a segment already starts. The new point flashes.
void splitAt(EditableShape& shape, float x, CurveTable& table);

// x range of the selected points; 0, 0 unless it is a proper range.
void getSelectedXRange(const EditableShape& shape, float& min, float& max);
// Counts the selected start points and a selected last end point. Sets `none` when nothing is
// selected and `all` when the count equals the number of segments (so with every point selected,
// one more than that, `all` stays clear); writes min and max only for a count above 1. The flags
// are only ever set.
int getSelectionSpan(const EditableShape& shape, float& min, float& max, bool& all, bool& none);

// Mirrors the shape left to right and tidies it.
void flipHorizontal(EditableShape& shape);
// Two copies of the shape side by side; a shape of more than 128 segments is left alone.
void doubleUp(EditableShape& shape, CurveTable& table);
constexpr int kDoubleUpLimit = 128;
// Rotates the curve by one segment as a periodic function; a jump between the end and the start
// value is kept as a vertical joint at x = 1.
void rollPoints(EditableShape& shape, bool right);
// Pins the end values to startY and endY, spreading the change linearly over x.
void fitEnds(EditableShape& shape, float startY, float endY);
// Removes every selected inner point; the first point and the last end stay.
void removeSelectedPoints(EditableShape& shape);
// Only the first point has a loop: flips the flag, and switching it on gives the first point the
// last end's value.
void toggleLoop(EditableShape& shape, int pointIndex);
void normaliseAll(EditableShape& shape);
void appendSegment(EditableShape& shape, std::unique_ptr<EditableSegment> segment);
// Replaces the segments by copies of source's: geometry, values and carried words; the remove
// mark, selection, drag state and flashes cleared. LI, ST and SP from source.
void assignNodes(EditableShape& shape, const EditableShape& source);

void setHighlights(EditableShape& shape, float level);
// Flashes the ends that lie in [from, to] at level; every other end goes dark.
void highlightRange(EditableShape& shape, float from, float to, float level);

// The straight line from (0, 0) to (1, 1) that a new editor edits.
std::unique_ptr<EditableShape> makeStraightLine();
} // namespace shapeedit
