/*
 * Turns an element's state and the frame's size into the flat float arrays and pixel rectangles
 * that the shader fills take. Horizontal positions and widths are multiplied by the view's aspect
 * where a shader value needs one unit on both axes, and fractions become pixels by truncation, or
 * by floor for curve columns. The functions keep no state of their own: clipSegment alone carries
 * something between calls, through previousEnd, so a curve's segments have to be passed in drawing
 * order.
 */
#include "gui/mainview/FrameRecords.h"

#include "engine/shapes/ChoiceQuantize.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int kindRoundKnob = 19;

float clamp01(float v)
{
    return std::min(1.0f, std::max(0.0f, v));
}

// Edges left, top, right, bottom in fractions of the view.
struct Edges
{
    float l, t, r, b;
};

Edges square(float cx, float cy, float sideW, float sideH)
{
    return {cx - sideW / 2.0f, cy - sideH / 2.0f, cx + sideW / 2.0f, cy + sideH / 2.0f};
}

// k = 0 gives a and k = 1 gives b. Mixed edges are clamped to the view before they become pixels,
// so a rectangle that grows past a border is cut there and its centre shifts.
PixelRect blend(const Edges& a, const Edges& b, float k, const FrameSize& f)
{
    const auto mix = [k](float u, float v) { return clamp01(u + (v - u) * k); };
    const int l = int(mix(a.l, b.l) * f.W);
    const int t = int(mix(a.t, b.t) * f.H);
    const int r = int(mix(a.r, b.r) * f.W);
    const int bt = int(mix(a.b, b.b) * f.H);
    return {l, t, r - l, bt - t};
}

void putRect(float* v, const PixelRect& r)
{
    v[0] = float(r.x);
    v[1] = float(r.y);
    v[2] = float(r.w);
    v[3] = float(r.h);
}

void putColour(float* v, const float* c)
{
    for (int i = 0; i < 3; ++i)
        v[i] = float(int(c[i])) / 255.0f;
}
} // namespace

PixelRect elementPixels(const NodeViewState& e, const FrameSize& f)
{
    const int l = int(e.x * f.W);
    const int t = int(e.y * f.H);
    return {l, t, int((e.x + e.w) * f.W) - l, int((e.y + e.h) * f.H) - t};
}

PixelRect clipToFrame(PixelRect r, const FrameSize& f)
{
    const int l = std::max(0, r.x);
    const int t = std::max(0, r.y);
    const int rr = std::min(int(f.W), r.x + r.w);
    const int b = std::min(int(f.H), r.y + r.h);
    return {l, t, std::max(0, rr - l), std::max(0, b - t)};
}

KnobDrawRecord makeKnobRecord(NodeViewState& e, bool visible, bool highlighted,
                              const KnobHighlight& hl, const FrameSize& f)
{
    const float* p = e.parameters;
    const float x = e.x, y = e.y, w = e.w, h = e.h, A = f.A;
    float v = e.positions[0];
    float L = e.positions[2];
    // The step count is p[48] in hundredths: 0.25 means 25 steps. Counts of 3 to 99 snap both
    // positions to a step; 1.0 gives 100, which leaves them continuous and turns on the bipolar
    // case below.
    const int s = int(std::floor(p[48] * 100.0f));
    if (s >= 3 && s <= 99)
    {
        v = choiceIndexToNormalised(quantizeChoiceIndex(v, s), s);
        L = choiceIndexToNormalised(quantizeChoiceIndex(L, s), s);
    }
    float o = e.viewKind == kindRoundKnob || s > 0 ? 1.0f : 0.0f;
    const bool bipolar = s > 2 && p[48] >= 1.0f;
    if (bipolar)
        o = 0.0f;
    const float eHL = highlighted ? hl.levelA * hl.levelA * hl.finePulse : 0.0f;
    const float g = highlighted ? 0.04f * hl.levelB : 0.0f;

    KnobDrawRecord k;
    float* r = k.v;
    const float z = 1.51f / (w * A) * 1.02f;
    r[KnobDrawRecord::centreX] = (x + w / 2.0f) * A;
    r[KnobDrawRecord::centreY] = y + h / 2.0f;
    r[KnobDrawRecord::zoom] = z;
    r[KnobDrawRecord::pointerScale] = p[38] > 0.0f ? (1.0f - p[38]) * 7.8f : 1.45f;
    r[KnobDrawRecord::width] = w;
    r[KnobDrawRecord::black] = p[53];
    r[KnobDrawRecord::rparam7] = (f.H * 0.001f + 4.0f * p[15] * p[15]) * 0.015f;
    r[KnobDrawRecord::rparam8] = -2.0f - (1.0f - 2.0f * p[55]) * 5.0f;
    r[KnobDrawRecord::rparamC] = -p[12] / 2.0f;
    r[KnobDrawRecord::rparamD] = -p[13] / 2.0f;
    r[KnobDrawRecord::rparamE] = (p[14] + 0.3f) * 0.05f * (w < 0.035f ? 1.6f : 1.0f);
    // Sweeps 270 degrees in radians: v = 0 gives 2.356, 0.5 gives 0 and 1 gives -2.356.
    r[KnobDrawRecord::angle] = -(v * 4.712389f - 2.3561945f);
    r[KnobDrawRecord::lightShadow] = p[54];
    r[KnobDrawRecord::value] = L;
    r[KnobDrawRecord::particles] = std::floor(p[16] * 150.0f + 2.0f);
    r[KnobDrawRecord::radius] = (o * 0.2f + 0.1f) * p[17] + 0.01f;
    r[KnobDrawRecord::radiusCursor] = p[18] * eHL;
    r[KnobDrawRecord::glow] = p[19] * 0.5f + 0.2f;
    r[KnobDrawRecord::gamma] = 1.0f - p[20] * 0.9f;
    r[KnobDrawRecord::toneMapping] = p[21] * 2.0f + 0.01f;
    const float c = clamp01(p[22] + g);
    r[KnobDrawRecord::reflect] = 3.0f * c * c * c;
    r[KnobDrawRecord::pointerShown] = p[38] > 0.0f ? 0.0f : 1.0f;
    r[KnobDrawRecord::oneLight] = o;
    r[KnobDrawRecord::biLight] = bipolar ? 1.0f : 0.0f;
    r[KnobDrawRecord::lightSize] = p[49] * 0.2f;
    putColour(r + KnobDrawRecord::underColour, e.colours[0]);
    putColour(r + KnobDrawRecord::glowColour, e.colours[6]);
    putColour(r + KnobDrawRecord::lineColour, e.colours[4]);

    const float cx = x + w / 2.0f, cy = y + h / 2.0f;
    const Edges knob = square(cx, cy, h / A, h);
    const Edges half = square(cx, cy, h / A / 2.0f, h / 2.0f);
    const Edges big = square(cx, cy, 20.0f * h / A, 20.0f * h);
    // The fills grow from their first rectangle towards one 20 times the knob's height. With p[51]
    // = 1, k is 0.05 and the pointer's side is 0.5 + 19.5 * 0.05 = 1.475 heights, before clamping.
    putRect(r + KnobDrawRecord::pointerRect, blend(half, big, p[51] * 0.05f, f));
    putRect(r + KnobDrawRecord::lightRect, blend(knob, big, p[23], f));
    putRect(r + KnobDrawRecord::shadowRect, blend(half, big, p[50] * 0.05f, f));

    r[KnobDrawRecord::lightAlways] = p[44] > 0.5f ? 1.0f : 0.0f;
    r[KnobDrawRecord::visible] = visible ? 1.0f : 0.0f;
    // A visible knob gets fixed shadow values with zero amount and alpha; its own centre and zoom
    // go in only when it is not visible.
    r[KnobDrawRecord::shadowAmount] = visible ? 0.0f : 0.2f;
    r[KnobDrawRecord::shadowCentre] = visible ? 0.1f : r[KnobDrawRecord::centreX];
    r[KnobDrawRecord::shadowCentre + 1] = visible ? 0.1f : r[KnobDrawRecord::centreY];
    r[KnobDrawRecord::shadowZoom] = visible ? 0.1f : z * 0.97087383f;
    r[KnobDrawRecord::shadowAlpha] = visible ? 0.0f : p[56];
    return k;
}

GlowDrawRecord makeGlowRecord(float x, float y, float w, float h, float a, const NodeViewState& e,
                              const float* light, const float* back, float level, PixelRect rect)
{
    GlowDrawRecord g;
    float* r = g.v;
    r[GlowDrawRecord::centreX] = (x + w / 2.0f) * a;
    r[GlowDrawRecord::centreY] = y + h / 2.0f;
    r[GlowDrawRecord::zoomX] = 0.45f * w * a;
    r[GlowDrawRecord::zoomY] = 0.45f * h;
    putColour(r + GlowDrawRecord::light, light);
    putColour(r + GlowDrawRecord::back, back);
    r[GlowDrawRecord::round] =
        std::min(r[GlowDrawRecord::zoomX], r[GlowDrawRecord::zoomY]) * 2.0f * e.parameters[6];
    // The fourth root makes small parameters count most: 0 gives 500, 0.0625 gives 250, 1 gives 0.
    // max keeps pow from a negative base, which would yield NaN.
    r[GlowDrawRecord::glowSize] =
        500.0f - 500.0f * std::pow(std::max(0.0f, e.parameters[1]), 0.25f);
    r[GlowDrawRecord::unused] = e.parameters[14] * 10.0f + 0.1f;
    r[GlowDrawRecord::alpha] = clamp01(level);
    putRect(r + GlowDrawRecord::rect, rect);
    return g;
}

SegmentFill clipSegment(const DisplayPoint& p, float x, float y, float w, float h,
                        const FrameSize& f, int& previousEnd)
{
    SegmentFill s;
    const float X0 = x + w * p.x0;
    const float X1 = x + w * p.x1;
    const float bottom = 1.0f - y - h;
    const float Y0 = bottom + h * p.y0;
    const float Y1 = bottom + h * p.y1;
    const int c0 = int(std::floor(f.W * X0));
    int c1 = int(std::floor(f.W * X1));
    if (c0 == c1)
    {
        // Thinner than a pixel column: only a step tall enough to be seen is drawn.
        if (std::fabs(Y1 - Y0) <= 1.5f / f.H)
            return s;
        c1 += 2;
    }
    s.P1[0] = clamp01(float(c0) / f.W);
    s.P1[1] = clamp01(Y0);
    s.PC[0] = clamp01(p.cx);
    s.PC[1] = clamp01(p.cy);
    // Taken from X1 again because c1 may have been widened by 2 for the fill; the curve's own end
    // point must not move.
    s.P2[0] = clamp01(float(int(std::floor(f.W * X1))) / f.W);
    s.P2[1] = clamp01(Y1);
    // Overlaps the previous segment by at most two columns: after an end of 40, a start at 35
    // becomes 38. If nothing is left of the segment, previousEnd stays.
    s.left = std::max(c0, previousEnd - 2);
    s.right = c1;
    s.Y0 = p.y0;
    s.Y1 = p.y1;
    s.drawn = s.right > s.left;
    if (s.drawn)
        previousEnd = c1;
    return s;
}

float valueMarker(int kind, float value, const DisplayCurve& curve)
{
    if (kind == 10)
        return value < 0.0f ? 0.0f : std::min(1.0f, value);
    // Without this, a full value at speed 1 would wrap round to 0.
    if (curve.start == 0.0f && value == 1.0f)
        return 1.0f;
    const float m = value * curve.speed;
    return m - std::floor(m);
}

// r is written even when the result is false. A start of -0.25 wraps to 0.75; -1 lands on 0 and
// counts as none, as does anything lower.
bool runPosition(const DisplayCurve& curve, float& r)
{
    r = curve.start;
    if (r < 0.0f)
        r += 1.0f;
    if (r < 0.0f)
        return false;
    r = std::min(1.0f, r);
    return r != 0.0f;
}

SparkFill makeSpark(const NodeViewState& e, int j, bool fourthFrame, float u, const FrameSize& f)
{
    SparkFill s;
    const TriggerRecord& run = e.trigger;
    const float t = run.pulses[j & 1];
    if (!(t > 0.0f))
        return s;
    s.x = e.x + e.w * clamp01(run.inputs[j & 1]);
    s.y = e.y + e.h * clamp01(1.0f - run.outputs[j & 1]);
    float size = std::clamp(clamp01(t - 1.0f) * 2.2f + 0.25f, 0.0f, 2.0f) * 0.91f;
    if (fourthFrame && run.inputFlag != 0)
        size = u * u * u + 1.1f;
    // R is in view heights, so f.H scales it on both axes and the rectangle is square until
    // clipped.
    const float R = (size * 10.6f * t) * (size * 10.6f * t) * 0.0025f;
    s.pointSize = (2.0f - size) * 55.0f + 13.0f;
    s.rect = clipToFrame({int(s.x * f.W - R * f.H), int(s.y * f.H - R * f.H), int(2.0f * R * f.H),
                          int(2.0f * R * f.H)},
                         f);
    s.drawn = !s.rect.empty();
    return s;
}
