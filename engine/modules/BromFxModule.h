#pragma once

#include "engine/modules/ModuleContract.h"

#include <cstdint>

// Effect type 17, "BROM FX": created, re-rated and deleted like every module, but never run: its
// 42 parameters exist and their generators move, and a unit of this type leaves the audio as it
// came. Nothing reads its zeroed state.
class BromFxModule
{
public:
    explicit BromFxModule(double sampleRate);

    // A rate below 2000 Hz is taken as 44100 Hz.
    void setSampleRate(double rate);
    double getSampleRate() const { return rate; }

private:
    double rate;
    float blockA[modules::maxModuleBlock] = {};
    float blockB[modules::maxModuleBlock] = {};
};

// Blends the value blocks a and b by a third, curve, into the engine's scratch row `row`
// (engine.scratchRow(row), 64 floats) and returns it, or returns a itself. Strides follow the
// varies convention (0: one constant value at element 0, 1: one value per sample); count is 1 to
// 64. Single precision, the weight unclamped (a curve outside 0 to 1 extrapolates).
//
// - A curve that is exactly 0 at its first, middle (count / 2) and last sample counts as 0 for
//   the whole block: a is returned and aStride is left as it is.
// - All three constant: one value, row[0] = (1 - c) a + c b; aStride stays 0.
// - Otherwise per sample, each input advancing by its own stride; aStride becomes 1.
template <class Engine>
const float* crossfadeByCurve(Engine& engine, const float* a, int32_t& aStride, const float* b,
                              int32_t bStride, const float* curve, int32_t curveStride, int32_t row,
                              int32_t count)
{
    if (curve[0] == 0.0f && curve[(count - 1) * curveStride] == 0.0f &&
        curve[(count / 2) * curveStride] == 0.0f)
        return a;
    float* out = engine.scratchRow(row);
    if (aStride == 0 && bStride == 0 && curveStride == 0)
    {
        const float c = curve[0];
        out[0] = (1.0f - c) * a[0] + c * b[0];
        return out;
    }
    for (int32_t k = 0; k < count; ++k)
    {
        const float c = curve[k * curveStride];
        out[k] = (1.0f - c) * a[k * aStride] + c * b[k * bStride];
    }
    aStride = 1;
    return out;
}
