#pragma once

#include "dsp/framework/iir/HalfBandLanes.h"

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
        processChunks<true>(dst, src, nbrSpl);
    }

    // Same arithmetic without vectors, so that the SSE path can be checked against it.
    void processBlockGeneric(float dst[], const float src[], int nbrSpl)
    {
        processChunks<false>(dst, src, nbrSpl);
    }

private:
    template <bool Vector> void processChunks(float dst[], const float src[], int nbrSpl)
    {
        float half[2 * maxChunk];
        while (nbrSpl > 0)
        {
            const int chunk = std::min(nbrSpl, int(maxChunk));
            if constexpr (Vector)
            {
                stage21_.run(half, src, chunk);
                stage42_.run(dst, half, chunk * 2);
            }
            else
            {
                stage21_.runGeneric(half, src, chunk);
                stage42_.runGeneric(dst, half, chunk * 2);
            }
            src += chunk;
            dst += chunk * 4;
            nbrSpl -= chunk;
        }
    }

    template <int NC> struct Stage : HalfBandLanes<NC>
    {
        // 2 nbrSpl outputs from nbrSpl inputs: both lanes take each input; lane 1's output
        // comes first, then lane 0's.
        void runGeneric(float dst[], const float src[], int nbrSpl)
        {
            for (int n = 0; n < nbrSpl; ++n)
            {
                const float y0 = this->stepLane(0, src[n]);
                const float y1 = this->stepLane(1, src[n]);
                dst[2 * n] = y1;
                dst[2 * n + 1] = y0;
            }
        }

#if MFX_IIR_HAS_SSE
        void run(float dst[], const float src[], int nbrSpl)
        {
            typename HalfBandLanes<NC>::Regs r;
            this->load(r);
            for (int n = 0; n < nbrSpl; ++n)
            {
                // Lanes 2 and 3 of the input stay 0, so their states never move.
                const __m128 in = _mm_set_ps(0.0f, 0.0f, src[n], src[n]);
                const __m128 x = HalfBandLanes<NC>::step(r, in);
                // (lane 1, lane 0) into dst[2n], dst[2n + 1].
                _mm_storel_pi(reinterpret_cast<__m64*>(dst + 2 * n),
                              _mm_shuffle_ps(x, x, _MM_SHUFFLE(3, 2, 0, 1)));
            }
            this->store(r);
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
