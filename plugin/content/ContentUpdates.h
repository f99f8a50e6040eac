#pragma once

#include <juce_core/juce_core.h>

// Choice of a content update among the files of the update folder.
namespace content_updates
{
// The name prefix of an update file: the product name, then "_UPDATE_".
juce::String filePrefix();

// The number of an update file name (without extension), or -1 when the name is no update file
// (wrong prefix, or a "ReadMe").
int updateNumber(const juce::String& nameWithoutExtension);

// The file with the largest number in the folder, when that number lies in 101 to 199 and the
// file exists; otherwise a default File (use the built-in copy).
juce::File chooseUpdateFile(const juce::File& updateFolder);
} // namespace content_updates
