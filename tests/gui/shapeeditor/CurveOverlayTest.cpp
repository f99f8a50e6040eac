/*
 * Feeds hand-filled states to plan(), which turns a state and a width and height into lists of
 * rings and texts plus an optional cover colour. The checks read these lists, so most of the tests
 * need neither a window nor any drawing. Fades run from 1 for fresh down to 0 for gone, and an
 * element whose fade is 0 is left out of the plan. The last test builds its state from a live
 * editor through stateOf() and plans from that.
 */
#include "gui/shapeeditor/CurveOverlay.h"

#include "gui/shapeeditor/CurveOverlayState.h"
#include "gui/shapeeditor/VEXO_SG_EDITOR_CURVE_GL.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace curveoverlay;

std::vector<std::string> textsOf(const Plan& p)
{
    std::vector<std::string> texts;
    for (const Text& t : p.texts)
        texts.push_back(t.text.toStdString());
    return texts;
}

// Markers are enabled but the fades are left alone, so a test switches on just the click it wants
// to see.
State clicks()
{
    State s;
    s.showClicks = true;
    s.clickPoint = {100.0f, 50.0f};
    return s;
}

TEST(CurveOverlay, ClickMarkers)
{
    // The switch wins over the fades: with every click fade at full and a double click pending,
    // nothing is planned.
    State off = clicks();
    off.showClicks = false;
    off.leftClickFade = off.rightClickFade = off.shiftFade = 1.0f;
    off.clickWasDouble = true;
    EXPECT_TRUE(plan(off, 400, 200).rings.empty());
    EXPECT_TRUE(plan(off, 400, 200).texts.empty());

    State left = clicks();
    left.leftClickFade = 1.0f;
    Plan p = plan(left, 400, 200);
    ASSERT_EQ(p.rings.size(), 1u);
    EXPECT_TRUE(p.texts.empty());
    EXPECT_EQ(p.rings[0].colour, juce::Colour(0xffffffff));
    // The radius of a fresh ring is 0.0196 of the height, here 3.92, so the ring is 7.84 wide.
    EXPECT_FLOAT_EQ(p.rings[0].bounds.getWidth(), 2.0f * 0.0196f * 200.0f);
    EXPECT_EQ(p.rings[0].bounds.getCentre(), left.clickPoint);

    left.clickWasDouble = true;
    p = plan(left, 400, 200);
    ASSERT_EQ(p.rings.size(), 2u);
    // A double click adds a second ring around the first, 20 wider in total, which is 10 on either
    // side.
    EXPECT_FLOAT_EQ(p.rings[1].bounds.getWidth() - p.rings[0].bounds.getWidth(), 10.0f * 2.0f);
    EXPECT_FLOAT_EQ(p.rings[1].lineWidth, 3.0f * 2.0f);
    EXPECT_EQ(textsOf(p), std::vector<std::string>{"Double Click"});

    State right = clicks();
    right.rightClickFade = 0.25f;
    p = plan(right, 400, 200);
    ASSERT_EQ(p.rings.size(), 1u);
    // A fade of 0.25 still gives alpha 128, about half and not a quarter, so the marker stays
    // visible longer than a linear fade would allow.
    EXPECT_EQ(p.rings[0].colour, juce::Colour(0xff90ee90).withAlpha(juce::uint8(128)));
    EXPECT_EQ(textsOf(p), std::vector<std::string>{"Right Click"});
}

TEST(CurveOverlay, TheRingWidensAsItFades)
{
    EXPECT_FLOAT_EQ(clickRadius(1.0f, 100.0f), 1.96f);
    EXPECT_FLOAT_EQ(clickRadius(0.0f, 100.0f), 11.56f);
    EXPECT_LT(clickRadius(0.8f, 100.0f), clickRadius(0.2f, 100.0f));
}

// Over a block the caption shrinks to the block's width share and moves over its middle.
TEST(CurveOverlay, CaptionFollowsTheBlock)
{
    State s;
    s.captionFade = 1.0f;
    s.captionTool = 15;
    const Text whole = plan(s, 400, 300).texts.at(0);
    EXPECT_EQ(whole.text, "SMOOTH");
    // The caption area is the whole view less 20 on each side.
    EXPECT_EQ(whole.area, juce::Rectangle<float>(20, 20, 360, 260));
    s.selectionStart = 0.25f;
    s.selectionEnd = 0.5f;
    const Text block = plan(s, 400, 300).texts.at(0);
    // The block's middle is 0.375 x 400 = 150 and the view's middle is 200, so the area moves 50
    // to the left. Its left edge may become negative.
    EXPECT_EQ(block.area.getX(), 20.0f - 50.0f);
    EXPECT_FLOAT_EQ(block.fontHeight, whole.fontHeight / 4.0f);

    s.captionTool = 30;
    // An unknown tool still yields a text entry, an empty one, whereas tool -1 yields no entry.
    EXPECT_EQ(plan(s, 400, 300).texts.at(0).text, "") << "no caption for tool 30";
    s.captionTool = -1;
    EXPECT_TRUE(plan(s, 400, 300).texts.empty());
}

TEST(CurveOverlay, NoteLabelStaysWithinTheMidiRange)
{
    State s;
    s.noteLabelFade = 1.0f;
    struct Case
    {
        int base, number;
        const char* name;
    };
    // With note 0 named C-2, note 60 is C3 and note 127 is G8. The first and last cases are
    // therefore held at the ends of the range, and number 48 leaves the base as it is.
    for (const Case& c : {Case{0, 0, "C-2"}, Case{60, 48, "C3"}, Case{200, 96, "G8"}})
    {
        s.noteBase = c.base;
        s.noteNumber = c.number;
        EXPECT_EQ(plan(s, 400, 300).texts.at(0).text, c.name);
    }
    // At a width of 30 the label's area shrinks to zero instead of turning negative.
    EXPECT_EQ(plan(s, 30, 300).texts.at(0).area.getWidth(), 0.0f);
}

TEST(CurveOverlay, SelectModeLabelAndCover)
{
    State s;
    s.selectModeCaptionFade = 1.0f;
    s.cover = 2.0f;
    const Plan p = plan(s, 600, 300);
    ASSERT_EQ(textsOf(p), std::vector<std::string>{"SELECT MODE"});
    EXPECT_EQ(p.texts[0].area, juce::Rectangle<float>(500, 1, 100, 60));
    EXPECT_EQ(p.texts[0].colour.getRed(), juce::Colour(0xff90ee90).brighter(0.4f).getRed());
    // 191 is three quarters of 255, even at full fade.
    EXPECT_EQ(p.texts[0].colour.getAlpha(), 191);
    ASSERT_TRUE(p.cover.has_value());
    // A cover of 2 is above full strength and is limited to opaque black.
    EXPECT_EQ(*p.cover, juce::Colour(0xff000000));
    EXPECT_FALSE(plan(s, 0, 300).cover.has_value());
}
// The editor's own members reach the overlay: a right click's marker where the editor put it.
TEST(CurveOverlay, ReadsTheCurveEditor)
{
    // Has to exist before the editor, which is a JUCE component.
    juce::ScopedJuceInitialiser_GUI juce;
    VEXO_SG_EDITOR_CURVE_GL editor;
    editor.showClicks = true;
    editor.fades.rightClick = 1.0f;
    editor.clickMarker = {30.0f, 40.0f};
    editor.model.selectionStart = 0.25f;
    editor.model.selectionEnd = 0.5f;
    editor.setCover(0.0f);
    const State s = stateOf(editor);
    const Plan p = plan(s, 400, 200);
    ASSERT_EQ(p.rings.size(), 1u);
    EXPECT_EQ(p.rings[0].bounds.getCentre(), juce::Point<float>(30.0f, 40.0f));
    EXPECT_EQ(s.selectionEnd, 0.5f);
    EXPECT_FALSE(p.cover.has_value());
}
} // namespace
