#pragma once

#include "gui/shell/VEXO_FX_LOAD.h"
#include "gui/shell/VEXO_HELP.h"
#include "gui/shell/VEXO_PAGE_TOGGLE.h"
#include "gui/shell/VEXO_SETTINGS.h"
#include "gui/shell/VEXO_SG_SELECTOR.h"
#include "gui/shell/VEXO_VUMETER.h"
#include "plugin/appdata/AppFolders.h"
#include "plugin/commands/PostCommand.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>
#include <optional>

// The strip across the top of the editor: the preset browser, the "+" button that saves a new
// preset, the input and output meters, the help line, the settings page and the two toggles
// that open them; it draws the browsed category's caption, the favourite star, the padlock that
// steps the main view's lock mode, the meters' captions and the logo. Every place is a fixed
// proportion of the bar's width W and height H. Its children reach it through command messages;
// what reaches the processor goes through its queue and the settings page's. Message thread only.
class VEXO_GUI_PRESET : public juce::Component,
                        public POST_COMMAND,
                        private juce::Timer,
                        public juce::Label::Listener
{
public:
    static constexpr int nameSize = 128;
    static constexpr int tickMs = 10;
    static constexpr float fadePerSecond = 4.9f;
    static constexpr float blinkCountdownPerSecond = 0.35f;
    static constexpr int userLock = 4;
    static constexpr size_t nameBlockBytes = 512;
    static constexpr const char* initialPresetName = "INIT";
    static constexpr juce::uint32 backColour = 0xff0a0c0e;
    static constexpr juce::uint32 darkGrey = 0xff555555;
    static constexpr juce::uint32 grey = 0xff808080;

    VEXO_GUI_PRESET();
    ~VEXO_GUI_PRESET() override;

    void mouseMove(const juce::MouseEvent& e) override;
    void mouseEnter(const juce::MouseEvent&) override {}
    void mouseExit(const juce::MouseEvent&) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent&) override {}
    void mouseUp(const juce::MouseEvent&) override {}
    void mouseDoubleClick(const juce::MouseEvent&) override {}
    void paint(juce::Graphics& g) override;
    void paintOverChildren(juce::Graphics& g) override;
    void resized() override;
    void handleCommandMessage(int id) override;
    void labelTextChanged(juce::Label*) override {}
    void editorHidden(juce::Label* l, juce::TextEditor&) override { labelTextChanged(l); }

    // One timer step from the shared clock (does nothing while the bar is not visible).
    void step();

    // The editor's audio flag; the selector and its two arrows follow it (not the dice).
    void setAudioRunning(bool running);
    // The parent's window fade: the black over the whole bar.
    void setFade(float f);
    void setPresetNameBuffers(const char* name);
    void setViewModeAndReloadList(const juce::String& name, bool modified, bool help, bool settings,
                                  int meter, int mode);
    // Rescans the preset folder and selects `selectName` when found (empty: keeps the selection);
    // the star then shows the selected entry's favourite mark.
    void reloadPresetList(const juce::String& selectName);
    // Unpacks a preset pack's archive into a sub-folder of the preset folder named after the
    // pack, tells the user how it went and rescans the list. The archive stays where it is.
    void importPresetPack(const juce::String& path);
    // The pack name of an archive's stem: every "QELM Corvane_PACK_" removed; empty when the stem
    // holds none or what is left is no plain folder name (empty, "." or "..", a separator, a
    // drive colon or a control character).
    static juce::String packNameOfStem(const juce::String& stem);
    void setViewMode(int mode);
    void setPresetModified(bool modified);
    // The modified mark; true when it was not set yet.
    bool markModified();
    void setHelpText(const juce::String& text, int id);
    void collectCommands(CommandBatch& batch);

    // The preset folder the list is scanned from (the processor's Presets folder).
    void setPresetsFolder(const juce::File& folder) { presetsFolder = folder; }
    // The processor's folder tree: closing the help line deletes its "helpactive.txt" (a bar
    // that was given none touches no file).
    void setAppFolders(const AppFolders& folders) { appFolders = folders; }
    const juce::File& getPresetsFolder() const { return presetsFolder; }
    // The user's desktop as the processor's folders give it (the redirect of tests included).
    juce::File getDesktopFolder() const
    {
        return appFolders ? appFolders->desktopFolder()
                          : juce::File::getSpecialLocation(juce::File::userDesktopDirectory);
    }
    // The order of preset files: their names before ".txt", ignoring case, a name whose
    // trailing number is 0 compared with " 0" appended (numbers compare as text).
    static bool presetFileNameLess(const juce::File& a, const juce::File& b);
    // The code tag of a preset file's text (UTF-8): from its last "(" on, when it has "(" and
    // ")".
    static juce::String codeTagOf(const char* text, size_t size);
    // Whether the construction time gives the logo blink: (seconds + minutes) % 7 == 1.
    static bool blinksAt(const juce::Time& localTime);
    // Rewrites a preset file with its favourite mark changed (oldEntry replaced by newEntry,
    // ignoring case, each taken after its last "/"). False, with the file as it was, when it is
    // read-only, unreadable or could not be written.
    static bool rewriteFavouriteMark(const juce::File& file, const juce::String& oldEntry,
                                     const juce::String& newEntry);

    bool lockButtonHovered = false;
    float lockButtonHoverFade = 0.0f;
    float viewModeFade = 0.0f;
    juce::Rectangle<float> lockButtonBounds;
    bool unlockOnNextClick = false;
    int viewMode = 0;
    bool audioRunning = true;
    std::unique_ptr<VEXO_FX_LOAD> saveButton;
    int meterMode = 0;
    bool helpShown = false;
    bool settingsShown = false;
    float helpFade = 0.0f;
    float settingsFade = 0.0f;
    float overlayAlpha = 1.0f;
    char presetHeaderName[nameSize] = {};
    juce::Path starPath;
    bool isFavourite = false;
    bool favouriteHovered = false;
    bool logoHovered = false;
    bool logoBlinkActive = false;
    bool logoBlinkPhase = false;
    float logoBlinkTime = 0.0f;
    float logoBlinkLevel = 0.0f;
    float logoBlinkCountdown = 0.0f;
    std::unique_ptr<VEXO_SG_SELECTOR> presetSelector;
    VEXO_PREFERENCE_SHOW settingsToggle;
    VEXO_SETTINGS settingsPage;
    VEXO_HELP_SHOW helpToggle;
    VEXO_HELP helpLine;
    VEXO_VUMETER inputMeter{0};
    VEXO_VUMETER outputMeter{1};

    // Rescans so far and the name the last one was asked to select.
    int listReloads = 0;
    juce::String listName;
    // How many times a fade step laid the bar out.
    int fadeLayouts = 0;

private:
    void timerCallback() override { step(); }
    void passOn(int id);
    void queue(int32_t id, int32_t value);
    void helpAndSettings(int id);
    void meterClicked(int id);
    void queueText(int32_t id, const juce::String& text, int32_t value = 0);
    juce::File presetFile(const juce::String& name) const;
    void loadChosenPreset();
    void saveUnderNewName();
    void deleteChosenPreset();
    void resetToFactoryPresets();
    void toggleFavourite();
    // The star from the selected entry's favourite mark, as a load shows it.
    void showFavouriteOfSelection();
    void lockClicked(const juce::MouseEvent& e);

    uint32_t lastTickMs;
    juce::File presetsFolder;
    std::optional<AppFolders> appFolders;
};
