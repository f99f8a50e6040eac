#pragma once

namespace mfx::dsp::iir
{

// x clamped to [-1.5, 1.5], then x (1 - 4/27 x^2): spans [-1, 1] with zero slope at the clamps.
inline float softClipCubic(float x)
{
    x = (x < -1.5f) ? -1.5f : (x > 1.5f) ? 1.5f : x;
    return x * (1 - 0.14814815f * x * x);
}

// In place: clamp to [-5, 2]; negative samples x + 0.1 x^2, the others x - 0.25 x^2.
// Any length; nothing past nbrSpl is read or written.
void shapeAsymQuadBlock(float buf[], int nbrSpl);

} // namespace mfx::dsp::iir
