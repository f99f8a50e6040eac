#include "plugin/appdata/Preferences.h"

#include "engine/io/FileReplace.h"
#include "engine/io/BoundedReader.h"

#include <cstring>

namespace
{
struct PreferenceFile
{
    const char* name;
    bool defaultOn;
};

constexpr PreferenceFile preferenceFiles[numPreferences] = {
    {"Allow_ESC_Key.txt", true},      {"OpenGLFast.txt", false},   {"use_MIDIINNOTE.txt", true},
    {"show_clicksforOBS.txt", false}, {"use_MIDITHRU.txt", false}, {"show_Animation.txt", true},
    {"openglactive.txt", false},      {"MouseWheel.txt", false},   {"Latency.txt", true},
    {"Waveform.txt", true},           {"MouseHide.txt", false},    {"YRXexportpath.txt", false},
};

// "ON", "OFF" or a folder path. A longer file is no preference file and reads as the default,
// like a missing one, a FIFO or a device: nothing of it is read.
constexpr size_t kMaxPreferenceBytes = 4096;

bool validIndex(int index)
{
    return index >= 0 && index < numPreferences;
}

bool contentEquals(const juce::MemoryBlock& data, const juce::String& text)
{
    const char* utf8 = text.toRawUTF8();
    const size_t n = text.getNumBytesAsUTF8();
    return data.getSize() == n && (n == 0 || std::memcmp(data.getData(), utf8, n) == 0);
}
} // namespace

Preferences::Preferences(const AppFolders& f) : folders(f) {}

const char* Preferences::fileName(int index)
{
    return validIndex(index) ? preferenceFiles[index].name : "";
}

bool Preferences::defaultValue(int index)
{
    return validIndex(index) && preferenceFiles[index].defaultOn;
}

juce::File Preferences::fileFor(int index) const
{
    return folders.preferencesFolder().getChildFile(fileName(index));
}

void Preferences::keep(int index, bool value)
{
    switch (index)
    {
    case prefOpenGLFast:
        cachedOpenGLFast.store(value, std::memory_order_relaxed);
        break;
    case prefUseMidiInNote:
        cachedMidiInNote.store(value, std::memory_order_relaxed);
        break;
    case prefUseMidiThru:
        cachedMidiThru.store(value, std::memory_order_relaxed);
        break;
    default:
        break;
    }
}

bool Preferences::read(int index)
{
    if (!validIndex(index))
        return false;

    bool value = defaultValue(index);
    // Compared byte for byte: a byte-order mark or a line ending makes it something else.
    juce::MemoryBlock content;
    const auto read = BoundedReader::readFile(fileFor(index), kMaxPreferenceBytes, content);
    // An unreadable file reads as empty, which is neither ON nor a path.
    if (read == BoundedReader::Refusal::none || read == BoundedReader::Refusal::unreadable)
    {
        if (index == prefExportPath)
            value = !contentEquals(content, folders.desktopFolder().getFullPathName());
        else
            value = contentEquals(content, "ON");
    }
    keep(index, value);
    return value;
}

bool Preferences::write(int index, bool on, const char* path)
{
    if (!validIndex(index))
        return false;

    juce::String text;
    if (index == prefExportPath)
    {
        const auto given = juce::String::fromUTF8(path != nullptr ? path : "");
        const bool isFolder = juce::File::isAbsolutePath(given) && juce::File(given).isDirectory();
        text = isFolder ? given : folders.desktopFolder().getFullPathName();
    }
    else
    {
        text = on ? "ON" : "OFF";
    }

    replaceFileContents(fileFor(index), text.toRawUTF8(), text.getNumBytesAsUTF8());
    keep(index, on);
    return true;
}
