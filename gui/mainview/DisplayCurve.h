#pragma once

#include <cstdint>
#include <vector>

class EditableShape;
class Shape;

// The render-side copy of one shape that both OpenGL views draw: one point per segment with the
// shape's scalar settings beside it. It is built whole on one thread and handed over whole; the
// drawing code that holds it writes only the points' runtime fields.
struct DisplayPoint
{
    float x0 = 0.0f;
    float y0 = 0.0f;
    float cx = 0.5f;
    float cy = 0.5f;
    float x1 = 0.0f;
    float y1 = 0.0f;
    // Valid flag, spare flag, start, control and end selection of the curve editor's segment;
    // all 0 in a point made from a Shape.
    uint8_t marks[5] = {0, 0, 0, 0, 0};
    float markValues[3] = {0.0f, 0.0f, 0.0f}; // hover highlights: start, control, end
    float controlX = 0.0f;                    // the bend point in shape coordinates
    float controlY = 0.0f;
    float segmentValues[2] = {0.0f, 0.0f}; // flash levels of the start and the end

    // The drawing code's own per-point state; never travels with a copy.
    struct Runtime
    {
        uint8_t a[16] = {};
        uint8_t b = 0;
        uint8_t c[8] = {};
        uint8_t d = 0;
    } runtime;
};

// Copies a point's content and clears the runtime fields of `to`.
void copyDisplayPoint(DisplayPoint& to, const DisplayPoint& from);

class DisplayCurve
{
public:
    static constexpr int kExtraWords = 7;

    DisplayCurve() = default;
    DisplayCurve(const DisplayCurve& other); // content deep-copied, runtime fields cleared
    DisplayCurve& operator=(const DisplayCurve&) = delete;

    // Drops every point and the storage.
    void clear();
    // One point per segment with the geometry alone; start, speed and the spare words copied,
    // the loop flag left as it is.
    void setFromShape(const Shape& shape);
    // One point per segment with the curve editor's marks, hover and flash levels and the
    // absolute bend point; loop, start and speed from the shape.
    void setFromEditable(const EditableShape& shape);

    // The points, held by value in one block: one allocation per curve, not one per point.
    std::vector<DisplayPoint> points;
    bool loop = false;
    float start = 0.0f;
    float speed = 1.0f;
    float extra[kExtraWords] = {0, 0, 0, 0, 0, 0, 0};
};

// Replaces the segments of a long shape by a shorter list that keeps its corners, peaks, valleys
// and flat runs (threshold: the direction change in radians that keeps a breakpoint).
void reduceShapeToCorners(Shape& shape, float threshold);
