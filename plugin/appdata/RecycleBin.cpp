/*
 * Moves a file or folder to the user's trash. On Linux and BSD the code keeps the freedesktop
 * layout itself: it first claims a record under "info", then moves the item to the matching name
 * under "files", and takes the record back if the move fails. Other platforms leave the whole job
 * to JUCE.
 */
#include "plugin/appdata/RecycleBin.h"

#include "engine/io/FileReplace.h"

#include <cstdlib>

juce::String trashInfoPath(const juce::String& fullPath)
{
    static const char* const hex = "0123456789ABCDEF";
    juce::String out;
    for (const char* p = fullPath.toRawUTF8(); *p != 0; ++p)
    {
        // Unsigned, because a negative char would index before the start of the hex table.
        const auto c = static_cast<unsigned char>(*p);
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.' || c == '~' ||
                           c == '/';
        // Works on UTF-8 bytes: a space becomes %20, and "é" (bytes C3 A9) becomes %C3%A9. Slashes
        // stay, so the path keeps its structure.
        if (plain)
            out << juce::String::charToString(static_cast<juce::juce_wchar>(c));
        else
            out << "%" << juce::String::charToString(hex[c >> 4])
                << juce::String::charToString(hex[c & 15]);
    }
    return out;
}

juce::File freedesktopTrashFolder()
{
    const char* data = std::getenv("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is ignored as if it were unset.
    if (data != nullptr && juce::File::isAbsolutePath(juce::String::fromUTF8(data)))
        return juce::File(juce::String::fromUTF8(data)).getChildFile("Trash");
    return juce::File::getSpecialLocation(juce::File::userHomeDirectory)
        .getChildFile(".local/share/Trash");
}

namespace
{
// The record of one trashed item; false when info/<name>.trashinfo is already someone's.
bool claimInfo(const juce::File& info, const juce::File& item)
{
    const juce::String text =
        "[Trash Info]\nPath=" + trashInfoPath(item.getFullPathName()) +
        "\nDeletionDate=" + juce::Time::getCurrentTime().formatted("%Y-%m-%dT%H:%M:%S") + "\n";
    return writeNewFile(info, [&text](juce::OutputStream& out)
                        { return out.write(text.toRawUTF8(), text.getNumBytesAsUTF8()); });
}

bool moveToFreedesktopTrash(const juce::File& item)
{
    const juce::File trash = freedesktopTrashFolder();
    const juce::File files = trash.getChildFile("files");
    const juce::File infos = trash.getChildFile("info");
    if (!files.createDirectory().wasOk() || !infos.createDirectory().wasOk())
        return false;

    const juce::String stem = item.getFileNameWithoutExtension();
    const juce::String extension = item.getFileExtension();
    // A bounded search: past this many namesakes the bin is in a state we leave alone.
    constexpr int maxNamesakes = 10000;
    for (int n = 1; n <= maxNamesakes; ++n)
    {
        // For "take.wav" the names tried are "take.wav", "take.2.wav", "take.3.wav" and so on.
        const juce::String name =
            n == 1 ? item.getFileName() : stem + "." + juce::String(n) + extension;
        const juce::File info = infos.getChildFile(name + ".trashinfo");
        const juce::File place = files.getChildFile(name);
        if (place.exists() || info.exists() || !claimInfo(info, item))
            continue;
        // Looked at again after the claim, since an item may have appeared there meanwhile and
        // moveFileTo would replace it.
        if (place.exists() || !item.moveFileTo(place))
        {
            // Without this, the trash would list an item that never arrived.
            info.deleteFile();
            return false;
        }
        return true;
    }
    return false;
}
} // namespace

bool moveToRecycleBin(const juce::File& item)
{
    if (!item.exists())
        return false;
#if JUCE_LINUX || JUCE_BSD
    return moveToFreedesktopTrash(item);
#else
    return item.moveToTrash();
#endif
}
