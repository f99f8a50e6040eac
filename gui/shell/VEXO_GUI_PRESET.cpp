#include "gui/shell/VEXO_GUI_PRESET.h"

#include <cstring>

void VEXO_VUMETER::setLevels(float l, float r)
{
    left = l;
    right = r;
}

void VEXO_SETTINGS::setRowOn(int row, bool on)
{
    if (row < 0 || row >= rows)
        return;
    rowOn[size_t(row)] = on;
    repaint();
}

VEXO_GUI_PRESET::VEXO_GUI_PRESET()
{
    setOpaque(true);
}

void VEXO_GUI_PRESET::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(standInColour));
    if (fade > 0.0f)
        g.fillAll(juce::Colours::black.withAlpha(juce::jlimit(0.0f, 1.0f, fade)));
}

void VEXO_GUI_PRESET::setAudioRunning(bool running)
{
    selectorAudioRunning = running;
    if (audioRunning == running)
        return;
    audioRunning = running;
    repaint();
}

void VEXO_GUI_PRESET::setFade(float f)
{
    fade = f;
    repaint();
}

void VEXO_GUI_PRESET::setPresetNameBuffers(const char* name)
{
    std::memset(presetNameBuffer, 0, sizeof(presetNameBuffer));
    if (name != nullptr)
        std::strncpy(presetNameBuffer, name, sizeof(presetNameBuffer) - 1);
}

void VEXO_GUI_PRESET::setViewModeAndReloadList(const juce::String& name, bool isModified, bool help,
                                               bool settings, int meter, int mode)
{
    setViewMode(mode);
    reloadPresetList(name);
    modified = isModified;
    helpOpen = help;
    settingsOpen = settings;
    meterMode = meter;
}

void VEXO_GUI_PRESET::reloadPresetList(const juce::String& name)
{
    listName = name;
    ++listReloads;
}

void VEXO_GUI_PRESET::setViewMode(int mode)
{
    viewMode = juce::jmin(mode, 4);
}

bool VEXO_GUI_PRESET::markModified()
{
    if (modified)
        return false;
    modified = true;
    repaint();
    return true;
}

void VEXO_GUI_PRESET::setHelpText(const juce::String& text, int id)
{
    helpText = text;
    helpId = id;
}
