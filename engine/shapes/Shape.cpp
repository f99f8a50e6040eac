/*
 * Stores a curve as segments whose bend is relative to their own box, and copies, reads and
 * resamples it. Both resampling methods first sample the present curve into points and mid values,
 * and only then call rebuildFrom, which drops the old segments and turns each mid value into a
 * bend through toLocal. Reading goes through findSegment, which writes cachedIndex, so even two
 * readers of one Shape on different threads need a guard.
 */
#include "engine/shapes/Shape.h"

#include "engine/shapes/CurveTable.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{
float clamp01(float v)
{
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

// Breakpoints within this distance of a grid line count as lying on it.
constexpr float kGridTolerance = 0.00001f;
// A jump larger than this at a grid line is kept as a vertical step.
constexpr float kStepThreshold = 0.00390625f;
} // namespace

// The point is first held inside the segment's box. On an axis where the box has no extent there
// is nothing to divide by, so the absolute coordinate itself is kept, clamped to 0 to 1.
void ShapeSegment::toLocal(float px, float py)
{
    float qx = std::min(x1, std::max(x0, px));
    if (x1 - x0 > 0.0f)
        qx = (qx - x0) / (x1 - x0);

    float qy = py;
    const float d = y1 - y0;
    if (d > 0.0f)
        qy = (std::min(y1, std::max(y0, py)) - y0) / d;
    else if (d < 0.0f)
        qy = 1.0f - (std::min(y0, std::max(y1, py)) - y1) / std::fabs(d);

    cx = clamp01(qx);
    cy = clamp01(qy);
}

// Unlike assign, this copies the spare words too, and the search hint starts afresh.
Shape::Shape(const Shape& other)
    : segments(other.segments), LI(other.LI), ST(other.ST), SP(other.SP), cachedIndex(0),
      listPresent(other.listPresent)
{
    std::copy(other.spare, other.spare + kSpareWords, spare);
}

Shape Shape::makeDefault()
{
    Shape s;
    s.segments.emplace_back(0.0f, 0.0f, 0.5f, 0.5f, 1.0f, 1.0f);
    return s;
}

// The hint kept here may no longer fit the new segments; findSegment checks its range and goes
// round the whole list from it.
void Shape::assign(const Shape& other)
{
    if (this == &other)
        return;
    segments = other.segments;
    listPresent = other.listPresent;
    LI = other.LI;
    ST = other.ST;
    SP = other.SP;
}

// Afterwards appendSegment refuses segments until an assignment from a shape with a list, or
// rebuildFrom, brings the list back.
void Shape::clear()
{
    segments.clear();
    segments.shrink_to_fit();
    listPresent = false;
}

void deleteShape(Shape* shape)
{
    if (shape == nullptr)
        return;
    shape->clear();
    delete shape;
}

// The returned pointer holds only until the segment vector next reallocates or is replaced.
// Neither order nor overlap is checked, so the caller appends from left to right.
ShapeSegment* Shape::appendSegment(const ShapeSegment& segment)
{
    if (!listPresent)
        return nullptr;
    segments.push_back(segment);
    return &segments.back();
}

void Shape::valuesAt(const float* x, float* out, int n, CurveTable& table)
{
    int j = 0;
    while (j < n)
    {
        // A position inside (0, 1) starts a run over the positions after it that stay in its
        // segment: findSegment would find that segment first for each of them.
        const float first = x[j];
        const int i = first > 0.0f && first < 1.0f ? findSegment(first) : -1;
        if (i < 0)
        {
            out[j] = valueAt(first, table);
            ++j;
            continue;
        }
        const ShapeSegment& s = segments[static_cast<size_t>(i)];
        int end = j + 1;
        // The end x1 is excluded, as in findSegment. With segments meeting at 0.5, positions 0.1,
        // 0.2, 0.6 make one run of two and one of one; positions in order give the longest runs.
        while (end < n && x[end] > 0.0f && x[end] < 1.0f && s.x0 <= x[end] && x[end] < s.x1)
            ++end;
        table.evaluateRun(x + j, out + j, end - j, s.x0, s.x1, s.y0, s.y1, s.cx, s.cy);
        j = end;
    }
}

// Ends of inner segments are left out, so a jump shows only where a zero-width segment carries it.
std::vector<ShapePoint> Shape::getBreakpoints() const
{
    std::vector<ShapePoint> points;
    if (segments.empty())
        return points;
    points.reserve(segments.size() + 1);
    for (const ShapeSegment& s : segments)
        points.push_back({s.x0, s.y0});
    points.push_back({segments.back().x1, segments.back().y1});
    return points;
}

// mids[k] belongs to the segment from points[k] to points[k + 1], so callers must push the two
// lists in step. A segment without a mid becomes straight. Fewer than two points leave a present
// but empty list.
void Shape::rebuildFrom(const std::vector<ShapePoint>& points, const std::vector<ShapePoint>& mids,
                        bool endAtOne)
{
    segments.clear();
    listPresent = true;
    cachedIndex = 0;
    if (points.size() < 2)
        return;
    segments.reserve(points.size() - 1);
    for (size_t k = 0; k + 1 < points.size(); ++k)
    {
        ShapePoint a = points[k];
        ShapePoint b = points[k + 1];
        // A grid position i * (1 / n) can miss 1 by rounding; setting it exactly leaves no gap
        // before the end for findSegment to fall into.
        if (endAtOne && k + 2 == points.size() && b.x != 1.0f)
            b.x = 1.0f;

        // The bend comes from the clamped box; the segment keeps its own coordinates.
        float bx0 = clamp01(a.x);
        float bx1 = clamp01(b.x);
        if (bx0 > bx1)
            std::swap(bx0, bx1);
        ShapeSegment box(bx0, clamp01(a.y), 0.5f, 0.5f, bx1, clamp01(b.y));
        const ShapePoint m =
            k < mids.size() ? mids[k] : ShapePoint{(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f};
        box.toLocal(m.x, m.y);
        segments.emplace_back(a.x, a.y, box.cx, box.cy, b.x, b.y);
    }
}

void Shape::resample(int n, CurveTable& table)
{
    if (!listPresent || n < 1)
        return;
    const float step = 1.0f / static_cast<float>(n);
    std::vector<ShapePoint> points;
    std::vector<ShapePoint> mids;
    points.reserve(static_cast<size_t>(n) + 2);
    mids.reserve(static_cast<size_t>(n) + 2);
    const int count = getNumSegments();
    for (int i = 0; i <= n; ++i)
    {
        const float b = static_cast<float>(i) * step;
        const float mc = clamp01(b + step * 0.5f);
        bool matched = false;
        for (int j = 0; j < count; ++j)
        {
            const ShapeSegment s = segments[static_cast<size_t>(j)];
            // Takes the stored start value, since reading the curve this close to a joint could
            // land on either side of it. Two segments starting at the same x both add a point,
            // which preserves a vertical step.
            if (std::fabs(s.x0 - b) < kGridTolerance)
            {
                points.push_back({b, s.y0});
                mids.push_back({mc, valueAt(mc, table)});
                matched = true;
            }
            if (j == count - 1 && std::fabs(s.x1 - b) < kGridTolerance)
                points.push_back({b, s.y1});
        }
        // The point at 1 is not sampled here: the loop above takes it from the last segment's end.
        if (i < n && !matched)
        {
            points.push_back({b, valueAt(clamp01(b), table)});
            mids.push_back({mc, valueAt(mc, table)});
        }
    }
    rebuildFrom(points, mids, false);
}

// On a shape without segments each read gives 0.5, so the result is a flat line at 0.5, and an
// absent list becomes present.
void Shape::resampleKeepingSteps(int n, CurveTable& table)
{
    if (n < 1)
        return;
    const float step = 1.0f / static_cast<float>(n);
    std::vector<ShapePoint> points;
    std::vector<ShapePoint> mids;
    points.reserve(static_cast<size_t>(n) + 2);
    mids.reserve(static_cast<size_t>(n) + 2);
    for (int i = 0; i <= n; ++i)
    {
        const float b = static_cast<float>(i) * step;
        const float g = valueAt(clamp01(b), table);
        if (b > kGridTolerance)
        {
            const float v = valueAt(clamp01(b - kGridTolerance), table);
            // Compares the curve at the grid line with its value just left of it. A jump from 0.2
            // to 0.8 at 0.5 adds (0.5, 0.2) before (0.5, 0.8), a zero-width segment. A continuous
            // slope steeper than about 390 also counts as a jump.
            if (std::fabs(g - v) > kStepThreshold)
            {
                points.push_back({b, v});
                // Keeps mids in step with points; without an entry here each later bend would move
                // to the wrong segment.
                mids.push_back({0.5f, 0.5f});
            }
        }
        points.push_back({b, g});
        if (i < n)
        {
            const float mc = clamp01(b + step * 0.5f);
            mids.push_back({mc, valueAt(mc, table)});
        }
    }
    rebuildFrom(points, mids, true);
}
