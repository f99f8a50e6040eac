#pragma once

#include "engine/modules/LiveKeys.h"
#include "engine/modules/LiveVoiceClips.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>
#include <memory>

// The gestures of one key, from the key state of each block and the block's length: a tap
// (pressed and released, reported once the double-tap window has passed), a double tap (a
// second press within 430 ms of the first), a long hold and a very long hold. While the key is
// held the elapsed time counts twice per block, so the holds come after about 1100 ms and
// 3500 ms of holding, and the double-tap window runs twice as fast while the first press lasts.
class TriggerHold
{
public:
    enum Gesture : int32_t
    {
        none = 0,
        tap = 1,
        doubleTap = 2,
        longHold = 3,
        veryLongHold = 4
    };

    // The rate is kept for good: a rate at or below 0 counts as 44100.
    explicit TriggerHold(double rate);

    Gesture update(bool down, int32_t count);

    int32_t getState() const { return state; }
    double getElapsedMs() const { return elapsedMs; }

    static constexpr double doubleTapMs = 430.0;
    static constexpr double longHoldMs = 2200.0;     // counted twice while held
    static constexpr double veryLongHoldMs = 7000.0; // counted twice while held

private:
    enum State : int32_t
    {
        idle = 0,
        pressed = 1,
        holding = 2,
        holdingLong = 3,
        waitingSecond = 4
    };
    double rate;
    double msPerSample;
    bool previous = false;
    int32_t state = idle;
    double elapsedMs = 0.0;
};

// Effect type 9, "Live Control": hands-free control for live performance. Page Up and Page Down
// gestures, alone or together, become commands (wait for the next song, start it or step to the
// next marker, record on/off, undo, clear, level down/up/reset, reset everything), each sent as
// MIDI control-change pulses (controllers 25 to 32, channel 1) and notes (channel = song,
// number = marker) into the host block's MIDI; short spoken clips confirm them in the output.
// The parameters only give the starting song, marker, record state and level, adopted during
// the first ten blocks processed while on. There is no fade: off, nothing happens at all.
//
// The keys come from a LiveKeyState (normally the process-wide poller's): the audio thread never
// asks the system or the framework for them, and every instance reacts to the same presses,
// whatever window has the focus.
class LiveControlModule
{
public:
    static constexpr double startLevel = 0.8538;
    static constexpr int32_t syncBlocks = 10;
    static constexpr double announceSeconds = 2.7;
    static constexpr float clipGain = 0.27f;
    static constexpr int32_t lastSong = 15;
    static constexpr int32_t lastMarker = 15;

    // MIDI: controllers on channel 1, a pulse is 127 then 0 two samples later, notes at
    // velocity 64.
    enum Controller : int32_t
    {
        ccRecord = 25,
        ccUndo = 26,
        ccClear = 27, // also the song start and the reset
        ccLevel = 28,
        ccStop = 29,
        ccPlay = 30,
        ccStart = 31,
        ccRecordOn = 32
    };

    enum Command : int32_t
    {
        waitForSong = 0,
        playNextMarker = 1,
        recordOn = 2,
        recordOff = 3,
        undoCommand = 4,
        clearCommand = 5,
        levelDown = 6,
        levelUp = 7,
        resetEverything = 8,
        sendLevel = 9,
        playCommand = 10,
        stopCommand = 11,
        firstSongSelect = 12,   // 12 + song
        firstMarkerSelect = 28, // 28 + marker
    };

    // The clips the commands play.
    enum Clip : int32_t
    {
        clipRecordOn = 0,
        clipRecordOff = 2,
        clipWaitingFirstSong = 4,
        clipNextMarker = 6,
        clipUndo = 7,
        clipClear = 8,
        clipLevelDown = 9,
        clipLevelUp = 10,
        clipWaitForSong = 12,
        clipSongStart = 13,
        clipWaitingSongBase = 14, // + song
        clipLevelMode = 30,
        clipLevelModeOff = 31
    };

    // keys: null for the process-wide poller's. The clips are read from programFiles here, on
    // the building thread.
    explicit LiveControlModule(double rate, std::shared_ptr<const LiveKeyState> keys = nullptr,
                               const juce::File& programFiles = LiveVoiceClips::defaultRoot());

    // rate = max(11025, rate); the key detectors keep the construction rate. A new rate converts
    // the clips (here, where the module is re-rated).
    void setSampleRate(double rate);

    // One sub-block in place. blockStart is its first sample within the host block, hostLength
    // the host block's length (0: the sub-block ends the host block); every event lands inside
    // the host block, on its last sample when it would lie past it. Returns true when a key
    // gesture was used.
    bool process(float* left, float* right, juce::MidiBuffer& midi, int32_t blockStart,
                 int32_t hostLength, int32_t song, int32_t marker, bool rec, bool undo, bool clear,
                 bool play, bool stop, bool reset, float level, bool on, int32_t count);

    // The commands (0 to 43); those of 12 and above come only from the parameter mode.
    void handleCommand(juce::MidiBuffer& midi, int32_t blockStart, int32_t command);

    void startVoice(int32_t clip);

    // The parameter-driven mode: after the sync blocks, the first parameter found changed (in
    // the order Song, Marker, Rec, Undo, Clear, Play, Stop, Reset, Level) issues one command per
    // block, and the keys are not read. Construction sets the key mode.
    void setParameterMode(bool on) { parameterMode = on; }

    double getSampleRate() const { return rate; }
    int32_t getSong() const { return song; }
    int32_t getMarker() const { return marker; }
    bool isWaiting() const { return waiting; }
    double getLevel() const { return level; }
    bool getRecordToggle() const { return recordToggle; }
    bool isLevelMode() const { return levelMode; }
    int32_t getSyncCountdown() const { return syncCountdown; }
    int32_t getActiveClip() const { return activeClip; }
    const LiveVoiceClips& getClips() const { return clips; }

private:
    void addMidiEvent(juce::MidiBuffer& midi, int32_t blockStart, bool isNote, int32_t channel,
                      int32_t number, int32_t value, int32_t offset);
    void pulse(juce::MidiBuffer& midi, int32_t blockStart, int32_t controller, int32_t offset);
    void note(juce::MidiBuffer& midi, int32_t blockStart, int32_t channel, int32_t number,
              int32_t offset);
    void levelEvent(juce::MidiBuffer& midi, int32_t blockStart);
    void keyGestures(juce::MidiBuffer& midi, int32_t blockStart, int32_t count, bool& used);
    void parameterCommands(juce::MidiBuffer& midi, int32_t blockStart, int32_t song, int32_t marker,
                           bool rec, bool undo, bool clear, bool play, bool stop, bool reset,
                           float level);

    double rate = 0.0;
    double reciprocalRate = 0.0;
    std::shared_ptr<const LiveKeyState> keys;
    TriggerHold pageUpDetector;
    TriggerHold pageDownDetector;
    int32_t song = 0;
    bool waiting = true;
    int32_t marker = 0;
    double level = startLevel;
    bool recordToggle = false;
    bool undoMemory = false;
    bool levelMode = false;
    int32_t syncCountdown = syncBlocks;
    double announceTimer = announceSeconds;
    LiveVoiceClips clips;
    int32_t activeClip = -1;
    int32_t clipPosition = 0;
    int32_t lastEventSample = 0; // the host block's last sample, for this block's events

    // The parameter mode and the values it last saw.
    bool parameterMode = false;
    struct Seen
    {
        int32_t song = 0, marker = 0;
        bool rec = false, undo = false, clear = false, play = false, stop = false, reset = false;
        float level = 0.0f;
    } seen;
};
