#pragma once

#include "gui/shapeeditor/CurveEditorFrame.h"
#include "gui/shapeeditor/CurveEditorModel.h"
#include "gui/shapeeditor/CurveEditorShaders.h"
#include "plugin/commands/PostCommand.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_opengl/juce_opengl.h>

#include <array>
#include <atomic>
#include <memory>

class CurveTable;
class EditableShape;
class ShapeGenerator;

// The OpenGL curve editor of the shape editor: it edits one shape of the bound generator with the
// mouse (the editing state and logic are its CurveEditorModel), publishes what it shows every
// 3 ms as one frame record through its render queue, and draws that record with its eighteen
// shaders on JUCE's render thread.
//
// Threads. The message thread runs construction, the timer, the mouse and the commands; the
// render thread runs initialise, render and shutdown and reads only the frame it popped, the
// relaxed atomics `cover` and the display area, and its own members. The side that pops a frame
// owns it.
class VEXO_SG_EDITOR_CURVE_GL : public juce::OpenGLAppComponent,
                                public juce::Timer,
                                public POST_COMMAND
{
public:
    static constexpr int kTimerMs = 3;
    static constexpr int kRedrawHoldFrames = 7; // 8 cleared frames after a display move

    VEXO_SG_EDITOR_CURVE_GL(ShapeGenerator* generator = nullptr, int id0 = 0, int id1 = 0,
                            int id2 = 0, int id3 = 0, CurveTable* table = nullptr);
    // Tests give the editor their own modifier keys, clock seed and road to the parent.
    VEXO_SG_EDITOR_CURVE_GL(ShapeGenerator* generator, CurveTable* table, CurveEditorSeams seams);
    ~VEXO_SG_EDITOR_CURVE_GL() override;

    // --- binding and timer ---------------------------------------------------------------------
    // Takes the generator's identity, its current library shape, name tags and colours. An edit
    // not yet announced is announced first, so the window sends it before it is replaced.
    void bindGenerator(ShapeGenerator& generator);
    // One 3 ms tick (the timer calls it; tests call it with a stepped GuiClock).
    void timerCallback() override;
    void setCurveTable(CurveTable* table);

    // --- mouse (Component) ---------------------------------------------------------------------
    void mouseMove(const juce::MouseEvent& e) override;
    void mouseEnter(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;
    void mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void paint(juce::Graphics& g) override;
    void resized() override;

    // --- OpenGL (render thread) ----------------------------------------------------------------
    void initialise() override;
    void shutdown() override;
    void render() override;

    // --- the editor shell ----------------------------------------------------------------------
    void setCover(float level)
    {
        cover.store(juce::jlimit(0.0f, 1.0f, level), std::memory_order_relaxed);
    }
    void resetEditState();
    void setRedrawHold(bool hold);
    // Mouse position in curve-area pixels of a component position.
    juce::Point<float> toCurvePixels(juce::Point<float> p) const;

    // What the render thread drew, for tests and the frame-time benchmark.
    struct FrameStats
    {
        int frames = 0;        // render calls
        int clearedFrames = 0; // frames that stopped at the display-move hold
        int drawnFrames = 0;   // frames that went through every pass
        int segments = 0;      // segments of the last drawn frame
        int glows = 0;         // glows of the last drawn frame
        float glowStrength = 1.0f;
        bool shadersMissing = false;
        int shaderFailures = 0; // programs that did not compile or link (each is logged)
    };
    FrameStats frameStats() const;

    CurveEditorModel model;

    // Written by the window from processor replies.
    float runPhase = 0.0f;
    float runValue = 0.0f;
    float runBarValue = 0.0f;
    float runCursorPhase = 0.0f;
    bool runCursorShown = false;
    float dynamicRunValue = 0.0f;
    float runScale = 1.0f;
    int noteBase = 0;

    // Colours taken at binding (ARGB).
    struct Colours
    {
        uint32_t background = 0xFF0D0D0Du;
        uint32_t gridOff = 0xFF2D2D2Du;
        uint32_t gridOn = 0xFF808080u;
        uint32_t areaOut = 0xFF2E8B57u;
        uint32_t areaIn = 0xFF2E8B57u;
        uint32_t line = 0xFFFFFFFFu;
        uint32_t marker = 0xFF008000u;
        uint32_t runBar = 0x80555555u;
        bool defaults = true;
        float areaGradient[2] = {0.0f, 0.0f};
    } curveColours;

    // Geometry.
    float zoom = 1.0f;
    float extentX = 0.946f;
    float extentY = 0.8514f;
    float curveWidthPx = 300.0f;
    float curveHeightPx = 300.0f;
    float mouseXPx = 0.0f;
    float mouseYPx = 0.0f;

    // The transition level the shell sets each tick: at 1 nothing but black.
    std::atomic<float> cover{1.0f};
    // The user area of the display that holds the editor (render thread reads it).
    std::atomic<int> displayX{0}, displayY{0}, displayW{0}, displayH{0};
    void setDisplayArea(juce::Rectangle<int> area);

    // Animation values and the flags they follow (message thread).
    struct Fades
    {
        float open = 0.0f, selectModeCaption = 0.0f, snap = 0.0f, blockSelect = 0.0f,
              panelHint = 0.0f, leftHandles = 0.0f, rightHandles = 0.0f, blockBody = 0.0f,
              moveBand = 0.0f, copyBand = 0.0f, expandLeft = 0.0f, expandRight = 0.0f,
              repeatLeft = 0.0f, repeatRight = 0.0f, blockDrag = 0.0f, rubberBand = 0.0f,
              caption = 0.0f, pointMode = 0.0f, horizontalIndicator = 0.0f, zoneZero = 0.0f,
              verticalIndicator = 0.0f, pointDragGlow = 0.0f, outside = 0.0f, noteLabel = 0.0f,
              hoverSelected = 0.0f, leftClick = 0.0f, rightClick = 0.0f, shift = 0.0f;
    } fades;
    bool panelHint = false;
    bool mouseOutside = false;
    bool showClicks = true;
    bool shiftHeld = false;
    bool clickWasDouble = false;
    juce::Point<float> clickMarker;
    int hoveredTool = -1;
    int captionTool = -1;
    bool noteLabelVisible = false;
    int noteNumber = 0;
    float notePoint[2] = {0.0f, 0.0f};
    bool continuousRepaint = true;
    bool continuousRepaintChanged = false;
    bool repaintRequested = true;
    juce::uint32 lastTickMs = 0;

    bool frameRequest = false;

    CurveFrameQueue& renderQueue() { return queue; }

private:
    void construct();
    void advanceFades(float dt);
    void publish();
    void fadeSegments(float dt);
    void applyCursor();
    // The click marker of a press (shown when click display is on).
    void showClickMarker(const juce::MouseEvent& e, bool isDouble);
    CurveViewValues snapshot() const;
    void drawFrame(const CurveEditorFrame& frame);

    CurveFrameQueue queue;
    juce::MouseCursor pencilCursor, envelopeCursor;
    CurveEditorModel::Cursor shownCursor = CurveEditorModel::Cursor::normal;

    // Render thread only.
    std::array<std::unique_ptr<juce::OpenGLGraphicsContextCustomShader>, curveshader::count> shaders;
    std::unique_ptr<CurveEditorFrame> frame;
    int displayKey = 0;
    int redrawHoldFrames = -1;
    int glowCount = 16;
    juce::Random glowNoise;

    // Written by the render thread, read by tests.
    std::atomic<int> statFrames{0}, statCleared{0}, statDrawn{0}, statSegments{0}, statGlows{0};
    std::atomic<float> statGlowStrength{1.0f};
    std::atomic<bool> statShadersMissing{false};
    std::atomic<int> statShaderFailures{0};
    bool shadersChecked = false; // render thread
};
