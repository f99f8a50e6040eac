// The main view of the built VST3 driven with the real pointer (xdotool) on a virtual display,
// at positions computed from the built-in chain's layout: a drag on the FREEZE MIX knob changes
// the value the host reads, the hidden pointer comes back to the press point, and once the audio
// stops the audio hint shows in the view's lower right; the padlock tints the locked elements.
// tools/scripts/with-xvfb.sh provides the display; ctest runs this binary under it (label gui).

#include "plugin/appdata/AppFolders.h"
#include "tests/e2e_gui/GuiHostReport.h"
#include "tools/hostkit/HostKit.h"

#include <gtest/gtest.h>

namespace
{
// The built-in chain's FREEZE MIX knob, in view fractions, and its host parameter.
constexpr float mixX = 0.14f, mixY = 0.04f, mixW = 0.07f, mixH = 0.4f;
constexpr int mixParameter = 1;
constexpr float mixStart = 0.4f;
constexpr int dragPixels = 40;
constexpr float perPixel = 0.0058f;

using guihost::xdo;

int brightIn(const juce::Image& img, juce::Rectangle<int> r)
{
    int n = 0;
    for (int y = r.getY(); y < r.getBottom(); ++y)
        for (int x = r.getX(); x < r.getRight(); ++x)
            n += img.getPixelAt(x, y).getBrightness() > 0.6f ? 1 : 0;
    return n;
}

// The preset bar's height (tests/e2e_gui/EditorWindowTest.cpp: the same layout rule).
int barHeight(int w, int h)
{
    const int viewH = int(float(w) / 6.5f);
    const int barH = h - viewH;
    return float(w) / float(barH) < 8.0f ? int(float(w) * 0.125f) : barH;
}

// Orange pixels: the lock-edit tint over the view's dark ground and blue-white lights.
int orangeIn(const juce::Image& img, juce::Rectangle<int> r)
{
    int n = 0;
    for (int y = r.getY(); y < r.getBottom(); ++y)
        for (int x = r.getX(); x < r.getRight(); ++x)
        {
            const auto c = img.getPixelAt(x, y);
            n += c.getRed() > 110 && c.getRed() > c.getBlue() + 50 && c.getGreen() > 50 &&
                         c.getGreen() < c.getRed()
                     ? 1
                     : 0;
        }
    return n;
}
} // namespace

TEST(MainViewPointer, AKnobDragReachesTheHostAndTheAudioHintShowsWhenTheAudioStops)
{
#if defined(__SANITIZE_THREAD__)
    // It measures the pointer's return and the sound against the pointer's timing, which
    // ThreadSanitizer stretches past its bounds; the in-process editor tests cover its threads.
    GTEST_SKIP() << "timing-bound under ThreadSanitizer";
#endif
    juce::ScopedJuceInitialiser_GUI juce;
    hostkit::AppDataRoot appdata{juce::File(), true};
    const juce::File out = juce::File::createTempFile("corvane-view-pointer");
    const AppFolders folders(AppDataLocations::underRoot(appdata.folder()));
    ASSERT_TRUE(folders.preferencesPath().createDirectory());
    ASSERT_TRUE(folders.preferencesPath().getChildFile("MouseHide.txt").replaceWithText("ON"));

    juce::ChildProcess host;
    ASSERT_TRUE(host.start(juce::StringArray{CORVANE_GUIHOST_PATH, "--out", out.getFullPathName(),
                                             "--appdata", appdata.folder().getFullPathName(),
                                             "--audio", "report", "wait:4500", "shot:playing",
                                             "report", "mute", "wait:2500", "shot:muted"}));

    int w = 0, h = 0;
    guihost::editorSize(out, w, h);
    ASSERT_GT(w, 0) << host.readAllProcessOutput();
    const int viewH = int(float(w) / 6.5f);
    const int top = h - viewH;
    const int x = juce::roundToInt((mixX + mixW * 0.5f) * float(w));
    const int y = top + juce::roundToInt((mixY + mixH * 0.5f) * float(viewH));

    juce::Thread::sleep(1500); // the window's fade-in
    ASSERT_TRUE(xdo({"mousemove", juce::String(x), juce::String(y)}))
        << "xdotool (installed by the test command) failed";
    juce::Thread::sleep(200);
    ASSERT_TRUE(xdo({"mousedown", "1"}));
    for (int i = 0; i < dragPixels / 5; ++i)
    {
        ASSERT_TRUE(xdo({"mousemove_relative", "--", "0", "-5"}));
        juce::Thread::sleep(40);
    }
    juce::Thread::sleep(200);
    ASSERT_TRUE(xdo({"mouseup", "1"}));
    juce::Thread::sleep(300); // the view's next ticks put the pointer back
    juce::String location;
    ASSERT_TRUE(xdo({"getmouselocation"}, &location));
    EXPECT_TRUE(location.startsWith("x:" + juce::String(x) + " y:" + juce::String(y) + " "))
        << location.trim() << ", pressed at " << x << "," << y;

    const juce::String output = host.readAllProcessOutput();
    ASSERT_TRUE(host.waitForProcessToFinish(60000) && host.getExitCode() == 0) << output;

    // The host's reads of FREEZE MIX, one per report.
    juce::StringArray lines;
    lines.addLines(out.getChildFile("report.txt").loadFileAsString());
    std::vector<float> mix;
    for (const auto& line : lines)
        if (line.startsWith("param " + juce::String(mixParameter) + " "))
            mix.push_back(line.fromLastOccurrenceOf(" ", false, false).getFloatValue());
    ASSERT_EQ(mix.size(), 2u);
    EXPECT_NEAR(mix[0], mixStart, 1e-3f);
    EXPECT_NEAR(mix[1], mixStart + float(dragPixels) * perPixel, 0.02f);

    // The hint's box: the right half of the view's lowest strip.
    const auto playing = juce::ImageFileFormat::loadFrom(out.getChildFile("playing.png"));
    const auto muted = juce::ImageFileFormat::loadFrom(out.getChildFile("muted.png"));
    ASSERT_TRUE(playing.isValid() && muted.isValid());
    const juce::Rectangle<int> hint(w / 2, top + int(0.955f * float(viewH)), w / 2 - 30,
                                    int(0.045f * float(viewH)));
    EXPECT_GT(brightIn(muted, hint), 20 + 4 * brightIn(playing, hint));
    out.deleteRecursively();
}

// A right click on the preset bar's padlock selects the user lock mode: every element whose lock
// flag is set (all of them while no lock file exists) gets the orange lock tint and padlock.
TEST(MainViewPointer, ThePadlockTintsTheLockedElements)
{
    juce::ScopedJuceInitialiser_GUI juce;
    hostkit::AppDataRoot appdata{juce::File(), true};
    const juce::File out = juce::File::createTempFile("corvane-view-lock");
    juce::ChildProcess host;
    ASSERT_TRUE(host.start(juce::StringArray{CORVANE_GUIHOST_PATH, "--out", out.getFullPathName(),
                                             "--appdata", appdata.folder().getFullPathName(),
                                             "--audio", "report", "wait:3000", "shot:before",
                                             "wait:3000", "shot:locked"}));
    int w = 0, h = 0;
    ASSERT_TRUE(guihost::editorSize(out, w, h)) << host.readAllProcessOutput();
    const int bar = barHeight(w, h);
    juce::Thread::sleep(4000);
    ASSERT_TRUE(xdo({"mousemove", juce::String(w - 3 * bar + bar / 2), juce::String(bar / 2)}));
    juce::Thread::sleep(100);
    ASSERT_TRUE(xdo({"click", "3"}));

    const juce::String output = host.readAllProcessOutput();
    ASSERT_TRUE(host.waitForProcessToFinish(60000) && host.getExitCode() == 0) << output;
    const auto before = juce::ImageFileFormat::loadFrom(out.getChildFile("before.png"));
    const auto locked = juce::ImageFileFormat::loadFrom(out.getChildFile("locked.png"));
    ASSERT_TRUE(before.isValid() && locked.isValid());
    const int viewH = int(float(w) / 6.5f);
    const int top = h - viewH;
    const juce::Rectangle<int> knob(int(mixX * float(w)), top + int(mixY * float(viewH)),
                                    int(mixW * float(w)), int(mixH * float(viewH)));
    const int tinted = orangeIn(locked, knob);
    EXPECT_GT(tinted, knob.getWidth() * knob.getHeight() / 8);
    EXPECT_GT(tinted, 4 * orangeIn(before, knob) + 20);
    out.deleteRecursively();
}

// Clicking the FREEZE switch with the real pointer latches the freeze on, and a second click
// lets it go: the host reads FREEZE as On, then Off.
TEST(MainViewPointer, ClickingTheFreezeSwitchLatchesTheFreezeOnAndOff)
{
    juce::ScopedJuceInitialiser_GUI juce;
    hostkit::AppDataRoot appdata{juce::File(), true};
    const juce::File out = juce::File::createTempFile("corvane-view-freeze");
    juce::ChildProcess host;
    ASSERT_TRUE(
        host.start(juce::StringArray{CORVANE_GUIHOST_PATH, "--out", out.getFullPathName(),
                                     "--appdata", appdata.folder().getFullPathName(), "--audio",
                                     "report", "wait:3000", "report", "wait:1500", "report"}));
    int w = 0, h = 0;
    ASSERT_TRUE(guihost::editorSize(out, w, h)) << host.readAllProcessOutput();
    const int viewH = int(float(w) / 6.5f);
    const int top = h - viewH;
    // The built-in chain's FREEZE switch.
    const int x = juce::roundToInt((0.05f + 0.035f) * float(w));
    const int y = top + juce::roundToInt((0.04f + 0.2f) * float(viewH));
    juce::Thread::sleep(1500);
    ASSERT_TRUE(xdo({"mousemove", juce::String(x), juce::String(y)}));
    ASSERT_TRUE(xdo({"click", "1"}));
    juce::Thread::sleep(1800);
    ASSERT_TRUE(xdo({"click", "1"}));

    const juce::String output = host.readAllProcessOutput();
    ASSERT_TRUE(host.waitForProcessToFinish(60000) && host.getExitCode() == 0) << output;
    juce::StringArray lines;
    lines.addLines(out.getChildFile("report.txt").loadFileAsString());
    std::vector<float> freeze;
    for (const auto& line : lines)
        if (line.startsWith("param 0 "))
            freeze.push_back(line.fromLastOccurrenceOf(" ", false, false).getFloatValue());
    ASSERT_EQ(freeze.size(), 3u);
    EXPECT_EQ(freeze[0], 0.0f);
    EXPECT_GT(freeze[1], 0.5f) << "FREEZE reads On after the first click";
    EXPECT_EQ(freeze[2], 0.0f) << "and Off after the second";
    out.deleteRecursively();
}
