#pragma once

#include "gui/mainview/DisplayCurve.h"
#include "plugin/engine/NodeViewState.h"

#include <array>
#include <memory>

// What one frame of the main view computes per knob, per glowing switch cell and per curve
// segment before it fills a rectangle with a shader. Pure functions of the element and the
// frame's size, so they are tested without OpenGL.

// The frame's size: W, H in physical pixels, A the view's width / height, the rendering scale.
struct FrameSize
{
    float W = 0.0f;
    float H = 0.0f;
    float A = 3.0f;
    float scale = 1.0f;
};

// A rectangle in pixels (x, y from the top-left corner).
struct PixelRect
{
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    bool empty() const { return w <= 0 || h <= 0; }
};

// The element's pixel rectangle: each edge of its bounds turned into pixels and truncated.
PixelRect elementPixels(const NodeViewState& e, const FrameSize& f);
// r kept inside (0, 0, W, H).
PixelRect clipToFrame(PixelRect r, const FrameSize& f);

// The drag highlight of the knob being dragged (or dragged last).
struct KnobHighlight
{
    float levelA = 0.0f;
    float levelB = 0.0f;
    float finePulse = 0.0f;
};

// One knob's values for its light, pointer and shadow fills.
struct KnobDrawRecord
{
    static constexpr int size = 53;
    enum Index
    {
        centreX = 0,
        centreY = 1,
        zoom = 2,
        pointerScale = 3,
        width = 4,
        black = 5,
        rparam7 = 6,
        rparam8 = 7,
        rparamC = 8,
        rparamD = 9,
        rparamE = 10,
        angle = 11,
        lightShadow = 12,
        value = 13,
        particles = 14,
        radius = 15,
        radiusCursor = 16,
        glow = 17,
        gamma = 18,
        toneMapping = 19,
        reflect = 20,
        pointerShown = 21,
        oneLight = 22,
        biLight = 23,
        lightSize = 24,
        underColour = 25,
        glowColour = 28,
        lineColour = 31,
        pointerRect = 34,
        lightRect = 38,
        lightAlways = 42,
        visible = 43,
        shadowAmount = 44,
        shadowCentre = 45,
        shadowZoom = 47,
        shadowAlpha = 48,
        shadowRect = 49
    };
    float v[size] = {};
};

// The knob's value and follow value, stepped as the element's step count says, and the record.
KnobDrawRecord makeKnobRecord(NodeViewState& e, bool visible, bool highlighted,
                              const KnobHighlight& highlight, const FrameSize& f);

// One glowing switch cell.
struct GlowDrawRecord
{
    static constexpr int size = 18;
    enum Index
    {
        centreX = 0,
        centreY = 1,
        zoomX = 2,
        zoomY = 3,
        light = 4,
        back = 7,
        round = 10,
        glowSize = 11,
        unused = 12,
        alpha = 13,
        rect = 14
    };
    float v[size] = {};
};

// The cell (x, y, w, h in fractions of the view) with the cell's aspect a, the element's
// parameters, light and back colours (0..255) and level; rect the fill rectangle in pixels.
GlowDrawRecord makeGlowRecord(float x, float y, float w, float h, float a, const NodeViewState& e,
                              const float* light, const float* back, float level, PixelRect rect);

// One curve segment of a shape element, in the form the segment shaders take.
struct SegmentFill
{
    bool drawn = false;
    float P1[2] = {};
    float PC[2] = {};
    float P2[2] = {};
    int left = 0; // fill columns [left, right)
    int right = 0;
    float Y0 = 0.0f; // the segment's heights within the element, 0 at its bottom
    float Y1 = 0.0f;
};

// The segment of point p in the element's bounds (x, y, w, h); previousEnd is the end column
// of the previous drawn segment (-1 before the first) and is moved on when this one is drawn.
SegmentFill clipSegment(const DisplayPoint& p, float x, float y, float w, float h,
                        const FrameSize& f, int& previousEnd);

// One trail spark of a running shape element: a point light on one of its two run points.
struct SparkFill
{
    bool drawn = false;
    float x = 0.0f; // the spark's centre in fractions of the view, y from the top
    float y = 0.0f;
    float pointSize = 0.0f;
    PixelRect rect; // the square around it, kept inside the frame
};

// The spark of run point j (0 or 1) of element e: nothing when the point's level is not above 0.
// On every fourth frame (`fourthFrame`) a running element's spark flares to a random size from
// u (a fresh random number in [0, 1)).
SparkFill makeSpark(const NodeViewState& e, int j, bool fourthFrame, float u, const FrameSize& f);

// The value marker's position in the shape for kind 9 and kind 10 elements.
float valueMarker(int kind, float value, const DisplayCurve& curve);
// The run line's position from the curve's start offset; false when there is none.
bool runPosition(const DisplayCurve& curve, float& r);

// Per-frame tables, allocated once and reused.
struct FrameStats
{
    int shapes = 0;
    int knobs = 0;
    int highlightedKnobs = 0; // knobs drawn with the drag highlight's cursor ring
    int glows = 0;
    int segments = 0;
    int sparks = 0;
    bool spectrum = false;
    bool cleared = false;
};

struct FrameDrawer
{
    std::array<std::unique_ptr<KnobDrawRecord>, 256> knobs;
    std::array<std::unique_ptr<GlowDrawRecord>, 256> glows;
    int sparkPhase = 0;
    FrameStats stats;
};
