/*
 * Turns either two keys or a set of host parameters into MIDI notes and controller pulses, and
 * mixes short mono clips into the audio as feedback. process first lets some blocks pass to adopt
 * the parameter values, then runs the waiting-song timer, mixes the active clip and reads one of
 * the two inputs, chosen by parameterMode. Both inputs lead to handleCommand, which updates the
 * song, marker and level state, starts clips and writes events through pulse, note and levelEvent.
 * TriggerHold turns a key's up or down state into taps and holds, and counts its time from the
 * block lengths it is given.
 */
#include "engine/modules/LiveControlModule.h"

#include "engine/modules/ModuleContract.h"
#include "engine/shapes/ChoiceQuantize.h"

#include <algorithm>

namespace
{
constexpr double minimumRate = 11025.0;
constexpr double fallbackRate = 44100.0;
constexpr int32_t pulseLength = 2; // samples between a pulse's 127 and its 0
constexpr int32_t noteVelocity = 64;

double moduleRate(double rate)
{
    return std::max(minimumRate, rate);
}
} // namespace

// ---------------------------------------------------------------------------------------------

TriggerHold::TriggerHold(double r) : rate(r > 0.0 ? r : fallbackRate), msPerSample(1000.0 / rate) {}

// Fed once per block with the key's state, it reports a gesture in the block that completes it.
// One hold reports longHold and, if kept up, veryLongHold later. A tap can be told from a double
// tap only once the waiting time has run out, so it is reported late.
TriggerHold::Gesture TriggerHold::update(bool down, int32_t count)
{
    const bool press = !previous && down;
    const bool release = previous && !down;
    previous = down;
    const double dt = double(count) * msPerSample;

    if (state != idle)
        elapsedMs += dt;
    switch (state)
    {
    case idle:
        if (!press)
            return none;
        state = pressed;
        elapsedMs = 0.0;
        break;
    case pressed:
        if (release)
        {
            // elapsedMs is not restarted here, so the double-tap window counts from the first
            // press.
            state = waitingSecond;
            return none;
        }
        break;
    case waitingSecond:
        if (elapsedMs > doubleTapMs)
        {
            state = idle;
            elapsedMs = 0.0;
            return tap;
        }
        if (press)
        {
            // The second press ends the gesture at once. Keeping the key down afterwards reports
            // nothing more, because idle waits for a new press edge.
            state = idle;
            elapsedMs = 0.0;
            return doubleTap;
        }
        break;
    default:
        break;
    }

    if (down)
    {
        if (state == pressed)
        {
            // While the key stays down, dt is added here as well as above, so after the first
            // block the hold limits are compared with a sum that grows by 2 * dt per block.
            elapsedMs += dt;
            if (elapsedMs > longHoldMs)
            {
                state = holding;
                return longHold;
            }
        }
        else if (state == holding)
        {
            elapsedMs += dt;
            if (elapsedMs > veryLongHoldMs)
            {
                state = holdingLong;
                return veryLongHold;
            }
        }
    }
    else if (release && (state == holding || state == holdingLong))
    {
        // The hold was already reported, so its release returns none and no tap follows.
        state = idle;
        elapsedMs = 0.0;
    }
    return none;
}

// ---------------------------------------------------------------------------------------------

LiveControlModule::LiveControlModule(double r, std::shared_ptr<const LiveKeyState> keyState,
                                     const juce::File& programFiles)
    : rate(moduleRate(r)), reciprocalRate(1.0 / rate),
      keys(keyState != nullptr ? std::move(keyState) : LiveKeyPoller::acquire()), pageUpDetector(r),
      pageDownDetector(r)
{
    clips.load(programFiles);
    clips.setRate(rate);
}

void LiveControlModule::setSampleRate(double r)
{
    const double next = moduleRate(r);
    if (next == rate)
        return;
    rate = next;
    reciprocalRate = 1.0 / rate;
    clips.setRate(rate);
}

// There is one voice: a new clip replaces the one playing. process mixes before it handles
// commands, so a clip started by a command is first heard in the next block.
void LiveControlModule::startVoice(int32_t clip)
{
    activeClip = clip;
    clipPosition = 0;
}

bool LiveControlModule::process(float* left, float* right, juce::MidiBuffer& midi,
                                int32_t blockStart, int32_t hostLength, int32_t songIn,
                                int32_t markerIn, bool rec, bool undo, bool clear, bool play,
                                bool stop, bool reset, float levelIn, bool on, int32_t count)
{
    if (count < 1 || !on)
        return false;
    // Host length 512 gives 511. Without one, the end of this part is used: blockStart 64 and
    // count 64 give 127.
    lastEventSample = (hostLength > 0 ? hostLength : blockStart + count) - 1;

    // While the countdown runs, incoming values are only adopted as seen, so the settings present
    // at the start send no MIDI.
    if (syncCountdown >= 1)
    {
        song = std::clamp(songIn, 0, lastSong);
        marker = std::clamp(markerIn, 0, lastMarker);
        recordToggle = rec;
        level = double(modules::clampNan(levelIn, 0.0f, 1.0f));
        seen = {song, marker, rec, undo, clear, play, stop, reset, levelIn};
        --syncCountdown;
        return false;
    }

    if (waiting && marker == 0)
    {
        announceTimer += double(count) * reciprocalRate;
        if (announceTimer > announceSeconds)
        {
            // Subtracting keeps the overshoot, so the interval does not drift with the block size.
            // If a clip is playing, this announcement is skipped, not queued.
            announceTimer -= announceSeconds;
            if (activeClip < 0)
                startVoice(song == 0 ? int32_t(clipWaitingFirstSong) : clipWaitingSongBase + song);
        }
    }

    if (activeClip >= 0)
    {
        // The clip is mono: a block it sounds in carries it on both sides. A slot with no
        // samples (no clip installed, the usual case) ends at once and leaves both sides alone.
        const float* clip = clips.samples(activeClip);
        const int32_t length = clips.length(activeClip);
        const bool sounds = clipPosition < length;
        for (int32_t k = 0; k < count && clipPosition < length; ++k)
            left[k] += clip[clipPosition++] * clipGain;
        if (clipPosition >= length)
            activeClip = -1;
        // The right input is replaced, not added to, for the whole block, even when the clip ends
        // part-way.
        if (sounds)
            std::copy(left, left + count, right);
    }

    bool used = false;
    if (parameterMode)
        parameterCommands(midi, blockStart, songIn, markerIn, rec, undo, clear, play, stop, reset,
                          levelIn);
    else
        keyGestures(midi, blockStart, count, used);
    return used;
}

void LiveControlModule::keyGestures(juce::MidiBuffer& midi, int32_t blockStart, int32_t count,
                                    bool& used)
{
    const bool up = keys->pageUp.load(std::memory_order_relaxed);
    const bool down = keys->pageDown.load(std::memory_order_relaxed);
    // Both detectors run before any return below, or their clocks and edges would fall behind.
    const TriggerHold::Gesture a = pageUpDetector.update(up, count);
    const TriggerHold::Gesture b = pageDownDetector.update(down, count);

    // Letting go of Page Up leaves level mode and forgets the undo, so a clear needs both double
    // taps within one hold of Page Up.
    if (!up)
    {
        if (levelMode)
            startVoice(clipLevelModeOff);
        levelMode = false;
        undoMemory = false;
    }
    if (a == TriggerHold::none && b == TriggerHold::none)
        return;

    // Page Down alone.
    if (!up && a == TriggerHold::none && b != TriggerHold::doubleTap)
    {
        // The press that gave longHold can go on to veryLongHold, so a reset comes after a
        // waitForSong; the reset then puts the song back to 0.
        used = true;
        if (b == TriggerHold::longHold)
            handleCommand(midi, blockStart, waitForSong);
        else if (b == TriggerHold::veryLongHold)
            handleCommand(midi, blockStart, resetEverything);
        else if (b == TriggerHold::tap)
            handleCommand(midi, blockStart, playNextMarker);
        return;
    }
    // A double tap on Page Up alone steps back to the song before, while waiting.
    if (waiting && song > 0 && !down && b == TriggerHold::none && a == TriggerHold::doubleTap)
    {
        --song;
        used = true;
        return;
    }
    if (!up)
        return;

    // Page Up held: Page Down's gestures.
    if (!levelMode)
    {
        if (b == TriggerHold::tap)
        {
            // The toggle picks the command and flips afterwards. clearCommand sets it back to
            // false, so the next tap records again.
            handleCommand(midi, blockStart, recordToggle ? recordOff : recordOn);
            recordToggle = !recordToggle;
        }
        else if (b == TriggerHold::doubleTap)
            handleCommand(midi, blockStart, undoMemory ? clearCommand : undoCommand);
        else if (b == TriggerHold::longHold)
        {
            levelMode = true;
            startVoice(clipLevelMode);
        }
    }
    else
    {
        if (b == TriggerHold::tap)
            handleCommand(midi, blockStart, levelDown);
        else if (b == TriggerHold::doubleTap)
            handleCommand(midi, blockStart, levelUp);
        else if (b == TriggerHold::longHold)
        {
            level = startLevel;
            handleCommand(midi, blockStart, sendLevel);
            startVoice(clipLevelMode);
        }
    }
    used = b == TriggerHold::tap || b == TriggerHold::doubleTap || b == TriggerHold::longHold;
}

// At most one command leaves per block: the chain stops at the first change, and later ones keep
// their old seen value until a following block. If song and marker change together, the song goes
// first, so the marker's note is sent on the new song's channel.
void LiveControlModule::parameterCommands(juce::MidiBuffer& midi, int32_t blockStart,
                                          int32_t songIn, int32_t markerIn, bool rec, bool undo,
                                          bool clear, bool play, bool stop, bool reset,
                                          float levelIn)
{
    // A switch issues its command when it turns on; turning off only updates what was seen.
    const auto turnedOn = [](bool& seenValue, bool now)
    {
        const bool changed = seenValue != now;
        seenValue = now;
        return changed && now;
    };
    if (songIn != seen.song)
    {
        // The raw value is remembered and the clamped one used; otherwise an out-of-range value
        // would differ in every block and repeat its command.
        seen.song = songIn;
        handleCommand(midi, blockStart, firstSongSelect + std::clamp(songIn, 0, lastSong));
    }
    else if (markerIn != seen.marker)
    {
        seen.marker = markerIn;
        handleCommand(midi, blockStart, firstMarkerSelect + std::clamp(markerIn, 0, lastMarker));
    }
    else if (rec != seen.rec)
    {
        seen.rec = rec;
        handleCommand(midi, blockStart, rec ? recordOn : recordOff);
    }
    else if (turnedOn(seen.undo, undo))
        handleCommand(midi, blockStart, undoCommand);
    else if (turnedOn(seen.clear, clear))
        handleCommand(midi, blockStart, clearCommand);
    else if (turnedOn(seen.play, play))
        handleCommand(midi, blockStart, playCommand);
    else if (turnedOn(seen.stop, stop))
        handleCommand(midi, blockStart, stopCommand);
    else if (turnedOn(seen.reset, reset))
        handleCommand(midi, blockStart, resetEverything);
    else if (levelIn != seen.level && levelIn >= 0.0f && levelIn <= 1.0f)
    {
        // The range test above also turns away NaN, which would otherwise differ from seen.level
        // in every block.
        seen.level = levelIn;
        level = double(levelIn);
        handleCommand(midi, blockStart, sendLevel);
    }
}

void LiveControlModule::handleCommand(juce::MidiBuffer& midi, int32_t blockStart, int32_t command)
{
    // Any command but undo drops the memory. In key mode double taps thus go undo, clear, undo,
    // and a record tap in between starts again with undo.
    undoMemory = command == undoCommand;
    switch (command)
    {
    case waitForSong:
        if (song < lastSong)
        {
            waiting = true;
            ++song;
            marker = 0;
            startVoice(clipWaitForSong);
            announceTimer = 0.9; // the song is announced 1.8 s later
        }
        break;
    case playNextMarker:
        // A waiting song starts here. A pulse lasts 2 samples, so offsets 0, 4, 8 and 12 keep
        // clear, note, play and start apart and in order. The play pulse is sent for song 0 at
        // marker 0 only.
        if (waiting)
        {
            pulse(midi, blockStart, ccClear, 0);
            note(midi, blockStart, song, marker, 4);
            if (song == 0 && marker == 0)
                pulse(midi, blockStart, ccPlay, 8);
            pulse(midi, blockStart, ccStart, 12);
            startVoice(clipSongStart);
            level = startLevel;
            recordToggle = false;
            undoMemory = false;
            levelMode = false;
            levelEvent(midi, blockStart);
        }
        else if (marker < lastMarker)
        {
            ++marker;
            note(midi, blockStart, song, marker, 0);
            startVoice(clipNextMarker);
        }
        waiting = false;
        break;
    case recordOn:
        pulse(midi, blockStart, ccRecord, 0);
        // Key mode pulses both controllers here and ccRecord at the end; parameter mode pulses
        // ccRecord here and ccRecordOn at the end.
        if (!parameterMode)
        {
            pulse(midi, blockStart, ccRecordOn, 0);
            startVoice(clipRecordOn);
        }
        break;
    case recordOff:
        pulse(midi, blockStart, parameterMode ? ccRecordOn : ccRecord, 0);
        startVoice(clipRecordOff);
        break;
    case undoCommand:
        pulse(midi, blockStart, ccUndo, 0);
        startVoice(clipUndo);
        break;
    case clearCommand:
        pulse(midi, blockStart, ccClear, 0);
        startVoice(clipClear);
        recordToggle = false;
        break;
    case levelDown:
    case levelUp:
        // Steps of 0.01 stop at the ends: 1.0 raised stays 1.0, yet the event and the clip still
        // go out.
        level = std::clamp(level + (command == levelUp ? 0.01 : -0.01), 0.0, 1.0);
        levelEvent(midi, blockStart);
        startVoice(command == levelUp ? clipLevelUp : clipLevelDown);
        break;
    case resetEverything:
        // No clip is started here: with waiting set and marker 0, the timer in process announces
        // the song.
        waiting = true;
        song = 0;
        marker = 0;
        pulse(midi, blockStart, ccStop, 0);
        note(midi, blockStart, 0, 0, 4);
        pulse(midi, blockStart, ccClear, 8);
        pulse(midi, blockStart, ccStart, 12);
        break;
    case sendLevel:
        levelEvent(midi, blockStart);
        break;
    case playCommand:
        pulse(midi, blockStart, ccPlay, 0);
        break;
    case stopCommand:
        pulse(midi, blockStart, ccStop, 0);
        break;
    default:
        // Selecting a song stores it without sending anything; selecting a marker sends its note.
        // A command outside both ranges does nothing.
        if (command >= firstSongSelect && command <= firstSongSelect + lastSong)
            song = command - firstSongSelect;
        else if (command >= firstMarkerSelect && command <= firstMarkerSelect + lastMarker)
        {
            marker = command - firstMarkerSelect;
            note(midi, blockStart, song, marker, 0);
        }
        break;
    }
}

void LiveControlModule::addMidiEvent(juce::MidiBuffer& midi, int32_t blockStart, bool isNote,
                                     int32_t channel, int32_t number, int32_t value, int32_t offset)
{
    uint8_t bytes[3];
    if (isNote)
    {
        // Song 2 with marker 5 becomes 0x92, 5, 64 for on and 0x82, 5, 64 for off. The velocity is
        // the same in both, so only the status tells them apart.
        bytes[0] = uint8_t((value <= 64 ? 0x80 : 0x90) | std::clamp(channel, 0, 15));
        bytes[1] = uint8_t(number & 0x7F);
        bytes[2] = uint8_t(noteVelocity);
    }
    else
    {
        bytes[0] = 0xB0;
        bytes[1] = uint8_t(number & 0x7F);
        bytes[2] = uint8_t(value & 0x7F);
    }
    // Past the host block's end the event goes on its last sample; the buffer keeps events of
    // one sample in the order they were added.
    const int32_t sample = std::min(blockStart + offset, lastEventSample);
    // In a 512-sample host block, blockStart 508 with offset 12 lands on 511 instead of 520.
    midi.addEvent(bytes, 3, std::max(sample, 0));
}

void LiveControlModule::pulse(juce::MidiBuffer& midi, int32_t blockStart, int32_t controller,
                              int32_t offset)
{
    // The 127 must be added first: near the block's end both events can land on the same sample,
    // where the order of adding decides.
    addMidiEvent(midi, blockStart, false, 0, controller, 127, offset);
    addMidiEvent(midi, blockStart, false, 0, controller, 0, offset + pulseLength);
}

// On at offset, off two samples later. The value chooses the status: above 64 is on.
void LiveControlModule::note(juce::MidiBuffer& midi, int32_t blockStart, int32_t channel,
                             int32_t number, int32_t offset)
{
    addMidiEvent(midi, blockStart, true, channel, number, 127, offset);
    addMidiEvent(midi, blockStart, true, channel, number, 0, offset + pulseLength);
}

void LiveControlModule::levelEvent(juce::MidiBuffer& midi, int32_t blockStart)
{
    // The level becomes one of 128 choices, the span of a 7-bit controller value.
    addMidiEvent(midi, blockStart, false, 0, ccLevel, quantizeChoiceIndex(float(level), 128), 0);
}
