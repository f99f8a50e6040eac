#include "gui/shapeeditor/PointSelection.h"

#include "engine/shapes/CurveTable.h"
#include "gui/shapeeditor/EditorSegment.h"
#include "gui/shapeeditor/ShapeOperations.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace shapeedit
{
namespace
{
float clampTo(float v, float lo, float hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}

// Resolves vertical steps between start-selected neighbours i and i + 1 at a block edge: at the
// first pair at two different x the scan stops; at one x the earlier start stays only when
// `keep` says so. Returns false when the scan stopped.
template <typename Keep> bool resolveStep(EditableShape& shape, int i, Keep keep)
{
    EditableSegment& a = shape.node(i);
    EditableSegment& b = shape.node(i + 1);
    if (!seg::startSelected(a) || !seg::startSelected(b))
        return true;
    if (a.x0 != b.x0)
        return false;
    seg::endSelected(a) = false;
    keep(a, b);
    return true;
}
} // namespace

int selectInRect(EditableShape& shape, const ScreenRect& rect, bool withControls, bool rangeMode,
                 bool additive)
{
    const int n = shape.getNumNodes();
    if (!additive)
        for (auto& s : shape.nodes)
            seg::startSelected(*s) = seg::endSelected(*s) = false;
    if (!(rect.w > 0.0f) || !(rect.h > 0.0f))
        return 0;

    const float right = rect.x + rect.w;
    const auto inside = [&](float x, float yScreen)
    { return x >= rect.x && x < right && yScreen >= rect.y && yScreen < rect.y + rect.h; };

    for (auto& p : shape.nodes)
    {
        EditableSegment& s = *p;
        const bool start = inside(s.x0, 1.0f - s.y0);
        const bool end = inside(s.x1, 1.0f - s.y1);
        seg::startSelected(s) = start || (additive && seg::startSelected(s));
        seg::endSelected(s) = end || (additive && seg::endSelected(s));
        if (withControls)
        {
            const bool control = inside(seg::controlX(s), 1.0f - seg::controlY(s));
            seg::controlSelected(s) = control || (additive && seg::controlSelected(s));
        }
    }
    // A shared point is held once, as the later segment's start.
    for (int i = 0; i + 1 < n; ++i)
        if (seg::startSelected(shape.node(i + 1)) && seg::endSelected(shape.node(i)))
            seg::endSelected(shape.node(i)) = false;

    int count = 0;
    for (const auto& s : shape.nodes)
        if (seg::startSelected(*s) || seg::endSelected(*s) ||
            (withControls && seg::controlSelected(*s)))
            ++count;

    if (rangeMode && n > 0)
    {
        // Left edge: of a vertical step only the point right of the edge stays.
        for (int i = 0; i + 1 < n; ++i)
            if (!resolveStep(shape, i,
                             [&](EditableSegment& a, EditableSegment&)
                             { seg::startSelected(a) = a.x0 > rect.x; }))
                break;
        // Right edge: a selected last end on a vertical segment goes; on a wider one the edge is
        // final.
        EditableSegment& last = shape.node(n - 1);
        bool scan = true;
        if (seg::endSelected(last))
        {
            if (last.x0 == last.x1)
                seg::endSelected(last) = false;
            else
                scan = false;
        }
        if (scan)
            for (int i = n - 2; i >= 0; --i)
                if (!resolveStep(shape, i,
                                 [&](EditableSegment&, EditableSegment& b)
                                 { seg::startSelected(b) = b.x0 < right; }))
                    break;
    }
    return count;
}

int selectionKind(const EditableShape& shape, int index)
{
    if (index < 0 || index >= shape.getNumNodes())
        return 0;
    const EditableSegment& s = shape.node(index);
    if (seg::startSelected(s))
        return hitStart;
    if (seg::controlSelected(s))
        return hitControl;
    if (seg::endSelected(s))
        return hitEnd;
    return 0;
}

int hitTestPoint(const EditableShape& shape, float x, float yScreen, float aspect, float& outX,
                 float& outY, int& outSegment, bool pointsOnly)
{
    constexpr float radius = 0.028f;
    constexpr float selectedRadius = 0.035f;
    constexpr float crowdedRadius = 0.003f; // a bend point close to an end
    const float v = 1.0f - yScreen;
    const auto apart = [aspect](float ax, float ay, float bx, float by)
    {
        const float h = (ax - bx) * aspect;
        const float d = ay - by;
        return std::sqrt(h * h + d * d);
    };
    const auto hit = [&](int kind, float px, float py, int i)
    {
        outX = px;
        outY = py;
        outSegment = i;
        return kind;
    };

    const int n = shape.getNumNodes();
    for (int i = 0; i < n; ++i)
    {
        const EditableSegment& s = shape.node(i);
        if (!pointsOnly && s.valid)
        {
            const float qx = seg::controlX(s);
            const float qy = seg::controlY(s);
            const bool crowded =
                apart(qx, qy, s.x0, s.y0) < radius || apart(qx, qy, s.x1, s.y1) < radius;
            if (apart(qx, qy, x, v) < (crowded ? crowdedRadius : radius))
                return hit(hitControl, qx, qy, i);
        }
        if (apart(s.x0, s.y0, x, v) < (seg::startSelected(s) ? selectedRadius : radius))
            return hit(hitStart, s.x0, s.y0, i);
        if (i == n - 1 && apart(s.x1, s.y1, x, v) < (seg::endSelected(s) ? selectedRadius : radius))
            return hit(hitEnd, s.x1, s.y1, i);
    }
    return hitNothing;
}

int hitTest(const EditableShape& shape, float x, float yScreen, float widthPx, float heightPx,
            float& outX, float& outY, int& outSegment, CurveTable& table, bool pointsOnly)
{
    const float aspect = widthPx / heightPx;
    const int kind = hitTestPoint(shape, x, yScreen, aspect, outX, outY, outSegment, pointsOnly);
    if (kind != hitNothing)
        return kind;
    const int k = findSegment(shape, x);
    outSegment = k;
    if (pointsOnly || k < 0)
        return hitNothing;

    const EditableSegment& s = shape.node(k);
    const float v = 1.0f - yScreen;
    const float curveValue = s.y0 + segmentFractionOrNegative(table, s, x) * s.dy;
    const float c = curveValue - v;
    if (std::fabs(c) > 0.2f || c == 0.0f)
        return hitNothing;

    // The curve's x at the mouse's value, from the segment turned a quarter turn (its bend is
    // the inverse curve). Turning swaps a falling segment's ends, so its value is read mirrored
    // within the segment's value range.
    EditableSegment turned;
    turned.copyFrom(s, true, false);
    const float at = s.y1 < s.y0 ? s.y0 + s.y1 - v : v;
    const float b = s.x0 + s.dx * segmentFractionOrNegative(table, turned, at);

    // Foot of the perpendicular from the mouse onto the chord between the curve point at the
    // mouse's value and the one at its x.
    const float d = std::fabs(c);
    const float e = std::fabs(x - b) * aspect;
    const float h = std::sqrt(d * d + e * e);
    const float j = (h - d * d / h) / h;
    const float nearX = b + (x - b) * j;
    const float nearY = v + c * j;
    const float gx = (nearX - x) * aspect;
    const float gy = nearY - v;
    if (std::sqrt(gx * gx + gy * gy) < 0.015f)
    {
        outX = nearX;
        outY = nearY;
        return hitCurve;
    }
    return hitNothing;
}

namespace
{
void setBounds(float* b, float xMin, float xMax)
{
    b[0] = xMin;
    b[1] = xMax;
    b[2] = 0.0f;
    b[3] = 1.0f;
}

// A start point about to be dragged: it stays between its neighbours' far ends (the first at 0).
void prepareStart(EditableShape& shape, int i, float widthPx, float heightPx)
{
    EditableSegment& s = shape.node(i);
    if (i == 0)
        setBounds(seg::startBounds(s), 0.0f, 0.0f);
    else
        setBounds(seg::startBounds(s), shape.node(i - 1).x0, s.x1);
    seg::draggingStart(s) = true;
    seg::draggingEnd(s) = seg::draggingControl(s) = false;
    seg::startOrigin(s)[0] = s.x0;
    seg::startOrigin(s)[1] = s.y0;
    seg::dragStep(s)[0] = 1.0f / widthPx;
    seg::dragStep(s)[1] = -1.0f / heightPx;
    seg::previousIndex(s) = i - 1;
}

// The last end point: it stays at x 1.
void prepareEnd(EditableSegment& s, float widthPx, float heightPx)
{
    seg::endOrigin(s)[0] = s.x1;
    seg::endOrigin(s)[1] = s.y1;
    seg::dragStep(s)[0] = 1.0f / widthPx;
    seg::dragStep(s)[1] = -1.0f / heightPx;
    setBounds(seg::endBounds(s), 1.0f, 1.0f);
    seg::draggingEnd(s) = true;
    seg::nextIndex(s) = -1;
}

void prepareSelectedStarts(EditableShape& shape, float widthPx, float heightPx)
{
    for (int i = 0; i < shape.getNumNodes(); ++i)
        if (seg::startSelected(shape.node(i)))
            prepareStart(shape, i, widthPx, heightPx);
}

// An unbroken run of selected points moves as one: every point may go as far as the run's
// outer neighbours. The first start keeps x 0 and the last end x 1.
void shareGroupBounds(EditableShape& shape)
{
    const int n = shape.getNumNodes();
    const auto selected = [&](int i)
    { return seg::startSelected(shape.node(i)) || seg::endSelected(shape.node(i)); };
    int first = -1;
    int last = -1;
    for (int i = 0; i < n; ++i)
        if (selected(i))
        {
            if (first < 0)
                first = i;
            last = i;
        }
    if (first < 0)
        return;
    for (int i = first; i <= last; ++i)
        if (!selected(i))
            return;

    float lo = std::numeric_limits<float>::max();
    float hi = -lo;
    for (int i = first; i <= last; ++i)
    {
        EditableSegment& s = shape.node(i);
        if (seg::startSelected(s))
        {
            lo = std::min(lo, seg::startBounds(s)[0]);
            hi = std::max(hi, seg::startBounds(s)[1]);
        }
        if (i == n - 1 && seg::endSelected(s))
        {
            lo = std::min(lo, seg::endBounds(s)[0]);
            hi = std::max(hi, seg::endBounds(s)[1]);
        }
    }
    for (int i = std::max(first, 1); i <= last; ++i)
        if (seg::startSelected(shape.node(i)))
            setBounds(seg::startBounds(shape.node(i)), lo, hi);
}

void prepareControl(EditableSegment& s, float widthPx, float heightPx)
{
    seg::setControlOrigin(s, s.cx, s.cy);
    seg::draggingControl(s) = true;
    seg::draggingStart(s) = false;
    // The bend follows the mouse on screen, which runs downward.
    const float sign = s.y0 > s.y1 ? 1.0f : -1.0f;
    seg::dragStep(s)[0] = 1.0f / (std::fabs(s.dx) * widthPx);
    seg::dragStep(s)[1] = sign / (std::fabs(s.dy) * heightPx);
}

bool grabbableControl(const EditableSegment& s)
{
    return s.valid && s.dx != 0.0f && s.dy != 0.0f;
}

void startNewDrag(EditableShape& shape, PointDrag& drag, int segment, bool isEnd, float x, float y)
{
    endDrag(shape);
    drag.segment = segment;
    drag.isEnd = isEnd;
    drag.originX = x;
    drag.originY = y;
}
} // namespace

void beginDragStart(EditableShape& shape, PointDrag& drag, int i, float widthPx, float heightPx)
{
    const int n = shape.getNumNodes();
    if (i < 0 || i >= n)
        return;
    EditableSegment& s = shape.node(i);
    startNewDrag(shape, drag, i, false, s.x0, s.y0);
    prepareStart(shape, i, widthPx, heightPx);
    if (!seg::startSelected(s))
        return;
    prepareSelectedStarts(shape, widthPx, heightPx);
    if (seg::endSelected(shape.node(n - 1)))
        prepareEnd(shape.node(n - 1), widthPx, heightPx);
    shareGroupBounds(shape);
}

void beginDragEnd(EditableShape& shape, PointDrag& drag, int i, float widthPx, float heightPx)
{
    const int n = shape.getNumNodes();
    if (i < 0 || i >= n)
        return;
    if (i < n - 1)
    {
        beginDragStart(shape, drag, i + 1, widthPx, heightPx);
        return;
    }
    EditableSegment& s = shape.node(i);
    startNewDrag(shape, drag, i, true, s.x1, s.y1);
    if (seg::endSelected(s))
    {
        // The selected starts first: preparing the last one's start must not undo its end.
        prepareSelectedStarts(shape, widthPx, heightPx);
        prepareEnd(s, widthPx, heightPx);
        shareGroupBounds(shape);
        return;
    }
    prepareEnd(s, widthPx, heightPx);
}

void beginDragControl(EditableShape& shape, PointDrag& drag, int i, float widthPx, float heightPx)
{
    if (i < 0 || i >= shape.getNumNodes())
        return;
    EditableSegment& s = shape.node(i);
    if (!grabbableControl(s))
        return;
    startNewDrag(shape, drag, i, false, seg::controlX(s), seg::controlY(s));
    prepareControl(s, widthPx, heightPx);
    if (!seg::controlSelected(s))
        return;
    for (auto& p : shape.nodes)
        if (p.get() != &s && seg::controlSelected(*p) && grabbableControl(*p))
            prepareControl(*p, widthPx, heightPx);
}

namespace
{
// The value of a point that was b at the press while the grabbed one went from a to d: values
// above and below the grabbed one are scaled toward 1 and 0.
float scaledValue(float a, float d, float b)
{
    if (b > a)
        return a < 1.0f ? 1.0f - (1.0f - d) / (1.0f - a) * (1.0f - b) : b;
    if (b < a)
        return a > 0.0f ? d / a * b : b;
    return d;
}
} // namespace

void dragPoints(EditableShape& shape, const PointDrag& drag, float dxPx, float dyPx,
                int snapColumns, int snapRows, bool pointMode, float rangeStart, float rangeEnd,
                float tilt, float warp)
{
    const int n = shape.getNumNodes();
    const float m = rangeStart;
    const float o = rangeEnd;
    const bool rangeOpen = o - m > 0.0f;
    const float grabX = drag.originX;
    const float w = clampTo(grabX, m, o);
    // Range mode moves nothing without a range; bend points move in either mode.
    const bool movePoints = pointMode || rangeOpen;

    // Where each dragged start point goes, from its place at the press. All are placed first and
    // written afterwards: a point written while its right neighbour still sits where it was would
    // pass it, and its segment would be turned around.
    struct Placed
    {
        int index;
        float x;
        float y;
    };
    std::vector<Placed> placed;
    for (int i = 0; i < n; ++i)
    {
        EditableSegment& s = shape.node(i);
        if (!movePoints || !seg::draggingStart(s))
            continue;
        const float* step = seg::dragStep(s);
        const float* origin = seg::startOrigin(s);
        EditableSegment probe; // a start within [0, 1] never passes its end at x 1
        probe.x0 = s.x0;
        probe.y0 = s.y0;
        probe.x1 = 1.0f;
        if (pointMode)
        {
            const float* b = seg::startBounds(s);
            probe.moveStartSnapped(origin[0] + dxPx * step[0], origin[1] + dyPx * step[1], b[0],
                                   b[1], b[2], b[3], snapColumns, snapRows);
        }
        else
        {
            const float bx = clampTo(grabX + dxPx * step[0], m, o);
            const float f = origin[0];
            float x = 0.0f;
            if (i == drag.segment && !drag.isEnd && i > 0)
                x = bx;
            else if (w >= o || (w > m && f < grabX))
                x = m + (bx - m) / (w - m) * (f - m);
            else
                x = o - (o - bx) / (o - w) * (o - f);
            const float d = drag.originY + dyPx * step[1];
            float value = scaledValue(drag.originY, d, origin[1]);
            if (std::fabs(tilt) > 0.001f)
                value += (x - grabX) * tilt * value;
            if (std::fabs(warp) > 0.001f)
            {
                const float e = clampTo(warp + 1.0f, 0.1f, 10.0f);
                const float warped = m + (o - m) * std::pow((x - m) / (o - m), e);
                if (std::isfinite(warped))
                    x = warped;
            }
            // The first point stays at x 0 here too, whatever the stretch says.
            const float xMin = i == 0 ? 0.0f : m;
            const float xMax = i == 0 ? 0.0f : o;
            probe.moveStartSnapped(x, value, xMin, xMax, 0.0f, 1.0f, snapColumns, snapRows);
        }
        placed.push_back({i, probe.x0, probe.y0});
    }
    // Every point stays between its neighbours' new places, against rounding and snapping too:
    // a point that passed one would turn its segment around.
    for (size_t k = 0; k < placed.size(); ++k)
    {
        const int i = placed[k].index;
        const bool leftMoves = k > 0 && placed[k - 1].index == i - 1;
        const float left = leftMoves ? placed[k - 1].x : (i > 0 ? shape.node(i - 1).x0 : 0.0f);
        placed[k].x = std::max(placed[k].x, left);
    }
    for (size_t k = placed.size(); k-- > 0;)
    {
        const int i = placed[k].index;
        const bool rightMoves = k + 1 < placed.size() && placed[k + 1].index == i + 1;
        const float right = rightMoves ? placed[k + 1].x : shape.node(i).x1;
        placed[k].x = std::min(placed[k].x, right);
    }
    for (const Placed& p : placed)
    {
        EditableSegment& s = shape.node(p.index);
        s.x0 = p.x;
        s.y0 = p.y;
        // The segment whose end follows this start point.
        const int previous = seg::previousIndex(s);
        if (previous >= 0 && previous < n)
        {
            shape.node(previous).x1 = p.x;
            shape.node(previous).y1 = p.y;
        }
    }
    for (const Placed& p : placed)
    {
        shape.node(p.index).normalise();
        const int previous = seg::previousIndex(shape.node(p.index));
        if (previous >= 0 && previous < n)
            shape.node(previous).normalise();
    }
    if (pointMode && shape.LI && n > 0 && seg::draggingStart(shape.node(0)))
    {
        EditableSegment& last = shape.node(n - 1);
        const float* e = seg::endBounds(last);
        last.moveEndSnapped(1.0f, shape.node(0).y0, e[0], e[1], e[2], e[3], snapColumns, snapRows);
    }

    for (int i = 0; i < n; ++i)
    {
        EditableSegment& s = shape.node(i);
        const float* step = seg::dragStep(s);

        if (movePoints && seg::draggingEnd(s) && i == n - 1)
        {
            const float* origin = seg::endOrigin(s);
            if (pointMode)
            {
                const float* b = seg::endBounds(s);
                s.moveEndSnapped(origin[0] + dxPx * step[0], origin[1] + dyPx * step[1], b[0], b[1],
                                 b[2], b[3], snapColumns, snapRows);
                if (shape.LI)
                {
                    EditableSegment& first = shape.node(0);
                    const float* f = seg::startBounds(first);
                    first.moveStartSnapped(0.0f, s.y1, f[0], f[1], f[2], f[3], snapColumns,
                                           snapRows);
                }
            }
            else
            {
                const float d = drag.originY + dyPx * step[1];
                float value =
                    d == drag.originY ? origin[1] : scaledValue(drag.originY, d, origin[1]);
                if (std::fabs(tilt) > 0.001f)
                    value += (1.0f - grabX) * tilt * value;
                s.moveEndSnapped(1.0f, value, 1.0f, 1.0f, 0.0f, 1.0f, snapColumns, snapRows);
            }
        }

        if (seg::draggingControl(s))
        {
            float cx = 0.5f;
            float cy = 0.5f;
            seg::getControlOrigin(s, cx, cy);
            s.setControlPoint(clampTo(cx + dxPx * step[0], 0.0f, 1.0f),
                              clampTo(cy + dyPx * step[1], 0.0f, 1.0f));
            if (snapColumns >= 2)
            {
                float px = seg::controlX(s);
                float py = seg::controlY(s);
                snapToGrid(px, s.x0, s.x1, snapColumns);
                snapToGrid(py, std::min(s.y0, s.y1), std::max(s.y0, s.y1), snapRows);
                s.setControlFromPoint(px, py);
            }
        }
    }
}

float getDraggedPosition(const EditableShape& shape, const PointDrag& drag, bool wantX)
{
    if (drag.segment < 0 || drag.segment >= shape.getNumNodes())
        return 0.5f;
    const EditableSegment& s = shape.node(drag.segment);
    if (drag.isEnd && seg::draggingEnd(s))
        return wantX ? s.x1 : s.y1;
    if (seg::draggingStart(s))
        return wantX ? s.x0 : s.y0;
    if (seg::draggingEnd(s))
        return wantX ? s.x1 : s.y1;
    if (seg::draggingControl(s))
        return wantX ? seg::controlX(s) : seg::controlY(s);
    return 0.5f;
}

bool isDragging(const EditableShape& shape)
{
    for (const auto& s : shape.nodes)
        if (seg::isDragged(*s))
            return true;
    return false;
}

void endDrag(EditableShape& shape)
{
    for (auto& s : shape.nodes)
        seg::clearDragFlags(*s);
}
} // namespace shapeedit
