#include "gui/shell/PresetFolderGroup.h"

#include <algorithm>

juce::String presetSortKey(juce::String key)
{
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
                                         const juce::String& presetName)
{
    if (!isInitialised)
    {
        folderName = folder;
        folderPath = path;
        isInitialised = true;
        entryNames.push_back(presetName);
        return true;
    }
    if (!folderName.equalsIgnoreCase(folder))
        return false;
    const bool present =
        std::any_of(entryNames.begin(), entryNames.end(),
                    [&](const juce::String& n) { return n.equalsIgnoreCase(presetName); });
    if (!present)
    {
        entryNames.push_back(presetName);
        std::stable_sort(entryNames.begin(), entryNames.end(), presetEntryNameLess);
    }
    return true;
}
