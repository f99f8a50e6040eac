#pragma once

#include "engine/shapes/Shape.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <vector>

// What the library browser reads from a generator's shape folder: the shape files, ordered by
// their number of segments, and the morph sets that the window's save writes ("<base>_0.xml" to
// "<base>_9.xml").

struct ShapeFileEntry
{
    juce::File file;
    juce::String name; // the file name without folder and extension
    std::unique_ptr<Shape> shape;
};

// The readable shape files "*.xml" of `folder` (plain files, not recursive, hidden ones left out).
// The folder is read in name order first, so that files of equal segment count keep one order on
// every system; the list is then sorted stably by segment count. A file that is not a readable
// shape is skipped: it has no shape to show or to sort by.
std::vector<ShapeFileEntry> loadShapeFolder(const juce::File& folder);

// A morph set: positions in the file list, the "_0" file first, then the files of the digits 1 to
// 9 that are present, in digit order.
struct MorphSetFiles
{
    std::vector<int> members;
};

// The morph sets of a file list, in the order of their "_0" files. Each file joins one set at most;
// a digit file without its "_0" file belongs to none.
std::vector<MorphSetFiles> groupMorphSets(const std::vector<ShapeFileEntry>& files);

namespace morphfiles
{
constexpr int kMaxShapes = 10; // digits 0 to 9

// The base name of a morph set's "_0" file ("Curve A_" for "Curve A_0.xml"), or empty when the
// file is not named like one.
juce::String baseNameOf(const juce::File& zeroFile);

// The files of the morph set that `zeroFile` starts: base + digit + ".xml" in the same folder, for
// the digits 0 to 9, that exist as plain files. Empty when `zeroFile` is not a "_0.xml" file or
// does not exist.
std::vector<juce::File> setFiles(const juce::File& zeroFile);

// Deletes exactly the files of setFiles(zeroFile); returns how many went.
int deleteSet(const juce::File& zeroFile);
} // namespace morphfiles
