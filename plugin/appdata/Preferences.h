#pragma once

#include "plugin/appdata/AppFolders.h"

#include <atomic>

enum PreferenceIndex
{
    prefAllowEscKey = 0,
    prefOpenGLFast = 1,
    prefUseMidiInNote = 2,
    prefShowClicksForObs = 3,
    prefUseMidiThru = 4,
    prefShowAnimation = 5,
    prefOpenGLActive = 6,
    prefMouseWheel = 7,
    prefLatency = 8,
    prefWaveform = 9,
    prefMouseHide = 10,
    prefExportPath = 11,
    numPreferences = 12
};

// The twelve preference files in the Preferences folder. Each holds exactly "ON" or "OFF", no
// line ending; the export-path file holds a folder path. Every read goes to the file; only the
// three flags the audio thread needs are kept, and they start as the processor's defaults until
// their preference is first read or written.
class Preferences
{
public:
    explicit Preferences(const AppFolders& folders);

    // Index outside 0..11: false. Missing file: the index's default (export path: false).
    // Export path: true when a custom folder is stored.
    bool read(int index);

    // Writes the file (the previous one survives a failed write) and updates the kept flag.
    // Export path: stores `path` when it names an existing folder, else the desktop's path.
    // Returns false, doing nothing, for an index outside 0..11; the caller then skips what
    // follows a write (the waveform switch, ReplyId::preferenceWritten).
    bool write(int index, bool on, const char* path = nullptr);

    static const char* fileName(int index);
    static bool defaultValue(int index);
    juce::File fileFor(int index) const;

    bool openGLFast() const { return cachedOpenGLFast.load(std::memory_order_relaxed); }
    bool useMidiInNote() const { return cachedMidiInNote.load(std::memory_order_relaxed); }
    bool useMidiThru() const { return cachedMidiThru.load(std::memory_order_relaxed); }

private:
    void keep(int index, bool value);

    AppFolders folders;
    std::atomic<bool> cachedOpenGLFast{true};
    std::atomic<bool> cachedMidiInNote{false};
    std::atomic<bool> cachedMidiThru{false};
};
