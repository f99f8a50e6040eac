#pragma once

#include "gui/mainview/RenderQueue.h"
#include "plugin/commands/PostCommand.h"
#include "plugin/engine/NodeViewState.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>
#include <vector>

class CurveTable;
struct ParamMapEntry;

// The main view of the effect chain. For now a plain component that keeps what the editor
// shell hands it (the element list, the spectrum, the flags and levels) and fills its area; the
// shader-drawn view replaces the drawing, and its render thread the queue's consumer, later.
class VEXO_OPENGL_FINAL_FX : public juce::Component, public POST_COMMAND, private juce::Timer
{
public:
    static constexpr int spectrumBands = 32;
    static constexpr int nameSize = 128;
    // What the view draws until the shaders take over: its area in one colour.
    static constexpr juce::uint32 standInColour = 0xff16324a;

    // Per-element state the GUI writes beside the engine's snapshot.
    struct Element
    {
        std::unique_ptr<NodeViewState> view;
        bool active = false;
        float glow = 0.0f;
        int editMark = 0;
        juce::String texts[2];
    };

    VEXO_OPENGL_FINAL_FX();
    ~VEXO_OPENGL_FINAL_FX() override;

    void paint(juce::Graphics& g) override;

    void setAudioRunning(bool running);
    void setRedrawHold(bool hold);
    bool getRedrawHold() const { return redrawHold; }

    // Takes the snapshots (the list's views are moved out; the caller keeps the list).
    void setElementList(std::vector<NodeViewState*>& views);
    int getNumElements() const { return static_cast<int>(elements.size()); }
    Element& element(int i) { return elements[static_cast<size_t>(i)]; }
    bool isElementIndex(int i) const { return i >= 0 && i < getNumElements(); }
    // Index of the first element whose name contains tag, -1 when none.
    int findElementNamed(const char* tag) const;

    void findAutoRecordElement(float value) { autoRecordValue = value; }
    void setElementText(int index, const char* text, bool second);
    void applySetting(int index, bool value);
    bool setting(int index) const { return index >= 0 && index < 12 && settings[size_t(index)]; }
    void scanUpdateFiles() { ++updateScans; }

    RenderQueue& renderQueue() { return queue; }

    // Host parameters, bound once by the root container.
    std::vector<ParamMapEntry*>* hostParameters = nullptr;
    CurveTable* curveTable = nullptr;

    bool audioRunning = true;
    juce::Rectangle<int> displayUserArea;
    float spectrum[spectrumBands] = {};
    int spectrumElement = -1;
    bool freezeFlag = false;
    float freezeStart = 0.0f;
    bool frameRequest = false;
    float refreshLevel = 0.0f;
    float flashLevel = 0.0f;
    float fadeLevel = 1.0f; // 1 black, 0 fully shown
    int hoveredOption = -1;
    int lastShownOption = -1;
    juce::String helpText;
    int helpId = 0;
    bool pageFlags[4] = {false, false, false, false};
    int updateMarker = -1;
    int dropHintKind = 0;
    juce::String dropHintText;
    char nameText[nameSize] = {};
    bool lockModeFlags[4] = {false, false, false, false};
    float autoRecordValue = 0.0f;
    int updateScans = 0;

private:
    // Stands in for the render thread: takes the queued updates and frees them.
    void timerCallback() override;

    std::vector<Element> elements;
    std::array<bool, 12> settings{};
    bool redrawHold = false;
    RenderQueue queue;
};
