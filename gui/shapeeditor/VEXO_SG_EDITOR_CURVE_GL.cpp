// The curve editor component: construction and teardown, the binding to a generator, the 3 ms
// timer that mirrors the generator, advances the fades and publishes one frame record per tick,
// and the mouse handlers that hand the gestures to the editing model.

#include "gui/shapeeditor/VEXO_SG_EDITOR_CURVE_GL.h"

#include "gui/shapeeditor/CurveOverlay.h"
#include "gui/shapeeditor/CurveOverlayState.h"

#include "engine/shapes/ShapeGenerator.h"
#include "gui/shapeeditor/CurveEditorShaders.h"
#include "gui/shapeeditor/EditorSegment.h"
#include "gui/shapeeditor/ShapeEditorCommandIds.h"
#include "gui/shapeeditor/ShapePreview.h"
#include "gui/shell/ColourBytes.h"
#include "gui/shell/EmbeddedImages.h"
#include "gui/shell/GuiClock.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Share of the component width that the curve takes at zoom 1. A 400 px wide editor gets 378.4 px
// of curve, so 10.8 px stay free at each side.
constexpr float kExtent = 0.946f;
constexpr int kInitialSize = 100;
// The pencil cursors' hot spot: the pencil's tip at the bottom-left corner.
constexpr int kCursorHotX = 0;
constexpr int kCursorHotY = 19;

// Moves value toward the flag at its own rates per second, within [0, 1]; true when it moved.
bool follow(float& value, bool flag, float up, float down, float dt)
{
    // Both branches clamp, so a level lands exactly on 0 or 1 however long dt is. From then on the
    // result is false, and callers that repaint on true stop doing so. At 4.9 per second a 3 ms
    // tick moves a level by 0.0147, and the full way takes about 0.2 s.
    const float before = value;
    if (flag && value < 1.0f)
        value = std::min(1.0f, value + up * dt);
    else if (!flag && value > 0.0f)
        value = std::max(0.0f, value - down * dt);
    return value != before;
}

using colourbytes::colourOr;

juce::MouseCursor cursorFrom(const juce::Image& image, juce::MouseCursor::StandardCursorType stand)
{
    // A cursor is never made from a missing picture.
    if (!image.isValid())
        return juce::MouseCursor(stand);
    return juce::MouseCursor(image, kCursorHotX, kCursorHotY);
}
} // namespace

VEXO_SG_EDITOR_CURVE_GL::VEXO_SG_EDITOR_CURVE_GL(ShapeGenerator* generator, int id0, int id1,
                                                 int id2, int id3, CurveTable* table)
    : model(generator, {id0, id1, id2, id3}, table, CurveEditorSeams::production())
{
    // The parent is looked up at each call, so the editor can be built before it is added to a
    // window; ids sent while it has no parent are dropped. postCommandMessage delivers later from
    // the message loop, so the parent never handles an id in the middle of a model edit.
    model.seams.postToParent = [this](int id)
    {
        if (auto* p = getParentComponent())
            p->postCommandMessage(id);
    };
    construct();
}

// Keeps the caller's seams as they are: unlike the other constructor it does not replace
// postToParent, so ids go wherever the caller sends them, or nowhere if that function is empty.
VEXO_SG_EDITOR_CURVE_GL::VEXO_SG_EDITOR_CURVE_GL(ShapeGenerator* generator, CurveTable* table,
                                                 CurveEditorSeams seams)
    : model(generator, GeneratorAddress::zero(), table, std::move(seams))
{
    construct();
}

// Shared tail of both constructors. It runs after the model exists, because setSize() leads to
// resized(), which hands the curve area to the model.
void VEXO_SG_EDITOR_CURVE_GL::construct()
{
    setOpaque(true);
    setDisplayArea(juce::Rectangle<int>());
    displayKey = 0;
    if (const auto* d =
            juce::Desktop::getInstance().getDisplays().getDisplayForRect(getScreenBounds()))
        setDisplayArea(d->userArea);
    {
        // Folds the display's top-left corner into one integer, so a single comparison can stand
        // for the position: a corner at (1920, 0) gives 3686400, one at (0, 0) gives 0.
        const int x = displayX.load(), y = displayY.load();
        displayKey = (x + y) * (x + y) + y * y;
    }
    pencilCursor = cursorFrom(EmbeddedImages::image(EmbeddedImages::pencilCursor),
                              juce::MouseCursor::CrosshairCursor);
    envelopeCursor = cursorFrom(EmbeddedImages::image(EmbeddedImages::envelopePencilCursor),
                                juce::MouseCursor::CrosshairCursor);
    // A size above zero is needed here, since resized() ignores empty bounds. With 100 by 100 the
    // model starts with a curve area of 94.6 by 94.6 px.
    setSize(kInitialSize, kInitialSize);
    // Seeds the tick clock; left at 0, the first dt would be the clock's whole reading and the
    // fades would jump to their ends.
    lastTickMs = GuiClock::now();
    openGLContext.setContinuousRepainting(continuousRepaint);
    startTimer(kTimerMs);
}

// The context calls this class's render() and shutdown(), so it has to be closed in this
// destructor; by the time the base destructor runs, those overrides and the members they use are
// gone.
VEXO_SG_EDITOR_CURVE_GL::~VEXO_SG_EDITOR_CURVE_GL()
{
    // The render thread stops, and deletes the shaders, before any member goes.
    shutdownOpenGL();
    stopTimer();
}

// Runs on the message thread while the render thread may be reading. The four values are plain
// numbers that guard no other data, so relaxed stores are enough; they give no ordering among the
// four.
void VEXO_SG_EDITOR_CURVE_GL::setDisplayArea(juce::Rectangle<int> area)
{
    displayX.store(area.getX(), std::memory_order_relaxed);
    displayY.store(area.getY(), std::memory_order_relaxed);
    displayW.store(area.getWidth(), std::memory_order_relaxed);
    displayH.store(area.getHeight(), std::memory_order_relaxed);
}

void VEXO_SG_EDITOR_CURVE_GL::setCurveTable(CurveTable* table)
{
    model.curveTable = table;
}

// resized() is called by hand because the component's bounds have not changed, yet the extents and
// the model's curve area depend on zoom and must be worked out again.
void VEXO_SG_EDITOR_CURVE_GL::resetEditState()
{
    zoom = 1.0f;
    model.clearGestureState();
    resized();
}

void VEXO_SG_EDITOR_CURVE_GL::setRedrawHold(bool)
{
    // The overlay is painted again around a display move; the GL picture holds on its own.
    repaint();
}

void VEXO_SG_EDITOR_CURVE_GL::bindGenerator(ShapeGenerator& generator)
{
    // An edit that the window has not heard of yet goes out before the shape is replaced.
    model.postIfDirty();
    model.bindGenerator(generator);

    const ShapeGeneratorData& d = generator.data;
    // Starts from the built-in colours each time, so binding a generator of another display type
    // after one of type 5 does not keep the earlier generator's palette.
    Colours c;
    if (d.SG_GUI_SHOWS_AS == 5)
    {
        const uint32_t accent = accentColour(d.SG_COLOR_DEFAULT).getARGB();
        // Slot 1 works as the switch for slot 0: the background is taken from slot 0 only when
        // slot 1 is not zero, otherwise it is opaque black.
        c.background = d.SG_COLOR[1] != 0 ? uint32_t(d.SG_COLOR[0]) : 0xFF000000u;
        c.gridOff = colourOr(d.SG_COLOR[8], accent);
        c.gridOn = colourOr(d.SG_COLOR[9], accent);
        c.areaOut = colourOr(d.SG_COLOR[3], accent);
        c.areaIn = colourOr(d.SG_COLOR[12], accent);
        // Depends on slot 3 alone, the slot that areaOut is read from; the other slots may hold
        // colours of their own while this is true.
        c.defaults = d.SG_COLOR[3] == 0;
        c.line = colourOr(d.SG_COLOR[4], 0xFFDDDDDDu);
        c.marker = colourOr(d.SG_COLOR[6], 0xFF008000u);
        c.runBar = colourOr(d.SG_COLOR[5], 0x80555555u);
    }
    // The gradient values are taken for every generator, outside the type 5 branch.
    c.areaGradient[0] = d.FFX_PARAM[18];
    c.areaGradient[1] = d.FFX_PARAM[19];
    curveColours = c;
}

void VEXO_SG_EDITOR_CURVE_GL::timerCallback()
{
    // Nothing is mirrored, faded or published without a visible parent. lastTickMs stays put as
    // well, so the first tick after the editor is shown again sees the whole hidden time as dt,
    // and the clamps keep the levels in range.
    const auto* parent = getParentComponent();
    if (parent == nullptr || !parent->isVisible())
        return;

    if (const auto* d =
            juce::Desktop::getInstance().getDisplays().getDisplayForRect(getScreenBounds()))
        setDisplayArea(d->userArea);
    const juce::uint32 now = GuiClock::now();
    // The subtraction is unsigned, so the difference stays right when the millisecond counter
    // wraps round. A 3 ms tick gives 0.003.
    const float dt = float(now - lastTickMs) / 1000.0f;
    lastTickMs = now;

    // A change of repaint mode is applied once, here on the message thread. The explicit trigger
    // makes sure a frame is drawn even when continuous repainting has just been switched off.
    if (continuousRepaintChanged)
    {
        continuousRepaintChanged = false;
        openGLContext.setContinuousRepainting(continuousRepaint);
        openGLContext.triggerRepaint();
    }
    // The request was set further down in an earlier tick, or by other code, so the frame
    // published at the end of that tick is already in the queue when the context wakes.
    if (!continuousRepaint && repaintRequested)
    {
        repaintRequested = false;
        openGLContext.triggerRepaint();
    }

    if (showClicks)
    {
        // Presses set these two levels to 1 and the timer only lets them fall, hence the fixed
        // false and the unused rise rate. At 3.4 per second a marker is gone after about 0.3 s.
        bool changed = follow(fades.leftClick, false, 0.0f, 3.4f, dt);
        // The call stands before the || on purpose: with changed first, short-circuiting would
        // skip this fade whenever the previous one had moved.
        changed = follow(fades.rightClick, false, 0.0f, 3.4f, dt) || changed;
        changed = follow(fades.shift, shiftHeld, 3.4f, 3.4f, dt) || changed;
        if (changed)
            repaint();
    }

    CurveEditorModel& m = model;
    if (m.rateHintActive)
    {
        // A range test over the zone constants; it relies on the reselect, repeat and expand zones
        // staying next to each other in the enum.
        const bool edgeDrag = m.blockDragZone >= CurveEditorModel::zoneReselectLeft &&
                              m.blockDragZone <= CurveEditorModel::zoneExpandRight;
        if (!m.rubberBandVisible && !m.reselectLeft && !m.reselectRight && !edgeDrag)
        {
            const bool moving = m.blockDragZone == CurveEditorModel::zoneMove ||
                                m.blockDragZone == CurveEditorModel::zoneCopy;
            // Signed distance the block has travelled since the press, in grid columns. With 8
            // columns, moving the start from 0.25 to 0.5 gives 2, and moving it back to 0 gives
            // -2. Other drags without a band or an edge give 0, which hides the hint below.
            m.rateHintValue = moving && m.selectionStart != m.blockStartAtPress
                                  ? (m.selectionStart - m.blockStartAtPress) * float(m.gridCountX)
                                  : 0.0f;
        }
        else
        {
            // While a band or an edge is being dragged, the hint is the selection's width in
            // columns. The sign is dropped because the end may lie left of the start: 0.75 to 0.25
            // with 8 columns gives 4.
            m.rateHintValue =
                m.selectionStart == m.selectionEnd
                    ? 0.0f
                    : std::abs(m.selectionEnd - m.selectionStart) * float(m.gridCountX);
        }
        // Posted on every tick while the hint is active, so the parent can refresh the number; a
        // value of zero asks for hiding instead.
        if (m.seams.postToParent)
            m.seams.postToParent(m.rateHintValue != 0.0f ? GuiCommandId::rateHintShow
                                                         : GuiCommandId::rateHintHide);
    }

    // Without continuous repainting the context draws only when asked: an edit, or the
    // processor's frame tick (run cursors, hovers and fades move without an edit), asks for the
    // next tick's repaint, which takes the frame published below.
    if (m.shapeDirty != 0 || frameRequest)
        repaintRequested = true;
    // Cleared only after it has been turned into repaintRequested above; shapeDirty is likewise
    // read before postIfDirty() runs.
    frameRequest = false;
    m.postIfDirty();
    m.mirrorGenerator();
    advanceFades(dt);
    m.fadeEditValues(dt);
    // The record is built after the model has been mirrored and the fades advanced, so it carries
    // this tick's levels. fadeSegments() comes later, so the segment highlights it writes show in
    // the next tick's record.
    publish();
    fadeSegments(dt);
    applyCursor();
}

// Moves the animation levels toward their flags. Those whose change calls repaint() are drawn by
// paint() and are absent from snapshot(); the others reach the screen through the published frame
// and need no repaint of the component.
void VEXO_SG_EDITOR_CURVE_GL::advanceFades(float dt)
{
    const CurveEditorModel& m = model;
    Fades& f = fades;
    // Only ever rises, reaching 1 about 0.18 s of ticking after construction.
    f.open = std::min(1.0f, f.open + 5.5f * dt);
    if (follow(f.selectModeCaption, m.blockSelect, 5.5f, 5.5f, dt))
        repaint();
    follow(f.snap, m.snapToGrid, 7.0f, 7.0f, dt);
    follow(f.blockSelect, m.blockSelect, 4.9f, 4.9f, dt);
    follow(f.panelHint, panelHint, 4.9f, 4.9f, dt);
    if (m.blockSelect)
    {
        // One zone can drive several levels: zone 7 raises both the left handles and expandLeft,
        // zone 3 both the block body and the copy band. Rising is faster than falling, so a hover
        // answers at once and fades out softly.
        const int z = m.selectionZone;
        follow(f.leftHandles, z >= 5 && z <= 7, 8.9f, 4.9f, dt);
        follow(f.rightHandles, z >= 8 && z <= 10, 8.9f, 4.9f, dt);
        follow(f.blockBody, z == 2 || z == 3, 6.3f, 4.9f, dt);
        follow(f.moveBand, z == 2, 6.3f, 4.9f, dt);
        follow(f.copyBand, z == 3, 6.3f, 4.9f, dt);
        follow(f.expandLeft, z == 7, 6.3f, 4.9f, dt);
        follow(f.expandRight, z == 10, 6.3f, 4.9f, dt);
        follow(f.repeatLeft, z == 6, 6.3f, 4.9f, dt);
        follow(f.repeatRight, z == 9, 6.3f, 4.9f, dt);
        follow(f.blockDrag, m.blockDragZone == 2 || m.blockDragZone == 3, 6.3f, 4.9f, dt);
    }
    else
    {
        // The zone levels above keep their last values while block selection is off. Clearing the
        // hover stops an old one from lighting up when the mode is switched on again.
        model.blockZoneHover = false;
    }
    follow(f.rubberBand, m.rubberBandVisible, 4.9f, 4.9f, dt);
    if (follow(f.caption, hoveredTool >= 0, 2.9f, 2.9f, dt))
        repaint();
    follow(f.pointMode, m.pointModeMove, 4.9f, 4.9f, dt);
    follow(f.horizontalIndicator, m.moveIndicatorH, 4.9f, 4.9f, dt);
    follow(f.zoneZero, m.blockSelect && m.blockZoneHover, 4.9f, 4.9f, dt);
    follow(f.verticalIndicator, m.moveIndicatorV, 2.9f, 2.9f, dt);
    // Rises in about 0.08 s and falls in 0.2 s. fadeSegments() copies this level into the dragged
    // ends of the segments.
    follow(f.pointDragGlow, m.pointDragActive, 12.0f, 5.0f, dt);
    follow(f.outside, mouseOutside, 1.3f, 1.3f, dt);
    if (follow(f.noteLabel, noteLabelVisible, 9.9f, 9.9f, dt))
        repaint();
    follow(f.hoverSelected, m.hoverSelectedPoint, 9.9f, 9.9f, dt);
}

// Animates the highlight levels stored in the shape's own segments. currentShape must point at a
// shape on every tick, as it is used without a check.
void VEXO_SG_EDITOR_CURVE_GL::fadeSegments(float dt)
{
    CurveEditorModel& m = model;
    EditableShape& shape = *m.currentShape;
    if (m.flashPending)
    {
        // Cleared first and set again below if an end is still dragged or lit, so the loop over
        // the segments stops running once the last glow has reached 0.
        m.flashPending = false;
        for (auto& n : shape.nodes)
        {
            float* levels[2] = {&seg::startHighlight(*n), &seg::endHighlight(*n)};
            const bool dragged[2] = {seg::draggingStart(*n), seg::draggingEnd(*n)};
            for (int k = 0; k < 2; ++k)
            {
                // A dragged end follows the shared glow level. After release it falls from
                // wherever it stood, at 3.9 per second.
                if (dragged[k])
                    *levels[k] = fades.pointDragGlow;
                else if (*levels[k] > 0.0f)
                    *levels[k] = std::max(0.0f, *levels[k] - 3.9f * dt);
                if (dragged[k] || *levels[k] > 0.0f)
                    m.flashPending = true;
            }
        }
    }
    if (m.highlightPending != 0.0f)
    {
        // Same pattern as above: it stays set only while some level is still moving. Code that
        // changes a hover or a selection has to set it, or the new target is not picked up.
        m.highlightPending = 0.0f;
        using HI = CurveEditorModel::HoverIndex;
        for (int i = 0; i < shape.getNumNodes(); ++i)
        {
            EditableSegment& n = shape.node(i);
            const auto hovered = [&](HI a, HI b)
            { return m.hoverIndices[size_t(a)] == i || m.hoverIndices[size_t(b)] == i; };
            // The order start, control, end must match the point index that seg::hoverLevel()
            // takes in the loop below.
            const bool targets[3] = {
                seg::startSelected(n) || hovered(HI::hoveredStart, HI::draggedStart),
                seg::controlSelected(n) || hovered(HI::hoveredControl, HI::draggedControl),
                seg::endSelected(n) || hovered(HI::hoveredEnd, HI::draggedEnd)};
            for (int p = 0; p < 3; ++p)
                if (follow(seg::hoverLevel(n, p), targets[p], 8.0f, 4.0f, dt))
                    m.highlightPending = 1.0f;
        }
    }

    // The note label of a generator tagged ":ANSNAP:": 96 steps over the value range.
    noteLabelVisible = false;
    // The label flag was lowered just before and is raised again only by a hit below.
    // advanceFades() has already run in this tick, so the label's fade reacts one tick later.
    if (!m.analogSnap)
        return;
    using HI = CurveEditorModel::HoverIndex;
    // Looks for the first segment whose index is stored in either hover slot and takes the label's
    // position and value from that segment's start or end point.
    const auto pick = [&](HI a, HI b, bool start)
    {
        for (int i = 0; i < shape.getNumNodes(); ++i)
        {
            if (m.hoverIndices[size_t(a)] != i && m.hoverIndices[size_t(b)] != i)
                continue;
            const EditableSegment& n = shape.node(i);
            noteLabelVisible = true;
            notePoint[0] = start ? n.x0 : n.x1;
            notePoint[1] = start ? n.y0 : n.y1;
            // The value is cut into 96 steps: 0.5 gives 48, 0.505 still gives 48 (48.48 rounded
            // down), and 1.0 gives 96.
            const int note = int(std::floor(notePoint[1] * 96.0f));
            if (note != noteNumber)
            {
                noteNumber = note;
                repaint();
            }
            return true;
        }
        return false;
    };
    // Start points win: end points are searched only when no start is hovered or dragged, so at
    // most one label shows.
    if (!pick(HI::hoveredStart, HI::draggedStart, true))
        pick(HI::hoveredEnd, HI::draggedEnd, false);
}

// Copies what the picture needs into one plain record on the message thread, so the render thread
// does not have to read the model, the fades or the component's size. A new value that the drawing
// needs must be added here too.
CurveViewValues VEXO_SG_EDITOR_CURVE_GL::snapshot() const
{
    const CurveEditorModel& m = model;
    CurveViewValues v;
    v.generatorMode = m.generatorMode;
    v.gridCountX = m.gridCountX;
    v.gridCountY = m.gridCountY;
    v.snapToGrid = m.snapToGrid;
    v.analogSnap = m.analogSnap;
    v.isDynamic = m.isDynamic;
    v.shapeLoopFlag = m.shapeLoopFlag;
    v.backgroundColour = curveColours.background;
    v.gridColourOff = curveColours.gridOff;
    v.gridColourOn = curveColours.gridOn;
    v.areaColourOut = curveColours.areaOut;
    v.areaColourIn = curveColours.areaIn;
    v.lineColour = curveColours.line;
    v.markerColour = curveColours.marker;
    v.runBarColour = curveColours.runBar;
    v.defaultColours = curveColours.defaults;
    v.areaGradient[0] = curveColours.areaGradient[0];
    v.areaGradient[1] = curveColours.areaGradient[1];
    v.width = getWidth();
    v.height = getHeight();
    v.extentX = extentX;
    v.extentY = extentY;
    v.curveWidthPx = curveWidthPx;
    v.curveHeightPx = curveHeightPx;
    v.editMode = m.editMode;
    v.blockSelect = m.blockSelect;
    v.selectionStart = m.selectionStart;
    v.selectionEnd = m.selectionEnd;
    v.deadZoneLock = m.deadZoneLock;
    v.startMarkerDrag = m.startMarkerDrag;
    v.dragPoint[0] = m.dragPoint[0];
    v.dragPoint[1] = m.dragPoint[1];
    v.tilt = m.tilt;
    v.tiltDisplay = m.tiltDisplay;
    v.rubberBand[0] = m.rubberBand.x0;
    v.rubberBand[1] = m.rubberBand.y0;
    v.rubberBand[2] = m.rubberBand.x1;
    v.rubberBand[3] = m.rubberBand.y1;
    v.blockDragStart = m.blockStartAtPress;
    v.blockDragEnd = m.blockEndAtPress;
    v.runPhase = runPhase;
    v.runValue = runValue;
    v.runBarValue = runBarValue;
    v.runCursorPhase = runCursorPhase;
    v.runCursorShown = runCursorShown;
    v.dynamicRunValue = dynamicRunValue;
    v.runScale = runScale;
    const Fades& f = fades;
    v.snapFade = f.snap;
    v.openFade = f.open;
    v.blockSelectFade = f.blockSelect;
    v.pointModeFade = f.pointMode;
    v.hoverSelectedFade = f.hoverSelected;
    v.horizontalIndicatorFade = f.horizontalIndicator;
    v.verticalIndicatorFade = f.verticalIndicator;
    v.zoneZeroFade = f.zoneZero;
    v.panelHintFade = f.panelHint;
    v.selectionGhostFade = m.selectionGhostFade;
    v.selectionGhostStart = m.selectionGhostStart;
    v.selectionGhostEnd = m.selectionGhostEnd;
    v.blockDragFade = f.blockDrag;
    v.rubberBandFade = f.rubberBand;
    v.outsideFade = f.outside;
    v.leftHandlesFade = f.leftHandles;
    v.rightHandlesFade = f.rightHandles;
    v.blockBodyFade = f.blockBody;
    v.moveBandFade = f.moveBand;
    v.copyBandFade = f.copyBand;
    v.repeatLeftFade = f.repeatLeft;
    v.repeatRightFade = f.repeatRight;
    v.expandLeftFade = f.expandLeft;
    v.expandRightFade = f.expandRight;
    for (size_t i = 0; i < v.dragRing.size(); ++i)
        v.dragRing[i] = {m.dragRing[i].minimum, m.dragRing[i].maximum, m.dragRing[i].fade};
    return v;
}

void VEXO_SG_EDITOR_CURVE_GL::publish()
{
    auto record = std::make_unique<CurveEditorFrame>();
    // In the morph view only the curve comes from another shape; the grid, the selection and the
    // fades in the record are still those of the normal editing state.
    const bool morph = model.morphViewActive;
    record->curve.setFromEditable(morph ? *model.morphViewShape : *model.currentShape);
    record->view = snapshot();
    // A record the full queue refuses is freed by push; the next tick tries again.
    queue.push(std::move(record));
}

void VEXO_SG_EDITOR_CURVE_GL::applyCursor()
{
    using C = CurveEditorModel::Cursor;
    // Called after mouse events and on every timer tick, so the cursor is set only when the
    // model's choice differs from the one shown.
    if (model.cursor == shownCursor)
        return;
    shownCursor = model.cursor;
    switch (shownCursor)
    {
    case C::pencil:
        setMouseCursor(pencilCursor);
        break;
    case C::envelopePencil:
        setMouseCursor(envelopeCursor);
        break;
    case C::iBeam:
        setMouseCursor(juce::MouseCursor::IBeamCursor);
        break;
    case C::crosshair:
        setMouseCursor(juce::MouseCursor::CrosshairCursor);
        break;
    case C::pointingHand:
        setMouseCursor(juce::MouseCursor::PointingHandCursor);
        break;
    case C::draggingHand:
        setMouseCursor(juce::MouseCursor::DraggingHandCursor);
        break;
    case C::leftRightResize:
        setMouseCursor(juce::MouseCursor::LeftRightResizeCursor);
        break;
    case C::normal:
    default:
        setMouseCursor(juce::MouseCursor::NormalCursor);
        break;
    }
}

void VEXO_SG_EDITOR_CURVE_GL::resized()
{
    const float w = float(getWidth()), h = float(getHeight());
    // An empty size would divide by zero further down; returning here keeps the last usable
    // geometry.
    if (w <= 0.0f || h <= 0.0f)
        return;
    // The same pixel margin on all four sides.
    curveWidthPx = w * kExtent * zoom;
    extentX = kExtent * zoom;
    // The height loses as many pixels as the width did. At 400 by 300 and zoom 1 the curve is
    // 378.4 px wide, so 21.6 px also come off the height, which leaves 278.4 px and an extentY of
    // 0.928.
    curveHeightPx = h - (w - curveWidthPx);
    extentY = curveHeightPx / h;
    model.setCurveArea(curveWidthPx, curveHeightPx);
}

// Undoes the centred scaling of resized(). At 400 by 300 the position (10.8, 10.8) maps to (0, 0).
// Nothing is clamped: a position in the margin gives a negative value or one beyond the curve's
// size, which the model has to accept.
juce::Point<float> VEXO_SG_EDITOR_CURVE_GL::toCurvePixels(juce::Point<float> p) const
{
    const float w = float(std::max(1, getWidth())), h = float(std::max(1, getHeight()));
    return {((p.x / w - 0.5f) / extentX + 0.5f) * curveWidthPx,
            ((p.y / h - 0.5f) / extentY + 0.5f) * curveHeightPx};
}

void VEXO_SG_EDITOR_CURVE_GL::mouseMove(const juce::MouseEvent& e)
{
    if (showClicks)
        shiftHeld = e.mods.isShiftDown();
    const auto c = toCurvePixels(e.position);
    model.mouseMoveAt(c.x, c.y);
    applyCursor();
}

void VEXO_SG_EDITOR_CURVE_GL::mouseEnter(const juce::MouseEvent&)
{
    mouseOutside = false;
}

void VEXO_SG_EDITOR_CURVE_GL::mouseExit(const juce::MouseEvent&)
{
    mouseOutside = true;
}

void VEXO_SG_EDITOR_CURVE_GL::showClickMarker(const juce::MouseEvent& e, bool isDouble)
{
    if (!showClicks)
        return;
    // Only the starting state is set here; the timer fades the level out again and repaints while
    // it moves.
    clickWasDouble = isDouble;
    (e.mods.isRightButtonDown() ? fades.rightClick : fades.leftClick) = 1.0f;
    clickMarker = e.position;
    repaint();
}

void VEXO_SG_EDITOR_CURVE_GL::mouseDown(const juce::MouseEvent& e)
{
    // Comes before the right-button return, so both buttons leave a marker although only other
    // presses reach the model.
    showClickMarker(e, false);
    if (e.mods.isRightButtonDown())
        return;
    const auto c = toCurvePixels(e.position);
    // Remembers the press point in curve pixels. mouseDrag() passes it on unchanged with each
    // movement, so it must not be updated during a drag.
    mouseXPx = c.x;
    mouseYPx = c.y;
    model.mouseDownAt(c.x, c.y);
    applyCursor();
}

void VEXO_SG_EDITOR_CURVE_GL::mouseDrag(const juce::MouseEvent& e)
{
    if (showClicks)
    {
        clickMarker = e.position;
        shiftHeld = e.mods.isShiftDown();
    }
    // Set for right-button drags as well; the timer then posts the hint until mouseUp() clears the
    // flag.
    model.rateHintActive = true;
    if (e.mods.isRightButtonDown())
        return;
    // This offset is in component pixels, without the scaling by the extents that the positions
    // passed along with it have had.
    const auto offset = e.getOffsetFromDragStart();
    const auto c = toCurvePixels(e.position);
    model.mouseDragTo(c.x, c.y, float(offset.x), float(offset.y), mouseXPx, mouseYPx);
    applyCursor();
}

void VEXO_SG_EDITOR_CURVE_GL::mouseUp(const juce::MouseEvent& e)
{
    model.smoothRepeatCount = 0;
    // The hint is hidden and its flag cleared before the button is looked at, because a drag with
    // either button may have switched it on.
    if (model.rateHintActive && model.seams.postToParent)
        model.seams.postToParent(GuiCommandId::rateHintHide);
    model.rateHintActive = false;
    // In JUCE the modifiers of a mouse-up still contain the button being released, so this
    // recognises a right release. The parent is told and the model is not.
    if (e.mods.isRightButtonDown())
    {
        if (model.seams.postToParent)
            model.seams.postToParent(GuiCommandId::rightButtonReleased);
        return;
    }
    const auto c = toCurvePixels(e.position);
    mouseXPx = c.x;
    mouseYPx = c.y;
    // The last argument lets the model tell a plain click from the end of a drag.
    model.mouseUpAt(c.x, c.y, e.mouseWasDraggedSinceMouseDown());
    applyCursor();
}

void VEXO_SG_EDITOR_CURVE_GL::mouseDoubleClick(const juce::MouseEvent& e)
{
    // JUCE has already delivered the second press through mouseDown(), so this call turns the
    // single-click marker into a double one.
    showClickMarker(e, true);
    if (e.mods.isRightButtonDown())
        return;
    const auto c = toCurvePixels(e.position);
    model.mouseDoubleClickAt(c.x, c.y);
}

void VEXO_SG_EDITOR_CURVE_GL::mouseWheelMove(const juce::MouseEvent&,
                                             const juce::MouseWheelDetails& wheel)
{
    // Only the vertical wheel movement and its direction flag are used; the pointer's position
    // plays no part.
    model.mouseWheel(wheel.deltaY, wheel.isReversed);
}

void VEXO_SG_EDITOR_CURVE_GL::paint(juce::Graphics& g)
{
    // Click markers, note label, captions and the fade's cover, over the OpenGL picture.
    curveoverlay::paint(g, curveoverlay::plan(curveoverlay::stateOf(*this), getWidth(), getHeight()));
}

// Each counter is loaded on its own while the render thread may be drawing, so the values can
// belong to neighbouring frames.
VEXO_SG_EDITOR_CURVE_GL::FrameStats VEXO_SG_EDITOR_CURVE_GL::frameStats() const
{
    FrameStats s;
    s.frames = statFrames.load();
    s.clearedFrames = statCleared.load();
    s.drawnFrames = statDrawn.load();
    s.segments = statSegments.load();
    s.glows = statGlows.load();
    s.glowStrength = statGlowStrength.load();
    s.shadersMissing = statShadersMissing.load();
    s.shaderFailures = statShaderFailures.load();
    return s;
}
