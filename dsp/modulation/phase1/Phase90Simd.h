#pragma once

#include "dsp/modulation/phase1/Phase90Interface.h"

#include <cstring>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define MFX_PHASE90_SSE 1
#else
#define MFX_PHASE90_SSE 0
#endif

namespace mfx::pi::phase1
{

// The quadrature pair as a polyphase cascade of second-order all-pass sections in z^-2,
// v[n] = c (u[n] + v[n-2]) - u[n-2], four sections per vector operation. The object alternates
// between two phase blocks from one sample to the next. Lane 3 runs the first half of the
// even-index sections on x, lane 1 the second half two samples later (out0 = z^-2 A(z^2) x);
// lanes 2 and 0 do the same with the odd-index sections on x delayed by one sample
// (out1 = z^-3 B(z^2) x). The pipeline adds 2 samples of delay to both outputs.
template <int N> class Phase90Simd final : public Phase90Interface
{
    static_assert(N == 4 || N == 8 || N == 16 || N == 32, "4, 8, 16 or 32 coefficients");

public:
    static constexpr int nbrGroups = N / 4;

    int getNbrCoefs() const override { return N; }

    void setCoefs(const double coefs[]) override
    {
        for (int k = 0; k < N; ++k)
        {
            // Coefficient k in group k / 4, lane 3 - k mod 4.
            const float c = float(coefs[k]);
            phases[0].coef[k / 4][3 - (k & 3)] = c;
            phases[1].coef[k / 4][3 - (k & 3)] = c;
        }
    }

    void clearBuffers() override
    {
        std::memset(phases[0].mem, 0, sizeof(phases[0].mem));
        std::memset(phases[1].mem, 0, sizeof(phases[1].mem));
    }

    void processBlock(float dst0[], float dst1[], const float src[], int nbrSpl) override
    {
        int i = 0;
        if (toggle != 0 && i < nbrSpl)
        {
            step(phases[1], dst0[i], dst1[i], src[i]);
            toggle = 0;
            ++i;
        }
        // Pairs leave the toggle where it was.
        for (; i + 1 < nbrSpl; i += 2)
        {
            step(phases[0], dst0[i], dst1[i], src[i]);
            step(phases[1], dst0[i + 1], dst1[i + 1], src[i + 1]);
        }
        if (i < nbrSpl)
        {
            step(phases[0], dst0[i], dst1[i], src[i]);
            toggle = 1;
        }
    }

    void processSample(float& out0, float& out1, float x) override
    {
        step(phases[toggle], out0, out1, x);
        toggle ^= 1;
    }

    // The same without the virtual call, for owners that know the order.
    inline void processSampleInline(float& out0, float& out1, float x)
    {
        step(phases[toggle], out0, out1, x);
        toggle ^= 1;
    }

    int getToggle() const { return toggle; }

private:
    struct alignas(16) Phase
    {
        // mem[0] is the input of group 0, mem[g + 1] the output of group g and the input of
        // group g + 1.
        float mem[nbrGroups + 1][4] = {};
        float coef[nbrGroups][4] = {};
    };

    inline void step(Phase& p, float& out0, float& out1, float x)
    {
#if MFX_PHASE90_SSE
        __m128 in = _mm_set_ps(x, prevIn, p.mem[nbrGroups][3], p.mem[nbrGroups][2]);
        __m128 oldIn = _mm_load_ps(p.mem[0]);
        for (int g = 0; g < nbrGroups; ++g)
        {
            const __m128 oldOut = _mm_load_ps(p.mem[g + 1]);
            const __m128 out =
                _mm_sub_ps(_mm_mul_ps(_mm_add_ps(oldOut, in), _mm_load_ps(p.coef[g])), oldIn);
            _mm_store_ps(p.mem[g], in);
            in = out;
            oldIn = oldOut;
        }
        _mm_store_ps(p.mem[nbrGroups], in);
        alignas(16) float last[4];
        _mm_store_ps(last, in);
        out0 = last[1];
        out1 = last[0];
#else
        float in[4] = {p.mem[nbrGroups][2], p.mem[nbrGroups][3], prevIn, x};
        float oldIn[4];
        std::memcpy(oldIn, p.mem[0], sizeof(oldIn));
        for (int g = 0; g < nbrGroups; ++g)
        {
            float out[4];
            for (int l = 0; l < 4; ++l)
                out[l] = (p.mem[g + 1][l] + in[l]) * p.coef[g][l] - oldIn[l];
            std::memcpy(oldIn, p.mem[g + 1], sizeof(oldIn));
            std::memcpy(p.mem[g], in, sizeof(in));
            std::memcpy(in, out, sizeof(in));
        }
        std::memcpy(p.mem[nbrGroups], in, sizeof(in));
        out0 = in[1];
        out1 = in[0];
#endif
        prevIn = x;
    }

    Phase phases[2];
    float prevIn = 0;
    int toggle = 0;
};

// The designs this system uses (once per process, read-only): 4 coefficients at a transition
// bandwidth of 0.01, 8 at 0.001, 16 and 32 at 0.00005.
const double* phase90Coefs(int nbrCoefs);

} // namespace mfx::pi::phase1
