#include "engine/modules/DistortionModule.h"
#include "engine/modules/FilterModule.h"
#include "engine/modules/TandrelModule.h"
#include "engine/modules/VolumeModule.h"
#include "engine/modules/Wendle_FX_Delay.h"
#include "engine/shapes/CurveTable.h"
#include "engine/shapes/Shape.h"
#include "engine/shapes/ShapeGenerator.h"
#include "engine/shapes/ShapeGeneratorEngine.h"
#include "engine/units/FxUnit.h"
#include "engine/units/adapters/FxPluginAdapter.h"
#include "platform/memory/ZeroedPages.h"
#include "tests/engine/modules/ExportTestUtil.h"
#include "tests/engine/units/FxUnitTestUtil.h"
#include "tests/support/AllocCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
// The types whose real object changes the audio while on.
using unittest::hasRealEffect;

// The index of a type's "On": its last parameter, but the ring/amp module's eighth and the
// volume module's fifth.
int onParameter(int type, int paramCount)
{
    if (type == FxTypeId::ringAmpMod)
        return 7;
    return type == FxTypeId::volume ? 4 : paramCount - 1;
}

std::unique_ptr<juce::XmlElement> unitElement(int type)
{
    return juce::parseXML("<FX ID_SG=\"" + juce::String(type) + "\"/>");
}

// A unit with its engines at 48 kHz and one sub-block of test signal.
struct Rig : unittest::UnitRig
{
    explicit Rig(int type, bool prepared = true) : UnitRig(type, 48000.0, prepared)
    {
        for (int k = 0; k < 64; ++k)
        {
            left[k] = left0[k] = std::sin(0.2f * k);
            right[k] = right0[k] = 0.5f - 0.01f * k;
        }
    }
    using UnitRig::run;
    double run(int count, bool playing = true) { return run(left, right, count, playing); }
    bool untouched() const
    {
        return std::memcmp(left, left0, sizeof left) == 0 &&
               std::memcmp(right, right0, sizeof right) == 0;
    }

    float left[64], right[64], left0[64], right0[64];
};
} // namespace

TEST(FxUnitBlock, EnginesAreBoundToTheGeneratorsAndNotOwned)
{
    Rig r(FxTypeId::delay);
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
        Rig r(FxTypeId::delay, false);
        EXPECT_EQ(r.run(64), 0.0);
        EXPECT_TRUE(r.untouched());
        EXPECT_EQ(r.unit.dsp.delay->getWritePosition(), 0);
        EXPECT_EQ(r.unit.dsp.delay->getFadeValue(), 0.0f);
    }
    for (int type = -2; type <= 95; ++type)
    {
        Rig r(type);
        if (hasRealEffect(type))
            r.engine(onParameter(type, int(r.engines.size()))).block[0] = 0.0f; // off, faded out
        for (int count : {1, 33, 64})
        {
            EXPECT_EQ(r.run(count), 0.0) << type;
            EXPECT_TRUE(r.untouched()) << type;
        }
    }
    {
        // An engine that the node has not bound yet: nothing runs.
        Rig r(FxTypeId::filter);
        r.unit.paramEngines[4] = nullptr;
        EXPECT_EQ(r.run(64), 0.0);
        EXPECT_TRUE(r.untouched());
        EXPECT_EQ(r.unit.dsp.filter->getFadeValue(), 0.0f); // a run would have started the fade
    }
}

TEST(FxUnitBlock, ParametersReachTheDelayFromTheEngines)
{
    Rig r(FxTypeId::delay);
    const Wendle_FX_Delay& d = *r.unit.dsp.delay;
    const float span = float(d.getBufferLength() - 10);
    r.engine(0).block[0] = 0.5f; // Time
    r.engine(1).varies = 1;      // Feedback: the block's last value is the target
    for (int k = 0; k < 64; ++k)
        r.engine(1).block[k] = 0.01f * float(k);
    r.engine(4).block[0] = 0.0f; // L/R: the left side at half the time
    r.engine(5).block[0] = 0.5f; // "On" at exactly 0.5 is off
    r.run(20);
    EXPECT_TRUE(r.untouched());
    EXPECT_EQ(d.getFadeValue(), 0.0f);
    EXPECT_EQ(d.getWritePosition(), 0);

    r.engine(5).block[0] = 1.0f;
    r.run(20);
    EXPECT_FALSE(r.untouched());
    EXPECT_EQ(d.getWritePosition(), 20);
    EXPECT_NEAR(d.getFadeValue(), 0.005 * 21.0, 1e-6);
    EXPECT_FLOAT_EQ(d.getCurrentDelay(1), 0.0625f * span);
    EXPECT_FLOAT_EQ(d.getCurrentDelay(0), 0.00390625f * span);
    const float f = 0.19f;
    EXPECT_FLOAT_EQ(d.getCurrentFeedback(1), f);
    EXPECT_FLOAT_EQ(d.getCurrentFeedback(0), 2.0f * f - f * f);
    EXPECT_FLOAT_EQ(d.getCurrentDryWet(), r.unit.getParamDefault(2));
}

// The freeze machine reports no result, so its unit hands nothing upstream and keeps the value
// that it was given.
TEST(FxUnitBlock, FreezeMachineHandsNothingUpstream)
{
    for (int type : {FxTypeId::freezeMachine, FxTypeId::woxFreezeMachine})
    {
        Rig r(type);
        r.unit.setDoubleParam(0.125);
        r.hold(0, 1.0f); // freezing
        for (int b = 0; b < 16; ++b)
            EXPECT_EQ(r.run(64), 0.0);
        EXPECT_EQ(r.unit.upstreamValue, 0.125);
    }
    Rig t(FxTypeId::tandrel);
    t.unit.setDoubleParam(0.3);
    t.run(8);
    EXPECT_EQ(t.unit.dsp.tandrel->getUpstreamValue(), 0.3);
}

TEST(FxUnitBlock, DistortionShapeComesFromTheLinkedGeneratorAndItsDisplayIsTraded)
{
    CurveTable table;
    unittest::UnitRig r(FxTypeId::distortion, 48000.0, true, &table);
    float l[64], rr[64], l0[64];
    auto block = [&]
    {
        for (int k = 0; k < 64; ++k)
            l[k] = rr[k] = l0[k] = 0.9f * std::sin(0.2f * float(k));
        r.run(l, rr, 64);
    };
    // Not linked: no shape, the audio passes and nothing is made.
    block();
    EXPECT_EQ(std::memcmp(l, l0, sizeof l), 0);
    EXPECT_EQ(r.unit.dsp.distortion->getFadeValue(), 0.0f);

    // Linked to a generator with a folding shape (SP 3): its current shape drives the module, and
    // the display curve of each new shape lands in the generator's pending shape.
    ShapeGenerator source;
    ShapeGeneratorEngine sourceEngine;
    sourceEngine.bind(&source, &table);
    r.engine(3).parent = &sourceEngine;
    ASSERT_NE(source.currentShape, nullptr);
    source.currentShape->SP = 3.0f;
    source.currentShape->spare[Shape::kFreshnessWord] = 1.0f;
    block();
    EXPECT_GT(r.unit.dsp.distortion->getFadeValue(), 0.0f);
    EXPECT_EQ(source.currentShape->spare[Shape::kFreshnessWord], 0.0f); // taken up
    Shape* first = source.pendingShape.get();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->SP, 3.0f);
    for (int i = 0; i < 20; ++i) // past the crossfade that the first shape started
        block();

    // Each further new shape trades the display storage with the generator: the two curves
    // alternate, and neither the module nor the unit allocates or frees one.
    std::vector<Shape*> seen;
    seen.reserve(3);
    const testsupport::AllocCounter allocations;
    for (int change = 0; change < 3; ++change)
    {
        source.currentShape->spare[Shape::kFreshnessWord] = 1.0f;
        for (int i = 0; i < 20; ++i)
            block();
        seen.push_back(source.pendingShape.get());
    }
    EXPECT_EQ(allocations.count(), 0u);
    ASSERT_NE(seen[0], nullptr);
    EXPECT_NE(seen[0], first);
    EXPECT_EQ(seen[1], first);
    EXPECT_EQ(seen[2], seen[0]);

    // A report that takes the pending shape away leaves the module its other storage; once the
    // editor has taken both, the next display is made anew rather than lost.
    for (int taken = 0; taken < 3; ++taken)
    {
        std::unique_ptr<Shape> report = std::move(source.pendingShape);
        ASSERT_NE(report, nullptr) << taken;
        source.currentShape->spare[Shape::kFreshnessWord] = 1.0f;
        for (int i = 0; i < 20; ++i)
            block();
    }
    EXPECT_NE(source.pendingShape, nullptr);
}

TEST(FxUnitBlock, SpectralFreezeOnWrittenToTheEngineWhileStopped)
{
    Rig r(FxTypeId::woxSpectralFreeze);
    const FxPluginAdapter& a = *r.unit.dsp.objectAs<FxPluginAdapter>();
    r.engine(15).block[0] = 1.0f;
    r.run(64, true);
    const float fadeIn = a.getFade();
    EXPECT_NEAR(fadeIn, 0.005 * 65.0, 1e-5);
    r.run(64, false); // the effect runs switched off: it fades out
    EXPECT_LT(a.getFade(), fadeIn);
    EXPECT_EQ(r.engine(15).block[0], 0.0f);
}

TEST(FxUnitBlock, NoAllocationInTheBlockPath)
{
    const long probe = testsupport::allocationCount();
    int* volatile sink = new int(1); // stored in a volatile so that it is not elided
    delete sink;
    ASSERT_GT(testsupport::allocationCount(), probe); // the counter sees allocations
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
            // The delay's lines are allocated by its re-rate only, never in the block path.
            const float* line = type == FxTypeId::delay ? r.unit.dsp.delay->getLine(0) : nullptr;
            const long before = testsupport::allocationCount();
            for (int count : {64, 1, 37})
                r.run(count);
            EXPECT_EQ(testsupport::allocationCount(), before) << type << " at " << rate;
            if (type == FxTypeId::delay)
            {
                EXPECT_EQ(r.unit.dsp.delay->getLine(0), line);
                EXPECT_EQ(r.unit.dsp.delay->getWritePosition(), 64 + 1 + 37);
            }
            if (!hasRealEffect(type))
            {
                EXPECT_TRUE(r.untouched()) << type;
            }
        }
    }
}

// A volume take that the desktop refused and a slot recorder without its tape are reported to
// the editor as a save failure, once each; the take, written to the fallback folder, says so.
TEST(FxUnitBlock, ExportFailuresAreReportedAsSaveFailures)
{
    int32_t where = -1;
    const auto saveFailures = [&where](FxUnit& unit)
    {
        CommandBatch list;
        unit.moveCommandsTo(list);
        int n = 0;
        for (const PostedCommand* c : list)
            if (c->id == ReplyId::presetFolderMissing)
            {
                ++n;
                where = c->ints[0];
            }
        discardUnseenBatch(list);
        return n;
    };
    {
        exporttest::TempPlaces p;
        ASSERT_TRUE(p.places.desktop.replaceWithText("NOT A FOLDER"));
        Rig r(FxTypeId::volume);
        r.unit.attachServices(FxServices{nullptr, &p.places});
        r.engine(6).block[0] = 1.0f; // "WET REC"
        // The waits end as soon as the export thread has done its part; their bounds (10 s)
        // leave room for a sanitizer build on a loaded machine.
        for (int i = 0; i < 5000 && r.unit.dsp.volume->exporter().state() != WR_Export_Class::ready;
             ++i)
        {
            r.run(64);
            juce::Thread::sleep(2);
        }
        r.engine(7).block[0] = 1.0f; // "Export"
        for (int i = 0; i < 10; ++i)
            r.run(64);
        r.engine(7).block[0] = 0.0f;
        int reported = 0;
        for (int i = 0; i < 5000 && reported == 0; ++i)
        {
            r.run(64);
            reported += saveFailures(r.unit);
            juce::Thread::sleep(2);
        }
        EXPECT_EQ(reported, 1);
        EXPECT_EQ(where, ReplyId::exportWrittenToFallback);
        for (int i = 0; i < 20; ++i)
            r.run(64);
        EXPECT_EQ(saveFailures(r.unit), 0);
        EXPECT_EQ(exporttest::filesIn(p.places.fallback).size(), 1);
    }
    {
        platform::ZeroedPages::armRefusal(true);
        Rig r(FxTypeId::slotRecorder);
        platform::ZeroedPages::armRefusal(false);
        r.run(64);
        r.run(64);
        EXPECT_EQ(saveFailures(r.unit), 1);
        EXPECT_EQ(where, ReplyId::exportNotWritten);
    }
}
