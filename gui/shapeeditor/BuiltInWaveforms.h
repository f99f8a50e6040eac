#pragma once

#include "engine/shapes/Shape.h"

// The twelve waveforms that the library browser offers beside the user's shape files: squares,
// pulse and ramps drawn by hand, and sines and arches made of eight bent segments.
namespace builtinwave
{
constexpr int kCount = 12;
constexpr int kFormulaSegments = 8;

// The formula of waveforms 2, 3 and 6 to 9 at x; 0.5 for every other index.
float valueAt(float x, int index);

// Waveform `index` (0 to 11); the straight default line for any other index.
Shape make(int index);
} // namespace builtinwave
