/*
 * Checks the tables behind the tool buttons: help texts, the id and state a click yields, and
 * where a button stands, when it shows and where its message goes. The functions look up a tool
 * type or state number and have defined answers for numbers outside the tables. HelpLine is the
 * one object with state: it keeps the id last shown and skips a text with the same id, so the
 * order of calls in the help test matters.
 */
#include "gui/shapeeditor/ToolTable.h"

#include <gtest/gtest.h>

namespace
{
using namespace tools;

TEST(ToolTable, HelpForModeShowsTheStateOnceAndIgnoresOtherNumbers)
{
    HelpLine line;
    setHelpForMode(line, 7);
    EXPECT_EQ(line.text, "SELECT Block\n(dbl.click to Select all)");
    EXPECT_EQ(line.id, 7);
    setHelpForMode(line, 3);
    EXPECT_EQ(line.text, "DRAG to DRAW\n") << "the line break stays without a hint";
    setHelpForMode(line, 20);
    EXPECT_EQ(line.text, "Set START\n(SHIFT=UNSNAP)");

    // 20 is the last edit state, so 21 is the first number refused. A refused number leaves both
    // the text and the id as they were.
    for (int outside : {21, -1, 100})
    {
        setHelpForMode(line, outside);
        EXPECT_EQ(line.text, "Set START\n(SHIFT=UNSNAP)") << outside;
        EXPECT_EQ(line.id, 20) << outside;
    }

    // Tool help and edit states share one id space: the same id is not shown again.
    setHelpForMode(line, 5);
    // blockSelect has the id of edit state 5, so the line keeps the edit state's text.
    setHelpForTool(line, blockSelect);
    EXPECT_EQ(line.text, "SELECT Points\n");
    setHelpForTool(line, linkGrids);
    EXPECT_EQ(line.text, "LINK X&Y GRID\n");
    // Storing -1 forgets the shown id; after that blockSelect is new again and its own text
    // appears.
    EXPECT_TRUE(line.setText("", -1));
    EXPECT_EQ(line.id, -1);
    setHelpForTool(line, blockSelect);
    EXPECT_EQ(line.text, "SELECT - BLOCK EDITOR\n(RIGHTCLICK on curve)");
}

TEST(ToolTable, HelpTextsOfTheOtherControls)
{
    EXPECT_EQ(controlHelpText(kHelpShapeStrip), "SHAPE MANAGER\n(Drag to exchange)");
    EXPECT_EQ(controlHelpText(kHelpClose), "CLOSE\n(Keyboard ESC if in pref)");
    EXPECT_EQ(controlHelpText(kHelpAddShape), "ADD NEW SHAPE\n(copy from current shape)");
    EXPECT_EQ(controlHelpText(kHelpShapeSelect), "SHAPE SELECT\nSelect / morph shapes");
    // Unknown ids give an empty text.
    EXPECT_EQ(controlHelpText(43), "");
    EXPECT_EQ(toolHelpText(paste), "PASTE\n(can paste from other QELM)");
    EXPECT_EQ(toolHelpText(30), "");
}

TEST(ToolTable, ClicksPostTheirIdsAndSetTheButtonState)
{
    struct Case
    {
        int type;
        int state;
        bool right;
        int id;
        int newState;
    };
    // Some tools post a different id for the right button, as doubleUp does with 5030 and 5031.
    // Toggles flip their state and morphMode runs 0, 1, 2, 0; the others go to 1.
    const Case cases[] = {
        {doubleUp, 0, false, 5030, 1},    {doubleUp, 0, true, 5031, 1},
        {snapGridX, 0, true, 5013, 1},    {snapGridY, 0, false, 5014, 1},
        {snapToGrid, 0, false, 5010, 1},  {snapToGrid, 1, false, 5011, 0},
        {linkGrids, 1, true, 5017, 0},    {morphMode, 0, false, 5055, 1},
        {morphMode, 1, false, 5056, 2},   {morphMode, 2, false, 5054, 0},
        {pointEditor, 0, false, 5004, 1}, {smooth, 0, true, 5029, 1},
        {undo, 0, false, 5041, 1},        {chopAllShapes, 0, false, 5053, 1},
    };
    for (const Case& c : cases)
    {
        const ClickResult r = clickTool(c.type, c.state, c.right);
        EXPECT_EQ(r.id, c.id) << c.type;
        EXPECT_EQ(r.state, c.newState) << c.type;
    }
    // A type outside the table gives id 0.
    EXPECT_EQ(clickTool(-1, 0, false).id, 0);

    // Toggles and morphMode keep their state after the release, while push buttons such as
    // snapGridX and smooth fall back to 0.
    EXPECT_EQ(stateAfterRelease(snapToGrid, 1), 1);
    EXPECT_EQ(stateAfterRelease(morphMode, 2), 2);
    EXPECT_EQ(stateAfterRelease(snapGridX, 1), 0);
    EXPECT_EQ(stateAfterRelease(smooth, 1), 0);
}

TEST(ToolTable, RowsPlaceTheShownButtons)
{
    EXPECT_EQ(toolRow(undo)->row, 0);
    EXPECT_EQ(toolRow(undo)->from, 0.625f);
    EXPECT_EQ(toolRow(undo)->shown, Shown::notFlw);
    // The row exists although the button is not shown in any mode; only a type without a row, such
    // as 30, gives nullptr.
    EXPECT_EQ(toolRow(unusedEnvelopePencil)->shown, Shown::never);
    EXPECT_EQ(toolRow(randomReorder)->route, Route::curveEditor);
    EXPECT_EQ(toolRow(copy)->route, Route::window);
    EXPECT_EQ(toolRow(30), nullptr);
}
} // namespace
