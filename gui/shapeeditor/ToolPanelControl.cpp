/*
 * Keeps the tool panel's state and turns clicks, held keys and hovering into entries of an Output:
 * ids for the window and commands for the processor. It sends nothing itself, so the caller has to
 * deliver what was collected. bind loads the state from a generator's settings, handleMessage
 * changes it on a click, and poll compares the keys with those of the previous call. A held key
 * lights another tool while editTool keeps the chosen one, which is how the release finds its way
 * back.
 */
#include "gui/shapeeditor/ToolPanelControl.h"

#include "gui/shapeeditor/ShapePanelIds.h"
#include "plugin/commands/CommandIds.h"

#include <algorithm>
#include <iterator>

namespace toolpanel
{
namespace
{
constexpr int kMinGrid = 2;
constexpr int kMaxGrid = 64;
// Must stay in ascending order, since both searches below stop or settle by position.
constexpr int kGridSteps[] = {2, 3, 4, 6, 8, 12, 16, 24, 32, 48, 64};
// bind reads the same values that chooseTool sends with setPencilMode, so the two have to agree.
constexpr int kPencilPoint = 0, kPencilLine = 1, kPencilStep = 3, kPencilBlock = 4;
constexpr int kMorphSlot = 4; // the Morph knob's parameter slot

// toolType indexes this with the EditTool value, so the order has to follow that enum.
constexpr tools::ToolType kModeButtons[] = {tools::pointEditor, tools::linePencil,
                                            tools::stepPencil, tools::blockSelect};
} // namespace

// Wraps from the smallest count to the largest. From 12 the coarse step gives 8 and the fine one
// 11; a count between steps, such as 13, drops to 12.
int previousGridCount(int count, bool fine)
{
    if (count <= kMinGrid)
        return kMaxGrid;
    if (fine)
        return count - 1;
    int best = kMinGrid;
    for (int step : kGridSteps)
        if (step < count)
            best = step;
    return best;
}

// The counterpart upward: 12 and 13 both go to 16, a fine step from 12 gives 13, and 64 wraps to
// 2.
int nextGridCount(int count, bool fine)
{
    if (count >= kMaxGrid)
        return kMinGrid;
    if (fine)
        return count + 1;
    for (int step : kGridSteps)
        if (step > count)
            return step;
    return kMaxGrid;
}

int toolType(EditTool tool)
{
    return kModeButtons[int(tool)];
}

int toolId(EditTool tool)
{
    switch (tool)
    {
    case EditTool::linePencil:
        return GuiCommandId::toolLinePencil;
    case EditTool::stepPencil:
        return GuiCommandId::toolStepPencil;
    case EditTool::blockSelect:
        return GuiCommandId::blockSelectTool;
    case EditTool::pointEditor:
    default:
        return GuiCommandId::toolPointEditor;
    }
}

// Touches the four tool lamps alone, so snap, link and morph mode keep theirs. Exactly one tool is
// lit when type is one of the four.
void Control::light(int type)
{
    for (int t : kModeButtons)
        lit[size_t(t)] = t == type ? 1 : 0;
}

// editTool is left alone, so a later restoreTool returns to the chosen tool.
void Control::setTemporaryBlockSelect()
{
    light(tools::blockSelect);
}

// The values come from the generator's settings, so the window is told of the tool but no command
// goes back.
void Control::bind(const Binding& b, Output& out)
{
    editTool = EditTool::pointEditor;
    // A key still held during the change counts as newly pressed at the next poll.
    shiftHeld = altHeld = ctrlHeld = false;
    for (int t = 0; t < 10; ++t)
        lit[size_t(t)] = 0;
    switch (b.pencilMode)
    {
    case kPencilPoint:
        light(tools::pointEditor);
        out.windowIds.push_back(GuiCommandId::toolPointEditor);
        break;
    case kPencilLine:
        light(tools::linePencil);
        out.windowIds.push_back(GuiCommandId::toolLinePencil);
        break;
    case kPencilStep:
        light(tools::stepPencil);
        out.windowIds.push_back(GuiCommandId::toolStepPencil);
        break;
    case kPencilBlock:
        light(tools::blockSelect);
        out.windowIds.push_back(GuiCommandId::blockSelectTool);
        break;
    default:
        break;
    }
    snapOn = b.snap;
    lit[size_t(tools::snapToGrid)] = snapOn ? 1 : 0;
    // Any value other than 1 or 2 counts as off. The morph lamp holds the mode itself, 0 to 2, not
    // just on or off.
    morphMode = b.morphMode == 1 || b.morphMode == 2 ? b.morphMode : 0;
    lit[size_t(tools::morphMode)] = morphMode;
    gridX = b.gridX;
    gridY = b.gridY;
    gridLink = b.gridLink;
    lit[size_t(tools::linkGrids)] = gridLink ? 1 : 0;
    // Lets the new binding make its own request even while audio is stopped.
    selectPending = false;
    out.refreshControls = true;
}

void Control::restoreTool(Output& out)
{
    light(toolType(editTool));
    out.windowIds.push_back(toolId(editTool));
}

// Meant to be called repeatedly: apart from the shape request, messages arise from a change of a
// key since the last call, so a held key does not repeat them.
void Control::poll(const Keys& keys, int mode, int shapeIndex, bool audioRunning, Output& out)
{
    // Without audio the processor answers nothing; one request at a time until it has.
    if (mode == 0 && shapeIndex != 0 && (audioRunning || !selectPending))
    {
        out.commands.push_back({CommandId::setShapeIndex, 0, 0.0f});
        selectPending = true;
    }

    if (escEnabled)
    {
        // The latch gives one close message per press and is released only when the key is up.
        if (!escLatched && keys.escape)
        {
            out.windowIds.push_back(GuiCommandId::shapeEditorClosed);
            escLatched = true;
        }
    }
    if (!keys.escape)
        escLatched = false;

    if (keys.shift != shiftHeld)
    {
        shiftHeld = keys.shift;
        // Snap follows the key for the window only; no setGridSnap command goes out, unlike with
        // the snap button. The same flag makes stepGrid take fine steps.
        snapOn = shiftHeld;
        lit[size_t(tools::snapToGrid)] = snapOn ? 1 : 0;
        out.windowIds.push_back(shiftHeld ? GuiCommandId::snapOn : GuiCommandId::snapOff);
    }

    if (keys.alt && !altHeld)
    {
        altHeld = true;
        light(tools::stepPencil);
        out.windowIds.push_back(GuiCommandId::toolStepPencil);
    }
    else if (!keys.alt && altHeld)
    {
        altHeld = false;
        // If the step pencil was itself the chosen tool, letting go of Alt falls back to the point
        // editor. Ctrl treats the line pencil the same way.
        if (editTool == EditTool::stepPencil)
            editTool = EditTool::pointEditor;
        restoreTool(out);
    }

    // Handled after Alt, so when both keys go down within one poll the line pencil is lit last and
    // wins.
    if (keys.ctrl && !ctrlHeld)
    {
        ctrlHeld = true;
        light(tools::linePencil);
        out.windowIds.push_back(GuiCommandId::toolLinePencil);
    }
    else if (!keys.ctrl && ctrlHeld)
    {
        ctrlHeld = false;
        if (editTool == EditTool::linePencil)
            editTool = EditTool::pointEditor;
        restoreTool(out);
    }
}

// The window id is passed separately because two ids, blockSelectTool and toolSelectAll, choose
// the same tool while the window must tell them apart.
void Control::chooseTool(EditTool tool, int windowId, int pencilMode, Output& out)
{
    editTool = tool;
    light(toolType(tool));
    out.windowIds.push_back(windowId);
    out.commands.push_back({CommandId::setPencilMode, pencilMode, 0.0f});
    out.refreshControls = true;
}

void Control::stepGrid(bool xAxis, bool up, Output& out)
{
    // References to the members, so the assignments below change the stored counts.
    int& count = xAxis ? gridX : gridY;
    int& other = xAxis ? gridY : gridX;
    const int32_t ownCommand = xAxis ? CommandId::setGridX : CommandId::setGridY;
    const int32_t otherCommand = xAxis ? CommandId::setGridY : CommandId::setGridX;
    count = up ? nextGridCount(count, shiftHeld) : previousGridCount(count, shiftHeld);
    out.commands.push_back({ownCommand, count, 0.0f});
    if (gridLink)
    {
        // The other axis takes the new count and is not stepped on its own: linked counts of X 8
        // and Y 3 both become 12 when X goes up.
        other = count;
        out.commands.push_back({otherCommand, count, 0.0f});
    }
    out.windowIds.push_back(PanelId::gridChanged);
}

// Returns true for an id it has dealt with, so that the caller can treat the others itself.
bool Control::handleMessage(int id, Output& out)
{
    using namespace GuiCommandId;
    switch (id)
    {
    case shapeEditorClosed:
    case randomToolHover:
    case clipboardToolHover:
    case toolLeft:
        out.windowIds.push_back(id);
        return true;
    case toolPointEditor:
        chooseTool(EditTool::pointEditor, id, kPencilPoint, out);
        return true;
    case toolLinePencil:
        chooseTool(EditTool::linePencil, id, kPencilLine, out);
        return true;
    case toolStepPencil:
        chooseTool(EditTool::stepPencil, id, kPencilStep, out);
        return true;
    case blockSelectTool:
    case toolSelectAll:
        chooseTool(EditTool::blockSelect, id, kPencilBlock, out);
        return true;
    // The qualification is needed because the member snapOn hides the id of the same name.
    case GuiCommandId::snapOn:
    case GuiCommandId::snapOff:
        snapOn = id == GuiCommandId::snapOn;
        lit[size_t(tools::snapToGrid)] = snapOn ? 1 : 0;
        out.windowIds.push_back(id);
        out.commands.push_back({CommandId::setGridSnap, snapOn ? 1 : 0, 0.0f});
        return true;
    case gridXDown:
    case gridXUp:
        stepGrid(true, id == gridXUp, out);
        return true;
    case gridYDown:
    case gridYUp:
        stepGrid(false, id == gridYUp, out);
        return true;
    case gridLinkOn:
        gridLink = true;
        lit[size_t(tools::linkGrids)] = 1;
        out.commands.push_back({CommandId::setGridLink, 1, 0.0f});
        // X leads when the link is switched on: Y takes its count at once, and both facts are
        // sent.
        gridY = gridX;
        out.commands.push_back({CommandId::setGridY, gridY, 0.0f});
        out.windowIds.push_back(PanelId::gridChanged);
        return true;
    case gridLinkOff:
        gridLink = false;
        lit[size_t(tools::linkGrids)] = 0;
        out.commands.push_back({CommandId::setGridLink, 0, 0.0f});
        out.windowIds.push_back(PanelId::gridChanged);
        return true;
    case morphModeOff:
    case morphModeOn:
    case morphModeLinear:
        // Relies on the three ids being consecutive in the order off, on, linear.
        morphMode = id - morphModeOff;
        lit[size_t(tools::morphMode)] = morphMode;
        out.commands.push_back({CommandId::setMorphMode, morphMode, 0.0f});
        return true;
    case saveMorphShape:
    case chopAllShapes:
        out.windowIds.push_back(id);
        out.flashAll = true;
        return true;
    default:
        break;
    }
    if ((id >= actionSmooth && id <= 5041) || (id >= actionRandomReorder && id <= 5049))
    {
        out.windowIds.push_back(id);
        // Of the ids accepted here, 5049 alone goes to the window without a flash.
        out.flashCurrent = id <= 5048;
        return true;
    }
    return false;
}

// With the strip full nothing is queued, so the window gets no shapeAdded either.
void Control::addShape(int stripItems, int shapeIndex, Output& out) const
{
    if (stripItems >= kMaxShapes)
        return;
    out.commands.push_back({CommandId::duplicateShape, shapeIndex, 0.0f});
    out.windowIds.push_back(PanelId::shapeAdded);
}

void Control::pressStripItem(int item, int stripItems, Output& out) const
{
    // A press beyond the existing items is ignored, which keeps the index sent within the strip.
    if (item >= 0 && item < stripItems)
        out.commands.push_back({CommandId::setShapeIndex, item, 0.0f});
}

// Movement and release send different commands for the same slot: setEditValue while the knob
// moves, setGeneratorValue once it is let go.
void Control::morphKnob(int id, float value, Output& out) const
{
    if (id == PanelId::morphKnobMoved)
        out.commands.push_back({CommandId::setEditValue, kMorphSlot, value});
    else if (id == PanelId::morphKnobReleased)
        out.commands.push_back({CommandId::setGeneratorValue, kMorphSlot, value});
}

// Consumes the requests: every flag is cleared whatever happens, so none fires twice. With a
// single entry nothing is deleted, which keeps the last shape.
void Control::deleteRequested(std::vector<bool>& requests, Output& out) const
{
    if (requests.size() <= 1)
    {
        std::fill(requests.begin(), requests.end(), false);
        return;
    }
    int last = -1;
    for (size_t i = 0; i < requests.size(); ++i)
    {
        // At most one deletion per call, and the highest index wins: requests for 1 and 2 delete
        // 2.
        if (requests[i])
            last = int(i);
        requests[i] = false;
    }
    if (last >= 0)
        out.commands.push_back({CommandId::deleteShape, last, 0.0f});
}

void Control::hoverChanged(int hoveredType, tools::HelpLine& help, Output& out)
{
    const int before = hoveredActionIndex;
    // Leaving the buttons (a negative type) clears the hovered action but leaves the help line as
    // it is.
    if (hoveredType >= 0)
    {
        tools::setHelpForTool(help, hoveredType);
        hoveredActionIndex = hoveredType >= 11 && hoveredType <= 28 ? hoveredType : -1;
    }
    else
        hoveredActionIndex = -1;
    // Moving between types outside 11 to 28 keeps the index at -1 and so sends nothing.
    if (hoveredActionIndex != before)
        out.windowIds.push_back(PanelId::hoveredActionChanged);
}
} // namespace toolpanel
