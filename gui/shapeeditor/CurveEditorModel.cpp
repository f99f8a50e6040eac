// The curve editor's state: construction, binding to a generator, the timer's mirror of the
// generator, selection ranges, block-select mode and undo.

#include "gui/shapeeditor/CurveEditorModel.h"

#include "engine/shapes/ChoiceQuantize.h"
#include "engine/shapes/Shape.h"
#include "engine/shapes/ShapeGenerator.h"
#include "gui/shapeeditor/ShapeEditorCommandIds.h"
#include "gui/shapeeditor/ShapeOperations.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace
{
bool nameHasTag(const ShapeGeneratorData& d, const char* tag)
{
    // The name is a fixed field, not always terminated.
    const std::string_view name(d.SG_NAME, strnlen(d.SG_NAME, sizeof d.SG_NAME));
    return name.find(tag) != std::string_view::npos;
}

int currentShapeIndexOf(const ShapeGenerator& g)
{
    return quantizeChoiceIndex(g.data.SGC_GUI_CURRENT_IN[SGC_MORPH], g.getLibrarySize());
}
} // namespace

// The body must read seams, because s has been moved from. No snap list is built here; until one
// is, it is empty and snapping to it gives 0.5.
CurveEditorModel::CurveEditorModel(ShapeGenerator* generator, GeneratorAddress ids,
                                   CurveTable* table, CurveEditorSeams s)
    : boundGenerator(generator), generatorIds(ids), curveTable(table), seams(std::move(s))
{
    // Each stream starts from its own number, drawn once from the clocks; the random sequences
    // count these numbers up, so a counter value always draws the same sequence.
    juce::Random clock(seams.clockSeed ? seams.clockSeed() : 0);
    for (int i = 0; i < kRandomStreams; ++i)
    {
        randomStartValues[size_t(i)] = clock.nextInt(static_cast<int>(kRandomStartRange));
        randoms[size_t(i)].setSeed(randomStartValues[size_t(i)]);
    }

    // Has to exist before loadLibraryShape, which writes into it, and stays the straight line when
    // no library shape can be loaded.
    currentShape = shapeedit::makeStraightLine();
    if (boundGenerator != nullptr)
    {
        shapeIndex = currentShapeIndexOf(*boundGenerator);
        loadLibraryShape();
    }
    morphViewShape = shapeedit::makeStraightLine();
    stampTemplate = std::make_unique<EnvelopeStamp>();
}

CurveEditorModel::~CurveEditorModel() = default;

void CurveEditorModel::post(int id) const
{
    if (seams.postToParent)
        seams.postToParent(id);
}

bool CurveEditorModel::isShiftHeld() const
{
    return seams.modifiers && seams.modifiers().shift;
}

void CurveEditorModel::loadLibraryShape()
{
    // A generator without shapes leaves the edited shape as it is.
    if (boundGenerator == nullptr || shapeIndex < 0 ||
        shapeIndex >= boundGenerator->getLibrarySize())
        return;
    const Shape* shape = boundGenerator->library[size_t(shapeIndex)].get();
    if (shape == nullptr)
        return;
    shape->toEditable(*currentShape);
    currentShape->repair(false);
}

// The order matters: loadLibraryShape reads boundGenerator and shapeIndex, and the selection and
// snap lists are then made from the nodes it loaded.
bool CurveEditorModel::bindGenerator(ShapeGenerator& generator)
{
    boundGenerator = &generator;
    const ShapeGeneratorData& d = generator.data;
    generatorIds = {d.ID_RK, d.ID_LV, d.ID_FX, d.ID_SG};
    const int index = currentShapeIndexOf(generator);
    const bool indexChanged = index != shapeIndex;
    shapeIndex = index;
    loadLibraryShape();
    if (blockSelect)
        applySelectionRange();
    // Uses the column count mirrored last; mirrorGenerator rebuilds the list if this generator's
    // count differs.
    if (indexChanged)
        rebuildSnapLists(false);
    analogSnap = nameHasTag(d, ":ANSNAP:");
    return indexChanged;
}

void CurveEditorModel::clearGestureState()
{
    pencilStroke = pencilArmed = false;
    rubberBandArmed = rubberBandVisible = false;
    pointDragActive = false;
    startMarkerDrag = false;
    moveIndicatorH = moveIndicatorV = false;
    // Zeroed before rebuildSnapLists, which would otherwise add grid lines shifted to the old
    // selection's edges. Block-select mode and the shape's own point selection are left alone.
    selectionStart = selectionEnd = 0.0f;
    selectionZone = blockDragZone = 0;
    selectionGhostFade = 0.0f;
    rebuildSnapLists(false);
}

void CurveEditorModel::selectShape()
{
    if (boundGenerator == nullptr)
        return;
    smoothRepeatCount = -1;
    if (bindGenerator(*boundGenerator))
        dropUndo();
}

void CurveEditorModel::mirrorGenerator()
{
    if (boundGenerator == nullptr)
        return;
    const ShapeGeneratorData& d = boundGenerator->data;
    // The limited count is compared, not the stored one: a stored 0 becomes 1 and a stored 1000
    // becomes 256, so an out-of-range value does not force a rebuild on each call.
    const int columns = editorGridCount(d.SG_GRID_X);
    if (columns != gridCountX)
    {
        gridCountX = columns;
        rebuildSnapLists(false);
        buildPointSnapList();
    }
    gridCountY = editorGridCount(d.SG_GRID_Y);
    snapToGrid = d.SG_GRID_SNAP == 1;
    generatorMode = d.SG_MODE;
    isDynamic = nameHasTag(d, ":ISDYNA:");
    shapeLoopFlag = currentShape->LI;
}

void CurveEditorModel::postIfDirty()
{
    if (shapeDirty == 0)
        return;
    post(GuiCommandId::shapeEdited);
    shapeDirty = 0;
}

// The fades are linear: from 1, the ghost is gone after about 0.2 s (1 / 4.9) and a drag extent
// after about 0.34 s (1 / 2.9). They stop at 0 however long dt is.
void CurveEditorModel::fadeEditValues(float dt)
{
    if (smoothRepeatFade > 0.0f)
    {
        smoothRepeatFade -= 0.76f * dt;
        if (smoothRepeatFade <= 0.0f)
        {
            smoothRepeatFade = 0.0f;
            smoothRepeatCount = -1; // the next SMOOTH starts a new run
        }
    }
    if (selectionGhostFade > 0.0f)
        selectionGhostFade = std::max(0.0f, selectionGhostFade - 4.9f * dt);
    // Outside block-select mode the ring's fades stand still here.
    if (blockSelect)
        for (DragExtent& e : dragRing)
            if (e.fade > 0.0f)
                e.fade = std::max(0.0f, e.fade - 2.9f * dt);
}

void CurveEditorModel::setEditState(int state)
{
    editState = state;
    post(GuiCommandId::editStateChanged);
}

void CurveEditorModel::applySelectionRange()
{
    EditableShape& shape = *currentShape;
    // Two zeros mean no block, so the points are deselected and the snap lists and
    // highlightPending stay untouched.
    if (blockSelect && selectionStart == 0.0f && selectionEnd == 0.0f)
    {
        shape.clearSelection();
        return;
    }
    const float a = blockSelect ? selectionStart : rubberBand.x0;
    const float b = blockSelect ? selectionEnd : rubberBand.x1;
    bool rangeMode = blockSelect;
    float width = b - a;
    // For a block from 0.75 to 1 the width grows from 0.25 to 0.2501, so the rectangle ends at
    // 1.0001. Even a zero-width range at 1 then passes the width test below.
    if (b == 1.0f)
    {
        // The point at x = 1 lies on the rectangle's open edge otherwise.
        rangeMode = false;
        width += 0.0001f;
    }
    shape.clearSelection();
    // The rectangle spans values from -0.01 to 1.01, which takes in points lying exactly on 0 and
    // 1.
    if (width != 0.0f)
        shapeedit::selectInRect(shape, {a, -0.01f, width, 1.02f}, !blockSelect, rangeMode, false);
    if (blockSelect)
        rebuildSnapLists(false);
    highlightPending = 1.0f;
}

void CurveEditorModel::enterBlockSelect(bool clearSelection)
{
    // Set before applySelectionRange, which reads this flag to take the block's range instead of
    // the rubber band's.
    blockSelect = true;
    axisLock = 0;
    pointModeMove = false;
    pencilArmed = false;
    editMode = blockSelectMode;
    if (clearSelection)
    {
        selectionStart = selectionEnd = 0.0f;
        currentShape->clearSelection();
    }
    else
    {
        applySelectionRange();
    }
    highlightPending = 1.0f;
    post(GuiCommandId::blockSelectEntered);
}

// Leaves editMode and the selection range as they are; enterBlockSelect(false) selects that range
// again.
void CurveEditorModel::leaveBlockSelect()
{
    highlightPending = 1.0f;
    pointModeMove = true;
    blockSelect = false;
}

// Replaces any earlier copy. The model keeps ownership: the next saveUndo or dropUndo destroys the
// returned shape, unless undo has made it the edited one.
EditableShape* CurveEditorModel::saveUndo()
{
    undoShape = std::make_unique<EditableShape>(*currentShape);
    return undoShape.get();
}

void CurveEditorModel::undo()
{
    if (undoShape == nullptr)
        return;
    // Only the pointers change places, so a reference to *currentShape taken earlier now refers to
    // the undo copy.
    std::swap(currentShape, undoShape);
    shapeDirty = 1;
    currentShape->repair(false);
    shapeedit::setHighlights(*currentShape, 1.0f);
    flashPending = true;
}

void CurveEditorModel::setMorphViewShape(const Shape* shape, bool flag)
{
    // Null switches the view off but keeps the last converted shape, so morphViewShape itself is
    // never null.
    if (shape == nullptr)
    {
        morphViewActive = false;
        return;
    }
    morphViewActive = flag;
    shape->toEditable(*morphViewShape);
    morphViewShape->repair(false);
}
