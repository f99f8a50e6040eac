#include "plugin/appdata/UserLockFile.h"

#include "engine/io/FileReplace.h"
#include "engine/io/BoundedReader.h"

juce::File userLockFile(const AppFolders& folders)
{
    return folders.preferencesFolder().getChildFile("userlock.txt");
}

void loadUserLockFlags(const AppFolders& folders, bool flags[numUserLockFlags])
{
    // Characters past the 256th are ignored, so they are not read either.
    juce::MemoryBlock content;
    const auto read = BoundedReader::readFileHead(userLockFile(folders), numUserLockFlags, content);
    if (read == BoundedReader::Refusal::none || read == BoundedReader::Refusal::unreadable)
    {
        const auto* text = static_cast<const char*>(content.getData());
        for (int i = 0; i < numUserLockFlags; ++i)
            flags[i] = static_cast<size_t>(i) < content.getSize() && text[i] == '1';
        return;
    }

    for (int i = 0; i < numUserLockFlags; ++i)
        flags[i] = true;
    // A FIFO or a device in its place reads as the default and is left alone.
    if (read == BoundedReader::Refusal::missing)
        writeUserLockFile(folders, flags);
}

void writeUserLockFile(const AppFolders& folders, const bool flags[numUserLockFlags])
{
    char text[numUserLockFlags];
    for (int i = 0; i < numUserLockFlags; ++i)
        text[i] = flags[i] ? '1' : '0';
    replaceFileContents(userLockFile(folders), text, sizeof(text));
}
