/*
 * Filters a block through four peak sections in series, either sample by sample for very short
 * blocks or in a skewed schedule that works on four samples at once. That schedule has a fill, a
 * main loop and a drain, so no sample is left in the pipe between calls; only the section states
 * carry over.
 */
#include "dsp/shaping/colorme/FormantBank.h"

#if defined(__SSE__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 1)
#include <xmmintrin.h>
#define CORVANE_FORMANT_SSE 1
#endif

namespace mfx::pi::colorme
{

// The lane form below does the same operations in the same order, so both give the same bits.
float FormantBank::section(int j, float x)
{
    // Both states are read before either is written, as each update needs the old values.
    const float s1o = s1[j];
    const float s2o = s2[j];
    const float d = x - s2o;
    const float v = a0[j] * d + a1[j] * s1o;
    // v is the band output's change from s1, so v + s1 is the band output itself.
    const float y = a4[j] * (v + s1o) + x;
    // The trapezoidal rule moves the state by twice that change.
    s1[j] = s1o + (v + v);
    const float u = a0[j] * s1o + a2[j] * d;
    s2[j] = s2o + (u + u);
    return y;
}

void FormantBank::processFormants(float dst[], const float src[], int n)
{
    // The skewed schedule needs at least four samples to fill the pipe.
    if (n < nbrSections)
    {
        for (int i = 0; i < n; ++i)
        {
            float x = src[i];
            for (int j = 0; j < nbrSections; ++j)
                x = section(j, x);
            dst[i] = x;
        }
        return;
    }
    // Fill: sample t enters section 0 while the earlier ones move on, the highest section first
    // so that it reads its neighbour's previous output.
    for (int t = 0; t < nbrSections - 1; ++t)
        for (int j = t; j >= 0; --j)
            pipe[j] = section(j, j == 0 ? src[t] : pipe[j - 1]);

#if defined(CORVANE_FORMANT_SSE)
    // Aligned loads rely on the struct's 16-byte alignment and on each array filling exactly 16
    // bytes.
    const __m128 va0 = _mm_load_ps(a0);
    const __m128 va1 = _mm_load_ps(a1);
    const __m128 va2 = _mm_load_ps(a2);
    const __m128 va4 = _mm_load_ps(a4);
    __m128 vs1 = _mm_load_ps(s1);
    __m128 vs2 = _mm_load_ps(s2);
    __m128 vp = _mm_load_ps(pipe);
    for (int t = nbrSections - 1; t < n; ++t)
    {
        // {src[t], pipe0, pipe1, pipe2}
        const __m128 shifted = _mm_castsi128_ps(_mm_slli_si128(_mm_castps_si128(vp), 4));
        const __m128 x = _mm_move_ss(shifted, _mm_set_ss(src[t]));
        const __m128 d = _mm_sub_ps(x, vs2);
        const __m128 v = _mm_add_ps(_mm_mul_ps(va0, d), _mm_mul_ps(va1, vs1));
        vp = _mm_add_ps(_mm_mul_ps(va4, _mm_add_ps(v, vs1)), x);
        const __m128 u = _mm_add_ps(_mm_mul_ps(va0, vs1), _mm_mul_ps(va2, d));
        vs1 = _mm_add_ps(vs1, _mm_add_ps(v, v));
        vs2 = _mm_add_ps(vs2, _mm_add_ps(u, u));
        // The last lane finishes the sample that entered three steps earlier. src[t] is already
        // read by then, which is what allows dst to be src.
        dst[t - (nbrSections - 1)] = _mm_cvtss_f32(_mm_shuffle_ps(vp, vp, _MM_SHUFFLE(3, 3, 3, 3)));
    }
    // The drain works on the member arrays, so the registers go back first.
    _mm_store_ps(s1, vs1);
    _mm_store_ps(s2, vs2);
    _mm_store_ps(pipe, vp);
#else
    for (int t = nbrSections - 1; t < n; ++t)
    {
        // The inputs are copied before the loop overwrites the pipe; otherwise a section would
        // take its neighbour's new output.
        const float x[nbrSections] = {src[t], pipe[0], pipe[1], pipe[2]};
        for (int j = 0; j < nbrSections; ++j)
            pipe[j] = section(j, x[j]);
        dst[t - (nbrSections - 1)] = pipe[nbrSections - 1];
    }
#endif

    // Drain: the last three samples finish section by section.
    for (int k = 1; k < nbrSections; ++k)
    {
        // With n at 8, the three passes complete samples 5, 6 and 7.
        for (int j = nbrSections - 1; j >= k; --j)
            pipe[j] = section(j, pipe[j - 1]);
        dst[n - nbrSections + k] = pipe[nbrSections - 1];
    }
}

void FormantBank::clearStates()
{
    for (int j = 0; j < nbrSections; ++j)
        s1[j] = s2[j] = pipe[j] = 0;
}

void FormantBank::setNeutral()
{
    for (int j = 0; j < nbrSections; ++j)
        a0[j] = a1[j] = a2[j] = a4[j] = 0;
    clearStates();
}

} // namespace mfx::pi::colorme
