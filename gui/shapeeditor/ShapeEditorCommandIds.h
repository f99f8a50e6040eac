#pragma once

#include "gui/shell/GuiCommandIds.h"

#include <cstdint>

// The shape editor's child-to-parent ids: what its tool buttons post, what the curve editor tells
// its window. They join the GUI's own ids (gui/shell/GuiCommandIds.h), which already name the
// edited shape (shapeEdited, 5003) and the block-select tool (blockSelectTool, 5008).
namespace GuiCommandId
{
constexpr int32_t toolPointEditor = 5004;
constexpr int32_t toolLinePencil = 5005;
constexpr int32_t toolStepPencil = 5006;
constexpr int32_t toolEnvelopePencil = 5007; // no visible button posts it
constexpr int32_t toolSelectAll = 5009;      // block select with the whole shape selected
constexpr int32_t snapOn = 5010;
constexpr int32_t snapOff = 5011;
constexpr int32_t gridXDown = 5012;
constexpr int32_t gridXUp = 5013;
constexpr int32_t gridYDown = 5014;
constexpr int32_t gridYUp = 5015;
constexpr int32_t gridLinkOn = 5016;
constexpr int32_t gridLinkOff = 5017;

// The shape actions, in the order of their action numbers 1 to 7.
constexpr int32_t actionSmooth = 5029;
constexpr int32_t actionDouble = 5030;
constexpr int32_t actionDoubleRight = 5031; // the DOUBLE button's right click, the same action
constexpr int32_t actionNormalize = 5032;
constexpr int32_t actionMirror = 5033;
constexpr int32_t actionFlipHorizontal = 5034;
constexpr int32_t actionFlipVertical = 5035;
constexpr int32_t copyShape = 5036;
constexpr int32_t pasteShape = 5037;
constexpr int32_t actionChopGridX = 5038;
constexpr int32_t loadMorphShape = 5039;
constexpr int32_t undoShape = 5041;
constexpr int32_t actionRandomReorder = 5043;
constexpr int32_t actionRandomCurve = 5044;
constexpr int32_t actionRandomSequence = 5045;
constexpr int32_t actionRandomize = 5046;
constexpr int32_t actionRollLeft = 5047;
constexpr int32_t actionRollRight = 5048;
constexpr int32_t saveMorphShape = 5052;
constexpr int32_t chopAllShapes = 5053;
constexpr int32_t morphModeOff = 5054;    // MORPH MODE stepping to state 0
constexpr int32_t morphModeOn = 5055;     // ... to state 1
constexpr int32_t morphModeLinear = 5056; // ... to state 2
constexpr int32_t hiddenToggleOn = 5059;  // the unused type 4
constexpr int32_t hiddenToggleOff = 5060;

constexpr int32_t blockSelectEntered = 5087; // the curve editor is in block-select mode
constexpr int32_t rateHintShow = 5091;       // the window reads the editor's rate hint value
constexpr int32_t rateHintHide = 5092;
constexpr int32_t editStateChanged = 5093; // the window shows the editor's edit state as help
} // namespace GuiCommandId

// The shape thumbnails.
namespace GuiCommandId
{
constexpr int32_t morphFilesDeleted = 5051;  // to the window: a morph's files went, reload
constexpr int32_t thumbnailDeleteAsk = 5190; // to the panel: delete this library shape
constexpr int32_t thumbnailReleased = 5191;  // to the parent: a release on an interactive one
} // namespace GuiCommandId

// The curve editor's mouse.
namespace GuiCommandId
{
constexpr int32_t rightButtonReleased = 5001; // the window decides what a right click does
constexpr int32_t wheelGridUp = 5018;         // the wheel asks for one more grid column
constexpr int32_t wheelGridDown = 5019;       // ... one fewer
} // namespace GuiCommandId
