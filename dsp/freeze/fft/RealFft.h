// Fixed-length single-precision FFT of real signals, 2^L points for L = 12 to 16.
//
// The spectrum is packed into N floats: the cosine sums C(k) of bins 0 to N/2 at positions 0 to
// N/2, the sine sums S(k) of bins 1 to N/2 - 1 at positions N/2 + k. S(k) is the imaginary part
// of the usual DFT with its sign reversed. Neither direction scales: inverse(forward(x)) = N x.
//
// The transforms run radix-2 passes on real data; each instruction set (chosen at construction,
// AVX where the processor and system allow it) gives bit-identical results.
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

// Instruction sets the transforms can run on. Every set computes bit-identical results: the wider
// ones run the same single-precision operations on more lanes at once.
enum class SimdLevel
{
    scalar,
    sse2,
    avx,
};

// The widest set this build and processor can run.
SimdLevel bestSimdLevel();

template <int L> class RealFft
{
    static_assert(L >= 12 && L <= 16, "supported lengths are 4096 to 65536 points");

public:
    static constexpr int log2Length = L;
    static constexpr int length = 1 << L;

    // Runs on the widest instruction set available.
    RealFft();
    // Runs on the given set, or on the widest available one below it.
    explicit RealFft(SimdLevel wanted);
    RealFft(const RealFft&) = delete;
    RealFft& operator=(const RealFft&) = delete;

    // bins: N floats written; x: N floats, only read. The two arrays must differ.
    void forward(float* bins, const float* x);
    // bins: N floats, only read; x: N floats written. The two arrays must differ.
    void inverse(const float* bins, float* x);

    SimdLevel getSimdLevel() const { return simd; }

    // Twiddle pairs of the passes from 6 on, each pass's cosines then its sines, indexed by the
    // butterfly i (0 .. q-1) of a block of n = 2^P floats, q = n/4: N - 32 floats in all.
    static constexpr int firstStoredPass = 6;
    static constexpr int twiddleOffset(int p) { return (1 << (p - 1)) - 32; }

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

    SimdLevel simd;
    std::vector<float> work;
    std::vector<int32_t> bitRev;
    std::vector<float> cosTable;
    // The passes above 12 take their pairs from the oscillators, run once here: the pairs are
    // the same for every block and every transform.
    std::array<TwiddleOscillator, nbrOsc> osc;
    std::vector<float> twiddles;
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
