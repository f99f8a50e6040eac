#pragma once

#include "gui/shapeeditor/CurveEditorSeams.h"
#include "gui/shapeeditor/LibraryThumbnailColumn.h"
#include "gui/shapeeditor/ToolPanelControl.h"
#include "gui/shapeeditor/ToolPanelLayout.h"
#include "gui/shell/VEXO_ARRAY.h"
#include "gui/shell/VEXO_FX_LOAD.h"
#include "gui/shell/VEXO_HELP.h"
#include "gui/shell/VEXO_KNOB_SHOW.h"
#include "gui/shell/VEXO_SG_EDITOR_BUTTON.h"
#include "gui/shell/VEXO_SG_EDITOR_CLOSE.h"
#include "gui/shell/VEXO_SG_EDITOR_PROPS_LABEL.h"
#include "plugin/commands/PostCommand.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class CurveTable;
class ShapeGenerator;
class VEXO_SHAPE_PREVIEW_CONTAINER;

// The tool panel at the right of the shape editor window: the bound generator's name, the 30
// tool buttons, a strip of the library's thumbnails with a "+" button, the Morph knob, a help
// line and a close button. Its children's messages and the held modifier keys become ids for
// the window and processor commands on its own queue (toolpanel::Control decides them).
// Message thread.
class VEXO_SG_EDITOR_PROPS : public juce::Component, public POST_COMMAND, public juce::Timer
{
public:
    static constexpr int kTimerMs = 10;
    static constexpr int kHolderCount = 18;

    // `generator` may be null until the window binds one.
    explicit VEXO_SG_EDITOR_PROPS(ShapeGenerator* generator = nullptr);
    ~VEXO_SG_EDITOR_PROPS() override;

    void applyShapeGeneratorState(ShapeGenerator* generator);
    void refreshControls();
    void handleReplies(std::vector<PostedCommand*>& replies);
    void handleReplies(std::vector<PostedCommand*>* replies)
    {
        if (replies != nullptr)
            handleReplies(*replies);
    }
    void setHelpForMode(int editState);
    void setTemporaryBlockSelect(int id);
    void setLibraryMode(bool on);
    // Thumbnails of the bound library show their rate field (their block-select look) while on;
    // one whose field is being typed in keeps it until the typing ends.
    void setThumbnailSelectMode(bool on);
    void setValueDisplay(bool on, float value);
    void refreshMorphPosition();
    // The processor's run state: each knob not being dragged takes its slot's value, every knob
    // its follow value.
    void applyRunValues(const float* values, const float* followValues);
    // Makes the strip's thumbnails of the bound library now rather than when the panel shows.
    void fillStrip();

    void handleCommandMessage(int id) override;
    void timerCallback() override;
    void resized() override;
    void paint(juce::Graphics& g) override;
    void paintOverChildren(juce::Graphics& g) override;
    void visibilityChanged() override;

    ShapeGenerator* generator = nullptr; // the window's copy, not owned
    CurveTable* curveTable = nullptr;    // the editor's, not owned
    GeneratorAddress generatorAddress;
    toolpanel::Control control;
    std::array<std::unique_ptr<VEXO_SG_EDITOR_BUTTON>, tools::kToolCount> toolButtons;
    std::array<std::unique_ptr<VEXO_KNOB_SHOW>, kHolderCount> knobHolders;
    VEXO_HELP helpLine;
    VEXO_SG_EDITOR_CLOSE closeButton;
    // The strip of the generator's library, and its parts under the panel's names.
    LibraryThumbnailColumn strip;
    std::array<std::unique_ptr<VEXO_SHAPE_PREVIEW_CONTAINER>, LibraryThumbnailColumn::kSlots>&
        thumbnails = strip.slots;
    std::unique_ptr<VEXO_ARRAY>& shapeStrip = strip.column;
    VEXO_FX_LOAD addShapeButton;
    VEXO_SG_EDITOR_PROPS_LABEL label; // set by the processor's message reply; kept hidden
    tools::HelpLine help;
    bool thumbnailSelectMode = false;
    bool valueDisplayOn = false;
    float displayValue = 0.0f;
    bool libraryMode = false;
    // Opacity of the background-coloured cover over the children: 1 until the editor shell's
    // start-up fade lowers it.
    float veil = 1.0f;
    // The modifier keys held right now and whether the processor answers every block; tests
    // set their own.
    std::function<ModifierState()> modifiers;
    std::function<bool()> escapeDown;
    std::function<bool()> audioRunning;

private:
    int mode() const;
    int libraryShapes() const;
    int currentShapeIndex() const;
    void carryOut(const toolpanel::Output& out);
    void syncButtons();

    std::array<bool, toolpanel::kStripSlots> noteDeleteShown{};
};
