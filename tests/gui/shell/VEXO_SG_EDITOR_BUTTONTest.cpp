// The shape editor's tool buttons: for every type its caption, face, icon cell, what a left and
// a right click post and the state after the press and after the release; the click sequences of
// the switching types, the hover ids, and the icon sheet they draw from.

#include "gui/shell/VEXO_SG_EDITOR_BUTTON.h"

#include "gui/shell/GuiCommandIds.h"
#include "gui/shell/ToolIconSheet.h"
#include "tests/support/GuiEvents.h"
#include "tests/support/MessageLoop.h"

#include <gtest/gtest.h>

namespace
{
using Button = VEXO_SG_EDITOR_BUTTON;
using Face = VEXO_SG_EDITOR_BUTTON::Face;
constexpr auto rightButton = juce::ModifierKeys::rightButtonModifier;
constexpr auto leftButton = juce::ModifierKeys::leftButtonModifier;
// An opaque backdrop colour: a pixel that still has it after rendering was not painted by the
// button.
constexpr juce::uint32 background = 0xffff00ff;

// One button of the given type inside a parent that records the ids it posts. The button is
// declared last, so it is destroyed first, while its parent still exists.
struct ButtonRig
{
    explicit ButtonRig(int type) : button(type)
    {
        parent.setSize(300, 100);
        parent.addAndMakeVisible(button);
        button.setBounds(0, 0, 120, 40);
    }
    void click(juce::ModifierKeys mods = leftButton)
    {
        button.mouseDown(testsupport::mouseAt(button, {60, 20}, mods));
        button.mouseUp(testsupport::mouseAt(button, {60, 20}, mods));
    }
    // Runs the message loop so that posted ids arrive, then returns and clears them; a later call
    // reports just the newer ones.
    std::vector<int> posted()
    {
        testsupport::runMessageLoopFor(20);
        auto ids = parent.ids;
        parent.ids.clear();
        return ids;
    }
    testsupport::RecordingParent parent;
    Button button;
};

// Which face a 120 x 40 button draws: a frame corner, and a point inside a pill but outside the
// round face.
Face faceOf(Button& b)
{
    // At 120 x 40 a centred circle spans x 40 to 80, so (22, 4) is bare on the round face. A
    // pill's end cap leaves (4, 4) bare but has reached the top edge by x = 22. The rounded frame
    // paints both points.
    const auto img = testsupport::render(b, juce::Colour(background));
    const bool corner = testsupport::argbAt(img, 4, 4) != background;
    const bool leftOfCircle = testsupport::argbAt(img, 22, 4) != background;
    return leftOfCircle ? (corner ? Face::rounded : Face::pill) : Face::round;
}
} // namespace

TEST(ToolButton, EveryType)
{
    juce::ScopedJuceInitialiser_GUI juce;
    // What one type is expected to show and do. A cell of -1 means no icon, and the two ids are
    // equal where the mouse button makes no difference.
    struct Case
    {
        int type;
        const char* caption;
        Face face;
        int cell;
        int leftId;
        int rightId;
        int stateAfterPress;
        int stateAfterRelease;
    };
    const auto R = Face::rounded, P = Face::pill, O = Face::round;
    // Types 7, 9 and 17 are the ones with a separate right-click id. Types 0 to 6, 8 and 10 stay
    // down after the release; the others spring back to 0. The "16" of types 7 and 9 is the grid
    // count they start with.
    const Case cases[] = {
        {0, "Points", R, 3, 5004, 5004, 1, 1},  {1, "", R, 1, 5005, 5005, 1, 1},
        {2, "", R, 2, 5006, 5006, 1, 1},        {3, "+", R, -1, 5007, 5007, 1, 1},
        {4, "", R, -1, 5059, 5059, 1, 1},       {5, "Select & Rate", R, 11, 5008, 5008, 1, 1},
        {6, "", R, 7, 5010, 5010, 1, 1},        {7, "16", R, 5, 5012, 5013, 1, 0},
        {8, "", R, 4, 5016, 5016, 1, 1},        {9, "16", R, 6, 5014, 5015, 1, 0},
        {10, "Morph", P, -1, 5055, 5055, 1, 1}, {11, "", O, -1, 5043, 5043, 1, 0},
        {12, "", O, -1, 5044, 5044, 1, 0},      {13, "", O, -1, 5045, 5045, 1, 0},
        {14, "", O, -1, 5046, 5046, 1, 0},      {15, "", O, 19, 5029, 5029, 1, 0},
        {16, "", O, 18, 5032, 5032, 1, 0},      {17, "", O, 12, 5030, 5031, 1, 0},
        {18, "", O, 13, 5033, 5033, 1, 0},      {19, "", O, -1, 5038, 5038, 1, 0},
        {20, "", O, -1, 5053, 5053, 1, 0},      {21, "", O, 8, 5047, 5047, 1, 0},
        {22, "", O, 9, 5048, 5048, 1, 0},       {23, "", O, 10, 5035, 5035, 1, 0},
        {24, "", O, 11, 5034, 5034, 1, 0},      {25, "", O, 14, 5036, 5036, 1, 0},
        {26, "", O, 15, 5037, 5037, 1, 0},      {27, "Load", R, 16, 5039, 5039, 1, 0},
        {28, "Save", R, 17, 5052, 5052, 1, 0},  {29, "Undo", R, 20, 5041, 5041, 1, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "type " << c.type);
        ButtonRig rig(c.type);
        EXPECT_EQ(rig.button.captionText(), c.caption);
        EXPECT_EQ(faceOf(rig.button), c.face);
        EXPECT_EQ(rig.button.iconCell, c.cell);

        rig.button.mouseDown(testsupport::mouseAt(rig.button, {60, 20}, leftButton));
        EXPECT_EQ(rig.button.state, c.stateAfterPress);
        rig.button.mouseUp(testsupport::mouseAt(rig.button, {60, 20}, leftButton));
        EXPECT_EQ(rig.button.state, c.stateAfterRelease);
        // The press and the release together must post exactly one id.
        EXPECT_EQ(rig.posted(), std::vector<int>{c.leftId});

        // A second rig is needed because the first has already been clicked, and a type that stays
        // down posts a different id on its next click. Sending the press alone shows that the id
        // does not wait for the release.
        ButtonRig right(c.type);
        right.button.mouseDown(testsupport::mouseAt(right.button, {60, 20}, rightButton));
        EXPECT_EQ(right.posted(), std::vector<int>{c.rightId});
    }
}

TEST(ToolButton, SwitchingSequences)
{
    juce::ScopedJuceInitialiser_GUI juce;
    ButtonRig snap(6);
    // Two clicks on a type that stays down: the first posts 5010 and leaves state 1, the second
    // posts 5011 and returns to 0.
    snap.click();
    snap.click();
    EXPECT_EQ(snap.posted(), (std::vector<int>{5010, 5011}));
    EXPECT_EQ(snap.button.state, 0);

    ButtonRig morph(Button::morphModeType);
    std::vector<juce::String> captions;
    // Three clicks post three different ids but show just two captions, so the first and third
    // clicks can be told apart by id alone. The caption changes within the click and is read
    // before any message is delivered.
    for (int i = 0; i < 3; ++i)
    {
        morph.click();
        captions.push_back(morph.button.captionText());
    }
    EXPECT_EQ(morph.posted(), (std::vector<int>{5055, 5056, 5054}));
    EXPECT_EQ(captions, (std::vector<juce::String>{"Morph", "Linear", "Morph"}));

    ButtonRig gridX(7);
    // The caption follows gridCount directly, with no click or message in between.
    gridX.button.gridCount = 32;
    EXPECT_EQ(gridX.button.captionText(), "32");
    gridX.button.mouseDown(testsupport::mouseAt(gridX.button, {60, 20}, rightButton));
    // The right button holds the grid type down until its release, just as the left one does.
    EXPECT_EQ(gridX.button.state, 1);
    gridX.button.mouseUp(testsupport::mouseAt(gridX.button, {60, 20}, rightButton));
    EXPECT_EQ(gridX.posted(), std::vector<int>{5013});
    EXPECT_EQ(gridX.button.state, 0);
}

TEST(ToolButton, HoverIds)
{
    juce::ScopedJuceInitialiser_GUI juce;
    struct Case
    {
        int type;
        std::vector<int> ids;
    };
    // Each list covers the enter and the exit together. Types 12 and 24 lead with 5021, types 25
    // and 26 with 5022, and types 10 and 27 have no leading id, so they post three instead of
    // four.
    const Case cases[] = {{12, {5021, 5024, 5023, 5024}}, {24, {5021, 5024, 5023, 5024}},
                          {25, {5022, 5024, 5023, 5024}}, {26, {5022, 5024, 5023, 5024}},
                          {10, {5024, 5023, 5024}},       {27, {5024, 5023, 5024}}};
    for (const auto& c : cases)
    {
        ButtonRig rig(c.type);
        rig.button.mouseEnter(testsupport::mouseAt(rig.button, {60, 20}));
        EXPECT_TRUE(rig.button.isHovered);
        rig.button.mouseExit(testsupport::mouseAt(rig.button, {60, 20}));
        EXPECT_FALSE(rig.button.isHovered);
        EXPECT_EQ(rig.posted(), c.ids) << "type " << c.type;
    }
}

TEST(ToolButton, DrawingStatesAndSizes)
{
    juce::ScopedJuceInitialiser_GUI juce;
    // Down faces: the grey-lilac fill, and the green one of the block editor.
    for (int type : {0, 5})
    {
        ButtonRig rig(type);
        // The state is set directly, so the drawing is checked apart from the click handling and
        // nothing is posted.
        rig.button.state = 1;
        EXPECT_EQ(testsupport::argbAt(testsupport::render(rig.button), 100, 4),
                  type == Button::selectType ? Button::selectDownFill : Button::downFill);
        rig.button.state = 0;
        // Both types share the same fill while up; they differ just when down.
        EXPECT_EQ(testsupport::argbAt(testsupport::render(rig.button), 100, 4), Button::upFill);
    }
    // A height of 0 (or a width below 1) draws nothing.
    for (auto size : {juce::Point<int>(120, 0), juce::Point<int>(0, 40)})
    {
        ButtonRig rig(14);
        rig.button.setSize(size.x, size.y);
        // paint is called on a separate 4 x 4 image, so there are pixels to inspect even though
        // the button has no area.
        juce::Image img(juce::Image::ARGB, 4, 4, true);
        juce::Graphics g(img);
        g.fillAll(juce::Colour(background));
        rig.button.paint(g);
        EXPECT_EQ(testsupport::argbAt(img, 0, 0), background);
    }
}

TEST(ToolButton, IconSheetCellsDrawInBothRows)
{
    juce::ScopedJuceInitialiser_GUI juce;
    const auto sheet = ToolIconSheet::image();
    // Cells are 64 pixels square: 1408 / 64 gives columns 0 to 21, and 128 / 64 gives the down and
    // the up row.
    ASSERT_EQ(sheet.getWidth(), 1408);
    ASSERT_EQ(sheet.getHeight(), 128);
    ASSERT_TRUE(sheet.hasAlphaChannel());
    // Counts the pixels of one cell that are more than half opaque, out of 4096.
    const auto inked = [&](int column, int row)
    {
        int n = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                n += sheet.getPixelAt(column * 64 + x, row * 64 + y).getAlpha() > 128 ? 1 : 0;
        return n;
    };
    for (int type = 0; type < Button::typeCount; ++type)
    {
        // The cell is looked up by type without building a button. Types with a negative cell draw
        // no icon from the sheet and are skipped.
        const int cell = Button::rowOf(type).iconCell;
        if (cell < 0)
            continue;
        EXPECT_GT(inked(cell, ToolIconSheet::downRow), 100) << "cell " << cell;
        EXPECT_GT(inked(cell, ToolIconSheet::upRow), 100) << "cell " << cell;
    }
    // Dark ink while down, light ink while up.
    const auto inkBrightness = [&](int column, int row)
    {
        float sum = 0.0f;
        int n = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
            {
                const auto p = sheet.getPixelAt(column * 64 + x, row * 64 + y);
                // Only fully opaque pixels count, so that soft edges do not shift the mean.
                if (p.getAlpha() == 255)
                {
                    sum += p.getBrightness();
                    ++n;
                }
            }
        // A cell without any opaque pixel gives -1 and avoids a division by zero.
        return n > 0 ? sum / float(n) : -1.0f;
    };
    // Column 3 is the icon of type 0, standing for the whole sheet.
    EXPECT_LT(inkBrightness(3, ToolIconSheet::downRow), 0.2f);
    EXPECT_GT(inkBrightness(3, ToolIconSheet::upRow), 0.8f);
    // The types use cells 1 to 20, so the first and the last column have no icon; one row of each
    // is looked at.
    EXPECT_EQ(inked(0, 0) + inked(21, 1), 0) << "columns without a source stay clear";

    // A button that draws an icon shows it; type 3 (no cell) leaves its icon square bare.
    const auto iconSquareInk = [](int type)
    {
        ButtonRig rig(type);
        const auto img = testsupport::render(rig.button);
        int lit = 0;
        for (int y = 10; y < 30; ++y)
            for (int x = 12; x < 34; ++x)
                lit += img.getPixelAt(x, y).getBrightness() > 0.6f ? 1 : 0;
        return lit;
    };
    EXPECT_GT(iconSquareInk(0), 10);
    // The "+" caption of type 3 must stay out of this square too.
    EXPECT_EQ(iconSquareInk(3), 0);
}
