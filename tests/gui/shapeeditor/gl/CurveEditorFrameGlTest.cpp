// The curve editor drawing its frames in a real window: black under the cover, the curve with
// its area, a block selection, the START marker and the run cursor where they belong, the
// cleared frames after a move to another display, the newest of two published curves, and the
// frame time with sixty glowing points.

#include "gui/shapeeditor/VEXO_SG_EDITOR_CURVE_GL.h"

#include "engine/shapes/EditableShape.h"
#include "gui/shapeeditor/EditorSegment.h"
#include "gui/shell/GuiClock.h"
#include "tests/gui/mainview/gl/GlFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>

namespace
{
// The editor, reading back each frame it draws and timing it.
class WatchedEditor : public gltest::FrameTap, public VEXO_SG_EDITOR_CURVE_GL
{
public:
    WatchedEditor() : VEXO_SG_EDITOR_CURVE_GL(nullptr, nullptr, CurveEditorSeams())
    {
        stopTimer(); // the tests tick it themselves
    }
    // The render thread stops before this class's members go.
    ~WatchedEditor() override { shutdownOpenGL(); }
    void render() override
    {
        const auto start = std::chrono::steady_clock::now();
        VEXO_SG_EDITOR_CURVE_GL::render();
        juce::gl::glFinish();
        take(*this, openGLContext,
             std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                 .count());
    }
};

std::unique_ptr<EditableShape> rampDown()
{
    auto s = std::make_unique<EditableShape>();
    auto n = std::make_unique<EditableSegment>();
    n->initFull(0.0f, 0.8f, 0.5f, 0.5f, 1.0f, 0.2f, 0.0f, 0.0f);
    s->appendNode(std::move(n));
    return s;
}

std::unique_ptr<EditableShape> flat(float y, int segments)
{
    auto s = std::make_unique<EditableShape>();
    for (int i = 0; i < segments; ++i)
    {
        auto n = std::make_unique<EditableSegment>();
        n->initFull(float(i) / float(segments), y, 0.5f, 0.5f, float(i + 1) / float(segments), y,
                    0.0f, 0.0f);
        s->appendNode(std::move(n));
    }
    return s;
}

class CurveEditorFrame : public ::testing::Test
{
protected:
    juce::ScopedJuceInitialiser_GUI juce;
    SteppedGuiClock clock;
    juce::Component window;
    std::unique_ptr<WatchedEditor> editor = std::make_unique<WatchedEditor>();
    static constexpr int W = 400;
    static constexpr int H = 240;

    CurveEditorFrame()
    {
        window.setOpaque(true);
        window.setBounds(0, 0, W, H);
        window.addAndMakeVisible(*editor);
        editor->setBounds(0, 0, W, H);
        window.addToDesktop(0);
        window.setVisible(true);
    }
    ~CurveEditorFrame() override
    {
        editor.reset();
        window.removeFromDesktop();
    }

    // One tick of the editor's timer after ms of stepped time.
    void tick(int ms = 500)
    {
        clock.advance(juce::uint32(ms));
        editor->timerCallback();
    }
    // Waits for n more frames.
    bool frames(int n)
    {
        const int target = editor->frameCount() + n;
        for (int i = 0; i < 1000 && editor->frameCount() < target; ++i)
            testsupport::runMessageLoopFor(10);
        return editor->frameCount() >= target;
    }
    // Frame pixel of a shape position (value upward).
    juce::Point<int> at(float x, float value)
    {
        CurveViewValues v;
        v.extentX = editor->extentX;
        v.extentY = editor->extentY;
        v.curveWidthPx = editor->curveWidthPx;
        v.curveHeightPx = editor->curveHeightPx;
        const CurveTransform t = CurveTransform::of(v);
        return {int(t.X(x) * float(W)), int((1.0f - t.Y(value)) * float(H))};
    }
};

TEST_F(CurveEditorFrame, UnderTheCoverTheFrameIsBlack)
{
    editor->model.currentShape = rampDown();
    tick();
    ASSERT_TRUE(frames(3));
    const gltest::Pixels p = editor->lastPixels();
    ASSERT_GT(p.w, 0);
    for (int y = 0; y < p.h; y += 7)
        for (int x = 0; x < p.w; x += 7)
            ASSERT_EQ(p.red(x, y) + p.green(x, y) + p.blue(x, y), 0) << x << " " << y;
    EXPECT_EQ(editor->frameStats().drawnFrames, 0);
}

TEST_F(CurveEditorFrame, TheFrameShowsTheCurveBlockSelectionStartMarkerAndRunCursor)
{
    CurveEditorModel& m = editor->model;
    m.currentShape = rampDown();
    m.currentShape->ST = -0.25f; // blue START marker at 0.75
    m.selectionStart = 0.25f;
    m.selectionEnd = 0.5f;
    m.enterBlockSelect(false);
    m.generatorMode = 1;
    editor->runCursorShown = true;
    editor->runCursorPhase = 0.625f;
    editor->curveColours.areaGradient[0] = 1.0f;
    editor->curveColours.areaGradient[1] = 1.0f;
    editor->setCover(0.0f);
    tick();
    tick(); // the fades in full
    ASSERT_TRUE(frames(3));
    const auto stats = editor->frameStats();
    EXPECT_EQ(stats.shaderFailures, 0) << "see the log";
    EXPECT_FALSE(stats.shadersMissing);
    ASSERT_GT(stats.drawnFrames, 0);
    EXPECT_EQ(stats.segments, 1);
    const gltest::Pixels p = editor->lastPixels();

    // The area under the curve in the default sea green, nothing above it but the grid.
    const auto under = at(0.155f, 0.2f), above = at(0.155f, 0.95f);
    EXPECT_GT(p.green(under.x, under.y), 80);
    EXPECT_GT(p.green(under.x, under.y), p.red(under.x, under.y) + 30);
    EXPECT_LT(p.green(above.x, above.y), 60);

    // The block selection lightens the area above the curve inside it.
    const auto inside = at(0.405f, 0.95f);
    const auto brightness = [&](juce::Point<int> q)
    { return p.red(q.x, q.y) + p.green(q.x, q.y) + p.blue(q.x, q.y); };
    EXPECT_GT(brightness(inside), brightness(above) + 60);

    // The run cursor: a green column at 0.625.
    const auto run = at(0.625f, 0.95f);
    EXPECT_GT(p.green(run.x, run.y), 80);
    EXPECT_GT(p.green(run.x, run.y), p.red(run.x, run.y) + 40);

    // The START marker: blue near the top edge at 0.75.
    int bestBlue = 0, bestRed = 0;
    const int mx = at(0.75f, 0.5f).x;
    for (int y = 0; y < int(0.05f * H); ++y)
        for (int x = mx - 2; x < mx + 12; ++x)
            if (p.blue(x, y) > bestBlue)
            {
                bestBlue = p.blue(x, y);
                bestRed = p.red(x, y);
            }
    EXPECT_GT(bestBlue, 100);
    EXPECT_LT(bestRed, bestBlue / 2);
}

TEST_F(CurveEditorFrame, AMoveToAnotherDisplayClearsExactlyEightFrames)
{
    editor->model.currentShape = rampDown();
    editor->setCover(0.0f);
    tick();
    ASSERT_TRUE(frames(2));
    editor->continuousRepaint = true;
    const int clearedBefore = editor->frameStats().clearedFrames;
    editor->setDisplayArea({1920, 0, 1920, 1080});
    ASSERT_TRUE(frames(12));
    EXPECT_EQ(editor->frameStats().clearedFrames - clearedBefore, 8);
    const int drawn = editor->frameStats().drawnFrames;
    ASSERT_TRUE(frames(2));
    EXPECT_GT(editor->frameStats().drawnFrames, drawn) << "drawing again after the hold";
}

TEST_F(CurveEditorFrame, OfTwoCurvesPublishedBeforeAFrameTheNewerIsDrawn)
{
    editor->curveColours.areaGradient[0] = 1.0f;
    editor->curveColours.areaGradient[1] = 1.0f;
    editor->model.generatorMode = 1; // the whole area, not only up to a play position
    editor->setCover(0.0f);
    editor->continuousRepaint = false;
    editor->continuousRepaintChanged = true;
    tick();
    ASSERT_TRUE(frames(1));
    testsupport::runMessageLoopFor(100);
    editor->model.currentShape = flat(0.2f, 1);
    tick();
    editor->model.currentShape = flat(0.8f, 1);
    tick();
    editor->openGLContext.triggerRepaint();
    ASSERT_TRUE(frames(1));
    EXPECT_EQ(editor->renderQueue().size(), 0) << "both taken, the older one freed";
    const gltest::Pixels p = editor->lastPixels();
    const auto q = at(0.53f, 0.6f);
    EXPECT_GT(p.green(q.x, q.y), 80) << "under the newer curve at 0.8";
}

TEST_F(CurveEditorFrame, SixtyGlowingPointsWeakenTheNextFramesGlowsAndTheFrameTimeIsMeasured)
{
    editor->model.currentShape = flat(0.5f, 60);
    for (auto& n : editor->model.currentShape->nodes)
        seg::startHighlight(*n) = 1.0f;
    editor->setCover(0.0f);
    // Publish without letting the flashes fade: the timer's fade steps by dt = 0.
    clock.advance(500);
    editor->timerCallback();
    ASSERT_TRUE(frames(4));
    const auto stats = editor->frameStats();
    EXPECT_EQ(stats.glows, 60);
    EXPECT_NEAR(stats.glowStrength, 0.8f, 1e-5f) << "20 over 40: 80 % each";
    double total = 0.0;
    const int n = 10;
    for (int i = 0; i < n; ++i)
    {
        ASSERT_TRUE(frames(1));
        total += editor->lastFrameMs();
    }
    std::printf("curve editor frame with 60 glowing points, %d x %d: %.1f ms\n", W, H, total / n);
}
} // namespace
