#pragma once

#include "dsp/framework/FastApprox.h"

#include <algorithm>

namespace mfx::pi::cdsp
{

// First-order high-pass by the bilinear transform with the fast cotangent: what follows a shaper
// whose curve or bias makes DC, at a few hertz, below what is heard.
struct DcBlocker
{
    static constexpr float defaultFreq = 5; // Hz

    float b0 = 1, b1 = 0, a1 = 0;
    float x1 = 0, y1 = 0;

    void design(float freq, float invFs)
    {
        const float k = dsp::fastCot(std::clamp(freq * invFs, 1e-6f, 0.49f));
        b0 = k / (k + 1);
        b1 = -b0;
        a1 = (1 - k) / (1 + k);
    }

    // In place allowed.
    void processBlock(float dst[], const float src[], int nbrSpl)
    {
        float xp = x1, yp = y1;
        for (int i = 0; i < nbrSpl; ++i)
        {
            const float x = src[i];
            const float y = b0 * x + b1 * xp - a1 * yp;
            xp = x;
            yp = y;
            dst[i] = y;
        }
        x1 = xp;
        y1 = yp;
    }

    void clearBuffers() { x1 = y1 = 0; }
    // As if a constant x had always come in: the output starts at 0 for it.
    void settleOn(float x)
    {
        x1 = x;
        y1 = 0;
    }
};

} // namespace mfx::pi::cdsp
