#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>

// Replaces the whole content of `target` so that a failed write leaves the previous file: the
// data goes to a hidden temporary file beside it, which is then moved over the target. Fails,
// leaving everything as it was, when the target is a folder or the folder is not writable.
bool replaceFileContents(const juce::File& target, const void* data, size_t size);
