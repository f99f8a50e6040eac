/*
 * Writes each built-in preset line to a text file named after the name inside that line, and
 * counts the files written.
 */
#include "plugin/presets/FactoryPresets.h"

#include "engine/io/FileReplace.h"
#include "plugin/presets/PresetFile.h"

int installFactoryPresets(const juce::File& presetsFolder)
{
    const FactoryPresetTable& table = factoryPresetTable();
    int written = 0;
    for (int i = 0; i < table.count; ++i)
    {
        const juce::String line = juce::String::fromUTF8(table.lines[i]);
        const juce::String name = preset_files::nameOfLine(line);
        const juce::File file = presetsFolder.getChildFile(name + preset_files::extension);
        // The names are ours; still, none may lead out of the folder.
        if (name.isEmpty() || !file.isAChildOf(presetsFolder))
            continue;
        // For a name like "Bass/Sub" the folder "Bass" is made first.
        if (name.containsChar('/'))
            file.getParentDirectory().createDirectory();
        // The size is in UTF-8 bytes, not characters, as an accented letter takes more than one.
        if (replaceFileContents(file, line.toRawUTF8(), line.getNumBytesAsUTF8()))
            ++written;
    }
    return written;
}
