#include "engine/modules/LiveControlModule.h"

#include <gtest/gtest.h>

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace
{

struct Event
{
    int status, data1, data2, sample;
    bool operator==(const Event& o) const
    {
        return status == o.status && data1 == o.data1 && data2 == o.data2 && sample == o.sample;
    }
};
std::ostream& operator<<(std::ostream& os, const Event& e)
{
    return os << "{0x" << std::hex << e.status << std::dec << ", " << e.data1 << ", " << e.data2
              << " @" << e.sample << "}";
}
using Events = std::vector<Event>;

// A controller pulse: 127 at k, 0 at k + 2 (channel 1).
Events pulse(int cc, int k)
{
    return {{0xB0, cc, 127, k}, {0xB0, cc, 0, k + 2}};
}
Events noteAt(int song, int marker, int k)
{
    return {{0x90 | song, marker, 64, k}, {0x80 | song, marker, 64, k + 2}};
}
Events operator+(Events a, const Events& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The parameters a unit hands on, at their defaults.
struct Params
{
    int song = 0, marker = 0;
    bool rec = false, undo = false, clear = false, play = false, stop = false, reset = false;
    float level = 0.8538f;
    bool on = true;
};

// A module with scripted keys, no clips, fed host blocks of hostBlock samples cut into
// sub-blocks of 64 as the processor cuts them. Every event it sends is kept, in the order each
// host block's MIDI holds them.
struct Rig
{
    explicit Rig(double rate = 44100.0, int hostBlock = 64, bool sync = true)
        : keys(std::make_shared<LiveKeyState>()),
          module(rate, keys,
                 juce::File::getSpecialLocation(juce::File::tempDirectory)
                     .getChildFile("corvane-no-clips")),
          rate(rate), hostBlock(hostBlock)
    {
        module.setSampleRate(rate);
        for (int i = 0; sync && i < LiveControlModule::syncBlocks; ++i)
            block();
        events.clear();
    }

    void block()
    {
        std::vector<float> l(size_t(hostBlock), 0.1f), r(size_t(hostBlock), 0.2f);
        juce::MidiBuffer midi;
        for (int start = 0; start < hostBlock; start += 64)
        {
            const int n = std::min(64, hostBlock - start);
            module.process(l.data() + start, r.data() + start, midi, start, hostBlock, p.song,
                           p.marker, p.rec, p.undo, p.clear, p.play, p.stop, p.reset, p.level, p.on,
                           n);
        }
        for (const auto meta : midi)
        {
            const auto m = meta.getMessage();
            const uint8_t* raw = m.getRawData();
            events.push_back({raw[0], raw[1], raw[2], meta.samplePosition});
            EXPECT_GE(meta.samplePosition, 0);
            EXPECT_LT(meta.samplePosition, hostBlock);
        }
    }
    // The keys as given for ms milliseconds (at least one host block).
    void keysFor(bool up, bool down, double ms)
    {
        keys->pageUp = up;
        keys->pageDown = down;
        const int blocks = std::max(1, int(std::lround(ms * 0.001 * rate / hostBlock)));
        for (int i = 0; i < blocks; ++i)
            block();
    }
    void tapDown(bool up = false)
    {
        keysFor(up, true, 50);
        keysFor(up, false, 600); // the tap is reported once the double-tap window has passed
    }
    void doubleTapDown(bool up = false)
    {
        keysFor(up, true, 40);
        keysFor(up, false, 60);
        keysFor(up, true, 40);
        keysFor(up, false, 600);
    }
    void longHoldDown(bool up = false)
    {
        keysFor(up, true, 1500);
        keysFor(up, false, 100);
    }

    std::shared_ptr<LiveKeyState> keys;
    LiveControlModule module;
    double rate;
    int hostBlock;
    Params p;
    Events events;
};

// What starting song 1 sends (after a wait for song): the start on the song's channel.
Events songStart(int song, int marker)
{
    return pulse(27, 0) + Events{{0xB0, 28, 108, 0}} + noteAt(song, marker, 4) + pulse(31, 12);
}

} // namespace

// Scripted key sequences against the exact messages the module sends.
TEST(LiveControlModule, KeySequencesSendTheirMessages)
{
    struct Case
    {
        const char* name;
        void (*script)(Rig&);
        Events expected;
        int startSong = 0, startMarker = 0; // the parameters of the sync blocks
    };
    const Case cases[] = {
        {"long hold (wait for song 1), then taps",
         [](Rig& r)
         {
             r.longHoldDown();
             EXPECT_TRUE(r.events.empty());
             EXPECT_EQ(r.module.getSong(), 1);
             r.tapDown();
             r.tapDown();
             r.tapDown();
         },
         // The level controller at 0 goes after the first pulse's 127 at 0.
         Events{{0xB0, 27, 127, 0}, {0xB0, 28, 108, 0}, {0xB0, 27, 0, 2}} +
             Events{{0x91, 0, 64, 4}, {0x81, 0, 64, 6}} + pulse(31, 12) + noteAt(1, 1, 0) +
             noteAt(1, 2, 0)},
        {"the first song at 0, 0 also sends play", [](Rig& r) { r.tapDown(); },
         Events{{0xB0, 27, 127, 0}, {0xB0, 28, 108, 0}, {0xB0, 27, 0, 2}} +
             Events{{0x90, 0, 64, 4}, {0x80, 0, 64, 6}} + pulse(30, 8) + pulse(31, 12)},
        {"Page Up held, two double taps: undo, then clear",
         [](Rig& r)
         {
             r.keysFor(true, false, 100);
             r.doubleTapDown(true);
             r.doubleTapDown(true);
             r.keysFor(false, false, 100);
         },
         pulse(26, 0) + pulse(27, 0)},
        {"Page Up held, taps: record on, record off",
         [](Rig& r)
         {
             r.keysFor(true, false, 100);
             r.tapDown(true);
             EXPECT_TRUE(r.module.getRecordToggle());
             r.tapDown(true);
             EXPECT_FALSE(r.module.getRecordToggle());
         },
         Events{{0xB0, 25, 127, 0}, {0xB0, 32, 127, 0}, {0xB0, 25, 0, 2}, {0xB0, 32, 0, 2}} +
             pulse(25, 0)},
        {"Page Up held, long hold: level mode; down, up, reset; release leaves it",
         [](Rig& r)
         {
             r.keysFor(true, false, 100);
             r.longHoldDown(true);
             EXPECT_TRUE(r.module.isLevelMode());
             r.tapDown(true);
             r.tapDown(true);
             r.doubleTapDown(true);
             r.longHoldDown(true);
             r.keysFor(false, false, 100);
             EXPECT_FALSE(r.module.isLevelMode());
         },
         Events{{0xB0, 28, 107, 0}, {0xB0, 28, 106, 0}, {0xB0, 28, 107, 0}, {0xB0, 28, 108, 0}}},
        {"Page Down held 3.6 s: wait for song, then reset everything",
         [](Rig& r)
         {
             r.keysFor(false, true, 3600);
             r.keysFor(false, false, 100);
             EXPECT_EQ(r.module.getSong(), 0);
             EXPECT_TRUE(r.module.isWaiting());
         },
         pulse(29, 0) + noteAt(0, 0, 4) + pulse(27, 8) + pulse(31, 12)},
        {"a double tap on Page Up steps back a song while waiting",
         [](Rig& r)
         {
             r.longHoldDown();
             r.longHoldDown();
             ASSERT_EQ(r.module.getSong(), 2);
             r.keysFor(true, false, 40);
             r.keysFor(false, false, 60);
             r.keysFor(true, false, 40);
             r.keysFor(false, false, 600);
             EXPECT_EQ(r.module.getSong(), 1);
         },
         {}},
        {"song 15 and marker 15 are the limits",
         [](Rig& r)
         {
             r.tapDown(); // starts song 15 at marker 15
             r.tapDown();
             r.longHoldDown();
             EXPECT_EQ(r.module.getSong(), 15);
             EXPECT_EQ(r.module.getMarker(), 15);
             EXPECT_FALSE(r.module.isWaiting());
         },
         Events{{0xB0, 27, 127, 0}, {0xB0, 28, 108, 0}, {0xB0, 27, 0, 2}} + noteAt(15, 15, 4) +
             pulse(31, 12),
         15, 15},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Rig rig(44100.0, 64, false);
        rig.p.song = c.startSong;
        rig.p.marker = c.startMarker;
        for (int i = 0; i < LiveControlModule::syncBlocks; ++i)
            rig.block();
        c.script(rig);
        const Events& expected = c.expected;
        EXPECT_EQ(rig.events, expected);
    }
}

// The gestures come at their times whatever the rate: a second press within 430 ms of the
// first is a double tap, later it is a tap; a held key counts twice, so the long hold fires
// after about 1100 ms and the very long hold after about 3500 ms.
TEST(LiveControlModule, GestureTimingAtEveryRate)
{
    for (double rate : {44100.0, 96000.0})
    {
        SCOPED_TRACE(rate);
        const double msPerBlock = 64000.0 / rate;
        for (const auto& gap : {std::pair<double, int>{400.0, TriggerHold::doubleTap},
                                std::pair<double, int>{440.0, TriggerHold::tap}})
        {
            TriggerHold t(rate);
            t.update(true, 64); // one block pressed: its time counts once
            int seen = TriggerHold::none;
            for (double ms = msPerBlock; ms < gap.first - 0.5 * msPerBlock; ms += msPerBlock)
                if (const int g = t.update(false, 64))
                    seen = g;
            if (const int g = t.update(true, 64))
                seen = seen == TriggerHold::none ? g : seen;
            EXPECT_EQ(seen, gap.second) << gap.first << " ms";
        }
        TriggerHold hold(rate);
        double longAt = -1.0, veryLongAt = -1.0;
        for (int b = 0; b * msPerBlock < 5000.0; ++b)
        {
            const int g = hold.update(true, 64);
            if (g == TriggerHold::longHold)
                longAt = (b + 1) * msPerBlock;
            if (g == TriggerHold::veryLongHold)
                veryLongAt = (b + 1) * msPerBlock;
        }
        EXPECT_NEAR(longAt, 1100.0, msPerBlock + 1.0);
        EXPECT_NEAR(veryLongAt, 3500.0, msPerBlock + 1.0);
    }
}

// The events of a song start fall where they fall in a host block of 64, and inside the host
// block whatever its length: past its end they go on its last sample, in the order sent.
TEST(LiveControlModule, EveryEventLiesInsideTheHostBlock)
{
    for (int hostBlock : {1, 150, 4096})
    {
        SCOPED_TRACE(hostBlock);
        Rig rig(44100.0, hostBlock);
        rig.longHoldDown();
        rig.tapDown();
        ASSERT_EQ(rig.events.size(), 7u);
        if (hostBlock == 1)
        {
            const Events inOrder =
                pulse(27, 0) + noteAt(1, 0, 4) + pulse(31, 12) + Events{{0xB0, 28, 108, 0}};
            for (size_t i = 0; i < inOrder.size(); ++i)
            {
                EXPECT_EQ(rig.events[i].status, inOrder[i].status) << i;
                EXPECT_EQ(rig.events[i].data1, inOrder[i].data1) << i;
                EXPECT_EQ(rig.events[i].data2, inOrder[i].data2) << i;
            }
        }
        else
        {
            // Where the tap lands in the host block, the whole start follows it.
            const int base = rig.events[0].sample;
            EXPECT_EQ(base % 64, 0);
            Events shifted = songStart(1, 0);
            for (Event& e : shifted)
                e.sample = std::min(e.sample + base, hostBlock - 1);
            std::stable_sort(shifted.begin(), shifted.end(),
                             [](const Event& a, const Event& b) { return a.sample < b.sample; });
            EXPECT_EQ(rig.events, shifted);
        }
    }
}

// While off: no key is read, no MIDI goes out, the audio passes bit for bit and the sync blocks
// wait for the module to be on.
TEST(LiveControlModule, OffDoesNothing)
{
    Rig rig(44100.0, 64, false);
    rig.p.on = false;
    rig.keysFor(false, true, 2000); // would be a long hold
    EXPECT_TRUE(rig.events.empty());
    EXPECT_EQ(rig.module.getSyncCountdown(), LiveControlModule::syncBlocks);

    float l[64], r[64];
    for (int k = 0; k < 64; ++k)
    {
        l[k] = std::sin(0.1f * float(k));
        r[k] = -l[k];
    }
    l[3] = std::numeric_limits<float>::quiet_NaN();
    float l0[64], r0[64];
    std::memcpy(l0, l, sizeof l);
    std::memcpy(r0, r, sizeof r);
    juce::MidiBuffer midi;
    rig.module.process(l, r, midi, 0, 64, 0, 0, false, false, false, false, false, false, 0.5f,
                       false, 64);
    EXPECT_EQ(std::memcmp(l, l0, sizeof l), 0);
    EXPECT_EQ(std::memcmp(r, r0, sizeof r), 0);
    EXPECT_TRUE(midi.isEmpty());

    // Held 1 s while off, then on: the press is seen only now, so the long hold comes 1.1 s
    // after switching on, not at once.
    rig.keysFor(false, true, 1000);
    rig.p.on = true;
    for (int i = 0; i < LiveControlModule::syncBlocks; ++i)
        rig.block();
    rig.keysFor(false, true, 600);
    EXPECT_EQ(rig.module.getSong(), 0);
    rig.keysFor(false, true, 900);
    EXPECT_EQ(rig.module.getSong(), 1);
}

// The first ten blocks processed while on adopt song, marker, record and level; later changes
// of the parameters do nothing in the key mode.
TEST(LiveControlModule, FirstTenBlocksAdoptTheParameters)
{
    Rig rig(44100.0, 64, false);
    for (int i = 0; i < LiveControlModule::syncBlocks; ++i)
    {
        rig.p.song = i;
        rig.p.marker = i + 1;
        rig.p.rec = i % 2 == 1;
        rig.p.level = 0.05f * float(i);
        rig.block();
    }
    EXPECT_EQ(rig.module.getSong(), 9);
    EXPECT_EQ(rig.module.getMarker(), 10);
    EXPECT_TRUE(rig.module.getRecordToggle());
    EXPECT_NEAR(rig.module.getLevel(), 0.45, 1e-6);
    rig.p = Params{};
    rig.p.song = 3;
    rig.p.play = true;
    rig.block();
    EXPECT_EQ(rig.module.getSong(), 9);
    EXPECT_TRUE(rig.events.empty());
}

// The parameter mode: one command per block, for the first parameter found changed in the
// order Song, Marker, Rec, Undo, Clear, Play, Stop, Reset, Level.
TEST(LiveControlModule, ParameterModeSendsOneCommandPerBlock)
{
    struct Case
    {
        const char* name;
        void (*change)(Params&);
        Events expected;
    };
    const Case cases[] = {
        {"Song", [](Params& p) { p.song = 4; }, {}},
        {"Marker", [](Params& p) { p.marker = 5; }, noteAt(0, 5, 0)},
        {"Rec on", [](Params& p) { p.rec = true; }, pulse(25, 0)},
        {"Undo", [](Params& p) { p.undo = true; }, pulse(26, 0)},
        {"Clear", [](Params& p) { p.clear = true; }, pulse(27, 0)},
        {"Play", [](Params& p) { p.play = true; }, pulse(30, 0)},
        {"Stop", [](Params& p) { p.stop = true; }, pulse(29, 0)},
        {"Reset", [](Params& p) { p.reset = true; },
         pulse(29, 0) + noteAt(0, 0, 4) + pulse(27, 8) + pulse(31, 12)},
        {"Level", [](Params& p) { p.level = 0.5f; }, {{0xB0, 28, 64, 0}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Rig rig;
        rig.module.setParameterMode(true);
        rig.keysFor(false, true, 1500); // keys are not read
        EXPECT_TRUE(rig.events.empty());
        c.change(rig.p);
        rig.block();
        rig.block(); // no change: nothing more
        Events expected = c.expected;
        std::stable_sort(expected.begin(), expected.end(),
                         [](const Event& a, const Event& b) { return a.sample < b.sample; });
        EXPECT_EQ(rig.events, expected);
    }
    // Two changes in one block give two commands in two blocks, Song first; Rec off sends
    // controller 32.
    Rig rig;
    rig.module.setParameterMode(true);
    rig.p.rec = true;
    rig.block();
    rig.events.clear();
    rig.p.song = 2;
    rig.p.rec = false;
    rig.block();
    EXPECT_EQ(rig.module.getSong(), 2);
    EXPECT_TRUE(rig.events.empty());
    rig.block();
    EXPECT_EQ(rig.events, pulse(32, 0));
}

namespace
{
// A temporary program-files folder with clip files.
struct ClipFolder
{
    ClipFolder() : root(juce::File::createTempFile("corvane-programfiles")) {}
    ~ClipFolder() { root.deleteRecursively(); }

    void write(int n, double rate, const std::vector<float>& samples, int channels = 1)
    {
        const juce::File f = LiveVoiceClips::clipFile(root, n);
        f.getParentDirectory().createDirectory();
        f.deleteFile();
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer(wav.createWriterFor(
            new juce::FileOutputStream(f), rate, unsigned(channels), 32, {}, 0));
        ASSERT_NE(writer, nullptr);
        juce::AudioBuffer<float> b(channels, int(samples.size()));
        for (int c = 0; c < channels; ++c)
            b.copyFrom(c, 0, samples.data(), int(samples.size()), c == 0 ? 1.0f : 0.5f);
        writer->writeFromAudioSampleBuffer(b, 0, b.getNumSamples());
    }
    juce::File root;
};
} // namespace

// File n fills slot n - 1 as mono at the module's rate; a missing or broken file leaves its
// slot empty. A clip plays at 0.27 into the left channel, which is copied to the right for
// every block it plays, and ends at its length.
TEST(LiveControlModule, VoiceClipsPlayIntoTheLeftChannel)
{
    ClipFolder folder;
    std::vector<float> ramp(100);
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = 0.01f * float(i);
    folder.write(1, 48000.0, ramp);
    folder.write(2, 48000.0, std::vector<float>(480, 0.4f), 2); // stereo: mixed to mono
    folder.write(3, 24000.0, std::vector<float>(240, 0.25f));   // converted to 48 kHz
    LiveVoiceClips::clipFile(folder.root, 4).replaceWithText("not a wave file");

    LiveControlModule m(48000.0, std::make_shared<LiveKeyState>(), folder.root);
    m.setSampleRate(48000.0);
    const LiveVoiceClips& clips = m.getClips();
    ASSERT_EQ(clips.length(0), 100);
    EXPECT_EQ(clips.samples(0)[37], ramp[37]);
    ASSERT_EQ(clips.length(1), 480);
    EXPECT_FLOAT_EQ(clips.samples(1)[100], 0.3f); // (0.4 + 0.2) / 2
    EXPECT_NEAR(clips.length(2), 480, 1);
    EXPECT_NEAR(clips.samples(2)[200], 0.25f, 1e-4f);
    EXPECT_EQ(clips.length(3), 0);
    EXPECT_EQ(clips.length(4), 0);

    // A new rate converts what was read.
    m.setSampleRate(96000.0);
    EXPECT_NEAR(m.getClips().length(0), 200, 1);
    m.setSampleRate(48000.0);
    ASSERT_EQ(m.getClips().length(0), 100);

    // Past the sync blocks, with marker 1 so that no announce interferes.
    juce::MidiBuffer midi;
    float l[64], r[64];
    for (int i = 0; i < LiveControlModule::syncBlocks; ++i)
        m.process(l, r, midi, 0, 64, 0, 1, false, false, false, false, false, false, 0.5f, true,
                  64);
    m.startVoice(0);
    for (int b = 0; b < 3; ++b)
    {
        for (int k = 0; k < 64; ++k)
        {
            l[k] = 0.1f;
            r[k] = -0.3f;
        }
        m.process(l, r, midi, 0, 64, 0, 1, false, false, false, false, false, false, 0.5f, true,
                  64);
        for (int k = 0; k < 64; ++k)
        {
            const int pos = b * 64 + k;
            const float expected = 0.1f + (pos < 100 ? ramp[size_t(pos)] * 0.27f : 0.0f);
            ASSERT_FLOAT_EQ(l[k], expected) << pos;
            ASSERT_EQ(r[k], b < 2 ? l[k] : -0.3f) << pos;
        }
    }
    EXPECT_EQ(m.getActiveClip(), -1);
}

// While waiting at marker 0 the awaited song is announced right after the sync blocks, then
// every 2.7 s. With its clip installed, the announce blocks carry the clip on both sides; with
// no clip (the usual case) a stereo source passes untouched on both sides, every block.
TEST(LiveControlModule, AnnounceSoundsOnlyWhenItsClipIsInstalled)
{
    const double rate = 44100.0;
    constexpr int clipLength = 40;
    constexpr float clipValue = 0.2f;
    for (bool installed : {false, true})
    {
        SCOPED_TRACE(installed);
        ClipFolder folder;
        if (installed)
            folder.write(LiveControlModule::clipWaitingFirstSong + 1, rate,
                         std::vector<float>(clipLength, clipValue));
        LiveControlModule m(rate, std::make_shared<LiveKeyState>(), folder.root);
        juce::MidiBuffer midi;
        std::vector<int> sounded;
        for (int b = 0; b < 2 * 1900; ++b)
        {
            float l[64], r[64];
            for (int k = 0; k < 64; ++k)
            {
                l[k] = 0.5f;
                r[k] = -0.5f;
            }
            m.process(l, r, midi, 0, 64, 0, 0, false, false, false, false, false, false, 0.5f, true,
                      64);
            if (l[0] == 0.5f)
            {
                for (int k = 0; k < 64; ++k)
                {
                    ASSERT_EQ(l[k], 0.5f) << b << " " << k;
                    ASSERT_EQ(r[k], -0.5f) << b << " " << k;
                }
                continue;
            }
            sounded.push_back(b);
            for (int k = 0; k < 64; ++k)
            {
                ASSERT_FLOAT_EQ(l[k], 0.5f + (k < clipLength ? clipValue * 0.27f : 0.0f)) << k;
                ASSERT_EQ(r[k], l[k]) << k;
            }
        }
        EXPECT_TRUE(midi.isEmpty());
        if (!installed)
        {
            EXPECT_TRUE(sounded.empty());
            continue;
        }
        ASSERT_GE(sounded.size(), 2u);
        EXPECT_EQ(sounded[0], LiveControlModule::syncBlocks);
        EXPECT_NEAR(double(sounded[1] - sounded[0]) * 64.0 / rate, 2.7, 64.0 / rate);
    }
}
