#pragma once

#include "dsp/framework/iir/HalfBandLanes.h"

#include <algorithm>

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
        processChunks<true>(dst, src4x, nbrSpl);
    }

    // One stage each: nbrSpl outputs from 2 nbrSpl inputs.
    void decimate4to2(float dst[], const float src[], int nbrSpl) { stageA_.run(dst, src, nbrSpl); }
    void decimate2to1(float dst[], const float src[], int nbrSpl) { stageB_.run(dst, src, nbrSpl); }

    // Same arithmetic without vectors, so that the SSE path can be checked against it.
    void processBlockGeneric(float dst[], const float src4x[], int nbrSpl)
    {
        processChunks<false>(dst, src4x, nbrSpl);
    }

private:
    template <bool Vector> void processChunks(float dst[], const float src4x[], int nbrSpl)
    {
        float half[2 * maxChunk];
        while (nbrSpl > 0)
        {
            const int chunk = std::min(nbrSpl, int(maxChunk));
            if constexpr (Vector)
            {
                decimate4to2(half, src4x, chunk * 2);
                decimate2to1(dst, half, chunk);
            }
            else
            {
                stageA_.runGeneric(half, src4x, chunk * 2);
                stageB_.runGeneric(dst, half, chunk);
            }
            src4x += chunk * 4;
            dst += chunk;
            nbrSpl -= chunk;
        }
    }

    template <int NC> struct Stage : HalfBandLanes<NC>
    {
        // nbrSpl outputs from 2 nbrSpl inputs: lane 0 takes the even input, lane 1 the odd one,
        // and the output is their average.
        void runGeneric(float dst[], const float src[], int nbrSpl)
        {
            for (int n = 0; n < nbrSpl; ++n)
            {
                const float y0 = this->stepLane(0, src[2 * n]);
                const float y1 = this->stepLane(1, src[2 * n + 1]);
                dst[n] = (y0 + y1) * 0.5f;
            }
        }

#if MFX_IIR_HAS_SSE
        void run(float dst[], const float src[], int nbrSpl)
        {
            typename HalfBandLanes<NC>::Regs r;
            this->load(r);
            const __m128 half = _mm_set1_ps(0.5f);
            auto one = [&](int n)
            {
                // Lane 0 the even input, lane 1 the odd one.
                const __m128 in =
                    _mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(src + 2 * n));
                const __m128 x = HalfBandLanes<NC>::step(r, in);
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
            this->store(r);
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
