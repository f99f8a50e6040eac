#pragma once

#if defined(__SSE__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 1)
#include <xmmintrin.h>
#define MFX_IIR_UPSPL_HAS_SSE 1
#else
#define MFX_IIR_UPSPL_HAS_SSE 0
#endif

#include <algorithm>

namespace mfx::dsp::iir
{

// 4x interpolator, the mirror of Downsampler4xSimd: a half-band stage from 1x to 2x with NC21
// coefficients, then one from 2x to 4x with NC42. Both all-pass chains of a stage run side by
// side in two lanes of one vector (lane 1 the chain of the even-index coefficients, whose output
// comes first, lane 0 that of the odd ones); every input sample gives one output of each.
template <int NC42, int NC21> class Upsampler4xSimd
{
public:
    static constexpr int maxChunk = 64;

    Upsampler4xSimd() { clearBuffers(); }

    // Design coefficients of the two stages, as PolyphaseIirDesign gives them.
    void setCoefs(const double coefs42[NC42], const double coefs21[NC21])
    {
        stage42_.setCoefs(coefs42);
        stage21_.setCoefs(coefs21);
    }

    void clearBuffers()
    {
        stage42_.clear();
        stage21_.clear();
    }

    // 4 nbrSpl output samples from nbrSpl input samples; nothing when nbrSpl <= 0.
    void processBlock(float dst[], const float src[], int nbrSpl)
    {
        float half[2 * maxChunk];
        while (nbrSpl > 0)
        {
            const int chunk = std::min(nbrSpl, int(maxChunk));
            stage21_.run(half, src, chunk);
            stage42_.run(dst, half, chunk * 2);
            src += chunk;
            dst += chunk * 4;
            nbrSpl -= chunk;
        }
    }

    // Same arithmetic without vectors, so that the SSE path can be checked against it.
    void processBlockGeneric(float dst[], const float src[], int nbrSpl)
    {
        float half[2 * maxChunk];
        while (nbrSpl > 0)
        {
            const int chunk = std::min(nbrSpl, int(maxChunk));
            stage21_.runGeneric(half, src, chunk);
            stage42_.runGeneric(dst, half, chunk * 2);
            src += chunk;
            dst += chunk * 4;
            nbrSpl -= chunk;
        }
    }

private:
    template <int NC> struct Stage
    {
        static constexpr int nbrSections = (NC + 1) / 2;

        // Per section and lane; lanes 2 and 3 stay 0.
        alignas(16) float inMem[4];
        alignas(16) float coef[nbrSections][4];
        alignas(16) float mem[nbrSections][4];

        Stage()
        {
            for (auto& c : coef)
                std::fill(c, c + 4, 0.0f);
            // An odd count leaves lane 0's last section without a design coefficient; a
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

        // 2 nbrSpl outputs from nbrSpl inputs: lane 1's, then lane 0's.
        void runGeneric(float dst[], const float src[], int nbrSpl)
        {
            for (int n = 0; n < nbrSpl; ++n)
            {
                float out[2];
                for (int lane = 0; lane < 2; ++lane)
                {
                    float prevIn = inMem[lane];
                    inMem[lane] = src[n];
                    float x = src[n];
                    for (int s = 0; s < nbrSections; ++s)
                    {
                        const float prevOut = mem[s][lane];
                        const float y = (x - prevOut) * coef[s][lane] + prevIn;
                        mem[s][lane] = y;
                        prevIn = prevOut;
                        x = y;
                    }
                    out[lane] = x;
                }
                dst[2 * n] = out[1];
                dst[2 * n + 1] = out[0];
            }
        }

#if MFX_IIR_UPSPL_HAS_SSE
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
            for (int n = 0; n < nbrSpl; ++n)
            {
                // Lanes 2 and 3 of the input stay 0, so their states never move.
                const __m128 in = _mm_set_ps(0.0f, 0.0f, src[n], src[n]);
                __m128 prevIn = memIn;
                memIn = in;
                __m128 x = in;
                for (int s = 0; s < nbrSections; ++s)
                {
                    const __m128 prevOut = m[s];
                    const __m128 y = _mm_add_ps(_mm_mul_ps(_mm_sub_ps(x, prevOut), c[s]), prevIn);
                    m[s] = y;
                    prevIn = prevOut;
                    x = y;
                }
                // (lane 1, lane 0) into dst[2n], dst[2n + 1].
                _mm_storel_pi(reinterpret_cast<__m64*>(dst + 2 * n),
                              _mm_shuffle_ps(x, x, _MM_SHUFFLE(3, 2, 0, 1)));
            }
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

    Stage<NC42> stage42_;
    Stage<NC21> stage21_;
};

} // namespace mfx::dsp::iir
