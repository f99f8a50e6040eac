// Fixed-length single-precision FFT of real signals, 2^L points for L = 12 to 16.
//
// The spectrum is packed into N floats: the cosine sums C(k) of bins 0 to N/2 at positions 0 to
// N/2, the sine sums S(k) of bins 1 to N/2 - 1 at positions N/2 + k. S(k) is the imaginary part
// of the usual DFT with its sign reversed. Neither direction scales: inverse(forward(x)) = N x.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace mfx
{
namespace dsp
{
namespace fft
{

template <int L> class RealFft
{
    static_assert(L >= 12 && L <= 16, "supported lengths are 4096 to 65536 points");

public:
    static constexpr int log2Length = L;
    static constexpr int length = 1 << L;

    RealFft();
    RealFft(const RealFft&) = delete;
    RealFft& operator=(const RealFft&) = delete;

    // bins: N floats written; x: N floats, only read. The two arrays must differ.
    void forward(float* bins, const float* x);
    // bins: N floats, only read; x: N floats written. The two arrays must differ.
    void inverse(const float* bins, float* x);

private:
    // Rotating twiddle generator for the passes above the 4096-point table resolution.
    struct TwiddleOscillator
    {
        float cosCur;
        float sinCur;
        float cosStep;
        float sinStep;

        // Runs the oscillator ahead by m pairs into cos[0..m) and sin[0..m).
        void fill(float* cos, float* sin, int m)
        {
            for (int k = 0; k < m; ++k)
            {
                const float c = cosCur * cosStep - sinCur * sinStep;
                const float sn = cosCur * sinStep + sinCur * cosStep;
                cosCur = c;
                sinCur = sn;
                cos[k] = c;
                sin[k] = sn;
            }
        }
    };

    static constexpr int tableSize = 1024;
    static constexpr int nbrOsc = L - 12;

    template <int P> void forwardPass(float* dst, const float* src);
    template <int P> void inversePass(float* dst, const float* src);
    template <int P> void forwardFrom(float* cur, float* other);
    template <int P> void inverseFrom(const float* src, float* dst, float* other);

    std::vector<float> work;
    std::vector<int32_t> bitRev;
    std::vector<float> cosTable;
    std::array<TwiddleOscillator, nbrOsc> osc;
};

using RealFft4096 = RealFft<12>;
using RealFft8192 = RealFft<13>;
using RealFft16384 = RealFft<14>;
using RealFft32768 = RealFft<15>;
using RealFft65536 = RealFft<16>;

extern template class RealFft<12>;
extern template class RealFft<13>;
extern template class RealFft<14>;
extern template class RealFft<15>;
extern template class RealFft<16>;

} // namespace fft
} // namespace dsp
} // namespace mfx
