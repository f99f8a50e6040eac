/*
 * Smooths four independent lanes in two cascaded one-pole stages, the first of which can hold its
 * level before falling. State persists between calls until clearBuffers, which leaves the lane
 * settings alone.
 */
#include "dsp/shaping/dist2/Disto2xEnvFollower.h"

#include <algorithm>

namespace mfx::pi::dist2
{

void Disto2xEnvFollower::setLane(int lane, float rise, float fall, int hold)
{
    a[lane] = rise;
    b[lane] = fall;
    c[lane] = hold;
}

void Disto2xEnvFollower::clearBuffers()
{
    for (int l = 0; l < nbrLanes; ++l)
    {
        f[l] = 0;
        e[l] = 0;
        d[l] = 0;
    }
}

void Disto2xEnvFollower::followEnvelope(float dst[], const float src[], int nbrFrames)
{
    for (int i = 0; i < nbrFrames; ++i)
    {
        for (int l = 0; l < nbrLanes; ++l)
        {
            const float x = src[i * nbrLanes + l];
            const float g = x - f[l];
            // The counter as it was before this frame decides whether the fall may start.
            const float k1 = (g >= 0) ? a[l] : (d[l] <= 0 ? b[l] : 0.0f);
            f[l] += k1 * g;
            // Any rise, or an equal input, reloads the counter. With a hold of 2, two falling
            // frames leave f unchanged and the third lowers it.
            d[l] = (g >= 0) ? c[l] : std::max(d[l] - 1, 0);
            const float h = f[l] - e[l];
            e[l] += ((h >= 0) ? a[l] : b[l]) * h;
            dst[i * nbrLanes + l] = e[l];
        }
    }
}

} // namespace mfx::pi::dist2
