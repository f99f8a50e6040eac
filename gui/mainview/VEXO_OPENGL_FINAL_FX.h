#pragma once

#include "gui/mainview/DisplayElements.h"
#include "gui/mainview/FrameRecords.h"
#include "gui/mainview/RenderQueue.h"
#include "plugin/commands/PostCommand.h"
#include "plugin/engine/NodeViewState.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_opengl/juce_opengl.h>

#include <array>
#include <atomic>
#include <memory>
#include <vector>

class CurveTable;
struct ParamMapEntry;

// The main view of the effect chain: an OpenGL surface that draws the engine's display elements
// (shape panels with their curves and run line, knobs as rings of light, glowing switches) and
// the held spectrum of a spectral freeze with its shaders.
//
// Threads. Element lists and updates reach the render thread only through the render queue; the
// render thread holds the element lock from the start of its drain to the end of the frame, the
// message thread only around its own element accesses, and never while it waits for the render
// thread. Single values shared with the frame are relaxed atomics. A repaint the render thread
// asks for is a flag that the 10 ms timer turns into one.
class VEXO_OPENGL_FINAL_FX : public juce::OpenGLAppComponent,
                             public POST_COMMAND,
                             private juce::Timer
{
public:
    static constexpr int spectrumBands = 32;
    static constexpr int nameSize = 128;
    static constexpr int shaderCount = 35;

    VEXO_OPENGL_FINAL_FX();
    ~VEXO_OPENGL_FINAL_FX() override;

    // juce::OpenGLAppComponent, render thread.
    void initialise() override;
    void shutdown() override;
    void render() override;

    void paint(juce::Graphics& g) override;
    void resized() override;
    bool keyPressed(const juce::KeyPress&) override { return true; }
    bool keyStateChanged(bool) override { return true; }

    void setAudioRunning(bool running);
    void setRedrawHold(bool hold);
    bool getRedrawHold() const { return redrawHold; }

    // Reply 510: the list goes to the render thread (the snapshots are moved out of views).
    void setElementList(std::vector<NodeViewState*>& views);
    // Reply 514: kept only once an element shows the spectrum; the caller frees the bands.
    void setSpectrumBands(const float* bands, bool frozen, float position);
    void requestFrame();
    void startRepaintCountdown() { model.repaintCountdown.store(1.0f, std::memory_order_relaxed); }
    void setElementText(int index, const char* text, bool flash);
    void setElementShown(int index, bool shown);
    void findAutoRecordElement(float value);
    void clearElementFlashes();
    bool setElementValue(int index, int phase, float value);
    void setHostParameters(std::vector<ParamMapEntry*>* list);
    void applySetting(int index, bool value);
    bool setting(int index) const { return index >= 0 && index < 12 && settings[size_t(index)]; }
    void scanUpdateFiles() { ++updateScans; }

    // Render thread (or a test standing in for it, with no context attached): applies what the
    // queue holds under the element lock.
    void drainRenderQueue();

    int getNumElements() const;
    bool isElementIndex(int i) const { return i >= 0 && i < getNumElements(); }
    // The model itself, for the message thread under elementLock (or tests without a frame).
    DisplayElements& elements() { return model; }
    juce::CriticalSection& getElementLock() { return elementLock; }

    RenderQueue& renderQueue() { return queue; }

    // What the frame drew last, for tests: elements drawn, knobs and glow cells.
    FrameStats lastFrameStats() const;

    std::vector<ParamMapEntry*>* hostParameters = nullptr;
    CurveTable* curveTable = nullptr;

    std::atomic<bool> audioRunning{true};
    juce::Rectangle<int> displayUserArea;
    std::atomic<float> spectrum[spectrumBands] = {};
    std::atomic<bool> freezeFlag{false};
    std::atomic<float> freezeStart{0.0f};
    std::atomic<bool> frameRequest{true};
    float refreshLevel = 0.0f;
    float flashLevel = 0.0f;
    std::atomic<float> fadeLevel{1.0f}; // the transition level: 1 black, 0 fully shown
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
    int updateScans = 0;
    std::atomic<bool> animation{true};
    std::atomic<bool> waveform{true};
    std::atomic<float> viewAspect{3.0f};
    // The size the frame draws at, kept by resized for the render thread.
    std::atomic<int> viewWidth{0};
    std::atomic<int> viewHeight{0};
    // Advanced every drawn frame, reset by a press.
    std::atomic<float> frameClock{0.0f};

private:
    void timerCallback() override;
    void drawFrame();

    DisplayElements model{this};
    juce::CriticalSection elementLock;
    RenderQueue queue;

    std::array<std::unique_ptr<juce::OpenGLGraphicsContextCustomShader>, shaderCount> shaders;
    juce::OpenGLTexture texture;
    FrameDrawer drawer;

    std::array<bool, 12> settings{};
    bool redrawHold = false;
    juce::uint32 lastTick = 0;
};
