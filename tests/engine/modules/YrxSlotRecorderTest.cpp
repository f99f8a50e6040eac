#include "engine/modules/YrxSlotRecorder.h"

#include "engine/shapes/CurveTable.h"
#include "platform/memory/ZeroedPages.h"
#include "tests/engine/modules/ExportTestUtil.h"
#include "tests/support/AllocCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using exporttest::filesIn;
using exporttest::readAudio;

constexpr double kRate = 44100.0;

// One recorder with a worker that runs its jobs between blocks, on the test's thread. The
// switches are fields; an edge is a switch on for one block.
struct Rig
{
    explicit Rig(exporttest::TempPlaces* p = nullptr) : worker(curves)
    {
        recorder.setServices(&worker, p != nullptr ? &p->places : nullptr);
    }

    // One block; then the worker's jobs run and come home for the next block to collect.
    void block(const float* l, const float* r, int count = 64)
    {
        std::copy_n(l, count, left);
        std::copy_n(r, count, right);
        const long before = testsupport::allocationCount();
        recorder.process(left, right, record, magic, gate, trigger, decay, sw[5], sw[6], sw[7],
                         sw[8], sw[9], sw[10], sw[11], sw[12], sw[13], sw[14], sw[15], sw[16],
                         sw[17], sw[18], sw[19], sw[20], sw[21], false, false, false, &dryWet, 0,
                         on, count);
        audioAllocations += testsupport::allocationCount() - before;
        worker.runPending();
        worker.deliverResults();
    }
    void silence(int64_t frames)
    {
        const float zeros[64] = {};
        for (; frames > 0; frames -= 64)
            block(zeros, zeros, int(std::min<int64_t>(frames, 64)));
    }
    // A burst of `seconds` of wave(phase in radians of hz), then enough silence for the meters
    // to fall below the gate.
    template <class Wave> void takeOf(double seconds, double hz, Wave wave)
    {
        float l[64];
        const int64_t n = int64_t(seconds * kRate);
        const double w = 2.0 * std::acos(-1.0) * hz / kRate;
        for (int64_t i = 0; i < n; i += 64)
        {
            for (int k = 0; k < 64; ++k)
                l[k] = float(wave(w * double(i + k)));
            block(l, l);
        }
        silence(int64_t(kRate));
    }
    // A sine burst at half scale.
    void take(double seconds, double hz = 350.0)
    {
        takeOf(seconds, hz, [](double p) { return 0.5 * std::sin(p); });
    }
    // Switch `index` on for one block, then off for the next (the action runs and comes home).
    void edge(int index)
    {
        sw[index] = true;
        silence(64);
        sw[index] = false;
        silence(64);
    }
    int32_t usedCount() const
    {
        int32_t n = 0;
        for (int32_t k = 0; k < YrxSlotRecorder::kSlots; ++k)
            n += recorder.slot(k).used && k != recorder.targetSlot() ? 1 : 0;
        return n;
    }

    CurveTable curves;
    BackgroundWorker worker;
    YrxSlotRecorder recorder{kRate};
    bool record = true, magic = false, on = true;
    float gate = 0.05f, trigger = 0.1f, decay = 0.5f, dryWet = 1.0f;
    bool sw[22] = {};
    float left[64] = {}, right[64] = {};
    long audioAllocations = 0; // made inside process, on the audio side
};

int32_t lengthOf(const YrxSlot& s)
{
    return s.end - s.start;
}
} // namespace

// Three takes of 2, 5 and 3 s sorted by length: 5, 3, 2 with slot 3 the target; inverted 2, 3,
// 5; by date the order they were recorded in. The frames never move: no second tape.
TEST(YrxSlotRecorder, ReordersByLengthAndDate)
{
    Rig r;
    const float* tape = r.recorder.tapeFrames();
    ASSERT_NE(tape, nullptr);
    r.take(2.0);
    r.take(5.0);
    r.take(3.0);
    ASSERT_EQ(r.usedCount(), 3);
    ASSERT_EQ(r.recorder.targetSlot(), 3);
    const int32_t len2 = lengthOf(r.recorder.slot(0)), len5 = lengthOf(r.recorder.slot(1)),
                  len3 = lengthOf(r.recorder.slot(2));
    EXPECT_NEAR(len2, 2.0 * kRate, 0.5 * kRate);
    ASSERT_GT(len5, len3);
    ASSERT_GT(len3, len2);
    const int32_t start5 = r.recorder.slot(1).start;

    r.edge(YrxSlotRecorder::byLength);
    EXPECT_EQ(lengthOf(r.recorder.slot(0)), len5);
    EXPECT_EQ(lengthOf(r.recorder.slot(1)), len3);
    EXPECT_EQ(lengthOf(r.recorder.slot(2)), len2);
    EXPECT_EQ(r.recorder.slot(0).start, start5) << "the list is rewritten, not the tape";
    EXPECT_EQ(r.recorder.targetSlot(), 3);
    EXPECT_EQ(r.recorder.tapeFrames(), tape);

    r.sw[17] = true; // "Reorder Invert"
    r.silence(64);
    r.edge(YrxSlotRecorder::byLength);
    EXPECT_EQ(lengthOf(r.recorder.slot(0)), len2);
    EXPECT_EQ(lengthOf(r.recorder.slot(1)), len3);
    EXPECT_EQ(lengthOf(r.recorder.slot(2)), len5);
    r.sw[17] = false;
    r.silence(64);

    r.edge(YrxSlotRecorder::byLength);
    r.edge(YrxSlotRecorder::byDate);
    EXPECT_EQ(lengthOf(r.recorder.slot(0)), len2);
    EXPECT_EQ(lengthOf(r.recorder.slot(1)), len5);
    EXPECT_EQ(lengthOf(r.recorder.slot(2)), len3);
    EXPECT_EQ(r.recorder.tapeFrames(), tape);
}

// Takes in slots 0..4, slot 2 selected: "Delete" empties slot 2 only and makes it the target.
// "Select All" held on selects once; "Select Inv" flips every used slot but the target.
TEST(YrxSlotRecorder, DeleteAndSelection)
{
    Rig r;
    for (int k = 0; k < 5; ++k)
        r.take(0.3);
    ASSERT_EQ(r.usedCount(), 5);
    ASSERT_EQ(r.recorder.targetSlot(), 5);
    const int32_t start3 = r.recorder.slot(3).start;
    r.recorder.slotForTest(2).selected = true;
    r.edge(10); // "Delete"
    for (int32_t k : {0, 1, 3, 4})
        EXPECT_TRUE(r.recorder.slot(k).used) << k;
    EXPECT_FALSE(r.recorder.slot(2).used);
    EXPECT_FALSE(r.recorder.slot(2).selected);
    EXPECT_EQ(r.recorder.slot(3).start, start3);
    EXPECT_EQ(r.recorder.targetSlot(), 2);

    r.sw[6] = true; // "Select All", held
    r.silence(64);
    r.recorder.slotForTest(1).selected = false;
    r.silence(256);
    r.sw[6] = false;
    r.silence(64);
    EXPECT_FALSE(r.recorder.slot(1).selected) << "selected once, at the edge";
    EXPECT_TRUE(r.recorder.slot(0).selected);
    r.edge(8); // "Select Inv"
    EXPECT_TRUE(r.recorder.slot(1).selected);
    EXPECT_FALSE(r.recorder.slot(0).selected);
    EXPECT_FALSE(r.recorder.slot(2).selected) << "the target is never selected";
}

// Mono onsets are moved to the zero crossing before them and that frame is silenced, but the
// search needs two frames before the onset: onsets at block frames 0 and 1 stay as they are.
TEST(YrxSlotRecorder, OnsetAlignment)
{
    for (int onset : {0, 1, 2, 5, 130})
    {
        Rig r;
        float l[64];
        for (int64_t i = 0; i < 256; i += 64)
        {
            for (int k = 0; k < 64; ++k)
                l[k] = i + k >= onset ? 0.5f : 0.0f;
            r.block(l, l);
        }
        ASSERT_TRUE(r.recorder.isTakeOpen()) << onset;
        EXPECT_EQ(r.recorder.slot(0).start, onset);
        const float* tape = r.recorder.tapeFrames();
        EXPECT_EQ(tape[2 * onset], onset >= 2 ? 0.0f : 0.5f) << onset;
        EXPECT_EQ(tape[2 * onset + 2], 0.5f) << onset;
    }
}

// Loop Record with a trigger below 1: "Record" opens a take in the next analysis block; with a
// gate above 0 switching it off closes it there, but only once it holds 257 frames: a shorter
// take stays open and the next capture continues it.
TEST(YrxSlotRecorder, LoopRecordCutsTakes)
{
    Rig r;
    r.sw[18] = true; // "Loop Record"
    r.trigger = 0.5f;
    r.record = false;
    r.silence(512);
    EXPECT_FALSE(r.recorder.isCapturing());
    r.record = true;
    r.silence(256);
    EXPECT_TRUE(r.recorder.isTakeOpen());
    r.record = false;
    r.silence(256);
    EXPECT_FALSE(r.recorder.isCapturing());
    EXPECT_TRUE(r.recorder.isTakeOpen()) << "256 frames: too short to close";
    r.record = true;
    r.silence(256);
    r.record = false;
    r.silence(256);
    EXPECT_FALSE(r.recorder.isTakeOpen());
    EXPECT_EQ(r.recorder.slot(0).start, 0) << "the tape only moves while capturing";
    EXPECT_EQ(lengthOf(r.recorder.slot(0)), 512);
    EXPECT_EQ(r.recorder.targetSlot(), 1);
}

// A 2 s take of 440 Hz is measured near 440.4 Hz, snaps to note 69 and keeps 440 Hz.
TEST(YrxSlotRecorder, ReorderByNoteFindsThePitch)
{
    Rig r;
    r.take(2.0, 440.0);
    r.take(1.0, 220.0);
    r.edge(YrxSlotRecorder::byNote); // lowest first
    EXPECT_EQ(r.recorder.slot(0).note, 57);
    EXPECT_EQ(r.recorder.slot(1).note, 69);
    EXPECT_FLOAT_EQ(r.recorder.slot(1).pitch, YrxSlotRecorder::noteFrequency(69));
    EXPECT_NEAR(r.recorder.slot(1).pitch, 440.0f, 1e-3f);
    EXPECT_EQ(r.audioAllocations, 0);
}

// A take closes in the analysis block (256 frames) where the decaying meter falls below the
// gate, not below the pre-trigger threshold halfway up to the trigger (seven blocks, 1800
// frames, earlier here). The meter takes each block's peak after a decay of
// ((1 - decay) x 2 + 0.05) x (meter + 0.1) x 0.02048; it is followed here over the same input.
TEST(YrxSlotRecorder, TakeEndsWhereTheMeterFallsBelowTheGate)
{
    Rig r;
    const double hz = 350.0;
    r.take(1.0, hz);
    const int64_t burst = (int64_t(kRate) + 63) / 64 * 64; // whole sub-blocks of sine
    const double w = 2.0 * std::acos(-1.0) * hz / kRate;
    const float pre = (r.gate + r.trigger) / 2.0f;
    float meter = 0.0f;
    bool armed = false;
    int64_t release = -1;
    for (int64_t b = 0; release < 0 && b < 1000; ++b)
    {
        const float step = ((1.0f - r.decay) * 2.0f + 0.05f) * (meter + 0.1f) * 0.02048f;
        meter = meter < step ? 0.0f : meter - step;
        for (int64_t f = 256 * b; f < 256 * (b + 1); ++f)
            meter =
                std::max(meter, f < burst ? std::fabs(float(0.5 * std::sin(w * double(f)))) : 0.0f);
        armed = armed || meter > pre;
        if (armed && meter < r.gate)
            release = b;
    }
    ASSERT_GT(release, burst / 256 + 50);
    EXPECT_EQ(r.recorder.slot(0).end, 256 * release);
    EXPECT_EQ(r.recorder.targetSlot(), 1);
}

// A clean tone gets its own note: 1.5 s sines at every note from C2 to C6, recorded from the
// lowest up, sort into the same order with their own notes and frequencies (note i is
// 440 x 2^((i - 69) / 12) Hz). A tone whose weak fundamental lies under a strong second
// harmonic does not repeat at the harmonic's period, and gets the fundamental's note.
TEST(YrxSlotRecorder, ReorderByNoteNamesEveryCleanToneItsOwnNote)
{
    constexpr int lowest = 36, highest = 84;
    Rig r;
    std::vector<int> want;
    for (int note = lowest; note <= highest; ++note)
    {
        r.take(1.5, 440.0 * std::pow(2.0, (note - 69) / 12.0));
        want.push_back(note);
    }
    r.edge(YrxSlotRecorder::byNote);
    std::vector<int> got;
    for (int k = 0; k <= highest - lowest; ++k)
    {
        got.push_back(r.recorder.slot(k).note);
        EXPECT_NEAR(r.recorder.slot(k).pitch, 440.0 * std::pow(2.0, (want[size_t(k)] - 69) / 12.0),
                    1e-3 * r.recorder.slot(k).pitch)
            << k;
    }
    EXPECT_EQ(got, want);

    Rig harmonic;
    harmonic.takeOf(1.5, 220.0, [](double p) { return 0.1 * std::sin(p) + 0.5 * std::sin(2 * p); });
    harmonic.edge(YrxSlotRecorder::byNote);
    EXPECT_EQ(harmonic.recorder.slot(0).note, 57);

    // A tone that lasts to the take's last frame (no release inside it) repeats as well one
    // octave down as at its own period: it keeps its own note.
    Rig held;
    held.take(1.5, 440.0);
    const YrxSlot& take = held.recorder.slot(0);
    float* frames = held.recorder.tapeFramesForTest();
    const double w = 2.0 * std::acos(-1.0) * 440.0 / kRate;
    for (int32_t f = take.start; f < take.end; ++f)
        frames[2 * size_t(f)] = frames[2 * size_t(f) + 1] =
            0.5f * float(std::sin(w * (f - take.start)));
    held.edge(YrxSlotRecorder::byNote);
    EXPECT_EQ(held.recorder.slot(0).note, 69);
}

// A reorder and a delete while a take is open keep it the target; it closes normally, at its
// own start, after the sorted takes.
TEST(YrxSlotRecorder, OpenTakeSurvivesListChanges)
{
    Rig r;
    r.sw[18] = true; // "Loop Record": the switch cuts the takes
    r.trigger = 0.5f;
    const auto cut = [&r](int frames)
    {
        r.record = true;
        r.silence(frames);
        r.record = false;
        r.silence(256);
    };
    cut(1024);
    cut(2048);
    ASSERT_EQ(r.usedCount(), 2);
    r.record = true;
    r.silence(512);
    ASSERT_TRUE(r.recorder.isTakeOpen());
    const int32_t openStart = r.recorder.slot(2).start;
    r.edge(YrxSlotRecorder::byLength);
    EXPECT_EQ(lengthOf(r.recorder.slot(0)), 2048);
    EXPECT_EQ(r.recorder.targetSlot(), 2);
    EXPECT_EQ(r.recorder.slot(2).start, openStart);
    r.recorder.slotForTest(0).selected = true;
    r.edge(10); // "Delete" slot 0
    EXPECT_TRUE(r.recorder.isTakeOpen());
    EXPECT_EQ(r.recorder.slot(r.recorder.targetSlot()).start, openStart);
    const int32_t where = r.recorder.targetSlot();
    r.record = false;
    r.silence(256);
    EXPECT_FALSE(r.recorder.isTakeOpen());
    EXPECT_EQ(r.recorder.slot(where).start, openStart);
    EXPECT_EQ(r.recorder.slot(where).end, r.recorder.writePosition());
    EXPECT_EQ(r.audioAllocations, 0);
}

TEST(YrxSlotRecorder, ExportNames)
{
    const juce::Time march(2024, 2, 7, 9, 5, 3, 0, true);
    const juce::Time january(2024, 0, 5, 14, 3, 7, 0, true);
    EXPECT_EQ(YrxSlotRecorder::datedFolderName(march), "YRX 7 Mar-9h5m3");
    YrxSlot plain;
    EXPECT_EQ(YrxSlotRecorder::slotFileName(plain, 3, january), "YRX Slot 4");
    YrxSlot pitched;
    pitched.pitch = 440.0f;
    pitched.note = 69;
    EXPECT_EQ(YrxSlotRecorder::slotFileName(pitched, 0, january),
              " Slot 1 - A5 - 2024 0 5 - 14 3 7");
    const std::pair<int, const char*> notes[] = {
        {0, "C0"}, {60, "C5"}, {69, "A5"}, {119, "B9"}, {120, "C10"}, {121, "C#10"}, {127, "G10"}};
    for (const auto& [note, name] : notes)
        EXPECT_EQ(YrxSlotRecorder::noteName(note), name);
}

namespace
{
constexpr int32_t kFarOnTape = 2000000; // beyond anything the tests record

int64_t localMs(int year, int month, int day, int hours, int minutes, int seconds)
{
    return juce::Time(year, month, day, hours, minutes, seconds, 0, true).toMilliseconds();
}

// A recorder with a real take in slot 0 (so that slot 1 is the target) whose slots 0, 2 and 3
// are then given frames of the test's own far out on the tape: multiples of 1/32768, which 16
// and 24 bits hold exactly.
struct ExportRig
{
    ExportRig() : rig(&places)
    {
        rig.take(0.3);
        EXPECT_EQ(rig.recorder.targetSlot(), 1);
        setSlot(0, 1000, [](int32_t i, int c) { return c == 0 ? left(i) : right(i); });
        setSlot(2, 1000, [](int32_t i, int c) { return c == 0 ? left(i) : right(i); });
        setSlot(3, 1000, [](int32_t i, int c) { return c == 0 ? left(i) : right(i); });
    }
    static float left(int32_t i) { return float(1 + i % 3000) / 32768.0f; }
    static float right(int32_t i) { return -float(1 + (7 * i) % 5000) / 32768.0f; }

    template <class F> void setSlot(int32_t k, int32_t frames, F value)
    {
        YrxSlot& s = rig.recorder.slotForTest(k);
        s.used = true;
        s.start = kFarOnTape + 100000 * k;
        s.end = s.start + frames;
        float* tape = rig.recorder.tapeFramesForTest();
        for (int32_t i = 0; i < frames; ++i)
            for (int c = 0; c < 2; ++c)
                tape[2 * size_t(s.start + i) + size_t(c)] = value(i, c);
    }
    void select(std::initializer_list<int32_t> which)
    {
        for (int32_t k = 0; k < YrxSlotRecorder::kSlots; ++k)
            rig.recorder.slotForTest(k).selected = false;
        for (int32_t k : which)
            rig.recorder.slotForTest(k).selected = true;
    }
    // "Export" once, then past the two seconds in which a second press opens the folder.
    void exportOnce()
    {
        rig.edge(11);
        rig.silence(int64_t(2.1 * kRate));
    }

    exporttest::TempPlaces places;
    Rig rig;
};
} // namespace

// Into the dated folder of the preference's folder: "YRX Slot 4.wav" without a pitch, the note
// and the time with one, in every format; the samples read back as they were on the tape.
TEST(YrxSlotRecorder, ExportWritesEveryFormat)
{
    struct Case
    {
        bool aif, bits24, stereo;
    };
    const Case cases[] = {
        {false, false, false}, {false, true, true}, {true, false, true}, {true, true, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.aif << c.bits24 << c.stereo);
        ExportRig e;
        const juce::File chosen = e.places.root.getChildFile("Chosen");
        ASSERT_TRUE(chosen.createDirectory());
        ASSERT_TRUE(e.places.places.exportFolderPreference.create().wasOk());
        ASSERT_TRUE(
            e.places.places.exportFolderPreference.replaceWithText(chosen.getFullPathName()));
        e.places.clock = localMs(2024, 2, 7, 9, 5, 3);
        e.rig.recorder.slotForTest(0).pitch = 440.0f; // as a reorder by note leaves it
        e.rig.recorder.slotForTest(0).note = 69;
        e.rig.sw[19] = c.aif;
        e.rig.sw[20] = c.bits24;
        e.rig.sw[21] = c.stereo;
        e.rig.silence(64); // an export takes the format switches of the block before
        e.select({0, 3});
        e.exportOnce();
        EXPECT_TRUE(e.rig.recorder.isExportDone());
        EXPECT_FALSE(e.rig.recorder.takeFailureReport());
        const juce::File dated = chosen.getChildFile("YRX 7 Mar-9h5m3");
        const juce::String ext = c.aif ? ".aif" : ".wav";
        ASSERT_EQ(filesIn(dated).size(), 2);
        for (const juce::String& name :
             {"YRX Slot 4" + ext, " Slot 1 - A5 - 2024 2 7 - 9 5 3" + ext})
        {
            const auto read = readAudio(dated.getChildFile(name));
            ASSERT_TRUE(read.ok) << name;
            EXPECT_EQ(read.bits, c.bits24 ? 24 : 16);
            EXPECT_EQ(read.rate, kRate);
            ASSERT_EQ(read.buffer.getNumChannels(), c.stereo ? 2 : 1);
            ASSERT_EQ(read.buffer.getNumSamples(), 1000);
            for (int i = 0; i < 1000; ++i)
            {
                ASSERT_EQ(read.buffer.getSample(0, i), ExportRig::left(i)) << name << " " << i;
                if (c.stereo)
                    ASSERT_EQ(read.buffer.getSample(1, i), ExportRig::right(i)) << name << " " << i;
            }
        }
    }
}

// Trailing zeros of both channels go; in mono mode a take that begins below 0.00001 (negative
// samples too) loses those frames, but never the last 12; a take shorter than 10 is skipped.
TEST(YrxSlotRecorder, ExportTrimsTakes)
{
    ExportRig e;
    e.setSlot(0, 400, [](int32_t i, int) { return i < 380 ? ExportRig::left(i) : 0.0f; });
    e.setSlot(2, 400,
              [](int32_t i, int c)
              { return i < 30 ? -0.5f : (c == 0 ? ExportRig::left(i) : 0.0f); });
    e.setSlot(3, 100, [](int32_t, int) { return -0.25f; });
    e.setSlot(4, 9, [](int32_t, int) { return 0.5f; });
    e.select({0, 2, 3, 4});
    e.exportOnce();
    EXPECT_TRUE(e.rig.recorder.isExportDone()) << "a take too short to write counts as done";
    const juce::File dated = e.places.places.desktop.getChildFile(
        YrxSlotRecorder::datedFolderName(juce::Time(e.places.clock)));
    ASSERT_EQ(filesIn(dated).size(), 3);
    const auto trailing = readAudio(dated.getChildFile("YRX Slot 1.wav"));
    EXPECT_EQ(trailing.buffer.getNumSamples(), 380);
    const auto negative = readAudio(dated.getChildFile("YRX Slot 3.wav"));
    ASSERT_EQ(negative.buffer.getNumSamples(), 370);
    EXPECT_EQ(negative.buffer.getSample(0, 0), ExportRig::left(30));
    EXPECT_EQ(readAudio(dated.getChildFile("YRX Slot 4.wav")).buffer.getNumSamples(), 12);
}

// A second press within 2 s of a finished export opens its folder; an export that cannot make
// its folder reports and leaves "export done" clear, so a second press opens nothing.
TEST(YrxSlotRecorder, ExportFolderOpeningAndFailure)
{
    {
        ExportRig e;
        e.select({2});
        e.rig.edge(11);
        ASSERT_TRUE(e.rig.recorder.isExportDone());
        EXPECT_TRUE(e.places.opened.empty());
        e.rig.edge(11);
        ASSERT_EQ(e.places.opened.size(), 1u);
        EXPECT_TRUE(e.places.opened[0].isDirectory());
        EXPECT_EQ(e.places.opened[0].getParentDirectory(), e.places.places.desktop);
    }
    {
        ExportRig e;
        ASSERT_TRUE(e.places.places.desktop.replaceWithText("NOT A FOLDER"));
        e.select({2});
        e.rig.edge(11);
        EXPECT_FALSE(e.rig.recorder.isExportDone());
        EXPECT_TRUE(e.rig.recorder.takeFailureReport());
        e.rig.edge(11);
        EXPECT_TRUE(e.places.opened.empty());
        EXPECT_EQ(e.places.places.desktop.loadFileAsString(), "NOT A FOLDER");
        EXPECT_EQ(e.rig.audioAllocations, 0);
    }
}

// A take whose file cannot be written (every name it may take is in use) is reported, and the
// takes after it are written all the same.
TEST(YrxSlotRecorder, ExportGoesOnPastAFileThatCannotBeWritten)
{
    ExportRig e;
    const juce::File dated = e.places.places.desktop.getChildFile(
        YrxSlotRecorder::datedFolderName(juce::Time(e.places.clock)));
    ASSERT_TRUE(dated.createDirectory());
    ASSERT_TRUE(dated.getChildFile("YRX Slot 3.wav").create());
    for (int n = 2; n <= 10000; ++n)
        ASSERT_TRUE(dated.getChildFile("YRX Slot 3 (" + juce::String(n) + ").wav").create());
    e.select({0, 2, 3});
    e.exportOnce();
    EXPECT_TRUE(e.rig.recorder.takeFailureReport());
    EXPECT_FALSE(e.rig.recorder.isExportDone());
    EXPECT_EQ(readAudio(dated.getChildFile("YRX Slot 1.wav")).buffer.getNumSamples(), 1000);
    EXPECT_EQ(readAudio(dated.getChildFile("YRX Slot 4.wav")).buffer.getNumSamples(), 1000);
}

// Without its tape the recorder still passes the signal (the left input on both channels, as
// always in mono mode), records nothing and reports the loss once.
TEST(YrxSlotRecorder, RefusedTapePassesTheSignal)
{
    platform::ZeroedPages::armRefusal(true);
    Rig r;
    platform::ZeroedPages::armRefusal(false);
    EXPECT_FALSE(r.recorder.hasTape());
    r.silence(256); // the fade opens
    float l[64], rr[64];
    for (int k = 0; k < 64; ++k)
    {
        l[k] = 0.5f + 0.001f * float(k);
        rr[k] = -0.25f;
    }
    r.block(l, rr);
    for (int k = 0; k < 64; ++k)
    {
        ASSERT_EQ(r.left[k], l[k]);
        ASSERT_EQ(r.right[k], l[k]);
    }
    EXPECT_TRUE(r.recorder.takeFailureReport());
    EXPECT_FALSE(r.recorder.takeFailureReport());
    EXPECT_EQ(r.usedCount(), 0);
    EXPECT_FALSE(r.recorder.isTakeOpen());
}
