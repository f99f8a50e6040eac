#pragma once

// Temporary export places and a reader for the files that the volume module and the slot
// recorder write.
#include "engine/io/ExportPlaces.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>
#include <vector>

namespace exporttest
{

// A temporary root with a desktop, a fallback folder and a preference file below it; the clock
// is fixed and folder openings are only recorded.
struct TempPlaces
{
    TempPlaces()
    {
        root.createDirectory();
        places.desktop = root.getChildFile("Desktop");
        places.fallback = root.getChildFile("AppData").getChildFile("Exports");
        places.exportFolderPreference =
            root.getChildFile("Preferences").getChildFile("YRXexportpath.txt");
        places.now = [this] { return clock; };
        places.openFolder = [this](const juce::File& f)
        {
            opened.push_back(f);
            return true;
        };
    }
    ~TempPlaces() { root.deleteRecursively(); }
    TempPlaces(const TempPlaces&) = delete;
    TempPlaces& operator=(const TempPlaces&) = delete;

    juce::TemporaryFile temp{juce::String(), juce::TemporaryFile::useHiddenFile};
    juce::File root = temp.getFile();
    ExportPlaces places;
    int64_t clock = 1234567890123; // "FREEZE #890123"
    std::vector<juce::File> opened;
};

struct AudioRead
{
    bool ok = false;
    double rate = 0.0;
    int bits = 0;
    bool floatingPoint = false;
    juce::AudioBuffer<float> buffer;
};

inline AudioRead readAudio(const juce::File& file)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader(formats.createReaderFor(file));
    AudioRead r;
    if (reader == nullptr)
        return r;
    r.ok = true;
    r.rate = reader->sampleRate;
    r.bits = int(reader->bitsPerSample);
    r.floatingPoint = reader->usesFloatingPointData;
    r.buffer.setSize(int(reader->numChannels), int(reader->lengthInSamples));
    reader->read(&r.buffer, 0, int(reader->lengthInSamples), 0, true, true);
    return r;
}

// The files directly in a folder, by name.
inline juce::Array<juce::File> filesIn(const juce::File& folder)
{
    juce::Array<juce::File> found = folder.findChildFiles(juce::File::findFiles, false, "*");
    found.sort();
    return found;
}

} // namespace exporttest
