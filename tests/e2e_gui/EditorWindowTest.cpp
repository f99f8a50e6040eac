// The editor of the built VST3, opened by a host application (tools/guihost) on a virtual X
// display with Mesa's software OpenGL and seen through screenshots of the whole screen: the
// size it opens at, the areas of the preset bar and the main view, a host resize, and real
// pointer clicks (xdotool) on the preset bar.
// tools/scripts/with-xvfb.sh provides the display; ctest runs this binary under it (label gui).

#include "gui/mainview/VEXO_OPENGL_FINAL_FX.h"
#include "gui/shell/VEXO_GUI_PRESET.h"
#include "plugin/appdata/AppFolders.h"
#include "tools/hostkit/HostKit.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace
{

constexpr const char* heightFileName = "last_resized_H.txt";
// The screenshot comes well after the window's fade: the first view settings start a fade of a
// third of a second.
#if defined(__SANITIZE_THREAD__)
// Under ThreadSanitizer the software OpenGL driver takes seconds for the view's first frames.
constexpr int settleMs = 6000;
#else
constexpr int settleMs = 1500;
#endif

struct Size
{
    int w = 0, h = 0;
};

struct HostRun
{
    bool ok = false;
    juce::String output;
    std::vector<Size> editor; // one per "report" step
    std::vector<int> blocks;  // audio blocks run, one per "report" step
    int displayHeight = 0;    // the smallest user area
};

class EditorWindow : public ::testing::Test
{
protected:
    juce::ScopedJuceInitialiser_GUI juce;
    hostkit::AppDataRoot appdata{juce::File(), true};
    juce::File outFolder = juce::File::createTempFile("corvane-gui-shots");

    ~EditorWindow() override { outFolder.deleteRecursively(); }

    juce::File out() const { return outFolder; }
    juce::File heightFile() const
    {
        return AppFolders(AppDataLocations::underRoot(appdata.folder()))
            .preferencesFolder()
            .getChildFile(heightFileName);
    }

    HostRun host(const juce::StringArray& steps)
    {
        juce::StringArray args{CORVANE_GUIHOST_PATH,
                               "--out",
                               out().getFullPathName(),
                               "--appdata",
                               appdata.folder().getFullPathName(),
                               "--audio"};
        args.addArray(steps);
        juce::ChildProcess child;
        HostRun run;
        if (!child.start(args))
            return run;
        run.output = child.readAllProcessOutput();
        run.ok = child.waitForProcessToFinish(60000) && child.getExitCode() == 0;
        juce::StringArray lines;
        lines.addLines(out().getChildFile("report.txt").loadFileAsString());
        for (const auto& line : lines)
        {
            auto t = juce::StringArray::fromTokens(line, " ", "");
            if (t[0] == "editor")
                run.editor.push_back({t[1].getIntValue(), t[2].getIntValue()});
            else if (t[0] == "blocks")
                run.blocks.push_back(t[1].getIntValue());
            else if (t[0] == "display" && t[4].getIntValue() > 0)
                run.displayHeight = run.displayHeight == 0
                                        ? t[4].getIntValue()
                                        : std::min(run.displayHeight, t[4].getIntValue());
        }
        return run;
    }

    juce::Image shot(const juce::String& name) const
    {
        return juce::ImageFileFormat::loadFrom(out().getChildFile(name + ".png"));
    }
};

double aspectRatio()
{
    return 2000.0 / (2000.0 / 6.5 + 68.0);
}

bool near(juce::Colour c, juce::uint32 argb)
{
    const juce::Colour want(argb);
    return std::abs(int(c.getRed()) - int(want.getRed())) <= 2 &&
           std::abs(int(c.getGreen()) - int(want.getGreen())) <= 2 &&
           std::abs(int(c.getBlue()) - int(want.getBlue())) <= 2;
}

// Samples of the rows [y0, y1) across the editor's width (clear of the resize corner).
int samples(int y0, int y1, int width)
{
    return (y1 - y0) * ((width - 24 - 2 + 6) / 7);
}

// Samples the rows [y0, y1) across the editor's width (clear of the resize corner) and counts
// the pixels that are not the colour.
int offColour(const juce::Image& img, int y0, int y1, int width, juce::uint32 argb)
{
    int off = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = 2; x < width - 24; x += 7)
            off += near(img.getPixelAt(x, y), argb) ? 0 : 1;
    return off;
}

// The bar on top and the view below it, at the heights of the layout: the view is width / 6.5
// high at the bottom, the bar takes the rest (at most an eighth of the width); nothing of the
// editor outside its size.
void expectBarAndView(const juce::Image& img, Size editor)
{
    ASSERT_TRUE(img.isValid());
    const int viewH = int(float(editor.w) / 6.5f);
    int barH = editor.h - viewH;
    if (float(editor.w) / float(barH) < 8.0f)
        barH = int(float(editor.w) * 0.125f);
    // The bar's own background fills what its children leave (most of its left half).
    const juce::uint32 bar = VEXO_GUI_PRESET::backColour;
    EXPECT_LT(offColour(img, 0, barH, editor.w, bar), samples(0, barH, editor.w) * 3 / 4)
        << "bar rows 0.." << barH;
    EXPECT_TRUE(near(img.getPixelAt(juce::roundToInt(0.11f * editor.w), 1), bar));
    // The view draws its background picture and its elements: hardly anything black.
    const int viewTop = editor.h - viewH;
    const int notBlack = offColour(img, viewTop, editor.h, editor.w, 0xff000000);
    EXPECT_GT(notBlack, samples(viewTop, editor.h, editor.w) * 95 / 100)
        << "view rows " << viewTop << ".." << editor.h;
    if (editor.h < img.getHeight())
    {
        EXPECT_TRUE(near(img.getPixelAt(editor.w / 2, editor.h), 0xff000000));
    }
    if (editor.w < img.getWidth())
    {
        EXPECT_TRUE(near(img.getPixelAt(editor.w, editor.h / 2), 0xff000000));
    }
}

TEST_F(EditorWindow, OpensAtTheHeightOfTheDisplayAndResizesKeepingTheLayout)
{
    const HostRun run = host({"report", "wait:" + juce::String(settleMs), "shot:open", "height:250",
                              "wait:400", "report", "shot:resized"});
    ASSERT_TRUE(run.ok) << run.output;
    ASSERT_EQ(run.editor.size(), 2u);
    ASSERT_GT(run.displayHeight, 0);

    // From the smallest display: the width 1.618 * 0.9 of its height (the host's aspect
    // constraint may round it by a pixel), the height by the aspect ratio of view and bar.
    const int width = int(double(run.displayHeight) * double(1.618f) * double(0.9f));
    const Size opened = run.editor[0];
    EXPECT_NEAR(opened.w, width, 2);
    EXPECT_EQ(opened.h, int(double(width) / aspectRatio()));
    expectBarAndView(shot("open"), opened);

    const Size resized = run.editor[1];
    EXPECT_EQ(resized.h, 250);
    EXPECT_NEAR(resized.w, 250.0 * aspectRatio(), 2.0);
    expectBarAndView(shot("resized"), resized);
    EXPECT_EQ(heightFile().loadFileAsString(), "250");
}

TEST_F(EditorWindow, OpensAtTheStoredHeight)
{
    ASSERT_TRUE(heightFile().replaceWithText("300"));
    const HostRun run = host({"wait:" + juce::String(settleMs), "report", "shot:open"});
    ASSERT_TRUE(run.ok) << run.output;
    ASSERT_EQ(run.editor.size(), 1u);
    EXPECT_EQ(run.editor[0].h, 300);
    EXPECT_NEAR(run.editor[0].w, 300.0 * aspectRatio(), 2.0);
    expectBarAndView(shot("open"), run.editor[0]);
}

// Twenty editors opened and closed while the host's audio thread runs blocks; the last one
// still opens whole, and the blocks went on throughout.
TEST_F(EditorWindow, OpensAndClosesTwentyTimesWhileAudioRuns)
{
    juce::StringArray steps{"report"};
    for (int i = 0; i < 20; ++i)
        steps.addArray({"wait:60", "close", "wait:10", "open"});
    steps.addArray({"report", "wait:" + juce::String(settleMs), "report", "shot:reopened"});
    const HostRun run = host(steps);
    ASSERT_TRUE(run.ok) << run.output;
    ASSERT_EQ(run.editor.size(), 3u);
    ASSERT_EQ(run.blocks.size(), 3u);
    EXPECT_GT(run.blocks[1] - run.blocks[0], 100);
    EXPECT_GT(run.blocks[2], run.blocks[1]);
    EXPECT_EQ(run.editor[2].h, run.editor[0].h);
    expectBarAndView(shot("reopened"), run.editor[2]);
}

// The bar's height in an editor of this size.
int barHeight(Size editor)
{
    const int viewH = int(float(editor.w) / 6.5f);
    const int barH = editor.h - viewH;
    return float(editor.w) / float(barH) < 8.0f ? int(float(editor.w) * 0.125f) : barH;
}

// Pixels of the area brighter than `level` in any channel.
int brightPixels(const juce::Image& img, juce::Rectangle<int> area, int level)
{
    int n = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto c = img.getPixelAt(x, y);
            n += std::max({c.getRed(), c.getGreen(), c.getBlue()}) > level ? 1 : 0;
        }
    return n;
}

// The preset browser shows "INIT" after the fade; the meters are lit while the demo voice plays
// and dark once the audio has stopped.
TEST_F(EditorWindow, BrowserShowsInitAndTheMetersFollowTheAudio)
{
    const HostRun run = host({"wait:" + juce::String(settleMs), "report", "shot:playing", "mute",
                              "wait:3500", "shot:stopped"});
    ASSERT_TRUE(run.ok) << run.output;
    ASSERT_EQ(run.editor.size(), 1u);
    const Size e = run.editor[0];
    const int H = barHeight(e);
    const auto playing = shot("playing");
    const auto stopped = shot("stopped");
    ASSERT_TRUE(playing.isValid());
    ASSERT_TRUE(stopped.isValid());

    // The selector's text ("INIT", light grey) right of the dice and arrows.
    const juce::Rectangle<int> selector(juce::roundToInt(0.196f * e.w + 0.04f * e.w),
                                        juce::roundToInt(0.18f * H), juce::roundToInt(0.16f * e.w),
                                        juce::roundToInt(0.64f * H));
    EXPECT_GT(brightPixels(playing, selector, 0x90), 10);

    // Inside the input meter, clear of its frame.
    const int x0 = juce::roundToInt(0.5f * e.w) - H;
    const int mw = juce::roundToInt(0.5f * e.w) - 2 * H;
    const juce::Rectangle<int> meters(x0 + 2, 2, mw / 2, H / 2 - 5);
    EXPECT_GT(brightPixels(playing, meters, 0x18), meters.getWidth());
    EXPECT_EQ(brightPixels(stopped, meters, 0x18), 0);
}

// The main view in the window: the knobs of the chain as rings of light over the background,
// the FREEZE switch, the modulated control's shape panel with its moving run marker, and the
// spectrum of the first unit while the freeze holds it: the held voice's line over the whole
// panel, standing still with silence in; after the release the panel is back.
TEST_F(EditorWindow, TheMainViewShowsTheChainAndTheHeldSpectrum)
{
    const juce::File prefs = heightFile().getParentDirectory();
    ASSERT_TRUE(prefs.createDirectory());
    ASSERT_TRUE(prefs.getChildFile("Waveform.txt").replaceWithText("ON"));
    const HostRun run =
        host({"wait:" + juce::String(settleMs), "report", "shot:playing", "param:FREEZE=1",
              "wait:700", "silence", "wait:800", "shot:held", "wait:500", "shot:held2",
              "param:FREEZE=0", "wait:900", "shot:released"});
    ASSERT_TRUE(run.ok) << run.output;
    ASSERT_EQ(run.editor.size(), 1u);
    const Size e = run.editor[0];
    const int viewH = int(float(e.w) / 6.5f);
    const int top = e.h - viewH;
    const auto area = [&](float x, float y, float w, float h) {
        return juce::Rectangle<int>(int(x * e.w), top + int(y * viewH), int(w * e.w),
                                    int(h * viewH));
    };
    const auto playing = shot("playing"), held = shot("held"), held2 = shot("held2"),
               released = shot("released");
    ASSERT_TRUE(playing.isValid() && held.isValid() && held2.isValid() && released.isValid());

    // Warm light of a knob ring (FREEZE GAIN at its middle) over the cool background.
    const auto warm = [](const juce::Image& img, juce::Rectangle<int> r)
    {
        int n = 0;
        for (int y = r.getY(); y < r.getBottom(); ++y)
            for (int x = r.getX(); x < r.getRight(); ++x)
            {
                const auto c = img.getPixelAt(x, y);
                n += int(c.getRed()) > int(c.getBlue()) + 60 ? 1 : 0;
            }
        return n;
    };
    EXPECT_GT(warm(playing, area(0.21f, 0.0f, 0.07f, 0.48f)), 10) << "a lit knob";
    EXPECT_EQ(warm(playing, area(0.97f, 0.05f, 0.025f, 0.35f)), 0) << "bare background";
    // FREEZE is a switch: dark while off, its place outlined by the background, glowing while
    // the host parameter holds it on.
    const juce::Rectangle<int> freezeSwitch = area(0.05f, 0.04f, 0.07f, 0.4f);
    EXPECT_EQ(warm(playing, freezeSwitch), 0) << "the switch, off";
    EXPECT_GT(brightPixels(playing, freezeSwitch, 0x60), freezeSwitch.getHeight())
        << "the switch's outline";
    EXPECT_GT(warm(held, freezeSwitch), freezeSwitch.getWidth() * 2) << "the switch, on";
    EXPECT_EQ(warm(released, freezeSwitch), 0) << "the switch, off again";

    // Each control's name under it, in the band between the row and the spectrum panel, apart
    // from its neighbours' (a column without ink between two of them).
    const float controlX[] = {0.05f, 0.14f, 0.21f, 0.28f, 0.35f, 0.42f, 0.49f};
    const auto labelBand = [&](float x0, float x1) { return area(x0, 0.445f, x1 - x0, 0.055f); };
    for (size_t i = 0; i < std::size(controlX); ++i)
    {
        const float x = controlX[i];
        EXPECT_GT(brightPixels(playing, labelBand(x + 0.02f, x + 0.05f), 0x90), 20)
            << "a name under the control at " << x;
        if (i == 0)
            continue;
        const auto between = labelBand(controlX[i - 1] + 0.035f, x + 0.035f);
        bool gap = false;
        for (int c = between.getX(); c < between.getRight() && !gap; ++c)
            gap = brightPixels(playing, between.withX(c).withWidth(1), 0x90) == 0;
        EXPECT_TRUE(gap) << "the names at " << controlX[i - 1] << " and " << x << " run together";
    }

    // While the freeze holds, the panel gives way to the spectrum line across its whole width.
    const juce::Rectangle<int> panel = area(0.2f, 0.55f, 0.7f, 0.35f);
    EXPECT_GE(brightPixels(held, panel, 0x70), panel.getWidth() * 9 / 10);
    EXPECT_LT(brightPixels(playing, panel, 0x70), panel.getWidth() / 2) << "the panel, before";
    const auto difference = [&](const juce::Image& a, const juce::Image& b)
    {
        long sum = 0;
        for (int y = panel.getY(); y < panel.getBottom(); ++y)
            for (int x = panel.getX(); x < panel.getRight(); ++x)
                sum += std::abs(int(a.getPixelAt(x, y).getBrightness() * 255.0f) -
                                int(b.getPixelAt(x, y).getBrightness() * 255.0f));
        return double(sum) / double(panel.getWidth() * panel.getHeight());
    };
    // The held voice shapes the line: in most columns its brightest row leaves the row where
    // flat bands would draw it straight along the whole panel.
    const auto bentColumns = [&](const juce::Image& img)
    {
        std::map<int, int> rows;
        std::vector<int> best;
        for (int x = panel.getX(); x < panel.getRight(); ++x)
        {
            int row = panel.getY();
            float brightest = -1.0f;
            for (int y = panel.getY(); y < panel.getBottom(); ++y)
                if (img.getPixelAt(x, y).getBrightness() > brightest)
                {
                    brightest = img.getPixelAt(x, y).getBrightness();
                    row = y;
                }
            best.push_back(row);
            ++rows[row];
        }
        int common = 0;
        for (const auto& [row, n] : rows)
            common = std::max(common, n);
        return int(best.size()) - common;
    };
    EXPECT_GT(bentColumns(held), panel.getWidth() / 4) << "the held spectrum is not flat";
    const double still = difference(held, held2);
    const double changed = difference(held, released);
    EXPECT_LT(still, 2.0) << "the held spectrum stands still";
    EXPECT_GT(changed, 4.0 * still + 1.0) << "and goes with the release";

    // The modulated control's shape panel at the top right: its curve across the panel and its
    // orange run marker, which the LFO carries along the panel once per bar (2 s).
    const juce::Rectangle<int> lfo = area(0.63f, 0.08f, 0.31f, 0.32f);
    EXPECT_GT(brightPixels(playing, lfo, 0x70), lfo.getWidth()) << "the LFO's curve";
    // The marker is looked for a little beyond the panel's sides, where its line spills over
    // at the ends of its run.
    const juce::Rectangle<int> sweep = area(0.6f, 0.08f, 0.37f, 0.32f);
    const auto markerX = [&](const juce::Image& img)
    {
        double sum = 0.0;
        int n = 0;
        for (int y = sweep.getY(); y < sweep.getBottom(); ++y)
            for (int x = sweep.getX(); x < sweep.getRight(); ++x)
            {
                const auto c = img.getPixelAt(x, y);
                if (int(c.getRed()) > int(c.getBlue()) + 60)
                {
                    sum += x;
                    ++n;
                }
            }
        return n > sweep.getHeight() / 2 ? sum / n : -1.0;
    };
    const double before = markerX(held), after = markerX(held2);
    ASSERT_GE(before, 0.0) << "a run marker";
    ASSERT_GE(after, 0.0) << "a run marker";
    EXPECT_GT(std::abs(after - before), lfo.getWidth() / 10.0) << "the run marker moves";
}

// Real pointer clicks (xdotool, on the same X display) on the settings toggle and then on the
// settings page's "MouseWheel" row: the processor stores the preference as "ON".
TEST_F(EditorWindow, ClicksOnTheSettingsToggleAndMouseWheelStoreThePreference)
{
    const juce::File wheelFile = AppFolders(AppDataLocations::underRoot(appdata.folder()))
                                     .preferencesPath()
                                     .getChildFile("MouseWheel.txt");
    wheelFile.deleteFile();
    juce::StringArray args{CORVANE_GUIHOST_PATH,
                           "--out",
                           out().getFullPathName(),
                           "--appdata",
                           appdata.folder().getFullPathName(),
                           "--audio",
                           "report",
                           "wait:5000"};
    juce::ChildProcess child;
    ASSERT_TRUE(child.start(args));

    // The editor's size, once the host has reported it.
    Size e;
    const auto until = juce::Time::getMillisecondCounter() + 20000;
    while (e.w == 0 && juce::Time::getMillisecondCounter() < until)
    {
        juce::Thread::sleep(50);
        const auto t = juce::StringArray::fromTokens(out()
                                                         .getChildFile("report.txt")
                                                         .loadFileAsString()
                                                         .upToFirstOccurrenceOf("\n", false, false),
                                                     " ", "");
        if (t[0] == "editor")
            e = {t[1].getIntValue(), t[2].getIntValue()};
    }
    ASSERT_GT(e.w, 0) << child.readAllProcessOutput();
    const auto click = [](int x, int y)
    {
        juce::ChildProcess xdotool;
        if (!xdotool.start(juce::StringArray{"xdotool", "mousemove", juce::String(x),
                                             juce::String(y), "click", "1"}))
            return false;
        return xdotool.waitForProcessToFinish(10000) && xdotool.getExitCode() == 0;
    };

    // The settings toggle is the bar's last square; the page then slides out left of the help
    // toggle (fully open within a quarter of a second) with "MouseWheel" in its top row.
    const int H = barHeight(e);
    juce::Thread::sleep(500);
    ASSERT_TRUE(click(e.w - H / 2, H / 2)) << "xdotool (installed by the test command) failed";
    juce::Thread::sleep(700);
    const int pageW = juce::roundToInt(0.566f * e.w) - 2 * H;
    const int pageX = juce::roundToInt(0.434f * e.w);
    ASSERT_TRUE(click(pageX + juce::roundToInt(0.49f * pageW), juce::roundToInt(0.21f * H)));

    const juce::String output = child.readAllProcessOutput();
    ASSERT_TRUE(child.waitForProcessToFinish(30000) && child.getExitCode() == 0) << output;
    EXPECT_EQ(wheelFile.loadFileAsString().trim(), "ON");
}

} // namespace
