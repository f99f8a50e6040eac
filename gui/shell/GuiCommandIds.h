#pragma once

#include <cstdint>

// The ids with which a GUI component reports to its parent through JUCE command messages
// (postCommandMessage, delivered to the parent's handleCommandMessage on the message thread).
// They never reach the processor. Named here as the components that post or receive them are
// built; 0 and 5000 to 5214 are the whole range.
namespace GuiCommandId
{
constexpr int32_t knobValue = 0; // a knob wrote its value
constexpr int32_t first = 5000;
constexpr int32_t last = 5214;

constexpr int32_t shapeEditorClosed = 5000; // the shape editor's close button
constexpr int32_t shapeEdited = 5003;       // the curve editor's shape changed
constexpr int32_t blockSelectTool = 5008;   // the shape editor's block-select tool
constexpr int32_t addButtonHover = 5026;    // the mouse entered a round "+" button
constexpr int32_t elementEdited = 5072;     // the user edited an element's value
constexpr int32_t elementSelected = 5073;   // a shape element was selected
constexpr int32_t helpTextChanged = 5074;   // the main view has a new help text
constexpr int32_t openMakerPage = 5075;     // the selector menu's web page entry
constexpr int32_t importPresetPacks = 5076; // the selector menu's "Load Packs"
constexpr int32_t scanUpdates = 5079;       // the preset bar asks for the update list
constexpr int32_t themeChanged = 5085;      // the settings page changed the colour theme
constexpr int32_t pageNone = 5101;          // the main view's page buttons: 5101 + page + 1
constexpr int32_t pageLast = 5105;
constexpr int32_t previous = 5096;           // a selector's left arrow
constexpr int32_t next = 5097;               // a selector's right arrow
constexpr int32_t random = 5100;             // a selector's die
constexpr int32_t pressedWhileIdle = 5114;   // a press while the audio is not running
constexpr int32_t optionLeft = 5115;         // the pointer left the settings page's rows
constexpr int32_t optionEnteredFirst = 5116; // the pointer entered row id - 5116
constexpr int32_t optionEnteredLast = 5127;
constexpr int32_t addButtonClick = 5186; // a round "+" button was clicked
constexpr int32_t repaintView = 5189;    // the preset bar asks for the main view to be redrawn

constexpr bool isChildToParent(int32_t id)
{
    return id == knobValue || (id >= first && id <= last);
}
} // namespace GuiCommandId
