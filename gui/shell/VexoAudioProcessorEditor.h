#pragma once

#include "engine/shapes/CurveTable.h"
#include "gui/shell/FontTable.h"
#include "plugin/commands/PostCommand.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdint>
#include <memory>

class VexoAudioProcessor;
class VEXO_GUI_MAIN;
struct EditorOpeningState;

// The plug-in's editor window. It sizes itself from the displays and the stored editor height,
// owns the root container, and runs the 1 ms tick that is the whole bridge to the processor:
// each tick takes the processor's replies out of their ring and hands them to the GUI, gathers
// the commands the GUI components queued and pushes them into the other ring, and tells the GUI
// whether audio runs. It is the one consumer of the processor-to-editor ring and the one
// producer of the editor-to-processor ring; it never calls the processor's work, and every
// record it takes out of a ring it frees. Message thread only.
class VexoAudioProcessorEditor : public juce::AudioProcessorEditor,
                                 public juce::FileDragAndDropTarget,
                                 private juce::Timer,
                                 public POST_COMMAND
{
public:
    static constexpr int tickMs = 1;
    // A window move to another display pauses the views' redraw for this long.
    static constexpr int redrawHoldMs = 200;
    static constexpr int minStoredHeight = 30;
    static constexpr int maxStoredHeight = 1000;
    static constexpr const char* heightFileName = "last_resized_H.txt";
    // A new height goes to the file once it has held this long (a drag changes it on every
    // tick, and each write waits for the disk); a closing editor writes what is still pending.
    static constexpr uint32_t heightSettleMs = 250;

    explicit VexoAudioProcessorEditor(VexoAudioProcessor& processor);
    ~VexoAudioProcessorEditor() override;

    void resized() override;

    // The 1 ms tick; createEditor runs it once directly.
    void timerCallback() override;
    // One exchange; the audio-running flag, false when no exchange took place.
    bool exchangeWithProcessor();
    void dispatchRepliesAndCollectCommands();

    // The stored height, in the preferences folder: written only for 30..1000; read as -1 when
    // missing, unreadable or outside 30..1000.
    void saveLastEditorHeight(int height) const;
    int loadLastEditorHeight() const;

    // The editor's own curve table: evaluation caches inside the table, so the processor's copy
    // stays with the audio thread.
    void takeCurveTable(std::unique_ptr<CurveTable> table);
    CurveTable* getCurveTable() const { return curveTable.get(); }

    // From createEditor: what the engine side holds for a new editor, and the preferences.
    void applyOpeningState(const EditorOpeningState& state);
    void applyPreference(int index, bool value);
    // The height to open at, as the stored-height file would give it.
    void setStoredHeight(int height);

    VEXO_GUI_MAIN& mainGui() { return *gui; }

    // Files dropped on the window: a preset pack ("QELM Corvane_PACK_" + name + ".zip") goes to
    // the preset bar; a content update ("QELM Corvane_UPDATE_" + 101..199 + any text + ".zip")
    // is installed into the Updates folder here, and its read-me is shown and deleted. The names
    // are compared case-sensitively; the main view shows a hint while one is dragged over.
    static constexpr int firstUpdate = 101;
    static constexpr int lastUpdate = 199;
    static constexpr size_t maxReadMeBytes = size_t(1) << 20;
    // The pack name, or empty unless the drop is exactly one existing file named as a pack.
    static juce::String getDroppedPresetPackName(const juce::StringArray& files);
    // The update number 101..199, or -1.
    static int getDroppedUpdateVersion(const juce::StringArray& files);
    bool isInterestedInFileDrag(const juce::StringArray& files) override;
    void fileDragEnter(const juce::StringArray& files, int x, int y) override;
    void fileDragExit(const juce::StringArray& files) override;
    void filesDropped(const juce::StringArray& files, int x, int y) override;
    // The window's fixed width-to-height ratio.
    double getAspectRatio() const { return aspect; }
    int getRedrawHoldCountdown() const { return holdCountdown; }
    bool isAudioRunning() const { return audioRunning; }

private:
    void installUpdate(const juce::File& zip);

    VexoAudioProcessor& processor;
    // JUCE's default look-and-feel while the editor lives: every font of the module is looked
    // up through it, menus, boxes and choosers included.
    juce::SharedResourcePointer<DefaultLook> look;
    std::unique_ptr<VEXO_GUI_MAIN> gui;
    std::unique_ptr<CurveTable> curveTable;
    juce::ComponentBoundsConstrainer constrainer;
    CommandBatch outgoing;
    CommandBatch incoming;
    CommandBatch spill;
    int lastPostedHeight = -1; // none yet: the first tick posts and stores the height
    bool heightPending = false;
    uint32_t heightChangedAt = 0;
    uint32_t lastTickTime = 0;
    int holdCountdown = -1;
    int displayKey = 0;
    bool audioRunning = true;
    double aspect = 1.0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(VexoAudioProcessorEditor)
};
