/*
 * Answers what a tool button, an edit state or another control says in the help line, and what a
 * click on a tool button posts. The functions keep no state: clickTool() takes the button's
 * present state and returns the id with the next state, and stateAfterRelease() then decides
 * whether that state outlasts the mouse press. The help setters build a text from the tables and
 * pass it to HelpLine::setText(), which alone decides whether it replaces the shown one.
 */
#include "gui/shapeeditor/ToolTable.h"

namespace tools
{
namespace
{
// Entries are found by position, so the order of the table is the numbering of the edit states.
// Both pointers must be set, since helpText() builds strings from them; an absent hint is "", not
// null.
struct HelpPair
{
    const char* caption;
    const char* hint;
};

// What the curve editor's next gesture would do, by edit state.
constexpr HelpPair kEditStateHelp[kEditStateCount] = {
    {"DRAG Point(s)", "(click to erase)"},
    {"DRAG Selection", "(dbl.click to erase)"},
    {"SHIFT for GRID SNAP", "(Shake to un-SNAP)"},
    {"DRAG to DRAW", ""},
    {"ADD Point", ""},
    {"SELECT Points", ""},
    {"DRAG Cage Point", "(dbl.click to reset)"},
    {"SELECT Block", "(dbl.click to Select all)"},
    {"GLOBAL MOVE", ""},
    {"Drag to select MODE", ""},
    {"VERTICAL MODE", "(Left/Right for ANGLE)"},
    {"HORIZONTAL MOVE", ""},
    {"MOVE block", "(SHIFT=UNSNAP)"},
    {"COPY block", "(SHIFT=UNSNAP)"},
    {"RESELECT Left", "(SHIFT=UNSNAP)"},
    {"REPEAT Left", "(SHIFT=UNSNAP)"},
    {"EXPAND Left", "(SHIFT=UNSNAP)"},
    {"RESELECT Right", "(SHIFT=UNSNAP)"},
    {"REPEAT Right", "(SHIFT=UNSNAP)"},
    {"EXPAND Right", "(SHIFT=UNSNAP)"},
    {"Set START", "(SHIFT=UNSNAP)"},
};

std::string helpText(const char* caption, const char* hint)
{
    return std::string(caption) + "\n" + hint;
}

// The ids MORPH MODE posts for its new state 0, 1 and 2.
constexpr int kMorphModeIds[3] = {GuiCommandId::morphModeOff, GuiCommandId::morphModeOn,
                                  GuiCommandId::morphModeLinear};
} // namespace

// Indexing by type works because the header asserts that row k has type k.
const ToolRow* toolRow(int type)
{
    return type >= 0 && type < kToolCount ? &kToolRows[type] : nullptr;
}

std::string toolHelpText(int type)
{
    const ToolRow* row = toolRow(type);
    return row != nullptr ? helpText(row->caption, row->hint) : std::string();
}

std::string editStateHelpText(int state)
{
    if (state < 0 || state >= kEditStateCount)
        return {};
    return helpText(kEditStateHelp[state].caption, kEditStateHelp[state].hint);
}

std::string controlHelpText(int helpId)
{
    switch (helpId)
    {
    case kHelpShapeStrip:
        return helpText("SHAPE MANAGER", "(Drag to exchange)");
    case kHelpClose:
        return helpText("CLOSE", "(Keyboard ESC if in pref)");
    case kHelpAddShape:
        return helpText("ADD NEW SHAPE", "(copy from current shape)");
    case kHelpShapeSelect:
        return helpText("SHAPE SELECT", "Select / morph shapes");
    default:
        return {};
    }
}

bool HelpLine::setText(const std::string& newText, int helpId)
{
    if (helpId == -1)
    {
        text.clear();
        id = -1;
        return true;
    }
    // The id alone is compared, so a new text under the id already shown is dropped. Clearing, by
    // contrast, reports true even when the line is already empty.
    if (helpId == id)
        return false;
    text = newText;
    id = helpId;
    return true;
}

void setHelpForMode(HelpLine& line, int state)
{
    if (state < 0 || state >= kEditStateCount)
        return;
    line.setText(editStateHelpText(state), state);
}

void setHelpForTool(HelpLine& line, int type)
{
    if (toolRow(type) != nullptr)
        line.setText(toolHelpText(type), type);
}

ClickResult clickTool(int type, int state, bool rightButton)
{
    const ToolRow* row = toolRow(type);
    if (row == nullptr)
        return {};
    switch (row->click)
    {
    case Click::toggle:
    {
        // Any state other than 0 counts as on: 0 gives firstId and state 1, while 1 or 2 gives
        // secondId and state 0.
        const int on = state == 0 ? 1 : 0;
        return {on != 0 ? row->firstId : row->secondId, on};
    }
    case Click::cycle:
    {
        // The states run 0, 1, 2, 0. The remainder of a negative number is negative in C++, so a
        // state of -2 gives -1, which is taken as 0 to stay inside kMorphModeIds.
        const int next = (state + 1) % 3;
        return {kMorphModeIds[next < 0 ? 0 : next], next < 0 ? 0 : next};
    }
    case Click::leftRight:
        return {rightButton ? row->secondId : row->firstId, 1};
    case Click::plain:
    case Click::mode:
    default:
        return {row->firstId, 1};
    }
}

// Types not listed here fall back to 0 on release, whatever clickTool() returned, so a button that
// must stay lit has to be in this list.
int stateAfterRelease(int type, int state)
{
    return (type >= 0 && type <= 6) || type == 8 || type == 10 ? state : 0;
}
} // namespace tools
