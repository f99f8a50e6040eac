/*
 * Exercises the list of display elements from installation to host edits. Installing a list takes
 * ownership of its elements and rebuilds what is derived from them: visibility by name tag, curves
 * for shapes, and the indices of special elements. Later updates, texts and user edits address an
 * element by its index in that list. An edit runs from the element through its map entry to a real
 * host parameter, and a listener records the order in which values and gestures arrive there. Host
 * parameters must be bound before an edit can succeed.
 */
#include "gui/mainview/DisplayElements.h"

#include "plugin/commands/CommandIds.h"
#include "plugin/commands/PostCommand.h"
#include "plugin/params/ParamMapEntry.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace
{
// Builds an element with only a name, a kind and an output. The output goes to positions[1], the
// value by which master elements switch their slaves; snprintf cuts a name that does not fit the
// label.
std::unique_ptr<NodeViewState> element(const char* name, int kind = 9, float out = 0.0f)
{
    auto e = std::make_unique<NodeViewState>();
    std::snprintf(e->finalLabel, sizeof(e->finalLabel), "%s", name);
    e->viewKind = kind;
    e->positions[1] = out;
    return e;
}

// The segments divide 0 to 1 evenly and zigzag between heights 0 and 1. With two segments they run
// (0, 0) to (0.5, 1) and (0.5, 1) to (1, 0), so neighbours join without a gap.
std::unique_ptr<Shape> shapeWithSp(float sp, int segments = 1)
{
    auto s = std::make_unique<Shape>();
    for (int i = 0; i < segments; ++i)
        s->segments.emplace_back(ShapeSegment(float(i) / float(segments), float(i % 2), 0.5f, 0.5f,
                                              float(i + 1) / float(segments), float((i + 1) % 2)));
    s->SP = sp;
    return s;
}

// The list is taken by value and its pointers are moved out, so callers give up their elements and
// reach them afterwards only through the installed list.
std::unique_ptr<DisplayElements::ElementList> listOf(std::vector<std::unique_ptr<NodeViewState>> v)
{
    auto l = std::make_unique<DisplayElements::ElementList>();
    for (auto& e : v)
        l->push_back(std::move(e));
    return l;
}

std::unique_ptr<DisplayElements::ElementList> plainList(int n)
{
    auto l = std::make_unique<DisplayElements::ElementList>();
    for (int i = 0; i < n; ++i)
        l->push_back(element(("E" + std::to_string(i)).c_str()));
    return l;
}

// Sends the element's present grid, count and other positions back unchanged, so the output is the
// only value that differs. The index must be valid because the element is dereferenced first.
void setOut(DisplayElements& m, int index, float out)
{
    const NodeViewState& e = *m.element(index);
    m.applyUpdate(index, e.gridX, e.gridY, e.shapeCount, e.positions[0], out, e.positions[2],
                  nullptr, nullptr);
}

TEST(DisplayElements, SlavesFollowTheirMastersAndInverseSlavesTheOpposite)
{
    DisplayElements m;
    std::vector<std::unique_ptr<NodeViewState>> v;
    v.push_back(element("ON:MASTER2:", 23, 0.7f)); // 0
    v.push_back(element("A:SLAVE2:"));             // 1
    v.push_back(element("B:SLAVEINV2:"));          // 2
    v.push_back(element("C:MASTER1:", 23, 1.0f));  // 3
    v.push_back(element("D:MASTER32:", 23, 1.0f)); // 4
    v.push_back(element("E:SLAVE1::SLAVE32:"));    // 5
    // If the number were matched by its first digit alone, this output of 0 would count for master
    // 1 and hide element 5 from the start.
    v.push_back(element("F:MASTER12:", 23, 0.0f)); // 6: not master 1
    m.installList(listOf(std::move(v)));

    struct Step
    {
        // An index of -1 checks the state straight after installation. The steps build on each
        // other: element 5 needs masters 1 and 32 both on, so 0.49 on element 4 hides it, and it
        // stays hidden in the last step. There 0.5 switches master 2 on, which puts the threshold
        // at 0.5 inclusive.
        int master;
        float out;
        bool slave, inverse, both;
    } steps[] = {
        {-1, 0.0f, true, false, true},  {0, 0.3f, false, true, true},
        {3, 0.2f, false, true, false},  {3, 0.9f, false, true, true},
        {4, 0.49f, false, true, false}, {0, 0.5f, true, false, false},
    };
    for (const Step& s : steps)
    {
        if (s.master >= 0)
            setOut(m, s.master, s.out);
        const std::string at =
            "after element " + std::to_string(s.master) + " at " + std::to_string(s.out);
        EXPECT_EQ(m.visible(1), s.slave) << at;
        EXPECT_EQ(m.visible(2), s.inverse) << at;
        EXPECT_EQ(m.visible(5), s.both) << at;
        EXPECT_TRUE(m.visible(0));
    }
    EXPECT_EQ(DisplayElements::masterNumberOf(*m.element(6)), 12);

    // A new list without tags at these places: every mask is rebuilt, everything shows.
    m.installList(plainList(7));
    for (int i = 0; i < 7; ++i)
        EXPECT_TRUE(m.visible(i)) << i;
}

TEST(DisplayElements, ListsOf256OrMoreAreDiscardedAndCurvesFollowTheNewList)
{
    DisplayElements m;
    // Index 3 gets a curve here and has no shape in the later list, which is how a curve left over
    // from the old list would show up.
    auto first = plainList(DisplayElements::maxElements);
    (*first)[3]->shape = shapeWithSp(2.0f);
    m.installList(std::move(first));
    EXPECT_EQ(m.size(), 255);
    ASSERT_NE(m.curve(3), nullptr);
    EXPECT_EQ(m.curve(3)->speed, 2.0f);

    m.installList(plainList(256));
    EXPECT_EQ(m.size(), 255) << "the old list stays";

    // A shape of 60 or more segments is reduced to its corners before it is drawn.
    auto second = plainList(4);
    (*second)[1]->shape = shapeWithSp(1.0f, 80);
    (*second)[1]->shape->segments.clear();
    // Clearing the segments kept the shape's speed. These 100 flat steps form one level run, which
    // the reduction brings down to two segments and hence two curve points.
    for (int i = 0; i < 100; ++i)
        (*second)[1]->shape->segments.emplace_back(
            ShapeSegment(i / 100.0f, 0.5f, 0.5f, 0.5f, (i + 1) / 100.0f, 0.5f));
    m.installList(std::move(second));
    EXPECT_EQ(m.curve(3), nullptr) << "the old element's curve is not drawn on the new one";
    ASSERT_NE(m.curve(1), nullptr);
    EXPECT_EQ(m.curve(1)->points.size(), 2u);
}

TEST(DisplayElements, SpectrumAndAutoRecordElementsAreFoundAgainInEveryNewList)
{
    DisplayElements m;
    std::vector<std::unique_ptr<NodeViewState>> v;
    v.push_back(element("AUTO RECORD"));
    v.push_back(element("FREEZE:FFTVISUAL"));
    m.installList(listOf(std::move(v)));
    EXPECT_EQ(m.spectrumElement, 1);
    EXPECT_EQ(m.autoRecordElement, 0);

    v.clear();
    v.push_back(element("X"));
    v.push_back(element("Y"));
    v.push_back(element("FREEZE:FFTVISUAL"));
    v.push_back(element("AUTO RECORD 2"));
    m.installList(listOf(std::move(v)));
    EXPECT_EQ(m.spectrumElement, 2);
    EXPECT_EQ(m.autoRecordElement, 3);

    m.installList(plainList(2));
    EXPECT_EQ(m.spectrumElement, -1);
    // The value is stored even when the list holds no such element, so the index and the value
    // have to be checked separately.
    m.findAutoRecordElement(0.25f);
    EXPECT_EQ(m.autoRecordElement, -1);
    EXPECT_EQ(m.autoRecordValue, 0.25f);
}

// A processor to attach real host parameters to, and a listener that records what reaches it.
struct ParameterHost : juce::AudioProcessor
{
    const juce::String getName() const override { return "host"; }
    void prepareToPlay(double, int) override {}
    void releaseResources() override {}
    void processBlock(juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram(int) override {}
    const juce::String getProgramName(int) override { return {}; }
    void changeProgramName(int, const juce::String&) override {}
    void getStateInformation(juce::MemoryBlock&) override {}
    void setStateInformation(const void*, int) override {}
};

struct Recorder : juce::AudioProcessorParameter::Listener
{
    std::vector<std::string> events;
    void parameterValueChanged(int index, float value) override
    {
        // Value and gesture events share one list of strings, so a single comparison covers both
        // content and order. Three decimals keep float noise out of the text.
        char t[64];
        std::snprintf(t, sizeof(t), "p%d=%.3f", index, double(value));
        events.emplace_back(t);
    }
    void parameterGestureChanged(int index, bool starting) override
    {
        events.push_back("p" + std::to_string(index) + (starting ? " begin" : " end"));
    }
};

// Wires three host parameters to four elements in both directions. An element's hostPosition is an
// index into the entry list, while an entry's targetIndex names an element. Elements 1 and 3 share
// entry 0, whose targetIndex can name only element 1. Member order matters: commands must exist
// before m receives its address, and host is destroyed last because it owns the parameters behind
// the raw pointers.
struct Edits : ::testing::Test
{
    ParameterHost host;
    juce::AudioParameterFloat* knob = nullptr;
    SteppedParameter* choice = nullptr;
    juce::AudioParameterFloat* power = nullptr;
    ParamMapEntry entries[3];
    std::vector<ParamMapEntry*> list{&entries[0], &entries[1], &entries[2]};
    POST_COMMAND commands;
    DisplayElements m{&commands};
    Recorder recorder;

    Edits()
    {
        knob = new juce::AudioParameterFloat(juce::ParameterID("0", 1), "Knob", 0.0f, 1.0f, 0.25f);
        choice = new SteppedParameter(juce::ParameterID("1", 1), "Mode",
                                      {"a", "b", "c", "d", "e"}, 3);
        power = new juce::AudioParameterFloat(juce::ParameterID("2", 1), "Power", 0.0f, 1.0f, 0.0f);
        // The order of these calls fixes the parameter indices that appear in the recorded events:
        // p0 is the knob, p1 the choice, p2 the power switch.
        host.addParameter(knob);
        host.addParameter(choice);
        host.addParameter(power);
        entries[0].floatParameter = knob;
        entries[0].targetIndex = 1;
        entries[1].isChoice = 1;
        entries[1].choiceParameter = choice;
        entries[1].choiceCount = 5;
        entries[1].targetIndex = 2;
        entries[2].floatParameter = power;
        entries[2].targetIndex = 0;

        std::vector<std::unique_ptr<NodeViewState>> v;
        v.push_back(element("POWER:MASTER4:", 23, 0.0f)); // 0
        v.push_back(element("+KNOB:SLAVE4:", 17));        // 1
        v.push_back(element("*MODE", 23));                // 2
        v.push_back(element("DRAGGED", 9));               // 3: fed by the knob too
        v[0]->hostPosition = 2;
        v[1]->hostPosition = 0;
        v[2]->hostPosition = 1;
        v[3]->hostPosition = 0;
        m.installList(listOf(std::move(v)));
        // Listening starts after the list is installed, so the tests see only the events they
        // cause themselves.
        for (auto* p : host.getParameters())
            p->addListener(&recorder);
    }
    ~Edits() override
    {
        // The recorder is declared after host and so is destroyed before it; it has to be detached
        // while both still exist.
        for (auto* p : host.getParameters())
            p->removeListener(&recorder);
    }
    // Takes the waiting commands out of the queue and copies their ids before the batch is
    // discarded, since the batch holds pointers.
    std::vector<int> postedIds()
    {
        CommandBatch batch;
        commands.moveCommandsTo(batch);
        std::vector<int> ids;
        for (auto* r : batch)
            ids.push_back(r->id);
        discardUnseenBatch(batch);
        return ids;
    }
};

TEST_F(Edits, BindingCopiesTheHostValuesOnceAndRefusalsChangeNothing)
{
    EXPECT_FALSE(m.setElementValue(1, 0, 0.5f)) << "no host parameters bound yet";
    EXPECT_TRUE(recorder.events.empty());

    m.setHostParameters(&list);
    EXPECT_FLOAT_EQ(m.element(1)->positions[0], 0.25f);
    // Index 3 of five choices is 3 / (5 - 1) = 0.75 on the host's 0 to 1 scale.
    EXPECT_FLOAT_EQ(m.element(2)->positions[1], 0.75f) << "choice 3 of 5";
    std::vector<ParamMapEntry*> other;
    m.setHostParameters(&other);
    EXPECT_EQ(m.hostParameters, &list) << "only the first binding counts";

    // The list has four elements, so 4 is the first index past its end.
    for (int bad : {-1, 4, 300})
        EXPECT_FALSE(m.setElementValue(bad, 0, 0.5f)) << bad;
    EXPECT_TRUE(recorder.events.empty());
}

TEST_F(Edits, ValuesAreClampedSteppedAndGoThroughTheHostParameter)
{
    m.setHostParameters(&list);
    entries[0].gestureActive = 0;
    EXPECT_TRUE(m.setElementValue(1, 0, 1.7f)) << "its name starts with +";
    EXPECT_EQ(knob->get(), 1.0f);

    m.element(1)->parameters[DisplayElements::paramStepCount] = 0.05f; // five positions
    // Five positions lie 0.25 apart: 0.6 * 4 = 2.4 rounds to 2, and 2 / 4 gives 0.5.
    EXPECT_TRUE(m.setElementValue(1, 0, 0.6f));
    EXPECT_EQ(knob->get(), 0.5f);

    // A choice's one-shot gesture: begin, set, end, and the element takes the value.
    recorder.events.clear();
    // 0.26 * 4 = 1.04 selects index 1, yet the element and the host event keep the unrounded 0.26.
    EXPECT_TRUE(m.setElementValue(2, 3, 0.26f));
    EXPECT_EQ(choice->getIndex(), 1);
    EXPECT_EQ(m.element(2)->positions[0], 0.26f);
    const std::vector<std::string> oneShot{"p1 begin", "p1=0.260", "p1 end"};
    EXPECT_EQ(recorder.events, oneShot);
    EXPECT_EQ(entries[1].gestureActive, 0);
}

TEST_F(Edits, EditingASlaveSwitchesItsMasterOnBeforeTheGestureBegins)
{
    m.setHostParameters(&list);
    ASSERT_FALSE(m.visible(1));
    // The second argument picks the gesture phase: 1 begins and sets, 2 ends, and 3 does all of it
    // at once.
    EXPECT_TRUE(m.setElementValue(1, 1, 0.4f));
    // The master, parameter 2, is set to 1 without a gesture of its own and before the knob's
    // gesture opens, so the two are not nested.
    const std::vector<std::string> expected{"p2=1.000", "p0 begin", "p0=0.400"};
    EXPECT_EQ(recorder.events, expected);
    EXPECT_EQ(postedIds(), std::vector<int>{CommandId::resetValueTexts});
    EXPECT_EQ(entries[0].gestureActive, 1);
    // While the gesture is open the element shows what the user set.
    EXPECT_EQ(m.element(1)->positions[0], 0.4f);
    EXPECT_EQ(m.element(1)->positions[2], 0.4f);

    // An update for the element being dragged keeps its values but takes the counts.
    m.activeElement = 3;
    m.element(3)->positions[0] = 0.4f;
    m.applyUpdate(3, 4, 2, 7, 0.9f, 0.8f, 0.7f, nullptr, nullptr);
    EXPECT_EQ(m.element(3)->positions[0], 0.4f);
    EXPECT_EQ(m.element(3)->positions[1], 0.0f);
    EXPECT_EQ(m.element(3)->gridX, 4);
    EXPECT_EQ(m.element(3)->shapeCount, 7);

    recorder.events.clear();
    m.setElementValue(1, 2, 0.4f);
    // Closing the gesture sends no value, although 0.4 is passed along with it.
    EXPECT_EQ(recorder.events, std::vector<std::string>{"p0 end"});
    EXPECT_EQ(entries[0].gestureActive, 0);
}

TEST(DisplayElements, TextsAreCopiedOnceAndANullTextFlashesAPlusElement)
{
    DisplayElements m;
    std::vector<std::unique_ptr<NodeViewState>> v;
    v.push_back(element("+GAIN", 23));
    v.push_back(element("LEVEL"));
    m.installList(listOf(std::move(v)));

    m.setElementText(0, "3 dB", false);
    // For the + element the text lands in altText; the plain element further down receives its
    // text in the text field.
    EXPECT_STREQ(m.element(0)->altText, "3 dB");
    // Cleared by hand so that the next check sees only the effect of the second call.
    m.repaintRequested = false;
    m.setElementText(0, "3 dB", false);
    EXPECT_FALSE(m.repaintRequested) << "the same text again changes nothing";

    m.setElementText(0, nullptr, false);
    EXPECT_STREQ(m.element(0)->text, "");
    EXPECT_STREQ(m.element(0)->altText, "3 dB");
    EXPECT_EQ(m.element(0)->flash, 3.0f) << "a switch flashes at 3";

    m.setElementText(1, nullptr, true);
    EXPECT_EQ(m.element(1)->flash, 0.0f) << "only + elements flash";
    m.setElementText(7, "x", true); // outside: ignored

    // A text longer than the field is cut on a character boundary.
    std::string longText(126, 'a');
    // Each of the two added characters takes two bytes, making 130 in all. The expected result
    // ends after byte 126: a character that does not fit whole is dropped rather than leaving its
    // first byte behind.
    longText += "\xc3\xa9\xc3\xa9";
    m.setElementText(1, longText.c_str(), false);
    EXPECT_EQ(std::string(m.element(1)->text), std::string(126, 'a'));
}

TEST(DisplayElements, NameTagsAreCachedAfterTheirFirstAnswer)
{
    auto e = element("WIDTH:ISBIPOLAR::NOBACK:");
    EXPECT_TRUE(DisplayElements::isBipolarElement(*e));
    // The label loses its tag after the first query and the answer stays true, so renaming an
    // element in place does not refresh its tags.
    std::snprintf(e->finalLabel, sizeof(e->finalLabel), "WIDTH");
    EXPECT_TRUE(DisplayElements::isBipolarElement(*e)) << "the cached answer";
    EXPECT_FALSE(DisplayElements::showsTrail(*element("A:NOTRAIL:")));
    EXPECT_TRUE(DisplayElements::showsFlash(*element("A:NOTRAIL:")));

    // The cases separate the two sides of the colon. NOTE counts in the part before it, or in the
    // whole name when there is no colon, while PITCH24 counts only after it. Swapping the two, as
    // in the second case, matches neither.
    struct Case
    {
        const char* name;
        bool note, pitch;
    } cases[] = {
        {"NOTE:PITCH24", true, true},
        {"PITCH24:NOTE", false, false},
        {"KEYNOTE", true, false},
        {"A:B PITCH24 C", false, true},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(DisplayElements::isNoteLabel(*element(c.name)), c.note) << c.name;
        EXPECT_EQ(DisplayElements::isPitch24Label(*element(c.name)), c.pitch) << c.name;
    }
}

TEST(DisplayElements, GridLayoutPutsTheCentredExtraRowFirst)
{
    auto t = element("GRID", 23);
    t->x = 0.1f;
    t->y = 0.2f;
    t->w = 0.4f;
    t->h = 0.3f;
    t->shape = shapeWithSp(1.0f);
    // Four columns by two rows plus two extra cells make ten.
    auto cells = DisplayElements::layoutElementGrid(*t, 4, 2, 2, 1.0f, 0.5f);
    ASSERT_NE(cells, nullptr);
    ASSERT_EQ(cells->size(), 10u);
    // The extra row shares the height, so a cell is 0.4 / 4 wide and 0.3 / 3 high. Margins are
    // 0.035 across and 0.0175 down, taken off on both sides, which leaves 0.03 by 0.065.
    const float cw = 0.1f, ch = 0.1f, mx = cw * 0.35f, my = ch * 0.35f * 0.5f;
    // The extra row: centred, over columns 1 and 2, below the two rows.
    EXPECT_FLOAT_EQ((*cells)[0]->x, 1 * cw + mx + 0.1f);
    EXPECT_FLOAT_EQ((*cells)[1]->x, 2 * cw + mx + 0.1f);
    EXPECT_FLOAT_EQ((*cells)[0]->y, 2 * ch + my + 0.2f);
    // Then row 1 before row 0.
    EXPECT_FLOAT_EQ((*cells)[2]->y, 1 * ch + my + 0.2f);
    EXPECT_FLOAT_EQ((*cells)[9]->y, 0 * ch + my + 0.2f);
    EXPECT_FLOAT_EQ((*cells)[9]->x, 3 * cw + mx + 0.1f);
    EXPECT_FLOAT_EQ((*cells)[5]->w, cw - 2 * mx);
    EXPECT_FLOAT_EQ((*cells)[5]->h, ch - 2 * my);
    // Cells take the name of their template but not its shape.
    EXPECT_EQ((*cells)[5]->shape, nullptr);
    EXPECT_STREQ((*cells)[5]->finalLabel, "GRID");

    EXPECT_EQ(DisplayElements::layoutElementGrid(*t, 0, 2, 0, 1.0f, 1.0f), nullptr);
    // The extra row may hold more cells than there are columns: 3 * 2 + 5 = 11.
    EXPECT_EQ(DisplayElements::layoutElementGrid(*t, 3, 2, 5, 1.0f, 1.0f)->size(), 11u);
}

TEST(DisplayElements, AShapeUpdateKeepsTheElementsShapeButFollowsTheSpeed)
{
    DisplayElements m;
    std::vector<std::unique_ptr<NodeViewState>> v;
    v.push_back(element("MORPH", 10));
    v[0]->shape = shapeWithSp(1.0f);
    m.installList(listOf(std::move(v)));
    // Kept to compare identity later: the update must alter this object, not replace it.
    Shape* own = m.element(0)->shape.get();

    m.applyUpdate(0, 16, 16, 1, 0.5f, 0.5f, 0.5f, shapeWithSp(2000.0f, 3), nullptr);
    EXPECT_EQ(m.element(0)->shape.get(), own);
    EXPECT_EQ(own->SP, 1000.0f) << "clamped";
    // The curve follows the three segments of the incoming shape, although the element keeps its
    // own one-segment shape.
    EXPECT_EQ(m.curve(0)->points.size(), 3u);
    EXPECT_TRUE(m.repaintRequested);

    TriggerRecord run;
    run.playing = 1;
    run.slot = 9;
    // With no shape passed, the trigger record is still taken over.
    m.applyUpdate(0, 16, 16, 1, 0.5f, 0.5f, 0.5f, nullptr, &run);
    EXPECT_EQ(m.element(0)->trigger.slot, 9);
    m.applyUpdate(5, 16, 16, 1, 0.5f, 0.5f, 0.5f, shapeWithSp(3.0f), nullptr); // freed
}
} // namespace
