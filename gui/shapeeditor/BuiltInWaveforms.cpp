/*
 * Turns a waveform number into a Shape. make() joins fixed corners with straight segments for the
 * angular waves and sends the curved ones to fromFormula(), which samples valueAt() at both ends
 * and the middle of each of its equal columns. No state is kept between calls.
 */
#include "gui/shapeeditor/BuiltInWaveforms.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace builtinwave
{
namespace
{
constexpr float kPi = 3.14159265358979f;

// The order is the public index that make() and valueAt() switch on, so a new entry in the middle
// would renumber the waveforms.
enum Wave
{
    square,
    pulse,
    sine,
    cosine,
    rampUp,
    rampMiddle,
    arch,
    archShifted,
    roundSine,
    roundCosine,
    triangle,
    triangleInverted,
};

float clamp01(float v)
{
    return std::clamp(v, 0.0f, 1.0f);
}

// Half an ellipse: x from 0 to 1 becomes u from -1 to 1, giving 0 at both ends and 1 at x = 0.5.
float archAt(float x)
{
    const float u = 2.0f * clamp01(x) - 1.0f;
    return std::sqrt(std::max(0.0f, 1.0f - u * u));
}

float roundSineAt(float x)
{
    return x < 0.5f ? 0.5f + 0.5f * archAt(2.0f * x) : 0.5f - 0.5f * archAt(2.0f * x - 1.0f);
}

struct Point
{
    float x, y;
};

// Straight segments through the given corners.
Shape polyline(std::initializer_list<Point> corners)
{
    Shape shape;
    const Point* p = corners.begin();
    for (size_t i = 1; i < corners.size(); ++i)
        shape.appendSegment(ShapeSegment(p[i - 1].x, p[i - 1].y, 0.5f, 0.5f, p[i].x, p[i].y));
    return shape;
}

Shape fromFormula(int index)
{
    Shape shape;
    for (int j = 0; j < kFormulaSegments; ++j)
    {
        const float x0 = float(j) / kFormulaSegments;
        const float x1 = float(j + 1) / kFormulaSegments;
        const float y0 = clamp01(valueAt(x0, index));
        const float y1 = clamp01(valueAt(x1, index));
        const float mid = valueAt(0.5f * (x0 + x1), index);
        float cy;
        // Level ends leave no height to divide by, so the bend takes the middle value itself.
        // Otherwise it is a fraction of the rise: the first sine column runs from 0.5 to 0.854
        // with 0.691 in the middle, which gives 0.54.
        if (y0 == y1)
            cy = clamp01(mid);
        else
        {
            const float m = std::clamp(mid, std::min(y0, y1), std::max(y0, y1));
            cy = clamp01((m - y0) / (y1 - y0));
        }
        shape.appendSegment(ShapeSegment(x0, y0, 0.5f, cy, x1, y1));
    }
    return shape;
}
} // namespace

float valueAt(float x, int index)
{
    switch (index)
    {
    case sine:
        return 0.5f + 0.5f * std::sin(2.0f * kPi * x);
    case cosine:
        return 0.5f + 0.5f * std::sin(2.0f * kPi * x + 0.5f * kPi);
    case arch:
        return archAt(x);
    case archShifted:
        return x < 0.5f ? archAt(x + 0.5f) : archAt(x - 0.5f);
    case roundSine:
        return roundSineAt(x);
    case roundCosine:
        // The round sine a quarter period later: 0 at both ends and 1 at x = 0.5.
        return x <= 0.25f ? roundSineAt(x + 0.75f) : roundSineAt(x - 0.25f);
    default:
        return 0.5f;
    }
}

Shape make(int index)
{
    switch (index)
    {
    case square:
        // Two corners with the same x make a segment of no width, which is the vertical edge.
        return polyline({{0, 0}, {0.5f, 0}, {0.5f, 1}, {1, 1}, {1, 0}});
    case pulse:
        return polyline({{0, 0}, {0.25f, 0}, {0.25f, 1}, {0.75f, 1}, {0.75f, 0}, {1, 0}});
    case rampUp:
        return polyline({{0, 0}, {1, 1}, {1, 0}});
    case rampMiddle:
        return polyline({{0, 0.5f}, {0.5f, 1}, {0.5f, 0}, {1, 0.5f}});
    case triangle:
        return polyline({{0, 0}, {0.5f, 1}, {1, 0}});
    case triangleInverted:
        return polyline({{0, 1}, {0.5f, 0}, {1, 1}});
    case sine:
    case cosine:
    case arch:
    case archShifted:
    case roundSine:
    case roundCosine:
        return fromFormula(index);
    default:
        return Shape::makeDefault();
    }
}
} // namespace builtinwave
