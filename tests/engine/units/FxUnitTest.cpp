#include "engine/units/FxUnit.h"
#include "engine/modules/NoiseBleachModule.h"
#include "engine/modules/Wendle_FX_Delay.h"
#include "engine/shapes/ShapeGenerator.h"
#include "engine/units/FxParamSettings.h"
#include "engine/units/FxTypeTable.h"
#include "engine/units/adapters/FxPluginAdapter.h"
#include "tests/engine/units/FxUnitTestUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace
{
std::unique_ptr<juce::XmlElement> parse(const char* text)
{
    return juce::parseXML(juce::String(text));
}

const ShapeGeneratorData& dataOf(const FxUnit& u, int i)
{
    return u.paramGenerators[static_cast<size_t>(i)]->data;
}

// Runs the unit's delay directly for one block, switched on, so that it has a history.
void runDelay(FxUnit& u)
{
    float l[64], r[64], time[64] = {0.3f}, feedback[64] = {0.5f}, dryWet[64] = {1.0f},
                        send[64] = {1.0f}, balance[64] = {0.5f};
    std::fill(l, l + 64, 0.25f);
    std::fill(r, r + 64, 0.25f);
    u.dsp.delay->process(l, r, time, 0, feedback, 0, dryWet, 0, send, 0, balance, true, 64);
}

// Whether the delay still runs on the state of runDelay: a re-rate or a clear unsets its
// current delays.
bool delayKeptHistory(const FxUnit& u)
{
    return u.dsp.delay->getCurrentDelay(0) > 0.0f;
}
} // namespace

TEST(FxUnit, BuiltFromEitherAttributeSet)
{
    auto longForm = parse(R"(<FX0 ID_RK="1" ID_LV="2" ID_FX="3" ID_SG="89"/>)");
    FxUnit u(longForm.get(), 44100.0, 0, false, nullptr);
    EXPECT_EQ(u.fxType, 89);
    EXPECT_EQ(u.paramCount, 16);
    ASSERT_EQ(u.paramGenerators.size(), 16u);
    ASSERT_EQ(u.paramEngines.size(), 16u);
    for (int i = 0; i < 16; ++i)
    {
        const ShapeGeneratorData& d = dataOf(u, i);
        EXPECT_EQ(d.ID_RK, 1);
        EXPECT_EQ(d.ID_LV, 2);
        EXPECT_EQ(d.ID_FX, 3);
        EXPECT_EQ(d.ID_SG, i);
        EXPECT_EQ(u.paramEngines[static_cast<size_t>(i)], nullptr);
    }
    EXPECT_STREQ(dataOf(u, 14).SG_NAME, "Dry/Wet:WOX Spectral Freeze");
    ASSERT_NE(u.dsp.objectAs<FxPluginAdapter>(), nullptr);
    EXPECT_TRUE(u.dsp.objectAs<FxPluginAdapter>()->hasEffect());

    // The same element read compact has none of "A" to "D".
    FxUnit c(longForm.get(), 44100.0, 0, true, nullptr);
    EXPECT_EQ(c.fxType, 0);
    EXPECT_EQ(c.rkId, 0);
    EXPECT_EQ(c.lvId, 0);
    EXPECT_EQ(c.fxId, 0);
    EXPECT_EQ(c.paramCount, 6);

    auto shortForm = parse(R"(<FX0 A="4" B="5" C="6" D="12"/>)");
    FxUnit s(shortForm.get(), 44100.0, 0, true, nullptr);
    EXPECT_EQ(s.fxType, 12);
    EXPECT_EQ(s.rkId, 4);
    EXPECT_EQ(s.lvId, 5);
    EXPECT_EQ(s.fxId, 6);
    EXPECT_EQ(s.paramCount, 34);
    EXPECT_EQ(dataOf(s, 24).SG_MODE, 6); // META 1
}

TEST(FxUnit, IdsAreReadAsLeadingIntegers)
{
    auto e = parse(R"(<FX ID_RK=" 12abc" ID_LV="-3" ID_FX="x7" ID_SG="+5"/>)");
    FxUnit u(e.get(), 44100.0, 0, false, nullptr);
    EXPECT_EQ(u.rkId, 12);
    EXPECT_EQ(u.lvId, -3);
    EXPECT_EQ(u.fxId, 0);
    EXPECT_EQ(u.fxType, 5);
}

TEST(FxUnit, NoElementGivesTheDefaultDelay)
{
    FxUnit u(nullptr, 48000.0, 0, false, nullptr);
    EXPECT_EQ(u.fxType, 0);
    EXPECT_EQ(u.rkId, 0);
    EXPECT_EQ(u.lvId, 0);
    EXPECT_EQ(u.fxId, 0);
    EXPECT_EQ(u.paramCount, 6);
    ASSERT_NE(u.dsp.delay, nullptr);
    EXPECT_EQ(u.dsp.delay->getSampleRate(), 48000.0);
    EXPECT_EQ(u.sampleRate, 48000.0);
    EXPECT_EQ(u.blockLength, -1);
    EXPECT_EQ(u.upstreamValue, 0.0);
    char name[512];
    u.getTypeName(name);
    EXPECT_STREQ(name, "Delay");

    // Starting settings of the parameters.
    const ShapeGeneratorData& dw = dataOf(u, 2);
    EXPECT_STREQ(dw.SG_NAME, "Dry/Wet:Delay");
    EXPECT_EQ(dw.SG_MODE, 0);
    EXPECT_EQ(dw.SG_UNIT, 12);
    EXPECT_EQ(dw.SG_GUI_SHOWS_AS, 0);
    EXPECT_EQ(dw.SG_GUI_SHOWS_AS_FORCED, -1);
    EXPECT_EQ(dw.SG_GUI_POS_DEFAULT, 1.0f);
    EXPECT_EQ(dw.SG_GUI_POS_CURRENT_IN, 1.0f);
    EXPECT_EQ(dw.SG_GUI_POS_CURRENT_OUT, 1.0f);
    EXPECT_EQ(dw.SG_GUI_POS_FOLLOW_OUT, 1.0f);
    const ShapeGeneratorData& on = dataOf(u, 5);
    EXPECT_STREQ(on.SG_NAME, "On:Delay");
    EXPECT_EQ(on.SG_GUI_SHOWS_AS, 3);
    EXPECT_EQ(on.SG_GUI_SHOWS_IS, 3);
    // The knob rectangles are those of the type's layout (derived in FxTypeTableTest).
    for (int index : {0, 5})
    {
        FxParamSettings layout{};
        ASSERT_TRUE(fxparams::describe(0, index, layout));
        const ShapeGeneratorData& d = dataOf(u, index);
        EXPECT_EQ(d.SG_GUI_X, layout.rect.x) << index;
        EXPECT_EQ(d.SG_GUI_Y, layout.rect.y) << index;
        EXPECT_EQ(d.SG_GUI_W, layout.rect.w) << index;
        EXPECT_EQ(d.SG_GUI_H, layout.rect.h) << index;
    }
    const ShapeGeneratorData& time = dataOf(u, 0);
    EXPECT_EQ(time.SG_GUI_POS_DEFAULT, 0.1f);
}

TEST(FxUnit, TypeNamesCountsAndEmptyTypes)
{
    struct Case
    {
        int type;
        const char* name;
        int count;
    };
    const Case cases[] = {
        {13, "YRX2", 28},    {40, "--", 1}, {18, "BROM VC", 120}, {91, "WOX Freeze Machine", 55},
        {14, "Quorrin", 30}, {92, "", 0},   {95, "", 0},          {-1, "", 0}};
    for (const Case& c : cases)
    {
        auto e = parse(("<FX ID_SG=\"" + std::to_string(c.type) + "\"/>").c_str());
        FxUnit u(e.get(), 44100.0, 0, false, nullptr);
        char name[512];
        std::strcpy(name, "junk");
        u.getTypeName(name);
        EXPECT_STREQ(name, c.name) << c.type;
        u.getTypeName(nullptr);
        EXPECT_EQ(u.getParamCount(), c.count) << c.type;
        EXPECT_EQ(u.paramGenerators.size(), static_cast<size_t>(c.count));
        if (c.count == 0)
        {
            EXPECT_EQ(u.getParamGenerator(0), nullptr);
            EXPECT_EQ(u.getParamGenerator(-1), nullptr);
        }
    }
    auto e = parse(R"(<FX ID_SG="40"/>)");
    FxUnit empty(e.get(), 44100.0, 0, false, nullptr);
    const ShapeGeneratorData& na = dataOf(empty, 0);
    EXPECT_STREQ(na.SG_NAME, "NA:--");
    EXPECT_EQ(na.SG_MODE, 1); // kept from the generator's reset
    EXPECT_EQ(na.SG_UNIT, 0);
    EXPECT_EQ(na.SG_GUI_SHOWS_AS, 0);
    EXPECT_EQ(na.SG_GUI_POS_DEFAULT, 0.0f);
    char buf[16] = "keep";
    empty.getParamShortName(6, buf);
    EXPECT_STREQ(buf, "NA");
    EXPECT_EQ(empty.getParamDefault(-1), 0.0f);
}

TEST(FxUnit, GeneratorChildReplacesEverySetting)
{
    // Compact: MA (X) and PD (default) given, MB (Y) missing, a pencil mode that is cleared.
    auto e = parse(R"(<FX A="1" B="2" C="3" D="0">
                        <SG1 D="1" MA="25000" PD="50000" PM="3" E="Mine"/>
                      </FX>)");
    FxUnit u(e.get(), 44100.0, 0, true, nullptr);
    const ShapeGeneratorData& g1 = dataOf(u, 1);
    EXPECT_FLOAT_EQ(g1.SG_GUI_X, 0.25f);
    EXPECT_EQ(g1.SG_GUI_Y, 0.0f); // the reader's default, not the computed 0.075
    EXPECT_FLOAT_EQ(g1.SG_GUI_POS_DEFAULT, 0.5f);
    EXPECT_EQ(g1.SG_PENCIL_MODE, 0);
    EXPECT_STREQ(g1.SG_NAME, "Mine");
    EXPECT_EQ(g1.SG_UNIT, 0); // missing key: the reader's default, not 7
    EXPECT_EQ(g1.ID_RK, 0);   // the address comes from the element too
    EXPECT_EQ(g1.ID_SG, 1);
    // Generators without a child keep their computed settings.
    const ShapeGeneratorData& g0 = dataOf(u, 0);
    EXPECT_STREQ(g0.SG_NAME, "Time:Delay");
    EXPECT_NEAR(g0.SG_GUI_Y, 0.075f, 1e-6);
    EXPECT_EQ(g0.ID_RK, 1);

    // Long keys, and a child past the parameter count that is ignored.
    auto l =
        parse(R"(<FX ID_SG="5"><SG3 SG_PENCIL_MODE="2" SG_GUI_X="0.1"/><SG4 SG_NAME="x"/></FX>)");
    FxUnit v(l.get(), 44100.0, 0, false, nullptr);
    ASSERT_EQ(v.paramCount, 4);
    EXPECT_FLOAT_EQ(dataOf(v, 3).SG_GUI_X, 0.1f);
    EXPECT_EQ(dataOf(v, 3).SG_PENCIL_MODE, 0);
    // Read with the other key set, the same child names nothing: all defaults.
    FxUnit w(l.get(), 44100.0, 0, true, nullptr);
    EXPECT_EQ(w.fxType, 0);
}

TEST(FxUnit, SampleRateRulesOfCreateAndPrepare)
{
    {
        FxUnit u(nullptr, 1000.0, 0, false, nullptr);
        EXPECT_EQ(u.sampleRate, 44100.0);
        EXPECT_EQ(u.dsp.delay->getSampleRate(), 44100.0);
        EXPECT_EQ(u.dsp.delay->getBufferLength(), 8 * 44100);
        runDelay(u);
        ASSERT_TRUE(delayKeptHistory(u));
        u.prepare(1000.0, 0, nullptr); // 1000 differs from the stored 44100
        EXPECT_FALSE(delayKeptHistory(u));
        EXPECT_EQ(u.dsp.delay->getSampleRate(), 44100.0);
        EXPECT_EQ(u.blockLength, 64);
        EXPECT_EQ(dataOf(u, 0).sampleRate, 1000.0); // the generators get the rate as passed
        EXPECT_EQ(dataOf(u, 0).blockSize, 64);
        runDelay(u);
        u.prepare(1000.0, 0, nullptr);
        EXPECT_FALSE(delayKeptHistory(u));
    }
    {
        FxUnit u(nullptr, 44100.0, 0, false, nullptr);
        runDelay(u);
        u.prepare(44100.0, 0, nullptr);
        EXPECT_TRUE(delayKeptHistory(u));
        EXPECT_EQ(u.blockLength, 64);
        u.prepare(44100.0, 3, nullptr); // another latency re-rates: the history is lost
        EXPECT_FALSE(delayKeptHistory(u));
        EXPECT_EQ(u.latency, 3);
        runDelay(u);
        u.prepare(std::nan(""), 3, nullptr); // NaN counts as a change every time
        EXPECT_FALSE(delayKeptHistory(u));
        runDelay(u);
        u.prepare(std::nan(""), 3, nullptr);
        EXPECT_FALSE(delayKeptHistory(u));
        EXPECT_TRUE(std::isnan(u.sampleRate));
        u.prepare(-5.0, 3, nullptr);
        EXPECT_EQ(u.sampleRate, 44100.0);
        EXPECT_EQ(u.dsp.delay->getSampleRate(), 44100.0);
        EXPECT_EQ(u.dsp.delay->getBufferLength(), 8 * 44100);
    }
    {
        // The adapter of a freeze type is reset with the new rate; its own state stays.
        auto e = parse(R"(<FX ID_SG="89"/>)");
        FxUnit u(e.get(), 44100.0, 0, false, nullptr);
        u.prepare(96000.0, 0, nullptr);
        EXPECT_EQ(u.sampleRate, 96000.0);
        EXPECT_EQ(u.dsp.objectAs<FxPluginAdapter>()->getSampleRate(), 44100.0);
    }
    {
        auto e = parse(R"(<FX ID_SG="12"/>)");
        FxUnit u(e.get(), 96000.0, 9, false, nullptr);
        EXPECT_EQ(u.dsp.noiseBleach->getSampleRate(), 96000.0);
        EXPECT_EQ(u.latency, 9);
        u.prepare(48000.0, 2, nullptr);
        EXPECT_EQ(u.dsp.noiseBleach->getSampleRate(), 48000.0);
        EXPECT_EQ(u.latency, 2);
    }
    for (int type : {14, 40, 200})
    {
        auto e = parse(("<FX ID_SG=\"" + std::to_string(type) + "\"/>").c_str());
        FxUnit u(e.get(), 500.0, 0, false, nullptr);
        EXPECT_EQ(u.sampleRate, 44100.0);
        u.prepare(88200.0, 1, nullptr);
        EXPECT_EQ(u.sampleRate, 88200.0);
        EXPECT_EQ(u.latency, 1);
        EXPECT_EQ(u.blockLength, 64);
    }
}

TEST(FxUnit, PrepareCreatesAMissingObject)
{
    FxUnit u(nullptr, 44100.0, 0, false, nullptr);
    u.dsp.destroy();
    u.prepare(44100.0, 0, nullptr); // no change: nothing is created
    EXPECT_EQ(u.dsp.delay, nullptr);
    u.prepare(48000.0, 0, nullptr);
    ASSERT_NE(u.dsp.delay, nullptr);
    EXPECT_EQ(u.dsp.delay->getSampleRate(), 48000.0);
    EXPECT_EQ(u.dsp.delay->getBufferLength(), 8 * 48000);
}

TEST(FxUnit, ResetEffectClearsOnlyDelayReverbAndAmbrelo)
{
    {
        // The noise gate keeps its state: the band cursor and the values sent stay.
        unittest::UnitRig r(FxTypeId::noiseBleach, 44100.0);
        std::vector<float> l(128, 0.1f), rr(l.size(), 0.1f);
        r.runAll(l, rr, 0, l.size());
        r.unit.resetEffect();
        EXPECT_EQ(r.unit.dsp.noiseBleach->getCursor(), 2);
        EXPECT_EQ(r.unit.dsp.noiseBleach->getCachedValue(0), 1.0f);
    }
    // The reverbs ring on after an impulse, wet only, unless the unit's reset silenced them.
    for (int type : {FxTypeId::reverb, FxTypeId::ambrelo})
        for (bool reset : {false, true})
        {
            unittest::UnitRig r(type, 44100.0);
            const int n = r.unit.paramCount;
            r.hold(n - 2, 1.0f); // Dry/Wet
            std::vector<float> l(64 * 200, 0.0f), rr(l.size(), 0.0f);
            l[64 * 4] = rr[64 * 4] = 1.0f; // after the fade-in
            r.runAll(l, rr, 0, l.size());
            if (reset)
                r.unit.resetEffect();
            std::fill(l.begin(), l.end(), 0.0f);
            std::fill(rr.begin(), rr.end(), 0.0f);
            r.runAll(l, rr, 0, l.size());
            const bool rings = std::any_of(l.begin(), l.end(), [](float x) { return x != 0.0f; });
            EXPECT_EQ(rings, !reset) << type << " reset " << reset;
        }
    // The delay forgets its history and keeps its fade.
    FxUnit d(nullptr, 44100.0, 0, false, nullptr);
    runDelay(d);
    const float fade = d.dsp.delay->getFadeValue();
    ASSERT_GT(fade, 0.0f);
    ASSERT_EQ(d.dsp.delay->getWritePosition(), 64);
    d.resetEffect();
    EXPECT_FALSE(delayKeptHistory(d));
    EXPECT_EQ(d.dsp.delay->getWritePosition(), 0);
    EXPECT_EQ(d.dsp.delay->getFadeValue(), fade);
}

TEST(FxUnit, EveryTypeConstructsPreparesAndDestroys)
{
    for (int type = -3; type <= 100; ++type)
    {
        auto e = parse(("<FX ID_SG=\"" + std::to_string(type) + "\"><SG0 PM=\"1\"/></FX>").c_str());
        for (bool compact : {false, true})
        {
            auto u = std::make_unique<FxUnit>(e.get(), 44100.0, 0, compact, nullptr);
            u->prepare(48000.0, 0, nullptr);
            u->resetEffect();
            EXPECT_EQ(u->paramGenerators.size(), static_cast<size_t>(u->getParamCount()));
            // Every generator without an element of its own carries its table entry.
            for (int i = 1; i < u->paramCount; ++i) // SG0 has an element
            {
                const FxParamEntry& p = *fxtable::findParam(u->fxType, i);
                const ShapeGeneratorData& d = dataOf(*u, i);
                const std::string name =
                    std::string(p.shortName) + ":" + fxtable::typeName(u->fxType);
                EXPECT_EQ(d.SG_NAME, name);
                EXPECT_EQ(d.SG_UNIT, p.textCode);
                EXPECT_EQ(d.SG_GUI_SHOWS_AS, p.displayCode);
                EXPECT_EQ(d.SG_GUI_POS_DEFAULT, p.defaultValue);
                EXPECT_EQ(d.SG_GUI_POS_FOLLOW_OUT, p.defaultValue);
                EXPECT_EQ(d.ID_SG, i);
                EXPECT_EQ(d.SG_PENCIL_MODE, 0);
            }
        }
    }
}

TEST(FxUnit, GeneratorAccessAndLinkFixUps)
{
    auto e = parse(R"(<FX ID_SG="3"/>)");
    FxUnit u(e.get(), 44100.0, 0, false, nullptr);
    EXPECT_EQ(u.getParamGenerator(-5), u.paramGenerators.front());
    EXPECT_EQ(u.getParamGenerator(1000), u.paramGenerators.back());
    EXPECT_EQ(u.getParamGenerator(2), u.paramGenerators[2]);

    auto set = [&](int i, int plv, int psg, int flv, int fsg)
    {
        ShapeGeneratorData& d = u.paramGenerators[static_cast<size_t>(i)]->data;
        d.CONNECTED_TO_PARENT_LV = plv;
        d.CONNECTED_TO_PARENT_SG = psg;
        d.CONNECTED_TO_CHILD_GUI_FOLLOW_LV = flv;
        d.CONNECTED_TO_CHILD_GUI_FOLLOW_SG = fsg;
    };
    set(0, 2, 5, 2, 5);
    set(1, 3, 5, 1, 1);
    set(2, 1, 5, 2, 4);
    u.shiftGeneratorLinks(2);
    EXPECT_EQ(dataOf(u, 0).CONNECTED_TO_PARENT_LV, 1);
    EXPECT_EQ(dataOf(u, 1).CONNECTED_TO_PARENT_LV, 2);
    EXPECT_EQ(dataOf(u, 2).CONNECTED_TO_PARENT_LV, 1);
    EXPECT_EQ(dataOf(u, 0).CONNECTED_TO_CHILD_GUI_FOLLOW_LV, 2); // only the parent link moves

    u.replaceGeneratorLinks(1, 5, 7, 8);
    EXPECT_EQ(dataOf(u, 0).CONNECTED_TO_PARENT_LV, 7);
    EXPECT_EQ(dataOf(u, 0).CONNECTED_TO_PARENT_SG, 8);
    EXPECT_EQ(dataOf(u, 2).CONNECTED_TO_PARENT_LV, 7);
    EXPECT_EQ(dataOf(u, 1).CONNECTED_TO_PARENT_LV, 2);
    u.replaceGeneratorLinks(2, 5, 0, 0);
    EXPECT_EQ(dataOf(u, 1).CONNECTED_TO_PARENT_LV, 0);
    EXPECT_EQ(dataOf(u, 0).CONNECTED_TO_CHILD_GUI_FOLLOW_LV, 0);
    EXPECT_EQ(dataOf(u, 0).CONNECTED_TO_CHILD_GUI_FOLLOW_SG, 0);
    EXPECT_EQ(dataOf(u, 2).CONNECTED_TO_CHILD_GUI_FOLLOW_LV, 2);

    u.setDoubleParam(0.75);
    EXPECT_EQ(u.upstreamValue, 0.75);
}

TEST(FxUnit, QueuedCommandsAreHandedToTheNode)
{
    FxUnit u(nullptr, 44100.0, 0, false, nullptr);
    EXPECT_EQ(u.queuedCount(), 0u);
    PostedCommand* reply = u.postId(ReplyId::valueReport);
    CommandBatch list;
    u.moveCommandsTo(list);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0], reply);
    EXPECT_EQ(u.queuedCount(), 0u);
    discardUnseenBatch(list);
    u.postId(ReplyId::nodeViews); // still queued at destruction: the base frees it (LeakSanitizer)
}
