#pragma once

#include <vector>

namespace mfx::dsp::dly
{

// Power-of-two ring with optional guard zones before and after it, sized from a rate and the
// longest delay it must hold.
struct DelayBuffer
{
    std::vector<float> storage; // front guard + ring + back guard
    float* data = nullptr;      // first ring sample; null until sized
    double sampleFreq = 0;      // Hz
    double maxDelay = 0;        // s
    int frontGuard = 0;
    int backGuard = 0;
    int extra = 0; // samples added to the minimum ring length
    int length = 0;
    int mask = 0;

    // Recomputes the ring length and resizes the storage, keeping existing samples in place.
    // Does nothing until both the rate and the maximum delay are positive.
    void updateSize();
};

} // namespace mfx::dsp::dly
