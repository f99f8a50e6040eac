#pragma once

#include "gui/shapeeditor/ShapeEditorCommandIds.h"

#include <array>
#include <string>

// The vocabulary of the shape editor's tool panel as data: the 30 tool types (ToolRows.inc) with
// their captions, hints, places and click ids, the help texts of the panel's other controls and
// of the curve editor's edit states, and the click and help-line rules the panel's widgets follow.
namespace tools
{
enum class Click
{
    plain,
    mode,
    toggle,
    cycle,
    leftRight
};

enum class Route
{
    panel,
    curveEditor,
    window,
    nobody
};

enum class Shown
{
    always,
    notFlw,
    never
};

constexpr int kPlaceNone = -1;
constexpr int kPlaceTitleBand = -2;

struct ToolRow
{
    int type;
    const char* caption;
    const char* hint;
    int row;
    float from;
    float to;
    Click click;
    int firstId;
    int secondId;
    Route route;
    Shown shown;
};

enum ToolType
{
#define TOOL(type, name, caption, hint, row, from, to, click, first, second, route, shown)         \
    name = type,
#include "gui/shapeeditor/ToolRows.inc"
#undef TOOL
};

constexpr ToolRow kToolRows[] = {
#define TOOL(type, name, caption, hint, row, from, to, click, first, second, route, shown)         \
    {type, caption, hint, row, from, to, Click::click, first, second, Route::route, Shown::shown},
#include "gui/shapeeditor/ToolRows.inc"
#undef TOOL
};

constexpr int kToolCount = static_cast<int>(sizeof kToolRows / sizeof kToolRows[0]);

namespace detail
{
constexpr bool rowsInTypeOrder()
{
    for (int i = 0; i < kToolCount; ++i)
        if (kToolRows[i].type != i)
            return false;
    return true;
}

constexpr bool placesInsideGrid()
{
    for (const ToolRow& r : kToolRows)
        if (r.row != kPlaceNone && r.row != kPlaceTitleBand &&
            (r.row < 0 || r.row > 9 || r.from < 0.0f || r.to > 1.0f || r.from >= r.to))
            return false;
    return true;
}

constexpr bool idsArePanelIds()
{
    for (const ToolRow& r : kToolRows)
    {
        const bool twoIds = r.click == Click::toggle || r.click == Click::leftRight;
        if (!GuiCommandId::isChildToParent(r.firstId) || r.firstId == 0 ||
            (twoIds != (r.secondId != 0)) || (twoIds && !GuiCommandId::isChildToParent(r.secondId)))
            return false;
    }
    return true;
}
} // namespace detail

static_assert(kToolCount == 30, "the panel has one button per tool type 0 to 29");
static_assert(detail::rowsInTypeOrder(), "button k has type k");
static_assert(detail::placesInsideGrid(), "every shown button has a cell in the 10-row grid");
static_assert(detail::idsArePanelIds(), "toggles and two-button tools carry two ids, others one");

// Help ids of the panel's other controls; the tool types and edit states use 0 to 29 and 0 to 20.
constexpr int kHelpShapeStrip = 39;
constexpr int kHelpClose = 40;
constexpr int kHelpAddShape = 41;
constexpr int kHelpShapeSelect = 42;
constexpr int kEditStateCount = 21;

const ToolRow* toolRow(int type);

// Caption, line break, hint; the line break stays with an empty hint. Empty for a bad index.
std::string toolHelpText(int type);
std::string editStateHelpText(int state);
std::string controlHelpText(int helpId);

// The panel's help line: a text with the help id already shown is not shown again; id -1 clears.
struct HelpLine
{
    std::string text;
    int id = -1;

    // True when the text was taken.
    bool setText(const std::string& newText, int helpId);
};

// The edit state's help with the state as help id; states outside 0 to 20 change nothing.
void setHelpForMode(HelpLine& line, int state);
// The hovered tool button's help with its type as help id.
void setHelpForTool(HelpLine& line, int type);

// A click on a tool button: what it posts and the state it takes (0 off, 1 on, 2 third state).
struct ClickResult
{
    int id = 0;
    int state = 0;
};
ClickResult clickTool(int type, int state, bool rightButton);
// The state a button keeps when the mouse is released (types 0 to 6, 8 and 10 keep theirs).
int stateAfterRelease(int type, int state);
} // namespace tools
