#pragma once

#include "gui/mainview/DisplayCurve.h"
#include "gui/mainview/RenderQueue.h"

#include <array>
#include <cstdint>

// What one frame of the curve editor draws, handed whole from the editor's 3 ms timer to its
// render thread: the display curve of the edited shape and a snapshot of every value the frame
// reads (settings, colours, geometry, tool state and fades). The render thread never reads a
// member the message thread writes, apart from the few relaxed atomics of the editor itself.
struct CurveViewValues
{
    // Settings mirrored from the generator.
    int generatorMode = 0;
    int gridCountX = 16;
    int gridCountY = 16;
    bool snapToGrid = false;
    bool analogSnap = false;
    bool isDynamic = false;
    bool shapeLoopFlag = false;

    // Colours (ARGB) taken at binding.
    uint32_t backgroundColour = 0xFF0D0D0Du;
    uint32_t gridColourOff = 0xFF2D2D2Du;
    uint32_t gridColourOn = 0xFF808080u;
    uint32_t areaColourOut = 0xFF2E8B57u;
    uint32_t areaColourIn = 0xFF2E8B57u;
    uint32_t lineColour = 0xFFFFFFFFu;
    uint32_t markerColour = 0xFF008000u;
    uint32_t runBarColour = 0x80555555u;
    bool defaultColours = true;
    float areaGradient[2] = {0.0f, 0.0f};

    // Geometry: the component's size in its own pixels, and the curve area.
    int width = 100;
    int height = 100;
    float extentX = 0.946f;
    float extentY = 0.8514f;
    float curveWidthPx = 300.0f;
    float curveHeightPx = 300.0f;

    // Tools and selection.
    int editMode = 0;
    bool blockSelect = false;
    float selectionStart = 0.0f;
    float selectionEnd = 0.0f;
    int deadZoneLock = 0;
    bool startMarkerDrag = false;
    float dragPoint[2] = {0.0f, 0.0f};
    float tilt = 0.0f;
    float tiltDisplay = 0.0f;
    float rubberBand[4] = {0.0f, 0.0f, 0.0f, 0.0f}; // x0, y0, x1, y1 as the tools store them
    float blockDragStart = 0.0f;                    // the block at the press of a block drag
    float blockDragEnd = 0.0f;

    // Run state.
    float runPhase = 0.0f;
    float runValue = 0.0f;
    float runBarValue = 0.0f;
    float runCursorPhase = 0.0f;
    bool runCursorShown = false;
    float dynamicRunValue = 0.0f;
    float runScale = 1.0f;

    // Fades in [0, 1].
    float snapFade = 0.0f;
    float openFade = 0.0f;
    float blockSelectFade = 0.0f;
    float pointModeFade = 0.0f;
    float hoverSelectedFade = 0.0f;
    float horizontalIndicatorFade = 0.0f;
    float verticalIndicatorFade = 0.0f;
    float zoneZeroFade = 0.0f;
    float panelHintFade = 0.0f;
    float selectionGhostFade = 0.0f;
    float selectionGhostStart = 0.0f;
    float selectionGhostEnd = 0.0f;
    float blockDragFade = 0.0f;
    float rubberBandFade = 0.0f;
    float outsideFade = 0.0f;
    float leftHandlesFade = 0.0f;
    float rightHandlesFade = 0.0f;
    float blockBodyFade = 0.0f;
    float moveBandFade = 0.0f;
    float copyBandFade = 0.0f;
    float repeatLeftFade = 0.0f;
    float repeatRightFade = 0.0f;
    float expandLeftFade = 0.0f;
    float expandRightFade = 0.0f;

    struct Extent
    {
        float minimum = 0.0f;
        float maximum = 0.0f;
        float fade = 0.0f;
    };
    std::array<Extent, 48> dragRing{};
};

struct CurveEditorFrame
{
    DisplayCurve curve;
    CurveViewValues view;
};

using CurveFrameQueue = RenderRing<CurveEditorFrame>;

// The curve transform of a frame: shape coordinates (x, value upward, both in [0, 1]) to
// fractions of the drawing target, Y counted from the bottom; and the curve area in pixels.
struct CurveTransform
{
    float sx = 1.0f, ox = 0.0f, sy = 1.0f, oy = 0.0f;

    static CurveTransform of(const CurveViewValues& v);
    float X(float x) const { return sx * x + ox; }
    float Y(float y) const { return sy * y + oy; }
};
