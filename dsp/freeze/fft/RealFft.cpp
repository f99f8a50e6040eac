/*
 * Compiles one set of FFT passes up to three times, for 1, 4 and 8 lanes, and picks one copy per
 * object. The constructor does all the trigonometry, filling the bit-reversal, cosine and twiddle
 * tables. After that, forward and inverse only choose the kernel for the stored level and hand it
 * those tables with the object's one work buffer. Both directions share that buffer, so threads
 * running at the same time need an object each.
 */
#include "dsp/freeze/fft/RealFft.h"

#include "platform/cpu/CpuFeatures.h"

#include <cmath>

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#include <immintrin.h>
#define MFX_FFT_SSE2 1
#else
#define MFX_FFT_SSE2 0
#endif

// The AVX passes are compiled for AVX function by function, so that the rest of the program
// keeps running on any x86-64 processor; they are called only when the processor and the
// system support AVX. No FMA: a fused multiply-add rounds once where the passes round twice.
#if MFX_FFT_SSE2 && (defined(__GNUC__) || defined(__clang__) || defined(_MSC_VER))
#define MFX_FFT_AVX 1
#else
#define MFX_FFT_AVX 0
#endif

namespace mfx
{
namespace dsp
{
namespace fft
{

namespace
{

namespace scalarKernels
{
// The kernels are included once per lane count, so the .inc must allow repeated inclusion, and
// each copy needs its own namespace to keep equal names apart.
#define MFX_FFT_LANES 1
#include "dsp/freeze/fft/RealFftKernels.inc"
#undef MFX_FFT_LANES
} // namespace scalarKernels

#if MFX_FFT_SSE2
namespace sse2Kernels
{
#define MFX_FFT_LANES 4
#include "dsp/freeze/fft/RealFftKernels.inc"
#undef MFX_FFT_LANES
} // namespace sse2Kernels
#endif

#if MFX_FFT_AVX
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx"))), apply_to = function)
#elif defined(__GNUC__)
#pragma GCC push_options
#pragma GCC target("avx")
#endif
namespace avxKernels
{
#define MFX_FFT_LANES 8
#include "dsp/freeze/fft/RealFftKernels.inc"
#undef MFX_FFT_LANES
} // namespace avxKernels
#if defined(__clang__)
#pragma clang attribute pop
#elif defined(__GNUC__)
#pragma GCC pop_options
#endif
#endif

constexpr double piD = 3.14159265358979323846;

// Taking the smaller value relies on SimdLevel running from narrowest to widest: avx wanted where
// sse2 is best gives sse2.
SimdLevel clampLevel(SimdLevel wanted)
{
    const SimdLevel best = bestSimdLevel();
    return int(wanted) < int(best) ? wanted : best;
}

} // namespace

SimdLevel bestSimdLevel()
{
#if MFX_FFT_AVX
    if (cpu::CpuFeatures::current().canRunAvx())
    {
        return SimdLevel::avx;
    }
#endif
#if MFX_FFT_SSE2
    return SimdLevel::sse2;
#else
    return SimdLevel::scalar;
#endif
}

template <int L> RealFft<L>::RealFft() : RealFft(SimdLevel::avx) {}

template <int L>
RealFft<L>::RealFft(SimdLevel wanted)
    : simd(clampLevel(wanted)), work(length, 0.0f), bitRev(length / 4), cosTable(tableSize),
      twiddles(size_t(twiddleOffset(L + 1)), 0.0f)
{
    bitRev[0] = 0;
    // Reverses the L bits of 4 i, which keeps each entry below length / 4. For L = 12, i = 1 gives
    // v = 4; bit 2 moves to bit 9, so the entry is 512.
    for (int i = 1; i < length / 4; ++i)
    {
        const uint32_t v = uint32_t(i) << 2;
        uint32_t r = 0;
        for (int b = 0; b < L; ++b)
        {
            r |= ((v >> b) & 1u) << (L - 1 - b);
        }
        bitRev[i] = int32_t(r);
    }
    const double step = piD / 2048.0;
    for (int i = 0; i < tableSize; ++i)
    {
        cosTable[i] = float(std::cos(double(i) * step));
    }
    for (int k = 0; k < nbrOsc; ++k)
    {
        // The angle step 2 pi / 2^p of pass p = 13 + k. L = 12 has no such pass and skips the
        // loop.
        const double a = piD / double(1 << (12 + k));
        osc[k] = TwiddleOscillator{1.0f, 0.0f, float(std::cos(a)), float(std::sin(a))};
    }
    for (int p = firstStoredPass; p <= L; ++p)
    {
        const int q = 1 << (p - 2);
        float* c = twiddles.data() + twiddleOffset(p);
        float* s = c + q;
        // Set by hand, because the sine formula below would read cosTable[1024] for i = 0, one
        // past the end.
        c[0] = 1.0f;
        s[0] = 0.0f;
        if (p <= 12)
        {
            const int st = 1 << (12 - p);
            for (int i = 1; i < q; ++i)
            {
                c[i] = cosTable[i * st];
                // sin(x) = cos(pi/2 - x), with q * st = 1024 as the quarter turn. For p = 6, q =
                // 16 and st = 64, so i = 4 reads entries 256 and 768.
                s[i] = cosTable[(q - i) * st];
            }
        }
        else
        {
            // Every block of the pass restarts its oscillator at (1, 0).
            TwiddleOscillator o = osc[p - 13];
            // Rounding builds up along the recurrence, so computing each pair directly could
            // change output bits.
            o.fill(c + 1, s + 1, q - 1);
        }
    }
}

template <int L> void RealFft<L>::forward(float* bins, const float* x)
{
    switch (simd)
    {
#if MFX_FFT_AVX
    case SimdLevel::avx:
        avxKernels::forward<L>({bitRev.data(), cosTable.data(), twiddles.data(), work.data()}, bins,
                               x);
        return;
#endif
#if MFX_FFT_SSE2
    case SimdLevel::sse2:
        sse2Kernels::forward<L>({bitRev.data(), cosTable.data(), twiddles.data(), work.data()},
                                bins, x);
        return;
#endif
    default:
        scalarKernels::forward<L>({bitRev.data(), cosTable.data(), twiddles.data(), work.data()},
                                  bins, x);
        return;
    }
}

template <int L> void RealFft<L>::inverse(const float* bins, float* x)
{
    switch (simd)
    {
#if MFX_FFT_AVX
    case SimdLevel::avx:
        avxKernels::inverse<L>({bitRev.data(), cosTable.data(), twiddles.data(), work.data()}, bins,
                               x);
        return;
#endif
#if MFX_FFT_SSE2
    case SimdLevel::sse2:
        sse2Kernels::inverse<L>({bitRev.data(), cosTable.data(), twiddles.data(), work.data()},
                                bins, x);
        return;
#endif
    default:
        scalarKernels::inverse<L>({bitRev.data(), cosTable.data(), twiddles.data(), work.data()},
                                  bins, x);
        return;
    }
}

// The member bodies are visible only here, so a further length needs its own instantiation.
template class RealFft<12>;
template class RealFft<13>;
template class RealFft<14>;
template class RealFft<15>;
template class RealFft<16>;

} // namespace fft
} // namespace dsp
} // namespace mfx
