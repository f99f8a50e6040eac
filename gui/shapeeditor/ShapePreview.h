#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <memory>

class CurveTable;
class Shape;
class ShapeGenerator;

// The sampled picture of one shape that a thumbnail draws, without the component: at most 1024
// values in [0, 1], one per pixel column of the thumbnail. Message thread.
namespace shapepreview
{
constexpr int kMaxPoints = 1024;
using Values = std::array<float, kMaxPoints>;

// The number of preview points of a thumbnail `width` pixels wide: one per column of its frame.
int pointsForWidth(int width);

// Samples shape onto the first n values (n within [1, kMaxPoints]). The start of every segment is
// stored at its own cell first, so a vertical step that falls between two sample positions keeps
// both its corner values; a shape without segments gives all zeros.
void render(const Shape& shape, int n, CurveTable& table, Values& out);

// The preview cell the drawing starts at for a start offset st: the shape is drawn rotated so
// that its start offset comes first. Always within [0, n).
int startCell(float st, int n);

// The shape a morph set shows at an animated position p in [0, 2] (it runs forth and back):
// library shape k exactly at a node, else the morph between the two neighbours. Null when the
// set holds no shape.
std::unique_ptr<Shape> morphAt(const ShapeGenerator& set, float position);
} // namespace shapepreview

// The accent colour of a generator's colour index: a muted tint of one of twenty hues, grey for
// any other index.
juce::Colour accentColour(int index);
