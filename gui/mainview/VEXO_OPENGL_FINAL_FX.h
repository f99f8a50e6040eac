#pragma once

#include "gui/mainview/DisplayElements.h"
#include "gui/mainview/FrameRecords.h"
#include "gui/mainview/RenderQueue.h"
#include "gui/shell/MakerPage.h"
#include "plugin/appdata/AppFolders.h"
#include "plugin/appdata/UserLockFile.h"
#include "plugin/commands/PostCommand.h"
#include "plugin/engine/NodeViewState.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_opengl/juce_opengl.h>

#include <array>
#include <atomic>
#include <functional>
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

    // The mouse on the elements (message thread).
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;
    void mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void mouseMove(const juce::MouseEvent& e) override;
    void mouseEnter(const juce::MouseEvent& e) override { mouseMove(e); }
    void mouseExit(const juce::MouseEvent& e) override;
    // A view hidden or disabled during a press never sees its release: the press ends there.
    void visibilityChanged() override;
    void enablementChanged() override;

    // One 10 ms step of fades, frame control, pointer restore and the requested menus.
    void timerTick();
    void toggleAboutBox() { aboutBoxShown = !aboutBoxShown; }
    // The folder of the lock file; reads the user lock flags (every flag set when it is missing).
    void setAppFolders(const AppFolders& folders);

    static juce::PopupMenu lockMenu(bool anyLockMode);
    static juce::PopupMenu morphMenu(bool insertAllowed);
    static constexpr int itemLockAll = 11;
    static constexpr int itemLockNone = 12;
    static constexpr int itemExitLockMode = 13;
    static constexpr int itemInsertMorph = 1;
    static constexpr int itemStartWithMorph = 2;
    static constexpr int lockEditMode = 3;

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

    // The about box's version line names the plug-in format.
    juce::AudioProcessor::WrapperType wrapperType = juce::AudioProcessor::wrapperType_Undefined;
    // Shown in the about box; the link opens it through openMakerPage.
    juce::String makerAddress = MakerPage::address;
    // Opens the maker's page (the editor's one seam for it).
    std::function<void()> openMakerPage;
    // Puts the system pointer back after a hidden-pointer drag; tests record it instead.
    std::function<void(juce::Point<int>)> movePointer;
    // Overlay repaints asked for by the timer and the settings (a count, for tests).
    int overlayRepaints = 0;
    // Frames the timer asked of the OpenGL context while it does not repaint continuously.
    int triggeredFrames = 0;

    // Press and drag state.
    bool pressPending = false;
    int pressElement = -1;
    float pressValue = 0.0f;
    std::atomic<bool> dragging{false};
    std::atomic<int> lastActiveElement{-1};
    std::atomic<bool> fineDrag{false};
    int dragSteps = -1;
    float dragStartValue = 0.0f;
    juce::Point<int> pressScreenPosition;
    bool restoreMousePending = false;
    bool releasePending = false;
    int releaseElement = -1;
    bool ignoreNextPress = false;
    float finePulsePhase = 0.0f;
    std::atomic<float> finePulseLevel{0.0f};
    std::atomic<float> dragLevelA{0.0f};
    std::atomic<float> dragLevelB{0.0f};
    float wheelValue = 0.5f;
    int wheelElement = -1;
    std::atomic<bool> wheelIndicatorOn{false};
    std::atomic<int> wheelIndicatorElement{-1};
    std::atomic<float> wheelIndicatorLevel{0.0f};
    std::atomic<float> audioHintLevel{1.0f};
    juce::String hoverText;
    int hoverElement = -1;

    // Menu requests for the timer. The morph destination is kept as its address: the element
    // list may be replaced while the menu is open.
    bool morphMenuPending = false;
    bool morphDestinationFound = false;
    GeneratorAddress morphDestination = GeneratorAddress::none();
    std::unique_ptr<Shape> morphShape;
    bool morphInsertAllowed = false;
    int morphShapeCount = 0;
    float morphSourceValue = 0.0f;
    bool lockMenuPending = false;
    int lockMenuElement = -1;

    bool userLockFlags[numUserLockFlags] = {};
    std::atomic<float> lockModeFades[4] = {};

    // About box.
    bool aboutBoxShown = false;
    std::atomic<float> aboutOpacity{0.0f};
    bool aboutLinkHover = false;
    std::atomic<float> aboutLinkFade{0.0f};

    // Overlay levels the timer animates.
    std::atomic<float> updateHintLevel{0.0f};
    std::atomic<float> packDropLevel{0.0f};
    std::atomic<float> optionTipLevel{0.0f};

    // Render mode: continuous repainting, or one frame per processor tick.
    std::atomic<bool> continuousRepaint{true};
    bool repaintModePending = false;
    bool mouseWheelEnabled = false;
    bool mouseHideEnabled = false;

    std::atomic<bool> audioRunning{true};
    juce::Rectangle<int> displayUserArea;
    std::atomic<float> spectrum[spectrumBands] = {};
    std::atomic<bool> freezeFlag{false};
    std::atomic<float> freezeStart{0.0f};
    std::atomic<bool> frameRequest{true};
    float refreshLevel = 0.0f;
    std::atomic<float> fadeLevel{1.0f}; // the transition level: 1 black, 0 fully shown
    int hoveredOption = -1;
    int lastShownOption = -1;
    int updateMarker = -1;
    int dropHintKind = 0;
    juce::String dropHintText;
    char nameText[nameSize] = {};
    bool lockModeFlags[4] = {false, false, false, false};
    std::atomic<bool> animation{true};
    std::atomic<bool> waveform{true};
    std::atomic<float> viewAspect{3.0f};
    // The size the frame draws at, kept by resized for the render thread.
    std::atomic<int> viewWidth{0};
    std::atomic<int> viewHeight{0};
    // Advanced every drawn frame, reset by a press.
    std::atomic<float> frameClock{0.0f};

private:
    void timerCallback() override { timerTick(); }
    void drawFrame();

    bool lockEditing() const { return lockModeFlags[lockEditMode]; }
    void toggleUserLock(int index);
    void writeUserLocks();
    void sendToParent(int id);
    void repaintOverlay();
    // Ends the host gesture a drag began and the momentary press a release was due for, when
    // the view loses the mouse without a release.
    void abandonPress();
    void endHostGesture();
    void switchPressed(int index, NodeViewState& e, const juce::MouseEvent& ev, bool& stop);
    void knobReleased(const juce::MouseEvent& e, bool rightClick);
    // The press is over: the pressed element becomes the last active one and nothing drags.
    void endPress();
    void showLockMenu();
    void showMorphMenu();
    void finishMorphMenu();
    void paintElementOverlay(juce::Graphics& g, int index, NodeViewState& e);
    void paintSelectorCaptions(juce::Graphics& g, const NodeViewState& e);
    void paintAboutBox(juce::Graphics& g);
    // The about box's top strip, where the maker's address is written; its right tenth is the
    // link the mouse opens.
    juce::Rectangle<float> aboutLinkArea() const;
    static float fadeToward(std::atomic<float>& level, bool up, float rate, float dt);

    DisplayElements model{this};
    juce::CriticalSection elementLock;
    RenderQueue queue;

    std::array<std::unique_ptr<juce::OpenGLGraphicsContextCustomShader>, shaderCount> shaders;
    juce::OpenGLTexture texture;
    FrameDrawer drawer;

    std::array<bool, 12> settings{};
    bool redrawHold = false;
    juce::uint32 lastTick = 0;
    int tickCounter = 0;
    const AppFolders* folders = nullptr;
    // The parameter entry whose host gesture a drag of this view began and has not ended yet.
    ParamMapEntry* gestureEntry = nullptr;
};
