#pragma once

#include "gui/shell/MakerPage.h"

#include "plugin/commands/PostCommand.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

class CurveTable;
class ShapeGenerator;
class VEXO_GUI_PRESET;
class VEXO_OPENGL_FINAL_FX;
class VEXO_SG_EDITOR_COMMON;
struct ParamMapEntry;

// The editor's only child and the root of every GUI component: the preset bar on top, the main
// view below it, and the shape editor, which covers both while it is shown. It lays them out
// from the screen division, fades the window in after opening, carries out the processor's
// replies on its components, and is the parent that receives its children's command messages.
// It owns the GUI's copy of the generator being edited. Message thread only.
class VEXO_GUI_MAIN : public juce::Component, public POST_COMMAND, private juce::Timer
{
public:
    static constexpr int nameSize = 128;
    static constexpr float defaultScreenDivision = 6.5f;
    // The window stays black for three seconds, then fades in within a third of a second.
    static constexpr float openingFade = 10.0f;
    static constexpr float fadePerSecond = 3.0f;
    static constexpr int tickMs = 5;

    VEXO_GUI_MAIN();
    ~VEXO_GUI_MAIN() override;

    void paint(juce::Graphics& g) override;
    void paintOverChildren(juce::Graphics& g) override;
    void resized() override;
    void handleCommandMessage(int id) override;

    // Carries out the replies 505..548 of the batch (the shape editor's panels take 502..504).
    void handleProcessorReplies(CommandBatch* batch);
    // Gives the main view the host parameters once and shows their values in its elements.
    void bindHostParameters(std::vector<ParamMapEntry*>* list);
    void setViewRedrawHold(bool hold);
    // The editor's audio flag: without audio the meters fall to zero.
    void setAudioRunning(bool running);
    void setCurveTable(CurveTable* table);

    // The 5 ms tick: keeps the layout and runs the window fade.
    void tick();

    // Where the layout puts the view and the bar in a w x h window.
    juce::Rectangle<int> viewBoundsFor(int w, int h) const;
    juce::Rectangle<int> barBoundsFor(int w, int h) const;

    VEXO_OPENGL_FINAL_FX* mainView() const { return view.get(); }
    VEXO_GUI_PRESET* presetBar() const { return bar.get(); }
    VEXO_SG_EDITOR_COMMON* shapeEditor() const { return shapes.get(); }
    ShapeGenerator* editedGenerator() const { return edited.get(); }

    float getScreenDivision() const { return screenDivision; }
    float getWindowFade() const { return windowFade; }
    void setWindowFade(float f) { windowFade = f; }
    const char* getPresetHeaderName() const { return presetHeaderName; }
    void setPresetHeaderName(const char* name);

    // The maker's page, from the preset menu's link item (5075). A neutral placeholder address
    // until the product has a page of its own.
    static constexpr const char* makerPageAddress = MakerPage::address;
    void openMakerWebPage();
    // Opens a page in place of the default browser (tests); empty: the browser.
    std::function<void(const juce::URL&)> launchUrl;

    // The preset menu's "Import Pack(s) Manually..." (5076): a chooser for one or more pack
    // files; each whose pack name has at least two characters is imported.
    void chooseAndImportPresetPacks();
    // The pack name of a chosen file ("QELM Corvane_PACK_" + name + ".zip"), empty when it is
    // no existing file or not so named.
    static juce::String importPresetPackFile(const juce::File& file);
    void importPresetPack(const juce::String& path);
    // The main view's drop hint while a file is dragged over the window: kind 0 none, 1 a pack
    // (text its name); and the update marker (the update's number, -1 none).
    void setDropHint(int kind, const juce::String& text);
    void setUpdateMarker(int number);
    // Where a volume take goes when the desktop refuses it; reply 526 names it.
    void setExportFallbackFolder(const juce::File& folder) { exportFallback = folder; }

private:
    void timerCallback() override { tick(); }
    void queueCommand(int32_t id, GeneratorAddress address, int32_t int0);
    void storeDisplayArea();
    void showLoadFailure(const juce::String& text);
    void replaceEditedGenerator(std::unique_ptr<ShapeGenerator> generator);
    void handleGeneratorState(PostedCommand& r); // reply 529

    std::unique_ptr<ShapeGenerator> edited;
    CurveTable* curveTable = nullptr;
    float screenDivision = defaultScreenDivision;
    char presetHeaderName[nameSize] = {};
    uint32_t lastTickTime = 0;
    float windowFade = openingFade;
    int tickCounter = 3;
    std::unique_ptr<VEXO_OPENGL_FINAL_FX> view;
    std::unique_ptr<VEXO_SG_EDITOR_COMMON> shapes;
    std::unique_ptr<VEXO_GUI_PRESET> bar;
    juce::File exportFallback;
};
