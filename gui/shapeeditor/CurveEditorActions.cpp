// The tool commands of the curve editor: edit modes, the snap switch and the fourteen shape
// actions, which act on the block selection, on the selected points or on the whole shape; the
// random actions with their four reproducible streams.

#include "gui/shapeeditor/CurveEditorModel.h"

#include "engine/shapes/CurveTable.h"
#include "engine/shapes/Shape.h"
#include "engine/shapes/ShapeGenerator.h"
#include "gui/shapeeditor/ShapeEditorCommandIds.h"
#include "gui/shapeeditor/ShapeOperations.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <utility>

namespace
{
float clamp01(float v)
{
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

struct ActionId
{
    int id;
    int action;
};

constexpr std::array<ActionId, 14> kActionIds = {{
    {GuiCommandId::actionSmooth, CurveEditorModel::smooth},
    {GuiCommandId::actionDouble, CurveEditorModel::doubleUp},
    {GuiCommandId::actionDoubleRight, CurveEditorModel::doubleUpRight},
    {GuiCommandId::actionNormalize, CurveEditorModel::normalize},
    {GuiCommandId::actionMirror, CurveEditorModel::mirror},
    {GuiCommandId::actionFlipHorizontal, CurveEditorModel::flipHorizontal},
    {GuiCommandId::actionFlipVertical, CurveEditorModel::flipVertical},
    {GuiCommandId::actionRandomReorder, CurveEditorModel::randomReorder},
    {GuiCommandId::actionRandomCurve, CurveEditorModel::randomCurve},
    {GuiCommandId::actionRandomSequence, CurveEditorModel::randomSequenceAction},
    {GuiCommandId::actionRandomize, CurveEditorModel::randomize},
    {GuiCommandId::actionRollLeft, CurveEditorModel::rollLeft},
    {GuiCommandId::actionRollRight, CurveEditorModel::rollRight},
    {GuiCommandId::actionChopGridX, CurveEditorModel::chopGridX},
}};

// The random kinds of the actions 8 to 11.
enum RandomKind
{
    // Each value is the distance of its action from randomReorder, which is how the callers
    // compute it, so both lists must keep the same order.
    randomKindReorder = 0,
    randomKindCurve = 1,
    randomKindSequence = 2,
    randomKindAny = 3
};

bool isRandomAction(int action)
{
    return action >= CurveEditorModel::randomReorder && action <= CurveEditorModel::randomize;
}
} // namespace

// Returns 0 for a command that is no shape action, such as a tool; runCommand takes that as
// nothing to apply.
int CurveEditorModel::actionForCommand(int id)
{
    for (const ActionId& a : kActionIds)
        if (a.id == id)
            return a.action;
    return 0;
}

// Every repeat picks a coarser resolution. The resting count of -1 is clamped to the first entry,
// 256 segments, and counts from 16 on stay at 8.
int CurveEditorModel::smoothResolution(int repeatCount)
{
    static constexpr std::array<int, 17> kSegments = {256, 224, 192, 160, 128, 112, 96, 80, 64,
                                                      56,  48,  40,  32,  24,  16,  12, 8};
    return kSegments[size_t(std::max(0, std::min(repeatCount, 16)))];
}

int CurveEditorModel::randomSequenceGrid(float rate)
{
    // Columns by sync length, from 4 bars (index 0) down to a sixteenth (24).
    static constexpr std::array<int, 25> kColumns = {64, 64, 48, 32, 24, 24, 24, 8, 8, 6, 8, 8, 4,
                                                     4,  3,  2,  2,  2,  2,  2,  2, 2, 2, 2, 2};
    if (rate >= 1.0f)
        return 2;
    if (!(rate > 0.0f))
        return 64;
    // Adding half a step before the floor rounds to the nearest of the 24 steps: a rate of 0.5
    // gives 12.5, so index 12 and 4 columns.
    const int index = static_cast<int>(std::floor((rate + 1.0f / 48.0f) * 24.0f));
    return kColumns[size_t(std::min(index, 24))];
}

// The cap keeps every draw strictly below 1.
float CurveEditorModel::draw(juce::Random& stream) const
{
    return std::min(stream.nextFloat(), 0.9999999f);
}

// Goes through the engine's Shape, which does the resampling, and writes the result back into the
// same object. It dereferences curveTable, so callers must have checked it for null.
void CurveEditorModel::resampleThroughShape(EditableShape& shape, int segments)
{
    Shape s(shape);
    s.resample(segments, *curveTable);
    s.toEditable(shape);
}

// The order matters: the repeat count and snap lists are settled first, then the selection, then
// the tool switch, and the shape action runs last on what these left behind.
void CurveEditorModel::runCommand(int id)
{
    // Only consecutive Smooth commands count up. From the resting -1 the first press gives 0 and
    // 256 segments, the fifth gives 4 and 128; any other command, even a tool change, starts over.
    if (id == GuiCommandId::actionSmooth)
    {
        ++smoothRepeatCount;
        smoothRepeatFade = 1.0f;
    }
    else
    {
        smoothRepeatCount = -1;
    }
    // The generator's column count can have changed since the last command, so the lists are
    // rebuilt before a tool or action below relies on the grid.
    if (boundGenerator != nullptr && editorGridCount(boundGenerator->data.SG_GRID_X) != gridCountX)
    {
        rebuildSnapLists(false);
        buildPointSnapList();
    }
    const int action = actionForCommand(id);
    if (!blockSelect && action != 0)
    {
        // Outside block-select mode an action always takes the whole shape.
        rubberBand.x0 = rubberBand.x1 = 0.0f;
        selectionStart = selectionEnd = 0.0f;
        currentShape->clearSelection();
    }

    // Choosing the mode that is already active changes nothing, and no mode switch is taken while
    // the rate hint is active.
    const auto requested = [this](int mode) { return !rateHintActive && editMode != mode; };
    // During a point drag or with a rubber band armed, the mode still changes but the pencil is
    // not armed, so the gesture under way goes on undisturbed.
    const auto armPencil = [this](Cursor pencilCursor)
    {
        if (!shapeedit::isDragging(*currentShape) && !rubberBandArmed)
        {
            pencilArmed = true;
            cursor = pencilCursor;
        }
    };
    const auto toolTail = [this]
    {
        leaveBlockSelect();
        selectionStart = selectionEnd = 0.0f;
    };

    switch (id)
    {
    case GuiCommandId::toolPointEditor:
        if (requested(pointEditor))
        {
            editMode = pointEditor;
            pencilArmed = false;
            cursor = Cursor::normal;
            toolTail();
            rubberBand.x0 = rubberBand.x1 = 0.0f;
        }
        break;
    case GuiCommandId::toolLinePencil:
    case GuiCommandId::toolStepPencil:
    {
        const int mode = id == GuiCommandId::toolLinePencil ? linePencil : stepPencil;
        if (requested(mode))
        {
            editMode = mode;
            armPencil(Cursor::pencil);
            toolTail();
        }
        break;
    }
    case GuiCommandId::toolEnvelopePencil:
        if (requested(envelopePencil))
        {
            editMode = envelopePencil;
            armPencil(Cursor::envelopePencil);
            leaveBlockSelect(); // the block range stays
        }
        break;
    case GuiCommandId::blockSelectTool:
    case GuiCommandId::toolSelectAll:
        if (requested(blockSelectMode))
        {
            editMode = blockSelectMode;
            float a = 0.0f;
            float b = 0.0f;
            // The new block covers the x range of the selected points. If that comes back as 0 to
            // 0, select-all widens it to the whole width, while the plain block tool starts with
            // an empty block.
            shapeedit::getSelectedXRange(*currentShape, a, b);
            if (id == GuiCommandId::toolSelectAll && a == 0.0f && b == 0.0f)
                b = 1.0f;
            rubberBand.x0 = selectionStart = a;
            rubberBand.x1 = selectionEnd = b;
            enterBlockSelect(false);
            cursor = Cursor::iBeam;
            rebuildSnapLists(false);
        }
        break;
    case GuiCommandId::snapOn:
    case GuiCommandId::snapOff:
        // In the editor's copy of the generator; the timer mirrors it, the panel tells the
        // processor.
        if (boundGenerator != nullptr)
            boundGenerator->data.SG_GRID_SNAP = id == GuiCommandId::snapOn ? 1 : 0;
        break;
    default:
        break;
    }

    if (action != 0)
        applyAction(*currentShape, action);
}

// Saves the undo state before the first change, finds the range the action applies to, runs it on
// the whole shape or on that range, and then refreshes highlights, selection and snap lists. The
// refresh also runs when neither branch applied anything.
void CurveEditorModel::applyAction(EditableShape& shape, int action)
{
    if (curveTable == nullptr)
        return; // the editor shell hands the table over before any tool can run
    saveUndo();
    shape.repair(false);

    bool all = false;
    bool none = false;
    float min = 0.0f;
    float max = 1.0f;
    int count = shapeedit::getSelectionSpan(shape, min, max, all, none);
    if (blockSelect)
    {
        // In block mode the block decides the range, whatever points are selected.
        all = none = false;
        min = selectionStart;
        max = selectionEnd;
        // An empty block stands for the whole width.
        if (min == max)
        {
            min = 0.0f;
            max = 1.0f;
        }
    }
    if (count == 0 && max > min)
    {
        // Nothing is selected inside the range yet, so it gets nodes on both borders and its
        // points are selected. The rectangle is slightly larger than the range so that border
        // points count despite rounding: 0.25 to 0.5 is searched from 0.2499 to 0.5001.
        shapeedit::splitAt(shape, min, *curveTable);
        shapeedit::splitAt(shape, max, *curveTable);
        shapeedit::selectInRect(shape, {min - 0.0001f, -0.0001f, max - min + 0.0002f, 1.0002f},
                                !blockSelect, blockSelect, false);
        all = none = false;
        count = shapeedit::getSelectionSpan(shape, min, max, all, none);
    }

    // The flags were read again after the selection above, so a range that turned out to hold
    // everything takes the simple path over the whole shape.
    if (all || none)
    {
        performShapeAction(shape, action);
    }
    else if (count >= 1 && max > min)
    {
        runRangedAction(shape, action, min, max);
        flashPending = true;
    }

    applySelectionRange();
    highlightPending = 1.0f;
    shapeDirty = 1;
    shape.repair(false);
    shapeedit::highlightRange(shape, min, max, 1.0f);
    flashPending = true;
    rebuildSnapLists(false);
}

// Lifts the range out as a shape of its own, lets the action treat it as if it were complete, and
// pastes the result back over min to max. The range must not be empty; applyAction checks that.
// Random and grid actions work the other way round and cut their part from a finished whole.
void CurveEditorModel::runRangedAction(EditableShape& shape, int action, float min, float max)
{
    CurveTable& table = *curveTable;
    bool taken = false;
    EditableShape part;
    if (isRandomAction(action) || action == chopGridX)
    {
        // Made on a copy of the whole shape, so that the random streams and the grid see the
        // whole width; then only the range is taken over.
        EditableShape whole;
        whole.initFromRange(shape, 0.0f, 1.0f, taken);
        shapeedit::splitAt(whole, min, table);
        shapeedit::splitAt(whole, max, table);
        // The grid counts columns over the whole width: with 16 columns, a range from 0.25 to 0.5
        // receives 4 of them. Chopping the part alone would squeeze all 16 into it.
        if (action == chopGridX)
            resampleThroughShape(whole, gridCountX);
        else
            applyRandomAction(whole, action - randomReorder);
        part.initFromRange(whole, min, max, taken);
        // Nodes on both borders come first, so that the paste replaces complete segments and the
        // curve outside the range keeps its form.
        shapeedit::splitAt(shape, min, table);
        shapeedit::splitAt(shape, max, table);
        shape.insertShape(part, min, max, true);
        shape.repair(true);
        return;
    }

    shapeedit::splitAt(shape, min, table);
    shapeedit::splitAt(shape, max, table);
    part.initFromRange(shape, min, max, taken);
    if (action == smooth)
    {
        // The smoothed part keeps meeting the untouched curve at both ends.
        const float a = shapeedit::valueAt(shape, min, table);
        // Read just before the right border: if the curve jumps at max, this takes the value on
        // the range's own side and not the one after the jump.
        const float b = shapeedit::valueAt(shape, max - 0.00001f, table);
        performShapeAction(part, smooth);
        shapeedit::fitEnds(part, a, b);
    }
    else
    {
        performShapeAction(part, action);
    }
    shape.insertShape(part, min, max, true);
    shape.repair(true);
    // Passing through the engine's form and back leaves the editor with the curve as a Shape
    // represents it.
    const Shape roundTrip(shape);
    roundTrip.toEditable(shape);
    shape.repair(false);
}

// Runs one action on all of the given shape, with no regard to selection and without saving undo;
// applyAction does both. It also serves the random actions, which call it back for smoothing and
// normalizing. Numbers outside smooth to chopGridX do nothing.
void CurveEditorModel::performShapeAction(EditableShape& shape, int action)
{
    shape.repair(false);
    // An empty shape stays empty: resampling would invent a curve.
    if (action < smooth || action > chopGridX || shape.getNumNodes() == 0 || curveTable == nullptr)
        return;
    CurveTable& table = *curveTable;

    switch (action)
    {
    case smooth:
    {
        const int segments = smoothResolution(smoothRepeatCount);
        float lo = 0.0f;
        float hi = 1.0f;
        // The value range is taken before any detail is lost and restored by rescaleValues at the
        // end, so that repeated smoothing does not make the curve flatter and flatter.
        shape.getValueRange(lo, hi);
        resampleThroughShape(shape, segments);
        shape.repair(false);
        shape.repair(false);
        shape.thinOut();
        resampleThroughShape(shape, segments);
        shape.repair(false);
        shape.reduceByAngle(0.02f);
        shape.rescaleValues(lo, hi);
        shape.repair(false);
        break;
    }
    case doubleUp:
    case doubleUpRight:
        shapeedit::doubleUp(shape, table);
        break;
    case normalize:
        shape.rescaleValues(0.0f, 1.0f);
        break;
    case mirror:
        // The result holds the curve twice, so a shape with more nodes than the limit is left as
        // it is.
        if (shape.getNumNodes() <= shapeedit::kDoubleUpLimit)
        {
            // The copy has to be taken first, because the first paste overwrites the left half.
            // Both halves then show the full curve at half width: a point at x = 0.2 ends up at
            // 0.1 and at 0.9.
            const EditableShape copy(shape);
            shapeedit::splitAt(shape, 0.5f, table);
            shape.insertShape(copy, 0.0f, 0.5f, true);
            shape.repair(true);
            shape.insertShape(copy, 1.0f, 0.5f, true); // a reversed range pastes it mirrored
            shape.repair(true);
        }
        break;
    case flipHorizontal:
        shapeedit::flipHorizontal(shape);
        break;
    case flipVertical:
        // Neighbouring segments each store their own copy of the shared point, so both ends of
        // every segment are moved; a value of 0.2 becomes 0.8.
        for (auto& s : shape.nodes)
        {
            s->moveStartSnapped(s->x0, 1.0f - s->y0, 0.0f, 1.0f, 0.0f, 1.0f, 0, 0);
            s->moveEndSnapped(s->x1, 1.0f - s->y1, 0.0f, 1.0f, 0.0f, 1.0f, 0, 0);
        }
        break;
    case randomReorder:
    case randomCurve:
    case randomSequenceAction:
    case randomize:
        applyRandomAction(shape, action - randomReorder);
        break;
    case rollLeft:
    case rollRight:
        shapeedit::rollPoints(shape, action == rollRight);
        break;
    case chopGridX:
        resampleThroughShape(shape, gridCountX);
        break;
    default:
        break;
    }
    shapeedit::setHighlights(shape, 1.0f);
    flashPending = true;
}

// Picks the columns for this run, builds the shape for the given kind, and may normalize it
// afterwards. The order and number of draws are part of the result: an added or dropped draw
// shifts everything taken later from that stream.
void CurveEditorModel::applyRandomAction(EditableShape& shape, int kind)
{
    if (kind < randomKindReorder || kind > randomKindAny || curveTable == nullptr)
        return;
    // The column count is changed for this run, here and again in randomSequence, and is put back
    // on the last line. A return added in between would leave the editor with a wrong grid.
    const int gridBefore = gridCountX;

    if (kind == randomKindAny)
    {
        // Randomize starts all four streams afresh and then turns into one of the other three
        // kinds, so the code below never sees randomKindAny.
        for (juce::Random& r : randoms)
            r.setSeed(seams.clockSeed ? seams.clockSeed() : 0);
        kind = randoms[0].nextInt(3);
    }
    // In tempo sync the columns follow the sync length.
    if (boundGenerator != nullptr)
    {
        const ShapeGeneratorData& d = boundGenerator->data;
        // The value is rounded to the nearest ninth, and only step 2 counts as tempo sync: 0.2
        // gives 2.3, so 2. That covers values from about 0.167 to 0.278.
        const float unit = d.SGC_GUI_CURRENT_IN[SGC_SYNC];
        if (unit > 0.0f && unit < 1.0f &&
            std::min(static_cast<int>(std::floor((unit + 1.0f / 18.0f) * 9.0f)), 9) == 2)
            gridCountX = randomSequenceGrid(d.SGC_GUI_CURRENT_IN[SGC_RATE]);
    }
    const bool generated = kind == randomKindCurve || kind == randomKindSequence;
    // Doubles the columns in two cases out of ten. Reordering needs no grid and skips the draw as
    // well, because the first condition already fails.
    if (generated && randoms[0].nextInt(10) > 7)
        gridCountX *= 2;

    if (kind == randomKindReorder)
    {
        // The segments, shuffled, laid end to end from x = 0 with their own widths.
        const int n = shape.getNumNodes();
        if (n > 0)
        {
            std::vector<int> order(static_cast<size_t>(n));
            std::iota(order.begin(), order.end(), 0);
            // Swapping keeps the list a permutation, so each segment is moved out exactly once
            // below. Drawing the same index twice does no harm.
            for (int k = 0; k < 20 * n; ++k)
            {
                const int a = randoms[0].nextInt(n);
                const int b = randoms[0].nextInt(n);
                std::swap(order[size_t(a)], order[size_t(b)]);
            }
            EditableShape::NodeList relaid;
            // The running left edge. Widths 0.5, 0.3 and 0.2 in the order 2, 0, 1 start at 0, 0.2
            // and 0.7.
            float s = 0.0f;
            for (int index : order)
            {
                std::unique_ptr<EditableSegment> node = std::move(shape.nodes[size_t(index)]);
                const float w = node->x1 - node->x0;
                node->x0 = clamp01(s);
                node->x1 = clamp01(s + w);
                s += w;
                node->normalise();
                relaid.push_back(std::move(node));
            }
            // The summed widths can miss 1 by a rounding error, so the last segment is pinned to
            // the right border.
            relaid.back()->x1 = 1.0f;
            relaid.back()->normalise();
            shape.nodes = std::move(relaid);
            shape.repair(false);
        }
    }
    else if (kind == randomKindCurve)
    {
        // A random sequence smoothed more coarsely with every pass, then rolled.
        randomSequence(shape, randomKindSequence);
        // Gives 7 to 24 passes. From the seventeenth on, the resolution stays at 8 segments.
        const int passes = randoms[1].nextInt(18) + 7;
        for (int c = 0; c < passes; ++c)
        {
            // Smoothing reads its resolution from this member, so the loop has to set it before
            // each pass; it goes back to -1 afterwards so that the next Smooth command starts fine
            // again.
            smoothRepeatCount = c;
            performShapeAction(shape, smooth);
        }
        const int n = shape.getNumNodes();
        // Centres the roll on zero: with 8 nodes r runs from -4 to 3. Each direction adds two
        // steps, so -4 rolls six times left, 3 rolls five times right, and 0 leaves the curve in
        // place.
        const int r = n > 0 ? randoms[1].nextInt(n) - n / 2 : 0;
        if (r < 0)
            for (int k = 0; k < 2 - r; ++k)
                shapeedit::rollPoints(shape, false);
        else if (r > 0)
            for (int k = 0; k < r + 2; ++k)
                shapeedit::rollPoints(shape, true);
        smoothRepeatCount = -1;
    }
    else
    {
        const float f = draw(randoms[2]);
        // Style 3 comes up in half the cases; styles 0, 1 and 2 share the rest almost evenly.
        const int style = f <= 0.5f ? 3 : (f <= 0.67f ? 0 : (f <= 0.83f ? 1 : 2));
        randomSequence(shape, style);
    }

    if (generated)
    {
        // Two generated shapes in ten are stretched to the full height. The others are stretched
        // only if their highest point stays below 0.15 and the curve would be nearly flat.
        if (randoms[0].nextInt(10) > 7)
        {
            performShapeAction(shape, normalize);
        }
        else
        {
            float lo = 0.0f;
            float hi = 1.0f;
            shape.getValueRange(lo, hi);
            if (hi < 0.15f)
                performShapeAction(shape, normalize);
        }
    }
    gridCountX = gridBefore;
}

// Fills the shape column by column with the envelope stamp, each column's level and form drawn
// from the stream that belongs to the style. Style 0 is plain, style 1 adds bends, and styles 2
// and 3 also repeat the stamp within a column. The stamp is borrowed from the editor and rebuilt
// with its own settings at the end.
void CurveEditorModel::randomSequence(EditableShape& shape, int style)
{
    if (stampTemplate == nullptr || style < 0 || style > 3 || curveTable == nullptr)
        return;
    EnvelopeStamp& stamp = *stampTemplate;
    const bool peakBefore = stamp.peakOnColumnStart;
    const bool attackBefore = stamp.attack != 0.0f;
    const bool decayBefore = stamp.decay != 0.0f;
    stamp.peakOnColumnStart = true;

    // Counting the start value up restarts the stream where no press has been before.
    juce::Random& stream = randoms[size_t(style)];
    // Each style has its own counter and stream, so the same start value brings the same draws
    // again, however often the other styles were used.
    randomStartValues[size_t(style)] += 1;
    stream.setSeed(randomStartValues[size_t(style)]);

    const bool repeating = style >= 2;
    // Repeated stamps need wider columns, so their number is halved, but not below two. The caller
    // restores gridCountX.
    if (repeating)
        gridCountX = std::max(2, gridCountX / 2);
    if (style == 1 || style == 2)
    {
        // This number is dropped on purpose of order alone: without the call, every later draw
        // would move up by one and the same start value would give another sequence.
        draw(stream);
        const float v = draw(stream);
        stamp.decay = 1.0f;
        // The fourth power favours short attacks: a draw of 0.5 becomes 0.0625.
        stamp.attack = std::min(1.0f, v * v * v * v);
        stamp.rebuild();
    }

    const int rows = editorGridCount(gridCountY);
    float carried = -1.0f;
    for (int i = 0; i < gridCountX; ++i)
    {
        float level = draw(stream);
        // Rounds to the nearest grid row: with 4 rows, 0.6 becomes 2 of 4, so 0.5. No draw depends
        // on the snap switch, so it does not alter the rest of the sequence.
        if (snapToGrid)
            level = std::min(static_cast<float>(rows),
                             std::max(0.0f, std::floor(static_cast<float>(rows) * level + 0.5f))) /
                    static_cast<float>(rows);
        const float gate = draw(stream);
        // Silences about half the columns, or about 18 in 100 for the repeating styles.
        if (gate > (repeating ? 0.82f : 0.5f))
            level = 0.0f;
        // Style 0 hands over -1 for all four bends and takes no draws for them.
        float bends[4] = {-1.0f, -1.0f, -1.0f, -1.0f};
        if (style >= 1)
            for (float& b : bends)
                b = clamp01(draw(stream));
        // A level carried over from the column before replaces the drawn one, even a silenced one,
        // so that a rising or falling run continues where it stopped.
        if (carried >= 0.0f)
            level = std::min(1.0f, carried);

        float repeats = 1.0f;
        float step = 0.0f;
        carried = -1.0f;
        if (repeating)
        {
            const float r = draw(stream);
            // The squared draw gives a spread from 1 to just under 5.1, so one to five repeats,
            // with about half the columns staying at one.
            const float spread = r * r * 4.1f + 1.0f;
            const float s = draw(stream);
            // Dividing by the spread keeps the whole run within half the height. For r = 0.8 and s
            // = 0.9 the spread is 3.62, so three repeats rise by 0.11 each, and a level of 0.5
            // carries on at about 0.83.
            step = (s - 0.5f) / spread;
            repeats = std::floor(spread);
            if (repeats > 1.0f)
                carried = clamp01(level + step * repeats);
        }
        stamp.writeColumn(i, level, bends[0], bends[1], bends[2], bends[3], *curveTable, repeats,
                          step, &shape, gridCountX);
    }

    stamp.peakOnColumnStart = peakBefore;
    stamp.decay = decayBefore ? 1.0f : 0.0f;
    stamp.attack = attackBefore ? 1.0f : 0.0f;
    stamp.rebuild();
    shape.mergeFlatRuns();
}
