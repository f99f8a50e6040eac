#pragma once

#include "plugin/commands/PostCommand.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

// A level meter of the preset bar: a left and a right level (0 to 1) and the "BYPASS - NO PLAY"
// caption flag. The drawn meter comes later; until then it keeps what it is handed.
class VEXO_VUMETER : public juce::Component
{
public:
    void setLevels(float left, float right);
    void setBypassNoPlay(bool on) { bypassNoPlay = on; }

    float left = 0.0f;
    float right = 0.0f;
    bool bypassNoPlay = false;
};

// The preset bar's settings page: one row per preference index.
class VEXO_SETTINGS : public juce::Component, public POST_COMMAND
{
public:
    static constexpr int rows = 12;
    void setRowOn(int row, bool on);
    bool isRowOn(int row) const { return row >= 0 && row < rows && rowOn[size_t(row)]; }

private:
    std::array<bool, rows> rowOn{};
};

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

    VEXO_VUMETER inputMeter;
    VEXO_VUMETER outputMeter;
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
