/*
 * Implements the editor's working form of a shape: segments that can be moved, snapped, split and
 * merged, and the list operations that mirror, crop, paste and rescale them. A segment stores its
 * bend as fractions of its own box, so moving an end carries the bend along, while merging and
 * splitting go through absolute points and convert back. dx, dy and valid are derived and follow
 * the end points only through normalise. Operations that rebuild the list collect the new nodes
 * first and replace the old ones last. The conversions at the end carry geometry and the three
 * header values to and from Shape.
 */
#include "engine/shapes/EditableShape.h"

#include "engine/shapes/Shape.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{
float clamp01(float v)
{
    // NaN passes through, since both comparisons are false for it; clampBend exists for that case.
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

// For bends computed by intersecting tangents: a degenerate box must not leave a NaN behind.
float clampBend(float v)
{
    // A box of zero height can give 0/0, which becomes the middle, or a nonzero value over 0,
    // which is infinite and clamps to 0 or 1.
    return std::isnan(v) ? 0.5f : clamp01(v);
}

// The lower bound wins when the bounds cross.
float clampLowerFirst(float v, float lo, float hi)
{
    if (v < lo)
        return lo;
    if (v > hi)
        return hi;
    return v;
}

float awayFromZero(float v)
{
    // Keeps the sign while giving slopes a usable divisor: -0.0002 becomes -0.001, and 0 becomes
    // 0.001.
    if (std::fabs(v) < 0.001f)
        return v < 0.0f ? -0.001f : 0.001f;
    return v;
}

// Keeps a bend from collapsing into one corner of its box.
void limitCorner(float& cx, float& cy)
{
    if (cx < 0.15f && cy < 0.15f)
        cx = cy = 0.15f;
    else if (cx > 0.85f && cy > 0.85f)
        cx = cy = 0.85f;
}
} // namespace

EditableSegment::EditableSegment(float x0_, float y0_, float cx_, float cy_, float x1_, float y1_)
    : x0(clamp01(x0_)), y0(clamp01(y0_)), cx(clamp01(cx_)), cy(clamp01(cy_)), x1(clamp01(x1_)),
      y1(clamp01(y1_))
{
    normalise();
}

void EditableSegment::initFull(float x0_, float y0_, float cx_, float cy_, float x1_, float y1_,
                               float flash1, float flash2)
{
    *this = EditableSegment();
    x0 = x0_;
    y0 = y0_;
    cx = cx_;
    cy = cy_;
    x1 = x1_;
    y1 = y1_;
    flashLevel1 = flash1;
    flashLevel2 = flash2;
    normalise();
}

// Has to run after any direct write to the end points, because tangentAt, setControlFromPoint and
// mergeAt read dx and dy instead of computing them.
void EditableSegment::normalise()
{
    if (x1 < x0)
        std::swap(x0, x1);
    dx = x1 - x0;
    dy = y1 - y0;
    // Both extents must reach 0.005, so a flat or a vertical segment counts as not valid.
    valid = std::fabs(dx) >= 0.005f && std::fabs(dy) >= 0.005f;
}

void EditableSegment::setControlPoint(float cx_, float cy_)
{
    cx = clamp01(cx_);
    cy = clamp01(cy_);
}

// Takes an absolute point, limits it to the box and stores it as fractions of the box. dx and dy
// must be current.
void EditableSegment::setControlFromPoint(float px, float py)
{
    float qx = std::min(x1, std::max(x0, px));
    if (dx > 0.0f)
        qx = (qx - x0) / dx;
    float qy = py;
    if (dy > 0.0f)
        qy = (std::min(y1, std::max(y0, py)) - y0) / dy;
    else if (dy < 0.0f)
        qy = 1.0f - (std::min(y0, std::max(y1, py)) - y1) / std::fabs(dy);
    cx = clamp01(qx);
    cy = clamp01(qy);
}

void EditableSegment::copyGeometry(const EditableSegment& s, bool rotate)
{
    if (rotate)
    {
        x0 = s.y0;
        y0 = 1.0f - s.x0;
        x1 = s.y1;
        y1 = 1.0f - s.x1;
        // The bend fractions just trade places, with no 1 - c: on a rising segment the new dy is
        // -s.dx, so y0 + dy * cy equals 1 - (s.x0 + s.dx * s.cx).
        cx = s.cy;
        cy = s.cx;
    }
    else
    {
        x0 = s.x0;
        y0 = s.y0;
        cx = s.cx;
        cy = s.cy;
        x1 = s.x1;
        y1 = s.y1;
        dx = s.dx;
        dy = s.dy;
    }
    normalise();
}

void EditableSegment::copyFrom(const EditableSegment& s, bool rotate, bool keepSelection)
{
    // Copying onto itself would otherwise clear removeMark and, without keepSelection, the
    // selection.
    if (this == &s)
        return;
    copyGeometry(s, rotate);
    // Replaces the flag that copyGeometry has just recomputed, so this has to stay after that
    // call.
    valid = s.valid;
    removeMark = false;
    editorFlagA = s.editorFlagA;
    flashLevel1 = s.flashLevel1;
    std::copy(s.displayA, s.displayA + 2, displayA);
    flashLevel2 = s.flashLevel2;
    std::copy(s.displayB, s.displayB + 2, displayB);
    flashHold1 = s.flashHold1;
    flashHold2 = s.flashHold2;
    editorFlagB = s.editorFlagB;
    std::copy(s.editorWords, s.editorWords + 3, editorWords);
    std::copy(s.editorFloats, s.editorFloats + 10, editorFloats);
    std::copy(s.editorInts, s.editorInts + 2, editorInts);
    if (keepSelection)
    {
        std::copy(s.selectFlags, s.selectFlags + 3, selectFlags);
        std::copy(s.selectLevels, s.selectLevels + 3, selectLevels);
    }
    else
    {
        clearSelection();
    }
}

void EditableSegment::clearSelection()
{
    for (int i = 0; i < 3; ++i)
    {
        selectFlags[i] = false;
        selectLevels[i] = 0.0f;
    }
}

void snapToGrid(float& value, float min, float max, int n)
{
    if (n < 2)
        return;
    const float nf = static_cast<float>(n);
    const float inv = 1.0f / nf;
    // Rounds to the nearest line: with n = 4, 0.6 gives floor(2.9) / 4 = 0.5.
    float r = std::floor(nf * value + 0.5f) * inv;
    // A line outside the bounds gives way to the first line inside them; with no line inside,
    // to the bound nearest to it (not the far one, which would throw the value across).
    if (r < min)
    {
        // Works as a ceiling that leaves a bound lying on a line where it is. With n = 4, min =
        // 0.55 gives floor(3.2) / 4 = 0.75, while min = 0.5 gives floor(2.999999) / 4 = 0.5. If
        // max were 0.7, the 0.75 would be rejected and the value would become 0.55.
        r = std::floor(nf * min + 0.99999899f) * inv;
        if (r > max)
            r = min;
    }
    else if (r > max)
    {
        r = std::floor(nf * max) * inv;
        if (r < min)
            r = max;
    }
    value = clampLowerFirst(r, min, max);
}

void EditableSegment::moveStartSnapped(float x, float y, float xMin, float xMax, float yMin,
                                       float yMax, int gridX, int gridY)
{
    // A NaN or infinite coordinate leaves the old one in place, which is still snapped and limited
    // below.
    if (std::isfinite(x))
        x0 = x;
    if (std::isfinite(y))
        y0 = y;
    snapToGrid(x0, xMin, xMax, gridX);
    snapToGrid(y0, yMin, yMax, gridY);
    // Needed although snapToGrid clamps as well, because it returns before clamping when the grid
    // has fewer than 2 lines. moveStart passes 0 and relies on this.
    x0 = clampLowerFirst(x0, xMin, xMax);
    y0 = clampLowerFirst(y0, yMin, yMax);
    normalise();
}

void EditableSegment::moveEndSnapped(float x, float y, float xMin, float xMax, float yMin,
                                     float yMax, int gridX, int gridY)
{
    if (std::isfinite(x))
        x1 = x;
    if (std::isfinite(y))
        y1 = y;
    snapToGrid(x1, xMin, xMax, gridX);
    snapToGrid(y1, yMin, yMax, gridY);
    x1 = clampLowerFirst(x1, xMin, xMax);
    y1 = clampLowerFirst(y1, yMin, yMax);
    normalise();
}

// Searches by brute force: walks the curve in even steps of t and keeps the closest point, the
// lower t winning a tie.
float nearestBezierParameter(const EditableSegment& n, float px, float py, float qx, float qy)
{
    const float len = std::sqrt(n.dx * n.dx + n.dy * n.dy);
    // Adds 2000 samples per unit of chord length to a base of 100, so a chord of 0.5 gets m =
    // 1100.
    const int m = 100 - static_cast<int>(len * -2000.0f);
    if (m <= 1)
        return 0.0f;
    float best = 10000.0f;
    float bestT = 0.0f;
    // Begins at 1, so t = 0 is not tried: for the start point itself the result is normally the
    // first small step. The last step is exactly t = 1.
    for (int j = 1; j < m; ++j)
    {
        const float t = static_cast<float>(j) / static_cast<float>(m - 1);
        const float s = 1.0f - t;
        const float x = n.x0 * s * s * s + 3.0f * qx * s * t + n.x1 * t * t * t;
        const float y = n.y0 * s * s * s + 3.0f * qy * s * t + n.y1 * t * t * t;
        const float d = std::sqrt((x - px) * (x - px) + (y - py) * (y - py));
        if (d < best)
        {
            best = d;
            bestT = t;
        }
    }
    return bestT;
}

bool EditableSegment::tangentAt(float px, float py, float& tx, float& ty) const
{
    const float qx = x0 + dx * cx;
    const float qy = y0 + dy * cy;
    const float t = nearestBezierParameter(*this, px, py, qx, qy);
    const float s = 1.0f - t;
    // Derivative of x0 * s^3 + 3 * qx * s * t + x1 * t^3, the cubic that nearestBezierParameter
    // samples. The result is not normalised; splitNode uses only the ratio ty / tx.
    tx = 3.0f * qx - 3.0f * x0 * s * s - 6.0f * qx * t + 3.0f * x1 * t * t;
    ty = 3.0f * qy - 3.0f * y0 * s * s - 6.0f * qy * t + 3.0f * y1 * t * t;
    return true;
}

//==================================================================================================

EditableShape::EditableShape(const EditableShape& other)
{
    // The nodes are uniquely owned, so each is duplicated. Selections come along, but removeMark
    // is reset by copyFrom.
    nodes.reserve(other.nodes.size());
    for (const auto& n : other.nodes)
    {
        auto copy = std::make_unique<EditableSegment>();
        copy->copyFrom(*n, false, true);
        nodes.push_back(std::move(copy));
    }
    copyHeader(other);
}

void EditableShape::copyHeader(const EditableShape& source)
{
    selectedIndex = source.selectedIndex;
    scratch[0] = scratch[1] = scratch[2] = 0;
    LI = source.LI;
    ST = source.ST;
    SP = source.SP;
}

void deleteEditableShape(EditableShape* shape)
{
    delete shape;
}

void EditableShape::initMirrored(const EditableShape& source)
{
    // Built apart from nodes because source may be this very shape; insertShape's mirrored copy
    // and an in-place flip both work this way.
    NodeList result;
    result.reserve(source.nodes.size());
    for (auto it = source.nodes.rbegin(); it != source.nodes.rend(); ++it)
    {
        const EditableSegment& s = **it;
        auto n = std::make_unique<EditableSegment>();
        n->copyFrom(s, false, true);
        // Reflects x about 0.5 and exchanges the ends, so 0.2 to 0.5 becomes 0.5 to 0.8. The bend
        // fractions are measured from the other corner afterwards, hence 1 - c for both.
        n->x0 = 1.0f - s.x1;
        n->x1 = 1.0f - s.x0;
        n->y0 = s.y1;
        n->y1 = s.y0;
        n->cx = 1.0f - s.cx;
        n->cy = 1.0f - s.cy;
        n->normalise();
        result.push_back(std::move(n));
    }
    if (&source != this)
        copyHeader(source);
    else
        scratch[0] = scratch[1] = scratch[2] = 0;
    nodes = std::move(result);
}

void EditableShape::initFromRange(const EditableShape& source, float a, float b, bool& inRange)
{
    inRange = true;
    if (a >= b)
    {
        a = 0.0f;
        b = 1.0f;
        inRange = false;
    }
    NodeList taken;
    for (const auto& s : source.nodes)
    {
        // A node that reaches over either bound is left out, not cut.
        if (s->x0 >= a && s->x1 <= b)
        {
            EditableSegment stretched = *s;
            // With a = 0.25 and b = 0.75, a node from 0.5 to 0.75 becomes 0.5 to 1. Only x is
            // stretched; the y values stay.
            stretched.x0 = (s->x0 - a) / (b - a);
            stretched.x1 = (s->x1 - a) / (b - a);
            auto n = std::make_unique<EditableSegment>();
            n->copyFrom(stretched, false, false);
            taken.push_back(std::move(n));
        }
    }
    if (taken.size() > 1)
    {
        int first = -1;
        int last = -1;
        for (int i = 0; i < static_cast<int>(taken.size()); ++i)
        {
            // Finds the first and last node with a width, so that vertical steps at either end can
            // be dropped while inner ones stay. If no node has a width, nothing is trimmed.
            if (taken[static_cast<size_t>(i)]->x0 != taken[static_cast<size_t>(i)]->x1)
            {
                if (first < 0)
                    first = i;
                last = i;
            }
        }
        if (first >= 0)
        {
            // The tail goes first; erasing the front earlier would shift the position that last
            // refers to.
            taken.erase(taken.begin() + last + 1, taken.end());
            taken.erase(taken.begin(), taken.begin() + first);
        }
    }
    if (&source != this)
        copyHeader(source);
    else
        scratch[0] = scratch[1] = scratch[2] = 0;
    nodes = std::move(taken);
    if (nodes.empty())
        inRange = false;
}

void EditableShape::clearSelection()
{
    // Clears the flags only: selectLevels and selectedIndex keep their values, unlike the levels
    // in EditableSegment::clearSelection.
    for (auto& n : nodes)
        for (bool& f : n->selectFlags)
            f = false;
}

// Takes ownership. A null node is ignored, a negative index inserts at the front and one past the
// end appends.
void EditableShape::insertNode(std::unique_ptr<EditableSegment> node, int index)
{
    if (!node)
        return;
    if (index < 0)
        index = 0;
    if (index >= getNumNodes())
        nodes.push_back(std::move(node));
    else
        nodes.insert(nodes.begin() + index, std::move(node));
}

bool EditableShape::mergeAt(int i)
{
    const int count = getNumNodes();
    if (i <= 0 || i >= count || count <= 1)
        return false;
    EditableSegment& l = node(i - 1);
    const EditableSegment& r = node(i);
    float px = 0.0f;
    float py = 0.0f;
    // The longer of the two chords decides the bend of the joined node. Its control point is taken
    // in absolute terms before moveEnd changes the left box, then converted to fractions of the
    // new one.
    if (std::sqrt(r.dx * r.dx + r.dy * r.dy) > std::sqrt(l.dx * l.dx + l.dy * l.dy))
    {
        px = r.x0 + r.dx * r.cx;
        py = r.y0 + r.dy * r.cy;
    }
    else
    {
        px = l.x0 + l.dx * l.cx;
        py = l.y0 + l.dy * l.cy;
    }
    l.moveEnd(r.x1, r.y1);
    l.setControlFromPoint(px, py);
    // Read before the erase, which destroys the node that r refers to.
    const bool selected = r.selectFlags[0];
    nodes.erase(nodes.begin() + i);
    return selected;
}

void EditableShape::splitNode(int index, float a, float b, bool flashNew)
{
    if (index < 0 || index >= getNumNodes())
        return;
    EditableSegment& n = node(index);
    // Written as a negated range test so that a NaN position is refused too.
    if (!(a >= n.x0 && a <= n.x1))
        return;

    EditableSegment left;
    EditableSegment right;
    left.copyFrom(n, false, false);
    right.copyFrom(n, false, false);
    if (flashNew)
        right.flashLevel1 = 1.0f;
    left.moveEnd(a, b);
    right.moveStart(a, b);

    float fx = 0, fy = 0, gx = 0, gy = 0, hx = 0, hy = 0;
    // The tangents must come from n while it still has its old shape; it is overwritten with the
    // left half further down.
    n.tangentAt(a, b, fx, fy);
    n.tangentAt(n.x0, n.y0, gx, gy);
    n.tangentAt(n.x1, n.y1, hx, hy);
    fx = awayFromZero(fx);
    gx = awayFromZero(gx);
    hx = awayFromZero(hx);

    // A split on either edge gives one half no width, so both halves then get the neutral middle
    // bend.
    if (gx * fx * hx != 0.0f && left.dx > 0.0f && right.dx > 0.0f)
    {
        const float ms = gy / gx;
        const float mp = fy / fx;
        const float me = hy / hx;
        const float cp = b - mp * a;

        // Each half gets its control point where the tangents at its two ends cross. Nearly
        // parallel tangents cross far away or nowhere, so a slope difference of 0.05 or less gives
        // the middle.
        if (std::fabs(ms - mp) > 0.05f)
        {
            const float c0 = n.y0 - n.x0 * ms;
            // Splitting (0, 0)-(1, 1) with cx = 0, cy = 1 at (0.125, 0.875) gives mp = 1, cp =
            // 0.75 and a very steep ms. The lines cross near (0, 0.75), so left.cx is near 0 and
            // left.cy about 0.75 / 0.875 = 0.86.
            const float xi = (cp - c0) / (ms - mp);
            const float yi = xi * ms + c0;
            left.cx = clampBend((xi - left.x0) / (left.x1 - left.x0));
            left.cy = clampBend((yi - left.y0) / (left.y1 - left.y0));
            limitCorner(left.cx, left.cy);
        }
        else
        {
            left.cx = left.cy = 0.5f;
        }

        if (std::fabs(mp - me) > 0.05f)
        {
            const float c1 = n.y1 - me * n.x1;
            const float xi = (c1 - cp) / (mp - me);
            const float yi = xi * mp + cp;
            right.cx = clampBend((xi - right.x0) / (right.x1 - right.x0));
            right.cy = clampBend((yi - right.y0) / (right.y1 - right.y0));
            limitCorner(right.cx, right.cy);
        }
        else
        {
            right.cx = right.cy = 0.5f;
        }
    }
    else
    {
        left.cx = left.cy = 0.5f;
        right.cx = right.cy = 0.5f;
    }

    // The left half is written into the existing node, which keeps its selection and display
    // state; the right half is a new node with the selection cleared.
    n.x0 = left.x0;
    n.y0 = left.y0;
    n.cx = left.cx;
    n.cy = left.cy;
    n.x1 = left.x1;
    n.y1 = left.y1;
    n.dx = left.dx;
    n.dy = left.dy;
    n.valid = left.valid;
    n.normalise();
    auto inserted = std::make_unique<EditableSegment>();
    inserted->copyFrom(right, false, false);
    nodes.insert(nodes.begin() + index + 1, std::move(inserted));
}

void EditableShape::insertShape(const EditableShape& source, float a, float b, bool copyFlash)
{
    if (a == b)
        return;
    // A private copy, so a shape can be pasted into itself; a reversed range mirrors that copy and
    // then puts the bounds in order.
    EditableShape pasted(source);
    if (a > b)
    {
        pasted.initMirrored(source);
        std::swap(a, b);
    }

    std::vector<EditableSegment> result;
    // d and e hold the end of the last node taken. Values are not negative in the unit square, so
    // e = -1 means there is none yet and no bridge is needed.
    float d = -1.0f;
    float e = -1.0f;

    if (a > 0.0f)
    {
        for (const auto& n : nodes)
        {
            // Keeps whole nodes before the range and drops one that crosses a. With nodes 0 to 0.4
            // and 0.4 to 1 and a = 0.5, the first stays and a straight bridge covers 0.4 to 0.5.
            if (n->x0 < a && n->x1 <= a)
            {
                EditableSegment s;
                s.initFull(n->x0, n->y0, n->cx, n->cy, n->x1, n->y1, n->flashLevel1,
                           n->flashLevel2);
                result.push_back(s);
                d = n->x1;
                e = n->y1;
            }
        }
    }

    bool first = true;
    for (const auto& n : pasted.nodes)
    {
        EditableSegment s((b - a) * n->x0 + a, n->y0, n->cx, n->cy, (b - a) * n->x1 + a, n->y1);
        if (first && e >= 0.0f)
        {
            EditableSegment bridge;
            bridge.initFull(d, e, 0.5f, 0.5f, s.x0, s.y0, 1.0f, 1.0f);
            result.push_back(bridge);
        }
        first = false;
        if (copyFlash)
            s.flashLevel1 = s.flashLevel2 = 1.0f;
        result.push_back(s);
        d = s.x1;
        e = s.y1;
    }

    if (b < 1.0f)
    {
        first = true;
        for (const auto& n : nodes)
        {
            if (n->x0 >= b && n->x1 > b)
            {
                if (first && e >= 0.0f)
                {
                    EditableSegment bridge;
                    bridge.initFull(d, e, 0.5f, 0.5f, n->x0, n->y0, 1.0f, 1.0f);
                    result.push_back(bridge);
                }
                first = false;
                EditableSegment s;
                s.initFull(n->x0, n->y0, n->cx, n->cy, n->x1, n->y1, n->flashLevel1,
                           n->flashLevel2);
                result.push_back(s);
            }
        }
    }

    // With nothing collected the shape keeps its old nodes.
    if (result.empty())
        return;
    nodes.clear();
    for (const EditableSegment& r : result)
    {
        // Fresh nodes: geometry is clamped to the unit square, and selection and display state
        // start at their defaults.
        auto n = std::make_unique<EditableSegment>(r.x0, r.y0, r.cx, r.cy, r.x1, r.y1);
        if (copyFlash)
        {
            n->flashLevel1 = r.flashLevel1;
            n->flashLevel2 = r.flashLevel2;
        }
        nodes.push_back(std::move(n));
    }
}

void EditableShape::getValueRange(float& min, float& max) const
{
    min = 1.0f;
    max = 0.0f;
    for (const auto& n : nodes)
    {
        min = std::min(min, std::min(n->y0, n->y1));
        max = std::max(max, std::max(n->y0, n->y1));
    }
    // An empty shape still has min = 1 and max = 0 here and reports the full range.
    if (max < min || (min <= 0.0f && max >= 1.0f))
    {
        min = 0.0f;
        max = 1.0f;
    }
}

void EditableShape::rescaleValues(float a, float b)
{
    float lo = 1.0f;
    float hi = 0.0f;
    for (const auto& n : nodes)
    {
        lo = std::min(lo, std::min(n->y0, n->y1));
        hi = std::max(hi, std::max(n->y0, n->y1));
    }
    // A flat shape has hi equal to lo and would divide by zero below.
    if (nodes.empty() || lo >= hi || (lo <= 0.0f && hi >= 1.0f))
        return;
    for (auto& n : nodes)
    {
        // Stretches to 0 to 1 first, then maps to a to b. With lo = 0.2, hi = 0.6, a = 0.5 and b =
        // 1, a value of 0.3 becomes 0.25 and then 0.625. moveStart and moveEnd clamp the results
        // and refresh dy.
        const float v0 = (n->y0 - lo) / (hi - lo);
        const float v1 = (n->y1 - lo) / (hi - lo);
        n->moveStart(n->x0, v0);
        n->moveEnd(n->x1, v1);
    }
    for (auto& n : nodes)
    {
        const float v0 = (b - a) * n->y0 + a;
        const float v1 = (b - a) * n->y1 + a;
        n->moveStart(n->x0, v0);
        n->moveEnd(n->x1, v1);
    }
}

//==================================================================================================
// Conversions between the two forms of a shape.

Shape::Shape(const EditableShape& editable)
    : LI(editable.LI), ST(editable.ST), SP(editable.SP), cachedIndex(0)
{
    segments.reserve(editable.nodes.size());
    for (const auto& n : editable.nodes)
        segments.emplace_back(n->x0, n->y0, n->cx, n->cy, n->x1, n->y1);
}

void Shape::assignEditable(const EditableShape& editable)
{
    segments.clear();
    // Set even when there are no nodes, so an empty list still counts as present.
    listPresent = true;
    segments.reserve(editable.nodes.size());
    for (const auto& n : editable.nodes)
        segments.emplace_back(n->x0, n->y0, n->cx, n->cy, n->x1, n->y1);
    LI = editable.LI;
    ST = editable.ST;
    SP = editable.SP;
}

// Replaces the nodes and the three header values; selectedIndex and scratch stay as they were. The
// segment constructor clamps, so values outside [0, 1] do not survive the conversion.
void Shape::toEditable(EditableShape& editable) const
{
    editable.nodes.clear();
    for (const ShapeSegment& s : segments)
        editable.nodes.push_back(
            std::make_unique<EditableSegment>(s.x0, s.y0, s.cx, s.cy, s.x1, s.y1));
    editable.LI = LI;
    editable.ST = ST;
    editable.SP = SP;
}
