// The main view of the built VST3 driven with the real pointer (xdotool) on a virtual display,
// at positions computed from the built-in chain's layout: a drag on the FREEZE MIX knob changes
// the value the host reads, the hidden pointer comes back to the press point, and once the audio
// stops the audio hint shows in the view's lower right.
// tools/scripts/with-xvfb.sh provides the display; ctest runs this binary under it (label gui).

#include "plugin/appdata/AppFolders.h"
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

bool run(const juce::StringArray& args, juce::String* output = nullptr)
{
    juce::ChildProcess p;
    if (!p.start(args))
        return false;
    const juce::String text = p.readAllProcessOutput();
    if (output != nullptr)
        *output = text;
    return p.waitForProcessToFinish(10000) && p.getExitCode() == 0;
}

bool xdo(const juce::StringArray& args, juce::String* output = nullptr)
{
    juce::StringArray all{"xdotool"};
    all.addArray(args);
    return run(all, output);
}

int brightIn(const juce::Image& img, juce::Rectangle<int> r)
{
    int n = 0;
    for (int y = r.getY(); y < r.getBottom(); ++y)
        for (int x = r.getX(); x < r.getRight(); ++x)
            n += img.getPixelAt(x, y).getBrightness() > 0.6f ? 1 : 0;
    return n;
}
} // namespace

TEST(MainViewPointer, AKnobDragReachesTheHostAndTheAudioHintShowsWhenTheAudioStops)
{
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
    const auto until = juce::Time::getMillisecondCounter() + 20000;
    while (w == 0 && juce::Time::getMillisecondCounter() < until)
    {
        juce::Thread::sleep(50);
        const auto t = juce::StringArray::fromTokens(out.getChildFile("report.txt")
                                                         .loadFileAsString()
                                                         .upToFirstOccurrenceOf("\n", false, false),
                                                     " ", "");
        if (t[0] == "editor")
        {
            w = t[1].getIntValue();
            h = t[2].getIntValue();
        }
    }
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
