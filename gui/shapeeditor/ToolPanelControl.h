#pragma once

#include "gui/shapeeditor/ToolTable.h"

#include <array>
#include <cstdint>
#include <vector>

// What the tool panel does with its children's messages, the keyboard and the library gestures,
// kept apart from its widgets: the chosen tool and the lit mode buttons, the grid counts, and the
// ids for the window and commands for the processor each step produces. The panel component
// posts what `Output` holds and mirrors the states into its buttons.
namespace toolpanel
{
// Grid counts step through 2, 3, 4, 6, 8, 12, 16, 24, 32, 48, 64 (by one with `fine`) and wrap
// at both ends before any fine step.
int previousGridCount(int count, bool fine);
int nextGridCount(int count, bool fine);

enum class EditTool
{
    pointEditor,
    linePencil,
    stepPencil,
    blockSelect
};

// A processor command for the bound generator: its id with the first int and float arguments.
struct Command
{
    int32_t id = 0;
    int32_t intArg = 0;
    float floatArg = 0.0f;
    bool operator==(const Command& o) const
    {
        return id == o.id && intArg == o.intArg && floatArg == o.floatArg;
    }
};

struct Output
{
    std::vector<int> windowIds;
    std::vector<Command> commands;
    bool flashCurrent = false; // the current shape's thumbnail flashes
    bool flashAll = false;     // every thumbnail flashes
    bool refreshControls = false;
};

struct Keys
{
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    bool escape = false;
};

// What the panel reads of the bound generator when it binds.
struct Binding
{
    int pencilMode = 0; // SG_PENCIL_MODE: 0 point editor, 1 line, 3 step, 4 block select
    bool snap = false;
    int morphMode = 0;
    int gridX = 16;
    int gridY = 16;
    bool gridLink = false;
};

class Control
{
public:
    static constexpr int kMaxShapes = 10;

    void bind(const Binding& binding, Output& out);

    // One 10 ms tick. `mode` is the generator mode, `shapeIndex` the current shape index;
    // `audioRunning` tells whether the processor answers every block.
    void poll(const Keys& keys, int mode, int shapeIndex, bool audioRunning, Output& out);
    // Reply 538: the processor selected the shape that 1033 asked for.
    void shapeSelected() { selectPending = false; }
    bool waitingForSelection() const { return selectPending; }

    // The children's messages that need no widget state; false for an id it does not handle.
    bool handleMessage(int id, Output& out);
    // The "+" button with the strip's item count and the current shape index.
    void addShape(int stripItems, int shapeIndex, Output& out) const;
    // The strip's pressed item.
    void pressStripItem(int item, int stripItems, Output& out) const;
    // The Morph knob moved (5133) or was released (5171).
    void morphKnob(int id, float value, Output& out) const;
    // A delete request: flags of the strip's items, read and cleared; the last one asking goes.
    void deleteRequested(std::vector<bool>& requests, Output& out) const;
    // The hovered tool button (the first in type order), or -1; the help line follows.
    void hoverChanged(int hoveredType, tools::HelpLine& help, Output& out);
    void setTemporaryBlockSelect();

    EditTool editTool = EditTool::pointEditor;
    bool shiftHeld = false, ctrlHeld = false, altHeld = false;
    bool escEnabled = false, escLatched = false;
    bool snapOn = false;
    int morphMode = 0;
    int gridX = 16, gridY = 16;
    bool gridLink = false;
    int hoveredActionIndex = -1;
    // Lit states of the tool buttons by type; the four mode buttons are kept here.
    std::array<int, tools::kToolCount> lit{};

private:
    void light(int type);
    void chooseTool(EditTool tool, int windowId, int pencilMode, Output& out);
    void restoreTool(Output& out);
    void stepGrid(bool xAxis, bool up, Output& out);

    bool selectPending = false;
};

int toolType(EditTool tool);
int toolId(EditTool tool);
} // namespace toolpanel
