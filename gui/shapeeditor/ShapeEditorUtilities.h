#pragma once

#include "plugin/commands/PostCommand.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <memory>

class AppFolders;
class Shape;
class ShapeGenerator;

// Small operations that the shape editor's panels share.

// The generator's address as commands carry it (its rack, level, effect and generator ids).
GeneratorAddress addressOf(const ShapeGenerator& generator);

// The shapes folder's "SEQ" and "ENV" subfolders (morph shapes of sequence and envelope
// generators), created when missing.
juce::File getSeqShapesFolder(const AppFolders& folders);
juce::File getEnvShapesFolder(const AppFolders& folders);

// Posts command setShapeResampled: the processor replaces library shape `index` of the generator
// at `address` by `shape`, first resampled into `segments` segments when that is above 0. The
// record owns the shape.
void postReplaceLibraryShape(POST_COMMAND& queue, GeneratorAddress address, int index, int segments,
                             std::unique_ptr<Shape> shape);

// The item order that an array's drag-to-reorder keeps: for each new place, the old index.
struct ItemOrder
{
    static constexpr int kMaxItems = 32;
    int32_t positions[kMaxItems] = {};
};

// A new array of itemCount entries copied from the order (at most its 32), ready to travel with
// command reorderShapes; null for fewer than 2 items, so that no reorder is posted.
std::unique_ptr<int32_t[]> copyOrder(int itemCount, const ItemOrder& order);
