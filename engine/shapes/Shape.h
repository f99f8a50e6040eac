#pragma once

#include "engine/shapes/CurveTable.h"

#include <vector>

class EditableShape;

// One segment of a shape. (cx, cy) is the bend control point relative to the segment's box:
// 0 = the start's coordinate, 1 = the end's, (0.5, 0.5) a straight line. cy runs from y0 to y1
// whichever way the segment goes.
struct ShapeSegment
{
    float x0 = 0.0f;
    float y0 = 0.0f;
    float cx = 0.5f;
    float cy = 0.5f;
    float x1 = 1.0f;
    float y1 = 1.0f;

    ShapeSegment() = default;
    ShapeSegment(float x0_, float y0_, float cx_, float cy_, float x1_, float y1_)
        : x0(x0_), y0(y0_), cx(cx_), cy(cy_), x1(x1_), y1(y1_)
    {
    }

    void set(float x0_, float y0_, float cx_, float cy_, float x1_, float y1_)
    {
        x0 = x0_;
        y0 = y0_;
        cx = cx_;
        cy = cy_;
        x1 = x1_;
        y1 = y1_;
    }

    // Sets (cx, cy) so that the control point lies at the absolute point (px, py).
    void toLocal(float px, float py);

    bool operator==(const ShapeSegment& o) const
    {
        return x0 == o.x0 && y0 == o.y0 && cx == o.cx && cy == o.cy && x1 == o.x1 && y1 == o.y1;
    }
    bool operator!=(const ShapeSegment& o) const { return !(*this == o); }
};

struct ShapePoint
{
    float x = 0.0f;
    float y = 0.0f;
};

// A curve on [0, 1] as an ordered list of segments. The segment list itself may be absent, but
// only after clear().
class Shape
{
public:
    static constexpr int kSpareWords = 7;
    static constexpr int kFreshnessWord = 3; // set to 1 on each new current shape of a generator

    Shape() = default;
    Shape(const Shape& other);
    explicit Shape(const EditableShape& editable);
    // Replaces segments, LI, ST and SP; spare words and the search hint stay.
    Shape& operator=(const Shape& other)
    {
        assign(other);
        return *this;
    }

    // The straight line from (0, 0) to (1, 1) that stands in wherever a shape is missing.
    static Shape makeDefault();

    void assign(const Shape& other);
    void assignEditable(const EditableShape& editable);
    void toEditable(EditableShape& editable) const;

    // Deletes every segment and the list; the list becomes absent.
    void clear();
    bool hasSegmentList() const { return listPresent; }
    int getNumSegments() const { return static_cast<int>(segments.size()); }
    // Appends unless the list is absent; returns the stored segment or null.
    ShapeSegment* appendSegment(const ShapeSegment& segment);

    // Inline, with the table's evaluation: the generators read a shape at every sample.
    inline int findSegment(float x);
    inline float valueAt(float x, CurveTable& table);
    inline float valueAndSegmentAt(float x, int& index, CurveTable& table);
    // valueAt for each of n positions, in order.
    void valuesAt(const float* x, float* out, int n, CurveTable& table);
    // Start point of every segment, then the end point of the last.
    std::vector<ShapePoint> getBreakpoints() const;

    // Resamples onto n equal steps, keeping old breakpoints that lie on the grid.
    void resample(int n, CurveTable& table);
    // Resamples onto n equal steps with a vertical step wherever the curve jumps at a grid line.
    void resampleKeepingSteps(int n, CurveTable& table);

    // Same segments and attributes (the search hint and the spare words are not compared).
    bool sameCurve(const Shape& o) const
    {
        return listPresent == o.listPresent && segments == o.segments && LI == o.LI && ST == o.ST &&
               SP == o.SP;
    }

    std::vector<ShapeSegment> segments;
    bool LI = false;
    float ST = 0.0f;
    float SP = 1.0f;
    float spare[kSpareWords] = {0, 0, 0, 0, 0, 0, 0};
    int cachedIndex = 0;

private:
    void rebuildFrom(const std::vector<ShapePoint>& points, const std::vector<ShapePoint>& mids,
                     bool endAtOne);

    bool listPresent = true;
};

void deleteShape(Shape* shape);

inline int Shape::findSegment(float x)
{
    const int count = getNumSegments();
    if (count == 0)
        return -1;
    if (x <= 0.0f)
        return 0;
    if (x >= 1.0f)
        return count - 1;
    if (cachedIndex < 0 || cachedIndex >= count)
        cachedIndex = 0;
    for (int i = 0; i < count; ++i)
    {
        int j = cachedIndex + i;
        if (j >= count)
            j -= count;
        const ShapeSegment& s = segments[static_cast<size_t>(j)];
        if (s.x0 <= x && x < s.x1)
        {
            cachedIndex = j;
            return j;
        }
    }
    return -1;
}

inline float Shape::valueAndSegmentAt(float x, int& index, CurveTable& table)
{
    if (x < 0.0f)
        x = 0.0f;
    else if (x > 1.0f)
        x = 1.0f;
    if (segments.empty())
        return 0.5f;
    if (x == 0.0f)
    {
        index = 0;
        return segments.front().y0;
    }
    if (x == 1.0f)
    {
        index = getNumSegments() - 1;
        return segments.back().y1;
    }
    const int i = findSegment(x);
    if (i < 0)
        return 0.5f;
    index = i;
    const ShapeSegment& s = segments[static_cast<size_t>(i)];
    if (x < s.x0 || x > s.x1)
        return 0.5f;
    return table.evaluate(x, s.x0, s.x1, s.y0, s.y1, s.cx, s.cy, s.x1 - s.x0, s.y1 - s.y0);
}

inline float Shape::valueAt(float x, CurveTable& table)
{
    int unused = 0;
    return valueAndSegmentAt(x, unused, table);
}
