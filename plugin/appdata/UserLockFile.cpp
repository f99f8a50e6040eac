#include "plugin/appdata/UserLockFile.h"

#include "plugin/appdata/FileReplace.h"

juce::File userLockFile(const AppFolders& folders)
{
    return folders.preferencesFolder().getChildFile("userlock.txt");
}

void loadUserLockFlags(const AppFolders& folders, bool flags[numUserLockFlags])
{
    const auto file = userLockFile(folders);
    if (file.existsAsFile())
    {
        juce::MemoryBlock content;
        file.loadFileAsData(content);
        const auto* text = static_cast<const char*>(content.getData());
        for (int i = 0; i < numUserLockFlags; ++i)
            flags[i] = static_cast<size_t>(i) < content.getSize() && text[i] == '1';
        return;
    }

    for (int i = 0; i < numUserLockFlags; ++i)
        flags[i] = true;
    writeUserLockFile(folders, flags);
}

void writeUserLockFile(const AppFolders& folders, const bool flags[numUserLockFlags])
{
    char text[numUserLockFlags];
    for (int i = 0; i < numUserLockFlags; ++i)
        text[i] = flags[i] ? '1' : '0';
    replaceFileContents(userLockFile(folders), text, sizeof(text));
}
