#pragma once

#include "gui/shell/VEXO_SETTINGS.h"
#include "gui/shell/VEXO_VUMETER.h"
#include "plugin/commands/PostCommand.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

// The preset bar along the top of the editor. For now a plain component that keeps what the
// editor shell hands it (preset-list state, names, meters, the audio flag) and fills its area;
// the selector, meters, help line and settings page are drawn by later work.
class VEXO_GUI_PRESET : public juce::Component, public POST_COMMAND
{
public:
    static constexpr int nameSize = 128;
    static constexpr juce::uint32 standInColour = 0xff3a3a3a;

    VEXO_GUI_PRESET();

    void paint(juce::Graphics& g) override;

    void setAudioRunning(bool running);
    void setFade(float f);
    void setPresetNameBuffers(const char* name);
    void setViewModeAndReloadList(const juce::String& name, bool modified, bool helpOpen,
                                  bool settingsOpen, int meterMode, int viewMode);
    void reloadPresetList(const juce::String& name);
    void setViewMode(int mode);
    // The selector's modified mark; true when it was not set yet.
    bool markModified();
    void setHelpText(const juce::String& text, int id);

    VEXO_VUMETER inputMeter{0};
    VEXO_VUMETER outputMeter{1};
    VEXO_SETTINGS settingsPage;

    bool audioRunning = true;
    bool selectorAudioRunning = true; // the selector and its two arrow buttons
    float fade = 1.0f;
    char presetNameBuffer[nameSize] = {};
    juce::String listName;
    int listReloads = 0;
    bool modified = false;
    bool helpOpen = false;
    bool settingsOpen = false;
    int meterMode = 0;
    int viewMode = 0;
    juce::String helpText;
    int helpId = 0;
};
