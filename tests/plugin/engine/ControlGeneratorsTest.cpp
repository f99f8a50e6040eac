// Modulation generators of a generator's controls: numbering, the removal and renumbering of a
// level, the kinds a sub-generator gets, and the bounds of the structure.

#include "plugin/engine/ControlGenerators.h"

#include "engine/shapes/ChoiceQuantize.h"
#include "engine/shapes/CurveTable.h"
#include "engine/shapes/ShapeGenerator.h"
#include "engine/shapes/ShapeGeneratorEngine.h"
#include "engine/units/FxUnit.h"
#include "plugin/engine/EngineNode.h"
#include "plugin/params/HostParameters.h"
#include "tests/plugin/engine/RootNodeFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
// Generators go straight into the root's lists here, past its own numbering and bound checks, so a
// test can build gaps, numbers out of range and structures that are too large.
struct Structure : public RootNodeFixture
{

    ShapeGenerator* add(int lv, int sg)
    {
        // The root's list takes this raw pointer over; the removal test relies on the root
        // deleting what it drops.
        auto* g = new ShapeGenerator();
        g->reset();
        g->data.ID_LV = lv;
        g->data.ID_SG = sg;
        root->structureGenerators->push_back(g);
        return g;
    }

    // Returns the first match in list order, or null, which the tests read as proof that a number
    // is gone or still there.
    ShapeGenerator* find(int lv, int sg) const
    {
        for (ShapeGenerator* g : *root->structureGenerators)
            if (g->data.ID_LV == lv && g->data.ID_SG == sg)
                return g;
        return nullptr;
    }

    EngineNode* addUnit()
    {
        juce::XmlElement entry("FX");
        entry.setAttribute("ID_LV", -1);
        // The index is the list's size before the push, so the first unit gets 0; it has to match
        // the one given to the node below.
        entry.setAttribute("ID_FX", int(root->children->size()));
        auto* child = new EngineNode(0, -1, int(root->children->size()), &table, &shared, nullptr);
        child->unit = new FxUnit(&entry, 44100.0, 0, false, &table);
        root->children->push_back(child);
        return child;
    }
};
} // namespace

TEST_F(Structure, ANewSubGeneratorTakesTheLevelsFirstFreeNumber)
{
    struct Case
    {
        std::vector<int> used;
        int expected;
    };
    // In {0, 1, 3} the gap is 2; {2, 5} starts above 0, so 0 is free; {0, 1, 2} has no gap and
    // goes on to 3.
    const Case cases[] = {{{0, 1, 3}, 2}, {{2, 5}, 0}, {{0, 1, 2}, 3}, {{1}, 0}};
    for (const Case& c : cases)
    {
        SetUp();
        for (int sg : c.used)
            add(0, sg);
        // If this 0 counted, the case {2, 5} would give 1 and the case {1} would give 2.
        add(1, 0); // another level's numbers do not count
        ShapeGenerator* owner = find(0, c.used.front());
        ShapeGenerator* g = root->addControlGenerator(*owner, "x", 0, 0, 0, 0);
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->data.ID_SG, c.expected) << "first used " << c.used.front();
        EXPECT_EQ(g->data.ID_LV, 0);
        EXPECT_EQ(root->structureGenerators->back(), g);
        TearDown();
    }
    // The last pass ended in TearDown, and the framework runs it once more after the body, so the
    // fixture has to be set up again.
    SetUp();
}

// Level 0 holds 0 (the owner), 1 (a sub-generator with a child of its own, 3) and 2; level 1
// holds a generator following 2, and a unit parameter follows 2 as well.
TEST_F(Structure, RemovingANumberRenumbersTheLevelAndEveryLinkToIt)
{
    ShapeGenerator* owner = add(0, 0);
    ShapeGenerator* sub = add(0, 1);
    add(0, 2);
    add(0, 3);
    ShapeGenerator* follower = add(1, 0);
    owner->data.SGC_P[SGC_RATE] = 1;
    owner->data.SGC_P[SGC_MIXER] = 2;
    // This link is what takes 3 away together with 1. Of the five generators, the owner, the old 2
    // and the follower stay.
    sub->data.SGC_P[SGC_IN] = 3;
    follower->data.CONNECTED_TO_PARENT_LV = 0;
    follower->data.CONNECTED_TO_PARENT_SG = 2;
    // A unit's parameter generators are not in structureGenerators, so the renumbering has to go
    // through the children as well.
    ShapeGenerator* param = addUnit()->unit->getParamGenerator(0);
    param->data.CONNECTED_TO_PARENT_LV = 0;
    param->data.CONNECTED_TO_PARENT_SG = 2;

    ASSERT_TRUE(root->removeGeneratorAndRenumber(1, *owner));

    // The sub-generator went with what hangs off it (AddressSanitizer checks the frees).
    ASSERT_EQ(root->structureGenerators->size(), 3u);
    EXPECT_EQ(find(0, 0), owner);
    // With 1 and 3 gone, the old 2 closes the gap and becomes 1.
    ShapeGenerator* renumbered = find(0, 1);
    ASSERT_NE(renumbered, nullptr);
    // The mark must be cleared again by the time the call returns.
    EXPECT_FALSE(renumbered->renumbered);
    EXPECT_EQ(owner->data.SGC_P[SGC_MIXER], 1);
    EXPECT_EQ(owner->data.SGC_P[SGC_RATE], -1); // a link to the removed one goes with it
    EXPECT_EQ(follower->data.CONNECTED_TO_PARENT_SG, 1);
    EXPECT_EQ(param->data.CONNECTED_TO_PARENT_SG, 1);
    EXPECT_EQ(find(1, 0), follower);
}

TEST_F(Structure, RemovingNoNumberDeletesNothing)
{
    ShapeGenerator* owner = add(0, 0);
    add(0, 1);
    // -1 is the value of a slot without a link, so the call succeeds and leaves the structure as
    // it was.
    ASSERT_TRUE(root->removeGeneratorAndRenumber(-1, *owner));
    EXPECT_EQ(root->structureGenerators->size(), 2u);
    EXPECT_NE(find(0, 1), nullptr);
}

TEST_F(Structure, AStructureBeyondItsBoundIsNeitherGrownNorRenumbered)
{
    using control_generators::maxStructureGenerators;
    ShapeGenerator* owner = add(0, 0);
    // The owner plus 1 to maxStructureGenerators - 1 fills the structure exactly to its bound, so
    // one more must be refused, with list and slot untouched.
    for (int i = 1; i < maxStructureGenerators; ++i)
        add(1, i);
    EXPECT_FALSE(control_generators::attach(*root, *owner, SGC_RATE));
    EXPECT_EQ(root->structureGenerators->size(), size_t(maxStructureGenerators));
    EXPECT_EQ(owner->data.SGC_P[SGC_RATE], -1);

    // Now the structure is one above its bound, and even calls that would shrink it are refused
    // before they change the list or the link.
    add(0, 1);
    owner->data.SGC_P[SGC_RATE] = 1;
    EXPECT_FALSE(root->removeGeneratorAndRenumber(1, *owner));
    EXPECT_FALSE(control_generators::detach(*root, *owner, SGC_RATE, false));
    EXPECT_EQ(root->structureGenerators->size(), size_t(maxStructureGenerators) + 1);
    EXPECT_EQ(owner->data.SGC_P[SGC_RATE], 1);
}

TEST_F(Structure, ANumberOutOfReachRefusesTheRenumbering)
{
    ShapeGenerator* owner = add(0, 0);
    // Only three generators exist, so it is the number, equal to the bound, that causes the
    // refusal and not the count.
    add(0, control_generators::maxStructureGenerators);
    add(0, 1);
    EXPECT_FALSE(root->removeGeneratorAndRenumber(1, *owner));
    EXPECT_NE(find(0, 1), nullptr);
}

TEST(ControlGeneratorKinds, FollowTheControlAndTheOwnersProcValue)
{
    ShapeGenerator owner;
    owner.reset();
    // 33 differs from every literal kind expected below, so an inherited kind can't be mistaken
    // for a fixed one.
    owner.data.SG_UNIT = 33;
    owner.data.SG_SYNC = 2;
    // Writes Proc as a 0 to 1 position, index over procValues - 1, into the one shared owner; each
    // call replaces the last one's value.
    auto withProc = [&](int p)
    {
        owner.data.SGC_GUI_FOLLOW_OUT[SGC_PROC] =
            float(p) / float(control_generators::procValues - 1);
        return &owner;
    };
    struct Case
    {
        int control;
        int proc;
        int unit;
    };
    const Case cases[] = {
        {SGC_IN, 0, 33},     {SGC_UP, 0, 0},    {SGC_DOWN, 0, 0},
        {SGC_INERTIA, 0, 7}, {SGC_MORPH, 0, 7}, {SGC_RATE, 0, owner.getSyncKind()},
        {SGC_SYNC, 0, 5},    {SGC_REC, 0, 47},  {SGC_RETRIG, 0, 11},
        {SGC_RESYNC, 0, 11}, {SGC_A, 0, 0},     {SGC_D, 0, 0},
        {SGC_S, 0, 14},      {SGC_R, 0, 0},     {SGC_TRIG, 0, 11},
        {SGC_PROC, 0, 6},
    };
    for (const Case& c : cases)
        EXPECT_EQ(control_generators::unitFor(*withProc(c.proc), c.control), c.unit)
            << "control " << c.control << " proc " << c.proc;

    // Other and Mixer take the kind of every Proc value (0 to 47); "own" is the owner's 33.
    constexpr int own = 33;
    const int otherKinds[48] = {
        own, 7,   8,   7,   8,   7,   7,   7,   7,   7,   // 0-9
        14,  14,  14,  14,  7,   7,   12,  7,   43,  44,  // 10-19
        7,   7,   7,   7,   55,  own, 11,  70,  8,   own, // 20-29
        own, own, own, own, own, own, own, own, own, own, // 30-39
        own, own, own, own, own, own, own, own,           // 40-47
    };
    for (int p = 0; p < control_generators::procValues; ++p)
    {
        owner.data.SGC_GUI_FOLLOW_OUT[SGC_PROC] =
            choiceIndexToNormalised(p, control_generators::procValues);
        EXPECT_EQ(control_generators::unitFor(owner, SGC_OTHER), otherKinds[p]) << "proc " << p;
        // Mixer depends on Proc at three values only: 14 and 16 give 41, 15 gives 42, and the rest
        // give 8.
        EXPECT_EQ(control_generators::unitFor(owner, SGC_MIXER),
                  p == 14 || p == 16 ? 41 : (p == 15 ? 42 : 8))
            << "proc " << p;
    }

    // The loop left Proc at its last value.
    owner.data.SGC_GUI_FOLLOW_OUT[SGC_PROC] = 0.0f;
    std::strcpy(owner.data.SG_NAME, "Voice");
    EXPECT_EQ(control_generators::nameFor(owner, SGC_RATE), "LFO Rate:Voice");
}
