#include "engine/shapes/ChoiceQuantize.h"
#include "engine/shapes/RecordingBuild.h"
#include "engine/shapes/ShapeGeneratorEngine.h"

#include "tests/engine/shapes/ShapeGeneratorEngineFakeNode.h"
#include "tests/support/AllocCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace
{
constexpr int kCells = 512;
constexpr float kTwoPi = 6.2831853f;

// A flat line at level, in fine segments, so that the parts of it pasted into a recording keep
// its level.
std::unique_ptr<Shape> flatShape(float level)
{
    auto s = std::make_unique<Shape>();
    for (int i = 0; i < 128; ++i)
        s->appendSegment(ShapeSegment(i / 128.0f, level, 0.5f, 0.5f, (i + 1) / 128.0f, level));
    return s;
}

float sine(int cell)
{
    return 0.5f + 0.4f * std::sin(kTwoPi * (static_cast<float>(cell) + 0.5f) / kCells);
}

// An LFO that records its REC knob: the generator is the one shown in the editor, so slot 7 is
// read from its knob engine, which the test moves as the editor would. The test also sets the
// LFO's phase at every sub-block, so that it decides which cell each value goes to. The worker
// runs only when the test says so.
struct Recorder
{
    CurveTable workerTable;
    BackgroundWorker worker{workerTable};
    FakeEngineNode node;
    ShapeGenerator* lfo = nullptr;
    // Allocations on the audio side: sub-blocks and the delivery of results.
    size_t audioAllocations = 0;

    explicit Recorder(double sampleRate = 44100.0)
    {
        node.worker = &worker;
        node.sampleRate = sampleRate;
        lfo = node.add(0, 0, 1, true);
        lfo->data.SGC_GUI_CURRENT_IN[SGC_RATE] = 0.3f; // fast enough for five passes
        lfo->replaceShape(flatShape(0.9f), 0);
        node.show(lfo, false);
    }

    void rebuild() { node.rebuild(); }

    // A library of three flat shapes (0.1, 0.2, 0.3) and a master-linked Morph child on shape 1.
    ShapeGenerator* addMorphChild()
    {
        lfo->replaceShape(flatShape(0.1f), 0);
        lfo->appendShape(flatShape(0.2f));
        lfo->appendShape(flatShape(0.3f));
        lfo->rebuildMorphTables();
        ShapeGenerator* morph = node.add(0, 1, 0, false);
        morph->data.SG_IS_CONNECTED_TO_MASTER = true;
        morph->data.SG_GUI_POS_CURRENT_IN = morph->data.SG_GUI_POS_FOLLOW_OUT = 0.6f;
        lfo->data.SGC_P[SGC_MORPH] = 1;
        return morph;
    }
    ShapeGeneratorEngine& engine() { return node.engine(0); }
    ShapeGeneratorEngine& knob() { return *engine().knobEngines[SGC_REC]; }

    void subBlock()
    {
        testsupport::AllocCounter allocations;
        node.runSubBlock();
        audioAllocations += allocations.count();
    }

    // One sub-block with the read position in cell and the knob moved to value.
    void at(int cell, float value)
    {
        lfo->data.phase = (static_cast<double>(cell % kCells) + 0.5) / kCells;
        knob().in = value;
        subBlock();
    }

    // Cells from, from + 1, ... to, each with f(cell).
    void sweep(int from, int to, const std::function<float(int)>& f)
    {
        for (int c = from; c <= to; ++c)
            at(c, f(c));
    }

    // Sub-blocks in the last cell, the knob still, until the recording ends; their number.
    int holdUntilEnd(int cell)
    {
        const float value = knob().in;
        int n = 0;
        while (engine().recCountdown != -1 && n < 1000)
        {
            at(cell, value);
            ++n;
        }
        return n;
    }

    void deliver()
    {
        testsupport::AllocCounter allocations;
        worker.deliverResults();
        audioAllocations += allocations.count();
    }

    // The worker builds, the result comes home, the next sub-block applies it, and the
    // replaced objects go back to be freed.
    void finishBuild(int cell)
    {
        worker.runPending();
        deliver();
        at(cell, knob().in);
        worker.runPending();
        deliver();
        at(cell, knob().in); // the build record is collected again
    }

    float shapeAt(int k, float x)
    {
        return lfo->library[static_cast<size_t>(k)]->valueAt(x, node.table);
    }
};
} // namespace

// A source that moves through a whole cycle fills every cell, so the build merges its flat runs
// and takes nothing from the old shape: the stretch recorded at 0 stays at 0. While it records
// the LFO plays its source, and the audio side allocates nothing from the first cell to the
// applied shape.
TEST(Recording, WholeCycleBuildsFromEveryCell)
{
    Recorder r;
    r.rebuild();
    auto rise = [](int c) { return 0.4f * (1.0f - std::cos(kTwoPi * c / 128.0f)); };
    r.sweep(0, 128, rise); // ends at 0 in cell 128
    r.at(256, 0.0f);       // the knob is still: the recording goes on, the skipped cells get 0
    r.sweep(257, 511, [](int c) { return 0.3f * (1.0f - std::cos(kTwoPi * (c - 256) / 256.0f)); });
    // What it records is what it plays (its first values ramped from where it was).
    const ShapeGeneratorEngine& e = r.engine();
    ASSERT_EQ(e.varies, 1);
    EXPECT_EQ(e.out, r.knob().block[63]);
    EXPECT_EQ(e.block[64], r.knob().block[64]);

    const Shape* old = r.lfo->library[0].get();
    EXPECT_GT(r.holdUntilEnd(511), 70);
    EXPECT_EQ(r.lfo->library[0].get(), old); // until the worker's build arrives
    r.finishBuild(511);
    EXPECT_NE(r.lfo->library[0].get(), old);
    ASSERT_NE(e.recording, nullptr);
    for (int c = 0; c < kCells; ++c)
        ASSERT_GE(e.recording->cells[c], 0.0f) << c;

    EXPECT_NEAR(r.shapeAt(0, 64.5f / kCells), 0.8f, 0.05f);
    EXPECT_LT(r.shapeAt(0, 192.5f / kCells), 0.01f); // not the old shape's 0.9
    EXPECT_NEAR(r.shapeAt(0, 384.5f / kCells), 0.6f, 0.05f);
    EXPECT_EQ(r.audioAllocations, 0u);
    EXPECT_EQ(r.worker.outstanding(), 0);
}

TEST(Recording, RecordedSineComesBack)
{
    Recorder r;
    r.rebuild();
    r.sweep(0, kCells - 1, sine);
    r.holdUntilEnd(kCells - 1);
    r.finishBuild(kCells - 1);
    for (int i = 0; i < 64; ++i)
    {
        const float x = (static_cast<float>(i) + 0.5f) / 64.0f;
        EXPECT_NEAR(r.shapeAt(0, x), 0.5f + 0.4f * std::sin(kTwoPi * x), 0.05f) << x;
    }
    EXPECT_EQ(r.audioAllocations, 0u);
}

// What the recorder wrote after the source stopped is dropped when it is shorter than 256 cells
// (the old shape fills it) and kept when it is longer.
TEST(Recording, ShortTailAfterTheSourceStoppedIsDropped)
{
    struct Case
    {
        int tailCells;
        bool dropped;
    };
    for (const Case c : {Case{100, true}, Case{256, false}})
    {
        Recorder r;
        r.rebuild();
        r.sweep(0, kCells + 300, sine); // a lap and a bit, moving up to cell 300
        const float last = r.knob().in;
        int t = 0;
        while (r.engine().recCountdown != -1)
        {
            ++t;
            const int cell = 300 + (c.tailCells * t + 37) / 75; // reaches 300 + tail at t = 75
            r.at(cell, last);
        }
        ASSERT_EQ(t, 75);
        r.finishBuild(300 + c.tailCells);
        for (int cell = 310; cell <= 300 + c.tailCells - 10; cell += 10)
            EXPECT_NEAR(r.shapeAt(0, (cell % kCells + 0.5f) / kCells), c.dropped ? 0.9f : last,
                        0.05f)
                << c.tailCells << " cell " << cell;
        for (int cell = 60; cell <= 280; cell += 20) // the lap recorded last
            EXPECT_NEAR(r.shapeAt(0, (cell + 0.5f) / kCells), sine(cell), 0.05f)
                << c.tailCells << " cell " << cell;
    }
}

// At 48 kHz the recording ends 81 sub-blocks after the source last moved, or 5 after a drag of
// the source's control.
TEST(Recording, TailLengthFollowsTheRateAndTheDrag)
{
    {
        Recorder r(48000.0);
        r.rebuild();
        r.sweep(0, 10, sine);
        EXPECT_EQ(r.holdUntilEnd(10), 81);
    }
    {
        CurveTable workerTable;
        BackgroundWorker worker(workerTable);
        FakeEngineNode node;
        node.worker = &worker;
        node.sampleRate = 48000.0;
        ShapeGenerator* lfo = node.add(0, 0, 1, true);
        ShapeGenerator* source = node.add(0, 1, 0, false); // a still generator, dragged
        source->data.SG_GUI_POS_CURRENT_IN = source->data.SG_GUI_POS_FOLLOW_OUT = 0.4f;
        lfo->data.SGC_P[SGC_REC] = 1;
        node.rebuild();
        source->data.gestureActive = true;
        for (int i = 0; i < 20; ++i)
            node.runSubBlock();
        EXPECT_EQ(node.engine(0).recCountdown, 4);
        source->data.gestureActive = false;
        int n = 0;
        while (node.engine(0).recCountdown != -1 && n < 100)
        {
            node.runSubBlock();
            ++n;
        }
        EXPECT_EQ(n, 5);
    }
}

// The number of smoothing passes by the LFO's speed, including the step down to one pass below
// 5e-6 cycles per sample.
TEST(Recording, SmoothingPassesByPhaseStep)
{
    const std::pair<double, int> cases[] = {
        {3e-5, 5}, {2e-5, 4},   {1.5e-5, 4}, {1e-5, 3}, {6e-6, 3},         {5e-6, 1},
        {3e-6, 1}, {2.5e-6, 1}, {2e-6, 2},   {0.0, 2},  {std::nan(""), 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(recordingSmoothingPasses(c.first), c.second) << c.first;
}

// The shape replaced is the one under the Morph position; a master-linked Morph child is moved
// onto it, and the morph tables on both sides are what a rebuild of the tables makes.
TEST(Recording, MasterLinkedMorphChildShowsTheNewIndex)
{
    Recorder r;
    ShapeGenerator* morph = r.addMorphChild();
    r.rebuild();
    r.sweep(0, kCells - 1, sine);
    r.holdUntilEnd(kCells - 1);
    r.worker.runPending();
    r.deliver();
    r.at(kCells - 1, r.knob().in);

    for (float p : {morph->data.SG_GUI_POS_CURRENT_IN, morph->data.SG_GUI_POS_CURRENT_OUT,
                    morph->data.SG_GUI_POS_FOLLOW_OUT, r.lfo->data.SGC_GUI_CURRENT_IN[SGC_MORPH],
                    r.lfo->data.SGC_GUI_FOLLOW_OUT[SGC_MORPH]})
        EXPECT_EQ(p, 0.5f);
    EXPECT_NEAR(r.shapeAt(0, 0.3f), 0.1f, 1e-6);
    EXPECT_NEAR(r.shapeAt(1, 0.25f), 0.9f, 0.05f);
    EXPECT_NEAR(r.shapeAt(2, 0.3f), 0.3f, 1e-6);

    ShapeGenerator rebuilt(*r.lfo);
    ASSERT_EQ(r.lfo->morphFrom.size(), 2u);
    for (size_t k = 0; k < 2; ++k)
    {
        EXPECT_TRUE(r.lfo->morphFrom[k]->sameCurve(*rebuilt.morphFrom[k])) << k;
        EXPECT_TRUE(r.lfo->morphTo[k]->sameCurve(*rebuilt.morphTo[k])) << k;
    }
    EXPECT_EQ(r.audioAllocations, 0u);
}

// A pass that leaves settled engines out still hears the Morph child move when the build comes
// back: a unit parameter that follows the child (and had nothing to do while the LFO recorded)
// takes the new position in the sub-block after the one that applied the build.
TEST(Recording, AParameterFollowingTheMovedMorphChildMovesWithThePassThatSkipsIdleEngines)
{
    Recorder r;
    r.node.skipIdle = true;
    ShapeGenerator* morph = r.addMorphChild();
    ShapeGenerator* follower = r.node.add(-1, 0, 0, true);
    follower->data.CONNECTED_TO_PARENT_LV = 0;
    follower->data.CONNECTED_TO_PARENT_SG = 1;
    r.rebuild();
    const ShapeGeneratorEngine& unit = r.node.engine(1);
    ASSERT_EQ(unit.generator, follower);
    r.sweep(0, kCells - 1, sine);
    r.holdUntilEnd(kCells - 1);
    ASSERT_EQ(unit.follow, 0.6f);
    ASSERT_EQ(r.node.pass.movingEngines().size(), 1u); // the LFO alone

    r.worker.runPending();
    r.deliver();
    r.at(kCells - 1, r.knob().in); // applies the build: the Morph child goes to shape 1 at 0.5
    ASSERT_EQ(morph->data.SG_GUI_POS_CURRENT_IN, 0.5f);
    for (int i = 0; i < 4; ++i)
        r.at(kCells - 1, r.knob().in);
    EXPECT_EQ(unit.follow, 0.5f);
}

// A library of 10 shapes records and monitors but is never written.
TEST(Recording, TenShapesAreNeverWritten)
{
    Recorder r;
    for (int i = 1; i < 10; ++i)
        r.lfo->appendShape(flatShape(0.05f * static_cast<float>(i)));
    r.rebuild();
    std::vector<const Shape*> before;
    for (const auto& s : r.lfo->library)
        before.push_back(s.get());
    r.sweep(0, 100, sine);
    EXPECT_EQ(r.engine().varies, 1);
    r.holdUntilEnd(100);
    EXPECT_EQ(r.worker.outstanding(), 0);
    r.finishBuild(100);
    for (size_t k = 0; k < before.size(); ++k)
        EXPECT_EQ(r.lfo->library[k].get(), before[k]) << k;
}

// A build that comes back to a library changed since it left is dropped: the shape it was made
// from was replaced, or the Morph position moved to another shape; so is one that comes back
// while the library is lent for an edit.
TEST(Recording, BuildForAChangedLibraryIsDropped)
{
    for (int change = 0; change < 3; ++change)
    {
        Recorder r;
        r.lfo->appendShape(flatShape(0.2f));
        r.lfo->data.SGC_GUI_FOLLOW_OUT[SGC_MORPH] = 0.0f;
        r.rebuild();
        r.sweep(0, kCells - 1, sine);
        r.holdUntilEnd(kCells - 1);
        r.worker.runPending(); // built from shape 0
        const Shape* kept = nullptr;
        if (change == 0)
        {
            r.lfo->replaceShape(flatShape(0.7f), 0);
            kept = r.lfo->library[0].get();
        }
        else
        {
            kept = r.lfo->library[0].get();
            if (change == 1)
                r.lfo->data.SGC_GUI_FOLLOW_OUT[SGC_MORPH] = 1.0f;
            else
                r.lfo->libraryLent = true;
        }
        r.deliver();
        r.at(kCells - 1, r.knob().in);
        r.lfo->libraryLent = false;
        EXPECT_EQ(r.lfo->library[0].get(), kept) << change;
        EXPECT_NEAR(r.shapeAt(1, 0.5f), 0.2f, 1e-6) << change;
        r.worker.runPending();
        r.deliver();
        r.at(kCells - 1, r.knob().in);
        EXPECT_EQ(r.worker.outstanding(), 0);
    }
}
