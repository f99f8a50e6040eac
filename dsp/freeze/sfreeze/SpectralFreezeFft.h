// Owns one member of the real FFT family, chosen by its log2 length, and forwards to it.
#pragma once

#include "dsp/freeze/fft/RealFft.h"

#include <cstdint>
#include <memory>

namespace mfx
{
namespace pi
{
namespace sfreeze
{

class SpectralFreezeFft
{
public:
    SpectralFreezeFft() = default;
    ~SpectralFreezeFft();
    SpectralFreezeFft(const SpectralFreezeFft&) = delete;
    SpectralFreezeFft& operator=(const SpectralFreezeFft&) = delete;

    // Builds a fresh transform of 2^log2 points (12 to 16) and empties every other slot. The new
    // transform is built before the old one goes, so on allocation failure the slot keeps its
    // previous one. Any other value empties all slots.
    void select(int32_t log2);
    void release();

    // Same arguments as RealFft. With no transform available the output is filled with zeros.
    void forward(float* bins, const float* x);
    void inverse(const float* bins, float* x);

    int32_t getLog2() const { return curLog2; }
    // Whether the slot of that log2 length (12 to 16) holds a transform.
    bool hasTransform(int32_t log2) const;
    // The transform that the slot holds, for checks that a select built a new one.
    const void* getTransform(int32_t log2) const;

private:
    std::unique_ptr<dsp::fft::RealFft<12>> fft12;
    std::unique_ptr<dsp::fft::RealFft<13>> fft13;
    std::unique_ptr<dsp::fft::RealFft<14>> fft14;
    std::unique_ptr<dsp::fft::RealFft<15>> fft15;
    std::unique_ptr<dsp::fft::RealFft<16>> fft16;
    int32_t curLog2 = -1;
};

} // namespace sfreeze
} // namespace pi
} // namespace mfx
