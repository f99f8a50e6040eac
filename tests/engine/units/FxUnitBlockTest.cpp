#include "engine/shapes/CurveTable.h"
#include "engine/shapes/Shape.h"
#include "engine/shapes/ShapeGenerator.h"
#include "engine/shapes/ShapeGeneratorEngine.h"
#include "engine/units/FxUnit.h"
#include "tests/engine/units/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

namespace
{
std::unique_ptr<juce::XmlElement> unitElement(int type)
{
    return juce::parseXML("<FX ID_SG=\"" + juce::String(type) + "\"/>");
}

// A unit with its engines, as the engine node sets them up.
struct Rig
{
    explicit Rig(int type, bool prepared = true)
        : element(unitElement(type)), unit(element.get(), 48000.0, 0, false, nullptr)
    {
        unit.createParamRuntimes(engines, nullptr);
        if (prepared)
            unit.prepare(48000.0, 0, nullptr);
        for (int k = 0; k < 64; ++k)
        {
            left[k] = left0[k] = std::sin(0.2f * k);
            right[k] = right0[k] = 0.5f - 0.01f * k;
        }
    }
    ~Rig()
    {
        for (ShapeGeneratorEngine* e : engines)
            delete e;
    }
    double run(int count, bool playing = true)
    {
        return unit.processBlock(left, right, nullptr, nullptr, dryL, dryR, triggers, transport,
                                 &follow, playing, midi, 0, 0, &indicator, count);
    }
    bool untouched() const
    {
        return std::memcmp(left, left0, sizeof left) == 0 &&
               std::memcmp(right, right0, sizeof right) == 0;
    }
    ShapeGeneratorEngine& engine(int i) { return *engines[static_cast<size_t>(i)]; }

    std::unique_ptr<juce::XmlElement> element;
    FxUnit unit;
    std::vector<ShapeGeneratorEngine*> engines;
    float left[64], right[64], left0[64], right0[64];
    float dryL[64] = {}, dryR[64] = {};
    int32_t triggers[67] = {};
    juce::AudioPlayHead::CurrentPositionInfo transport{};
    juce::MidiBuffer midi;
    bool follow = false;
    float indicator = 0.0f;
};
} // namespace

TEST(FxUnitBlock, EnginesAreBoundToTheGeneratorsAndNotOwned)
{
    Rig r(0);
    ASSERT_EQ(r.engines.size(), 6u);
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ(r.unit.paramEngines[static_cast<size_t>(i)], r.engines[static_cast<size_t>(i)]);
        EXPECT_EQ(r.engine(i).generator, r.unit.paramGenerators[static_cast<size_t>(i)]);
        EXPECT_EQ(r.engine(i).varies, 0);
        EXPECT_EQ(r.engine(i).block[0], r.unit.getParamDefault(i));
    }
    // Destroying a unit leaves the node's engines alive (the rig deletes them afterwards).
    std::vector<ShapeGeneratorEngine*> all;
    {
        auto e = unitElement(3);
        FxUnit u(e.get(), 44100.0, 0, false, nullptr);
        u.createParamRuntimes(all, nullptr);
    }
    ASSERT_EQ(all.size(), 6u);
    for (ShapeGeneratorEngine* e : all)
    {
        e->block[0] = 0.25f; // still writable: not freed
        delete e;
    }
}

TEST(FxUnitBlock, UnpreparedUnitsAndPassThroughTypesLeaveTheAudio)
{
    {
        Rig r(0, false);
        EXPECT_EQ(r.run(64), 0.0);
        EXPECT_TRUE(r.untouched());
        EXPECT_EQ(r.unit.dsp.delay->processCalls, 0);
    }
    for (int type = -2; type <= 95; ++type)
    {
        Rig r(type);
        for (int count : {1, 33, 64})
        {
            EXPECT_EQ(r.run(count), 0.0) << type;
            EXPECT_TRUE(r.untouched()) << type;
        }
    }
    {
        // An engine that the node has not bound yet: nothing runs.
        Rig r(1);
        r.unit.paramEngines[4] = nullptr;
        EXPECT_EQ(r.run(64), 0.0);
        EXPECT_EQ(r.unit.dsp.filter->processCalls, 0);
    }
}

TEST(FxUnitBlock, ParametersReachTheEffectFromTheEngines)
{
    Rig r(0);
    r.engine(1).varies = 1;
    r.engine(5).block[0] = 0.5f; // "On" at exactly 0.5 is off
    r.run(20);
    const FxCallRecord& c = r.unit.dsp.delay->lastCall();
    EXPECT_EQ(c.left, r.left);
    EXPECT_EQ(c.args[0].pointer, r.engine(0).block);
    EXPECT_EQ(c.args[3].integer, 1);
    EXPECT_EQ(c.args[8].pointer, r.engine(4).block); // L/R: values alone
    EXPECT_FALSE(c.args[9].boolean);
    EXPECT_EQ(c.args[10].integer, 20);
}

TEST(FxUnitBlock, FreezeMachineResultGoesUpstream)
{
    for (int type : {16, 91})
    {
        Rig r(type);
        FreezeMachineStandIn* fm =
            type == 16 ? r.unit.dsp.freezeMachine : r.unit.dsp.freezeMachine91;
        EXPECT_EQ(r.run(64), 0.0);
        EXPECT_EQ(r.unit.upstreamValue, 0.0);
        fm->nextResult = 0.125;
        EXPECT_EQ(r.run(64), 0.125);
        EXPECT_EQ(r.unit.upstreamValue, 0.125);
        fm->nextResult = std::nan("");
        EXPECT_TRUE(std::isnan(r.run(64)));
        EXPECT_TRUE(std::isnan(r.unit.upstreamValue));
    }
    Rig t(15);
    t.unit.setDoubleParam(0.3);
    t.run(8);
    EXPECT_EQ(t.unit.dsp.tandrel->upstreamValue, 0.3);
}

TEST(FxUnitBlock, DistortionCurvesComeFromLinkedGeneratorsAndTheDisplayCurveIsHandedOver)
{
    Rig r(2);
    // Not linked: no curves.
    r.run(64);
    EXPECT_EQ(r.unit.dsp.distortion->lastCall().args[6].pointer, nullptr);
    EXPECT_EQ(r.unit.dsp.distortion->lastCall().args[7].pointer, nullptr);

    ShapeGenerator source;
    ShapeGeneratorEngine sourceEngine;
    sourceEngine.bind(&source, nullptr);
    r.engine(3).parent = &sourceEngine;
    r.engine(4).parent = &sourceEngine;
    ASSERT_NE(source.currentShape, nullptr);
    r.run(64);
    EXPECT_EQ(r.unit.dsp.distortion->lastCall().args[6].pointer, source.currentShape.get());
    EXPECT_EQ(r.unit.dsp.distortion->lastCall().args[7].pointer, source.currentShape.get());

    // A returned curve replaces the linked generator's display curve.
    r.unit.dsp.distortion->nextResult = new Shape();
    Shape* first = r.unit.dsp.distortion->nextResult;
    r.run(64);
    EXPECT_EQ(source.pendingShape.get(), first);
    r.unit.dsp.distortion->nextResult = new Shape();
    Shape* second = r.unit.dsp.distortion->nextResult;
    r.run(64);
    EXPECT_EQ(source.pendingShape.get(), second); // the first one was deleted (LeakSanitizer)
    r.run(64);
    EXPECT_EQ(source.pendingShape.get(), second); // no curve: the old one stays
}

TEST(FxUnitBlock, SpectralFreezeOnWrittenToTheEngineWhileStopped)
{
    Rig r(89);
    r.engine(15).block[0] = 1.0f;
    r.run(64, true);
    EXPECT_TRUE(r.unit.dsp.adapterOf()->lastCall().args[29].boolean);
    r.run(64, false);
    EXPECT_FALSE(r.unit.dsp.adapterOf()->lastCall().args[29].boolean);
    EXPECT_EQ(r.engine(15).block[0], 0.0f);
}

TEST(FxUnitBlock, NoAllocationInTheBlockPath)
{
    const long probe = fxtest::allocationCount();
    int* volatile sink = new int(1); // stored in a volatile so that it is not elided
    delete sink;
    ASSERT_GT(fxtest::allocationCount(), probe); // the counter sees allocations
    for (int type = 0; type <= 91; ++type)
    {
        Rig r(type);
        if (r.engines.size() > 15)
            for (int k = 0; k < 64; ++k)
                r.engine(0).block[k] = k >= 20 ? 1.0f : 0.0f; // cuts a type-89 block
        if (!r.engines.empty())
            r.engine(0).varies = 1;
        for (double rate : {44100.0, 96000.0, 192000.0})
        {
            r.unit.prepare(rate, 0, nullptr);
            const long before = fxtest::allocationCount();
            for (int count : {64, 1, 37})
                r.run(count);
            EXPECT_EQ(fxtest::allocationCount(), before) << type << " at " << rate;
            EXPECT_TRUE(r.untouched()) << type;
        }
    }
}
