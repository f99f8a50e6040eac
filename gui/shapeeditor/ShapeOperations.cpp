/*
 * Works on an EditableShape as a list of segments ordered along x, where one segment's end and the
 * next one's start form a single point. Evaluation finds the segment holding x and asks the
 * CurveTable for its bend. The edits build on these parts: doubleUp needs splitAt, and rollPoints
 * hands its result to assignNodes. No state is kept between calls; the shape itself carries the
 * geometry, the selection and the highlight levels.
 */
#include "gui/shapeeditor/ShapeOperations.h"

#include "engine/shapes/CurveTable.h"
#include "gui/shapeeditor/EditorSegment.h"

#include <algorithm>
#include <cmath>

namespace shapeedit
{
namespace
{
// A NaN comes back unchanged, because both comparisons fail for it.
float clamp01(float v)
{
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

// The table's fraction for an x inside a segment of positive width.
float fractionInside(CurveTable& table, const EditableSegment& s, float x)
{
    // Equal bend coordinates mean a straight segment, so the fraction is plain proportion: x0 =
    // 0.2, dx = 0.4 and x = 0.3 give 0.25. The width test keeps the division away from tiny
    // values.
    if (s.dx > 0.0001f && s.cx == s.cy)
        return clamp01((x - s.x0) / s.dx);
    // A segment from 0 to 1 gives the bend fraction itself.
    return table.evaluate(x, s.x0, s.x1, 0.0f, 1.0f, s.cx, s.cy, s.dx, 1.0f);
}

// Half open, so two neighbours never both claim their shared x, and a segment without width
// contains nothing.
bool containsX(const EditableSegment& s, float x)
{
    return s.x0 <= x && x < s.x1;
}
} // namespace

float segmentFraction(CurveTable& table, EditableSegment& segment, float x)
{
    // The reset comes ahead of the range test, so it happens even when x lies outside the segment.
    if (!std::isfinite(segment.cx))
        segment.cx = 0.5f;
    if (!std::isfinite(segment.cy))
        segment.cy = 0.5f;
    // Written as a negation so that a NaN width is turned away too.
    if (!(segment.dx > 0.0f) || !containsX(segment, x))
        return segment.y0;
    return fractionInside(table, segment, x);
}

// The segment is const here, so a bend that is not finite is rejected instead of being reset.
float segmentFractionOrNegative(CurveTable& table, const EditableSegment& segment, float x)
{
    if (!(segment.dx > 0.0f) || !containsX(segment, x) || !std::isfinite(segment.cx) ||
        !std::isfinite(segment.cy))
        return -1.0f;
    return fractionInside(table, segment, x);
}

int findSegment(const EditableShape& shape, float x)
{
    const int n = shape.getNumNodes();
    if (n == 0)
        return -1;
    if (x <= 0.0f)
        return 0;
    // The half-open test can't match x = 1 on a segment ending there, so the last segment is named
    // directly.
    if (x >= 1.0f)
        return n - 1;
    for (int i = 0; i < n; ++i)
        if (containsX(shape.node(i), x))
            return i;
    return -1;
}

float valueAt(const EditableShape& shape, float x, CurveTable& table)
{
    if (shape.getNumNodes() == 0)
        return 0.5f;
    x = clamp01(x);
    const int i = findSegment(shape, x);
    if (i < 0)
        return 0.5f;
    const EditableSegment& s = shape.node(i);
    if (containsX(s, x))
        return table.evaluate(x, s.x0, s.x1, s.y0, s.y1, s.cx, s.cy, s.x1 - s.x0, s.y1 - s.y0);
    // Reached when the segment found does not contain x. That is normal at x = 1, where the last
    // segment's end value counts, and for a first segment without width, where the value after the
    // vertical step counts.
    if (s.x0 == s.x1 || x == 1.0f)
        return s.y1;
    if (x == 0.0f)
        return s.y0;
    return 0.5f;
}

void splitAt(EditableShape& shape, float x, CurveTable& table)
{
    if (!(x > 0.0f && x < 1.0f))
        return;
    // An exact comparison: a second breakpoint at the same x would only create a segment without
    // width.
    for (const auto& s : shape.nodes)
        if (s->x0 == x)
            return;
    for (int i = 0; i < shape.getNumNodes(); ++i)
    {
        EditableSegment& s = shape.node(i);
        if (s.x0 <= x && x <= s.x1)
        {
            // The height is worked out before the split, while s still describes the whole
            // segment. The return matters as well, since the node list has changed under the loop.
            const float y = s.y0 + segmentFraction(table, s, x) * s.dy;
            shape.splitNode(i, x, y, true);
            return;
        }
    }
}

void getSelectedXRange(const EditableShape& shape, float& min, float& max)
{
    // Both start values lie outside the unit square on the wrong side, so with nothing selected lo
    // stays above hi. A single selected point gives lo == hi, and both cases end in 0, 0.
    float lo = 10.0f;
    float hi = -2.0f;
    for (const auto& s : shape.nodes)
    {
        if (seg::startSelected(*s))
        {
            lo = std::min(lo, s->x0);
            hi = std::max(hi, s->x0);
        }
        if (seg::endSelected(*s))
        {
            lo = std::min(lo, s->x1);
            hi = std::max(hi, s->x1);
        }
    }
    if (lo < hi)
    {
        min = lo;
        max = hi;
    }
    else
    {
        min = max = 0.0f;
    }
}

int getSelectionSpan(const EditableShape& shape, float& min, float& max, bool& all, bool& none)
{
    const int n = shape.getNumNodes();
    int count = 0;
    float lo = 1.0f;
    float hi = 0.0f;
    for (int i = 0; i < n; ++i)
    {
        // Only starts are counted, so a point shared by two segments counts once; the last end has
        // no following start and is added separately. With starts at 0, 0.25 and 0.5, selecting
        // the second start and the last end at 1 gives a count of 2 and the range 0.25 to 1.
        const EditableSegment& s = shape.node(i);
        if (seg::startSelected(s))
        {
            ++count;
            lo = std::min(lo, s.x0);
            hi = std::max(hi, s.x0);
        }
        if (i == n - 1 && seg::endSelected(s))
        {
            ++count;
            hi = s.x1;
        }
    }
    if (count == 0)
        none = true;
    if (n > 0 && count == n)
        all = true;
    if (count > 1)
    {
        min = lo;
        max = hi;
    }
    return count;
}

void flipHorizontal(EditableShape& shape)
{
    if (shape.getNumNodes() == 0)
        return;
    // The shape is source and target at once, so this call relies on initMirrored coping with
    // that.
    shape.initMirrored(shape);
    shape.cleanUp(false, false);
}

void doubleUp(EditableShape& shape, CurveTable& table)
{
    if (shape.getNumNodes() == 0 || shape.getNumNodes() > kDoubleUpLimit)
        return;
    // The copy is taken first because both insertions overwrite parts of the shape. The breakpoint
    // at 0.5 gives each half a segment boundary to end on.
    const EditableShape copy(shape);
    splitAt(shape, 0.5f, table);
    shape.insertShape(copy, 0.0f, 0.5f, true);
    shape.repair(true);
    shape.insertShape(copy, 0.5f, 1.0f, true);
    shape.repair(true);
}

namespace
{
// Moves both ends by one period when `end` left [0, 1].
void wrapPeriod(EditableSegment& s, float end)
{
    // Strictly beyond 1 or below 0: an end exactly on the border stays, so a segment may still
    // finish at x = 1.
    if (end > 1.0f)
    {
        s.x0 -= 1.0f;
        s.x1 -= 1.0f;
    }
    else if (end < 0.0f)
    {
        s.x0 += 1.0f;
        s.x1 += 1.0f;
    }
}
} // namespace

// Shifts every segment by the width of the one that crosses the border, then wraps it by a period.
// Rolling [0, 0.75], [0.75, 1] to the right shifts by 0.25 and gives [0, 0.25], [0.25, 1].
void rollPoints(EditableShape& shape, bool right)
{
    shape.repair(true);
    EditableShape work(shape);
    int n = work.getNumNodes();
    if (n < 2)
        return;
    const EditableSegment& first = work.node(0);
    const EditableSegment& last = work.node(n - 1);
    if (last.y1 != first.y0)
    {
        work.appendNode(
            std::make_unique<EditableSegment>(last.x1, last.y1, 0.5f, 0.5f, last.x1, first.y0));
        ++n;
    }

    // Zero-width segments at an end are skipped: at most four are looked at.
    float shift = 0.0f;
    int startIndex = -1;
    if (right)
    {
        for (int i = n - 1; i >= std::max(0, n - 4); --i)
            if (work.node(i).x0 < 1.0f)
            {
                shift = 1.0f - work.node(i).x0;
                startIndex = i;
                break;
            }
    }
    else
    {
        for (int i = 0; i < std::min(4, n); ++i)
            if (work.node(i).x1 > 0.0f)
            {
                shift = -work.node(i).x1;
                // May equal n; the remainder in the loop below brings it back to 0.
                startIndex = i + 1;
                break;
            }
    }
    if (startIndex < 0)
        return;

    // Moved in rotation order, which is their order along x afterwards.
    EditableShape moved;
    for (int j = 0; j < n; ++j)
    {
        EditableSegment& s = work.node((startIndex + j) % n);
        // The ends are shifted and wrapped one after the other. For 0.75 to 1 shifted by 0.25, x0
        // becomes 1 and stays, then x1 becomes 1.25 and pulls both back, leaving 0 to 0.25.
        s.x0 += shift;
        wrapPeriod(s, s.x0);
        s.x1 += shift;
        wrapPeriod(s, s.x1);
        auto copy = std::make_unique<EditableSegment>();
        copy->copyFrom(s, false, true);
        moved.appendNode(std::move(copy));
    }
    // assignNodes takes these three from its source, so without the copies the shape would get
    // those of a freshly made one.
    moved.LI = shape.LI;
    moved.ST = shape.ST;
    moved.SP = shape.SP;
    assignNodes(shape, moved);
    shape.repair(true);
}

void fitEnds(EditableShape& shape, float startY, float endY)
{
    const int n = shape.getNumNodes();
    if (n == 0)
        return;
    // Both offsets are measured before the loop, which changes the very values they come from.
    const float a = startY - shape.node(0).y0;
    const float b = endY - shape.node(n - 1).y1;
    for (auto& p : shape.nodes)
    {
        EditableSegment& s = *p;
        // The offset depends on x alone, so ends that meet in one point stay together. With a =
        // 0.2 and b = 0, a point at x = 0.25 rises by 0.15.
        s.y0 = clamp01((1.0f - s.x0) * a + s.x0 * b + s.y0);
        s.y1 = clamp01((1.0f - s.x1) * a + s.x1 * b + s.y1);
        s.normalise();
    }
}

void removeSelectedPoints(EditableShape& shape)
{
    // Each merge renumbers the nodes, so the search starts over. It begins at 1 to spare the first
    // point, and a refused merge ends the loop, which would otherwise find the same point forever.
    for (;;)
    {
        int j = -1;
        for (int i = 1; i < shape.getNumNodes(); ++i)
            if (seg::startSelected(shape.node(i)))
            {
                j = i;
                break;
            }
        if (j < 0 || !shape.mergeAt(j))
            return;
    }
}

void toggleLoop(EditableShape& shape, int pointIndex)
{
    const int n = shape.getNumNodes();
    if (pointIndex != 0 || n == 0)
        return;
    // Switching the loop off leaves the first point at its present height.
    shape.LI = !shape.LI;
    if (shape.LI)
        shape.node(0).moveStartSnapped(0.0f, shape.node(n - 1).y1, 0.0f, 0.0f, 0.0f, 1.0f, 0, 0);
}

void normaliseAll(EditableShape& shape)
{
    for (auto& s : shape.nodes)
        s->normalise();
}

// Takes ownership of the segment; a null one is ignored.
void appendSegment(EditableShape& shape, std::unique_ptr<EditableSegment> segment)
{
    if (segment)
        shape.appendNode(std::move(segment));
}

// The new list is complete before the old one is replaced, so shape and source may be the same
// object. References to the shape's former segments are invalid afterwards.
void assignNodes(EditableShape& shape, const EditableShape& source)
{
    EditableShape::NodeList fresh;
    fresh.reserve(source.nodes.size());
    for (const auto& s : source.nodes)
    {
        auto n = std::make_unique<EditableSegment>();
        n->copyFrom(*s, false, true); // geometry normalised, valid and carried words copied
        seg::startSelected(*n) = seg::controlSelected(*n) = seg::endSelected(*n) = false;
        seg::clearDragFlags(*n);
        seg::startHighlight(*n) = seg::endHighlight(*n) = 0.0f;
        fresh.push_back(std::move(n));
    }
    shape.LI = source.LI;
    shape.ST = source.ST;
    shape.SP = source.SP;
    shape.nodes = std::move(fresh);
}

void setHighlights(EditableShape& shape, float level)
{
    for (auto& s : shape.nodes)
        seg::startHighlight(*s) = seg::endHighlight(*s) = level;
}

void highlightRange(EditableShape& shape, float from, float to, float level)
{
    for (auto& s : shape.nodes)
    {
        // Both borders are included, so a point exactly on one flashes from both of its segments.
        seg::startHighlight(*s) = from <= s->x0 && s->x0 <= to ? level : 0.0f;
        seg::endHighlight(*s) = from <= s->x1 && s->x1 <= to ? level : 0.0f;
    }
}

std::unique_ptr<EditableShape> makeStraightLine()
{
    auto shape = std::make_unique<EditableShape>();
    shape->appendNode(std::make_unique<EditableSegment>(0.0f, 0.0f, 0.5f, 0.5f, 1.0f, 1.0f));
    return shape;
}
} // namespace shapeedit
