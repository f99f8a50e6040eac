#include "engine/shapes/ChoiceQuantize.h"
#include "engine/shapes/ShapeGeneratorEngine.h"

#include "tests/engine/shapes/ShapeGeneratorEngineFakeNode.h"
#include "tests/support/AllocCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>
#include <vector>

namespace
{
// A transfer generator that outputs value as a constant block from the first sub-block on.
ShapeGenerator* constant(FakeEngineNode& node, int sg, float value, bool unitParameter)
{
    ShapeGenerator* g = node.add(0, sg, 0, unitParameter);
    g->data.SG_GUI_POS_CURRENT_IN = value;
    g->data.SG_GUI_POS_CURRENT_OUT = value;
    g->data.SG_GUI_POS_FOLLOW_OUT = value;
    return g;
}

// An LFO on the default line: its block is its phase, rising through every sub-block.
ShapeGenerator* lfo(FakeEngineNode& node, int sg, float rate, bool unitParameter)
{
    ShapeGenerator* g = node.add(0, sg, 1, unitParameter);
    g->data.SGC_GUI_CURRENT_IN[SGC_RATE] = rate;
    return g;
}

void setProc(ShapeGenerator* g, int mode)
{
    g->data.SGC_GUI_CURRENT_IN[SGC_PROC] = choiceIndexToNormalised(mode, 48);
    g->data.SGC_GUI_FOLLOW_OUT[SGC_PROC] = choiceIndexToNormalised(mode, 48);
}

void link(ShapeGenerator* g, int slot, const ShapeGenerator* child)
{
    g->data.SGC_P[slot] = child->data.ID_SG;
}

float valueAt(const ShapeGeneratorEngine& e, int j)
{
    return e.block[e.varies == 1 ? j : 0];
}
} // namespace

// Constant operands give one constant value; Other stands in with its stored knob value when
// no engine drives it, Mixer with 0.5, and the crossfades take 0.5 for a missing Other too.
TEST(CombinationModes, ConstantOperands)
{
    struct Case
    {
        int mode;
        float v;
        float otherKnob;
        float expected;
    };
    const Case cases[] = {
        {1, 0.7f, 0.5f, 1.0f},
        {2, 0.7f, 0.5f, 0.7f},
        {3, 0.7f, 0.5f, 0.2f},
        {4, 0.7f, 0.5f, 0.7f},
        {5, 0.7f, 0.5f, 0.35f},
        {6, 0.7f, 0.5f, 0.6f},
        {7, 0.7f, 0.5f, 0.85f},
        {8, 0.7f, 0.5f, 0.5f},
        {9, 0.7f, 0.5f, 0.7f},
        {18, 0.2f, 0.01f, 0.398f},
        {19, 0.2f, 0.3f, 0.6f},
        {22, 0.7f, 0.5f, 0.5f},
        {22, 0.7f, 0.0f, 0.7f},
        {22, 0.7f, 1.0f, 0.3f},
        {24, 0.8f, 0.2f, 0.2f},
        {28, 0.7f, 0.9f, 0.66f},
        {20, 0.7f, 0.5f, 0.35f},
        {14, 0.7f, 0.9f, 0.6f},
        {15, 0.7f, 0.9f, 0.7f - std::sqrt(0.5f) * 0.2f},
        {16, 0.7f, 0.9f, 1.0f},
    };
    for (const Case& c : cases)
    {
        FakeEngineNode node;
        ShapeGenerator* g = constant(node, 0, c.v, true);
        setProc(g, c.mode);
        g->data.SGC_GUI_FOLLOW_OUT[SGC_OTHER] = c.otherKnob;
        node.rebuild();
        node.runSubBlock();
        EXPECT_EQ(node.engine(0).varies, 0) << c.mode;
        EXPECT_NEAR(node.engine(0).block[0], c.expected, 1e-6) << c.mode;
        EXPECT_NEAR(g->data.SG_GUI_POS_FOLLOW_OUT, c.expected, 1e-6) << c.mode;
    }

    // Proc at 0.5 is the division mode.
    FakeEngineNode node;
    ShapeGenerator* g = constant(node, 0, 0.8f, true);
    g->data.SGC_GUI_FOLLOW_OUT[SGC_PROC] = 0.5f;
    g->data.SGC_GUI_FOLLOW_OUT[SGC_OTHER] = 0.2f;
    node.rebuild();
    node.runSubBlock();
    EXPECT_NEAR(node.engine(0).block[0], 0.2f, 1e-6);
}

// The crossfades weigh their own value v against Other o by the Mixer m: mode 14 linearly,
// (1 - m) v + m o; mode 15 by the square root of m; mode 16 in two segments,
// min(1, 2m) o + min(1, 2 (1 - m)) v. Own 0.2 and Other 0.7 tell the two weights apart.
TEST(CombinationModes, CrossfadesWeighOwnAndOtherByTheMixer)
{
    constexpr float v = 0.2f, o = 0.7f;
    struct Case
    {
        int mode;
        float mixer;
        float expected;
    };
    const Case cases[] = {
        {14, 0.0f, 0.2f},
        {14, 0.25f, 0.325f},
        {14, 0.75f, 0.575f},
        {14, 1.0f, 0.7f},
        {15, 0.0f, 0.2f},
        {15, 0.25f, 0.45f},
        {15, 0.75f, 0.2f + 0.5f * std::sqrt(0.75f)},
        {15, 1.0f, 0.7f},
        {16, 0.0f, 0.2f},
        {16, 0.25f, 0.55f},
        {16, 0.75f, 0.8f},
        {16, 1.0f, 0.7f},
    };
    for (const Case& c : cases)
    {
        FakeEngineNode node;
        ShapeGenerator* g = constant(node, 0, v, true);
        setProc(g, c.mode);
        link(g, SGC_OTHER, constant(node, 1, o, false));
        link(g, SGC_MIXER, constant(node, 2, c.mixer, false));
        node.rebuild();
        node.runSubBlock();
        EXPECT_NEAR(valueAt(node.engine(0), 0), c.expected, 1e-6)
            << "mode " << c.mode << " mixer " << c.mixer;
    }
}

// A varying operand makes the result vary, sample by sample; a product with a constant 0 is
// constant.
TEST(CombinationModes, VaryingOperands)
{
    {
        // Mode 22 with a constant v and a varying Other.
        FakeEngineNode node;
        ShapeGenerator* g = constant(node, 0, 0.7f, true);
        ShapeGenerator* other = lfo(node, 1, 0.1f, false);
        setProc(g, 22);
        link(g, SGC_OTHER, other);
        node.rebuild();
        for (int i = 0; i < 3; ++i)
        {
            node.runSubBlock();
            const ShapeGeneratorEngine* o = node.engineOf(other);
            ASSERT_EQ(o->varies, 1);
            ASSERT_EQ(node.engine(0).varies, 1);
            for (int j = 0; j <= 64; ++j)
                ASSERT_NEAR(node.engine(0).block[j],
                            (0.7f - 0.5f) * (0.5f - o->block[j]) * 2.0f + 0.5f, 1e-6)
                    << j;
        }
    }
    {
        // Mode 1 with both varying, against a twin without the combination; mode 5 with a
        // constant 0 gives a constant 0.
        FakeEngineNode node;
        ShapeGenerator* added = lfo(node, 0, 0.3f, true);
        lfo(node, 1, 0.3f, true); // the twin, without the combination
        ShapeGenerator* zeroed = lfo(node, 2, 0.3f, true);
        ShapeGenerator* other = lfo(node, 3, 0.05f, false);
        setProc(added, 1);
        link(added, SGC_OTHER, other);
        setProc(zeroed, 5);
        zeroed->data.SGC_GUI_FOLLOW_OUT[SGC_OTHER] = 0.0f;
        node.rebuild();
        for (int i = 0; i < 3; ++i)
        {
            node.runSubBlock();
            const ShapeGeneratorEngine* o = node.engineOf(other);
            for (int j = 0; j <= 64; ++j)
                ASSERT_NEAR(node.engine(0).block[j],
                            std::min(1.0f, node.engine(1).block[j] + o->block[j]), 1e-6)
                    << j;
            EXPECT_EQ(node.engine(2).varies, 0);
            EXPECT_EQ(node.engine(2).block[0], 0.0f);
        }
    }
}

// The audio modes read the sub-block's input; mode 13 only while its Mixer child's generator is
// above 0.5.
TEST(CombinationModes, AudioModes)
{
    struct Case
    {
        int mode;
        bool gateChild;
        float gate;
        float expected; // at sample j = 0.4 + j / 640 left, -0.2 right; -1: the block unchanged
    };
    const Case cases[] = {
        {10, false, 0.0f, 0.55f}, {11, false, 0.0f, 0.3f}, {12, false, 0.0f, 0.55f},
        {13, true, 0.8f, 0.3f},   {13, true, 0.2f, -1.0f}, {13, false, 0.0f, -1.0f},
    };
    for (const Case& c : cases)
    {
        FakeEngineNode node;
        ShapeGenerator* g = constant(node, 0, 0.9f, true);
        setProc(g, c.mode);
        if (c.gateChild)
            link(g, SGC_MIXER, constant(node, 1, c.gate, false));
        for (int j = 0; j < 64; ++j)
        {
            node.left[j] = 0.4f + static_cast<float>(j) / 640.0f;
            node.right[j] = -0.2f;
        }
        node.rebuild();
        node.runSubBlock();
        const ShapeGeneratorEngine& e = node.engine(0);
        for (int j = 0; j <= 64; ++j)
        {
            const float extra = static_cast<float>(std::min(j, 63)) / 640.0f;
            const float want = c.expected < 0.0f
                                   ? 0.9f
                                   : (c.mode == 10 || c.mode == 12 ? c.expected + extra * 0.25f
                                                                   : c.expected + extra * 0.5f);
            ASSERT_NEAR(valueAt(e, j), want, 1e-6) << c.mode << " " << j;
        }
    }
}

// The play gate fills the whole sub-block in which the host starts.
TEST(CombinationModes, PlayGateFollowsTheHost)
{
    FakeEngineNode node;
    node.transport.isPlaying = false;
    ShapeGenerator* g = constant(node, 0, 0.3f, true);
    setProc(g, 23);
    node.rebuild();
    node.runSubBlock();
    node.runSubBlock();
    EXPECT_EQ(node.engine(0).varies, 0);
    EXPECT_EQ(node.engine(0).block[0], 0.0f);
    node.transport.isPlaying = true;
    node.runSubBlock();
    for (int j = 0; j <= 64; ++j)
        EXPECT_EQ(valueAt(node.engine(0), j), 1.0f) << j;
    node.runSubBlock();
    EXPECT_EQ(node.engine(0).varies, 0);
    EXPECT_EQ(node.engine(0).block[0], 1.0f);
}

// Other at 0.5 gives an echo of 44100 samples at 44.1 kHz; Mixer at 0.5 adds it to the dry value
// (clamped). Until the worker's buffer is there the echo is silent; the audio thread allocates
// nothing for it.
TEST(CombinationModes, EchoComesBackOneSecondLater)
{
    CurveTable workerTable;
    BackgroundWorker worker(workerTable);
    FakeEngineNode node;
    node.worker = &worker;
    ShapeGenerator* echoed = lfo(node, 0, 0.35f, true);
    ShapeGenerator* dry = lfo(node, 1, 0.35f, true);
    for (ShapeGenerator* g : {echoed, dry})
    {
        g->library.front()->segments.front().y1 = 0.6f; // stays low enough to add up
        g->shapeDirty = true;
    }
    setProc(echoed, 25);
    link(echoed, SGC_OTHER, constant(node, 2, 0.5f, false));
    node.rebuild();

    std::vector<float> input;
    std::vector<float> output;
    {
        testsupport::AllocCounter allocations;
        node.runSubBlock(); // asks for the buffer
        EXPECT_EQ(allocations.count(), 0u);
    }
    EXPECT_EQ(node.engine(0).delayBuffer, nullptr);
    worker.runPending();
    constexpr int kDelay = 44100;
    for (int i = 0; i < (kDelay + 2000) / 64; ++i)
    {
        {
            testsupport::AllocCounter allocations;
            if (i == 0)
                worker.deliverResults();
            node.runSubBlock(); // the first one takes the buffer
            ASSERT_EQ(allocations.count(), 0u);
        }
        ASSERT_NE(node.engine(0).delayBuffer, nullptr);
        for (int j = 0; j < 64; ++j)
        {
            input.push_back(valueAt(node.engine(1), j));
            output.push_back(valueAt(node.engine(0), j));
        }
    }
    for (size_t n = 0; n < output.size(); ++n)
    {
        const float echo = n >= kDelay ? input[n - kDelay] : 0.0f;
        ASSERT_NEAR(output[n], std::min(1.0f, input[n] + echo), 1e-6) << n;
    }
}

// With Other below 0.5 the generator becomes a copy of its parent; above, it stays itself.
TEST(CombinationModes, ParentGate)
{
    for (float gate : {0.2f, 0.8f})
    {
        FakeEngineNode node;
        ShapeGenerator* g = lfo(node, 0, 0.3f, true);
        lfo(node, 1, 0.3f, true); // the twin, without the combination
        ShapeGenerator* parent = lfo(node, 2, 0.6f, false);
        g->data.CONNECTED_TO_PARENT_SG = parent->data.ID_SG;
        g->data.CONNECTED_TO_PARENT_LV = 0;
        setProc(g, 26);
        link(g, SGC_OTHER, constant(node, 3, gate, false));
        node.rebuild();
        for (int i = 0; i < 3; ++i)
        {
            node.runSubBlock();
            const ShapeGeneratorEngine& copy =
                gate < 0.5f ? *node.engineOf(parent) : node.engine(1);
            for (int j = 0; j <= 64; ++j)
                ASSERT_EQ(node.engine(0).block[j], copy.block[j]) << gate << " " << j;
        }
    }
}

// Modes 21 (which acts on an LFO's phase through a shaper) and 29 to 47 leave the block alone.
TEST(CombinationModes, UnusedModesLeaveTheBlock)
{
    std::vector<int> modes = {21};
    for (int m = 29; m <= 47; ++m)
        modes.push_back(m);
    for (int mode : modes)
    {
        FakeEngineNode node;
        ShapeGenerator* g = lfo(node, 0, 0.3f, true);
        lfo(node, 1, 0.3f, true);
        setProc(g, mode);
        node.rebuild();
        node.runSubBlock();
        node.runSubBlock();
        for (int j = 0; j <= 64; ++j)
            ASSERT_EQ(node.engine(0).block[j], node.engine(1).block[j]) << mode << " " << j;
    }
}

// The beat-locked random curve: restarted on the same beat it draws the same curve, and a tempo
// of 0 (or none at all) restarts it at once instead of counting down for ever.
TEST(CombinationModes, BeatRandomRepeatsForTheSameBeat)
{
    auto run = [](FakeEngineNode& node, int subBlocks)
    {
        std::vector<float> out;
        for (int i = 0; i < subBlocks; ++i)
        {
            node.runSubBlock();
            for (int j = 0; j < 64; ++j)
                out.push_back(valueAt(node.engine(0), j));
            node.transport.ppqPosition += 64.0 / (44100.0 * 60.0 / node.transport.bpm);
        }
        return out;
    };
    FakeEngineNode node;
    ShapeGenerator* g = lfo(node, 0, 0.4f, true);
    setProc(g, 27);
    node.rebuild();
    node.transport.isPlaying = false;
    run(node, 1);
    node.transport.isPlaying = true;
    node.transport.ppqPosition = 2.0;
    const std::vector<float> first = run(node, 400);
    node.transport.isPlaying = false;
    run(node, 37); // the curve goes on meanwhile, from another state
    node.transport.isPlaying = true;
    node.transport.ppqPosition = 2.0;
    const std::vector<float> second = run(node, 400);
    bool moved = false;
    for (size_t n = 0; n < first.size(); ++n)
    {
        ASSERT_EQ(first[n], second[n]) << n;
        moved = moved || first[n] != first[0];
    }
    EXPECT_TRUE(moved);

    for (double bpm : {0.0, -30.0, std::nan("")})
    {
        FakeEngineNode still;
        ShapeGenerator* r = lfo(still, 0, 0.4f, true);
        setProc(r, 27);
        still.rebuild();
        still.transport.bpm = bpm;
        still.transport.ppqPosition = 2.25;
        still.runSubBlock();
        EXPECT_EQ(r->data.randomCountdown, -1) << bpm;
        for (int j = 0; j <= 64; ++j)
        {
            const float v = valueAt(still.engine(0), j);
            ASSERT_TRUE(v >= 0.0f && v <= 1.0f) << bpm << " " << j;
        }
    }
}

// Noise draws from a generator of the engine's own: two engines on two threads share no state
// (meant for ThreadSanitizer), and each fills its block within the Other amount.
TEST(CombinationModes, NoiseOnTwoThreads)
{
    auto noisy = [](float amount, std::vector<float>& seen)
    {
        FakeEngineNode node;
        ShapeGenerator* g = constant(node, 0, 0.5f, true);
        setProc(g, 17);
        g->data.SGC_GUI_FOLLOW_OUT[SGC_OTHER] = amount;
        node.rebuild();
        for (int i = 0; i < 2000; ++i)
        {
            node.runSubBlock();
            for (int j = 0; j < 64; ++j)
                seen.push_back(valueAt(node.engine(0), j));
        }
    };
    std::vector<float> a;
    std::vector<float> b;
    std::thread first(noisy, 1.0f, std::ref(a));
    std::thread second(noisy, 0.5f, std::ref(b));
    first.join();
    second.join();
    float lowest = 1.0f;
    float highest = 0.0f;
    for (float v : a)
    {
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);
    }
    EXPECT_LT(lowest, 0.01f);
    EXPECT_GT(highest, 0.99f);
    // (x - 0.5) * 0.5 + 0.5 for x just below 1 rounds to 0.75 in float.
    for (float v : b)
        ASSERT_TRUE(v >= 0.25f && v <= 0.75f) << v;
}
