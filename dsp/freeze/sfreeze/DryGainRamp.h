// Gain ramp through which the freeze effects mix their dry input, advanced chunk by chunk.
#pragma once

#include <cstdint>

namespace mfx
{
namespace pi
{
namespace sfreeze
{

struct DryGainRamp
{
    int32_t length = 64;
    int32_t remaining = 0;
    float factor = 1.0f / 64.0f;
    float previous = 1.0f;
    float current = 1.0f;
    float target = 1.0f;
    float step = 0.0f;

    // Starts a ramp from the current gain towards a new target over length samples.
    void setTarget(float t)
    {
        target = t;
        remaining = length;
        step = (t - current) * factor;
    }

    // Moves the ramp on by one chunk; previous and current then bound the chunk's gain.
    void advance(int32_t w)
    {
        previous = current;
        if (remaining > 0)
        {
            remaining -= w;
            current += float(w) * step;
            if (remaining <= 0)
            {
                current = target;
                remaining = 0;
                step = 0.0f;
            }
        }
    }

    // Settles on the target without a ramp.
    void settle()
    {
        previous = target;
        current = target;
        step = 0.0f;
        remaining = 0;
    }
};

} // namespace sfreeze
} // namespace pi
} // namespace mfx
