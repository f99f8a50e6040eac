// What the main view's overlay writes, decided apart from the painting: the font map, captions,
// value texts, selector captions and the hint texts; then a few painted pixels of the strip,
// the lock tint and the about box.

#include "gui/mainview/OverlayText.h"

#include "gui/mainview/DisplayElements.h"
#include "gui/shell/FontTable.h"
#include "tests/gui/mainview/MainViewTestRig.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace
{
// The two texts differ, so a test can tell which one the overlay picked: "+GAIN" below yields
// "alt" and "*GAIN" yields "12 dB". The caller owns the state.
std::unique_ptr<NodeViewState> element(const char* name, int kind)
{
    auto p = std::make_unique<NodeViewState>();
    NodeViewState& e = *p;
    std::snprintf(e.finalLabel, sizeof(e.finalLabel), "%s", name);
    e.viewKind = kind;
    e.x = 0.2f;
    e.y = 0.2f;
    e.w = 0.2f;
    e.h = 0.2f;
    std::snprintf(e.text, sizeof(e.text), "%s", "12 dB");
    std::snprintf(e.altText, sizeof(e.altText), "%s", "alt");
    return p;
}

// A latching switch that is on, with a centred caption in a visible colour.
std::unique_ptr<NodeViewState> captionedSwitch(const char* name)
{
    auto e = element(name, DisplayElements::kindSwitch);
    // The "OFF" case below sets this back to 0 and expects an empty caption.
    e->positions[0] = 1.0f;
    e->parameters[13] = 1.0f;
    e->colours[7][3] = 255.0f;
    return e;
}
} // namespace

TEST(OverlayText, FontValuesPickFamilyAndStyleAndEveryFaceIsInstalled)
{
    juce::ScopedJuceInitialiser_GUI juce;
    struct Case
    {
        // The value times 53 is an index that runs through 18 families per style: 0 to 17 Regular,
        // 18 to 35 Italic, 36 to 53 Bold. So 41 is 2 * 18 + 5, the Bold face of family 5, and 1.0
        // is 53, the last family in Bold. A value below the range falls back to the first entry.
        float value;
        const char* family;
        const char* style;
    } cases[] = {
        {0.0f, "Arial", "Regular"},
        {1.0f / 53.0f, "Arial Black", "Regular"},
        {17.0f / 53.0f, "Wingdings", "Regular"},
        {18.0f / 53.0f, "Arial", "Italic"},
        {35.0f / 53.0f, "Wingdings", "Italic"},
        {36.0f / 53.0f, "Arial", "Bold"},
        {41.0f / 53.0f, "Impact", "Bold"},
        {1.0f, "Wingdings", "Bold"},
        {-1.0f, "Arial", "Regular"},
    };
    for (const auto& c : cases)
    {
        const auto f = OverlayText::fontChoice(c.value);
        EXPECT_STREQ(f.family, c.family) << c.value;
        EXPECT_STREQ(f.style, c.style) << c.value;
    }
    // The design's families and the about box's "Helvetica" all draw with an installed face.
    const juce::StringArray installed = juce::Font::findAllTypefaceNames();
    // Dividing by 53 undoes the scaling, so each i picks the family at that index.
    for (int i = 0; i < OverlayText::familyCount; ++i)
    {
        const char* family = OverlayText::fontChoice(float(i) / 53.0f).family;
        // The second argument makes the name match ignore case.
        EXPECT_TRUE(installed.contains(FontTable::resolve(family), true)) << family;
    }
    EXPECT_TRUE(installed.contains(FontTable::resolve("Helvetica"), true));
}

TEST(OverlayText, HintAndStripTexts)
{
    // The number's decimal digits become the three version parts: 110 gives 1.1.0.
    EXPECT_EQ(OverlayText::updateHintText(110), "Drop to Update to 1.1.0");
    EXPECT_EQ(OverlayText::updateHintText(105), "Drop to Update to 1.0.5");
    EXPECT_EQ(OverlayText::updateHintText(123), "Drop to Update to 1.2.3");
    EXPECT_EQ(OverlayText::optionHelpText(0), "Enable to use ESCAPE Key to exit Editor.");
    // The trailing space belongs to the text. 11 is the last index with a text; 12 and -1 yield an
    // empty string.
    EXPECT_TRUE(OverlayText::optionHelpText(11).endsWith("export location. "));
    EXPECT_EQ(OverlayText::optionHelpText(12), "");
    EXPECT_EQ(OverlayText::optionHelpText(-1), "");
    // The first word is dropped and the rest turned to upper case.
    EXPECT_EQ(OverlayText::aboutProductName("QELM Corvane"), "CORVANE");
    // The version is spelled out in the expectation, so raising it means changing both checks.
    EXPECT_EQ(OverlayText::versionLine(juce::AudioProcessor::wrapperType_VST3),
              "Version 1.4.0 - VST3");
    EXPECT_EQ(OverlayText::versionLine(juce::AudioProcessor::wrapperType_VST),
              "Version 1.4.0 - VST");
}

TEST(OverlayText, SelectorCellCaptionsByUnit)
{
    // Seven cells have a caption; the two empty entries check that indexes past them yield an
    // empty string.
    const char* unit53[] = {"OFF", "R", "R-12", "F", "F-12", "O", "O-12", "", ""};
    for (int j = 0; j < 9; ++j)
        EXPECT_EQ(OverlayText::selectorCellCaption(53, j), unit53[j]) << j;
    // Unit 17 names cell 0 "Off" and numbers the others by their index, while unit 51 counts from
    // one, so its cell 0 reads "1". Unit 2 has no caption.
    EXPECT_EQ(OverlayText::selectorCellCaption(17, 0), "Off");
    EXPECT_EQ(OverlayText::selectorCellCaption(17, 3), "3");
    EXPECT_EQ(OverlayText::selectorCellCaption(51, 0), "1");
    EXPECT_EQ(OverlayText::selectorCellCaption(2, 0), "");
    EXPECT_NE(OverlayText::selectorCellCaption(77, 1), "");
}

TEST(OverlayText, CaptionsAndValueTexts)
{
    // One state serves the whole test; the loop further down changes its flags.
    OverlayText::ElementState s;
    s.index = 0;

    // A leading "-" suppresses both caption and value, even for a switch that is on. The element
    // is freed at the end of this statement, so the checks read just the returned overlay.
    const auto minus = OverlayText::elementOverlay(*captionedSwitch("-HIDDEN"), s);
    EXPECT_FALSE(minus.drawsTexts);
    EXPECT_EQ(minus.caption, "");
    EXPECT_FALSE(minus.valueShown);

    // The caption ends at the first colon; what follows is not drawn.
    const auto one = OverlayText::elementOverlay(*captionedSwitch("FREEZE:MASTER1:"), s);
    EXPECT_EQ(one.caption, "FREEZE");
    EXPECT_EQ(one.captionLines, 1);
    // A semicolon before the colon breaks the caption into lines.
    const auto two = OverlayText::elementOverlay(*captionedSwitch("TWO;LINES:x"), s);
    EXPECT_EQ(two.caption, "TWO\nLINES");
    EXPECT_EQ(two.captionLines, 2);
    // The box keeps its top edge and grows downwards by one line height.
    EXPECT_NEAR(two.captionBox.getY(), one.captionBox.getY(), 1e-6f);
    EXPECT_NEAR(two.captionBox.getHeight(), 2.0f * one.captionBox.getHeight(), 1e-6f);
    // A second part that starts with "-" is left out, and no line break remains.
    EXPECT_EQ(OverlayText::elementOverlay(*captionedSwitch("CUT;-rest"), s).caption, "CUT");

    // With parameters[0] at 1 this label gives way to "UNDO".
    auto undo = captionedSwitch("Resync");
    undo->parameters[0] = 1.0f;
    EXPECT_EQ(OverlayText::elementOverlay(*undo, s).caption, "UNDO");
    auto off = captionedSwitch("OFF");
    off->positions[0] = 0.0f;
    EXPECT_EQ(OverlayText::elementOverlay(*off, s).caption, "") << "a switch that is off";

    // A "+" element shows its value only while it is edited, or while its flash lasts.
    struct Case
    {
        bool dragged, pressed, wheeled;
        float flash;
        bool shown;
        const char* text;
    } cases[] = {
        {false, false, false, 0.0f, false, ""},   {true, false, false, 0.0f, true, "alt"},
        {false, true, false, 0.0f, true, "alt"},  {false, false, true, 0.0f, true, "alt"},
        {false, false, false, 0.5f, true, "alt"},
    };
    for (const auto& c : cases)
    {
        auto e = element("+GAIN", DisplayElements::kindKnob);
        e->flash = c.flash;
        // The state survives from one pass to the next, so each pass has to set the three flags
        // anew.
        s.dragged = c.dragged;
        s.pressed = c.pressed;
        s.wheeled = c.wheeled;
        const auto o = OverlayText::elementOverlay(*e, s);
        EXPECT_EQ(o.valueShown, c.shown);
        if (c.shown)
            EXPECT_EQ(o.valueText, c.text);
        // A flash shows the value without making the element active: the last case expects shown
        // true and active false.
        EXPECT_EQ(o.active, c.dragged || c.pressed || c.wheeled);
    }
    s = {};
    // A "*" element shows its value with no edit and no flash, and takes it from text, not
    // altText.
    EXPECT_EQ(
        OverlayText::elementOverlay(*element("*GAIN", DisplayElements::kindKnob), s).valueText,
        "12 dB");
    // Invisibility wins over the "*" that would otherwise show the value.
    s.visible = false;
    EXPECT_FALSE(
        OverlayText::elementOverlay(*element("*GAIN", DisplayElements::kindKnob), s).valueShown);
}

namespace
{
using namespace mainviewtest;

// Each call paints the whole view again on black, so it sees the state at the time of the call.
juce::uint32 pixel(VEXO_OPENGL_FINAL_FX& v, juce::Point<float> at)
{
    const juce::Image img = testsupport::render(v, juce::Colours::black);
    return testsupport::argbAt(img, int(at.x), int(at.y));
}
} // namespace

TEST_F(Rig, OptionStripAndLockTintArePainted)
{
    const int k = addKnob("GAIN", floatEntry, 0.2f);
    const int sw = add(makeElement("SW", DisplayElements::kindSwitch, 0.5f, 0.1f, 0.2f, 0.3f));
    install();
    element(sw).lockClass = 0;

    // An option index outside the rows: the strip without text, darker than the ground.
    view->hoveredOption = 12;
    // Index 12 has an empty help text, as HintAndStripTexts checks, so no glyph can brighten the
    // sampled pixel.
    view->lastShownOption = 12;
    tick(1000);
    // On white ground a dark strip shows up as a drop in brightness.
    const juce::Image img = testsupport::render(*view, juce::Colours::white);
    // Samples the middle column, a fourteenth of the height above the bottom edge.
    EXPECT_LT(juce::Colour(testsupport::argbAt(img, viewW / 2, viewH - viewH / 14)).getBrightness(),
              0.2f)
        << "a strip without any white text at its middle";
    // The counter-check: the middle of the view keeps the white ground, so the strip does not
    // darken everything.
    EXPECT_GT(juce::Colour(testsupport::argbAt(img, viewW / 2, viewH / 2)).getBrightness(), 0.9f);
    view->hoveredOption = -1;
    tick(1000);

    // Lock mode 1 tints the switch of lock class 0 red, and not the knob of another class.
    element(k).lockClass = 1;
    view->lockModeFlags[0] = true;
    tick(1000);
    // Steps aside from the switch's centre by 0.08 of the view's width, to sample the tint away
    // from the middle.
    const juce::Point<float> offCentre = centre(sw) + juce::Point<float>(0.08f * viewW, 0.0f);
    const juce::Colour tinted(pixel(*view, offCentre));
    EXPECT_GT(tinted.getRed(), 60);
    // Red must clearly dominate: at red 100, green may be 49 at most.
    EXPECT_LT(tinted.getGreen(), tinted.getRed() / 2);
    // Opaque black is the untouched ground, so the slightest tint on the knob would fail this.
    EXPECT_EQ(pixel(*view, centre(k)), 0xff000000u);
}

TEST_F(Rig, TheAboutBoxCoversTheViewWithItsLightGround)
{
    addKnob("GAIN", floatEntry, 0.2f);
    install();
    view->toggleAboutBox();
    tick(1000);
    const juce::Image img = testsupport::render(*view, juce::Colours::black);
    // A point five pixels from the left and bottom edges shows that the box reaches the corner.
    // The ground is black, so the brightness has to come from the box.
    const juce::Colour ground(testsupport::argbAt(img, 5, viewH - 5));
    EXPECT_GT(ground.getBrightness(), 0.95f);
    view->toggleAboutBox();
    tick(1000);
    // The second toggle closes the box, and its opacity must end at exactly zero.
    EXPECT_FLOAT_EQ(view->aboutOpacity.load(), 0.0f);
}
