// The main view drawing its frames in a real window: nothing but black without elements, the
// background and its elements with them, and a clean teardown while it renders.

#include "gui/mainview/VEXO_OPENGL_FINAL_FX.h"
#include "tests/gui/mainview/gl/GlFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

using namespace juce::gl;

namespace
{
// The view, reading back each frame it draws (the tap goes last, after the view let go of its
// render thread).
class WatchedView : public gltest::FrameTap, public VEXO_OPENGL_FINAL_FX
{
public:
    void render() override
    {
        VEXO_OPENGL_FINAL_FX::render();
        take(*this, openGLContext);
    }
};

NodeViewState* element(const char* name, int kind, float x, float y, float w, float h)
{
    auto* e = new NodeViewState();
    std::snprintf(e->finalLabel, sizeof(e->finalLabel), "%s", name);
    e->viewKind = kind;
    e->x = x;
    e->y = y;
    e->w = w;
    e->h = h;
    for (auto& c : e->colours)
    {
        c[0] = 255.0f;
        c[1] = 200.0f;
        c[2] = 40.0f;
        c[3] = 255.0f;
    }
    return e;
}

std::vector<NodeViewState*> chain()
{
    std::vector<NodeViewState*> v;
    NodeViewState* shape = element("SHAPE", 9, 0.05f, 0.1f, 0.4f, 0.5f);
    shape->parameters[6] = 1.0f; // panel
    shape->colours[1][0] = 20.0f;
    shape->colours[1][1] = 40.0f;
    shape->colours[1][2] = 90.0f;
    shape->colours[3][3] = 0.0f; // the line only
    shape->shape = std::make_unique<Shape>();
    shape->shape->segments.emplace_back(0.0f, 0.2f, 0.5f, 0.5f, 0.5f, 0.9f);
    shape->shape->segments.emplace_back(0.5f, 0.9f, 0.5f, 0.5f, 1.0f, 0.1f);
    shape->shape->ST = -0.25f; // a run line at 0.75
    v.push_back(shape);
    NodeViewState* knob = element("GAIN", 17, 0.55f, 0.1f, 0.1f, 0.4f);
    knob->positions[0] = knob->positions[2] = 0.8f;
    knob->parameters[16] = 0.2f;
    knob->parameters[17] = 0.2f;
    knob->parameters[19] = 0.5f;
    knob->parameters[21] = 0.5f;
    v.push_back(knob);
    NodeViewState* toggle = element("FREEZE", 23, 0.75f, 0.2f, 0.15f, 0.3f);
    toggle->positions[0] = 1.0f;
    toggle->parameters[6] = 0.2f;
    toggle->parameters[12] = 0.2f;
    v.push_back(toggle);
    NodeViewState* spectrum = element("SPECTRUM:FFTVISUAL", 9, 0.05f, 0.65f, 0.9f, 0.3f);
    spectrum->shape = std::make_unique<Shape>();
    spectrum->shape->segments.emplace_back(0.0f, 0.5f, 0.5f, 0.5f, 1.0f, 0.5f);
    v.push_back(spectrum);
    return v;
}

class MainViewFrame : public ::testing::Test
{
protected:
    juce::ScopedJuceInitialiser_GUI juce;
    std::unique_ptr<WatchedView> view = std::make_unique<WatchedView>();

    MainViewFrame()
    {
        view->setBounds(0, 0, 240, 100);
        view->fadeLevel = 0.0f;
        view->addToDesktop(0);
        view->setVisible(true);
    }
    ~MainViewFrame() override
    {
        if (view != nullptr)
            view->removeFromDesktop();
    }

    // Waits for n more frames.
    bool frames(int n)
    {
        const int target = view->frameCount() + n;
        for (int i = 0; i < 500 && view->frameCount() < target; ++i)
            testsupport::runMessageLoopFor(20);
        return view->frameCount() >= target;
    }
};

TEST_F(MainViewFrame, WithoutElementsTheFrameIsBlackAndWithThemItShowsTheChain)
{
    ASSERT_TRUE(frames(2));
    EXPECT_TRUE(view->lastFrameStats().cleared);
    const gltest::Pixels empty = view->lastPixels();
    ASSERT_GT(empty.w, 0);
    EXPECT_EQ(empty.red(empty.w / 2, empty.h / 2), 0);
    EXPECT_EQ(empty.blue(10, 10), 0);

    auto list = chain();
    view->setElementList(list);
    float bands[32];
    std::fill(bands, bands + 32, 0.3f);
    ASSERT_TRUE(frames(2));
    view->setSpectrumBands(bands, true, 1.0f);
    ASSERT_TRUE(frames(2));

    const FrameStats stats = view->lastFrameStats();
    EXPECT_FALSE(stats.cleared);
    EXPECT_EQ(stats.shapes, 2);
    EXPECT_GE(stats.segments, 2);
    EXPECT_EQ(stats.knobs, 1);
    EXPECT_EQ(stats.glows, 1);
    EXPECT_TRUE(stats.spectrum);

    const gltest::Pixels p = view->lastPixels();
    // The background picture, not black, away from every element.
    EXPECT_GT(p.blue(p.w - 3, 3) + p.green(p.w - 3, 3), 10);
    // The shape's panel in its own colour, and the orange run line at 0.75 of its width.
    const int panelX = int(0.05f * p.w) + 8, panelY = int(0.1f * p.h) + 8;
    EXPECT_NEAR(p.blue(panelX, panelY), 90, 30);
    const int runX = int((0.05f + 0.75f * 0.4f) * p.w);
    EXPECT_GT(p.red(runX, int(0.35f * p.h)), 150);
    EXPECT_LT(p.blue(runX, int(0.35f * p.h)), 90);
}

// The knob being dragged carries the drag highlight's cursor ring, and so does the one whose drag
// just ended while the highlight fades; no other element does.
TEST_F(MainViewFrame, TheDraggedKnobAndTheOneLeftLastCarryTheHighlight)
{
    auto list = chain();
    list[1]->parameters[18] = 0.5f; // the knob's cursor ring
    view->setElementList(list);
    view->dragging = true; // the timer holds the highlight's levels up
    view->dragLevelA = 1.0f;
    view->finePulseLevel = 1.0f;
    struct Case
    {
        int active, last, highlighted;
    };
    for (const Case c : {Case{1, -1, 1}, Case{-1, 1, 1}, Case{-1, -1, 0}, Case{0, 2, 0}})
    {
        SCOPED_TRACE(testing::Message() << c.active << " " << c.last);
        view->elements().activeElement = c.active;
        view->lastActiveElement = c.last;
        ASSERT_TRUE(frames(2));
        EXPECT_EQ(view->lastFrameStats().knobs, 1);
        EXPECT_EQ(view->lastFrameStats().highlightedKnobs, c.highlighted);
    }
}

// A switch of one column and one row stays one switch however many extra cells it names, as its
// clicks take it: off, it glows nowhere.
TEST_F(MainViewFrame, AOneCellSwitchWithExtraCellsDrawsAsOneSwitch)
{
    for (const float value : {0.0f, 1.0f})
    {
        std::vector<NodeViewState*> v{element("MODE", 23, 0.2f, 0.2f, 0.3f, 0.3f)};
        v[0]->parameters[15] = 0.25f; // two extra cells
        v[0]->positions[0] = value;
        view->setElementList(v);
        ASSERT_TRUE(frames(2));
        EXPECT_EQ(view->lastFrameStats().glows, value > 0.0f ? 1 : 0);
    }
}

// A running LFO panel whose transport plays: a spark of light on its run point while audio
// runs, none once it stops.
TEST_F(MainViewFrame, ARunningShapeSparksOnItsRunPointWhileAudioRuns)
{
    std::vector<NodeViewState*> v;
    NodeViewState* lfo = element("LFO", 10, 0.1f, 0.1f, 0.8f, 0.8f);
    for (auto& c : lfo->colours)
        c[3] = 0.0f; // nothing of the panel itself
    lfo->shape = std::make_unique<Shape>();
    lfo->shape->segments.emplace_back(0.0f, 0.05f, 0.5f, 0.5f, 1.0f, 0.05f); // clear of the spark
    lfo->trigger.playing = 1;
    lfo->trigger.inputs[0] = 0.5f;
    lfo->trigger.outputs[0] = 0.5f;
    lfo->trigger.pulses[0] = 1.5f;
    v.push_back(lfo);
    view->setElementList(v);
    view->setAudioRunning(true);
    ASSERT_TRUE(frames(3));
    EXPECT_EQ(view->lastFrameStats().sparks, 1);
    const gltest::Pixels lit = view->lastPixels();

    view->setAudioRunning(false);
    ASSERT_TRUE(frames(3));
    EXPECT_EQ(view->lastFrameStats().sparks, 0);
    const gltest::Pixels dark = view->lastPixels();
    // The run point lies at the middle of the panel, (0.1 + 0.4, 0.1 + 0.4) of the view: the
    // most light the spark adds to a pixel around it, over the background picture there.
    int added = 0;
    for (int y = lit.h / 2 - 3; y <= lit.h / 2 + 3; ++y)
        for (int x = lit.w / 2 - 3; x <= lit.w / 2 + 3; ++x)
            added = std::max(added, int(lit.red(x, y)) - int(dark.red(x, y)));
    EXPECT_GT(added, 15);
}

TEST_F(MainViewFrame, TheViewGoesWhileItRendersAndFreesWhatIsStillQueued)
{
    auto list = chain();
    view->setElementList(list);
    ASSERT_TRUE(frames(1));
    for (int i = 0; i < 50; ++i)
    {
        auto more = chain();
        view->setElementList(more);
    }
    view->removeFromDesktop();
    view.reset(); // detaches the context first; what is pending goes with the queue
    SUCCEED();
}
} // namespace
