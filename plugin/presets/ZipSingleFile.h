#pragma once

#include <juce_core/juce_core.h>

// Writes a new zip archive holding `source` as its one entry, deflated at level 9 with the
// source's modification time, under its path relative to the archive's folder (its plain file
// name when both lie in the same folder). An archive already there is replaced. False, with no
// archive left, when the source cannot be read or the archive cannot be written.
//
// Archives that come from outside are read through engine/io/BoundedReader.h, never here.
bool zipSingleFile(const juce::File& source, const juce::File& archive);
