#include "engine/shapes/ShapeGeneratorEngine.h"

#include "tests/engine/shapes/ShapeGeneratorEngineFakeNode.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
float slideFor(float knob, double rate = 44100.0)
{
    const double v = knob;
    return slideCoefficient(8.0 * v * v * v * v, rate);
}
} // namespace

TEST(ShapeGeneratorEngine, BindTakesThePublishedPositions)
{
    CurveTable table;
    ShapeGenerator g;
    g.data.SG_GUI_POS_CURRENT_IN = 0.25f;
    g.data.SG_GUI_POS_CURRENT_OUT = 0.5f;
    g.data.SG_GUI_POS_FOLLOW_OUT = 0.75f;
    ShapeGeneratorEngine e;
    e.bind(&g, &table);
    EXPECT_EQ(e.generator, &g);
    EXPECT_EQ(e.getCurveTable(), &table);
    EXPECT_EQ(e.in, 0.25f);
    EXPECT_EQ(e.block[0], 0.25f);
    EXPECT_EQ(e.out, 0.5f);
    EXPECT_EQ(e.workFollow, 0.75f);
    EXPECT_EQ(e.varies, 0);
    EXPECT_EQ(e.cachedRate, -1.0f);
    EXPECT_EQ(e.lastRetrigLevel, 2.0f);

    ShapeGeneratorEngine knob;
    knob.initKnob(0.3f, &table);
    EXPECT_EQ(knob.generator, nullptr);
    EXPECT_EQ(knob.follow, 0.3f);
    EXPECT_EQ(knob.block[0], 0.3f);

    ShapeGeneratorEngine spare;
    spare.init(&table);
    EXPECT_EQ(spare.generator, nullptr);
    EXPECT_EQ(spare.in, 0.0f);
    EXPECT_TRUE(spare.active);
}

TEST(ShapeGeneratorEngine, SlideCoefficientsRecomputeOnlyOnChange)
{
    CurveTable table;
    ShapeGenerator g;
    ShapeGeneratorEngine e;
    e.bind(&g, &table);
    g.data.SGC_GUI_CURRENT_IN[SGC_UP] = 0.0f;
    EXPECT_EQ(e.updateSlideUpCoefficient(g.data, false), 0.0f);
    EXPECT_EQ(e.slideUp, 1.0f);
    EXPECT_EQ(e.updateSlideUpCoefficient(g.data, false), -1.0f);
    g.data.SGC_GUI_CURRENT_IN[SGC_UP] = 1.0f;
    EXPECT_EQ(e.updateSlideUpCoefficient(g.data, false), 8.0f);
    EXPECT_FLOAT_EQ(e.slideUp, 1.0f / (8.0f * 44100.0f));
    g.data.SGC_GUI_CURRENT_IN[SGC_INERTIA] = 0.5f;
    e.updateInertiaCoefficient(g.data, false);
    EXPECT_FLOAT_EQ(e.inertia, slideFor(0.5f));
}

// A child linked to Up, Down or Inertia drives it also while the editor shows the generator, as
// it drives the timing slots: looking at a generator does not change what it plays.
TEST(ShapeGeneratorEngine, ALinkedChildDrivesTheSlideSlotsWhetherShownOrNot)
{
    CurveTable table;
    ShapeGenerator g;
    ShapeGeneratorEngine e, child, knob;
    e.bind(&g, &table);
    child.follow = 1.0f; // the child's output: the longest slide
    knob.follow = 0.0f;  // the editor's knob, held since the selection
    for (int m : {SGC_UP, SGC_DOWN, SGC_INERTIA})
    {
        e.slotEngines[m] = &child;
        e.knobEngines[m] = &knob;
    }
    for (bool selected : {false, true})
    {
        SCOPED_TRACE(selected);
        e.cachedSlideUp = e.cachedSlideDown = e.cachedInertia = -1.0f;
        EXPECT_EQ(e.updateSlideUpCoefficient(g.data, selected), 8.0f);
        e.updateSlideDownCoefficient(g.data, selected);
        e.updateInertiaCoefficient(g.data, selected);
        EXPECT_FLOAT_EQ(e.slideDown, slideFor(1.0f));
        EXPECT_FLOAT_EQ(e.inertia, slideFor(1.0f));
    }
    // Without a child the shown generator follows its knob.
    e.slotEngines[SGC_UP] = nullptr;
    EXPECT_EQ(e.updateSlideUpCoefficient(g.data, true), 0.0f);
}

// A transfer generator slides up and down at its Up and Down times.
TEST(ShapeGeneratorEngine, TransferSlidesUpAndDown)
{
    FakeEngineNode node;
    ShapeGenerator* g = node.add(0, 0, 0, true);
    g->data.SGC_GUI_CURRENT_IN[SGC_UP] = 0.3f;
    g->data.SGC_GUI_CURRENT_IN[SGC_DOWN] = 0.2f;
    node.snapshot.positions[2] = -5.0f; // a generator not shown leaves the snapshot alone
    node.rebuild();
    node.runSubBlock();
    ShapeGeneratorEngine& e = node.engine(0);
    EXPECT_EQ(node.snapshot.positions[2], -5.0f);
    EXPECT_EQ(e.varies, 0);
    EXPECT_EQ(e.block[0], 0.0f);

    const float up = slideFor(0.3f);
    const float down = slideFor(0.2f);
    g->data.SG_GUI_POS_CURRENT_IN = 1.0f;
    node.runSubBlock();
    EXPECT_EQ(e.varies, 1);
    EXPECT_NEAR(e.follow, 64.0f * up, 1e-5f);
    EXPECT_EQ(g->data.SG_GUI_POS_FOLLOW_OUT, e.follow);
    const float start = e.follow;
    node.runSubBlock();
    for (int j = 0; j < 64; ++j)
        EXPECT_NEAR(e.block[j], start + static_cast<float>(j + 1) * up, 1e-5f) << j;

    int blocks = 0;
    while (e.follow < 1.0f && blocks < 1000)
    {
        node.runSubBlock();
        ++blocks;
    }
    EXPECT_EQ(e.follow, 1.0f);
    EXPECT_NEAR(blocks + 2, std::ceil(1.0f / (64.0f * up)), 1.0f);

    g->data.SG_GUI_POS_CURRENT_IN = 0.0f;
    node.runSubBlock();
    node.runSubBlock();
    EXPECT_NEAR(e.follow, 1.0f - 128.0f * down, 1e-5f);

    // Up and Down at 0 jump straight to the shaped output.
    g->data.SGC_GUI_CURRENT_IN[SGC_UP] = 0.0f;
    g->data.SGC_GUI_CURRENT_IN[SGC_DOWN] = 0.0f;
    g->data.SG_GUI_POS_CURRENT_IN = 0.6f;
    node.runSubBlock();
    EXPECT_EQ(e.follow, 0.6f);
    node.runSubBlock();
    EXPECT_EQ(e.varies, 0);
    EXPECT_EQ(e.block[0], 0.6f);
    node.runSubBlock();
    EXPECT_FALSE(e.active);
}

// With inertia the follower accelerates, never moves faster than the slide, and settles exactly
// on its target.
TEST(ShapeGeneratorEngine, InertiaAcceleratesAndSettles)
{
    FakeEngineNode node;
    ShapeGenerator* g = node.add(0, 0, 0, true);
    g->data.SGC_GUI_CURRENT_IN[SGC_UP] = 0.2f;
    g->data.SGC_GUI_CURRENT_IN[SGC_DOWN] = 0.2f;
    g->data.SGC_GUI_CURRENT_IN[SGC_INERTIA] = 0.1f;
    node.rebuild();
    node.runSubBlock();
    ShapeGeneratorEngine& e = node.engine(0);
    const float up = slideFor(0.2f);

    g->data.SG_GUI_POS_CURRENT_IN = 1.0f;
    node.runSubBlock();
    EXPECT_GT(e.follow, 0.0f);
    EXPECT_LT(e.follow, 64.0f * up);

    int blocks = 0;
    float previous = e.follow;
    bool limited = true;
    while (!(e.follow == 1.0f && e.varies == 0) && blocks < 20000)
    {
        node.runSubBlock();
        for (int j = 0; j < 64; ++j)
        {
            const float v = e.varies ? e.block[j] : e.block[0];
            limited = limited && std::fabs(v - previous) <= up * 1.001f;
            previous = v;
        }
        ++blocks;
    }
    EXPECT_TRUE(limited);
    EXPECT_EQ(e.follow, 1.0f);
    EXPECT_EQ(e.block[0], 1.0f);
    EXPECT_LT(blocks, 20000);
}

// A mid-range target is reached too: a step that would cross it lands on it, and the follower
// then holds it instead of hunting around it.
TEST(ShapeGeneratorEngine, InertiaSettlesOnAMidRangeTarget)
{
    FakeEngineNode node;
    ShapeGenerator* g = node.add(0, 0, 0, true);
    g->data.SGC_GUI_CURRENT_IN[SGC_UP] = 0.1f;
    g->data.SGC_GUI_CURRENT_IN[SGC_DOWN] = 0.1f;
    g->data.SGC_GUI_CURRENT_IN[SGC_INERTIA] = 0.05f;
    node.rebuild();
    node.runSubBlock();
    g->data.SG_GUI_POS_CURRENT_IN = 0.7f;
    ShapeGeneratorEngine& e = node.engine(0);
    int blocks = 0;
    while (!(e.follow == 0.7f && e.varies == 0) && blocks < 2000)
    {
        node.runSubBlock();
        ++blocks;
    }
    EXPECT_LT(blocks, 2000);
    node.runSubBlock();
    EXPECT_EQ(e.varies, 0);
    EXPECT_EQ(e.block[0], 0.7f);
}

// A knob engine moved in the editor slews to its new value in 20 ms and is heard at once.
TEST(ShapeGeneratorEngine, KnobEnginesSlewTowardTheirInput)
{
    FakeEngineNode node;
    ShapeGenerator* g = node.add(0, 0, 0, true);
    node.show(g, true);
    node.rebuild();
    node.runSubBlock();
    ShapeGeneratorEngine& e = node.engine(0);
    ASSERT_NE(node.editorSlots[SGC_IN], nullptr);
    EXPECT_TRUE(e.useKnob[SGC_IN]);
    EXPECT_EQ(e.follow, 0.0f);

    node.editorSlots[SGC_IN]->in = 1.0f;
    const float slew = 50.0f / 44100.0f;
    node.runSubBlock();
    EXPECT_TRUE(e.active);
    EXPECT_NEAR(e.follow, 64.0f * slew, 1e-5f);
    EXPECT_EQ(node.snapshot.positions[2], e.follow);

    int blocks = 1;
    while (e.follow < 1.0f && blocks < 100)
    {
        node.runSubBlock();
        ++blocks;
    }
    EXPECT_EQ(e.follow, 1.0f);
    EXPECT_EQ(blocks, static_cast<int>(std::ceil(44100.0 * 0.02 / 64.0)));

    // At 48 kHz the slew still takes 20 ms.
    node.sampleRate = 48000.0;
    node.editorSlots[SGC_IN]->in = 0.0f;
    node.runSubBlock();
    EXPECT_NEAR(e.follow, 1.0f - 64.0f * 50.0f / 48000.0f, 1e-5f);
}

// Retrig fires once on a rise past 0.95, again only on a further rise while armed, and re-arms
// once its level has fallen below 0.001.
TEST(ShapeGeneratorEngine, RetriggerArming)
{
    FakeEngineNode node;
    ShapeGenerator* lfo = node.add(0, 0, 1, true);
    ShapeGenerator* trig = node.add(0, 1, 0, false);
    lfo->data.SGC_P[SGC_RETRIG] = 1;
    lfo->data.SGC_GUI_CURRENT_IN[SGC_RATE] = 7.0f / 24.0f; // one grid cell of 1/16
    lfo->data.SGC_GUI_CURRENT_IN[SGC_SYNC] = 0.0f;
    lfo->data.SGC_GUI_CURRENT_IN[SGC_RESYNC] = 0.5f;
    trig->data.SG_GUI_SHOWS_AS = 2; // a neutral source steps without a de-click ramp
    node.rebuild();
    ASSERT_NE(node.engine(0).slotEngines[SGC_RETRIG], nullptr);

    struct Step
    {
        float level;
        bool fires;
        bool armed;
    };
    const Step steps[] = {{0.0f, false, false}, {0.97f, true, true}, {0.99f, true, true},
                          {0.99f, false, true}, {0.6f, false, true}, {0.0f, false, false},
                          {0.97f, true, true}};
    int i = 0;
    for (const Step& s : steps)
    {
        trig->data.SG_GUI_POS_CURRENT_IN = s.level;
        lfo->data.phase = 0.9;
        lfo->data.basePhase = 0.0;
        node.runSubBlock();
        const double advanced = 64.0 * lfo->data.phaseStep;
        const bool fired = std::fabs(lfo->data.phase - (0.5 + advanced)) < 1e-9;
        const bool ran = std::fabs(lfo->data.phase - (0.9 + advanced)) < 1e-9;
        EXPECT_TRUE(fired || ran) << "step " << i;
        EXPECT_EQ(fired, s.fires) << "step " << i;
        EXPECT_EQ(lfo->data.retrigArmed, s.armed) << "step " << i;
        ++i;
    }
}

// ST offsets and SP repeats the shape along the input: 0.5 with ST 0.25, SP 2 reads 0.25.
TEST(ShapeGeneratorEngine, TransferShapeOffsetAndRepeat)
{
    FakeEngineNode node;
    ShapeGenerator* g = node.add(0, 0, 0, true);
    auto shape = std::make_unique<Shape>(Shape::makeDefault());
    shape->ST = 0.25f;
    shape->SP = 2.0f;
    g->replaceShape(std::move(shape), 0);
    g->data.SG_GUI_POS_CURRENT_IN = 0.5f;
    node.rebuild();
    node.runSubBlock();
    EXPECT_NEAR(node.engine(0).follow, 0.25f, 1e-3f);
    EXPECT_NEAR(g->data.SG_GUI_POS_FOLLOW_OUT, 0.25f, 1e-3f);
}

// Outside the processing tree a generator outputs its stored input and skips the combination.
TEST(ShapeGeneratorEngine, GeneratorOutsideTheTreeOutputsItsInput)
{
    FakeEngineNode node;
    ShapeGenerator* g = node.add(-1, 0, 0, true);
    g->data.SG_GUI_POS_CURRENT_IN = 0.7f;
    g->data.SGC_GUI_CURRENT_IN[SGC_PROC] = 0.5f;
    g->data.SGC_GUI_FOLLOW_OUT[SGC_PROC] = 0.5f;
    node.rebuild();
    node.runSubBlock();
    const ShapeGeneratorEngine& e = node.engine(0);
    EXPECT_EQ(e.varies, 0);
    EXPECT_EQ(e.block[0], 0.7f);
    EXPECT_EQ(e.follow, 0.7f);
}

// The copy mode takes over its parent's block.
TEST(ShapeGeneratorEngine, CopyModeTakesTheParentBlock)
{
    FakeEngineNode node;
    ShapeGenerator* c = node.add(0, 0, 4, true);
    ShapeGenerator* lone = node.add(0, 2, 4, true);
    node.add(0, 1, 1, false);
    c->data.CONNECTED_TO_PARENT_SG = 1;
    c->data.CONNECTED_TO_PARENT_LV = 0;
    node.rebuild();
    node.engine(1).block[0] = 0.4f;
    node.runSubBlock();
    node.runSubBlock();
    const ShapeGeneratorEngine& e = node.engine(0);
    ASSERT_NE(e.parent, nullptr);
    EXPECT_EQ(e.varies, 1);
    for (int j = 0; j <= 64; ++j)
        EXPECT_EQ(e.block[j], e.parent->block[j]) << j;
    EXPECT_EQ(e.follow, e.parent->follow);
    EXPECT_EQ(node.engine(1).block[0], 0.4f); // without a parent the block stays
    (void)lone;
}
