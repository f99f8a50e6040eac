#pragma once

#include "engine/shapes/EditableShape.h"

#include <cstdint>
#include <cstring>

// What the shape editor keeps in the carried editor fields of an EditableSegment, by name. The
// shape model copies, defaults and clears those fields without knowing their meaning; this is
// where they get one. Every copy of a segment carries the drag state along; a shape copied for
// undo therefore keeps it too, which is harmless because no drag outlives its release.
namespace seg
{
// Selection: the start point, the bend (control) point and the end point. A point shared by two
// neighbours is held as the later segment's start; only the last segment's end is ever held as an
// end.
inline bool& startSelected(EditableSegment& s)
{
    return s.selectFlags[0];
}
inline bool& controlSelected(EditableSegment& s)
{
    return s.selectFlags[1];
}
inline bool& endSelected(EditableSegment& s)
{
    return s.selectFlags[2];
}
inline bool startSelected(const EditableSegment& s)
{
    return s.selectFlags[0];
}
inline bool controlSelected(const EditableSegment& s)
{
    return s.selectFlags[1];
}
inline bool endSelected(const EditableSegment& s)
{
    return s.selectFlags[2];
}

// Flash levels of the two ends, faded by the editor's timer.
inline float& startHighlight(EditableSegment& s)
{
    return s.flashLevel1;
}
inline float& endHighlight(EditableSegment& s)
{
    return s.flashLevel2;
}
inline float startHighlight(const EditableSegment& s)
{
    return s.flashLevel1;
}
inline float endHighlight(const EditableSegment& s)
{
    return s.flashLevel2;
}

// Hover highlights of the start, control and end point (0 to 1), drawn by the render thread.
enum HoverPoint
{
    hoverStart = 0,
    hoverControl = 1,
    hoverEnd = 2
};
inline float& hoverLevel(EditableSegment& s, int point)
{
    return s.selectLevels[point];
}
inline float hoverLevel(const EditableSegment& s, int point)
{
    return s.selectLevels[point];
}

// A carried flag that the display copy passes on unread.
inline bool spareFlag(const EditableSegment& s)
{
    return s.editorFlagA;
}

// Drag state, prepared at the press and read by every drag step. While a start or end is dragged
// the timer holds its flash level at the drag glow instead of fading it.
inline bool& draggingStart(EditableSegment& s)
{
    return s.flashHold1;
}
inline bool& draggingEnd(EditableSegment& s)
{
    return s.flashHold2;
}
inline bool& draggingControl(EditableSegment& s)
{
    return s.editorFlagB;
}
inline bool draggingStart(const EditableSegment& s)
{
    return s.flashHold1;
}
inline bool draggingEnd(const EditableSegment& s)
{
    return s.flashHold2;
}
inline bool draggingControl(const EditableSegment& s)
{
    return s.editorFlagB;
}
inline bool isDragged(const EditableSegment& s)
{
    return draggingStart(s) || draggingEnd(s) || draggingControl(s);
}
inline void clearDragFlags(EditableSegment& s)
{
    draggingStart(s) = draggingEnd(s) = draggingControl(s) = false;
}

// Positions at the press: start (x0, y0), end (x1, y1).
inline float* startOrigin(EditableSegment& s)
{
    return s.displayA;
}
inline float* endOrigin(EditableSegment& s)
{
    return s.displayB;
}
// Change of x and y per pixel of mouse movement (x, y).
inline float* dragStep(EditableSegment& s)
{
    return s.editorFloats;
}
// The boxes the dragged ends stay in: xMin, xMax, yMin, yMax.
inline float* startBounds(EditableSegment& s)
{
    return s.editorFloats + 2;
}
inline float* endBounds(EditableSegment& s)
{
    return s.editorFloats + 6;
}
// The segment whose end follows this start point (-1 for the first), and its unused twin.
inline int& previousIndex(EditableSegment& s)
{
    return s.editorInts[0];
}
inline int& nextIndex(EditableSegment& s)
{
    return s.editorInts[1];
}

// The bend (cx, cy) at the press, kept as two floats in the first carried word.
inline void setControlOrigin(EditableSegment& s, float cx, float cy)
{
    float pair[2] = {cx, cy};
    std::memcpy(&s.editorWords[0], pair, sizeof pair);
}
inline void getControlOrigin(const EditableSegment& s, float& cx, float& cy)
{
    float pair[2];
    std::memcpy(pair, &s.editorWords[0], sizeof pair);
    cx = pair[0];
    cy = pair[1];
}
static_assert(sizeof(std::uint64_t) == 2 * sizeof(float), "two floats fit one carried word");

// The bend point in shape coordinates.
inline float controlX(const EditableSegment& s)
{
    return s.x0 + s.dx * s.cx;
}
inline float controlY(const EditableSegment& s)
{
    return s.y0 + s.dy * s.cy;
}
} // namespace seg
