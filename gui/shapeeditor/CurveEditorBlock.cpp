// The curve editor's block selection: hovering its zones, moving, copying, expanding and
// repeating the selected block, re-dragging its edges, the START handle, the axis-locked move of
// selected points with its tilt, and the release and double click of block-select mode.

#include "gui/shapeeditor/CurveEditorModel.h"

#include "gui/shapeeditor/EditorSegment.h"
#include "gui/shapeeditor/PointSelection.h"
#include "gui/shapeeditor/ShapeEditorCommandIds.h"
#include "gui/shapeeditor/ShapeOperations.h"

#include <algorithm>
#include <cmath>

namespace
{
// blockHover computes states by adding a zone's distance to stateMoveBlock or stateReselectLeft,
// so the zones must stay numbered without gaps.
enum BlockState
{
    stateSelectBlock = 7,
    stateGlobalMove = 8,
    stateSelectMode = 9,
    stateVerticalMode = 10,
    stateHorizontalMove = 11,
    stateMoveBlock = 12,   // zone 2; zone 3 is 13
    stateReselectLeft = 14 // zones 5 to 11 are states 14 to 20
};

// A block never gets narrower than this by dragging one of its edges.
constexpr float kMinBlockWidth = 0.01f;
// Of the horizontal mouse distance, 13 times less this much is dead ground for the tilt.
constexpr float kTiltGain = 13.0f;
// Reached after 230.5 / 13, about 17.7 pixels of sideways travel.
constexpr float kTiltDeadZone = 230.5f;
constexpr float kTiltDisplayGain = -71.0f;
// The lead in pixels that one direction needs over the other before the move locks to it.
constexpr float kAxisDecision = 4.0f;
// With fewer snap entries than this, band edges are rounded to the grid columns and not to the
// list.
constexpr size_t kFewSnapEntries = 5;

float clamp01(float v)
{
    return std::clamp(v, 0.0f, 1.0f);
}

// A range test, which holds only while the edge zones are numbered in one run between these two.
bool isEdgeZone(int zone)
{
    return zone >= CurveEditorModel::zoneReselectLeft && zone <= CurveEditorModel::zoneExpandRight;
}

// A flat shape at value 0, to flatten the block out of the shape it was taken from.
EditableShape flatZero()
{
    EditableShape s;
    auto n = std::make_unique<EditableSegment>();
    n->initFull(0.0f, 0.0f, 0.5f, 0.5f, 1.0f, 0.0f, 0.0f, 0.0f);
    s.appendNode(std::move(n));
    return s;
}
} // namespace

// Decides what a press at this place would do and shows it through cursor and edit state. A
// selected point goes before the zones; it offers a move only if it lies inside the block.
void CurveEditorModel::blockHover(float u, float v)
{
    const EditableShape& shape = *currentShape;
    int kind = hitPoint.kind;
    const bool isPoint = kind == shapeedit::hitStart || kind == shapeedit::hitEnd;
    const int segment = hitPoint.segment;
    if (isPoint && segment >= 0 && segment < shape.getNumNodes())
    {
        const EditableSegment& node = shape.node(segment);
        const bool selected =
            kind == shapeedit::hitStart ? seg::startSelected(node) : seg::endSelected(node);
        // An unselected point cannot be grabbed in this mode, so the hit is dropped and the zone
        // under the mouse decides.
        if (!selected)
        {
            kind = hitPoint.kind = shapeedit::hitNothing;
        }
        else if (hitPoint.x >= selectionStart && hitPoint.x <= selectionEnd)
        {
            moveIndicatorH = moveIndicatorV = true;
            dragPoint[0] = hitPoint.x;
            dragPoint[1] = hitPoint.y;
            setEditState(stateGlobalMove);
            hoverSelectedPoint = true;
        }
    }

    // Stored even when a point is hit, because blockPress asks for the zone of a point outside the
    // block.
    selectionZone = hitTestSelection(u, v);
    if (kind == shapeedit::hitStart || kind == shapeedit::hitEnd)
    {
        cursor = Cursor::pointingHand;
        return;
    }
    blockZoneHover = false;
    switch (selectionZone)
    {
    case zoneFree:
        blockZoneHover = true;
        cursor = Cursor::iBeam;
        dragPoint[0] = snapToSnapListX(u);
        setEditState(stateSelectBlock);
        // The tool panel shows the grid column under the mouse.
        rateHintValue = float(gridCountX) * dragPoint[0];
        post(GuiCommandId::rateHintShow);
        // Leaves before the hide command at the end, which the other zones run into.
        return;
    case zoneMove:
    case zoneCopy:
        cursor = Cursor::draggingHand;
        setEditState(stateMoveBlock + selectionZone - zoneMove);
        break;
    case zoneReselectLeft:
    case zoneRepeatLeft:
    case zoneExpandLeft:
    case zoneReselectRight:
    case zoneRepeatRight:
    case zoneExpandRight:
        cursor = Cursor::leftRightResize;
        setEditState(stateReselectLeft + selectionZone - zoneReselectLeft);
        break;
    case zoneStartHandle:
        cursor = Cursor::pointingHand;
        setEditState(stateReselectLeft + selectionZone - zoneReselectLeft);
        break;
    case zoneOutside:
        cursor = Cursor::normal;
        dragPoint[0] = snapToSnapListX(u);
        break;
    default:
        break;
    }
    post(GuiCommandId::rateHintHide);
}

void CurveEditorModel::clearBlockSnapshots()
{
    for (auto& s : blockDragShapes)
        s.reset();
}

// Prepares the four shapes that blockDrag rebuilds the curve from at each mouse move: the block
// alone, the base, the shape at the press, and the shape with the block flattened to zero.
// Starting from these and not from the last result keeps splits from piling up and lets a drag go
// back without loss. Returns false, with the old snapshots untouched, if the range holds nothing.
bool CurveEditorModel::takeBlockSnapshots(float lo, float hi, bool splitWhole,
                                          bool flattenFromSplit)
{
    const EditableShape& shape = *currentShape;
    const auto splitCopy = [&]
    {
        auto c = std::make_unique<EditableShape>(shape);
        shapeedit::splitAt(*c, lo, table());
        shapeedit::splitAt(*c, hi, table());
        return c;
    };
    // The block is cut from a copy split at lo and hi, so that its first and last segments end
    // exactly on the borders.
    auto whole = splitCopy();
    auto block = std::make_unique<EditableShape>();
    bool inRange = false;
    block->initFromRange(*whole, lo, hi, inRange);
    if (!inRange || block->getNumNodes() == 0)
        return false;
    auto b = splitWhole ? splitCopy() : std::make_unique<EditableShape>(shape);
    auto c = std::make_unique<EditableShape>(shape);
    // Must come before the move into the array, since it may copy b.
    auto d = flattenFromSplit ? splitCopy() : std::make_unique<EditableShape>(*b);
    d->insertShape(flatZero(), lo, hi, false);
    d->repair(true);
    // blockDrag reads these by position, so the order is fixed.
    blockDragShapes = {std::move(block), std::move(b), std::move(c), std::move(d)};
    return true;
}

void CurveEditorModel::insertOver(const EditableShape& source, float a, float b)
{
    currentShape->insertShape(source, a, b, false);
    currentShape->repair(true);
}

// Returns false only for a selected point, which leaves the press to the ordinary point drag. In
// every other case the press is dealt with here: it arms a rubber band, starts a block or edge
// drag, or grabs the START handle.
bool CurveEditorModel::blockPress()
{
    EditableShape& shape = *currentShape;
    const int kind = hitPoint.kind;
    bool skipZoneStep = false;
    if (kind == shapeedit::hitStart || kind == shapeedit::hitEnd)
    {
        const float x = hitPoint.x;
        const bool outside = x < selectionStart || x > selectionEnd;
        // A point outside the block does not stop a new selection from starting there.
        if (outside && (selectionZone == zoneFree || selectionZone == 1))
        {
            rubberBandArmed = true;
            return true;
        }
        const int segment = hitPoint.segment;
        const EditableSegment& node = shape.node(segment);
        const bool selected =
            kind == shapeedit::hitStart ? seg::startSelected(node) : seg::endSelected(node);
        if (selected)
            return false; // the point drag of the point editor
        hitPoint.kind = shapeedit::hitNothing;
        // The press landed on an unselected point: no rubber band and no block move starts from
        // it, but the edge zones and the START handle below still respond.
        skipZoneStep = true;
    }

    const float lo = std::min(selectionStart, selectionEnd);
    const float hi = std::max(selectionStart, selectionEnd);
    if (!skipZoneStep)
    {
        // Without a block there is nothing to move, so any press begins a new selection.
        if (selectionStart == selectionEnd)
        {
            rubberBandArmed = true;
            rebuildSnapLists(true);
        }
        else if (selectionZone == zoneMove || selectionZone == zoneCopy)
        {
            // Undo has to be saved here, because blockDrag writes straight into the current shape.
            saveUndo();
            if (takeBlockSnapshots(lo, hi, selectionZone == zoneMove, false))
            {
                // A non-zero zone is what makes blockDrag and blockRelease act, so it is set only
                // once the snapshots exist.
                blockDragZone = selectionZone;
                blockStartAtPress = lo;
                blockEndAtPress = hi;
                buildPointSnapList();
                return true;
            }
            clearBlockSnapshots();
        }
        else if (!isEdgeZone(selectionZone))
        {
            rubberBandArmed = true;
            rebuildSnapLists(true);
        }
    }

    switch (selectionZone)
    {
    case zoneStartHandle:
        startMarkerDrag = true;
        startMarkerAtPress = shape.ST;
        rebuildSnapLists(false);
        break;
    case zoneReselectLeft:
        reselectLeft = true;
        // The band holds the edge that stays fixed; reselectTo moves the other one.
        rubberBand.x1 = selectionEnd;
        break;
    case zoneReselectRight:
        reselectRight = true;
        rubberBand.x0 = selectionStart;
        break;
    case zoneRepeatLeft:
    case zoneExpandLeft:
    case zoneRepeatRight:
    case zoneExpandRight:
    {
        if (selectionStart == selectionEnd)
            break;
        saveUndo();
        if (!takeBlockSnapshots(lo, hi, false, true))
        {
            clearBlockSnapshots();
            break;
        }
        // The repeat source: the block copied on to the edge it is dragged toward.
        EditableShape& c = *blockDragShapes[2];
        const float w = hi - lo;
        // Copies one piece of the shape to another place. Both the source and the target are split
        // at their borders first, so that the piece is cut out and pasted in along nodes.
        const auto copyPart = [&](float from, float to, float a, float b)
        {
            shapeedit::splitAt(c, from, table());
            shapeedit::splitAt(c, to, table());
            shapeedit::splitAt(c, a, table());
            shapeedit::splitAt(c, b, table());
            EditableShape part;
            bool inRange = false;
            part.initFromRange(c, from, to, inRange);
            if (inRange)
            {
                c.insertShape(part, a, b, false);
                c.repair(true);
            }
        };
        if (selectionZone == zoneRepeatRight && hi < 1.0f)
        {
            // Lays the block end to end up to the right border and cuts the last copy short. A
            // block from 0.2 to 0.5 fills 0.5 to 0.8, then 0.8 to 1 with its first part, 0.2 to
            // 0.4.
            for (float at = hi; at < 1.0f;)
            {
                const float e = std::min(at + w, 1.0f);
                if (e > at)
                    copyPart(lo, lo + (e - at), at, e);
                at = e;
            }
        }
        else if (selectionZone == zoneRepeatLeft && lo > 0.0f)
        {
            float at = lo, s = 0.0f;
            // The same toward the left, where the last copy loses its beginning so that the
            // pattern still joins on the right. For a block from 0.2 to 0.5 the strip from 0 to
            // 0.2 takes the part from 0.3 to 0.5.
            do
            {
                s = at - w;
                float t = lo;
                if (s < 0.0f)
                {
                    t = lo - s;
                    // Keeps the source start inside the block.
                    if (t >= hi)
                        t = hi - kMinBlockWidth;
                    s = 0.0f;
                }
                if (at > s)
                    copyPart(t, t + (at - s), s, at);
                at = s;
            } while (s > 0.0f);
        }
        blockDragZone = selectionZone;
        blockStartAtPress = lo;
        blockEndAtPress = hi;
        // Starts at the edge under the mouse, so the first move without a change of position
        // records nothing.
        blockDragLastEdge = selectionZone == zoneRepeatRight ? hi : lo;
        buildPointSnapList();
        break;
    }
    default:
        break;
    }
    return true;
}

// Rebuilds the current shape from the snapshots for the mouse distance dx in pixels since the
// press, and moves the selection along. Returns false if no block drag is under way or a snapshot
// is missing, and then changes nothing.
bool CurveEditorModel::blockDrag(float dx)
{
    if (blockDragZone == 0)
        return false;
    for (const auto& s : blockDragShapes)
        if (s == nullptr)
            return false;
    // A is the block, B the base, C the shape at the press or, for repeating, the curve already
    // tiled with copies, and D the shape with the block's place flattened.
    const EditableShape& A = *blockDragShapes[0];
    const EditableShape& B = *blockDragShapes[1];
    const EditableShape& C = *blockDragShapes[2];
    const EditableShape& D = *blockDragShapes[3];
    const float s0 = blockStartAtPress, s1 = blockEndAtPress, w = s1 - s0;
    const bool fromRight = blockDragZone == zoneRepeatRight || blockDragZone == zoneExpandRight;
    // The distance counts from the edge being dragged: the right one for the two right-hand zones,
    // otherwise the left one.
    const float x = snapToPointList(dx / curveW + (fromRight ? s1 : s0));

    // Puts a whole base into the current shape. The splits at a and b are made on a copy, so the
    // snapshot stays as it was, and give the paste that follows its borders.
    const auto workingCopy = [&](const EditableShape& base, float a, float b, bool split)
    {
        EditableShape work(base);
        if (split)
        {
            shapeedit::splitAt(work, a, table());
            shapeedit::splitAt(work, b, table());
        }
        insertOver(work, 0.0f, 1.0f);
    };
    const auto partOfC = [&](float a, float b)
    {
        EditableShape split(C);
        shapeedit::splitAt(split, a, table());
        shapeedit::splitAt(split, b, table());
        EditableShape part;
        bool inRange = false;
        part.initFromRange(split, a, b, inRange);
        if (inRange)
            insertOver(part, a, b);
    };

    switch (blockDragZone)
    {
    case zoneMove:
    case zoneCopy:
    {
        // The limit keeps the full width inside the shape: a block 0.3 wide stops at 0.7.
        const float t = std::clamp(x, 0.0f, 1.0f - w);
        const float end = clamp01(t + w);
        // With snapping, many mouse moves end at the same place, and the rebuild is skipped for
        // them.
        if (t != selectionStart)
        {
            if (blockDragZone == zoneMove && t == s0)
            {
                insertOver(C, 0.0f, 1.0f); // back where it started: exactly the shape at the press
            }
            else
            {
                // Copying starts from the base with the original still in place; moving starts
                // from the one where it was flattened, which leaves zero behind.
                workingCopy(blockDragZone == zoneCopy ? B : D, t, end, t != s0);
                if (t != s0)
                    insertOver(A, t, end);
            }
        }
        selectionStart = t;
        selectionEnd = end;
        break;
    }
    case zoneExpandRight:
    {
        const float lo = clamp01(s0);
        const float hi = std::clamp(x, s0 + kMinBlockWidth, 1.0f);
        // A narrower block starts from the flattened shape, so that the strip it gives up is zero:
        // 0.2 to 0.5 dragged back to 0.4 leaves 0.4 to 0.5 empty. A wider one covers its old place
        // anyway. At the old edge the base comes back unsplit.
        workingCopy(hi < s1 ? D : B, lo, hi, hi != s1);
        if (hi != s1)
            insertOver(A, lo, hi);
        selectionStart = lo;
        selectionEnd = hi;
        break;
    }
    case zoneExpandLeft:
    {
        const float lo = std::clamp(x, 0.0f, s1 - kMinBlockWidth);
        const float hi = clamp01(s1);
        workingCopy(lo > s0 ? D : B, lo, hi, lo != s0);
        if (lo != s0)
            insertOver(A, lo, hi);
        selectionStart = lo;
        selectionEnd = hi;
        break;
    }
    case zoneRepeatRight:
    {
        const float lo = clamp01(s0);
        // Repeating only grows the block; dragging inward stops at the old edge.
        const float hi = std::clamp(x, s1, 1.0f);
        // The width check also keeps the loops below from running forever.
        if (hi != blockDragLastEdge && w > 0.0f)
        {
            // Folds the old and the new edge back into the block, to tell which part of it was
            // just passed. For a block from 0.2 to 0.5 and an edge going from 0.5 to 0.9, a
            // becomes 0.2 and b becomes 0.3. The tests differ on purpose of the borders: a at the
            // block's end wraps to its start, while b stays at the end after a full repeat.
            float a = blockDragLastEdge, b = hi;
            while (a >= s1)
                a -= w;
            while (b > s1)
                b -= w;
            recordDragExtent(a, b);
            blockDragLastEdge = hi;
        }
        // Only the strip up to the mouse comes from the tiled curve, so dragging back uncovers the
        // original again.
        workingCopy(B, s1, hi, hi > s1);
        if (hi > s1)
            partOfC(s1, hi);
        selectionStart = lo;
        selectionEnd = hi;
        break;
    }
    case zoneRepeatLeft:
    {
        const float lo = std::clamp(x, 0.0f, s0);
        const float hi = clamp01(s1);
        if (lo != blockDragLastEdge && w > 0.0f)
        {
            // Mirrored: with the same block and an edge going from 0.2 to 0.1, a becomes 0.5 and b
            // becomes 0.4.
            float a = blockDragLastEdge, b = lo;
            while (a <= s0)
                a += w;
            while (b < s0)
                b += w;
            recordDragExtent(a, b);
            blockDragLastEdge = lo;
        }
        workingCopy(B, lo, s0, lo < s0);
        if (lo < s0)
            partOfC(lo, s0);
        selectionStart = lo;
        selectionEnd = hi;
        break;
    }
    default:
        return false;
    }
    return true;
}

void CurveEditorModel::startMarkerDragTo(float dx)
{
    float x = dx / curveW + startMarkerAtPress;
    // The snap list covers 0 to 1, so a negative start is shifted up by one, snapped and shifted
    // back: -0.3 is looked up as 0.7, and an entry at 0.75 makes it -0.25.
    x = x < 0.0f ? snapToSnapListX(x + 1.0f) - 1.0f : snapToSnapListX(x);
    currentShape->ST = std::clamp(x, -1.0f, 1.0f);
}

// Moves the selected points along one axis only. axisLock is 0 while the direction is open, 1 for
// horizontal and 2 for vertical; once locked, it is not changed here. Only the vertical move can
// tilt.
void CurveEditorModel::axisLockedMove(float u, float v, float dx, float dy)
{
    EditableShape& shape = *currentShape;
    float mx = 0.0f, my = 0.0f, moveTilt = 0.0f;
    bool verticalUndecided = false;
    switch (axisLock)
    {
    case 0:
        setEditState(stateSelectMode);
        moveIndicatorH = moveIndicatorV = true;
        // Until the lock, the points follow whichever direction leads, and a tie counts as
        // vertical. A move of 9 by 4 pixels locks, one of 6 by 4 does not yet.
        if (std::abs(dy) < std::abs(dx))
        {
            mx = dx;
            if (std::abs(dx) - std::abs(dy) > kAxisDecision)
                axisLock = 1;
        }
        else
        {
            my = dy;
            verticalUndecided = true;
            if (std::abs(dy) - std::abs(dx) > kAxisDecision)
                axisLock = 2;
        }
        break;
    case 1:
        moveIndicatorH = true;
        moveIndicatorV = false;
        setEditState(stateHorizontalMove);
        mx = snapToGrid ? snapToGridX(clamp01(u)) * curveW - grabOffset[0] : dx;
        break;
    default:
    {
        moveIndicatorH = false;
        moveIndicatorV = true;
        setEditState(stateVerticalMode);
        // The horizontal distance tilts the moved points, past a dead zone around the press.
        float g = kTiltGain * dx;
        // Taking off the threshold lets the tilt begin at zero and not with a jump. On a curve 400
        // pixels wide, dx = 40 gives 520 - 230.5 = 289.5 and a tilt of about -0.52; dx = 17 gives
        // none.
        g = g > kTiltDeadZone ? g - kTiltDeadZone : (g < -kTiltDeadZone ? g + kTiltDeadZone : 0.0f);
        const float t = -g / curveW;
        // Squares the amount but keeps the sign, which makes small tilts finer to set.
        tilt = t * std::abs(t);
        tiltDisplay = kTiltDisplayGain * dx / curveW;
        // The displayed tilt fades out as the real one grows and is gone from 0.2 on.
        if (tilt != 0.0f)
            tiltDisplay *= clamp01(1.0f - std::abs(5.0f * tilt));
        // v runs downward while values run upward, so it is turned over for the snap and back
        // again for the pixel distance.
        my = snapToGrid ? (1.0f - snapToGridY(1.0f - clamp01(v))) * curveH - grabOffset[1] : dy;
        moveTilt = tilt;
        break;
    }
    }
    shapeedit::dragPoints(shape, pointDrag, mx, my, 0, 0, pointModeMove, selectionStart,
                          selectionEnd, moveTilt, 0.0f);
    dragPoint[0] = axisLock == 2 ? dx / curveW : (verticalUndecided ? pressPoint[0] / curveW : u);
    dragPoint[1] = 1.0f - v;
    // While points are being dragged, the readout shows their actual position in place of the
    // mouse position.
    if (shapeedit::isDragging(shape))
    {
        dragPoint[0] = shapeedit::getDraggedPosition(shape, pointDrag, true);
        dragPoint[1] = shapeedit::getDraggedPosition(shape, pointDrag, false);
    }
    flashPending = true;
    if (dx > 3.0f)
        insertedSegment = -1;
}

float CurveEditorModel::snapBandEnd(float x) const
{
    if (snapListX.size() < kFewSnapEntries)
    {
        const float n = float(gridCountX);
        // Rounds to the nearest column: with 8 columns, 0.3 becomes 0.25.
        return clamp01(std::floor(x * n + 0.5f) / n);
    }
    return clamp01(snapToSnapListX(x));
}

// Makes the band a full-height block. The small margin above and below takes in points lying
// exactly on 0 and 1. The ends are not sorted here; blockPress takes the smaller and larger one
// itself.
void CurveEditorModel::blockRubberBand()
{
    rubberBand.y0 = -0.0002f;
    rubberBand.y1 = 1.0002f;
    rubberBand.x0 = snapBandEnd(rubberBand.x0);
    rubberBand.x1 = snapBandEnd(rubberBand.x1);
    selectionStart = rubberBand.x0;
    selectionEnd = rubberBand.x1;
}

// Drags one edge of an existing block while the other stays, and selects the points anew each
// time. Within the dead zone nothing but the cursor changes, so a click on an edge keeps the
// block.
void CurveEditorModel::reselectTo(float u, float dx)
{
    cursor = Cursor::iBeam;
    if (std::abs(dx) <= float(kRubberBandDeadZonePx))
        return;
    rubberBandVisible = true;
    // A reference, so that writing to it changes the band; the fixed edge is a plain copy.
    float& moving = reselectLeft ? rubberBand.x0 : rubberBand.x1;
    const float fixed = reselectLeft ? rubberBand.x1 : rubberBand.x0;
    moving = u;
    rubberBand.y0 = -0.0002f;
    rubberBand.y1 = 1.0002f;
    if (snapListX.size() < kFewSnapEntries)
    {
        rubberBand.x0 = snapBandEnd(rubberBand.x0);
        rubberBand.x1 = snapBandEnd(rubberBand.x1);
    }
    else
    {
        const float snapped = clamp01(snapToSnapListX(moving));
        // An edge that would meet or pass the fixed one returns to its last accepted place, so the
        // block neither closes nor turns over on this path.
        const bool crosses = reselectLeft ? snapped >= fixed : snapped <= fixed;
        moving = crosses ? (reselectLeft ? selectionStart : selectionEnd) : snapped;
    }
    selectionStart = rubberBand.x0;
    selectionEnd = rubberBand.x1;
    // Sorted after the selection has been stored, so that the width below cannot be negative. At
    // width zero, everything simply stays unselected.
    if (rubberBand.x0 > rubberBand.x1)
        std::swap(rubberBand.x0, rubberBand.x1);
    EditableShape& shape = *currentShape;
    shape.clearSelection();
    const float w = rubberBand.x1 - rubberBand.x0;
    if (w != 0.0f)
        shapeedit::selectInRect(shape,
                                {rubberBand.x0, rubberBand.y0, w, rubberBand.y1 - rubberBand.y0},
                                false, true, false);
}

void CurveEditorModel::blockRelease(bool moved)
{
    EditableShape& shape = *currentShape;
    if (blockDragZone != 0)
    {
        // The band has to follow the dragged block, because the last lines of this method read the
        // selection back from it; otherwise the block would jump to where it was before the drag.
        rubberBand.x0 = selectionStart;
        rubberBand.x1 = selectionEnd;
        shape.clearSelection();
        shapeedit::selectInRect(shape,
                                {selectionStart, -0.01f, selectionEnd - selectionStart, 1.02f},
                                false, true, false);
        pointModeMove = true;
        highlightPending = 1.0f;
        blockDragZone = 0;
    }
    if (!moved)
    {
        // A plain click lets the selection go, leaving a fading ghost of it.
        showSelectionGhost(selectionStart, selectionEnd);
        rubberBand.x0 = rubberBand.x1 = 0.0f;
        selectionStart = selectionEnd = 0.0f;
        shape.clearSelection();
        enterBlockSelect(true);
        rebuildSnapLists(false);
        return;
    }
    selectionStart = clamp01(rubberBand.x0);
    selectionEnd = clamp01(rubberBand.x1);
    enterBlockSelect(false);
}

// Resets the START handle to 0 if the double click hit it, and returns whether it did. The handle
// lies above the curve, hence the negative py.
bool CurveEditorModel::blockDoubleClickStart(float px, float py)
{
    const float st = currentShape->ST;
    // A negative start is drawn one curve width further right: -0.25 on 400 pixels sits at 300.
    // With a curve 200 pixels high, the handle reaches 8 pixels to either side.
    const float hx = curveW * st + (st < 0.0f ? curveW : 0.0f);
    const float half = curveH / 25.0f;
    const int left = juce::roundToInt(hx - half);
    const int x = int(std::floor(px));
    if (x >= left && x < left + juce::roundToInt(2.0f * half) && py >= -100.0f && py <= -1.0f)
    {
        currentShape->ST = 0.0f;
        return true;
    }
    return false;
}

// Works as a toggle: without a block it selects the whole width with all its points, and with one
// it drops the block and leaves the fading ghost.
void CurveEditorModel::blockDoubleClickSelect()
{
    EditableShape& shape = *currentShape;
    if (selectionStart == selectionEnd)
    {
        selectionStart = 0.0f;
        selectionEnd = 1.0f;
        rubberBand.x0 = 0.0f;
        rubberBand.x1 = 1.0f;
        shapeedit::selectInRect(shape, {-0.0001f, -0.0001f, 1.0002f, 1.0002f}, false, true, false);
        return;
    }
    showSelectionGhost(selectionStart, selectionEnd);
    selectionStart = selectionEnd = 0.0f;
    shape.clearSelection();
}
