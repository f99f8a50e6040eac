#include "engine/modules/VolumeModule.h"

#include "tests/engine/modules/ExportTestUtil.h"
#include "tests/support/AllocCounter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <vector>

namespace
{
using exporttest::filesIn;
using exporttest::readAudio;

constexpr double kRate = 44100.0;

// The input of frame i of the session: distinct, non-zero values on both channels.
float inputLeft(int64_t i)
{
    return 0.25f * std::sin(0.01f * float(i)) + 0.5f;
}
float inputRight(int64_t i)
{
    return -0.5f * std::cos(0.013f * float(i)) - 0.25f;
}

// One module on a fixed transport, driven block by block; the export thread runs.
struct Rig
{
    explicit Rig(exporttest::TempPlaces& p, double seconds = 0.0) : places(p)
    {
        transport.resetToDefault();
        transport.bpm = 120.0;
        transport.timeSigNumerator = 4;
        transport.timeSigDenominator = 4;
        transport.timeInSeconds = seconds;
        transport.isPlaying = true;
        module.setServices(&places.places);
    }

    // One block of `count` frames of the session's input.
    void block(int count = 64)
    {
        for (int k = 0; k < count; ++k)
        {
            left[k] = inputLeft(frame + k);
            right[k] = inputRight(frame + k);
        }
        module.process(left, right, transport, blockOffset, &level, 0, &pan, 0, &dryWet, 0, wetRec,
                       exportOn, false, nullptr, nullptr, on, count);
        frame += count;
    }
    void frames(int64_t n)
    {
        while (n > 0)
        {
            const int c = int(std::min<int64_t>(n, 64));
            block(c);
            n -= c;
        }
    }

    // Runs blocks until the export thread holds a pair ready for the audio side (bounded).
    bool untilReady()
    {
        for (int i = 0; i < 2000; ++i)
        {
            if (module.exporter().state() == WR_Export_Class::ready)
                return true;
            block(); // WET REC on asks for the pair
            juce::Thread::sleep(2);
        }
        return false;
    }
    // Waits until `n` files (the hidden temporary one aside) lie in a folder (bounded).
    static bool untilFiles(const juce::File& folder, int n)
    {
        for (int i = 0; i < 2000; ++i)
        {
            if (folder.getNumberOfChildFiles(juce::File::findFiles |
                                             juce::File::ignoreHiddenFiles) >= n)
                return true;
            juce::Thread::sleep(2);
        }
        return false;
    }

    exporttest::TempPlaces& places;
    VolumeModule module{kRate};
    juce::AudioPlayHead::CurrentPositionInfo transport;
    float level = 1.0f, pan = 0.5f, dryWet = 1.0f;
    bool wetRec = true, exportOn = false, on = true;
    int32_t blockOffset = 0;
    float left[64] = {}, right[64] = {};
    int64_t frame = 0;
};

// A take of `framesRecorded` frames (the block that switches Export off still records), then
// the block that hands it over.
void recordTake(Rig& r, int64_t framesRecorded)
{
    ASSERT_TRUE(r.untilReady());
    r.exportOn = true;
    r.frames(framesRecorded - 64);
    r.exportOn = false;
    r.block(); // the stop
    r.block(); // the hand-over
}
} // namespace

// Switched on 2.5 bars into a 4/4 song at 120 bpm (in a sub-block 100 frames into its host
// block): half a bar of silence, then Dry/Wet x the input, in a 32-bit float file named after
// the third bar.
TEST(VolumeModule, TakeStartsOnTheBarLine)
{
    exporttest::TempPlaces p;
    Rig r(p, 0.0);
    // A take from the song's start first: the pair it leaves behind must be silent again.
    recordTake(r, 50000);
    ASSERT_TRUE(Rig::untilFiles(p.places.desktop, 1));
    ASSERT_TRUE(r.untilReady());
    ASSERT_TRUE(filesIn(p.places.desktop)[0].deleteFile());
    // The host block began 100 frames before this sub-block: the bar line is the sub-block's.
    r.transport.timeInSeconds = 5.0 - 100.0 / kRate;
    r.blockOffset = 100;
    r.dryWet = 0.75f;
    r.block(); // a block with WET REC on and Export off records nothing
    const int64_t first = r.frame;
    recordTake(r, 6400);
    ASSERT_TRUE(Rig::untilFiles(p.places.desktop, 1));
    const juce::File file = p.places.desktop.getChildFile("FREEZE #890123 - BAR 3.wav");
    ASSERT_TRUE(file.existsAsFile()) << filesIn(p.places.desktop)[0].getFileName();
    ASSERT_TRUE(r.untilReady());
    const auto read = readAudio(file);
    ASSERT_TRUE(read.ok);
    EXPECT_EQ(read.bits, 32);
    EXPECT_TRUE(read.floatingPoint);
    EXPECT_EQ(read.rate, kRate);
    ASSERT_EQ(read.buffer.getNumChannels(), 2);
    ASSERT_EQ(read.buffer.getNumSamples(), 44100 + 6400);
    for (int i = 0; i < 44100; ++i)
        ASSERT_EQ(read.buffer.getSample(0, i) + read.buffer.getSample(1, i), 0.0f) << i;
    for (int i = 0; i < 6400; ++i)
    {
        ASSERT_EQ(read.buffer.getSample(0, 44100 + i), 0.75f * inputLeft(first + i)) << i;
        ASSERT_EQ(read.buffer.getSample(1, 44100 + i), 0.75f * inputRight(first + i)) << i;
    }
    EXPECT_EQ(r.module.takeFailureReport(), WR_Export_Class::takeOnDesktop);
}

// Bar alignment: the offset is the position within the bar; an undefined bar starts at 0.
TEST(VolumeModule, BarOffsets)
{
    struct Case
    {
        double bpm;
        int numerator;
        double seconds;
        int offset;
        int64_t bar;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {120.0, 4, 5.0, 44100, 2},    {120.0, 4, 0.0, 0, 0},  {120.0, 3, 1.75, 11025, 1},
        {0.0, 4, 5.0, 0, 0},          {-120.0, 4, 5.0, 0, 0}, {120.0, 0, 5.0, 0, 0},
        {std::nan(""), 4, 5.0, 0, 0}, {inf, 4, 5.0, 0, 0},    {120.0, 4, std::nan(""), 0, 0},
        {1.0, 4, 300.0, 0, 1}, // a bar of 240 s is longer than the take: from its start
    };
    for (const Case& c : cases)
    {
        juce::AudioPlayHead::CurrentPositionInfo t;
        t.resetToDefault();
        t.bpm = c.bpm;
        t.timeSigNumerator = c.numerator;
        t.timeInSeconds = c.seconds;
        int64_t bar = -7;
        const int length = VolumeModule::captureLengthFor(kRate);
        EXPECT_EQ(VolumeModule::barOffset(t, kRate, length, bar), c.offset)
            << c.bpm << " " << c.seconds;
        EXPECT_EQ(bar, c.bar) << c.bpm << " " << c.seconds;
    }
}

// 100 frames are dropped, 101 written; a take stops growing at 60 s and holds one frame less.
TEST(VolumeModule, TakeLengthLimits)
{
    exporttest::TempPlaces p;
    Rig r(p);
    recordTake(r, 100);
    EXPECT_TRUE(r.module.isExportPending()) << "dropped when the next take starts";
    recordTake(r, 101);
    ASSERT_TRUE(Rig::untilFiles(p.places.desktop, 1));
    ASSERT_TRUE(r.untilReady());
    ASSERT_EQ(filesIn(p.places.desktop).size(), 1);
    EXPECT_EQ(readAudio(filesIn(p.places.desktop)[0]).buffer.getNumSamples(), 101);
    ASSERT_TRUE(filesIn(p.places.desktop)[0].deleteFile());

    const int length = VolumeModule::captureLengthFor(kRate);
    ASSERT_EQ(length, 2646000);
    r.exportOn = true;
    const int64_t start = r.frame;
    r.frames(length - 640);
    EXPECT_LT(r.module.getRecordIndicator(), 1.0f);
    r.frames(2000);
    EXPECT_EQ(r.module.capturePosition(), length);
    EXPECT_EQ(r.module.getRecordIndicator(), 1.0f);
    r.exportOn = false;
    r.block();
    r.block();
    ASSERT_TRUE(Rig::untilFiles(p.places.desktop, 1));
    ASSERT_TRUE(r.untilReady());
    const auto read = readAudio(filesIn(p.places.desktop)[0]);
    ASSERT_EQ(read.buffer.getNumSamples(), length - 1);
    EXPECT_EQ(read.buffer.getSample(0, length - 2), inputLeft(start + length - 2));
}

// The clock of the file name is read first on the export thread: holding it holds the write.
struct HeldClock
{
    explicit HeldClock(exporttest::TempPlaces& p)
    {
        p.places.now = [this, &p]
        {
            gate.wait(-1);
            return p.clock;
        };
    }
    juce::WaitableEvent gate{true};
};

// While a file is written no take starts; the next one starts in the first block after, and
// the audio side allocates nothing all along. Both takes get the same name: the second is
// numbered.
TEST(VolumeModule, SecondExportWaitsAndTheAudioSideOnlyHandsOver)
{
    exporttest::TempPlaces p;
    HeldClock held(p);
    Rig r(p);
    ASSERT_TRUE(r.untilReady());
    {
        testsupport::AllocCounter allocations;
        recordTake(r, 200);
        EXPECT_EQ(r.module.exporter().state(), WR_Export_Class::writing);
        r.exportOn = true;
        for (int i = 0; i < 10; ++i)
            r.block();
        EXPECT_FALSE(r.module.isRecording());
        EXPECT_EQ(allocations.count(), 0u);
    }
    held.gate.signal();
    ASSERT_TRUE(Rig::untilFiles(p.places.desktop, 1));
    ASSERT_TRUE(r.untilReady());
    held.gate.reset();
    {
        testsupport::AllocCounter allocations;
        r.block(); // starts the waiting take
        EXPECT_TRUE(r.module.isRecording());
        r.frames(300 - 128);
        r.exportOn = false;
        r.block();
        r.block();
        EXPECT_EQ(allocations.count(), 0u);
    }
    held.gate.signal();
    ASSERT_TRUE(Rig::untilFiles(p.places.desktop, 2));
    ASSERT_TRUE(r.untilReady());
    const auto first = readAudio(p.places.desktop.getChildFile("FREEZE #890123 - BAR 1.wav"));
    const auto second = readAudio(p.places.desktop.getChildFile("FREEZE #890123 - BAR 1 (2).wav"));
    EXPECT_EQ(first.buffer.getNumSamples(), 200);
    EXPECT_EQ(second.buffer.getNumSamples(), 300);
}

// A file of the take's name is never opened: it stays as it was and no temporary file is left.
// A desktop that is a plain file sends the take to the fallback folder, with one report that
// says so; with the fallback refused too, the report says it was not written.
TEST(VolumeModule, NameClashesAndARefusedDesktop)
{
    {
        exporttest::TempPlaces p;
        ASSERT_TRUE(p.places.desktop.createDirectory());
        const juce::File taken = p.places.desktop.getChildFile("FREEZE #890123 - BAR 1.wav");
        ASSERT_TRUE(taken.replaceWithText("KEEP"));
        Rig r(p);
        recordTake(r, 500);
        ASSERT_TRUE(Rig::untilFiles(p.places.desktop, 2));
        ASSERT_TRUE(r.untilReady());
        EXPECT_EQ(taken.loadFileAsString(), "KEEP");
        ASSERT_EQ(filesIn(p.places.desktop).size(), 2);
        EXPECT_EQ(readAudio(p.places.desktop.getChildFile("FREEZE #890123 - BAR 1 (2).wav"))
                      .buffer.getNumSamples(),
                  500);
        EXPECT_EQ(r.module.takeFailureReport(), WR_Export_Class::takeOnDesktop);
    }
    {
        exporttest::TempPlaces p;
        ASSERT_TRUE(p.places.desktop.replaceWithText("NOT A FOLDER"));
        Rig r(p);
        recordTake(r, 500);
        ASSERT_TRUE(Rig::untilFiles(p.places.fallback, 1));
        ASSERT_TRUE(r.untilReady());
        EXPECT_EQ(r.module.takeFailureReport(), WR_Export_Class::takeInFallbackFolder);
        EXPECT_EQ(r.module.takeFailureReport(), WR_Export_Class::takeOnDesktop) << "reported once";
        EXPECT_EQ(p.places.desktop.loadFileAsString(), "NOT A FOLDER");
        EXPECT_EQ(readAudio(filesIn(p.places.fallback)[0]).buffer.getNumSamples(), 500);
    }
    {
        exporttest::TempPlaces p;
        ASSERT_TRUE(p.places.desktop.replaceWithText("NOT A FOLDER"));
        ASSERT_TRUE(p.places.fallback.getParentDirectory().createDirectory());
        ASSERT_TRUE(p.places.fallback.replaceWithText("NOT A FOLDER EITHER"));
        Rig r(p);
        recordTake(r, 500);
        ASSERT_TRUE(r.untilReady());
        EXPECT_EQ(r.module.takeFailureReport(), WR_Export_Class::takeNotWritten);
        EXPECT_EQ(p.places.fallback.loadFileAsString(), "NOT A FOLDER EITHER");
    }
}

// A finished take whose hand-over block never came is written when the module goes.
TEST(VolumeModule, PendingTakeIsWrittenAtDestruction)
{
    exporttest::TempPlaces p;
    {
        Rig r(p);
        ASSERT_TRUE(r.untilReady());
        r.exportOn = true;
        r.frames(700 - 64);
        r.exportOn = false;
        r.block();
        ASSERT_TRUE(r.module.isExportPending());
    }
    ASSERT_EQ(filesIn(p.places.desktop).size(), 1);
    EXPECT_EQ(readAudio(filesIn(p.places.desktop)[0]).buffer.getNumSamples(), 700);
}

// Level, pan and the mix once the fade is open: neutral settings pass the input bit for bit,
// with WET REC off (the shortcut) and on (the full path); the pan law's ends.
TEST(VolumeModule, LevelPanAndMix)
{
    struct Case
    {
        const char* name;
        float level, pan, dryWet;
        bool wetRec;
        float gainLeft, gainRight;
    };
    const Case cases[] = {
        {"neutral", 1.0f, 0.5f, 1.0f, false, 1.0f, 1.0f},
        {"neutral, recording on", 1.0f, 0.5f, 1.0f, true, 1.0f, 1.0f},
        {"pan 0", 1.0f, 0.0f, 1.0f, false, 1.5f, 0.0f},
        {"pan 1", 1.0f, 1.0f, 1.0f, false, 0.0f, 1.5f},
        {"pan 0.25, half level", 0.5f, 0.25f, 1.0f, true, 0.5f * 1.25f, 0.5f * 0.5f},
        {"silent", 0.0f, 0.5f, 1.0f, false, 0.0f, 0.0f},
        {"dry", 0.3f, 0.0f, 0.0f, false, 1.0f, 1.0f},
        // m = 0.25: wet 0.5, dry 1
        {"quarter", 1.0f, 0.0f, 0.25f, false, 1.0f + 0.5f * 1.5f, 1.0f},
    };
    for (const Case& c : cases)
    {
        exporttest::TempPlaces p;
        Rig r(p);
        r.level = c.level;
        r.pan = c.pan;
        r.dryWet = c.dryWet;
        r.wetRec = c.wetRec;
        r.frames(256); // the fade opens in 200 samples
        ASSERT_EQ(r.module.getFadeValue(), 1.0f);
        const int64_t first = r.frame;
        r.block();
        for (int k = 0; k < 64; ++k)
        {
            ASSERT_FLOAT_EQ(r.left[k], c.gainLeft * inputLeft(first + k)) << c.name << " " << k;
            ASSERT_FLOAT_EQ(r.right[k], c.gainRight * inputRight(first + k)) << c.name << " " << k;
            if (c.gainLeft == 1.0f && c.gainRight == 1.0f)
            {
                ASSERT_EQ(r.left[k], inputLeft(first + k)) << c.name;
                ASSERT_EQ(r.right[k], inputRight(first + k)) << c.name;
            }
        }
    }
}
