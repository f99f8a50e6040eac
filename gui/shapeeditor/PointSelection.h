#pragma once

#include "engine/shapes/EditableShape.h"

class CurveTable;

// Finding the point or curve under the mouse, selecting points with a rectangle, and dragging one
// point while every other selected point follows. Shapes are in the unit square with the value
// upward; rectangles and mouse positions come in screen units: x in [0, 1] and y' = 1 - value.
namespace shapeedit
{
// What a hit test found.
enum HitKind
{
    hitNothing = 0,
    hitCurve = 1,
    hitStart = 2,
    hitControl = 3,
    hitEnd = 4 // the end point of the last segment
};

struct ScreenRect
{
    float x = 0.0f;
    float y = 0.0f; // y' of the top edge
    float w = 0.0f;
    float h = 0.0f;
};

// The grabbed point of a drag, kept beside the shape it drags.
struct PointDrag
{
    int segment = -1;
    bool isEnd = false; // the last segment's end point
    float originX = 0.0f;
    float originY = 0.0f;
};

// Selects the points inside rect (and the bend points with withControls); clears the start and
// end selections first unless additive. rangeMode resolves the vertical steps at a block's edges.
// Returns the number of segments with a selected point.
int selectInRect(EditableShape& shape, const ScreenRect& rect, bool withControls, bool rangeMode,
                 bool additive);
// 2 start, 3 control, 4 end selected (first that holds), else 0; 0 for a bad index.
int selectionKind(const EditableShape& shape, int index);

// Nearest point within its catch radius; horizontal distances count `aspect` (width / height)
// times. A bend point is tried before the start point of its segment.
int hitTestPoint(const EditableShape& shape, float x, float yScreen, float aspect, float& outX,
                 float& outY, int& outSegment, bool pointsOnly);
// A point, else the curve line within 0.015 of the mouse (never when the mouse lies exactly on
// the curve's value at its x). The segment under x is written even when nothing is hit.
int hitTest(const EditableShape& shape, float x, float yScreen, float widthPx, float heightPx,
            float& outX, float& outY, int& outSegment, CurveTable& table, bool pointsOnly);

// Press: grabs a point (and prepares every other selected point to follow).
void beginDragStart(EditableShape& shape, PointDrag& drag, int segment, float widthPx,
                    float heightPx);
void beginDragEnd(EditableShape& shape, PointDrag& drag, int segment, float widthPx,
                  float heightPx);
void beginDragControl(EditableShape& shape, PointDrag& drag, int segment, float widthPx,
                      float heightPx);
// Every drag step: the offset in pixels from the press. Snapping to snapColumns x snapRows (0 or
// 1: none). pointMode moves points freely within their neighbours; otherwise they stretch inside
// the block [rangeStart, rangeEnd] with the grabbed one, with tilt and warp.
void dragPoints(EditableShape& shape, const PointDrag& drag, float dxPx, float dyPx,
                int snapColumns, int snapRows, bool pointMode, float rangeStart, float rangeEnd,
                float tilt, float warp);
// x (wantX) or value of the grabbed point; 0.5 when there is none.
float getDraggedPosition(const EditableShape& shape, const PointDrag& drag, bool wantX);
bool isDragging(const EditableShape& shape);
// Release: clears every drag flag.
void endDrag(EditableShape& shape);
} // namespace shapeedit
