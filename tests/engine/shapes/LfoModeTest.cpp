#include "engine/shapes/ShapeGeneratorEngine.h"

#include "tests/engine/shapes/ShapeGeneratorEngineFakeNode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>

namespace
{
constexpr int kSegmentBit = 0x1;
constexpr int kMultipleOf96 = 0x4;
constexpr int kMultipleOf16 = 0x80;
constexpr int kMultipleOf3 = 0x1000;
constexpr int kCellBit = 0x2000;

ShapeGenerator* addTriggerLfo(FakeEngineNode& node)
{
    ShapeGenerator* g = node.add(0, 0, 1, true);
    g->data.SG_GENERATES_VEXO_TRIGS = true;
    return g;
}

// Counts per bit over the per-sample entries of one sub-block.
void countBits(const std::array<int32_t, 67>& triggers, std::map<int, int>& counts)
{
    for (int j = 0; j < 64; ++j)
    {
        for (int bit = 0; bit < 14; ++bit)
        {
            if (triggers[static_cast<size_t>(j)] & (1 << bit))
                ++counts[1 << bit];
        }
    }
}
} // namespace

// A one-bar synced LFO raises its grid bits the number of times they divide 192 steps.
TEST(LfoMode, OneBarSyncedTriggerCounts)
{
    FakeEngineNode node;
    ShapeGenerator* g = addTriggerLfo(node);
    g->data.SGC_GUI_CURRENT_IN[SGC_RATE] = 7.0f / 24.0f; // one bar
    g->data.SGC_GUI_CURRENT_IN[SGC_SYNC] = 2.0f / 9.0f;  // tempo sync
    node.rebuild();

    node.runSubBlock();
    EXPECT_EQ(g->data.SG_SYNC, 2);
    EXPECT_DOUBLE_EQ(g->data.phaseStep, 1.0 / (2.0 * 44100.0));
    const int start = node.triggers[0];
    for (int bit = 0x4; bit <= 0x1000; bit <<= 1)
        EXPECT_TRUE(start & bit) << bit;
    EXPECT_TRUE(start & kCellBit);
    EXPECT_TRUE(start & kSegmentBit);

    std::map<int, int> counts;
    countBits(node.triggers, counts);
    const int subBlocksPerBar = 88200 / 64; // the next bar starts after the last sub-block
    for (int i = 1; i < subBlocksPerBar; ++i)
    {
        node.runSubBlock();
        countBits(node.triggers, counts);
        int orOfBlock = 0;
        for (int j = 0; j < 64; ++j)
            orOfBlock |= node.triggers[static_cast<size_t>(j)];
        ASSERT_EQ(node.triggers[66], orOfBlock);
    }
    EXPECT_EQ(counts[kMultipleOf16], 12);
    EXPECT_EQ(counts[kMultipleOf96], 2);
    EXPECT_EQ(counts[kMultipleOf3], 64);
    EXPECT_EQ(counts[kCellBit], 16);
    EXPECT_EQ(counts[kSegmentBit], 1);
}

// A grid step that falls on the look-ahead sample is raised in entry 0 of the next sub-block.
TEST(LfoMode, LookAheadTriggerLandsInTheNextSubBlock)
{
    FakeEngineNode node;
    ShapeGenerator* g = addTriggerLfo(node);
    g->data.SGC_GUI_CURRENT_IN[SGC_RATE] = 0.6f; // a grid step lasts longer than a sub-block
    g->data.SGC_GUI_CURRENT_IN[SGC_SYNC] = 0.0f;
    node.rebuild();
    const double step = 1.0 / (rateFromNormalised(0.6f, 0, 2.0) * 44100.0);
    // Step 30 of 192 (a multiple of 3) is reached between samples 63 and 64.
    g->data.phase = 30.0 / 192.0 - 63.5 * step;
    g->data.basePhase = g->data.phase;

    node.runSubBlock();
    ASSERT_DOUBLE_EQ(g->data.phaseStep, step);
    for (int j = 0; j < 64; ++j)
        EXPECT_FALSE(node.triggers[static_cast<size_t>(j)] & kMultipleOf3) << j;
    EXPECT_FALSE(node.triggers[66] & kMultipleOf3);
    EXPECT_TRUE(node.engine(0).pendingTriggers & kMultipleOf3);

    node.runSubBlock();
    EXPECT_TRUE(node.triggers[0] & kMultipleOf3);
    EXPECT_TRUE(node.triggers[66] & kMultipleOf3);
    for (int j = 1; j < 64; ++j)
        EXPECT_FALSE(node.triggers[static_cast<size_t>(j)] & kMultipleOf3) << j;
    EXPECT_EQ(node.engine(0).pendingTriggers, 0);
}

// A grid of 0 or fewer cells, as a preset or definition may hold, has no cell triggers and
// divides nothing by zero, in the trigger detection as in the retrigger.
TEST(LfoMode, GridBelowOneCellIsSafe)
{
    for (int cells : {0, -4})
    {
        FakeEngineNode node;
        ShapeGenerator* g = addTriggerLfo(node);
        ShapeGenerator* trig = node.add(0, 1, 0, false);
        g->data.SG_GRID_X = cells;
        g->data.SGC_P[SGC_RETRIG] = 1;
        g->data.SGC_GUI_CURRENT_IN[SGC_RATE] = 0.2f;
        node.rebuild();
        int seen = 0;
        for (int i = 0; i < 40; ++i)
        {
            trig->data.SG_GUI_POS_CURRENT_IN = (i % 10) < 5 ? 1.0f : 0.0f;
            node.runSubBlock();
            seen |= node.triggers[66];
        }
        EXPECT_FALSE(seen & kCellBit) << cells;
        EXPECT_TRUE(seen & kMultipleOf3) << cells;
    }
}

// Outside tempo sync the phase step follows the Rate knob, its unit and the sample rate.
TEST(LfoMode, FreeRunningLfoFollowsItsRate)
{
    struct Case
    {
        float rate;
        float unitKnob;
        double sampleRate;
        double period;
    };
    const Case cases[] = {
        {0.5f, 0.0f, 44100.0, 0.0625 * 7.999 + 0.001},
        {1.0f, 0.0f, 44100.0, 8.0},
        {1.0f, 0.0f, 48000.0, 8.0},
        {1.0f, 3.0f / 9.0f, 44100.0, 0.001},                 // 1000 Hz
        {69.0f / 127.0f, 4.0f / 9.0f, 96000.0, 8.0 / 440.0}, // note 69
    };
    for (const Case& c : cases)
    {
        FakeEngineNode node;
        node.sampleRate = c.sampleRate;
        ShapeGenerator* g = node.add(0, 0, 1, true);
        g->data.SGC_GUI_CURRENT_IN[SGC_RATE] = c.rate;
        g->data.SGC_GUI_CURRENT_IN[SGC_SYNC] = c.unitKnob;
        node.rebuild();
        node.runSubBlock();
        const double expected = 1.0 / (c.period * c.sampleRate);
        EXPECT_NEAR(g->data.phaseStep, expected, expected * 1e-6) << c.rate << " " << c.unitKnob;
        EXPECT_NEAR(g->data.basePhase, 64.0 * expected, expected * 1e-4);
    }

    // Turning the knob changes the speed of a running LFO.
    FakeEngineNode node;
    ShapeGenerator* g = node.add(0, 0, 1, true);
    g->data.SGC_GUI_CURRENT_IN[SGC_RATE] = 0.5f;
    node.rebuild();
    node.runSubBlock();
    const double slow = g->data.phaseStep;
    g->data.SGC_GUI_CURRENT_IN[SGC_RATE] = 0.25f;
    node.runSubBlock();
    EXPECT_GT(g->data.phaseStep, slow);
    EXPECT_NEAR(g->data.phaseStep, 1.0 / (rateFromNormalised(0.25f, 0, 2.0) * 44100.0), 1e-12);
}

// While the host is stopped every sub-block starts again at the cycle's start.
TEST(LfoMode, StoppedHostRestartsTheCycle)
{
    FakeEngineNode node;
    node.transport.isPlaying = false;
    ShapeGenerator* g = node.add(0, 0, 1, true);
    g->data.SGC_GUI_CURRENT_IN[SGC_RATE] = 0.5f;
    node.rebuild();
    node.runSubBlock();
    node.runSubBlock();
    float first[65];
    std::copy(std::begin(node.engine(0).block), std::end(node.engine(0).block), first);
    node.runSubBlock();
    EXPECT_EQ(g->data.phase, 0.0);
    for (int j = 0; j < 64; ++j)
        EXPECT_EQ(node.engine(0).block[j], first[j]) << j;
    // The default line reads the phase itself; the block is de-clicked, the position is not.
    EXPECT_NEAR(node.engine(0).out, 63.0 * g->data.phaseStep, 1e-6);
}

// A phase that is no number (an infinite speed read from outside once gave one) is never kept:
// the LFO starts again at its cycle's start, so the default line reads its own phase again.
TEST(LfoMode, PhaseThatIsNoNumberStartsTheCycleAgain)
{
    for (double bad : {std::nan(""), HUGE_VAL, -HUGE_VAL})
    {
        SCOPED_TRACE(bad);
        FakeEngineNode node;
        ShapeGenerator* g = node.add(0, 0, 1, true);
        g->data.SGC_GUI_CURRENT_IN[SGC_RATE] = 0.5f;
        node.rebuild();
        node.runSubBlock();
        g->data.phase = bad;
        node.runSubBlock();
        node.runSubBlock();
        const double step = g->data.phaseStep;
        EXPECT_NEAR(g->data.phase, 64.0 * step, 1e-12);
        EXPECT_NEAR(node.engine(0).out, 63.0 * step, 1e-6);
    }
}

// A synced LFO locks its phase to the song position at the start and on a Resync rise.
TEST(LfoMode, ResyncLocksThePhaseToTheSongPosition)
{
    FakeEngineNode node;
    ShapeGenerator* g = node.add(0, 0, 1, true);
    g->data.SGC_GUI_CURRENT_IN[SGC_RATE] = 7.0f / 24.0f;
    g->data.SGC_GUI_CURRENT_IN[SGC_SYNC] = 2.0f / 9.0f;
    node.transport.ppqPosition = 2.0; // half a bar in 4/4
    node.rebuild();
    node.runSubBlock();
    const double step = g->data.phaseStep;
    EXPECT_NEAR(g->data.basePhase, 0.5 + 64.0 * step, 1e-12);

    node.transport.ppqPosition = 1.0;
    g->data.SGC_GUI_CURRENT_IN[SGC_RESYNC] = 1.0f;
    node.runSubBlock();
    EXPECT_NEAR(g->data.basePhase, 0.25 + 64.0 * step, 1e-12);
    node.runSubBlock(); // Resync held high does not lock again
    EXPECT_NEAR(g->data.basePhase, 0.25 + 128.0 * step, 1e-12);

    // A new sample rate relocks, so the synced step follows it.
    node.sampleRate = 48000.0;
    node.runSubBlock();
    EXPECT_DOUBLE_EQ(g->data.phaseStep, 1.0 / (2.0 * 48000.0));
}

// A change of the shape's speed asks for a resync when it returns to 1, or in any change when
// the library morphs to the nearest shape.
TEST(LfoMode, SpeedChangeRequestsResync)
{
    struct Case
    {
        int morphMode;
        float from;
        float to;
        bool request;
    };
    const Case cases[] = {{1, 2.0f, 1.0f, true}, {1, 1.0f, 2.0f, false}, {0, 1.0f, 2.0f, true}};
    for (const Case& c : cases)
    {
        FakeEngineNode node;
        ShapeGenerator* g = node.add(0, 0, 1, true);
        g->data.SG_SHAPE_MORPH_MODE = c.morphMode;
        auto setSpeed = [&](float sp)
        {
            auto shape = std::make_unique<Shape>(Shape::makeDefault());
            shape->SP = sp;
            g->replaceShape(std::move(shape), 0);
        };
        setSpeed(c.from);
        node.rebuild();
        node.runSubBlock();
        node.runSubBlock();
        g->data.resyncRequest = false;
        setSpeed(c.to);
        node.runSubBlock();
        EXPECT_EQ(g->data.resyncRequest, c.request) << c.morphMode << " " << c.from;
        EXPECT_EQ(node.engine(0).lastSpeed, c.to);
    }
}

// The motion meter of a master-linked LFO: each update writes one of its two entries, the input
// position as it is (a fraction), and decays both by (0.97 x)^2, down to 0 below 0.01; with the
// host stopped the written entry is 0.
TEST(LfoMode, MasterMeterDecays)
{
    FakeEngineNode node;
    ShapeGenerator* g = node.add(0, 0, 1, true);
    g->data.SG_IS_CONNECTED_TO_MASTER = true;
    node.rebuild();
    node.runSubBlock();
    EXPECT_TRUE(g->data.eventPending);
    const int first = (g->data.masterIndex + 1) & 1;
    EXPECT_GT(g->data.masterLevel[first], 0.9f); // 1 + motion, decayed once
    EXPECT_EQ(g->data.masterIn[first], node.engine(0).in);
    node.runSubBlock();

    node.transport.isPlaying = false;
    const int written = g->data.masterIndex & 1;
    const float other = g->data.masterLevel[written ^ 1];
    node.runSubBlock();
    EXPECT_EQ(g->data.masterLevel[written], 0.0f);
    EXPECT_FLOAT_EQ(g->data.masterLevel[written ^ 1], (other * 0.97f) * (other * 0.97f));
    node.runSubBlock();
    EXPECT_EQ(g->data.masterLevel[0], 0.0f);
    EXPECT_EQ(g->data.masterLevel[1], 0.0f);
}

// A slide on a read-ahead LFO's output hands part of its delay back to the LFO as look-ahead.
TEST(LfoMode, ReadAheadHandOver)
{
    struct Case
    {
        double slideSeconds;
        float lookAhead;
    };
    const Case cases[] = {{0.004, 0.004f}, {0.008, 0.002f}, {0.02, 0.0f}};
    for (const Case& c : cases)
    {
        FakeEngineNode node;
        ShapeGenerator* a = node.add(0, 0, 0, true);
        ShapeGenerator* lfo = node.add(0, 1, 1, false);
        std::snprintf(lfo->data.SG_FINAL_LABEL, sizeof(lfo->data.SG_FINAL_LABEL), "LFO:READAHEAD:");
        lfo->data.SG_GUI_SHOWS_AS = 5;
        lfo->data.SGC_GUI_CURRENT_IN[SGC_RATE] =
            static_cast<float>(std::pow((1.0 - 0.001) / 7.999, 0.25)); // a period of 1 s
        a->data.CONNECTED_TO_PARENT_SG = 1;
        a->data.CONNECTED_TO_PARENT_LV = 0;
        a->data.SGC_GUI_CURRENT_IN[SGC_UP] =
            static_cast<float>(std::pow(c.slideSeconds / 8.0, 0.25));
        node.rebuild();
        node.runSubBlock();
        const ShapeGeneratorEngine* source = node.engine(0).parent;
        ASSERT_NE(source, nullptr);
        EXPECT_NEAR(source->lookAhead, c.lookAhead, 1e-6f) << c.slideSeconds;

        // The LFO reads its shape that far ahead: 0.005 s of a 1 s cycle is 0.005 cycles.
        node.runSubBlock();
        const double step = lfo->data.phaseStep;
        EXPECT_NEAR(step, 1.0 / 44100.0, 1e-9);
        const double la = static_cast<double>(source->lookAhead) * 44100.0 * step;
        EXPECT_NEAR(source->in, 127.0 * step + la, 1e-5) << c.slideSeconds;
    }
}

// Combination 21 reshapes the LFO's phase through the Other child's shape, one cycle of that
// shape per cycle of the child: a flat shaper at twice the rate holds the phase at 0 and 0.5.
TEST(LfoMode, PhaseShaperOfCombination21)
{
    FakeEngineNode node;
    ShapeGenerator* lfo = node.add(0, 0, 1, true);
    ShapeGenerator* shaper = node.add(0, 1, 1, false);
    auto periodKnob = [](double seconds)
    { return static_cast<float>(std::pow((seconds - 0.001) / 7.999, 0.25)); };
    lfo->data.SGC_GUI_CURRENT_IN[SGC_RATE] = periodKnob(1.0);
    shaper->data.SGC_GUI_CURRENT_IN[SGC_RATE] = periodKnob(0.5);
    lfo->data.SGC_P[SGC_OTHER] = 1;
    lfo->data.SGC_GUI_FOLLOW_OUT[SGC_PROC] = 21.0f / 47.0f;
    auto flat = std::make_unique<Shape>();
    flat->appendSegment(ShapeSegment(0.0f, 0.0f, 0.5f, 0.5f, 1.0f, 0.0f));
    shaper->replaceShape(std::move(flat), 0);
    node.rebuild();

    std::set<float> positions;
    for (int i = 0; i < 1400; ++i) // past one cycle of 44100 samples
    {
        node.runSubBlock();
        positions.insert(node.engine(0).in);
    }
    EXPECT_EQ(positions, (std::set<float>{0.0f, 0.5f}));
}
