#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>

// Small colour conversions the views share.
namespace colourbytes
{
// An alpha in [0, 1] as a byte: 0 at or below 0, 255 at or above 1, else rounded.
inline juce::uint8 alphaByte(float a)
{
    if (a <= 0.0f)
        return 0;
    if (a >= 1.0f)
        return 255;
    return juce::uint8(juce::roundToInt(a * 255.0f));
}

// A stored ARGB colour, or the fallback where none is stored (0 means unset).
inline uint32_t colourOr(int argb, uint32_t fallback)
{
    return argb != 0 ? uint32_t(argb) : fallback;
}

inline juce::Colour colourOr(int argb, juce::Colour fallback)
{
    return juce::Colour(colourOr(argb, fallback.getARGB()));
}
} // namespace colourbytes
