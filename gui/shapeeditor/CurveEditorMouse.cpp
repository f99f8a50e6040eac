// The curve editor's mouse tools: hovering, pressing, dragging, releasing and double-clicking
// with the point editor and the three pencils, and the wheel. The block-select branches are in
// CurveEditorBlock.cpp.

#include "gui/shapeeditor/CurveEditorModel.h"

#include "engine/shapes/CurveTable.h"
#include "gui/shapeeditor/EditorSegment.h"
#include "gui/shapeeditor/ShapeEditorCommandIds.h"
#include "gui/shapeeditor/ShapeOperations.h"
#include "gui/shell/GuiClock.h"

#include <algorithm>
#include <cmath>

namespace
{
// Help-line states of the point editor and the pencils.
enum EditState
{
    stateDragPoints = 0,
    stateDragSelection = 1,
    stateGridSnapHint = 2,
    stateDraw = 3,
    stateAddPoint = 4,
    stateSelectPoints = 5,
    stateDragCage = 6
};

// The shake that toggles the dead-zone lock: reversals at most this far apart, this fast, and
// at most one toggle per this long.
constexpr juce::uint32 kShakeWindowMs = 139;
constexpr float kShakeSpeedPxPerMs = 0.5f;
constexpr juce::uint32 kShakeToggleGapMs = 2000;
constexpr float kShakeFlash = 3.0f;
constexpr int kAnalogRows = 96;
// A drag further right than this forgets the point the press inserted.
constexpr float kInsertedForgetPx = 3.0f;

float clamp01(float v)
{
    return std::clamp(v, 0.0f, 1.0f);
}

// Neighbouring segments meet in one point, so a point counts as the start of its node and only the
// last node adds its end: three nodes give at most four. An empty shape gives 0.
int selectedPointCount(const EditableShape& s)
{
    int n = 0;
    for (const auto& node : s.nodes)
        n += seg::startSelected(*node) ? 1 : 0;
    if (!s.nodes.empty() && seg::endSelected(*s.nodes.back()))
        ++n;
    return n;
}
} // namespace

CurveTable& CurveEditorModel::table()
{
    if (curveTable != nullptr)
        return *curveTable;
    // Message thread only, like the model itself.
    static CurveTable own;
    return own;
}

// A zero or negative size is ignored and the last good one stays, because the mouse methods divide
// by curveW and curveH.
void CurveEditorModel::setCurveArea(float widthPx, float heightPx)
{
    if (widthPx > 0.0f && heightPx > 0.0f)
    {
        curveW = widthPx;
        curveH = heightPx;
    }
}

void CurveEditorModel::mouseMoveAt(float px, float py)
{
    if (clickErasedPoint && px != pressPoint[0] && py != pressPoint[1])
        clickErasedPoint = false;
    morphViewActive = false;

    const float u = px / curveW, v = py / curveH;
    moveIndicatorH = moveIndicatorV = false;
    dragPoint[0] = u;
    // Pixel y runs down and shape y runs up, so v = 0.25 becomes 0.75 here. The hit test takes the
    // unflipped v but gives back hitPoint.y already flipped, so that one is copied as it stands.
    dragPoint[1] = 1.0f - v;
    hoverIndices.fill(-1);
    highlightPending = 1.0f;

    if (pencilArmed || pencilStroke)
    {
        setEditState(stateDraw);
        return;
    }

    EditableShape& shape = *currentShape;
    hitPoint.kind = shapeedit::hitTest(shape, u, v, curveW, curveH, hitPoint.x, hitPoint.y,
                                       hitPoint.segment, table(), blockSelect);
    const int kind = hitPoint.kind;
    if (!blockSelect)
    {
        cursor = kind == shapeedit::hitCurve ? Cursor::crosshair : Cursor::normal;
        if (kind == shapeedit::hitCurve)
            setEditState(stateAddPoint);
    }
    if (kind == shapeedit::hitNothing)
        setEditState(stateSelectPoints);

    hoverSelectedPoint = false;
    const int segment = hitPoint.segment;
    const bool valid = segment >= 0 && segment < shape.getNumNodes();
    const int k = shapeedit::selectionKind(shape, segment);
    const bool isPoint = kind == shapeedit::hitStart || kind == shapeedit::hitEnd;
    if (isPoint && valid && !blockSelect)
    {
        moveIndicatorH = moveIndicatorV = true;
        dragPoint[0] = hitPoint.x;
        dragPoint[1] = hitPoint.y;
        cursor = Cursor::normal;
        setEditState(k != 0 ? stateDragSelection : stateDragPoints);
        const EditableSegment& node = shape.node(segment);
        const bool selected =
            kind == shapeedit::hitStart ? seg::startSelected(node) : seg::endSelected(node);
        if (selected)
            hoverSelectedPoint = true;
        else
            hoverIndices[size_t(kind == shapeedit::hitStart ? hoveredStart : hoveredEnd)] = segment;
    }
    if (kind == shapeedit::hitControl && valid)
    {
        if (!seg::controlSelected(shape.node(segment)))
            hoverIndices[hoveredControl] = segment;
        setEditState(stateDragCage);
    }
    if (blockSelect)
        blockHover(u, v);
}

// Decides what the following drag will do by setting the states that mouseDragTo tests in turn.
// Undo copies are taken before the shape is touched, so they hold it as it was before the press.
void CurveEditorModel::mouseDownAt(float px, float py)
{
    if (clickErasedPoint && px != pressPoint[0] && py != pressPoint[1])
        clickErasedPoint = false;
    pressPoint[0] = px;
    pressPoint[1] = py;
    shakeLastX = px;
    shakeLastStep = 0.0f;

    EditableShape& shape = *currentShape;
    if (pencilArmed)
    {
        // The stroke draws from its first drag on; the press only keeps the undo copy.
        saveUndo();
        pencilStroke = true;
        lastStrokePoint[0] = px;
        lastStrokePoint[1] = py;
        shape.clearSelection();
        highlightPending = 1.0f;
        rubberBandArmed = pointModeMove = blockSelect = false;
        return;
    }

    const float u = px / curveW, v = py / curveH;
    hitPoint.kind = shapeedit::hitTest(shape, u, v, curveW, curveH, hitPoint.x, hitPoint.y,
                                       hitPoint.segment, table(), blockSelect);
    const int segment = hitPoint.segment;
    // The segment is used as an index below, so a press with none in range ends here, with no undo
    // copy and no drag or rubber band begun.
    if (segment < 0 || segment >= shape.getNumNodes())
        return;
    const float wPx = std::floor(curveW), hPx = std::floor(curveH);

    const auto resetShake = [&]
    {
        shakeSampleTime = GuiClock::now();
        shakeToggleTime = 0;
        shakeSampleX = px;
    };
    // A press on a start or end point: that point's drag begins, locked to neither axis.
    const auto beginPointDrag = [&](HoverIndex draggedSlot, bool buildGrids)
    {
        pointDragActive = true;
        hoverIndices.fill(-1);
        hoverIndices[draggedSlot] = segment;
        highlightPending = 1.0f;
        axisLock = 0;
        tilt = tiltDisplay = 0.0f;
        deadZoneLock = kDeadZoneOn;
        resetShake();
        if (buildGrids)
        {
            buildGridXList(u);
            buildGridYList(1.0f - v);
        }
        // The grabbed point's own place in pixels from the top left, with y flipped back:
        // hitPoint.y = 0.75 on a curve 400 px high gives 100.
        grabOffset[0] = curveW * hitPoint.x;
        grabOffset[1] = (1.0f - hitPoint.y) * curveH;
    };

    switch (hitPoint.kind)
    {
    case shapeedit::hitCurve:
        // The undo copy comes before the split, so it lacks the new point. The point becomes the
        // start of segment + 1; that index is dragged and also kept in insertedSegment, which
        // stops mouseUpAt from erasing the point when the button is released without a move.
        saveUndo();
        rubberBandArmed = true;
        cursor = Cursor::normal;
        shape.splitNode(segment, hitPoint.x, hitPoint.y, true);
        insertedSegment = segment + 1;
        flashPending = true;
        shapeedit::beginDragStart(shape, pointDrag, segment + 1, wPx, hPx);
        deadZoneLock = kDeadZoneOn;
        pointDragActive = true;
        return;
    case shapeedit::hitStart:
    case shapeedit::hitControl:
    case shapeedit::hitEnd:
        saveUndo();
        // In block selection blockPress may take the press; when it returns false, the second
        // switch begins an ordinary drag.
        if (blockSelect && blockPress())
            return;
        break;
    default:
        break;
    }

    switch (hitPoint.kind)
    {
    case shapeedit::hitStart:
        shapeedit::beginDragStart(shape, pointDrag, segment, wPx, hPx);
        beginPointDrag(draggedStart, true);
        break;
    case shapeedit::hitControl:
        shapeedit::beginDragControl(shape, pointDrag, segment, wPx, hPx);
        hoverIndices.fill(-1);
        hoverIndices[draggedControl] = segment;
        highlightPending = 1.0f;
        break;
    case shapeedit::hitEnd:
        shapeedit::beginDragEnd(shape, pointDrag, segment, wPx, hPx);
        beginPointDrag(draggedEnd, false);
        break;
    default:
        if (!blockSelect)
        {
            rubberBandArmed = true;
            rebuildSnapLists(false);
        }
        else
        {
            blockPress();
        }
        break;
    }
}

// Hands the movement to the first taker in a fixed order: blocks, pencil stroke, start marker,
// point drag, rubber band, reselection. A taker returns before the flags of the later ones are
// looked at, so the order settles which wins when several are set.
void CurveEditorModel::mouseDragTo(float px, float py, float dx, float dy, float pressX,
                                   float pressY)
{
    blockZoneHover = false;
    shapeDirty = 1;
    int columns = 0, rows = 0;
    // Grid snapping wins over analogSnap, which sets rows but no columns and needs the dead-zone
    // lock. A shake that releases the lock further down therefore also drops those rows, from the
    // next drag event on.
    if (snapToGrid)
    {
        columns = gridCountX;
        rows = gridCountY;
    }
    else if (analogSnap && deadZoneLock != 0)
    {
        rows = kAnalogRows;
    }

    if (blockDrag(dx))
        return;
    if (pencilStroke)
    {
        pencilStrokeTo(int(px), int(py));
        return;
    }
    if (startMarkerDrag)
    {
        startMarkerDragTo(dx);
        return;
    }

    EditableShape& shape = *currentShape;
    const float u = px / curveW, v = py / curveH;
    dx = std::trunc(dx);
    dy = std::trunc(dy);
    if (shapeedit::isDragging(shape))
    {
        if (blockSelect)
        {
            axisLockedMove(u, v, dx, dy);
            return;
        }
        bool controlDragged = false;
        for (const auto& n : shape.nodes)
            controlDragged = controlDragged || seg::draggingControl(*n);
        if (pointDragActive)
        {
            // A fast shake toggles the dead-zone lock, at most once every two seconds.
            const juce::uint32 now = GuiClock::now();
            const float step = px - shakeLastX;
            setEditState(stateGridSnapHint);
            // Steps of opposite sign mean the pointer turned back. Time and distance run from the
            // previous reversal: 60 px in 100 ms is inside the window at 0.6 px/ms and toggles the
            // lock, while 60 px in 150 ms is outside it and does not.
            if (step * shakeLastStep < 0.0f)
            {
                if (now - shakeToggleTime > kShakeToggleGapMs)
                {
                    // At least 1 ms, since two events can carry the same time and d is a divisor.
                    const juce::uint32 d = std::max<juce::uint32>(1, now - shakeSampleTime);
                    if (d <= kShakeWindowMs &&
                        std::abs(px - shakeSampleX) / float(d) > kShakeSpeedPxPerMs)
                    {
                        deadZoneLock = deadZoneLock != 0 ? 0 : kDeadZoneOn;
                        for (auto& n : shape.nodes)
                            seg::startHighlight(*n) = seg::endHighlight(*n) = kShakeFlash;
                        flashPending = true;
                        shakeToggleTime = now;
                    }
                }
                // A reversal restarts the measurement whether it toggled or not, so a slow turn
                // does not spoil the fast one after it.
                shakeSampleTime = now;
                shakeSampleX = px;
            }
            // A purely vertical event has step 0 and must not replace the last direction, or
            // right, pause, left would not count as a reversal.
            if (step != 0.0f)
                shakeLastStep = step;
            shakeLastX = px;
        }
        if (!controlDragged && deadZoneLock != 0)
        {
            // A small move is taken for an unsteady hand; past the zone the whole way counts.
            if (std::abs(dx) < float(kDeadZonePx))
                dx = 0.0f;
            // Height has a dead zone only while two or more points are selected; a single point
            // follows small vertical moves at once.
            if (selectedPointCount(shape) >= 2 && std::abs(dy) < float(kDeadZonePx))
                dy = 0.0f;
        }
        shapeedit::dragPoints(shape, pointDrag, dx, dy, columns, rows, pointModeMove,
                              selectionStart, selectionEnd, 0.0f, 0.0f);
        flashPending = true;
        if (dx > kInsertedForgetPx)
            insertedSegment = -1;
        return;
    }

    if (rubberBandArmed)
    {
        if (!blockSelect)
            cursor = Cursor::crosshair;
        // Only sideways travel opens the band, so a straight vertical drag shows none. Coming back
        // inside the zone also returns here and leaves the last rectangle and selection standing.
        if (std::abs(dx) <= float(kRubberBandDeadZonePx))
            return;
        rubberBandVisible = true;
        rubberBand = {pressX / curveW, pressY / curveH, u, v};
        // Called while x0, y0 are still the press and x1, y1 the pointer; the swaps below lose
        // that direction. A press at x = 0.6 dragged to 0.2 ends as x0 = 0.2, x1 = 0.6, so the
        // width is 0.4 and not negative.
        if (blockSelect)
            blockRubberBand();
        if (rubberBand.x0 > rubberBand.x1)
            std::swap(rubberBand.x0, rubberBand.x1);
        if (rubberBand.y0 > rubberBand.y1)
            std::swap(rubberBand.y0, rubberBand.y1);
        // Without Shift the selection is emptied and built anew at each event that gets here, so
        // points left behind by a shrinking band drop out. Block selection ignores Shift.
        const bool additive = !blockSelect && isShiftHeld();
        if (!additive)
            shape.clearSelection();
        const float w = rubberBand.x1 - rubberBand.x0, h = rubberBand.y1 - rubberBand.y0;
        if (w != 0.0f && h != 0.0f)
            shapeedit::selectInRect(shape, {rubberBand.x0, rubberBand.y0, w, h}, !blockSelect,
                                    blockSelect, additive);
    }
    else if (reselectLeft || reselectRight)
    {
        reselectTo(u, dx);
    }
    else
    {
        return;
    }
    pointModeMove = true;
    highlightPending = 1.0f;
}

// Ends what the press began. A click without movement on a start point may erase it and leaves
// early; other releases run on to the shared clean-up. On both ways out endDrag comes before
// repair.
void CurveEditorModel::mouseUpAt(float px, float py, bool moved)
{
    axisLock = 0;
    deadZoneLock = 0;
    tilt = tiltDisplay = 0.0f;
    shapeDirty = 1;
    startMarkerDrag = reselectLeft = reselectRight = false;
    if (blockSelect)
        rebuildSnapLists(false);

    EditableShape& shape = *currentShape;
    if (shapeedit::isDragging(shape))
    {
        hoverIndices.fill(-1);
        highlightPending = 1.0f;
        if (!moved)
        {
            float hx = 0.0f, hy = 0.0f;
            int segment = -1;
            // Tested afresh because hitPoint dates from before the press changed the shape: after
            // an insertion it still says curve, while a point now lies there.
            const int kind = shapeedit::hitTest(shape, px / curveW, py / curveH, curveW, curveH, hx,
                                                hy, segment, table(), blockSelect);
            if (kind == shapeedit::hitStart && segment >= 0 && segment < shape.getNumNodes())
            {
                // A plain click on a point erases it, unless it is selected or was just added.
                if (!seg::startSelected(shape.node(segment)) && segment != insertedSegment &&
                    segment > 0)
                {
                    // Segment 0 is left out, so the shape's first point cannot be clicked away.
                    // The flag then tells mouseDoubleClickAt that the empty place under the second
                    // click was a point a moment ago.
                    shape.mergeAt(segment);
                    clickErasedPoint = true;
                }
                insertedSegment = -1;
                shapeedit::endDrag(shape);
                shape.repair(false);
                pointDragActive = false;
                rubberBandVisible = false;
                rubberBandArmed = false; // else no pencil arms after this click
                return;
            }
        }
    }
    shapeedit::endDrag(shape);
    shape.repair(false);
    pointDragActive = false;

    if (!blockSelect)
    {
        // A plain click drops the selection, except on a control point: mouseDoubleClickAt still
        // needs to know which controls are selected to centre them together.
        if (!moved && hitPoint.kind != shapeedit::hitControl)
            shape.clearSelection();
    }
    else
    {
        blockRelease(moved);
    }
    rubberBandVisible = false;

    if (pencilStroke)
    {
        pencilStroke = false;
        // Fast strokes write their columns without this clean-up, so it is done once at the end of
        // the stroke.
        if (editMode == linePencil)
            shape.removeTinyNodes();
        shapeDirty = 1;
    }
    else
    {
        rubberBandArmed = false;
    }
}

void CurveEditorModel::mouseDoubleClickAt(float px, float py)
{
    shapeDirty = 1;
    // The double click comes after its second release, which ended the stroke: a pencil tool
    // draws, it never edits the points it clicks on.
    if (pencilStroke || pencilArmed)
        return;
    if (blockSelect && blockDoubleClickStart(px, py))
        return;

    EditableShape& shape = *currentShape;
    float hx = 0.0f, hy = 0.0f;
    int segment = -1;
    const int kind = shapeedit::hitTest(shape, px / curveW, py / curveH, curveW, curveH, hx, hy,
                                        segment, table(), blockSelect);
    const bool valid = segment >= 0 && segment < shape.getNumNodes();
    switch (kind)
    {
    case shapeedit::hitNothing:
        // The double click that follows a click-erase does not select everything.
        if (!clickErasedPoint && editMode == pointEditor)
        {
            // The rectangle reaches a little past 1, which puts points at exactly 1 inside it and
            // not on its edge.
            shapeedit::selectInRect(shape, {0.0f, 0.0f, 1.0002f, 1.0002f}, true, false, false);
            pointModeMove = true;
            highlightPending = 1.0f;
        }
        break;
    case shapeedit::hitStart:
        if (!valid)
            break;
        shapeedit::toggleLoop(shape, segment);
        if (seg::startSelected(shape.node(segment)))
        {
            // A lower node count shows that the merge took place; then the other selected points
            // go too, and the return skips the block step at the end.
            const int before = shape.getNumNodes();
            shape.mergeAt(segment);
            if (shape.getNumNodes() < before)
            {
                shapeedit::removeSelectedPoints(shape);
                shape.clearSelection();
                highlightPending = 1.0f;
                return;
            }
        }
        break;
    case shapeedit::hitControl:
        if (!valid)
            break;
        // The control that was hit is centred even when it is not selected; the loop then treats
        // the selected ones alike.
        shape.node(segment).setControlPoint(0.5f, 0.5f);
        for (auto& n : shape.nodes)
            if (seg::controlSelected(*n))
                n->setControlPoint(0.5f, 0.5f);
        break;
    case shapeedit::hitEnd:
        if (!valid)
            break;
        shapeedit::toggleLoop(shape, segment);
        // This segment's end is the next one's start, so the point is removed by merging there.
        // The last segment has no next one and keeps its end.
        if (segment + 1 < shape.getNumNodes())
            shape.mergeAt(segment + 1);
        break;
    default:
        break;
    }
    if (blockSelect)
        blockDoubleClickSelect();
}

// Gathers small wheel movements into steps, at most one command per event, and carries the
// remainder over. From 0.5, a deltaY of 0.2 adds 0.8 and gives 1.3: one step up, 0.3 kept. A
// deltaY of -0.2 gives -0.3: one step down, 0.7 kept.
void CurveEditorModel::mouseWheel(float deltaY, bool reversed)
{
    wheelAccumulator += (reversed ? -4.0f : 4.0f) * deltaY;
    if (wheelAccumulator > 1.0f)
    {
        wheelAccumulator -= 1.0f;
        post(GuiCommandId::wheelGridUp);
    }
    else if (wheelAccumulator < 0.0f)
    {
        wheelAccumulator += 1.0f;
        post(GuiCommandId::wheelGridDown);
    }
}

// Draws from lastStrokePoint to x, y, one grid column per write, then moves lastStrokePoint on for
// the next event. Both are in pixels with y downward; write flips y. gridCountX must be at least
// 1, as it is a divisor and n - 1 is a clamp limit.
void CurveEditorModel::pencilStrokeTo(int x, int y)
{
    EditableShape& shape = *currentShape;
    const int n = gridCountX, m = gridCountY;
    const float lx = lastStrokePoint[0], ly = lastStrokePoint[1];
    const auto rowOf = [&](float yFraction)
    {
        if (!snapToGrid)
            return yFraction;
        // Snaps to one of m + 1 heights. With m = 4, 0.5 gives floor(2.25) = 2 and so 0.5, and
        // 0.95 gives floor(4.275) = 4 and so 1. Without the added half, the last height would be
        // reached only at 1 itself.
        return std::clamp(std::floor((float(m) + 0.5f) * yFraction), 0.0f, float(m)) / float(m);
    };
    const auto write = [&](int c, float xk, float yk, bool single)
    {
        const float a = float(c) / float(n), b = float(c + 1) / float(n);
        switch (editMode)
        {
        case linePencil:
            shapeedit::writeLine(shape, a, b, xk, 1.0f - yk, table());
            if (single)
                shape.removeTinyNodes();
            break;
        case envelopePencil:
            stampTemplate->writeColumn(c, clamp01(1.0f - yk), -1.0f, -1.0f, -1.0f, -1.0f, table(),
                                       1.0f, 0.0f, &shape, n);
            break;
        case stepPencil:
            shapeedit::writeStep(shape, a, b, 1.0f - yk, table());
            break;
        default:
            break;
        }
    };

    // A fast stroke is cut into steps of at most half a column, so no column is skipped.
    const float halfColumn = curveW * 0.5f / float(n);
    const float span = std::abs(float(x) - lx);
    if (span > halfColumn)
    {
        // The extra step keeps each one within half a column: 800 px with 8 columns gives
        // halfColumn = 50, and a move of 120 px gives 2 + 1 = 3 steps of 40 px. k begins at 1, so
        // the previous point is not written again.
        const int steps = int(std::floor(span / halfColumn)) + 1;
        for (int k = 1; k <= steps; ++k)
        {
            const float xk = (lx + float(k) * (float(x) - lx) / float(steps)) / curveW;
            const int c = std::clamp(int(std::floor(xk * float(n))), 0, n - 1);
            const float yk = rowOf((ly + float(k) * (float(y) - ly) / float(steps)) / curveH);
            write(c, xk, yk, false);
        }
    }
    else
    {
        const float u = float(x) / curveW;
        const bool peakStart = editMode == envelopePencil && stampTemplate->peakOnColumnStart;
        // A peak on the column start goes to the nearest column edge, hence the added half: with n
        // = 8, u = 0.3 gives floor(2.9) = 2, and u = 0.95 gives floor(8.1) = 8, which wraps to 0.
        // Otherwise the column under the pointer is taken.
        int c = int(std::floor(u * float(n) + (peakStart ? 0.5f : 0.0f)));
        if (peakStart)
        {
            c = std::clamp(c, 0, n);
            if (c == n)
                c = 0; // the peak on the end of the last column is the start of the first
        }
        else
        {
            c = std::clamp(c, 0, n - 1);
        }
        write(c, u, rowOf(float(y) / curveH), true);
    }
    lastStrokePoint[0] = float(x);
    lastStrokePoint[1] = float(y);
    shapeedit::normaliseAll(shape);
    flashPending = true;
}
