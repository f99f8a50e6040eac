#pragma once

#include <cstdint>

// The older resampler's fixed 2x decimator and its read position.
namespace mfx::dsp::rsplold
{

class Downsampler2Flt
{
public:
    virtual ~Downsampler2Flt() = default;

    void setCoefs();
    void clearBuffers();
    // nbrSpl outputs from 2 nbrSpl inputs; the sum of both chains (gain 2 at DC).
    void downsampleBlock(float dst[], const float src[], int nbrSpl);
    // One output per input, the input fed to chain B only.
    void filterBlock(float dst[], const float src[], int nbrSpl);

    static constexpr int nbrCoefs = 7;

private:
    float coef_[nbrCoefs] = {};
    float inA_ = 0;
    float inB_ = 0;
    // Section memories A1, B1, A2, B2, A3, B3, A4.
    float mem_[nbrCoefs] = {};
};

// Read position in a sample table, 32:32 fixed point.
struct ResamplerReadPos
{
    std::int64_t pos = 0;
    std::int64_t step = std::int64_t(1) << 31;
    const float* table = nullptr;
    const float* table2 = nullptr; // left alone by init and by copies
    int tableLen = 0;
    int level = 0;
    std::uint8_t pitchNotNegative = 1;
    std::uint8_t flag2 = 0;

    ResamplerReadPos() = default;
    ResamplerReadPos(const ResamplerReadPos& other) { *this = other; }
    ResamplerReadPos& operator=(const ResamplerReadPos& other);

    void init();
    // pitch in 1/65536 octave.
    void setPitch(int pitch);
};

} // namespace mfx::dsp::rsplold
