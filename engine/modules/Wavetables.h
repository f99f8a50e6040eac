#pragma once

#include <cstdint>

class CurveTable;
class Shape;

// The 39 single-cycle wavetables of the slot oscillator bank, 1024 samples each, in slot order
// ("Sin 1" to "Pul 4"). They do not depend on the rate, so they are built once per process.
namespace modules
{

constexpr int32_t wavetableCount = 39;
constexpr int32_t wavetableLen = 1024;

// The builder's waveform kind of each slot.
extern const int8_t wavetableKinds[wavetableCount];

// Writes the table of a waveform kind into dst (1024 samples). The drawn kinds (10 to 17)
// evaluate their curve through the given table, which the evaluation's cache writes to.
void buildWavetables(float* dst, int32_t kind, CurveTable& curves);

// Appends a segment given in the shape library's encoding (x times 64, the others times 100000);
// nothing when the shape has no segment list.
void appendWavetableStep(Shape& shape, double x0, double y0, double cx, double cy, double x1,
                         double y1);

// The table of a slot (0 to 38). The first call builds all of them, with a curve table of its
// own, under the one-time initialisation of a function-local object; later calls only read.
const float* wavetable(int32_t slot);

} // namespace modules
