/*
 * Builds small trees of engine nodes by hand and checks what the root does with them: running
 * audio, timing bars, finding, renumbering, linking and listing generators, and collecting posted
 * commands. The fixture gives each test a freshly prepared root, and its helpers append child
 * units and generators without tidying the structure. A test therefore sets ids and links first,
 * then calls the step under test, such as rebuild or relinkGenerators, and reads the new numbers
 * through the pointers it kept. Audio tests add children, rebuild, then run passes over buffers of
 * 64 samples that are processed in place.
 */
#include "plugin/engine/EngineNode.h"
#include "engine/modules/FilterModule.h"
#include "engine/modules/VolumeModule.h"
#include "engine/shapes/ChoiceQuantize.h"
#include "engine/shapes/CurveTable.h"
#include "engine/shapes/ShapeGenerator.h"
#include "engine/shapes/ShapeGeneratorEngine.h"
#include "engine/units/FxTypeIds.h"
#include "engine/units/FxUnit.h"
#include "plugin/engine/TriggerWords.h"
#include "plugin/params/HostParameters.h"
#include "tests/plugin/engine/RootNodeFixture.h"
#include "tests/support/AllocCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

namespace
{
using Position = juce::AudioPlayHead::CurrentPositionInfo;

// The helpers hand out raw pointers to objects that the tree holds. Tests never delete them, and
// after a rebuild they read just the generators they expect to survive it.
struct TreeFixture : public RootNodeFixture
{

    // Appends a unit of the given type under the root. The count of children before the push
    // serves as index for both the XML entry and the node, so the first child gets 0 and the
    // second 1.
    EngineNode* addChild(int type)
    {
        juce::XmlElement entry("FX");
        entry.setAttribute("ID_SG", type);
        entry.setAttribute("ID_LV", -1);
        entry.setAttribute("ID_FX", int(root->children->size()));
        auto* child = new EngineNode(0, -1, int(root->children->size()), &table, &shared, nullptr);
        child->unit = new FxUnit(&entry, 44100.0, 0, false, &table);
        root->children->push_back(child);
        // Comes after the push, so that the tree is prepared with the new child already in it.
        root->prepare(44100.0, 0);
        return child;
    }

    // Appends a generator at level lv with number sg and does nothing else: no sorting, no
    // linking, no check for gaps. Tests rely on this to set up sparse numbers and orphans before
    // they call the step under test.
    ShapeGenerator* addGenerator(int lv, int sg)
    {
        auto* g = new ShapeGenerator();
        // Must come before the assignments below, which then stand on top of the defaults.
        g->reset();
        g->data.ID_LV = lv;
        g->data.ID_SG = sg;
        g->data.SG_MODE = 0;
        root->structureGenerators->push_back(g);
        return g;
    }

    // Runs one block through the root and returns the value that process reports. An idle pass
    // hands over null for the second pair of buffers; an active pass hands over l and r again, so
    // both pairs are the same memory.
    double pass(bool idle, float* l, float* r, int n = 64)
    {
        Position pos;
        TriggerWords triggers;
        bool follow = true;
        float report = 0.0f;
        juce::MidiBuffer midi;
        return root->process(idle, pos, l, r, nullptr, nullptr, idle ? nullptr : l,
                             idle ? nullptr : r, triggers, &follow, midi, 0, n, &report);
    }
};
} // namespace

TEST_F(TreeFixture, FreshNodeHoldsTheNineBuiltIns)
{
    const char* names[] = {"BACK",        "FRONT",       "PLAQUE 1",    "PLAQUE 2",   "SUPERFORM 1",
                           "SUPERFORM 2", "SUPERFORM 3", "SUPERFORM 4", "SUPERFORM 5"};
    // The codes have gaps, at 11 and 15, so they cannot be computed from the index and must be
    // listed.
    const int codes[] = {7, 8, 9, 10, 12, 13, 14, 16, 17};
    for (int i = 0; i < EngineNode::kBuiltIns; ++i)
    {
        EXPECT_STREQ(root->builtIns[i]->data.SG_NAME, names[i]);
        EXPECT_STREQ(root->builtIns[i]->data.SG_FINAL_LABEL, names[i]);
        EXPECT_EQ(root->builtIns[i]->data.SG_GUI_SHOWS_AS, codes[i]);
    }
    // Compares three characters only; the number that follows them is read from offset 3 below.
    EXPECT_EQ(std::strncmp(root->instanceName, "DEV", 3), 0);
    EXPECT_LT(std::atoi(root->instanceName + 3), 999999);
    // Two seconds is a bar of four beats at 120 beats per minute: 4 * 60 / 120.
    EXPECT_EQ(root->barSeconds, 2.0);
    EXPECT_TRUE(root->structureGenerators->empty());
    EXPECT_EQ(root->syncChanged, 1);
}

TEST_F(TreeFixture, IdlePassRunsOnlyVolumeSubtreesAndActivePassRunsAll)
{
    // Type 6 puts a volume module into the unit and type 1 a filter module, so the two fades show
    // which child has run.
    EngineNode* a = addChild(6);
    EngineNode* c = addChild(1);
    root->rebuild(false);
    float l[64] = {}, r[64] = {};
    // The volume module's fade opens by one step per sample it processes.
    pass(true, l, r);
    // Kept before the active pass, because the check after it needs to see the fade move further
    // than the idle pass took it.
    const float afterIdle = a->unit->dsp.volume->getFadeValue();
    EXPECT_GT(afterIdle, 0.0f);
    EXPECT_EQ(c->unit->dsp.filter->getFadeValue(), 0.0f);
    pass(false, l, r);
    EXPECT_GT(a->unit->dsp.volume->getFadeValue(), afterIdle);
    EXPECT_GT(c->unit->dsp.filter->getFadeValue(), 0.0f);
}

// A unit parameter in combination mode 11 hands its module the level of the sub-block's input,
// clamp((|L| + |R|) * 0.5), sample by sample: the filter's cutoff moves with it.
TEST_F(TreeFixture, UnitParameterFollowsTheInputLevel)
{
    constexpr int kParam = 0; // "Cutoff", passed as an array
    juce::XmlElement entry("FX");
    entry.setAttribute("ID_SG", FxTypeId::filter);
    entry.setAttribute("ID_LV", 1);
    entry.setAttribute("ID_FX", 0);
    auto* child = new EngineNode(0, 1, 0, &table, &shared, nullptr);
    child->unit = new FxUnit(&entry, 44100.0, 0, false, &table);
    root->children->push_back(child);
    root->prepare(44100.0, 0);
    ShapeGenerator* g = child->unit->getParamGenerator(kParam);
    // Choice 11 of 48 is stored as a normalised value. It goes into both the current and the
    // follow-out entry, and before the rebuild.
    g->data.SGC_GUI_CURRENT_IN[SGC_PROC] = choiceIndexToNormalised(11, 48);
    g->data.SGC_GUI_FOLLOW_OUT[SGC_PROC] = choiceIndexToNormalised(11, 48);
    root->rebuild(false);

    // The phase runs on from block to block (block * 64 + i), so the level has no jump at a block
    // border, and each block ends on a different cutoff.
    for (int block = 0; block < 3; ++block)
    {
        float l[64], r[64], level[64];
        for (int i = 0; i < 64; ++i)
        {
            l[i] = 0.9f * std::sin(0.07f * float(block * 64 + i));
            r[i] = -0.6f * std::cos(0.05f * float(block * 64 + i));
            // Taken before the pass, which overwrites l and r. With peaks of 0.9 and 0.6 the level
            // stays at or below 0.75, so the upper clamp is not reached here.
            level[i] = std::min(1.0f, (std::fabs(l[i]) + std::fabs(r[i])) * 0.5f);
        }
        pass(false, l, r);
        // A moving cutoff is taken at samples 0, 17, 34 and 51 of the block; the last one stays.
        const FilterModule& filter = *child->unit->dsp.filter;
        // The counter starts over at sample 51 and has counted samples 51 to 63 by the end of the
        // block: 13, which is 64 % 17.
        EXPECT_EQ(filter.getRedesignCounter(), 64 % 17);
        EXPECT_NEAR(filter.getCachedCutoff(), level[51], 1e-6) << block;
    }
}

// The freeze machines are the only types with a block result, and they report none: nothing is
// fed back to the children.
TEST_F(TreeFixture, FreezeMachineChildrenFeedNothingBack)
{
    // Types 16 and 91 are the freeze machines; the filter of type 1 stands beside them as a child
    // without a block result.
    EngineNode* first = addChild(16);
    EngineNode* second = addChild(91);
    EngineNode* third = addChild(1);
    root->rebuild(false);
    float l[64] = {}, r[64] = {};
    // Several passes, so that a value fed back from one block into the next would show as well.
    for (int b = 0; b < 4; ++b)
        EXPECT_EQ(pass(false, l, r), 0.0);
    for (EngineNode* n : {first, second, third})
        EXPECT_EQ(n->unit->upstreamValue, 0.0);
}

TEST_F(TreeFixture, BarLengthFollowsTempoAndSignatureAndIgnoresUnusableTempos)
{
    // No rebuild runs in this test, so the root gets an empty engine list here: runShapeGenerators
    // then has no engine to run and just works out the bar length.
    root->engines = new std::vector<ShapeGeneratorEngine*>();
    Position pos;
    float l[64] = {}, r[64] = {};
    TriggerWords t;
    struct Case
    {
        double bpm;
        int num, den;
        // Expected seconds per bar: numerator * 60 / bpm. 90 in 3/4 gives 3 * 60 / 90 = 2, and 3/8
        // gives the same, since the denominator does not enter. A tempo of zero or NaN, or a
        // numerator of 0, must leave a finite 2.0 as well.
        double bar;
    } cases[] = {{120, 4, 4, 2.0},
                 {90, 3, 4, 2.0},
                 {90, 3, 8, 2.0},
                 {0.0, 4, 4, 2.0},
                 {std::numeric_limits<double>::quiet_NaN(), 4, 4, 2.0},
                 {60, 0, 4, 2.0},
                 {60, 2, 4, 2.0}};
    for (const Case& c : cases)
    {
        pos.bpm = c.bpm;
        pos.timeSigNumerator = c.num;
        pos.timeSigDenominator = c.den;
        // One node takes the rows in turn, so each row starts from the bar length that the row
        // before it left.
        root->runShapeGenerators(pos, l, r, t.words.data(), 64);
        EXPECT_EQ(root->barSeconds, c.bar) << c.bpm << " " << c.num << "/" << c.den;
        EXPECT_TRUE(std::isfinite(root->barSeconds));
    }
}

TEST_F(TreeFixture, SyncTransportRestartsLfosAndResetClearsHistories)
{
    addChild(5);
    root->rebuild(false);
    // An impulse leaves the reverb ringing.
    float l[64] = {}, r[64] = {};
    // The impulse is in the first block alone. The fills after each pass make the later 99 blocks
    // silent, so whatever still sounds comes from the reverb's history.
    l[0] = r[0] = 1.0f;
    for (int i = 0; i < 100; ++i)
    {
        pass(false, l, r);
        std::fill(l, l + 64, 0.0f);
        std::fill(r, r + 64, 0.0f);
    }
    // Added after the audio passes: the two generators are there for the resync flags and take no
    // part in building the tail. Mode 1 marks the one that has to restart; the other keeps mode 0
    // from addGenerator.
    ShapeGenerator* lfo = addGenerator(0, 0);
    lfo->data.SG_MODE = 1;
    ShapeGenerator* knob = addGenerator(0, 1);
    // Feeds one silent block and tells whether the left channel came out with anything in it. Each
    // call also moves the reverb on by 64 samples.
    auto rings = [&]
    {
        std::fill(l, l + 64, 0.0f);
        std::fill(r, r + 64, 0.0f);
        pass(false, l, r);
        return std::any_of(l, l + 64, [](float x) { return x != 0.0f; });
    };
    Position pos;
    // The first flag asks for the restart and the second for the reset. They are tried one at a
    // time, to show that a restart leaves the tail ringing and that the reset is what ends it.
    root->syncTransport(pos, true, false);
    EXPECT_TRUE(lfo->data.resyncRequest);
    EXPECT_FALSE(knob->data.resyncRequest);
    EXPECT_TRUE(rings());
    root->syncTransport(pos, false, true);
    EXPECT_FALSE(rings());
}

TEST_F(TreeFixture, FinderRejectsNegativeLevelAndNumbersPastTheList)
{
    // Numbers 0 to 4 sit at their own list positions. The last entry is then changed to number 5
    // and fx -1, so a lookup with exactly those ids has an entry to match.
    for (int i = 0; i < 5; ++i)
        addGenerator(0, i);
    (*root->structureGenerators)[4]->data.ID_SG = 5;
    (*root->structureGenerators)[4]->data.ID_FX = -1;
    // The entry exists, but number 5 is not below the list size of 5, so the finder must refuse
    // it.
    EXPECT_EQ(root->findShapeGenerator(0, 0, -1, 5), nullptr);
    EXPECT_EQ(root->findShapeGenerator(0, -1, 0, 0), nullptr);
    EXPECT_EQ(root->findShapeGenerator(0, 0, 0, -1), nullptr);
    EXPECT_EQ(root->findShapeGenerator(0, 0, 0, 2), (*root->structureGenerators)[2]);
}

TEST_F(TreeFixture, NormaliseRenumbersDenselyAndFollowsEveryLink)
{
    // Level 0 holds numbers 0 and 3. Closing the gap turns 3 into 1, and each link that said 3 has
    // to say 1 afterwards.
    ShapeGenerator* a = addGenerator(0, 0);
    ShapeGenerator* b = addGenerator(0, 3);
    ShapeGenerator* holder = addGenerator(1, 0); // refers to b by its parent link
    holder->data.CONNECTED_TO_PARENT_LV = 0;
    holder->data.CONNECTED_TO_PARENT_SG = 3;
    holder->data.CONNECTED_TO_CHILD_GUI_FOLLOW_LV = 0;
    holder->data.CONNECTED_TO_CHILD_GUI_FOLLOW_SG = 3;
    // A child slot stores a bare number, which is looked up on the owner's own level; parent and
    // follow links store level and number.
    a->data.SGC_P[2] = 3; // a holds b in a child slot
    // Something must refer to a generator for it to stay: this slot keeps a, while a's slot and
    // the holder's links keep b.
    b->data.SGC_P[0] = 0; // b holds a
    EngineNode* unitNode = addChild(4);
    ShapeGenerator* p = unitNode->unit->getParamGenerator(0);
    // References from unit parameters count too. Without this link nothing would refer to holder,
    // and the size check below would find fewer than three.
    p->data.CONNECTED_TO_PARENT_LV = 1; // keeps holder
    p->data.CONNECTED_TO_PARENT_SG = 0;
    root->normaliseStructure();
    ASSERT_EQ(root->structureGenerators->size(), 3u);
    EXPECT_EQ(b->data.ID_SG, 1);
    EXPECT_EQ(a->data.SGC_P[2], 1);
    EXPECT_EQ(holder->data.CONNECTED_TO_PARENT_SG, 1);
    EXPECT_EQ(holder->data.CONNECTED_TO_CHILD_GUI_FOLLOW_SG, 1);
}

TEST_F(TreeFixture, OrphansGoInCascadeAndReferenceCyclesTerminate)
{
    ShapeGenerator* top = addGenerator(0, 0);
    ShapeGenerator* mid = addGenerator(1, 0); // only mid refers to top
    mid->data.CONNECTED_TO_PARENT_LV = 0;
    mid->data.CONNECTED_TO_PARENT_SG = 0;
    ShapeGenerator* x = addGenerator(2, 0); // x and y refer to each other
    ShapeGenerator* y = addGenerator(2, 1);
    // x holds y through a slot and y refers to x by its parent link, so each keeps the other. The
    // search for orphans has to end on such a loop and not follow it round.
    x->data.SGC_P[10] = 1;
    y->data.CONNECTED_TO_PARENT_LV = 2;
    y->data.CONNECTED_TO_PARENT_SG = 0;
    (void)top;
    root->rebuild(false);
    // mid is referenced by nothing, so it goes, and then top; the pair stays as levels 0.
    ASSERT_EQ(root->structureGenerators->size(), 2u);
    // With top and mid gone, levels 0 and 1 are empty, so level 2 moves down to 0 and y's parent
    // link moves with it.
    EXPECT_EQ(x->data.ID_LV, 0);
    EXPECT_EQ(y->data.ID_LV, 0);
    EXPECT_EQ(y->data.CONNECTED_TO_PARENT_LV, 0);
}

TEST_F(TreeFixture, CompactionMovesLevelEntriesDown)
{
    ShapeGenerator* a = addGenerator(0, 0);
    // Level 1 is left empty on purpose. The rebuild closes it, which makes level 2 the new level
    // 1.
    ShapeGenerator* b = addGenerator(2, 0);
    a->data.SGC_P[10] = 0; // self-slots do not count: link b and a across levels
    a->data.CONNECTED_TO_PARENT_LV = 2;
    a->data.CONNECTED_TO_PARENT_SG = 0;
    b->data.CONNECTED_TO_PARENT_LV = 0;
    b->data.CONNECTED_TO_PARENT_SG = 0;
    // Aspect, colour and name lie in arrays indexed by level, outside the generators, so they have
    // to be moved along with the renumbering.
    root->levelAspect[2] = 7.0f;
    root->levelColour[2] = 5;
    std::strcpy(root->levelName[2], "TWO");
    root->rebuild(false);
    EXPECT_EQ(b->data.ID_LV, 1);
    EXPECT_EQ(a->data.CONNECTED_TO_PARENT_LV, 1);
    EXPECT_EQ(root->levelAspect[1], 7.0f);
    EXPECT_EQ(root->levelColour[1], 5);
    EXPECT_STREQ(root->levelName[1], "TWO");

    // Removing level 511 must not touch the entry below it: entries move down from above the
    // removed level.
    root->levelAspect[510] = 3.0f;
    root->removeLevel(511);
    EXPECT_EQ(root->levelAspect[510], 3.0f);
}

TEST_F(TreeFixture, MasterGeneratorWithoutPlacementIsPlacedFromItsIndex)
{
    for (int i = 0; i < 24; ++i)
    {
        ShapeGenerator* g = addGenerator(0, i);
        // Number 23 alone is connected to the master and has a code other than 7; the 23 others
        // are there to be left out of the list.
        g->data.SG_IS_CONNECTED_TO_MASTER = i == 23;
        g->data.SG_GUI_SHOWS_AS = i == 23 ? 0 : 7;
    }
    root->rebuildListedGenerators();
    ShapeGenerator* listed = root->findListedGenerator(0, 0, 0, 23);
    ASSERT_NE(listed, nullptr);
    // X is 23 % 10 * 0.1 = 0.3. Cells of 0.1 by 0.5 make ten columns and two rows, so 23 wraps
    // round to cell 3 of the top row, where Y is 0.
    EXPECT_FLOAT_EQ(listed->data.SG_GUI_X, 0.3f);
    EXPECT_FLOAT_EQ(listed->data.SG_GUI_Y, 0.0f);
    EXPECT_FLOAT_EQ(listed->data.SG_GUI_W, 0.1f);
    EXPECT_FLOAT_EQ(listed->data.SG_GUI_H, 0.5f);
    EXPECT_TRUE(listed->data.SG_IS_MASTER);
    // Nine built-ins and the one master-connected generator; code 7 is never listed.
    EXPECT_EQ(root->listedGenerators->size(), 10u);
}

TEST_F(TreeFixture, DefaultTreeRunsFiniteWithoutAllocatingAtAnyTempo)
{
    // An empty juce::File names no content file, so the default tree is loaded. The rebuild must
    // follow before the first pass.
    root->loadContentDefinitionFrom(juce::File(), &shared);
    root->rebuild(false);
    float l[64], r[64], dl[64], dr[64];
    TriggerWords t;
    juce::MidiBuffer midi;
    bool follow = false;
    const double tempos[] = {120.0, 0.0, std::numeric_limits<double>::quiet_NaN(), 300.0};
    for (double bpm : tempos)
    {
        Position pos;
        pos.bpm = bpm;
        pos.isPlaying = true;
        // A first pass settles the engines' lazily built state.
        for (int i = 0; i < 64; ++i)
            l[i] = r[i] = 0.5f * std::sin(0.1f * float(i));
        float report = 0.0f;
        root->process(false, pos, l, r, nullptr, nullptr, dl, dr, t, &follow, midi, 0, 64, &report);
        // Read after the first pass, so what that pass allocates is not counted. The finite checks
        // in the loop do fall inside the counted stretch, and must not allocate while they
        // succeed.
        const long before = testsupport::allocationCount();
        for (int block = 0; block < 50; ++block)
        {
            for (int i = 0; i < 64; ++i)
                dl[i] = dr[i] = l[i] = r[i] = 0.5f * std::sin(0.1f * float(block * 64 + i));
            t.clear();
            // Block lengths alternate between 64 and 1, the full buffer and the shortest block.
            // After a block of 1 the other 63 samples still hold the input, so checking all 64
            // remains valid.
            root->process(false, pos, l, r, nullptr, nullptr, dl, dr, t, &follow, midi, 0,
                          block % 2 == 0 ? 64 : 1, &report);
            for (int i = 0; i < 64; ++i)
                ASSERT_TRUE(std::isfinite(l[i]) && std::isfinite(r[i])) << bpm;
        }
        EXPECT_EQ(testsupport::allocationCount() - before, 0) << bpm;
        EXPECT_TRUE(std::isfinite(root->barSeconds));
        // The generators' own values are checked too, since a bad tempo could spoil an engine
        // without reaching the output.
        for (ShapeGeneratorEngine* e : *root->engines)
            for (float v : e->block)
                ASSERT_TRUE(std::isfinite(v)) << bpm;
    }
}

TEST_F(TreeFixture, DefaultTreeLetsTheVoiceThroughUntilFrozen)
{
    root->loadContentDefinitionFrom(juce::File(), &shared);
    root->rebuild(false);
    float l[64], r[64], dl[64], dr[64];
    TriggerWords t;
    juce::MidiBuffer midi;
    bool follow = false;
    Position pos;
    pos.isPlaying = true;
    double in = 0.0, out = 0.0;
    for (int block = 0; block < 400; ++block)
    {
        // The same samples go into both pairs. The pass overwrites l and r, and dl and dr are read
        // afterwards as the input.
        for (int i = 0; i < 64; ++i)
            dl[i] = dr[i] = l[i] = r[i] = 0.5f * std::sin(0.05f * float(block * 64 + i));
        t.clear();
        float report = 0.0f;
        root->process(false, pos, l, r, nullptr, nullptr, dl, dr, t, &follow, midi, 0, 64, &report);
        // The first 200 blocks, about 0.29 s, let the chain settle and stay out of the sums.
        if (block >= 200)
            for (int i = 0; i < 64; ++i)
            {
                in += double(dl[i]) * dl[i];
                out += double(l[i]) * l[i];
            }
    }
    // These are energies: a tenth of the energy is about 0.32 of the amplitude, so the bound shows
    // that the voice is present and not that its level is exact.
    EXPECT_GT(out, 0.1 * in);
    // The freeze unit runs with its knobs' values: not frozen, mix at most half wet.
    FxUnit* freeze = (*root->children)[0]->unit;
    EXPECT_EQ(freeze->paramEngines[0]->block[0], 0.0f);
    EXPECT_LE(freeze->paramEngines[14]->block[0], 0.5f);
    EXPECT_GT(freeze->paramEngines[14]->block[0], 0.0f);
    for (ShapeGeneratorEngine* e : *root->engines)
        for (float v : e->block)
            ASSERT_TRUE(std::isfinite(v));
}

// The replies of a tree leave in tree order: a node's own, then for each child its unit's and the
// child's subtree. root -> A -> B with one reply in each queue gives 1 to 5.
TEST_F(TreeFixture, PostedCommandsAreCollectedInTreeOrder)
{
    EngineNode* a = addChild(FxTypeId::volume);
    auto* b = new EngineNode(0, -1, 0, &table, &shared, nullptr);
    juce::XmlElement entry("FX");
    entry.setAttribute("ID_SG", FxTypeId::volume);
    b->unit = new FxUnit(&entry, 44100.0, 0, false, &table);
    // Pushed under a and not under the root, which gives the tree the depth the order is tested
    // on. No audio runs, so prepare is not called again.
    a->children->push_back(b);

    // Posted as 5, 3, 1, 4, 2, so that neither the order of posting nor its reverse can pass for
    // the tree order. Nodes and units both serve as queues through POST_COMMAND.
    const std::pair<POST_COMMAND*, int> queues[] = {
        {b, 5}, {a, 3}, {root.get(), 1}, {b->unit, 4}, {a->unit, 2}};
    for (const auto& [queue, n] : queues)
        queue->postInt(0, ReplyId::parameterText, GeneratorAddress::zero(), n);
    CommandBatch list;
    root->collectPostedCommands(list);
    std::vector<int> order;
    for (PostedCommand* r : list)
        order.push_back(r->ints[0]);
    EXPECT_EQ(order, std::vector<int>({1, 2, 3, 4, 5}));
    // The commands reach no editor in this test, so the batch is disposed of here.
    discardUnseenBatch(list);
}

TEST_F(TreeFixture, RelinkFindsLinkRecordsLeavesAndFollowers)
{
    // Three ways to refer to a generator meet here: knob names master as its parent, slotUser
    // names master in a slot, and slotUser and the unit parameter p both name knob as their
    // parent.
    ShapeGenerator* master = addGenerator(0, 0);
    ShapeGenerator* knob = addGenerator(1, 0);
    ShapeGenerator* slotUser = addGenerator(0, 1); // holds master in child slot 5
    knob->data.CONNECTED_TO_PARENT_LV = 0;
    knob->data.CONNECTED_TO_PARENT_SG = 0;
    slotUser->data.SGC_P[5] = 0;
    slotUser->data.CONNECTED_TO_PARENT_LV = 1;
    slotUser->data.CONNECTED_TO_PARENT_SG = 0;
    EngineNode* unitNode = addChild(4);
    ShapeGenerator* p = unitNode->unit->getParamGenerator(1);
    p->data.CONNECTED_TO_PARENT_LV = 1;
    p->data.CONNECTED_TO_PARENT_SG = 0;
    // Called directly and not through rebuild, so ids and list order stay as set up above.
    root->relinkGenerators();

    ASSERT_EQ(master->childLinks.size(), 2u);
    EXPECT_EQ(master->childLinks[0]->controlIndex, -1); // knob, by its parent link
    EXPECT_EQ(master->childLinks[1]->controlIndex, 5);  // slotUser, by its slot
    // Nothing refers to slotUser or p, so they are the ends of the chains. Generators of the
    // structure come before unit parameters.
    EXPECT_EQ(knob->descendantLeaves, (std::vector<ShapeGenerator*>{slotUser, p}));
    // Through the knob the master reaches the same leaves; by the slot it reaches slotUser's
    // own leaves, none, so slotUser itself.
    EXPECT_EQ(master->descendantLeaves, (std::vector<ShapeGenerator*>{slotUser, p, slotUser}));
    // This list follows parent links alone, so slotUser does not appear a second time by way of
    // the slot.
    EXPECT_EQ(master->parentChainLeaves, (std::vector<ShapeGenerator*>{slotUser, p}));
}
