#pragma once

#include "engine/shapes/EditSnapshot.h"
#include "engine/shapes/EditableShape.h"
#include "engine/shapes/Shape.h"
#include "gui/shapeeditor/VEXO_SG_EDITOR_CURVE_GL.h"
#include "gui/shapeeditor/VEXO_SG_EDITOR_LOAD.h"
#include "gui/shapeeditor/VEXO_SG_EDITOR_PROPS.h"
#include "plugin/commands/PostCommand.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class CurveTable;
class ShapeGenerator;

// The shape editor window and its parts: the curve editor (VEXO_SG_EDITOR_CURVE_GL.h), the tool
// panel (VEXO_SG_EDITOR_PROPS.h) and the library browser (VEXO_SG_EDITOR_LOAD.h).

class VEXO_SG_EDITOR_COMMON : public juce::Component, public POST_COMMAND
{
public:
    enum class Page
    {
        tools,
        library
    };

    VEXO_SG_EDITOR_COMMON();
    ~VEXO_SG_EDITOR_COMMON() override;

    void resized() override;
    void paint(juce::Graphics& g) override;
    // The panels' ids: tool ids to the curve editor, clipboard, morph files, the library browser.
    void handleCommandMessage(int id) override;

    void bindShapeGenerator(ShapeGenerator* generator);
    ShapeGenerator* boundGenerator() const { return generator; }
    // Reloads the generator's current shape into the curve editor; the undo copy goes when the
    // shape index changed.
    void selectShape();
    // Reply 544: the whole edited curve flashes.
    void markCurveChanged()
    {
        ++curveChanges;
        flashCurve();
    }
    void flashCurve();
    // 5003: the edited shape goes to the processor as library shape `currentShapeIndex`.
    void sendEditedShape();
    void copyToClipboard();
    void pasteFromClipboard();
    void saveMorphShapes();
    void chopAllShapes();
    void undoSwap();
    void openLibrary();
    // With `reselect` the processor publishes the edited generator again (the browser's own
    // close after its fade).
    void closeLibrary(bool reselect);
    void setFolders(const AppFolders& f);
    void updateRunState(const EditSnapshot& snapshot);
    void applySetting(int index, bool value, bool notify);
    bool setting(int index) const { return index >= 0 && index < 12 && settings[size_t(index)]; }

    VEXO_SG_EDITOR_CURVE_GL* curveEditor() { return curve.get(); }
    VEXO_SG_EDITOR_PROPS* toolPanel() { return props.get(); }
    VEXO_SG_EDITOR_LOAD* libraryPanel() { return load.get(); }

    Page shownPage = Page::tools;
    int currentShapeIndex = 0;
    float curveWidthShare = 0.75f;
    EditSnapshot runState;
    int curveChanges = 0;
    int restartNotices = 0;
    bool libraryStale = true;
    // The local time a morph save is named after; tests set their own.
    std::function<juce::Time()> clock = [] { return juce::Time::getCurrentTime(); };

private:
    ShapeGenerator* generator = nullptr;
    std::unique_ptr<VEXO_SG_EDITOR_CURVE_GL> curve;
    std::unique_ptr<VEXO_SG_EDITOR_PROPS> props;
    std::unique_ptr<VEXO_SG_EDITOR_LOAD> load;
    std::array<bool, 12> settings{};
    AppFolders folders;
};
