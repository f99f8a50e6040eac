// Random sequences of everything the editor's tools do to a shape (actions, block actions, undo,
// point drags, block drags, pencils, point removal, the loop toggle), each step followed by the
// check that the shape is still one the engine can play.

#include "gui/shapeeditor/CurveEditorModel.h"

#include "gui/shapeeditor/EditorSegment.h"
#include "gui/shapeeditor/EnvelopeStamp.h"
#include "gui/shapeeditor/PointSelection.h"
#include "gui/shapeeditor/ShapeEditorCommandIds.h"
#include "gui/shapeeditor/ShapeOperations.h"
#include "tests/gui/shapeeditor/ShapeEditorTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>

using namespace shapetest;

namespace
{
// The editor has no segment cap of its own: every operation either refuses long shapes (double,
// mirror) or resamples to at most 256 segments, and the pencils add a few per column.
constexpr int kSegmentLimit = 1024;

// The random source for one run, started from a seed that the failure messages print. Draws inside
// one function argument list happen in an order the compiler chooses, and the distributions differ
// between standard libraries, so a seed is sure to replay the same steps only with the same
// toolchain.
struct Fuzz
{
    std::mt19937 rng;
    explicit Fuzz(unsigned seed) : rng(seed) {}
    float unit() { return std::uniform_real_distribution<float>(0.0f, 1.0f)(rng); }
    // Gives 0 to n - 1, as the distribution includes its upper bound; n must be at least 1.
    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }
    bool chance(float p) { return unit() < p; }
};

// Breakpoints at random places (some of them twice, for vertical steps), random values and bends.
EditableShape randomShape(Fuzz& f)
{
    // 1 to 24 segments: n - 1 inner breakpoints join the fixed 0 and 1, so n = 1 leaves one
    // segment over the whole width.
    const int n = 1 + f.below(24);
    std::vector<float> xs = {0.0f, 1.0f};
    // The size check makes sure back() is an inner point drawn earlier. Before the first one it
    // would be the fixed 1. Sorting puts the equal values side by side, and they become a segment
    // without width.
    for (int i = 1; i < n; ++i)
        xs.push_back(f.chance(0.1f) && xs.size() > 2 ? xs.back() : f.unit());
    std::sort(xs.begin(), xs.end());
    std::vector<Node> nodes;
    float y = f.unit();
    for (size_t i = 0; i + 1 < xs.size(); ++i)
    {
        // Repeating y makes a flat segment. Each end value is carried into the next segment's
        // start, which keeps the shape free of gaps.
        const float next = f.chance(0.2f) ? y : f.unit();
        const bool bent = f.chance(0.5f);
        nodes.push_back(
            {xs[i], y, bent ? f.unit() : 0.5f, bent ? f.unit() : 0.5f, xs[i + 1], next});
        y = next;
    }
    EditableShape s = shapeOf(nodes);
    s.LI = f.chance(0.2f);
    return s;
}

// Smooth and the vertical flip are listed twice, so each is drawn in 2 of 22 cases. The array size
// has to follow the list: with fewer entries the rest would be zeros and be run as commands.
const std::array<int, 22> kToolIds = {
    GuiCommandId::actionSmooth,       GuiCommandId::actionDouble,
    GuiCommandId::actionDoubleRight,  GuiCommandId::actionNormalize,
    GuiCommandId::actionMirror,       GuiCommandId::actionFlipHorizontal,
    GuiCommandId::actionFlipVertical, GuiCommandId::actionRandomReorder,
    GuiCommandId::actionRandomCurve,  GuiCommandId::actionRandomSequence,
    GuiCommandId::actionRandomize,    GuiCommandId::actionRollLeft,
    GuiCommandId::actionRollRight,    GuiCommandId::actionChopGridX,
    GuiCommandId::actionSmooth,       GuiCommandId::toolPointEditor,
    GuiCommandId::toolLinePencil,     GuiCommandId::toolStepPencil,
    GuiCommandId::toolEnvelopePencil, GuiCommandId::blockSelectTool,
    GuiCommandId::toolSelectAll,      GuiCommandId::actionFlipVertical,
};

// A press on a random point, a few mouse moves and the release, as the point editor and the
// block tools run them.
void randomDrag(Fuzz& f, CurveEditorModel& e)
{
    EditableShape& s = *e.currentShape;
    const int n = s.getNumNodes();
    if (n == 0)
        return;
    // An empty range counts as no block, so the step then runs an ordinary point drag.
    const bool rangeMode = e.blockSelect && e.selectionEnd > e.selectionStart;
    if (rangeMode)
        e.applySelectionRange();
    else if (f.chance(0.5f))
        shapeedit::selectInRect(s, {f.unit(), -0.1f, f.unit() * 0.6f, 1.2f}, f.chance(0.5f), false,
                                f.chance(0.3f));
    int i = f.below(n);
    if (rangeMode)
    {
        // The block tools grab a point of the block.
        std::vector<int> inBlock;
        // Starts at 1 because the shape's first point is never the one grabbed in a block drag.
        for (int k = 1; k < n; ++k)
            if (seg::startSelected(s.node(k)))
                inBlock.push_back(k);
        if (inBlock.empty())
            return;
        i = inBlock[size_t(f.below(int(inBlock.size())))];
    }
    shapeedit::PointDrag drag;
    const float width = 200.0f + 600.0f * f.unit();
    const float height = 100.0f + 400.0f * f.unit();
    // Block drags always grab a start, matching the indices collected above; otherwise start, end
    // and bend are equally likely.
    switch (rangeMode ? 0 : f.below(3))
    {
    case 0:
        shapeedit::beginDragStart(s, drag, i, width, height);
        break;
    case 1:
        shapeedit::beginDragEnd(s, drag, i, width, height);
        break;
    default:
        shapeedit::beginDragControl(s, drag, i, width, height);
        break;
    }
    const int columns = f.chance(0.5f) ? 0 : 2 + f.below(30);
    const int rows = f.chance(0.5f) ? 0 : 2 + f.below(30);
    const float tilt = f.chance(0.5f) ? 0.0f : f.unit() * 4.0f - 2.0f;
    const float warp = f.chance(0.5f) ? 0.0f : f.unit() * 4.0f - 2.0f;
    for (int step = 0; step < 3; ++step)
    {
        // Offsets reach 1.5 times the view in each direction, enough to push points past their
        // neighbours and out of the unit square.
        shapeedit::dragPoints(s, drag, (f.unit() - 0.5f) * 3.0f * width,
                              (f.unit() - 0.5f) * 3.0f * height, columns, rows, !rangeMode,
                              e.selectionStart, e.selectionEnd, tilt, warp);
        // Checked before any repair, so dragPoints itself has to keep the shape valid. A failure
        // only returns from this helper; the caller has to look for it.
        ASSERT_TRUE(engineValid(s, kSegmentLimit)) << "while dragging";
    }
    shapeedit::endDrag(s);
    s.repair(false);
}

void randomPencil(Fuzz& f, CurveEditorModel& e)
{
    EditableShape& s = *e.currentShape;
    const int columns = 1 + f.below(32);
    // Runs from -1 to columns, one column beyond either side. With 4 columns, k = 4 gives x0 = x1
    // = 1, an empty stretch, and k = -1 is moved to the first column for the line and step
    // pencils. The envelope stamp gets k as it is.
    const int k = f.below(columns + 2) - 1;
    const float x0 = static_cast<float>(std::max(0, k)) / static_cast<float>(columns);
    const float x1 = std::min(1.0f, x0 + 1.0f / static_cast<float>(columns));
    switch (f.below(3))
    {
    case 0:
        shapeedit::writeLine(s, x0, x1, f.unit(), f.unit(), table());
        break;
    case 1:
        shapeedit::writeStep(s, x0, x1, f.unit(), table());
        break;
    default:
    {
        EnvelopeStamp& stamp = *e.stampTemplate;
        // The template belongs to the editor and is used again by later steps, so the flag is put
        // back after the stamp.
        const bool peak = stamp.peakOnColumnStart;
        stamp.peakOnColumnStart = f.chance(0.5f);
        stamp.writeColumn(k, f.unit(), f.unit() - 0.2f, f.unit(), f.unit(), f.unit() - 0.2f,
                          table(), f.unit() * 5.0f, f.unit() - 0.5f, &s, columns);
        stamp.peakOnColumnStart = peak;
        break;
    }
    }
    s.repair(false);
}

TEST(ShapeEditorProperty, EveryToolKeepsTheShapePlayable)
{
    for (unsigned seed = 1; seed <= 100; ++seed)
    {
        Fuzz f(seed);
        // Declared before the editor because the editor's callbacks point into it, so it has to be
        // destroyed later.
        TestSeams seams;
        seams.seed = seed;
        auto editor = editorFor(seams, randomShape(f));
        editor->currentShape->repair(false);
        ASSERT_TRUE(engineValid(*editor->currentShape, kSegmentLimit)) << "seed " << seed;
        for (int step = 0; step < 30; ++step)
        {
            std::string what;
            // Seven equal draws, two of which go to tools and actions.
            switch (f.below(7))
            {
            case 0:
            case 1:
            {
                const int id = kToolIds[size_t(f.below(int(kToolIds.size())))];
                what = "tool " + std::to_string(id);
                editor->gridCountX = 1 + f.below(64);
                editor->runCommand(id);
                break;
            }
            case 2:
            {
                // A block action on a random range (sometimes an empty one).
                what = "block action";
                // Nothing here resets the flag or the range, so a later drag step can find them
                // and run as a block drag.
                editor->blockSelect = true;
                float a = f.unit();
                float b = f.chance(0.2f) ? a : f.unit();
                editor->selectionStart = std::min(a, b);
                editor->selectionEnd = std::max(a, b);
                editor->applyAction(*editor->currentShape, 1 + f.below(14));
                break;
            }
            case 3:
                what = "undo";
                editor->undo();
                break;
            case 4:
                what = "drag";
                randomDrag(f, *editor);
                break;
            case 5:
                what = "pencil";
                randomPencil(f, *editor);
                break;
            default:
            {
                what = "split, remove, loop";
                EditableShape& s = *editor->currentShape;
                // Adds a point first, then removes those in a strip up to half the width that
                // covers the full height, so segments are both cut and merged.
                shapeedit::splitAt(s, f.unit(), table());
                shapeedit::selectInRect(s, {f.unit(), -0.1f, f.unit() * 0.5f, 1.2f}, false, false,
                                        false);
                shapeedit::removeSelectedPoints(s);
                if (f.chance(0.3f))
                    shapeedit::toggleLoop(s, 0);
                s.repair(false);
                break;
            }
            }
            // A fatal assertion inside randomDrag ends only that function, so the test has to stop
            // here itself and add the seed and step.
            if (::testing::Test::HasFatalFailure())
                FAIL() << "seed " << seed << " step " << step << ": " << what;
            ASSERT_TRUE(engineValid(*editor->currentShape, kSegmentLimit))
                << "seed " << seed << " step " << step << ": " << what;
            // The undo copy is checked as well, because a broken one would otherwise show up only
            // when a later step restores it.
            if (editor->undoShape != nullptr)
            {
                ASSERT_TRUE(engineValid(*editor->undoShape, kSegmentLimit))
                    << "undo copy, seed " << seed << " step " << step;
            }
        }
    }
}
} // namespace
