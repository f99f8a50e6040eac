#pragma once

#include "gui/shapeeditor/ShapeEditorCommandIds.h"

#include <cstdint>

// The ids that the shape editor's tool panel and library browser exchange with their window and
// their thumbnails, beside the tool and thumbnail ids (ShapeEditorCommandIds.h) and the GUI's
// shared ones.
namespace PanelId
{
constexpr int32_t curveRightReleased = 5001; // right-button release on the curve
constexpr int32_t wheelUp = 5018;            // the curve editor's wheel: finer grid X
constexpr int32_t wheelDown = 5019;
constexpr int32_t gridChanged = 5020;          // the tool panel changed a grid count or the link
constexpr int32_t hoveredActionChanged = 5050; // the tool panel's hovered action button changed
constexpr int32_t shapeAdded = 5094;           // after ADD NEW SHAPE
constexpr int32_t browserClosed = 5214;        // the library browser's closing fade ended
constexpr int32_t morphKnobMoved = GuiCommandId::knobHolderChangeFirst + 4;
constexpr int32_t morphKnobReleased = GuiCommandId::knobHolderReleaseFirst + 4;

// The library browser's thumbnails: press, drop and double-click ids by position.
constexpr int32_t builtInPressed = 10000;
constexpr int32_t builtInDropped = 20000;
constexpr int32_t builtInDoubleClicked = 30000;
constexpr int32_t morphPressed = 40000;
constexpr int32_t morphDropped = 50000;
constexpr int32_t morphDoubleClicked = 60000;
constexpr int32_t idRange = 10000;
} // namespace PanelId
