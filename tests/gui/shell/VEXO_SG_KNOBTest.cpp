// The rotary knob and its captioned holder: the drag rule with its re-basing at the limits, the
// wheel, the double-click, the hit circle, and the ids both post to their parents, in order.

#include "gui/shell/VEXO_SG_KNOB.h"
#include "gui/shell/VEXO_KNOB_SHOW.h"

#include "gui/shell/GuiCommandIds.h"
#include "tests/support/GuiEvents.h"
#include "tests/support/MessageLoop.h"

#include <gtest/gtest.h>

namespace
{
using testsupport::dragAt;
using testsupport::mouseAt;

// Centre of the 200 x 200 knob, in its own coordinates; the gestures of KnobRig are measured from
// here.
constexpr juce::Point<float> press{100.0f, 100.0f};

// A knob bound to a value it writes through, under a parent that records command ids. The lambda
// keeps the rig's address, so a rig must stay where it was built. Members go in reverse order: the
// knob ends before the parent and the value.
struct KnobRig
{
    explicit KnobRig(float start)
    {
        value.value = start;
        knob.bind(value);
        // A release asks for the mouse pointer to be put back; recording the target keeps a test
        // run from moving the real pointer.
        knob.movePointer = [this](const juce::MouseInputSource&, juce::Point<float> p)
        { pointerMovedTo.push_back(p); };
        parent.setSize(300, 300);
        parent.setVisible(true);
        parent.addAndMakeVisible(knob);
        knob.setBounds(0, 0, 200, 200);
    }
    void down() { knob.mouseDown(mouseAt(knob, press)); }
    // Drags to `dy` pixels below the press point (negative: above).
    void dragTo(float dy)
    {
        knob.mouseDrag(dragAt(knob, press, press + juce::Point<float>(0, dy)));
    }
    void up(float dy) { knob.mouseUp(dragAt(knob, press, press + juce::Point<float>(0, dy))); }
    // Commands arrive through the message queue, so the loop has to run before the ids are read.
    // The list is not cleared: a second call returns the earlier ids too.
    std::vector<int> posted()
    {
        testsupport::runMessageLoopFor(20);
        return parent.ids;
    }
    KnobValue value;
    testsupport::RecordingParent parent;
    VEXO_SG_KNOB knob;
    std::vector<juce::Point<float>> pointerMovedTo;
};
} // namespace

TEST(RotaryKnob, DragRuleRebasesAtTheLimits)
{
    juce::ScopedJuceInitialiser_GUI juce;
    struct Step
    {
        float dy;
        float expected;
    };
    struct Case
    {
        const char* name;
        float start;
        std::vector<Step> steps;
    };
    // Full travel takes 250 pixels, so 100 up adds 0.4. At a limit, the value and the pointer
    // position there become the new base: 100 down from 0.2 gives 0, and 90 then counts as 10 up,
    // 10 / 250 = 0.04. Without the new base it would be 0.2 - 0.36, still held at 0. Whole pixels
    // count: 10.6 becomes 11, hence 0.544.
    const Case cases[] = {
        {"100 up from 0.2", 0.2f, {{-100.0f, 0.6f}}},
        {"100 down from 0.2, then 10 back up", 0.2f, {{100.0f, 0.0f}, {90.0f, 0.04f}}},
        {"past the top, then back", 0.9f, {{-50.0f, 1.0f}, {-80.0f, 1.0f}, {-70.0f, 0.96f}}},
        {"held at 0 while going further", 0.1f, {{50.0f, 0.0f}, {80.0f, 0.0f}, {120.0f, 0.0f}}},
        {"half pixels round", 0.5f, {{-10.4f, 0.54f}, {-10.6f, 0.544f}}},
    };
    for (const auto& c : cases)
    {
        KnobRig rig(c.start);
        rig.down();
        for (const auto& s : c.steps)
        {
            rig.dragTo(s.dy);
            EXPECT_NEAR(rig.value.value, s.expected, 1e-5f) << c.name << " at dy " << s.dy;
        }
        // Every step posted a value write, also the ones held at a limit.
        std::vector<int> expected{GuiCommandId::knobPressed};
        expected.insert(expected.end(), c.steps.size(), GuiCommandId::knobValue);
        EXPECT_EQ(rig.posted(), expected) << c.name;
    }
}

TEST(RotaryKnob, PressDragReleaseAndThePointerComingBack)
{
    juce::ScopedJuceInitialiser_GUI juce;
    KnobRig rig(0.5f);
    // The release has to send the pointer here, in screen coordinates, and not to the spot 30
    // pixels higher where the drag ended.
    const auto pressOnScreen = rig.knob.localPointToGlobal(press);
    rig.down();
    EXPECT_TRUE(rig.knob.isDragging);
    rig.dragTo(-30.0f);
    rig.up(-30.0f);
    EXPECT_FALSE(rig.knob.isDragging);
    EXPECT_EQ(rig.posted(), (std::vector<int>{GuiCommandId::knobPressed, GuiCommandId::knobValue,
                                              GuiCommandId::knobReleased}));
    ASSERT_EQ(rig.pointerMovedTo.size(), 1u);
    EXPECT_EQ(rig.pointerMovedTo[0], pressOnScreen);
}

TEST(RotaryKnob, DoubleClickAndWheel)
{
    juce::ScopedJuceInitialiser_GUI juce;
    {
        KnobRig rig(0.7f);
        rig.value.defaultValue = 0.25f;
        // Goes to the default exactly and posts one value id, with no pressed or released id
        // around it.
        rig.knob.mouseDoubleClick(mouseAt(rig.knob, press));
        EXPECT_EQ(rig.value.value, 0.25f);
        EXPECT_EQ(rig.posted(), std::vector<int>{GuiCommandId::knobValue});
    }
    juce::MouseWheelDetails wheel{};
    // Half of deltaY is added to the value, so 0.2 moves it by 0.1, and with shift by a tenth of
    // that. isReversed turns the sign, and the result is held to 0..1: 0.95 + 0.1 ends at 1.
    wheel.deltaY = 0.2f;
    {
        KnobRig off(0.5f);
        off.knob.mouseWheelMove(mouseAt(off.knob, press), wheel);
        EXPECT_EQ(off.value.value, 0.5f);
        EXPECT_TRUE(off.posted().empty());
    }
    struct Case
    {
        juce::ModifierKeys mods;
        bool reversed;
        float start;
        float expected;
    };
    const Case cases[] = {{{}, false, 0.5f, 0.6f},
                          {juce::ModifierKeys::shiftModifier, false, 0.5f, 0.51f},
                          {{}, true, 0.5f, 0.4f},
                          {{}, false, 0.95f, 1.0f},
                          {{}, true, 0.05f, 0.0f}};
    for (const auto& c : cases)
    {
        KnobRig on(c.start);
        on.knob.wheelEnabled = true;
        wheel.isReversed = c.reversed;
        on.knob.mouseWheelMove(mouseAt(on.knob, press, c.mods), wheel);
        EXPECT_NEAR(on.value.value, c.expected, 1e-6f) << c.start << " reversed " << c.reversed;
        EXPECT_EQ(on.posted(), std::vector<int>{GuiCommandId::knobValue});
    }
}

TEST(RotaryKnob, OnlyTheInnerCircleTakesThePointer)
{
    juce::ScopedJuceInitialiser_GUI juce;
    KnobRig rig(0.5f);
    // Width and height differ so that the shorter side has to decide: taken from 300, the radius
    // would be 87.9 and the point 59 right of the centre would still hit.
    rig.knob.setBounds(0, 0, 300, 200); // radius 200 x 150 / 512 = 58.6 around (150, 100)
    EXPECT_EQ(rig.parent.getComponentAt(150 + 58, 100), &rig.knob);
    EXPECT_EQ(rig.parent.getComponentAt(150, 100 - 58), &rig.knob);
    EXPECT_EQ(rig.parent.getComponentAt(150 + 59, 100), &rig.parent);
    // Both offsets are below the radius, so a test against the circle's bounding square would take
    // this point.
    EXPECT_EQ(rig.parent.getComponentAt(150 + 42, 100 + 42), &rig.parent); // 59.4 away
}

TEST(RotaryKnob, RingModesAtTheCentre)
{
    juce::ScopedJuceInitialiser_GUI juce;
    KnobRig rig(0.0f);
    // Just inside the value ring, straight above the centre, and a quarter of the travel left
    // of the top (value 0.25 lies at 234 + 63 = 297 degrees).
    const juce::Point<float> centre(100.0f, 100.0f);
    const float r = (100 - 2) * 0.73f * 0.94f * 0.9f;
    // Degrees run clockwise from the top. cos and sin start at the x axis, hence the quarter turn
    // taken off; y grows downwards, so 0 degrees gives (0, -1), straight up.
    const auto at = [&](float degrees)
    {
        const float a = juce::degreesToRadians(degrees) - juce::MathConstants<float>::halfPi;
        return centre + juce::Point<float>(std::cos(a), std::sin(a)) * r;
    };
    const auto top = at(0.0f);
    const auto leftOfTop = at(-40.0f);
    const auto pixel = [](const juce::Image& img, juce::Point<float> p)
    { return img.getPixelAt(juce::roundToInt(p.x), juce::roundToInt(p.y)).getARGB(); };
    rig.value.arcMode = KnobValue::arcFromCentre;
    // At 0.5 the arc from the centre has no length: the top shows just the sliver, and the track
    // is bare to its left.
    rig.value.arcValue = 0.5f;
    auto img = testsupport::render(rig.knob);
    EXPECT_EQ(pixel(img, top), VEXO_SG_KNOB::centreSliverColour);
    EXPECT_EQ(pixel(img, leftOfTop), VEXO_SG_KNOB::trackColour);

    // Now the arc runs from 0.25 up to the centre. The left sample stands for (320 - 234) / 252 =
    // 0.34 and is covered; its mirror image at +40 degrees keeps the track colour.
    rig.value.arcValue = 0.25f;
    img = testsupport::render(rig.knob);
    // The glow lies over the ring, so the expected colour is the blend; one step per channel is
    // allowed for rounding.
    const auto ringWithGlow =
        juce::Colour(VEXO_SG_KNOB::ringColour).overlaidWith(juce::Colour(VEXO_SG_KNOB::glowColour));
    const auto got = juce::Colour(pixel(img, leftOfTop));
    EXPECT_NEAR(got.getRed(), ringWithGlow.getRed(), 1);
    EXPECT_NEAR(got.getGreen(), ringWithGlow.getGreen(), 1);
    EXPECT_NEAR(got.getBlue(), ringWithGlow.getBlue(), 1);
    EXPECT_EQ(pixel(img, at(40.0f)), VEXO_SG_KNOB::trackColour);

    rig.value.arcMode = 2; // no ring at all
    EXPECT_EQ(pixel(testsupport::render(rig.knob), leftOfTop), 0xffff00ffu);
}

TEST(KnobHolder, RenamesTheKnobsMessages)
{
    juce::ScopedJuceInitialiser_GUI juce;
    testsupport::RecordingParent parent;
    // The holder posts its first id for a knob value and its third for the release, in place of
    // the knob's own ids. The caption index is the first id's distance from knobHolderChangeFirst,
    // 3 here.
    VEXO_KNOB_SHOW holder(GuiCommandId::knobHolderChangeFirst + 3, 5151,
                          GuiCommandId::knobHolderReleaseFirst + 3);
    holder.knob.movePointer = nullptr;
    parent.setSize(400, 400);
    parent.addAndMakeVisible(holder);
    holder.setBounds(0, 0, 200, 200);
    auto& knob = holder.knob;
    const juce::Point<float> p(80, 80);
    knob.mouseDown(mouseAt(knob, p));
    // Ids are queued, so without this run the list would be empty whatever the press did.
    testsupport::runMessageLoopFor(20);
    EXPECT_TRUE(parent.ids.empty()) << "a press posts nothing";
    knob.mouseDrag(dragAt(knob, p, p + juce::Point<float>(0, -10)));
    knob.mouseDrag(dragAt(knob, p, p + juce::Point<float>(0, -20)));
    knob.mouseUp(dragAt(knob, p, p + juce::Point<float>(0, -20)));
    testsupport::runMessageLoopFor(20);
    EXPECT_EQ(parent.ids, (std::vector<int>{5132, 5132, 5170}));
    EXPECT_NEAR(holder.lastValue, 0.08f, 1e-6f);
    EXPECT_EQ(VEXO_KNOB_SHOW::captionFor(holder.captionIndex), "Inertia");
}

TEST(KnobHolder, CaptionsAndLayout)
{
    juce::ScopedJuceInitialiser_GUI juce;
    EXPECT_EQ(VEXO_KNOB_SHOW::captionFor(0), "In");
    EXPECT_EQ(VEXO_KNOB_SHOW::captionFor(17), "Mixer");
    EXPECT_EQ(VEXO_KNOB_SHOW::captionFor(18), "");
    EXPECT_EQ(VEXO_KNOB_SHOW::captionFor(-1), "");

    // Index 21 has no caption: the strip stays empty (only its grey outline is drawn).
    VEXO_KNOB_SHOW none(5150, 5169, 5188);
    none.setSize(100, 100);
    VEXO_KNOB_SHOW morph(GuiCommandId::knobHolderChangeFirst + 4, 5152, 5171);
    morph.setSize(100, 100);
    // Counts lit pixels of the caption strip on black. The two-pixel inset leaves out the outline,
    // which would otherwise count for the empty caption too.
    const auto captionPixels = [](VEXO_KNOB_SHOW& h)
    {
        const auto img = testsupport::render(h, juce::Colours::black);
        int lit = 0;
        for (int y = 2; y < 28; ++y)
            for (int x = 2; x < 98; ++x)
                lit += img.getPixelAt(x, y).getBrightness() > 0.1f ? 1 : 0;
        return lit;
    };
    EXPECT_EQ(captionPixels(none), 0);
    EXPECT_GT(captionPixels(morph), 20);

    // Comes back to the first height after smaller ones: the knob's bounds have to follow from the
    // current size alone, since a layout building on the last bounds would drift.
    for (int h : {200, 57, 200, 120, 200})
        morph.setSize(150, h);
    EXPECT_EQ(morph.knob.getBounds(), juce::Rectangle<int>(0, 38, 164, 164));
}
