/*
 * Builds the point lists the views draw, from a plain shape or from the curve editor's, and thins
 * out long shapes. Both builders empty the points and refill them, so one curve can be rebuilt
 * again and again. Copies go through copyDisplayPoint, which resets the runtime state.
 * reduceShapeToCorners edits the Shape itself, so it has to run before setFromShape to have an
 * effect on the curve.
 */
#include "gui/mainview/DisplayCurve.h"

#include "engine/shapes/EditableShape.h"
#include "engine/shapes/Shape.h"
#include "gui/shapeeditor/EditorSegment.h"

#include <algorithm>
#include <cmath>

void copyDisplayPoint(DisplayPoint& to, const DisplayPoint& from)
{
    to = from;
    to.runtime = DisplayPoint::Runtime{};
}

// Points are copied one by one because the vector's own copy would carry the runtime fields along.
DisplayCurve::DisplayCurve(const DisplayCurve& other)
    : loop(other.loop), start(other.start), speed(other.speed)
{
    points.resize(other.points.size());
    for (size_t i = 0; i < points.size(); ++i)
        copyDisplayPoint(points[i], other.points[i]);
    std::copy(other.extra, other.extra + kExtraWords, extra);
}

void DisplayCurve::clear()
{
    points.clear();
    // clear() alone would keep the vector's capacity.
    points.shrink_to_fit();
}

void DisplayCurve::setFromShape(const Shape& shape)
{
    points.clear();
    points.reserve(shape.segments.size());
    for (const ShapeSegment& s : shape.segments)
    {
        DisplayPoint p;
        p.x0 = s.x0;
        p.y0 = s.y0;
        p.cx = s.cx;
        p.cy = s.cy;
        p.x1 = s.x1;
        p.y1 = s.y1;
        points.push_back(p);
    }
    start = shape.ST;
    speed = shape.SP;
    // Shape::kSpareWords must not exceed kExtraWords, or this copy runs past the end of extra.
    std::copy(shape.spare, shape.spare + Shape::kSpareWords, extra);
}

void DisplayCurve::setFromEditable(const EditableShape& shape)
{
    points.clear();
    points.reserve(shape.nodes.size());
    for (const auto& n : shape.nodes)
    {
        const EditableSegment& s = *n;
        DisplayPoint p;
        p.x0 = s.x0;
        p.y0 = s.y0;
        p.cx = s.cx;
        p.cy = s.cy;
        p.x1 = s.x1;
        p.y1 = s.y1;
        p.marks[0] = s.valid ? 1 : 0;
        p.marks[1] = seg::spareFlag(s) ? 1 : 0;
        p.marks[2] = seg::startSelected(s) ? 1 : 0;
        p.marks[3] = seg::controlSelected(s) ? 1 : 0;
        p.marks[4] = seg::endSelected(s) ? 1 : 0;
        for (int k = 0; k < 3; ++k)
            p.markValues[k] = seg::hoverLevel(s, k);
        p.controlX = seg::controlX(s);
        p.controlY = seg::controlY(s);
        p.segmentValues[0] = seg::startHighlight(s);
        p.segmentValues[1] = seg::endHighlight(s);
        points.push_back(p);
    }
    loop = shape.LI;
    start = shape.ST;
    speed = shape.SP;
}

void reduceShapeToCorners(Shape& shape, float threshold)
{
    std::vector<ShapeSegment>& s = shape.segments;
    const int n = static_cast<int>(s.size());
    if (n < 2)
        return;

    std::vector<float> angle(static_cast<size_t>(n));
    // Absolute differences fold the angle into 0 to pi/2, so a rise and an equal fall get the same
    // angle; the peak and valley test below catches that turn. At a threshold of 1.27, flat to
    // vertical (1.571) counts as a corner and flat to 45 degrees (0.785) does not.
    for (int i = 0; i < n; ++i)
        angle[size_t(i)] = std::atan2(std::fabs(s[size_t(i)].y0 - s[size_t(i)].y1),
                                      std::fabs(s[size_t(i)].x0 - s[size_t(i)].x1));
    std::vector<char> keep(static_cast<size_t>(n), 0);
    // The flat-run test must come last: two level segments also pass the peak test and would be
    // kept.
    for (int i = 0; i + 1 < n; ++i)
    {
        const ShapeSegment& a = s[size_t(i)];
        const ShapeSegment& b = s[size_t(i + 1)];
        if (std::fabs(angle[size_t(i + 1)] - angle[size_t(i)]) >= threshold)
            keep[size_t(i + 1)] = 1;
        // Segment i ends on a peak or in a valley.
        if ((a.y1 >= a.y0 && b.y1 <= a.y1) || (a.y0 >= a.y1 && b.y1 >= a.y1))
            keep[size_t(i + 1)] = 1;
        // A flat run at one level is never broken.
        if (a.y0 == a.y1 && b.y0 == b.y1 && b.y1 == a.y0)
            keep[size_t(i + 1)] = 0;
    }
    // Both ends stay, so each kept segment but the last finds a kept one after it.
    keep[0] = 1;
    keep[size_t(n - 1)] = 1;

    std::vector<ShapeSegment> reduced;
    for (int i = 0; i < n; ++i)
    {
        if (!keep[size_t(i)])
            continue;
        int j = i + 1;
        while (j < n && !keep[size_t(j)])
            ++j;
        ShapeSegment out = s[size_t(i)];
        if (j < n && j - i > 1)
        {
            // Spans the dropped segments; the bend comes from the middle one's start.
            const ShapeSegment& to = s[size_t(j)];
            // With i = 2 and j = 7 the middle is segment 4.
            const ShapeSegment& middle = s[size_t(i + (j - i) / 2)];
            out.x1 = to.x0;
            out.y1 = to.y0;
            out.toLocal(middle.x0, middle.y0);
        }
        reduced.push_back(out);
    }
    s = std::move(reduced);
}
