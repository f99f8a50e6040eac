// Host parameters: made from the display list, polled at every block, pushed after a load.

#include "plugin/params/HostParameters.h"

#include "engine/shapes/ChoiceQuantize.h"
#include "engine/shapes/CurveTable.h"
#include "engine/shapes/ShapeGenerator.h"
#include "engine/shapes/ShapeGeneratorEngine.h"
#include "plugin/VexoAudioProcessor.h"
#include "plugin/engine/EngineNode.h"
#include "plugin/params/ParamMapEntry.h"
#include "plugin/params/ParameterText.h"
#include "tests/plugin/engine/RootNodeFixture.h"
#include "tests/support/AllocCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <set>

namespace
{

TEST(HostParameterNames, LabelsGiveTheirNameAndController)
{
    const std::pair<const char*, const char*> names[] = {
        {"+FREEZE+FX / MORPH:MORPHMENUSRC1::FREEZE when up", "FREEZE+FX / MORPH"},
        {"FILTER;   TYPE:SLAVE2::Set filter type", "FILTER TYPE"},
        {"*FILTER;   TYPE:SLAVE2::Set filter type*", "FILTER TYPE"},
        {"+COLOR;/ FEED:SLAVE7::Set Reverb color / feedback", "COLOR / FEED"},
        {"+FFT COMB:: FFT Comb Dry / Wet", "FFT COMB"},
        {"++PLAIN *LABEL", "PLAIN *LABEL"}, // no ":" keeps it all
        {"+*MIXED", "*MIXED"},              // only the leading "+" go when it starts with one
        {"**STARRED", "STARRED"},
        {":HIDDEN", ""},
        {"ONE;-TWO;THREE", "ONE TWO THREE"},
        {"  WIDE    GAP ", "WIDE GAP"},
    };
    for (const auto& [label, name] : names)
        EXPECT_EQ(hostparams::parameterName(label), juce::String(name)) << label;

    const std::pair<const char*, int> controllers[] = {
        {"X:QELMCC7:Y", 7},          {"X:QELMCC7", -1},   {":QELMCC17:", 17},
        {":QELMCC127::QELMCC3:", 3}, {":QELMCC128:", -1}, {"PLAIN", -1}};
    for (const auto& [label, n] : controllers)
        EXPECT_EQ(hostparams::midiControllerOf(label), n) << label;
}

// A root with generators listed the way the content definition lists them, so that the rebuild
// of the display list makes the host parameters. The first listed generator stands at display
// index 8, after the eight built-ins that come first.
class HostParameterList : public RootNodeFixture
{
protected:
    static constexpr int firstListed = 8;

    ShapeGenerator* expose(const char* label, int kind, int slot, float value = 0.0f,
                           int showsAs = 0)
    {
        auto* g = new ShapeGenerator();
        g->reset();
        ShapeGeneratorData& d = g->data;
        d.ID_LV = 0;
        d.ID_SG = static_cast<int>(root->structureGenerators->size());
        d.SG_MODE = 0;
        d.SG_IS_CONNECTED_TO_MASTER = true;
        d.SG_GUI_SHOWS_AS = showsAs;
        std::strncpy(d.SG_FINAL_LABEL, label, sizeof(d.SG_FINAL_LABEL) - 1);
        d.SG_UNIT = kind;
        d.SG_VPG[VEXO_VPG_VST] = slot;
        d.SG_GUI_POS_DEFAULT = value;
        d.SG_GUI_POS_CURRENT_IN = value;
        root->structureGenerators->push_back(g);
        return g;
    }

    void build() { root->rebuildListedGenerators(); }

    ParamMapEntry& entry(size_t i) { return *(*root->hostParameters)[i]; }

    ShapeGeneratorData& listed(const ParamMapEntry& e)
    {
        return root->listedGeneratorAt(e.targetIndex)->data;
    }

    // Takes the root's queued replies with this id.
    std::vector<PostedCommand*> take(int32_t id)
    {
        CommandBatch all;
        root->moveCommandsTo(all);
        std::vector<PostedCommand*> found;
        for (PostedCommand* r : all)
            if (r->id == id)
                found.push_back(r);
            else
                discardUnseenCommand(r);
        return found;
    }

    int count(int32_t id)
    {
        auto found = take(id);
        for (PostedCommand* r : found)
            discardUnseenCommand(r);
        return static_cast<int>(found.size());
    }
};

// Float parameters run 0 to 100 and show the text of their kind (the percent text for every
// framework-effect code); choice parameters hold the texts of their kind's entries.
TEST_F(HostParameterList, KindsMakeFloatOrChoiceParameters)
{
    struct Case
    {
        int kind;
        int entries;      // 0: float
        int textCallback; // float: the kind whose text it shows
    };
    const Case cases[] = {{7, 0, 7},  {11, 2, 0}, {12912, 0, 7}, {0, 0, 0},
                          {86, 0, 7}, {-4, 0, 7}, {75, 720, 0},  {25, 11, 0}};
    for (size_t i = 0; i < std::size(cases); ++i)
        expose("+P::help", cases[i].kind, static_cast<int>(i), 0.25f);
    build();
    ASSERT_EQ(root->hostParameters->size(), std::size(cases));

    for (size_t i = 0; i < std::size(cases); ++i)
    {
        const Case& c = cases[i];
        SCOPED_TRACE(c.kind);
        ParamMapEntry& e = entry(i);
        EXPECT_STREQ(e.name, "P");
        EXPECT_EQ(e.choiceCount, c.entries);
        if (c.entries == 0)
        {
            ASSERT_NE(e.floatParameter, nullptr);
            EXPECT_EQ(e.isChoice, 0);
            const auto& range = e.floatParameter->getNormalisableRange();
            EXPECT_EQ(range.start, 0.0f);
            EXPECT_EQ(range.end, 100.0f);
            EXPECT_EQ(range.interval, 0.01f);
            EXPECT_FLOAT_EQ(e.floatParameter->get(), 25.0f); // 100 x the default
            const juce::AudioProcessorParameter& asHost = *e.floatParameter;
            EXPECT_EQ(asHost.getText(0.5f, 64),
                      kindTextCallbacks[size_t(c.textCallback)](50.0f, 64));
        }
        else
        {
            ASSERT_NE(e.choiceParameter, nullptr);
            EXPECT_EQ(e.isChoice, 1);
            ASSERT_EQ(e.choiceParameter->choices.size(), c.entries);
            for (int k = 0; k < c.entries; ++k)
            {
                juce::String text;
                formatParameterText(text, c.kind, choiceIndexToNormalised(k, c.entries));
                ASSERT_EQ(e.choiceParameter->choices[k], text) << k;
            }
            EXPECT_EQ(e.choiceParameter->getIndex(), quantizeChoiceIndex(0.25f, c.entries));
        }
    }
}

// Kind 51 counts its entries from three display settings of a switch; with no count of its own
// it still gets one entry, which polls as 1, and no 0 / 0 value.
TEST_F(HostParameterList, ComputedChoiceCountsAndTheSingleEntryCase)
{
    ShapeGenerator* counted = expose("COUNTED", hostparams::computedChoiceKind, 0, 0.0f, 3);
    counted->data.FFX_PARAM[15] = 0.3f; // floor(2.7) = 2
    counted->data.FFX_PARAM[16] = 0.2f; // floor(1.8) = 1
    counted->data.FFX_PARAM[17] = 0.1f; // floor(0.9) = 0
    ShapeGenerator* scaled = expose("SCALED", hostparams::computedChoiceKind, 1, 0.0f, 2);
    scaled->data.FFX_PARAM[15] = 0.3f; // x10: 27
    scaled->data.FFX_PARAM[16] = 0.2f; // 18
    scaled->data.FFX_PARAM[17] = 0.1f; // 9
    scaled->data.FFX_PARAM[20] = 1.0f;
    expose("LONE", hostparams::computedChoiceKind, 2, 0.0f, 0);
    build();
    ASSERT_EQ(root->hostParameters->size(), 3u);

    EXPECT_EQ(entry(0).choiceCount, (0 + 1) * (1 + 1) + 2);
    EXPECT_EQ(entry(0).choiceParameter->choices.joinIntoString(","), "1,2,3,4");
    EXPECT_EQ(entry(1).choiceCount, (9 + 1) * (18 + 1) + 27);
    EXPECT_EQ(entry(1).choiceParameter->choices[216], "217");

    ParamMapEntry& lone = entry(2);
    ASSERT_EQ(lone.choiceCount, 1);
    ASSERT_EQ(lone.choiceParameter->choices.size(), 1);
    EXPECT_EQ(lone.choiceParameter->choices[0], "1");
    auto* asHost = static_cast<juce::AudioProcessorParameter*>(lone.choiceParameter);
    EXPECT_EQ(asHost->getValue(), 0.0f);
    EXPECT_EQ(asHost->getDefaultValue(), 0.0f);
    root->pollHostParameters(true, false);
    EXPECT_EQ(listed(lone).SG_GUI_POS_CURRENT_IN, 1.0f);
}

// Hosts store automation against the identifiers and show the list in its order: both come out
// the same on every build. Equal slots keep their display order (a list long enough that an
// unstable sort would mix them); the first of a slot keeps it and every later one gets the
// next number above all slots, so that no two parameters share an identifier.
TEST_F(HostParameterList, SortedStablyAndDuplicatesGetFreeIdentifiers)
{
    constexpr int n = 40;
    for (int i = 0; i < n; ++i)
        expose(("G" + juce::String(i)).toRawUTF8(), 7, (n - 1 - i) % 4);
    build();
    ASSERT_EQ(root->hostParameters->size(), size_t(n));

    std::set<int> identifiers;
    int nextFree = 4;
    size_t k = 0;
    for (int slot = 0; slot < 4; ++slot)
    {
        bool first = true;
        for (int i = 0; i < n; ++i)
        {
            if ((n - 1 - i) % 4 != slot)
                continue;
            const ParamMapEntry& e = entry(k++);
            EXPECT_STREQ(e.name, ("G" + juce::String(i)).toRawUTF8());
            EXPECT_EQ(e.targetIndex, firstListed + i);
            EXPECT_EQ(e.hostSlot, first ? slot : nextFree++);
            EXPECT_EQ(e.floatParameter->getParameterID(), juce::String(e.hostSlot));
            identifiers.insert(e.hostSlot);
            first = false;
        }
    }
    EXPECT_EQ(identifiers.size(), size_t(n));
    // Every listed generator knows its entry.
    for (size_t i = 0; i < size_t(n); ++i)
        EXPECT_EQ(listed(entry(i)).paramMapIndex, int(i));
}

// A rebuild lists generators by how they show: a control that takes a modulation generator
// becomes a shape panel, listed before the knobs. Every parameter keeps driving its own
// generator (twins on one slot included), and one whose generator is no longer listed drives
// nothing.
TEST_F(HostParameterList, ParametersFollowTheirGeneratorsWhenTheListReorders)
{
    expose("A", 7, 0);
    ShapeGenerator* b = expose("B", 7, 1);
    expose("C", 7, 2);
    ShapeGenerator* twin = expose("C TWIN", 7, 2);
    ShapeGenerator* gone = expose("GONE", 7, 3);
    build();
    ASSERT_EQ(root->hostParameters->size(), 5u);

    twin->data.SG_GUI_SHOWS_AS = 5;
    b->data.SG_GUI_SHOWS_AS = 5;
    gone->data.SG_IS_CONNECTED_TO_MASTER = false;
    build();
    const char* const names[] = {"A", "B", "C", "C TWIN"};
    for (size_t i = 0; i < 4; ++i)
    {
        const ParamMapEntry& e = entry(i);
        ASSERT_STREQ(e.name, names[i]);
        ASSERT_NE(root->listedGeneratorAt(e.targetIndex), nullptr) << e.name;
        EXPECT_STREQ(listed(e).SG_FINAL_LABEL, names[i]);
        EXPECT_EQ(listed(e).paramMapIndex, int(i));
    }
    ParamMapEntry& lost = entry(4);
    EXPECT_EQ(lost.targetIndex, -1);

    const size_t listedCount = root->listedGenerators->size();
    entry(0).floatParameter->setValueNotifyingHost(0.75f);
    lost.floatParameter->setValueNotifyingHost(0.25f);
    root->pollHostParameters(false, true);
    EXPECT_EQ((*root->structureGenerators)[0]->data.SG_GUI_POS_CURRENT_IN, 0.75f);
    EXPECT_NE(b->data.SG_GUI_POS_CURRENT_IN, 0.25f);
    EXPECT_NE(gone->data.SG_GUI_POS_CURRENT_IN, 0.25f);
    EXPECT_EQ(root->listedGenerators->size(), listedCount);
}

// The first of two twins leaving the list keeps its parameter from passing to the second.
TEST_F(HostParameterList, ATwinLeavingTheListLeavesTheOtherItsOwnParameter)
{
    ShapeGenerator* first = expose("D", 7, 4);
    expose("D TWIN", 7, 4);
    build();
    ASSERT_EQ(root->hostParameters->size(), 2u);

    first->data.SG_IS_CONNECTED_TO_MASTER = false;
    build();
    EXPECT_EQ(entry(0).targetIndex, -1);
    ASSERT_NE(root->listedGeneratorAt(entry(1).targetIndex), nullptr);
    EXPECT_STREQ(listed(entry(1)).SG_FINAL_LABEL, "D TWIN");
}

TEST_F(HostParameterList, ChoicePollsAsIndexOverCountMinusOne)
{
    expose("TEN", 5, 0); // 10 entries
    build();
    ParamMapEntry& e = entry(0);
    ASSERT_EQ(e.choiceCount, 10);
    const std::pair<int, float> cases[] = {{3, 0.33333334f}, {9, 1.0f}, {0, 0.0f}, {1, 1.0f / 9}};
    for (const auto& [index, expected] : cases)
    {
        *e.choiceParameter = index;
        root->pollHostParameters(false, true);
        EXPECT_EQ(listed(e).SG_GUI_POS_CURRENT_IN, expected) << index;
        EXPECT_EQ((*root->structureGenerators)[0]->data.SG_GUI_POS_CURRENT_IN, expected);
        EXPECT_EQ(e.lastValue.load(), expected);
    }
}

// A host change reaches the listed copy and the live generator and reports its text; an
// unchanged value does nothing, unless a gesture is open or the block restarts.
TEST_F(HostParameterList, PollingAppliesChangesGesturesAndRestarts)
{
    ShapeGenerator* live = expose("+MIX::help", 7, 0, 0.5f);
    build();
    ParamMapEntry& e = entry(0);
    root->pollHostParameters(true, false);
    count(ReplyId::parameterText);

    e.floatParameter->setValueNotifyingHost(0.25f);
    root->pollHostParameters(false, true);
    EXPECT_EQ(live->data.SG_GUI_POS_CURRENT_IN, 0.25f);
    EXPECT_EQ(live->data.SGC_GUI_CURRENT_IN[SGC_IN], 0.25f);
    EXPECT_EQ(listed(e).SG_GUI_POS_CURRENT_IN, 0.25f);
    auto texts = take(ReplyId::parameterText);
    ASSERT_EQ(texts.size(), 1u);
    juce::String expected;
    formatParameterText(expected, 7, 0.25f);
    EXPECT_STREQ(texts[0]->block, expected.toRawUTF8());
    EXPECT_EQ(texts[0]->ints[0], firstListed);
    discardUnseenCommand(texts[0]);

    root->pollHostParameters(false, true);
    EXPECT_EQ(count(ReplyId::parameterText), 0);

    e.gestureActive = 1;
    for (int block = 0; block < 3; ++block)
    {
        root->pollHostParameters(false, true);
        EXPECT_TRUE(live->data.gestureActive);
        EXPECT_EQ(count(ReplyId::parameterText), 1) << block;
    }
    e.gestureActive = 0;
    root->pollHostParameters(false, true);
    EXPECT_EQ(count(ReplyId::parameterText), 0);

    live->data.SG_GUI_POS_CURRENT_IN = 0.9f;
    root->pollHostParameters(true, false);
    EXPECT_EQ(live->data.SG_GUI_POS_CURRENT_IN, 0.25f);
}

uint32_t fakeNowMs = 0;
uint32_t fakeClock()
{
    return fakeNowMs;
}

// After a load, a float the host moved during playback 5 s ago keeps the host's value; one moved
// 15 s ago, or moved while stopped, takes the engine's; a choice always does.
TEST_F(HostParameterList, PushKeepsWhatTheHostMovedAMomentAgo)
{
    root->hostClockMs = &fakeClock;
    ShapeGenerator* recent = expose("RECENT", 7, 0);
    ShapeGenerator* old = expose("OLD", 7, 1);
    ShapeGenerator* stopped = expose("STOPPED", 7, 2);
    ShapeGenerator* choice = expose("CHOICE", 11, 3);
    build();

    fakeNowMs = 1000000 - 15000;
    entry(1).floatParameter->setValueNotifyingHost(0.2f);
    root->pollHostParameters(false, true);
    fakeNowMs = 1000000 - 5000;
    entry(0).floatParameter->setValueNotifyingHost(0.1f);
    root->pollHostParameters(false, true);
    entry(2).floatParameter->setValueNotifyingHost(0.3f);
    root->pollHostParameters(false, false);
    EXPECT_EQ(entry(2).lastHostChangeMs.load(), 0u);

    // What a state load leaves in the engine.
    for (ShapeGenerator* g : {recent, old, stopped, choice})
        g->data.SG_GUI_POS_CURRENT_IN = 1.0f;

    fakeNowMs = 1000000;
    HostParameterPush push(*root);
    push.apply();
    const auto& pushed = push.values();
    ASSERT_EQ(pushed.size(), 3u);
    EXPECT_EQ(pushed[0].entry, &entry(1));
    EXPECT_EQ(pushed[1].entry, &entry(2));
    EXPECT_EQ(pushed[2].entry, &entry(3));
    for (const HostPushValue& p : pushed)
        EXPECT_EQ(p.value, 1.0f);
    EXPECT_EQ(listed(entry(0)).SG_GUI_POS_CURRENT_IN, 0.1f);
    EXPECT_EQ(listed(entry(1)).SG_GUI_POS_CURRENT_IN, 1.0f);
    EXPECT_EQ(count(ReplyId::hostValuesPushed), 1);

    push.completed();
    EXPECT_FLOAT_EQ(entry(0).floatParameter->get(), 10.0f);
    EXPECT_FLOAT_EQ(entry(1).floatParameter->get(), 100.0f);
    EXPECT_FLOAT_EQ(entry(2).floatParameter->get(), 100.0f);
    EXPECT_EQ(entry(3).choiceParameter->getIndex(), 1);
}

// Every block polls every parameter: with nothing changed that costs no allocation.
TEST(HostParameterPolling, UnchangedValuesAllocateNothing)
{
    VexoAudioProcessor processor;
    ASSERT_EQ(processor.getParameters().size(), 7);
    processor.root->pollHostParameters(true, true);
    testsupport::AllocCounter allocations;
    for (int i = 0; i < 100; ++i)
        processor.root->pollHostParameters(false, i % 2 == 0);
    EXPECT_EQ(allocations.count(), 0u);
}

} // namespace
