#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>
#include <functional>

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

// Writes a new file that no reader sees half-made: `fill` writes the content into a hidden
// temporary file beside `target`, which then takes the target's name in one step. An existing
// file of that name is never opened or replaced: the call then fails and leaves it as it is, and
// so it does when the folder is missing or not writable, when `fill` returns false or when the
// stream reports an error. The temporary file never outlives the call. Off the audio thread.
bool writeNewFile(const juce::File& target, const std::function<bool(juce::OutputStream&)>& fill);

// Test seam: while armed, every replacement and every new file writes this many bytes of its data
// to the temporary file and then fails as a full disk would, so that a test can show what a write
// that breaks off leaves behind (the tests run with rights that no permission setting takes away).
// A negative count disarms it.
void armFileReplaceFault(int64_t bytesBeforeFailure);
