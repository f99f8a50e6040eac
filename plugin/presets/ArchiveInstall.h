#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>

// Installs the files of a zip archive that comes from outside (a preset pack, a content update)
// into a folder, all or nothing:
//
// 1. The archive is read through the bounded reader and every entry is checked before anything
//    is written: no link entry; a name that is a plain relative path (not empty, not absolute, no
//    drive letter or other ":", no "\", no "." or ".." or empty part, no control character); at
//    most maxEntries entries, their declared sizes adding up to at most maxUncompressedBytes.
// 2. Nothing in the target that the move would pass through may be a link or a file where a
//    folder is needed, nor a folder where a file goes.
// 3. The entries are written, in entry order, into a fresh hidden folder beside the target, each
//    inflated only up to the size it declares.
// 4. Only when every entry was written are the files moved, one by one, over their namesakes in
//    the target (created when missing); every other file of the target stays as it is, and the
//    target is never replaced as a whole.
//
// A failure before the first move leaves the target as it was (not even created); a move that
// fails keeps the files moved before it, each whole, and leaves the rest of the target as it
// was. The hidden folder is removed either way.
// Message thread or any thread that is not the audio thread.
namespace archive_install
{
constexpr size_t maxArchiveBytes = size_t(64) << 20;
constexpr size_t maxUncompressedBytes = size_t(256) << 20;
constexpr int maxEntries = 4096;

enum class Outcome
{
    installed,
    notAnArchive, // missing, unreadable, too large, not a zip, or a zip without entries
    unsafeEntry,  // a name or kind of entry that could lead outside the target
    tooLarge,     // too many entries, or more data than the bound
    badEntry,     // an entry that does not inflate to its declared size
    writeFailed,  // the hidden folder or an entry could not be written, or the move failed
};

struct Result
{
    Outcome outcome = Outcome::notAnArchive;
    int entries = 0; // the archive's entries, files and folders alike
    bool ok() const { return outcome == Outcome::installed; }
};

Result install(const juce::File& archive, const juce::File& target);

// Whether an entry name is a plain relative path as step 1 describes (a trailing "/" marks a
// folder entry and is allowed).
bool isSafeEntryName(const juce::String& name);
} // namespace archive_install
