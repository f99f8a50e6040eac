#pragma once

#include <juce_core/juce_core.h>

#include <string>
#include <unordered_set>
#include <vector>

// The order of preset names: the text after the last "/" and before the last ".txt", compared
// ignoring case, with " 0" appended to a name whose trailing number is 0 so that a name without
// a number sorts just before its numbered variants. Numbers compare as text (Take 10 < Take 2).
bool presetEntryNameLess(const juce::String& a, const juce::String& b);

// The name with " 0" appended when its trailing integer value is 0.
juce::String presetSortKey(juce::String key);

// One sub-folder of the preset folder as the preset browser lists it: its name (the view's
// caption) and the names of the presets found in it, kept in preset name order.
struct PresetFolderGroup
{
    bool isInitialised = false;
    juce::String folderName;
    juce::String folderPath;
    std::vector<juce::String> entryNames;

    // Takes the preset when the group is new or has this folder name (ignoring case); a name
    // already present (ignoring case) is not added twice. False when the folder is another one.
    // A scan that adds many names passes keepSorted false and sorts once at its end.
    bool addEntryIfAbsent(const juce::String& folder, const juce::String& path,
                          const juce::String& presetName, bool keepSorted = true);
    void sortEntries();

private:
    // The names in lower case, for the presence test (relearnt when entryNames was changed
    // from outside).
    std::unordered_set<std::string> known;
};
