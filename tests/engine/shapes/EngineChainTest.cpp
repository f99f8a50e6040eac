#include "engine/shapes/ShapeGeneratorEngine.h"

#include "tests/engine/shapes/ShapeGeneratorEngineFakeNode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace
{
// True when the parent and slot links reachable from e contain a cycle.
bool reachesCycle(const ShapeGeneratorEngine* e, std::vector<const ShapeGeneratorEngine*>& stack)
{
    if (e == nullptr)
        return false;
    if (std::find(stack.begin(), stack.end(), e) != stack.end())
        return true;
    stack.push_back(e);
    bool cycle = reachesCycle(e->parent, stack);
    for (const ShapeGeneratorEngine* child : e->slotEngines)
        cycle = cycle || reachesCycle(child, stack);
    stack.pop_back();
    return cycle;
}

void linkParent(ShapeGenerator* child, const ShapeGenerator* parent)
{
    child->data.CONNECTED_TO_PARENT_SG = parent->data.ID_SG;
    child->data.CONNECTED_TO_PARENT_LV = parent->data.ID_LV;
}
} // namespace

// Two generators with one parent share its engine, which advances once per sub-block.
TEST(EngineChain, SharedParentAdvancesOnce)
{
    FakeEngineNode node;
    ShapeGenerator* a = node.add(0, 0, 0, true);
    ShapeGenerator* b = node.add(0, 1, 0, true);
    ShapeGenerator* p = node.add(0, 2, 1, false);
    linkParent(a, p);
    linkParent(b, p);
    node.rebuild();

    ShapeGeneratorEngine* shared = node.engine(0).parent;
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(node.engine(1).parent, shared);
    EXPECT_EQ(std::count_if(node.linkedEngines.begin(), node.linkedEngines.end(),
                            [&](const ShapeGeneratorEngine* e) { return e->generator == p; }),
              1);
    EXPECT_EQ(shared->owner, &node.engine(1));
    EXPECT_EQ(a->data.SG_COLOR_DEFAULT, node.colours[0]);

    node.runSubBlock();
    EXPECT_NEAR(p->data.basePhase, 64.0 * p->data.phaseStep, 1e-12);
    node.runSubBlock();
    EXPECT_NEAR(p->data.basePhase, 128.0 * p->data.phaseStep, 1e-12);
    // Both children read the parent's block through their transfer shapes (identity here).
    EXPECT_EQ(node.engine(0).varies, 1);
    for (int j = 0; j < 64; ++j)
        EXPECT_EQ(node.engine(0).block[j], node.engine(1).block[j]);
}

// A generator that is a unit parameter and another's parent too has one engine, the node's, so
// an LFO there advances once per sub-block, whichever of the two the node runs first.
TEST(EngineChain, UnitParameterThatIsAlsoAParentKeepsOneEngine)
{
    for (bool parentFirst : {true, false})
    {
        FakeEngineNode node;
        ShapeGenerator* p = parentFirst ? node.add(0, 2, 1, true) : nullptr;
        ShapeGenerator* a = node.add(0, 0, 0, true);
        if (!parentFirst)
            p = node.add(0, 2, 1, true);
        linkParent(a, p);
        node.rebuild();
        ShapeGeneratorEngine& parentEngine = node.engine(parentFirst ? 0 : 1);
        ShapeGeneratorEngine& child = node.engine(parentFirst ? 1 : 0);
        EXPECT_EQ(child.parent, &parentEngine);
        EXPECT_EQ(std::count_if(node.linkedEngines.begin(), node.linkedEngines.end(),
                                [&](const ShapeGeneratorEngine* e) { return e->generator == p; }),
                  0);
        node.runSubBlock();
        EXPECT_NEAR(p->data.basePhase, 64.0 * p->data.phaseStep, 1e-12) << parentFirst;
        node.runSubBlock();
        EXPECT_NEAR(p->data.basePhase, 128.0 * p->data.phaseStep, 1e-12) << parentFirst;
    }
}

// The first sub-block after a rebuild processes every engine, even those at rest.
TEST(EngineChain, EveryEngineActiveAfterRebuild)
{
    FakeEngineNode node;
    ShapeGenerator* a = node.add(0, 0, 0, true);
    ShapeGenerator* p = node.add(0, 1, 0, false);
    node.add(0, 2, 0, false);
    linkParent(a, p);
    a->data.SGC_P[SGC_MORPH] = 2;
    node.rebuild();
    ShapeGeneratorEngine& e = node.engine(0);
    ASSERT_NE(e.parent, nullptr);
    ASSERT_NE(e.slotEngines[SGC_MORPH], nullptr);

    node.runSubBlock();
    EXPECT_TRUE(e.active);
    EXPECT_TRUE(e.parent->active);
    EXPECT_TRUE(e.slotEngines[SGC_MORPH]->active);
    EXPECT_EQ(e.childCount, 1);
    EXPECT_TRUE(a->data.shapeChanged);

    node.runSubBlock();
    node.runSubBlock();
    EXPECT_FALSE(e.active);
    EXPECT_FALSE(e.parent->active);

    // The echo combination changes without input, so it keeps its generator running.
    a->data.SGC_GUI_CURRENT_IN[SGC_PROC] = 25.0f / 47.0f;
    node.runSubBlock();
    EXPECT_TRUE(e.active);
}

// Parent and slot links that lead back into their own chain are not made.
TEST(EngineChain, CyclicLinksAreBroken)
{
    FakeEngineNode node;
    ShapeGenerator* a = node.add(0, 0, 1, true);
    ShapeGenerator* b = node.add(0, 1, 0, true);
    ShapeGenerator* c = node.add(0, 2, 1, true);
    ShapeGenerator* d = node.add(0, 3, 1, true);
    ShapeGenerator* f = node.add(0, 4, 0, false);
    linkParent(a, b);
    linkParent(b, a);
    c->data.SGC_P[SGC_RATE] = 2; // itself
    d->data.SGC_P[SGC_MORPH] = 4;
    f->data.SGC_P[SGC_OTHER] = 3; // back to d
    linkParent(f, d);
    node.rebuild();

    // a and b name each other as parent and each has one engine: the link made last stands,
    // the one back is not made.
    const ShapeGeneratorEngine* parentOfA = node.engine(0).parent;
    const ShapeGeneratorEngine* parentOfB = node.engine(1).parent;
    EXPECT_TRUE((parentOfA == &node.engine(1) && parentOfB == nullptr) ||
                (parentOfB == &node.engine(0) && parentOfA == nullptr));
    EXPECT_EQ(node.engine(2).slotEngines[SGC_RATE], nullptr);
    ASSERT_NE(node.engine(3).slotEngines[SGC_MORPH], nullptr);
    EXPECT_EQ(node.engine(3).slotEngines[SGC_MORPH]->slotEngines[SGC_OTHER], nullptr);
    EXPECT_EQ(node.engine(3).slotEngines[SGC_MORPH]->parent, nullptr);

    std::vector<const ShapeGeneratorEngine*> stack;
    for (auto& e : node.unitEngines)
        EXPECT_FALSE(reachesCycle(e.get(), stack));
    for (const ShapeGeneratorEngine* e : node.linkedEngines)
        EXPECT_FALSE(reachesCycle(e, stack));

    for (int i = 0; i < 4; ++i)
        node.runSubBlock();
    node.engine(0).publishPositions(node.generators, 0, 0, 0);
    node.engine(0).restorePositions(node.generators, 0, 0, 0);
}

// A chain deeper than the connect limit is cut at the limit instead of running on.
TEST(EngineChain, DeepChainIsCut)
{
    FakeEngineNode node;
    const int length = ShapeGeneratorEngine::kMaxChainDepth + 8;
    for (int i = 0; i < length; ++i)
        node.add(0, i, 0, i == 0);
    for (int i = 0; i + 1 < length; ++i)
        linkParent(node.generators[static_cast<size_t>(i)],
                   node.generators[static_cast<size_t>(i + 1)]);
    node.rebuild();
    int depth = 0;
    for (const ShapeGeneratorEngine* e = &node.engine(0); e != nullptr; e = e->parent)
        ++depth;
    EXPECT_EQ(depth, ShapeGeneratorEngine::kMaxChainDepth);
    node.runSubBlock();
}

// Selection changes move the shown generator's sub-control values between its record and its
// knob engines.
TEST(EngineChain, PublishAndRestoreKnobPositions)
{
    FakeEngineNode node;
    ShapeGenerator* g = node.add(0, 0, 1, true);
    node.show(g, false);
    node.rebuild();
    ShapeGeneratorEngine& e = node.engine(0);
    ASSERT_NE(node.editorSlots[SGC_RATE], nullptr);
    EXPECT_EQ(node.editorSlots[SGC_RATE], e.knobEngines[SGC_RATE]);

    node.editorSlots[SGC_RATE]->in = 0.4f;
    node.editorSlots[SGC_RATE]->follow = 0.3f;
    e.publishPositions(node.generators, 0, 0, 0);
    EXPECT_EQ(g->data.SGC_GUI_CURRENT_IN[SGC_RATE], 0.4f);
    EXPECT_EQ(g->data.SGC_GUI_FOLLOW_OUT[SGC_RATE], 0.3f);

    g->data.SGC_GUI_CURRENT_IN[SGC_UP] = 0.7f;
    g->data.SGC_GUI_FOLLOW_OUT[SGC_IN] = 0.2f;
    e.restorePositions(node.generators, 0, 0, 0);
    EXPECT_EQ(e.knobEngines[SGC_UP]->in, 0.7f);
    EXPECT_EQ(e.block[0], 0.2f);
    // Another address leaves everything alone.
    g->data.SGC_GUI_CURRENT_IN[SGC_UP] = 0.1f;
    e.restorePositions(node.generators, 0, 0, 5);
    EXPECT_EQ(e.knobEngines[SGC_UP]->in, 0.7f);
}
