#pragma once

#if defined(__SSE__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 1)
#include <xmmintrin.h>
#define MFX_IIR_HAS_SSE 1
#else
#define MFX_IIR_HAS_SSE 0
#endif

#include <algorithm>

namespace mfx::dsp::iir
{

// The two all-pass chains of one polyphase half-band stage with NC design coefficients, side by
// side in two lanes of a vector: lane 1 the chain of the even-index coefficients, lane 0 that of
// the odd ones. The 4x decimator and interpolator differ only in what they feed the lanes and how
// they take the outputs.
template <int NC> struct HalfBandLanes
{
    static constexpr int nbrSections = (NC + 1) / 2;

    // Per section and lane; lanes 2 and 3 unused.
    alignas(16) float inMem[4];
    alignas(16) float coef[nbrSections][4];
    alignas(16) float mem[nbrSections][4];

    HalfBandLanes()
    {
        for (auto& c : coef)
            std::fill(c, c + 4, 0.0f);
        // An odd count leaves lane 0's last section without a design coefficient; a
        // coefficient of 1 passes its input through.
        if (NC % 2 != 0)
            coef[nbrSections - 1][0] = 1.0f;
        clear();
    }

    // Design coefficients, as PolyphaseIirDesign gives them.
    void setCoefs(const double c[NC])
    {
        for (int s = 0; s < nbrSections; ++s)
        {
            coef[s][1] = float(c[2 * s]);
            if (2 * s + 1 < NC)
                coef[s][0] = float(c[2 * s + 1]);
        }
    }

    void clear()
    {
        std::fill(inMem, inMem + 4, 0.0f);
        for (auto& m : mem)
            std::fill(m, m + 4, 0.0f);
    }

    // One sample through the chain of one lane, without vectors.
    float stepLane(int lane, float x)
    {
        float prevIn = inMem[lane];
        inMem[lane] = x;
        for (int s = 0; s < nbrSections; ++s)
        {
            const float prevOut = mem[s][lane];
            const float y = coef[s][lane] * (x - prevOut) + prevIn;
            mem[s][lane] = y;
            prevIn = prevOut;
            x = y;
        }
        return x;
    }

#if MFX_IIR_HAS_SSE
    // The state in registers for the length of a run: load, step per sample, store.
    struct Regs
    {
        __m128 memIn;
        __m128 c[nbrSections];
        __m128 m[nbrSections];
    };

    void load(Regs& r) const
    {
        r.memIn = _mm_load_ps(inMem);
        for (int s = 0; s < nbrSections; ++s)
        {
            r.c[s] = _mm_load_ps(coef[s]);
            r.m[s] = _mm_load_ps(mem[s]);
        }
    }

    void store(const Regs& r)
    {
        _mm_store_ps(inMem, r.memIn);
        for (int s = 0; s < nbrSections; ++s)
            _mm_store_ps(mem[s], r.m[s]);
    }

    // One sample per lane through both chains at once.
    static __m128 step(Regs& r, __m128 in)
    {
        __m128 prevIn = r.memIn;
        r.memIn = in;
        __m128 x = in;
        for (int s = 0; s < nbrSections; ++s)
        {
            const __m128 prevOut = r.m[s];
            const __m128 y = _mm_add_ps(_mm_mul_ps(r.c[s], _mm_sub_ps(x, prevOut)), prevIn);
            r.m[s] = y;
            prevIn = prevOut;
            x = y;
        }
        return x;
    }
#endif
};

} // namespace mfx::dsp::iir
