#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <functional>

// Where the chain's takes leave the plug-in, and the two things an export asks of the system: the
// wall clock that names its files and the opening of a folder in the system's file browser. The
// processor makes one from its application-data folders and lends it to the units of its tree;
// tests make their own with temporary folders, a fixed clock and an opener that only records.
// Read on the export threads (the volume module's own, the background worker), never on the
// audio thread; nothing in it changes once it is lent out.
struct ExportPlaces
{
    // The volume module's takes, and the recorder's folder when no other is chosen.
    juce::File desktop;
    // Where a take goes when the desktop refuses it: "Exports" in the product's folder.
    juce::File fallback;
    // The preference file that names the recorder's export folder ("YRXexportpath.txt").
    juce::File exportFolderPreference;

    // Milliseconds since 1970, UTC; names are made from its local time.
    std::function<int64_t()> now = [] { return juce::Time::currentTimeMillis(); };
    std::function<bool(const juce::File&)> openFolder = [](const juce::File& folder)
    { return folder.startAsProcess(); };

    static constexpr const char* fallbackFolderName = "Exports";
};
