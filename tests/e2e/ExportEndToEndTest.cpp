// Takes leave the real VST3 as files, in a fresh application-data root whose desktop is its
// "Desktop" folder. A content definition in the update folder sets the chain up:
// content/VolumeExportLfo.xml records the last unit's input while a tempo-synced LFO holds its
// "Export" on for two bars; content/SlotRecorderTakes.xml puts a slot recorder in the chain
// over a voice that sings three times with pauses, and presses its "Export" afterwards. JUCE is
// initialised by the environment of PluginHostTest.cpp.

#include "tools/hostkit/HostKit.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{

constexpr double kRate = 44100.0;
constexpr double kSeconds = 8.0; // four bars at 120 bpm
constexpr int kBarFrames = 88200;

struct Written
{
    juce::String folder; // relative to the desktop
    juce::String name;
    juce::AudioBuffer<float> audio;
};

struct Rendered
{
    juce::AudioBuffer<float> output;
    std::vector<Written> desktopFiles; // recursively, the hidden ones too, by path
};

juce::AudioBuffer<float> readAudio(const juce::File& file)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader(formats.createReaderFor(file));
    juce::AudioBuffer<float> b;
    if (reader != nullptr)
    {
        b.setSize(int(reader->numChannels), int(reader->lengthInSamples));
        reader->read(&b, 0, int(reader->lengthInSamples), 0, true, true);
    }
    return b;
}

// Renders `input` through the plug-in with `definition` installed, then unloads the plug-in
// (which finishes every file) and lists what the desktop holds.
Rendered render(const juce::String& definition, const juce::AudioBuffer<float>& input)
{
    Rendered r;
    const hostkit::AppDataRoot root({}, true);
    juce::String error;
    const auto source = juce::File(CORVANE_E2E_CONTENT_DIR).getChildFile(definition);
    EXPECT_NE(hostkit::installContentUpdate(root.folder(), source, error), juce::File()) << error;
    {
        auto plugin = hostkit::loadPlugin(juce::File(CORVANE_VST3_PATH), kRate, 512, error);
        EXPECT_NE(plugin, nullptr) << error;
        if (plugin == nullptr)
            return r;
        hostkit::RenderSettings settings;
        settings.sampleRate = kRate;
        EXPECT_TRUE(hostkit::render(*plugin, input, r.output, settings, error)) << error;
    }
    // Read before the temporary root goes.
    const juce::File desktop = root.folder().getChildFile("Desktop");
    auto found = desktop.findChildFiles(juce::File::findFiles, true, "*");
    found.sort();
    for (const juce::File& f : found)
        r.desktopFiles.push_back(
            {f.getParentDirectory().getRelativePathFrom(desktop), f.getFileName(), readAudio(f)});
    return r;
}

// Two bars from the second bar line: one file, named after bar 2, holding the output of those
// bars (the last unit's input, which it passes at its own level) from the bar line on.
TEST(ExportEndToEnd, VolumeTakeOfTwoBars)
{
    auto input = hostkit::makeDemoVoice(kRate, kSeconds, 2);
    const Rendered r = render("VolumeExportLfo.xml", input);
    ASSERT_EQ(r.desktopFiles.size(), 1u);
    const Written& file = r.desktopFiles[0];
    EXPECT_EQ(file.folder, ".");
    EXPECT_TRUE(file.name.startsWith("FREEZE #")) << file.name;
    EXPECT_TRUE(file.name.endsWith(" - BAR 2.wav")) << file.name;
    const auto& take = file.audio;
    ASSERT_EQ(take.getNumChannels(), 2);
    // On and off at the sub-blocks where the LFO crosses the middle, at 2 s and 6 s.
    EXPECT_NEAR(take.getNumSamples(), 2 * kBarFrames, 1024);

    // Frame j of the take is the output at the bar line + j, but for the output's own level
    // (and what the processor does after the last unit): the two match at that lag, and at no
    // lag one frame off.
    const auto correlation = [&](int c, int lag)
    {
        double ff = 0.0, fo = 0.0, oo = 0.0;
        const int n = std::min(take.getNumSamples(), r.output.getNumSamples() - kBarFrames - 1);
        for (int j = 1; j < n; ++j)
        {
            const double f = take.getSample(c, j), o = r.output.getSample(c, kBarFrames + j + lag);
            ff += f * f;
            fo += f * o;
            oo += o * o;
        }
        EXPECT_GT(ff, 1.0) << "the take is silent";
        return fo / std::sqrt(ff * oo);
    };
    for (int c = 0; c < 2; ++c)
    {
        const double atBar = correlation(c, 0);
        EXPECT_GT(atBar, 0.999) << c;
        EXPECT_LT(correlation(c, -1), atBar - 1e-4) << c;
        EXPECT_LT(correlation(c, 1), atBar - 1e-4) << c;
    }
}

// Three phrases with pauses: three takes, exported as three files in one dated folder.
TEST(ExportEndToEnd, SlotRecorderLeavesOneFilePerTake)
{
    juce::AudioBuffer<float> input(2, int(kSeconds * kRate));
    input.clear();
    const auto phrase = hostkit::makeDemoVoice(kRate, 1.0, 2);
    for (int k = 0; k < 3; ++k)
        for (int c = 0; c < 2; ++c)
            input.copyFrom(c, int((2.0 * k) * kRate), phrase, c, 0, phrase.getNumSamples());
    const Rendered r = render("SlotRecorderTakes.xml", input);
    ASSERT_EQ(r.desktopFiles.size(), 3u);
    const juce::String folder = r.desktopFiles[0].folder;
    EXPECT_TRUE(folder.startsWith("YRX ")) << folder;
    for (size_t k = 0; k < 3; ++k)
    {
        const Written& file = r.desktopFiles[k];
        EXPECT_EQ(file.folder, folder);
        EXPECT_EQ(file.name, "YRX Slot " + juce::String(int(k) + 1) + ".aif");
        const auto& take = file.audio;
        EXPECT_EQ(take.getNumChannels(), 2);
        // A phrase of 1 s and the meter's fall after it.
        EXPECT_GT(take.getNumSamples(), int(0.7 * kRate)) << k;
        EXPECT_LT(take.getNumSamples(), int(1.9 * kRate)) << k;
    }
}

} // namespace
