#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

// The one writer of the chain's audio files (the volume module's desktop takes, the slot
// recorder's exports), off the audio thread.
enum class AudioContainer
{
    wav,
    aiff,
};

struct AudioFileFormat
{
    AudioContainer container = AudioContainer::wav;
    int bitsPerSample = 16; // 16 or 24 integer; 32 is float in WAV
    int sampleRate = 44100;

    const char* extension() const { return container == AudioContainer::aiff ? ".aif" : ".wav"; }
};

struct AudioFileResult
{
    bool written = false;
    juce::File file;     // the file written
    juce::String reason; // why nothing was written
};

// Writes `frames` frames of one or two channels as a new file `name` + the format's extension in
// `folder`, which is created (with its parents) when it is missing. No existing file is ever
// opened: a name that is taken gets " (2)", " (3)" and so on before the extension, and the data
// goes to a temporary file beside the final name, which takes that name once it is complete. A
// failure leaves no file behind and is logged.
AudioFileResult writeAudioFile(const juce::File& folder, const juce::String& name,
                               const AudioFileFormat& format, const float* const* channels,
                               int numChannels, int frames);

// The first of name + extension, name + " (2)" + extension, ... that names nothing in folder.
juce::File firstFreeName(const juce::File& folder, const juce::String& name,
                         const juce::String& extension);
