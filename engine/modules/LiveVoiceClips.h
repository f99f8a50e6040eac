#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

// The spoken clips that confirm the live-control commands: slot n - 1 holds file n of
// <program files>/"QELM LIVE CONTROL"/"Voices"/n.wav (n = 1 to 32) as mono float samples at the
// module's rate. The files are read once, when the module is built, through the bounded reader
// and the framework's WAV reader; a missing, oversized or unreadable file leaves its slot empty.
// What was decoded is kept at the file's own rate, so a new rate only converts it again
// (setRate, where the module is re-rated), never touching a file or the audio thread.
class LiveVoiceClips
{
public:
    static constexpr int32_t slotCount = 32;
    // A larger file is not read; the longest clip kept, at any rate.
    static constexpr size_t maxFileBytes = size_t(16) << 20;
    static constexpr double maxClipSeconds = 30.0;

    // The system's program-files folder.
    static juce::File defaultRoot();
    // File n (1 to 32) under a program-files folder.
    static juce::File clipFile(const juce::File& root, int32_t n);

    // Reads the 32 files under root (no file: every slot empty).
    void load(const juce::File& root);
    // Converts every clip to rate (a rate at or below 0 leaves them as they are).
    void setRate(double rate);

    const float* samples(int32_t slot) const { return clips[size_t(slot)].data(); }
    int32_t length(int32_t slot) const { return int32_t(clips[size_t(slot)].size()); }

private:
    struct Source
    {
        std::vector<float> samples;
        double rate = 0.0;
    };
    Source sources[slotCount];
    std::vector<float> clips[slotCount];
    double clipRate = 0.0;
};
