/*
 * Collects the preset names of one folder, without duplicates that differ only in case, and orders
 * them by a key built from the bare file name.
 */
#include "gui/shell/PresetFolderGroup.h"

#include <algorithm>

juce::String presetSortKey(juce::String key)
{
    // "Bass" becomes "Bass 0" and so sorts before "Bass 1"; the comparison is by character, so
    // "Bass 10" precedes "Bass 2".
    if (key.getTrailingIntValue() == 0)
        key << " 0";
    return key;
}

namespace
{
juce::String entryKey(const juce::String& s)
{
    juce::String key = s.fromLastOccurrenceOf("/", false, false);
    if (key.contains(".txt"))
        key = key.upToLastOccurrenceOf(".txt", false, false);
    return presetSortKey(key);
}
} // namespace

bool presetEntryNameLess(const juce::String& a, const juce::String& b)
{
    return entryKey(a).compareIgnoreCase(entryKey(b)) < 0;
}

bool PresetFolderGroup::addEntryIfAbsent(const juce::String& folder, const juce::String& path,
                                         const juce::String& presetName, bool keepSorted)
{
    // The first call fixes the folder; later calls for another folder return false and change
    // nothing.
    if (!isInitialised)
    {
        folderName = folder;
        folderPath = path;
        isInitialised = true;
    }
    else if (!folderName.equalsIgnoreCase(folder))
        return false;
    if (known.size() != entryNames.size())
    {
        // Names put in from outside: the presence test learns them once.
        known.clear();
        for (const auto& n : entryNames)
            known.insert(n.toLowerCase().toStdString());
    }
    if (known.insert(presetName.toLowerCase().toStdString()).second)
    {
        entryNames.push_back(presetName);
        if (keepSorted)
            sortEntries();
    }
    // True means the folder matched, even when the name was already present.
    return true;
}

void PresetFolderGroup::sortEntries()
{
    std::stable_sort(entryNames.begin(), entryNames.end(), presetEntryNameLess);
}
