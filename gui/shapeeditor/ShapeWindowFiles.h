#pragma once

#include "engine/shapes/EditableShape.h"
#include "engine/shapes/Shape.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <optional>
#include <vector>

class AppFolders;
class CurveTable;
class ShapeGenerator;

// The shape editor window's file work: the clipboard's copy and paste of a range of the edited
// shape, the morph sets that SAVE MORPH SHAPE writes, and the round trip through the shape file
// form that CHOP ALL SHAPES gives every library shape.
namespace shapewindow
{
// The generator mode's shape folder: "SEQ" for sequences, "ENV" for envelopes, "LFO" otherwise.
juce::File shapeFolderForMode(const AppFolders& folders, int mode);

struct Range
{
    float start = 0.0f;
    float end = 1.0f;
};

// The range that copy and paste work on: the block selection when there is one (ends in either
// order), else the whole shape; none for a selection of zero width.
std::optional<Range> editRange(bool blockSelect, float selectionStart, float selectionEnd);

// The part of `shape` within the range, stretched to [0, 1].
std::unique_ptr<EditableShape> copyPart(const EditableShape& shape, Range range, CurveTable& table);

// Writes `part` as the shape clipboard in the shapes folder, in the settings of `bound`.
bool writeClipboard(const ShapeGenerator& bound, const EditableShape& part,
                    const juce::File& shapesFolder);

// Squeezes `pasted` into the range of `current`; the curve outside the range stays.
void pasteInto(EditableShape& current, const Shape& pasted, Range range, CurveTable& table);

// The base name of a morph set saved at `when`: "Curve " + the local date and time with every
// ':' replaced by '_', + "_". When that base already names a file of the folder (a second save
// in the same second), " (2)", " (3)" ... go before the last "_", so the first save keeps its
// files.
juce::String morphBaseName(const juce::File& folder, juce::Time when);

// Writes every library shape of `generator` into `folder` as one morph set; returns the base name
// used, empty for an empty library.
juce::String saveMorphSet(const ShapeGenerator& generator, const juce::File& folder,
                          juce::Time when);

// Every library shape written in the shape file form and read back, as CHOP ALL SHAPES sends
// them; a temporary file of its own carries them, so the user's clipboard stays as it was. A
// shape that does not come back is null.
std::vector<std::unique_ptr<Shape>> shapesThroughFileForm(const ShapeGenerator& generator);
} // namespace shapewindow
