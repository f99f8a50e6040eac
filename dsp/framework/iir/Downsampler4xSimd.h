#pragma once

#if defined(__SSE__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 1)
#include <xmmintrin.h>
#define MFX_IIR_HAS_SSE 1
#else
#define MFX_IIR_HAS_SSE 0
#endif

#include <algorithm>
#include <cassert>

namespace mfx::dsp::iir
{

// 4x decimator: a half-band stage from 4x to 2x with NC42 coefficients, then one from 2x to 1x
// with NC21. Both all-pass chains of a stage run side by side in two lanes (lane 0 chain B on
// the even inputs, lane 1 chain A on the odd ones); the output is their average.
template <int NC42, int NC21> class Downsampler4xSimd
{
public:
    static constexpr int maxChunk = 64;

    Downsampler4xSimd() { clearBuffers(); }

    // Design coefficients of the two stages, as PolyphaseIirDesign gives them.
    void setCoefs(const double coefs42[NC42], const double coefs21[NC21])
    {
        stageA_.setCoefs(coefs42);
        stageB_.setCoefs(coefs21);
    }

    void clearBuffers()
    {
        stageA_.clear();
        stageB_.clear();
    }

    // nbrSpl output samples from 4 nbrSpl input samples.
    void processBlock(float dst[], const float src4x[], int nbrSpl)
    {
        float half[2 * maxChunk];
        while (nbrSpl > 0)
        {
            const int chunk = std::min(nbrSpl, int(maxChunk));
            decimate4to2(half, src4x, chunk * 2);
            decimate2to1(dst, half, chunk);
            src4x += chunk * 4;
            dst += chunk;
            nbrSpl -= chunk;
        }
    }

    // One stage each: nbrSpl outputs from 2 nbrSpl inputs.
    void decimate4to2(float dst[], const float src[], int nbrSpl) { stageA_.run(dst, src, nbrSpl); }
    void decimate2to1(float dst[], const float src[], int nbrSpl) { stageB_.run(dst, src, nbrSpl); }

    // Same arithmetic without vectors, so that the SSE path can be checked against it.
    void processBlockGeneric(float dst[], const float src4x[], int nbrSpl)
    {
        float half[2 * maxChunk];
        while (nbrSpl > 0)
        {
            const int chunk = std::min(nbrSpl, int(maxChunk));
            stageA_.runGeneric(half, src4x, chunk * 2);
            stageB_.runGeneric(dst, half, chunk);
            src4x += chunk * 4;
            dst += chunk;
            nbrSpl -= chunk;
        }
    }

private:
    template <int NC> struct Stage
    {
        static constexpr int nbrSections = (NC + 1) / 2;

        // Per section and lane; lanes 2 and 3 unused.
        alignas(16) float inMem[4];
        alignas(16) float coef[nbrSections][4];
        alignas(16) float mem[nbrSections][4];

        Stage()
        {
            for (auto& c : coef)
                std::fill(c, c + 4, 0.0f);
            // An odd count leaves chain B's last section without a design coefficient; a
            // coefficient of 1 passes its input through.
            if (NC % 2 != 0)
                coef[nbrSections - 1][0] = 1.0f;
            clear();
        }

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

        void runGeneric(float dst[], const float src[], int nbrSpl)
        {
            for (int n = 0; n < nbrSpl; ++n)
            {
                float in[2] = {src[2 * n], src[2 * n + 1]};
                for (int lane = 0; lane < 2; ++lane)
                {
                    float prevIn = inMem[lane];
                    inMem[lane] = in[lane];
                    float x = in[lane];
                    for (int s = 0; s < nbrSections; ++s)
                    {
                        const float prevOut = mem[s][lane];
                        const float y = coef[s][lane] * (x - prevOut) + prevIn;
                        mem[s][lane] = y;
                        prevIn = prevOut;
                        x = y;
                    }
                    in[lane] = x;
                }
                dst[n] = (in[0] + in[1]) * 0.5f;
            }
        }

#if MFX_IIR_HAS_SSE
        void run(float dst[], const float src[], int nbrSpl)
        {
            __m128 memIn = _mm_load_ps(inMem);
            __m128 c[nbrSections];
            __m128 m[nbrSections];
            for (int s = 0; s < nbrSections; ++s)
            {
                c[s] = _mm_load_ps(coef[s]);
                m[s] = _mm_load_ps(mem[s]);
            }
            const __m128 half = _mm_set1_ps(0.5f);
            auto one = [&](int n)
            {
                // Lane 0 the even input, lane 1 the odd one.
                const __m128 in =
                    _mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(src + 2 * n));
                __m128 prevIn = memIn;
                memIn = in;
                __m128 x = in;
                for (int s = 0; s < nbrSections; ++s)
                {
                    const __m128 prevOut = m[s];
                    const __m128 y = _mm_add_ps(_mm_mul_ps(c[s], _mm_sub_ps(x, prevOut)), prevIn);
                    m[s] = y;
                    prevIn = prevOut;
                    x = y;
                }
                const __m128 sum = _mm_add_ss(x, _mm_shuffle_ps(x, x, _MM_SHUFFLE(1, 1, 1, 1)));
                dst[n] = _mm_cvtss_f32(_mm_mul_ss(sum, half));
            };
            int n = 0;
            for (; n + 3 < nbrSpl; n += 4)
            {
                one(n);
                one(n + 1);
                one(n + 2);
                one(n + 3);
            }
            for (; n < nbrSpl; ++n)
                one(n);
            _mm_store_ps(inMem, memIn);
            for (int s = 0; s < nbrSections; ++s)
                _mm_store_ps(mem[s], m[s]);
        }
#else
        void run(float dst[], const float src[], int nbrSpl)
        {
            runGeneric(dst, src, nbrSpl);
        }
#endif
    };

    Stage<NC42> stageA_;
    Stage<NC21> stageB_;
};

} // namespace mfx::dsp::iir
