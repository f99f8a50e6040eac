#pragma once

#include "engine/shapes/EditableShape.h"
#include "gui/shapeeditor/CurveEditorSeams.h"
#include "gui/shapeeditor/EnvelopeStamp.h"
#include "gui/shapeeditor/PointSelection.h"
#include "plugin/commands/PostedCommand.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class CurveTable;
class Shape;
class ShapeGenerator;

// The curve editor's whole editing state and logic, without drawing: the edited shape and its
// one-level undo copy, the grid and snap settings mirrored from the bound generator with the
// snap lists built from them, the tool and selection state, the drag ring, the random streams of
// the random actions, and the operations the tools, the tool panel and the window run on them.
// The OpenGL curve editor owns one, forwards its members of the same names to it, applies
// `cursor`, and copies what its render thread reads into values of its own each tick.
// Message thread only.
class CurveEditorModel
{
public:
    // Edit modes (the tool in use).
    enum EditMode
    {
        pointEditor = 0,
        linePencil = 1,
        envelopePencil = 2,
        stepPencil = 3,
        blockSelectMode = 4
    };

    // The mouse cursor the tools ask for; the component shows it.
    enum class Cursor
    {
        normal,
        pencil,
        envelopePencil,
        iBeam,
        crosshair,
        pointingHand,
        draggingHand,
        leftRightResize
    };

    // The shape actions 1 to 14.
    enum Action
    {
        smooth = 1,
        doubleUp = 2,
        doubleUpRight = 3,
        normalize = 4,
        mirror = 5,
        flipHorizontal = 6,
        flipVertical = 7,
        randomReorder = 8,
        randomCurve = 9,
        randomSequenceAction = 10,
        randomize = 11,
        rollLeft = 12,
        rollRight = 13,
        chopGridX = 14
    };

    // Selection zones of hitTestSelection.
    enum Zone
    {
        zoneFree = 0,
        zoneMove = 2,
        zoneCopy = 3,
        zoneMiddle = 4,
        zoneReselectLeft = 5,
        zoneRepeatLeft = 6,
        zoneExpandLeft = 7,
        zoneReselectRight = 8,
        zoneRepeatRight = 9,
        zoneExpandRight = 10,
        zoneStartHandle = 11,
        zoneOutside = 12
    };

    static constexpr int kRandomStreams = 4;
    static constexpr int kDragRingSize = 48;
    static constexpr int kDefaultGrid = 16;
    static constexpr std::int64_t kRandomStartRange = 999999;

    // Without a generator the editor edits the straight line from (0, 0) to (1, 1). The random
    // start values are drawn from a stream seeded by seams.clockSeed.
    CurveEditorModel(ShapeGenerator* generator, GeneratorAddress ids, CurveTable* table,
                     CurveEditorSeams seams = CurveEditorSeams::production());
    ~CurveEditorModel();
    CurveEditorModel(const CurveEditorModel&) = delete;
    CurveEditorModel& operator=(const CurveEditorModel&) = delete;

    // --- binding ------------------------------------------------------------------------------
    // Takes the generator's identity and its current library shape into currentShape; returns
    // true when the shape index changed (the snap lists are then rebuilt). Undo copy and tool
    // state stay.
    bool bindGenerator(ShapeGenerator& generator);
    // The generator's shape-select value moved: rebinds, and drops the undo copy when the shape
    // index changed (the undo does not cross shapes).
    void selectShape();
    // A new binding starts clean: no pencil stroke, drag, rubber band or block selection, and no
    // ghost of one.
    void clearGestureState();
    // The timer's copy of the generator's grid, snap, mode, name tag and the shape's loop flag.
    void mirrorGenerator();
    // Posts shapeEdited once for any number of edits since the last call.
    void postIfDirty();
    // The fades that the editing logic itself depends on, by dt seconds: the SMOOTH run (which
    // ends when its fade reaches 0), the selection ghost and, in block-select mode, the drag ring.
    void fadeEditValues(float dt);

    // --- tool state ---------------------------------------------------------------------------
    void setEditState(int state); // posts editStateChanged even for the same state
    // Selects the points inside the block selection (outside block-select mode: inside the x
    // range of the last rubber band).
    void applySelectionRange();
    void enterBlockSelect(bool clearSelection);
    void leaveBlockSelect();

    // --- grid and snap ------------------------------------------------------------------------
    void buildGridXList(float extra);
    void buildGridYList(float extra);
    void rebuildSnapLists(bool withHover);
    void buildPointSnapList();
    float snapToGridX(float u) const;
    float snapToGridY(float y) const;
    // Nearest entry, or u itself while Shift is held.
    float snapToSnapListX(float u) const;
    float snapToPointList(float u) const;
    int hitTestSelection(float u, float v) const;
    void recordDragExtent(float a, float b);

    // --- actions and undo ---------------------------------------------------------------------
    // A tool id of the panel (edit modes, snap switch, shape actions); other ids do nothing.
    void runCommand(int id);
    // Runs an action on the block selection, the selected points or the whole shape, with an
    // undo copy first.
    void applyAction(EditableShape& shape, int action);
    void performShapeAction(EditableShape& shape, int action);
    void applyRandomAction(EditableShape& shape, int kind);
    void randomSequence(EditableShape& shape, int style);
    EditableShape* saveUndo();
    // Swaps the shape with its undo copy (so a second undo redoes); nothing without one.
    void undo();
    void dropUndo() { undoShape.reset(); }
    void setMorphViewShape(const Shape* shape, bool flag);

    // The action number of a tool id, 0 for other ids.
    static int actionForCommand(int id);
    // Segments that SMOOTH resamples to on the given press of a run (-1: a single press).
    static int smoothResolution(int repeatCount);
    // Grid X of the random actions for a generator in tempo sync (rate value g in [0, 1]).
    static int randomSequenceGrid(float rate);
    // The grid count the editor works with for a stored one, within [1, kMaxGridCount]: a
    // damaged preset's 0, negative or huge count would divide by zero or build lists of billions
    // of entries. The tool panel itself steps between 2 and 64.
    static int editorGridCount(int stored);
    static constexpr int kMaxGridCount = 256;

    bool isShiftHeld() const;

    // --- mouse tools ----------------------------------------------------------------------------
    // Positions are curve-area pixels (x to the right, y down from the top of the curve area);
    // dx, dy the distance from the press in whole pixels. W and H are the curve area's size.
    void setCurveArea(float widthPx, float heightPx);
    void mouseMoveAt(float px, float py);
    void mouseDownAt(float px, float py);
    void mouseDragTo(float px, float py, float dx, float dy, float pressX, float pressY);
    void mouseUpAt(float px, float py, bool moved);
    void mouseDoubleClickAt(float px, float py);
    // One wheel event of vertical delta; posts the grid steps.
    void mouseWheel(float deltaY, bool reversed);
    void pencilStrokeTo(int x, int y);
    // The curve table of the editor, or one of the model's own while none is set.
    CurveTable& table();

    static constexpr int kDeadZonePx = 8;
    static constexpr int kDeadZoneOn = 3;
    static constexpr int kRubberBandDeadZonePx = 7;

    float curveW = 300.0f;
    float curveH = 300.0f;
    bool pencilStroke = false;
    float lastStrokePoint[2] = {0.0f, 0.0f};
    float pressPoint[2] = {-1.0f, -1.0f};
    int insertedSegment = -1;
    bool clickErasedPoint = false;
    bool moveIndicatorH = false;
    bool moveIndicatorV = false;
    int deadZoneLock = 0;
    juce::uint32 shakeSampleTime = 0;
    juce::uint32 shakeToggleTime = 0;
    float shakeSampleX = 0.0f;
    float shakeLastX = 0.0f;
    float shakeLastStep = 0.0f;
    float grabOffset[2] = {0.0f, 0.0f};
    bool pointDragActive = false;
    bool hoverSelectedPoint = false;
    // Hovered and dragged start, end and control point (-1: none).
    enum HoverIndex
    {
        hoveredStart = 0,
        draggedStart,
        hoveredEnd,
        draggedEnd,
        hoveredControl,
        draggedControl
    };
    std::array<int, 6> hoverIndices{{-1, -1, -1, -1, -1, -1}};
    float wheelAccumulator = 0.5f;
    float tilt = 0.0f;
    float tiltDisplay = 0.0f;
    bool blockZoneHover = false;
    bool reselectLeft = false;
    bool reselectRight = false;
    bool startMarkerDrag = false;
    float startMarkerAtPress = 0.0f;
    float blockDragLastEdge = 0.0f;
    float blockStartAtPress = 0.0f;
    float blockEndAtPress = 0.0f;

    // --- binding and identity -----------------------------------------------------------------
    ShapeGenerator* boundGenerator = nullptr;
    GeneratorAddress generatorIds;
    CurveTable* curveTable = nullptr;
    int shapeIndex = 0;
    int generatorMode = 0;
    bool isDynamic = false;     // the generator's name carries ":ISDYNA:"
    bool shapeLoopFlag = false; // the edited shape's LI
    bool analogSnap = false;    // the generator's name carries ":ANSNAP:"

    // --- shapes -------------------------------------------------------------------------------
    std::unique_ptr<EditableShape> currentShape;   // never null
    std::unique_ptr<EditableShape> undoShape;      // null: nothing to undo
    std::unique_ptr<EditableShape> morphViewShape; // never null
    bool morphViewActive = false;
    int shapeDirty = 0;
    std::unique_ptr<EnvelopeStamp> stampTemplate;
    // Snapshots of a block drag: the block, the whole shape, a scratch copy, the shape without
    // the block.
    std::array<std::unique_ptr<EditableShape>, 4> blockDragShapes;

    // --- grid and snap ------------------------------------------------------------------------
    int gridCountX = kDefaultGrid;
    int gridCountY = kDefaultGrid;
    bool snapToGrid = false;
    std::vector<float> gridListX;
    std::vector<float> gridListY;
    std::vector<float> snapListX;
    std::vector<float> pointSnapList;

    // --- tools and selection ------------------------------------------------------------------
    int editMode = pointEditor;
    int editState = -1;
    bool blockSelect = false;
    float selectionStart = 0.0f; // both 0: no block selection
    float selectionEnd = 0.0f;
    int selectionZone = 0;
    int blockDragZone = 0;
    int axisLock = 0;

    struct HitPoint
    {
        float x = 0.0f;
        float y = 0.0f;
        int segment = 0;
        int kind = 0;
        int dragSegment = -1;
    } hitPoint;
    shapeedit::PointDrag pointDrag;    // the grabbed point of currentShape
    float dragPoint[2] = {0.0f, 0.0f}; // the mouse (or hovered point), value upward

    struct Band
    {
        float x0 = 0.0f;
        float y0 = 0.0f;
        float x1 = 0.0f;
        float y1 = 0.0f;
    } rubberBand;
    bool rubberBandArmed = false;
    bool rubberBandVisible = false;
    bool pencilArmed = false;
    bool pointModeMove = true;
    bool rateHintActive = false; // a mouse drag is under way
    float rateHintValue = 0.0f;
    int smoothRepeatCount = -1;
    float smoothRepeatFade = 0.0f;
    float selectionGhostFade = 0.0f;
    float selectionGhostStart = 0.0f;
    float selectionGhostEnd = 0.0f;
    // Leaves a fading ghost of [start, end] where a selection was (or an action worked).
    void showSelectionGhost(float start, float end)
    {
        selectionGhostFade = 1.0f;
        selectionGhostStart = start;
        selectionGhostEnd = end;
    }
    float highlightPending = 0.0f; // 1: hover highlights must move
    bool flashPending = false;
    Cursor cursor = Cursor::normal;

    struct DragExtent
    {
        float minimum = 0.0f;
        float maximum = 0.0f;
        float fade = 0.0f;
    };
    std::array<DragExtent, kDragRingSize> dragRing{};
    int dragRingIndex = 0;

    // --- random streams -----------------------------------------------------------------------
    std::array<juce::Random, kRandomStreams> randoms;
    std::array<std::int64_t, kRandomStreams> randomStartValues{};

    CurveEditorSeams seams;

private:
    void blockHover(float u, float v);
    // True when the press ends in the block tools.
    bool blockPress();
    bool blockDrag(float dx);
    void startMarkerDragTo(float dx);
    void axisLockedMove(float u, float v, float dx, float dy);
    void blockRubberBand();
    void reselectTo(float u, float dx);
    void blockRelease(bool moved);
    bool blockDoubleClickStart(float px, float py);
    void blockDoubleClickSelect();
    bool takeBlockSnapshots(float lo, float hi, bool splitWhole, bool flattenFromSplit);
    void clearBlockSnapshots();
    void insertOver(const EditableShape& source, float a, float b);
    float snapBandEnd(float x) const;
    void post(int id) const;
    void loadLibraryShape();
    bool requiresTable() const { return curveTable != nullptr; }
    void runRangedAction(EditableShape& shape, int action, float min, float max);
    void resampleThroughShape(EditableShape& shape, int segments);
    float draw(juce::Random& stream) const;
};
