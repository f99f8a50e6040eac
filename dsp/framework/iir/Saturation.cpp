/*
 * Shapes a buffer in place with an asymmetric clamped quadratic, four samples per pass and then
 * the remainder singly.
 */
#include "dsp/framework/iir/Saturation.h"

#include <cmath>

namespace mfx::dsp::iir
{
namespace
{

inline float shapeAsymQuad(float x)
{
    x = (x < -5.0f) ? -5.0f : (x > 2.0f) ? 2.0f : x;
    // Both pieces are flat at their clamps: -5 gives -2.5 and 2 gives 1, the ends of the output
    // range.
    return std::signbit(x) ? x + 0.1f * x * x : x - 0.25f * x * x;
}

} // namespace

void shapeAsymQuadBlock(float buf[], int nbrSpl)
{
    int i = 0;
    for (; i + 3 < nbrSpl; i += 4)
    {
        buf[i] = shapeAsymQuad(buf[i]);
        buf[i + 1] = shapeAsymQuad(buf[i + 1]);
        buf[i + 2] = shapeAsymQuad(buf[i + 2]);
        buf[i + 3] = shapeAsymQuad(buf[i + 3]);
    }
    for (; i < nbrSpl; ++i)
        buf[i] = shapeAsymQuad(buf[i]);
}

} // namespace mfx::dsp::iir
