#pragma once

#include "plugin/appdata/AppFolders.h"

#include <juce_core/juce_core.h>

// A preset pack's archive is named the product name + "_PACK_" + the pack name + ".zip",
// compared case-sensitively. The drop, the chooser and the preset bar read the name here.
namespace PresetPackName
{
// Shorter pack names are not offered for import.
constexpr int minLength = 2;

inline juce::String prefix()
{
    return juce::String(AppFolders::productName) + "_PACK_";
}

// The pack name of a file name, empty unless the file is named as a pack.
inline juce::String ofFileName(const juce::String& fileName)
{
    static const juce::String zipExtension = ".zip";
    const juce::String start = prefix();
    if (!fileName.startsWith(start) || !fileName.endsWith(zipExtension))
        return {};
    return fileName.fromFirstOccurrenceOf(start, false, false)
        .upToLastOccurrenceOf(zipExtension, false, false);
}
} // namespace PresetPackName
