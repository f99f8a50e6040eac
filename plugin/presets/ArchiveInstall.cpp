/*
 * Unpacks a zip archive into a folder in separate passes, so that a bad archive is found before
 * the target changes. The archive is loaded into memory, its entries are checked and collected in
 * a list, the target is examined, the entries are inflated into a work folder, and the results are
 * moved across. The later passes follow that list in archive order. The result starts as
 * notAnArchive, and each later way out sets its own outcome first.
 */
#include "plugin/presets/ArchiveInstall.h"

#include "engine/io/BoundedReader.h"
#include "engine/io/FileReplace.h"
#include "plugin/presets/PresetFile.h"

#include <vector>

namespace archive_install
{
bool isSafeEntryName(const juce::String& name)
{
    // Only one trailing "/" is dropped: "a/" is checked as "a", while "a//" leaves "a/", whose
    // empty last part is refused below. A lone "/" becomes empty and is refused at once.
    const juce::String path = name.endsWithChar('/') ? name.dropLastCharacters(1) : name;
    if (path.isEmpty() || path.startsWithChar('/'))
        return false;
    // The split below knows only "/", so "a\..\b" would pass it as one ordinary part although
    // Windows reads three. Hence "\" and ":" are refused on every platform.
    for (const juce::juce_wchar c : path)
        if (c < 0x20 || c == 0x7f || c == '\\' || c == ':')
            return false;
    juce::StringArray parts;
    parts.addTokens(path, "/", "");
    for (const auto& part : parts)
        if (part.isEmpty() || part == "." || part == "..")
            return false;
    return true;
}

namespace
{
// What the later passes need of a checked entry: the index finds its data in the archive, the path
// places it in the work folder and in the target.
struct Entry
{
    int index;
    juce::String path; // without a folder entry's trailing "/"
    bool folder;
};

// True when nothing in `target` on the way to `path` stands in the way of the move: no link
// anywhere on it, folders where folders are needed, and no folder where the file goes.
bool clearWay(const juce::File& target, const Entry& e)
{
    if (target.isSymbolicLink() || (target.exists() && !target.isDirectory()))
        return false;
    juce::StringArray parts;
    parts.addTokens(e.path, "/", "");
    juce::File at = target;
    for (int i = 0; i < parts.size(); ++i)
    {
        at = at.getChildFile(parts[i]);
        const bool last = i == parts.size() - 1;
        // Asked before exists(), because a link whose destination is gone can count as not
        // existing and would then pass as a free way.
        if (at.isSymbolicLink())
            return false;
        // Nothing can lie below a missing part, so the rest of the path is free.
        if (!at.exists())
            return true;
        // An existing plain file is no obstacle here: it is the namesake the move replaces.
        if (last && !e.folder)
            return !at.isDirectory();
        if (!at.isDirectory())
            return false;
    }
    return true;
}
} // namespace

Result install(const juce::File& archive, const juce::File& target)
{
    Result result;
    juce::MemoryBlock content;
    if (BoundedReader::readFile(archive, maxArchiveBytes, content) !=
            BoundedReader::Refusal::none ||
        content.getSize() == 0)
        return result;
    // The stream does not copy the bytes, so content must outlive it and the zip. Checking and
    // inflating both use this one copy in memory, whatever happens to the archive on disk
    // meanwhile.
    juce::MemoryInputStream source(content.getData(), content.getSize(), false);
    juce::ZipFile zip(source);
    result.entries = zip.getNumEntries();
    if (result.entries == 0)
        return result;
    if (result.entries > maxEntries)
    {
        result.outcome = Outcome::tooLarge;
        return result;
    }

    // Every entry is checked before any is written.
    std::vector<Entry> entries;
    juce::uint64 total = 0;
    for (int i = 0; i < result.entries; ++i)
    {
        const auto* z = zip.getEntry(i);
        if (z == nullptr || z->isSymbolicLink || !isSafeEntryName(z->filename))
        {
            result.outcome = Outcome::unsafeEntry;
            return result;
        }
        const bool folder = z->filename.endsWithChar('/');
        // A negative size is refused before the cast, since adding uint64(-1) to a total of 10
        // would wrap to 9. Two entries of 150 MiB each pass and then fail: the second brings the
        // total to 300 MiB, over the bound of 256.
        if (z->uncompressedSize < 0 ||
            (total += juce::uint64(z->uncompressedSize)) > maxUncompressedBytes)
        {
            result.outcome = Outcome::tooLarge;
            return result;
        }
        entries.push_back({i, folder ? z->filename.dropLastCharacters(1) : z->filename, folder});
    }

    // The way into the target depends only on the names: blocked, nothing is inflated.
    for (const auto& e : entries)
        if (!clearWay(target, e))
        {
            result.outcome = Outcome::writeFailed;
            return result;
        }

    const juce::File parent = target.getParentDirectory();
    if (!parent.isDirectory())
    {
        result.outcome = Outcome::writeFailed;
        return result;
    }
    // Placed beside the target, so normally on the same volume, where moving a file is a rename
    // and not a copy.
    const juce::File work = preset_files::uniqueWorkName(parent, "install", {});
    // Set up before the folder is created, so every return from here on, the successful one
    // included, removes it with whatever it still holds.
    preset_files::ScopedRemoval removal(work);
    if (!work.createDirectory().wasOk())
    {
        result.outcome = Outcome::writeFailed;
        return result;
    }

    for (const auto& e : entries)
    {
        const juce::File place = work.getChildFile(e.path);
        if (e.folder)
        {
            // Succeeds for a folder that already exists, so a folder listed twice, or after one of
            // its files, does no harm.
            if (!place.createDirectory().wasOk())
            {
                result.outcome = Outcome::writeFailed;
                return result;
            }
            continue;
        }
        juce::MemoryBlock data;
        const auto read = BoundedReader::readZipEntry(zip, e.index, maxUncompressedBytes, data);
        if (read != BoundedReader::Refusal::none)
        {
            result.outcome =
                read == BoundedReader::Refusal::tooLarge ? Outcome::tooLarge : Outcome::badEntry;
            return result;
        }
        // A second entry of the same name, or a file where a folder was, fails here.
        if (!place.getParentDirectory().createDirectory().wasOk() ||
            !writeNewFile(
                place, [&data](juce::OutputStream& out)
                { return data.getSize() == 0 || out.write(data.getData(), data.getSize()); }))
        {
            result.outcome = Outcome::writeFailed;
            return result;
        }
    }

    // Folders first, then each file over its namesake in one step.
    if (!target.createDirectory().wasOk())
    {
        result.outcome = Outcome::writeFailed;
        return result;
    }
    for (const auto& e : entries)
    {
        // An archive may hold "a/b.txt" without an entry for "a/", so a file's parent folder is
        // created here as well.
        const juce::File to = target.getChildFile(e.path);
        const bool moved = e.folder ? to.createDirectory().wasOk()
                                    : to.getParentDirectory().createDirectory().wasOk() &&
                                          work.getChildFile(e.path).replaceFileIn(to);
        if (!moved)
        {
            result.outcome = Outcome::writeFailed;
            return result;
        }
    }
    result.outcome = Outcome::installed;
    return result;
}
} // namespace archive_install
