#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>

// What a replacement does when a folder stands where the file goes.
enum class FolderAtTarget
{
    refuse,         // fail, leaving the folder
    replaceIfEmpty, // an empty folder gives way to the file; one with content stays
};

// Replaces the whole content of `target` so that a failed write leaves the previous file: the
// data goes to a hidden temporary file beside it, which is then moved over the target in one
// step, so a reader sees the old file or the new one, never half of one. Fails, leaving
// everything as it was, when a folder is in the way (see FolderAtTarget) or the folder is not
// writable.
bool replaceFileContents(const juce::File& target, const void* data, size_t size,
                         FolderAtTarget folder = FolderAtTarget::refuse);

// Test seam: while armed, every replacement writes this many bytes of its data to the temporary
// file and then fails as a full disk would, so that a test can show what a write that breaks
// off leaves behind (the tests run with rights that no permission setting takes away). A
// negative count disarms it.
void armFileReplaceFault(int64_t bytesBeforeFailure);
