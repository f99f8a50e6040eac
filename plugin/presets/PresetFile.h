#pragma once

#include "plugin/commands/CommandIds.h"

#include <juce_core/juce_core.h>

// Preset files: one line of UTF-8 text, no line ending,
//
//     <instance name>_PRESET:<Base64 of a zip archive>:END<name>(A<two digits>)
//
// where the archive holds one entry, "<file stem>.xml", the xml blob of a "PRESET" element, and
// <name> is the file's stem (after an optional folder text). The header and the Base64 hold no
// ":", so a reader finds the pieces by the first and the last ":".
//
// File work only: nothing here touches the engine. Loading and saving as a whole (the engine's
// side through the exchange gate, the replies, the push to the host) is the processor's
// (VexoAudioProcessor::loadPresetFile, savePresetFile).
//
// Temporary files are ours alone: hidden names with a random part, unique per operation, in the
// folder of the preset concerned, removed on every path. The name of the entry inside an
// archive chooses nothing: the entry's data goes to a temporary file of ours.
namespace preset_files
{
constexpr const char* headerSuffix = "_PRESET";
constexpr const char* endMarker = ":END";
constexpr const char* extension = ".txt";

// The result of checking a preset file: 0, or the id of the reply that reports the failure.
enum LoadResult : int
{
    loaded = 0,
    wrongHeader = ReplyId::presetWrongHeader,   // not the expected header (another product)
    noEnd = ReplyId::presetNoEnd,               // the text after the last ":" is not "END..."
    badPayload = ReplyId::presetBadPayload,     // not strict Base64, too large, or no temp zip
    notExtracted = ReplyId::presetNotExtracted, // not exactly one usable entry, or no folder
    zipMissing = ReplyId::presetZipMissing,     // the temporary zip is gone after decoding
    xmlMissing = ReplyId::presetXmlMissing,     // the extracted state is gone when applied
    badPath = ReplyId::presetBadPath,           // empty path, or a folder
    tooShort = ReplyId::presetTooShort,         // 9 characters or fewer
};

// "(A", "1" with the flag else "0", "0)".
juce::String buildPresetTag(bool flag);

// The preset name of a line: after the last ":END", up to its last "(".
juce::String nameOfLine(const juce::String& line);

// The largest preset file read (the Base64 of the largest accepted archive, with room for the
// header, the name and the tag).
size_t maxPresetFileBytes();

// The line for the xml blob of a "PRESET" element. The blob is zipped as "<stem>.xml" inside a
// temporary folder of ours in `workParent`; the entry's time is the temporary file's
// modification time, or `entryTime` when given (for reproducible factory presets). False when
// no archive could be made.
bool encodePresetLine(const juce::MemoryBlock& blob, const juce::String& stem,
                      const juce::String& namePrefix, const juce::String& header,
                      const juce::String& tag, const juce::File& workParent, juce::String& line,
                      const juce::Time* entryTime = nullptr);

// Writes the preset file `target` (".txt") for the blob: the line goes to a temporary file
// beside it that is then moved over it, so a failure leaves the previous file as it was.
bool exportPresetFile(const juce::MemoryBlock& blob, const juce::File& target,
                      const juce::String& header, const juce::String& tag,
                      const juce::String& namePrefix = {});

// Checks a preset file in the order of the result codes and, when it passes, extracts the xml
// blob it carries into a temporary file of ours in its folder (`extracted`; the caller reads and
// deletes it). Nothing else is left behind, whatever the outcome.
int importPresetFile(const juce::File& path, const juce::String& expectedHeader,
                     juce::File& extracted);

// A hidden file or folder name of ours in `folder` that nothing uses yet.
juce::File uniqueWorkName(const juce::File& folder, const juce::String& purpose,
                          const juce::String& suffix);

// Deletes a file or folder (with what it holds) when it goes out of scope.
class ScopedRemoval
{
public:
    explicit ScopedRemoval(juce::File f = {}) : file(std::move(f)) {}
    ~ScopedRemoval() { remove(); }
    ScopedRemoval(const ScopedRemoval&) = delete;
    ScopedRemoval& operator=(const ScopedRemoval&) = delete;
    void reset(juce::File f)
    {
        remove();
        file = std::move(f);
    }
    // Keeps the file: it is someone else's to remove now.
    void release() { file = juce::File(); }
    void remove()
    {
        if (file != juce::File())
            file.deleteRecursively();
        file = juce::File();
    }

private:
    juce::File file;
};
} // namespace preset_files
