/*
 * Checks the tool panel's rules without creating a component. The free functions turn sizes, modes
 * and grid counts straight into values, so their tests compare results alone. The control tests
 * share one Control and one Output: messages and key polls change the control's state and append
 * to the output, commands in one list and ids for the window in another. The output gathers until
 * take() empties it, so the place of take() decides which calls a comparison covers. Poll tests
 * also depend on order, because a modifier counts when it goes down or up, not while it is held.
 */
#include "gui/shapeeditor/ShapePanelIds.h"
#include "gui/shapeeditor/ToolPanelControl.h"
#include "gui/shapeeditor/ToolPanelLayout.h"

#include "plugin/commands/CommandIds.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using namespace toolpanel;
using Ids = std::vector<int>;
using Commands = std::vector<Command>;

TEST(ToolPanelLayout, FourShapesInA600By400Panel)
{
    // The column comes off the right edge: 600 - 55 leaves 545 for the tools. The strip fills that
    // column below the title, so its height is 400 - 28 = 372.
    const Layout l = layout(600, 400, 4, kModeLfo);
    EXPECT_EQ(l.titleHeight, 28);
    EXPECT_EQ(l.columnWidth, 55);
    EXPECT_EQ(l.toolAreaWidth, 545);
    EXPECT_EQ(l.shapeStrip, juce::Rectangle<int>(545, 28, 55, 372));
    EXPECT_EQ(l.closeButton, juce::Rectangle<int>(576, 4, 19, 19));
    // POINT EDITOR: row 2 of the tool grid, from 0 to 0.75 of its width, 95 % margin.
    // The grid starts at y 60 with 34-pixel rows; the inset is 34 * 0.005 * 7 pixels.
    EXPECT_EQ(l.toolButtons[tools::pointEditor], juce::Rectangle<int>(18, 129, 387, 31));
    // 60 plus four rows of 34 pixels gives y 196, so the help line starts where row 4 of the grid
    // begins.
    EXPECT_EQ(l.helpLine, juce::Rectangle<int>(0, 196, 544, 33));
    // A tool that is not placed has an empty rectangle in its slot, so the array can still be
    // indexed by tool type.
    EXPECT_TRUE(l.toolButtons[tools::unusedEnvelopePencil].isEmpty());
}

TEST(ToolPanelLayout, ColumnWidthByLibrarySizeAndMode)
{
    struct Case
    {
        int shapes, mode, column;
    };
    // The number of shapes does not matter: 0, 1 and 10 all give 55 pixels. Of the modes tried,
    // FLW alone narrows the column, to 2.
    for (const Case& c :
         {Case{1, kModeLfo, 55}, Case{10, kModeSeq, 55}, Case{4, kModeFlw, 2}, Case{0, 3, 55}})
        EXPECT_EQ(layout(600, 400, c.shapes, c.mode).columnWidth, c.column)
            << c.shapes << " shapes, mode " << c.mode;
    EXPECT_FALSE(layout(0, 400, 4, kModeLfo).valid);
}

TEST(ToolPanelLayout, WhatEachModeShows)
{
    struct Case
    {
        int mode;
        bool strip, holder;
    };
    // Modes 3 and 6 keep the strip but not the morph holder, so neither flag can stand in for the
    // other.
    for (const Case& c : {Case{kModeFlw, false, false}, Case{kModeLfo, true, true},
                          Case{kModeSeq, true, true}, Case{3, true, false}, Case{6, true, false}})
    {
        const Visibility v = visibility(c.mode);
        EXPECT_EQ(v.strip, c.strip) << c.mode;
        EXPECT_EQ(v.morphHolder, c.holder) << c.mode;
        // These types come and go with the strip, so FLW hides them.
        for (int type : {10, 20, 27, 28, 29})
            EXPECT_EQ(toolButtonShown(type, c.mode), c.strip) << type << " in mode " << c.mode;
        EXPECT_TRUE(toolButtonShown(tools::smooth, c.mode));
        EXPECT_FALSE(toolButtonShown(tools::unusedToggle, c.mode));
    }
}

TEST(ToolPanelLayout, TitleCutsTheName)
{
    // The name ends before its first underscore or colon: "LFO 1_left:x" stops at the underscore.
    // A leading underscore therefore leaves an empty title.
    EXPECT_EQ(title("LFO 1_left:x", false, 0), "LFO 1");
    EXPECT_EQ(title("Pitch:mod", false, 0), "Pitch");
    EXPECT_EQ(title("_hidden", false, 0), "");
    // The value replaces the name, with two decimals, when the flag is set and the value is not 0;
    // a value of 0 falls back to the name.
    EXPECT_EQ(title("Name", true, 0.5f), "0.50");
    EXPECT_EQ(title("Name", true, 0.0f), "Name");
}

TEST(ToolPanelControl, GridCountSteps)
{
    struct Case
    {
        int count;
        bool fine;
        int previous, next;
    };
    // Coarse steps go to the nearest listed count on either side, so 10 gives 8 or 12, while fine
    // steps move by 1. Both wrap between 2 and 64. Counts outside that range are accepted as well:
    // 1 steps down to 64 and up to 2, and 100 steps up to 2.
    for (const Case& c :
         {Case{5, false, 4, 6}, Case{64, true, 63, 2}, Case{2, true, 64, 3}, Case{7, false, 6, 8},
          Case{10, false, 8, 12}, Case{10, true, 9, 11}, Case{64, false, 48, 2},
          Case{2, false, 64, 3}, Case{1, false, 64, 2}, Case{100, true, 99, 2}})
    {
        EXPECT_EQ(previousGridCount(c.count, c.fine), c.previous) << c.count << " fine " << c.fine;
        EXPECT_EQ(nextGridCount(c.count, c.fine), c.next) << c.count << " fine " << c.fine;
    }
}

struct Panel : ::testing::Test
{
    Control control;
    Output out;

    void SetUp() override
    {
        // Binding reports the restored tool to the window, so the output is emptied here and a
        // test sees just what its own calls add.
        control.bind({}, out);
        out = {};
    }
    // Braced keys are positional: SHIFT, CTRL, ALT. The defaults describe a quiet LFO panel on
    // shape 0 without audio.
    void poll(Keys keys, int mode = kModeLfo, int shapeIndex = 0, bool audio = false)
    {
        control.poll(keys, mode, shapeIndex, audio, out);
    }
    // Hands over what has gathered and starts an empty output, so that later comparisons do not
    // see it again.
    Output take()
    {
        Output o = out;
        out = {};
        return o;
    }
};

TEST_F(Panel, LinkedGridsStepTogether)
{
    control.gridX = 10;
    control.handleMessage(GuiCommandId::gridXUp, out);
    EXPECT_EQ(take().commands, (Commands{{CommandId::setGridX, 12, 0}}));
    EXPECT_EQ(control.gridY, 16);

    // Turning the link on copies X to Y at once, 16 becoming 12, so the two counts agree before
    // the next step. The window is told as well, since Y changed without a Y button.
    control.handleMessage(GuiCommandId::gridLinkOn, out);
    Output o = take();
    EXPECT_EQ(o.commands, (Commands{{CommandId::setGridLink, 1, 0}, {CommandId::setGridY, 12, 0}}));
    EXPECT_EQ(o.windowIds, Ids{PanelId::gridChanged});
    EXPECT_EQ(control.gridY, 12);

    // The grid that was clicked is sent first and its partner second. From 12 the coarse step down
    // is 8, so 10 is not a coarse count.
    control.handleMessage(GuiCommandId::gridYDown, out);
    EXPECT_EQ(take().commands,
              (Commands{{CommandId::setGridY, 8, 0}, {CommandId::setGridX, 8, 0}}));
    EXPECT_EQ(control.gridX, 8);

    // The control remembers SHIFT from the last poll, and the later message steps by 1: 8 to 7.
    poll({true}); // SHIFT: fine steps
    take();
    control.handleMessage(GuiCommandId::gridXDown, out);
    EXPECT_EQ(take().commands,
              (Commands{{CommandId::setGridX, 7, 0}, {CommandId::setGridY, 7, 0}}));
}

TEST_F(Panel, MorphModeCyclesThroughItsThreeStates)
{
    std::vector<int> sent;
    for (int click = 0; click < 3; ++click)
    {
        // The returned c.state is not stored, so the next click depends on handleMessage() having
        // updated lit. The states sent are 1, 2 and then 0 again.
        const tools::ClickResult c =
            tools::clickTool(tools::morphMode, control.lit[tools::morphMode], false);
        EXPECT_TRUE(control.handleMessage(c.id, out));
        ASSERT_EQ(out.commands.size(), 1u);
        EXPECT_EQ(out.commands[0].id, CommandId::setMorphMode);
        sent.push_back(out.commands[0].intArg);
        EXPECT_TRUE(take().windowIds.empty()) << "not forwarded";
    }
    EXPECT_EQ(sent, (std::vector<int>{1, 2, 0}));
}

TEST_F(Panel, HeldModifiersLightTheirPencilAndReleaseRestoresTheTool)
{
    poll({false, true}); // CTRL down
    Output o = take();
    EXPECT_EQ(o.windowIds, Ids{GuiCommandId::toolLinePencil});
    EXPECT_EQ(control.lit[tools::linePencil], 1);
    EXPECT_EQ(control.lit[tools::pointEditor], 0);
    // The held pencil is lit, but the chosen tool stays the point editor: that is the one the
    // release goes back to.
    EXPECT_EQ(control.editTool, EditTool::pointEditor);
    poll({false, true});
    EXPECT_TRUE(take().windowIds.empty()) << "held, not pressed again";
    poll({});
    EXPECT_EQ(take().windowIds, Ids{GuiCommandId::toolPointEditor});
    EXPECT_EQ(control.lit[tools::pointEditor], 1);

    // A chosen line pencil does not survive CTRL: the point editor comes back.
    control.handleMessage(GuiCommandId::toolLinePencil, out);
    EXPECT_EQ(take().commands, (Commands{{CommandId::setPencilMode, 1, 0}}));
    poll({false, true});
    poll({});
    // Both polls since the last take() are in the output, the press and the release, so the last
    // id is the one to check.
    EXPECT_EQ(take().windowIds.back(), GuiCommandId::toolPointEditor);
    EXPECT_EQ(control.editTool, EditTool::pointEditor);

    // ALT over a chosen block select gives it back.
    control.handleMessage(GuiCommandId::blockSelectTool, out);
    // Unlike the line pencil above, a chosen block select survives a held modifier; its light goes
    // out and comes back on release.
    poll({false, false, true});
    EXPECT_EQ(control.lit[tools::stepPencil], 1);
    EXPECT_EQ(control.lit[tools::blockSelect], 0);
    take();
    poll({});
    EXPECT_EQ(take().windowIds, Ids{GuiCommandId::blockSelectTool});
    EXPECT_EQ(control.lit[tools::blockSelect], 1);
}

TEST_F(Panel, ShiftSwitchesSnapForTheWindowOnly)
{
    poll({true});
    Output o = take();
    EXPECT_EQ(o.windowIds, Ids{GuiCommandId::snapOn});
    // Held SHIFT is a temporary switch, so it must not reach the stored setting. A snap message,
    // as sent below, does queue setGridSnap.
    EXPECT_TRUE(o.commands.empty());
    EXPECT_TRUE(control.snapOn);
    poll({});
    EXPECT_EQ(take().windowIds, Ids{GuiCommandId::snapOff});

    control.handleMessage(GuiCommandId::snapOn, out);
    EXPECT_EQ(take().commands, (Commands{{CommandId::setGridSnap, 1, 0}}));
}

TEST_F(Panel, EscapeClosesOncePerPressAndOnlyWhenAllowed)
{
    Keys esc;
    esc.escape = true;
    poll(esc);
    EXPECT_TRUE(take().windowIds.empty());
    control.escEnabled = true;
    // ESC was already down while it was not allowed, and that poll did not use up the press: the
    // first allowed poll closes, the second is silent.
    poll(esc);
    poll(esc);
    EXPECT_EQ(take().windowIds, Ids{GuiCommandId::shapeEditorClosed});
    // The release arms the key again; without it the next poll would count as the same press.
    poll({});
    poll(esc);
    EXPECT_EQ(take().windowIds, Ids{GuiCommandId::shapeEditorClosed});
}

// In FLW mode shape 0 is the only one; without audio the request waits for its answer.
TEST_F(Panel, FlwModeAsksForShapeZeroWithoutFloodingTheRing)
{
    const Command selectZero{CommandId::setShapeIndex, 0, 0};
    // Shape 2 is reported on each tick because the request is unanswered. The first tick asks and
    // the other four stay silent.
    for (int tick = 0; tick < 5; ++tick)
        poll({}, kModeFlw, 2);
    EXPECT_EQ(take().commands, Commands{selectZero});
    // The answer ends the wait, so a poll that still finds shape 2 may ask once more.
    control.shapeSelected();
    poll({}, kModeFlw, 2);
    EXPECT_EQ(take().commands, Commands{selectZero});
    for (int tick = 0; tick < 3; ++tick)
        poll({}, kModeFlw, 2, true);
    EXPECT_EQ(take().commands.size(), 3u) << "while audio runs every tick asks";
    // Nothing is asked when shape 0 is already current, or when another mode is on, whatever the
    // shape.
    poll({}, kModeFlw, 0);
    poll({}, kModeLfo, 2);
    EXPECT_TRUE(take().commands.empty());
}

TEST_F(Panel, BindingLightsTheStoredPencilButKeepsThePointEditor)
{
    struct Case
    {
        int pencil;
        int windowId;
        int litType;
    };
    for (const Case& c : {Case{1, GuiCommandId::toolLinePencil, tools::linePencil},
                          Case{3, GuiCommandId::toolStepPencil, tools::stepPencil},
                          Case{4, GuiCommandId::blockSelectTool, tools::blockSelect},
                          Case{0, GuiCommandId::toolPointEditor, tools::pointEditor}})
    {
        // Moves the chosen tool away from the point editor first; otherwise the check that binding
        // resets it would pass without a reset.
        control.handleMessage(GuiCommandId::toolStepPencil, out);
        take();
        Binding b;
        b.pencilMode = c.pencil;
        // 7 is not one of the three morph states, and binding turns it into 0.
        b.morphMode = 7;
        control.bind(b, out);
        EXPECT_EQ(take().windowIds, Ids{c.windowId});
        EXPECT_EQ(control.lit[size_t(c.litType)], 1);
        EXPECT_EQ(control.editTool, EditTool::pointEditor);
        EXPECT_EQ(control.morphMode, 0);
    }
}

TEST_F(Panel, LibraryGesturesRespectTheBounds)
{
    // The first argument is the library size, the second the shape to copy. Ten shapes are the
    // limit, so 9 is the largest size that still grows.
    control.addShape(10, 3, out);
    EXPECT_TRUE(take().commands.empty());
    control.addShape(9, 3, out);
    Output o = take();
    EXPECT_EQ(o.commands, (Commands{{CommandId::duplicateShape, 3, 0}}));
    EXPECT_EQ(o.windowIds, Ids{PanelId::shapeAdded});

    std::vector<bool> only{true};
    control.deleteRequested(only, out);
    EXPECT_TRUE(take().commands.empty());
    EXPECT_FALSE(only[0]) << "the request is cleared";
    // Of several requests the highest index wins, here 3 over 1, and the rest are dropped with it.
    // One call thus queues at most one deletion, and no index shifts under a second one.
    std::vector<bool> requests{false, true, false, true};
    control.deleteRequested(requests, out);
    EXPECT_EQ(take().commands, (Commands{{CommandId::deleteShape, 3, 0}}));
    EXPECT_EQ(requests, (std::vector<bool>{false, false, false, false}));

    // Index 4 is one past the end of four shapes and -1 is no item; both are ignored, so the
    // single command comes from the third call.
    control.pressStripItem(4, 4, out);
    control.pressStripItem(-1, 4, out);
    control.pressStripItem(3, 4, out);
    EXPECT_EQ(take().commands, (Commands{{CommandId::setShapeIndex, 3, 0}}));

    // A moving knob sends an edit value and its release sends the generator value, both with 4 as
    // first argument.
    control.morphKnob(PanelId::morphKnobMoved, 0.25f, out);
    control.morphKnob(PanelId::morphKnobReleased, 0.5f, out);
    EXPECT_EQ(take().commands, (Commands{{CommandId::setEditValue, 4, 0.25f},
                                         {CommandId::setGeneratorValue, 4, 0.5f}}));
}

TEST_F(Panel, HoverHelpAndTheHoveredAction)
{
    tools::HelpLine help;
    control.hoverChanged(tools::smooth, help, out);
    EXPECT_EQ(take().windowIds, Ids{PanelId::hoveredActionChanged});
    EXPECT_EQ(control.hoveredActionIndex, tools::smooth);
    EXPECT_EQ(help.id, tools::smooth);
    // snapToGrid has help but is no hovered action, so the index drops to -1. Leaving smooth is a
    // change, and the window hears of it.
    control.hoverChanged(tools::snapToGrid, help, out);
    EXPECT_EQ(control.hoveredActionIndex, -1);
    EXPECT_EQ(take().windowIds, Ids{PanelId::hoveredActionChanged});
    // The index was -1 already, so nothing is sent.
    control.hoverChanged(-1, help, out);
    EXPECT_TRUE(take().windowIds.empty()) << "no change";
    EXPECT_EQ(help.id, tools::snapToGrid) << "the text stays";

    control.handleMessage(GuiCommandId::actionSmooth, out);
    EXPECT_TRUE(out.flashCurrent);
    control.handleMessage(GuiCommandId::saveMorphShape, out);
    EXPECT_TRUE(take().flashAll);
}
} // namespace
