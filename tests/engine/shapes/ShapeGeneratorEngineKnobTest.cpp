// An engine whose generator is shown stays active while any knob it uses still moves, whichever
// of the 18 slots that knob sits in.
#include "engine/shapes/ShapeGeneratorEngine.h"

#include "tests/engine/shapes/ShapeGeneratorEngineFakeNode.h"

#include <gtest/gtest.h>

namespace
{

TEST(ShapeGeneratorEngineKnobs, AMovingKnobInAnySlotKeepsTheEngineActive)
{
    FakeEngineNode node;
    ShapeGenerator* g = node.add(0, 0, 0, true);
    node.show(g, false);
    node.rebuild();
    // Four sub-blocks give the engine time to settle and go inactive, which the assertion below
    // requires before the loop can show what a single knob changes.
    for (int i = 0; i < 4; ++i)
        node.runSubBlock();
    ShapeGeneratorEngine& e = node.engine(0);
    ASSERT_FALSE(e.active) << "a settled transfer generator has nothing to do";
    const auto prepare = [&]
    { return e.prepareChain(node.generators, node.sampleRate, false, node.barSeconds, false); };
    for (int m = 0; m < ShapeGeneratorEngine::kSlots; ++m)
    {
        ShapeGeneratorEngine* knob = e.knobEngines[m];
        ASSERT_NE(knob, nullptr) << m;
        // All flags are cleared first so that slot m is the one knob in use and the result can be
        // put down to it.
        for (bool& used : e.useKnob)
            used = false;
        e.useKnob[m] = true;
        const float settled = knob->in;
        // A knob counts as moving while its in differs from its follow. The offset of 0.25 creates
        // that gap without running the knob engine.
        knob->in = knob->follow + 0.25f;
        EXPECT_TRUE(prepare()) << "knob " << m << " moving";
        knob->in = knob->follow;
        EXPECT_FALSE(prepare()) << "knob " << m << " settled";
        e.useKnob[m] = false;
        knob->in = knob->follow + 0.25f;
        EXPECT_FALSE(prepare()) << "knob " << m << " moving but not used";
        knob->in = settled;
    }
}

} // namespace
