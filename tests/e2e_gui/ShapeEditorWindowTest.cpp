// The shape editor through the built VST3 on a virtual display, driven with the real pointer
// (xdotool): a click on a shape element of the main view opens the editor on its generator, the
// line pencil draws a stroke, the library browser opens, a double click on a built-in waveform
// appends it to the generator's library and the close button brings the editor back. The host
// saves the plug-in's state before and after; the demo voice rendered with each differs, since
// the generator modulates the chain's input level. The pointer goes where the editor's own
// layout functions put the controls. The script of the host waits for the files this test
// touches when its own actions are done (the host's "until:" steps). The state the host saves
// after the stroke, restored into an instance of its own, sounds with the drawn shape.
// tools/scripts/with-xvfb.sh provides the display; ctest runs this binary under it (label gui).

#include "gui/shapeeditor/ShapeLibraryLayout.h"
#include "gui/shapeeditor/ShapeWindowLayout.h"
#include "gui/shapeeditor/ToolPanelLayout.h"
#include "tests/e2e/Vst3State.h"
#include "tests/e2e_gui/GuiHostReport.h"
#include "tools/hostkit/HostKit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
// The generator's shape element in ShapeElementLfo.xml, in view fractions.
constexpr float elementX = 0.65f, elementY = 0.04f, elementW = 0.25f, elementH = 0.4f;
constexpr float splitRatio = 0.75f;             // the content's screen division
constexpr int doubleClicked = 3;                // the built-in waveform appended (a ramp)
constexpr const char* generatorSlotTag = "PR9"; // its preset slot, 8

using guihost::xdo;

bool moveTo(juce::Point<int> p)
{
    return xdo({"mousemove", juce::String(p.x), juce::String(p.y)});
}

bool clickAt(juce::Point<int> p, int repeat = 1)
{
    if (!moveTo(p))
        return false;
    juce::Thread::sleep(100);
    return xdo({"click", "--repeat", juce::String(repeat), "--delay", "80", "1"});
}

bool waitFor(const juce::File& f, int ms)
{
    const auto until = juce::Time::getMillisecondCounter() + juce::uint32(ms);
    while (!f.existsAsFile() && juce::Time::getMillisecondCounter() < until)
        juce::Thread::sleep(50);
    juce::Thread::sleep(200); // the screenshot's file is complete
    return f.existsAsFile();
}

// Pixels that are not the editor's near-black ground.
int litIn(const juce::Image& img, juce::Rectangle<int> r)
{
    int n = 0;
    for (int y = r.getY(); y < r.getBottom(); ++y)
        for (int x = r.getX(); x < r.getRight(); ++x)
            n += img.getPixelAt(x, y).getBrightness() > 0.25f ? 1 : 0;
    return n;
}

// The mean level of the host's output over 50 ms windows: the chain's input level follows the
// generator's shape, so the mean follows the shape's mean whatever the phase.
double meanLevel(const juce::AudioBuffer<float>& taken, double rate)
{
    const int window = int(0.05 * rate);
    double sum = 0.0;
    int n = 0;
    for (int w = 0; window > 0 && w + window <= taken.getNumSamples(); w += window, ++n)
        sum += hostkit::measure(taken, w, window).rms;
    return sum / std::max(n, 1);
}

double meanLevel(const juce::File& wav)
{
    juce::AudioBuffer<float> taken;
    double rate = 0.0;
    juce::String error;
    EXPECT_TRUE(hostkit::readWav(wav, taken, rate, error)) << error;
    return meanLevel(taken, rate);
}

// A VST3 instance of its own restored from the host state `state`: the generator's shapes as
// it saves them again, and the mean level of the demo voice through it over two bars.
struct Restored
{
    juce::String shapes;
    double level = 0.0;
};

Restored restore(const juce::MemoryBlock& state)
{
    constexpr double rate = 44100.0;
    Restored r;
    juce::String error;
    auto plugin = hostkit::loadPlugin(juce::File(CORVANE_VST3_PATH), rate, 512, error);
    EXPECT_NE(plugin, nullptr) << error;
    if (plugin == nullptr)
        return r;
    plugin->setStateInformation(state.getData(), int(state.getSize()));
    const juce::MemoryBlock chunk = e2etest::componentState(*plugin);
    if (auto xml = juce::AudioProcessor::getXmlFromBinary(chunk.getData(), int(chunk.getSize())))
        if (const auto* data = xml->getChildByName("Preset_Data"))
            if (const auto* pr = data->getChildByName(generatorSlotTag))
                if (const auto* shapes = pr->getChildByName("all_shapes"))
                    r.shapes = shapes->toString(juce::XmlElement::TextFormat().singleLine());
    const auto voice = hostkit::makeDemoVoice(rate, 4.0, 2);
    juce::AudioBuffer<float> out;
    EXPECT_TRUE(hostkit::render(*plugin, voice, out, {}, error)) << error;
    r.level = meanLevel(out, rate);
    return r;
}
} // namespace

TEST(ShapeEditorWindow, PencilAndLibraryEditsReachTheProcessorsGenerator)
{
#if defined(__SANITIZE_THREAD__)
    // It measures the pointer's return and the sound against the pointer's timing, which
    // ThreadSanitizer stretches past its bounds; the in-process editor tests cover its threads.
    GTEST_SKIP() << "timing-bound under ThreadSanitizer";
#endif
    juce::ScopedJuceInitialiser_GUI juce;
    hostkit::AppDataRoot appdata{juce::File(), true};
    juce::String error;
    ASSERT_NE(hostkit::installContentUpdate(
                  appdata.folder(),
                  juce::File(CORVANE_E2E_CONTENT_DIR).getChildFile("ShapeElementLfo.xml"), error),
              juce::File())
        << error;
    const juce::File out = juce::File::createTempFile("corvane-shape-editor");
    juce::ChildProcess host;
    ASSERT_TRUE(host.start(
        juce::StringArray{CORVANE_GUIHOST_PATH, "--out", out.getFullPathName(), "--appdata",
                          appdata.folder().getFullPathName(), "--audio", "report", "state:before",
                          "record:before=4000", "until:drawn", "record:drawn=4000", "state:drawn",
                          "shot:editor", "until:opened", "shot:library", "until:closed",
                          "wait:1500", "shot:closed", "record:after=4000"}));

    int w = 0, h = 0;
    ASSERT_TRUE(guihost::editorSize(out, w, h)) << host.readAllProcessOutput();
    const int viewH = int(float(w) / 6.5f);
    const int top = h - viewH;
    const juce::Point<int> element(
        juce::roundToInt((elementX + 0.5f * elementW) * float(w)),
        top + juce::roundToInt((elementY + 0.5f * elementH) * float(viewH)));
    const auto window = shapewindow::layout(w, h, splitRatio);
    const auto panel = toolpanel::layout(window.toolPanel.getWidth(), window.toolPanel.getHeight(),
                                         1, toolpanel::kModeLfo);
    const auto toolAt = [&](int type)
    { return panel.toolButtons[size_t(type)].getCentre() + window.toolPanel.getPosition(); };
    const auto browser = librarylayout::layout(12, 0, 0, w, h);

    juce::Thread::sleep(1500); // the window's fade-in
    ASSERT_TRUE(clickAt(element)) << "xdotool (installed by the test command) failed";
    juce::Thread::sleep(800);

    // A flat stroke along the top of the curve editor, over the rising line the generator
    // starts with: the level no longer moves. It waits for the first recording, which a loaded
    // machine may start late.
    ASSERT_TRUE(waitFor(out.getChildFile("before.wav"), 20000));
    ASSERT_TRUE(clickAt(toolAt(tools::linePencil)));
    juce::Thread::sleep(200);
    const auto curve = window.curveEditor;
    ASSERT_TRUE(moveTo({curve.getX() + curve.getWidth() / 10, curve.getY() + 30}));
    ASSERT_TRUE(xdo({"mousedown", "1"}));
    for (int i = 1; i <= 16; ++i)
    {
        ASSERT_TRUE(moveTo(
            {curve.getX() + curve.getWidth() / 10 + i * curve.getWidth() / 20, curve.getY() + 30}));
        juce::Thread::sleep(30);
    }
    ASSERT_TRUE(xdo({"mouseup", "1"}));
    juce::Thread::sleep(400);
    ASSERT_TRUE(out.getChildFile("drawn").create());
    ASSERT_TRUE(waitFor(out.getChildFile("editor.png"), 20000));

    ASSERT_TRUE(clickAt(toolAt(tools::loadMorphShape)));
    juce::Thread::sleep(800);
    ASSERT_TRUE(out.getChildFile("opened").create());
    ASSERT_TRUE(waitFor(out.getChildFile("library.png"), 20000));

    const auto place = browser.builtIns.places[size_t(doubleClicked)].bounds;
    ASSERT_TRUE(clickAt(place.getCentre(), 2));
    juce::Thread::sleep(400);
    ASSERT_TRUE(clickAt(browser.closeButton.getCentre()));
    juce::Thread::sleep(600); // the browser's closing paints
    ASSERT_TRUE(out.getChildFile("closed").create());

    const juce::String output = host.readAllProcessOutput();
    ASSERT_TRUE(host.waitForProcessToFinish(60000) && host.getExitCode() == 0) << output;

    // The editor: the tool panel's buttons and the drawn curve; the library: the built-in
    // thumbnails over the whole width, the tool panel gone.
    const auto editor = juce::ImageFileFormat::loadFrom(out.getChildFile("editor.png"));
    const auto library = juce::ImageFileFormat::loadFrom(out.getChildFile("library.png"));
    const auto closed = juce::ImageFileFormat::loadFrom(out.getChildFile("closed.png"));
    ASSERT_TRUE(editor.isValid() && library.isValid() && closed.isValid());
    const auto pencil =
        panel.toolButtons[size_t(tools::linePencil)] + window.toolPanel.getPosition();
    EXPECT_GT(litIn(editor, pencil), pencil.getWidth() * pencil.getHeight() / 20);
    EXPECT_GT(litIn(editor, curve.reduced(20)), curve.getHeight());
    EXPECT_GT(litIn(library, place), place.getHeight());
    const auto lastPlace = browser.builtIns.places.back().bounds;
    EXPECT_GT(litIn(library, lastPlace), lastPlace.getHeight());
    EXPECT_LT(litIn(library, pencil), litIn(editor, pencil) / 4);
    EXPECT_GT(litIn(closed, pencil), pencil.getWidth() * pencil.getHeight() / 20);

    // The generator modulates the chain's input level: the rising line it starts with keeps it
    // at about half on average, the flat stroke at the top holds it at full, and the appended
    // waveform (a cosine dip) brings it back to about half.
    const double plain = meanLevel(out.getChildFile("before.wav"));
    const double full = meanLevel(out.getChildFile("drawn.wav"));
    const double appended = meanLevel(out.getChildFile("after.wav"));
    EXPECT_GT(full, 1.5 * plain) << plain << " " << full;
    EXPECT_GT(full, 1.5 * appended) << appended << " " << full;

    // The drawn shape is in the state the host saved after the stroke: an instance restored from
    // it saves that shape again and holds the level at full, one restored from the state saved
    // before the stroke at about half.
    juce::MemoryBlock beforeState, drawnState;
    ASSERT_TRUE(out.getChildFile("before.state").loadFileAsData(beforeState));
    ASSERT_TRUE(out.getChildFile("drawn.state").loadFileAsData(drawnState));
    const Restored restoredPlain = restore(beforeState);
    const Restored restoredFull = restore(drawnState);
    EXPECT_NE(restoredFull.shapes, "");
    EXPECT_NE(restoredFull.shapes, restoredPlain.shapes);
    EXPECT_GT(restoredFull.level, 1.5 * restoredPlain.level)
        << restoredPlain.level << " " << restoredFull.level;
    if (!HasFailure())
        out.deleteRecursively(); // kept for a look when something failed
    else
        ADD_FAILURE() << "screenshots and recordings in " << out.getFullPathName();
}
