#pragma once

#include <cstdint>

// The ids with which a GUI component reports to its parent through JUCE command messages
// (postCommandMessage, delivered to the parent's handleCommandMessage on the message thread).
// They never reach the processor. Named here as the components that post or receive them are
// built; 0 and 5000 to 5214 are the whole range.
namespace GuiCommandId
{
constexpr int32_t knobValue = 0;     // a knob wrote its value
constexpr int32_t knobPressed = 1;   // a knob was pressed
constexpr int32_t knobReleased = 2;  // a knob was released
constexpr int32_t columnTick = 2068; // the reorderable column animates
constexpr int32_t first = 5000;
constexpr int32_t last = 5214;

constexpr int32_t shapeEditorClosed = 5000;  // the shape editor's close button
constexpr int32_t shapeEdited = 5003;        // the curve editor's shape changed
constexpr int32_t blockSelectTool = 5008;    // the shape editor's block-select tool
constexpr int32_t randomToolHover = 5021;    // the pointer entered a random or transform tool
constexpr int32_t clipboardToolHover = 5022; // the pointer entered copy or paste
constexpr int32_t toolLeft = 5023;           // the pointer left a tool button
constexpr int32_t toolHoverChanged = 5024;   // a tool button's hover changed
constexpr int32_t knobHolderHover = 5025;    // the pointer entered a captioned knob
constexpr int32_t addButtonHover = 5026;     // the mouse entered a round "+" button
constexpr int32_t columnEntered = 5027;      // the pointer entered the reorderable column
constexpr int32_t closeHover = 5028;         // the pointer entered a close cross
constexpr int32_t elementEdited = 5072;      // the user edited an element's value
constexpr int32_t elementSelected = 5073;    // a shape element was selected
constexpr int32_t helpTextChanged = 5074;    // the main view has a new help text
constexpr int32_t openMakerPage = 5075;      // the selector menu's web page entry
constexpr int32_t importPresetPacks = 5076;  // the selector menu's "Load Packs"
constexpr int32_t scanUpdates = 5079;        // the preset bar asks for the update list
constexpr int32_t helpOff = 5081;            // the help toggle turned off
constexpr int32_t helpOn = 5082;             // the help toggle turned on
constexpr int32_t settingsOff = 5083;        // the settings toggle turned off
constexpr int32_t settingsOn = 5084;         // the settings toggle turned on
constexpr int32_t themeChanged = 5085;       // the settings page changed the colour theme
constexpr int32_t pageNone = 5101;           // the main view's page buttons: 5101 + page + 1
constexpr int32_t pageLast = 5105;
constexpr int32_t pagePassedLast = 5104;     // the last page id the preset browser passes on
constexpr int32_t previous = 5096;           // a selector's left arrow
constexpr int32_t next = 5097;               // a selector's right arrow
constexpr int32_t nameConfirmed = 5098;      // the save-as field's Return
constexpr int32_t random = 5100;             // a selector's die
constexpr int32_t pageSpare = 5106;          // no sender; needs the audio running
constexpr int32_t selectorSpare = 5107;      // the preset browser; ignored
constexpr int32_t presetSelector = 5112;     // the preset browser's choice changed
constexpr int32_t randomiseRequest = 5113;   // asks the processor for a random sound
constexpr int32_t pressedWhileIdle = 5114;   // a press while the audio is not running
constexpr int32_t optionLeft = 5115;         // the pointer left the settings page's rows
constexpr int32_t optionEnteredFirst = 5116; // the pointer entered row id - 5116
constexpr int32_t optionEnteredLast = 5127;
constexpr int32_t knobHolderChangeFirst = 5129;  // captioned knob i changed: 5129 + i
constexpr int32_t knobHolderReleaseFirst = 5167; // captioned knob i released: 5167 + i
constexpr int32_t addButtonClick = 5186;         // a round "+" button was clicked
constexpr int32_t saveAsName = 5187;             // the preset browser holds a valid new preset name
constexpr int32_t deleteRequest = 5188;       // save-as with Shift held: delete the selected preset
constexpr int32_t repaintView = 5189;         // the preset bar asks for the main view to be redrawn
constexpr int32_t inputMeterClicked = 5194;   // a click on the input meter
constexpr int32_t outputMeterClicked = 5195;  // a click on the output meter
constexpr int32_t columnReordered = 5196;     // the column committed a new order
constexpr int32_t columnPressed = 5197;       // a press on the column, or a drag over an item
constexpr int32_t columnRightPressed = 5198;  // a right-button press on the column
constexpr int32_t columnDoubleClicked = 5199; // a double click on an item
constexpr int32_t rateChanged = 5205;         // the user changed a shape rate
constexpr int32_t itemHovered = 5208;         // to a column item: the pointer is over it
constexpr int32_t itemNotHovered = 5209;      // to a column item: the pointer is not over it

constexpr bool isChildToParent(int32_t id)
{
    return id == knobValue || id == knobPressed || id == knobReleased || id == columnTick ||
           (id >= first && id <= last);
}
} // namespace GuiCommandId
