#include "dsp/freeze/fft/RealFft.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#include <emmintrin.h>
#define MFX_FFT_SSE2 1
#else
#define MFX_FFT_SSE2 0
#endif

namespace mfx
{
namespace dsp
{
namespace fft
{

namespace
{

constexpr double piD = 3.14159265358979323846;
constexpr float sqrtHalf = 0.70710677f;
// Twiddle pairs generated ahead of the butterflies in the oscillator passes.
constexpr int oscChunk = 256;

#if MFX_FFT_SSE2
inline __m128 reverse4(__m128 v)
{
    return _mm_shuffle_ps(v, v, _MM_SHUFFLE(0, 1, 2, 3));
}
inline __m128 loadRev(const float* p)
{
    return reverse4(_mm_loadu_ps(p));
}
inline void storeRev(float* p, __m128 v)
{
    _mm_storeu_ps(p, reverse4(v));
}

// Cosines of twiddles i .. i + 3 of a table read with stride st, and their sines, which lie
// mirrored about the quarter point q.
template <int st> inline void loadTwiddles(const float* tab, int q, int i, __m128& cv, __m128& sv)
{
    if constexpr (st == 1)
    {
        cv = _mm_loadu_ps(tab + i);
        sv = loadRev(tab + q - i - 3);
    }
    else
    {
        cv = _mm_setr_ps(tab[i * st], tab[(i + 1) * st], tab[(i + 2) * st], tab[(i + 3) * st]);
        sv = _mm_setr_ps(tab[(q - i) * st], tab[(q - i - 1) * st], tab[(q - i - 2) * st],
                         tab[(q - i - 3) * st]);
    }
}
#endif

// Twiddle pair (cos, sin)(pi i / h) of a table pass with table stride st; the four-wide loads
// below gather the same entries, so both paths compute bit-identical results.
inline void tableTwiddle(const float* table, int i, int q, int st, float& c, float& s)
{
    c = table[i * st];
    s = table[(q - i) * st];
}

} // namespace

template <int L> RealFft<L>::RealFft() : work(length, 0.0f), bitRev(length / 4), cosTable(tableSize)
{
    bitRev[0] = 0;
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
        const double a = piD / double(1 << (12 + k));
        osc[k] = TwiddleOscillator{1.0f, 0.0f, float(std::cos(a)), float(std::sin(a))};
    }
}

#if MFX_FFT_SSE2
namespace
{

// Element e of four consecutive 16-float blocks, one block per lane.
inline void load4x16(const float* s, __m128 v[16])
{
    for (int r = 0; r < 4; ++r)
    {
        __m128 a = _mm_loadu_ps(s + 4 * r);
        __m128 b = _mm_loadu_ps(s + 16 + 4 * r);
        __m128 c = _mm_loadu_ps(s + 32 + 4 * r);
        __m128 d = _mm_loadu_ps(s + 48 + 4 * r);
        _MM_TRANSPOSE4_PS(a, b, c, d);
        v[4 * r] = a;
        v[4 * r + 1] = b;
        v[4 * r + 2] = c;
        v[4 * r + 3] = d;
    }
}

inline void store4x16(float* d, const __m128 v[16])
{
    for (int r = 0; r < 4; ++r)
    {
        __m128 a = v[4 * r];
        __m128 b = v[4 * r + 1];
        __m128 c = v[4 * r + 2];
        __m128 e = v[4 * r + 3];
        _MM_TRANSPOSE4_PS(a, b, c, e);
        _mm_storeu_ps(d + 4 * r, a);
        _mm_storeu_ps(d + 16 + 4 * r, b);
        _mm_storeu_ps(d + 32 + 4 * r, c);
        _mm_storeu_ps(d + 48 + 4 * r, e);
    }
}

} // namespace
#endif

template <int L> template <int P> void RealFft<L>::forwardPass(float* dst, const float* src)
{
    constexpr int n = 1 << P;
    constexpr int h = n / 2;
    constexpr int q = n / 4;
    static_assert(P >= 4, "passes 1 to 3 run fused");
    if constexpr (P <= 12)
    {
        constexpr int st = 1 << (12 - P);
        constexpr int spanLen = (length < 4096) ? length : 4096;
        const float* tab = cosTable.data();
        int b = 0;
#if MFX_FFT_SSE2
        if constexpr (P == 4)
        {
            // Four blocks at a time, one per lane.
            const __m128 c1 = _mm_set1_ps(tab[st]);
            const __m128 c2 = _mm_set1_ps(tab[2 * st]);
            const __m128 c3 = _mm_set1_ps(tab[3 * st]);
            const __m128 cv[4] = {_mm_setzero_ps(), c1, c2, c3};
            const __m128 sv[4] = {_mm_setzero_ps(), c3, c2, c1};
            for (; b + 4 * n <= length; b += 4 * n)
            {
                __m128 v[16];
                __m128 o[16];
                load4x16(src + b, v);
                o[0] = _mm_add_ps(v[0], v[8]);
                o[8] = _mm_sub_ps(v[0], v[8]);
                o[4] = v[4];
                o[12] = v[12];
                for (int i = 1; i < 4; ++i)
                {
                    const __m128 tr =
                        _mm_sub_ps(_mm_mul_ps(cv[i], v[8 + i]), _mm_mul_ps(sv[i], v[12 + i]));
                    const __m128 ts =
                        _mm_add_ps(_mm_mul_ps(sv[i], v[8 + i]), _mm_mul_ps(cv[i], v[12 + i]));
                    o[i] = _mm_add_ps(v[i], tr);
                    o[8 - i] = _mm_sub_ps(v[i], tr);
                    o[8 + i] = _mm_add_ps(ts, v[4 + i]);
                    o[16 - i] = _mm_sub_ps(ts, v[4 + i]);
                }
                store4x16(dst + b, o);
            }
            return;
        }
#endif
        for (int bb = b; bb < length; bb += n)
        {
            const float* s = src + bb;
            float* d = dst + bb;
            d[0] = s[0] + s[h];
            d[h] = s[0] - s[h];
            d[q] = s[q];
            d[h + q] = s[h + q];
        }
        // Twiddle pairs outside, blocks inside: each pair is fetched once per pass.
        int i = 1;
#if MFX_FFT_SSE2
        if constexpr (q >= 8)
        {
            // The last group overlaps the one before it by a butterfly, which it writes again
            // with the same values, so no scalar tail is needed. Spans of 4096 samples keep
            // the blocks visited for one group in the cache.
            for (int span = 0; span < length; span += spanLen)
            {
                for (int g = 1; g < q; g += 4)
                {
                    i = std::min(g, q - 4);
                    __m128 cv;
                    __m128 sv;
                    loadTwiddles<st>(tab, q, i, cv, sv);
                    for (int bb = span; bb < span + spanLen; bb += n)
                    {
                        const float* s = src + bb;
                        float* d = dst + bb;
                        const __m128 a = _mm_loadu_ps(s + h + i);
                        const __m128 bv = _mm_loadu_ps(s + h + q + i);
                        const __m128 lo = _mm_loadu_ps(s + i);
                        const __m128 qq = _mm_loadu_ps(s + q + i);
                        const __m128 tr = _mm_sub_ps(_mm_mul_ps(cv, a), _mm_mul_ps(sv, bv));
                        const __m128 ts = _mm_add_ps(_mm_mul_ps(sv, a), _mm_mul_ps(cv, bv));
                        _mm_storeu_ps(d + i, _mm_add_ps(lo, tr));
                        storeRev(d + h - i - 3, _mm_sub_ps(lo, tr));
                        _mm_storeu_ps(d + h + i, _mm_add_ps(ts, qq));
                        storeRev(d + n - i - 3, _mm_sub_ps(ts, qq));
                    }
                }
            }
            i = q;
        }
#endif
        for (; i < q; ++i)
        {
            float c;
            float sn;
            tableTwiddle(tab, i, q, st, c, sn);
            for (int bb = 0; bb < length; bb += n)
            {
                const float* s = src + bb;
                float* d = dst + bb;
                const float tr = c * s[h + i] - sn * s[h + q + i];
                const float ts = sn * s[h + i] + c * s[h + q + i];
                d[i] = s[i] + tr;
                d[h - i] = s[i] - tr;
                d[h + i] = ts + s[q + i];
                d[n - i] = ts - s[q + i];
            }
        }
    }
    else
    {
        for (int b = 0; b < length; b += n)
        {
            const float* s = src + b;
            float* d = dst + b;
            d[0] = s[0] + s[h];
            d[h] = s[0] - s[h];
            d[q] = s[q];
            d[h + q] = s[h + q];
            TwiddleOscillator& o = osc[P - 13];
            o.cosCur = 1.0f;
            o.sinCur = 0.0f;
            // The oscillator runs ahead over a chunk of pairs, then the butterflies of the
            // chunk go four at a time; the last group of a chunk may overlap the one before.
            alignas(16) float cb[oscChunk];
            alignas(16) float sb[oscChunk];
            for (int i0 = 1; i0 < q; i0 += oscChunk)
            {
                const int m = std::min(oscChunk, q - i0);
                o.fill(cb, sb, m);
#if MFX_FFT_SSE2
                for (int g = 0; g < m; g += 4)
                {
                    const int k = std::min(g, m - 4);
                    const int i = i0 + k;
                    const __m128 cv = _mm_loadu_ps(cb + k);
                    const __m128 sv = _mm_loadu_ps(sb + k);
                    const __m128 a = _mm_loadu_ps(s + h + i);
                    const __m128 bv = _mm_loadu_ps(s + h + q + i);
                    const __m128 lo = _mm_loadu_ps(s + i);
                    const __m128 qq = _mm_loadu_ps(s + q + i);
                    const __m128 tr = _mm_sub_ps(_mm_mul_ps(cv, a), _mm_mul_ps(sv, bv));
                    const __m128 ts = _mm_add_ps(_mm_mul_ps(sv, a), _mm_mul_ps(cv, bv));
                    _mm_storeu_ps(d + i, _mm_add_ps(lo, tr));
                    storeRev(d + h - i - 3, _mm_sub_ps(lo, tr));
                    _mm_storeu_ps(d + h + i, _mm_add_ps(ts, qq));
                    storeRev(d + n - i - 3, _mm_sub_ps(ts, qq));
                }
#else
                for (int k = 0; k < m; ++k)
                {
                    const int i = i0 + k;
                    const float c = cb[k];
                    const float sn = sb[k];
                    const float tr = c * s[h + i] - sn * s[h + q + i];
                    const float ts = sn * s[h + i] + c * s[h + q + i];
                    d[i] = s[i] + tr;
                    d[h - i] = s[i] - tr;
                    d[h + i] = ts + s[q + i];
                    d[n - i] = ts - s[q + i];
                }
#endif
            }
        }
    }
}

template <int L> template <int P> void RealFft<L>::inversePass(float* dst, const float* src)
{
    constexpr int n = 1 << P;
    constexpr int h = n / 2;
    constexpr int q = n / 4;
    static_assert(P >= 4, "passes 3 to 1 run fused");
    if constexpr (P <= 12)
    {
        constexpr int st = 1 << (12 - P);
        constexpr int spanLen = (length < 4096) ? length : 4096;
        const float* tab = cosTable.data();
#if MFX_FFT_SSE2
        if constexpr (P == 4)
        {
            const __m128 c1 = _mm_set1_ps(tab[st]);
            const __m128 c2 = _mm_set1_ps(tab[2 * st]);
            const __m128 c3 = _mm_set1_ps(tab[3 * st]);
            const __m128 cv[4] = {_mm_setzero_ps(), c1, c2, c3};
            const __m128 sv[4] = {_mm_setzero_ps(), c3, c2, c1};
            const __m128 two = _mm_set1_ps(2.0f);
            for (int b = 0; b < length; b += 4 * n)
            {
                __m128 v[16];
                __m128 o[16];
                load4x16(src + b, v);
                o[0] = _mm_add_ps(v[0], v[8]);
                o[8] = _mm_sub_ps(v[0], v[8]);
                o[4] = _mm_mul_ps(two, v[4]);
                o[12] = _mm_mul_ps(two, v[12]);
                for (int i = 1; i < 4; ++i)
                {
                    o[i] = _mm_add_ps(v[i], v[8 - i]);
                    o[4 + i] = _mm_sub_ps(v[8 + i], v[16 - i]);
                    const __m128 e = _mm_sub_ps(v[i], v[8 - i]);
                    const __m128 f = _mm_add_ps(v[8 + i], v[16 - i]);
                    o[8 + i] = _mm_add_ps(_mm_mul_ps(e, cv[i]), _mm_mul_ps(f, sv[i]));
                    o[12 + i] = _mm_sub_ps(_mm_mul_ps(f, cv[i]), _mm_mul_ps(e, sv[i]));
                }
                store4x16(dst + b, o);
            }
            return;
        }
#endif
        for (int bb = 0; bb < length; bb += n)
        {
            const float* s = src + bb;
            float* d = dst + bb;
            d[0] = s[0] + s[h];
            d[h] = s[0] - s[h];
            d[q] = 2.0f * s[q];
            d[h + q] = 2.0f * s[h + q];
        }
        int i = 1;
#if MFX_FFT_SSE2
        if constexpr (q >= 8)
        {
            // The last group overlaps the one before it by a butterfly, which it writes again
            // with the same values, so no scalar tail is needed. Spans of 4096 samples keep
            // the blocks visited for one group in the cache.
            for (int span = 0; span < length; span += spanLen)
            {
                for (int g = 1; g < q; g += 4)
                {
                    i = std::min(g, q - 4);
                    __m128 cv;
                    __m128 sv;
                    loadTwiddles<st>(tab, q, i, cv, sv);
                    for (int bb = span; bb < span + spanLen; bb += n)
                    {
                        const float* s = src + bb;
                        float* d = dst + bb;
                        const __m128 lo = _mm_loadu_ps(s + i);
                        const __m128 mir = loadRev(s + h - i - 3);
                        const __m128 hi = _mm_loadu_ps(s + h + i);
                        const __m128 top = loadRev(s + n - i - 3);
                        _mm_storeu_ps(d + i, _mm_add_ps(lo, mir));
                        _mm_storeu_ps(d + q + i, _mm_sub_ps(hi, top));
                        const __m128 e = _mm_sub_ps(lo, mir);
                        const __m128 f = _mm_add_ps(hi, top);
                        _mm_storeu_ps(d + h + i, _mm_add_ps(_mm_mul_ps(e, cv), _mm_mul_ps(f, sv)));
                        _mm_storeu_ps(d + h + q + i,
                                      _mm_sub_ps(_mm_mul_ps(f, cv), _mm_mul_ps(e, sv)));
                    }
                }
            }
            i = q;
        }
#endif
        for (; i < q; ++i)
        {
            float c;
            float sn;
            tableTwiddle(tab, i, q, st, c, sn);
            for (int bb = 0; bb < length; bb += n)
            {
                const float* s = src + bb;
                float* d = dst + bb;
                d[i] = s[i] + s[h - i];
                d[q + i] = s[h + i] - s[n - i];
                const float e = s[i] - s[h - i];
                const float f = s[h + i] + s[n - i];
                d[h + i] = e * c + f * sn;
                d[h + q + i] = f * c - e * sn;
            }
        }
    }
    else
    {
        for (int b = 0; b < length; b += n)
        {
            const float* s = src + b;
            float* d = dst + b;
            d[0] = s[0] + s[h];
            d[h] = s[0] - s[h];
            d[q] = 2.0f * s[q];
            d[h + q] = 2.0f * s[h + q];
            TwiddleOscillator& o = osc[P - 13];
            o.cosCur = 1.0f;
            o.sinCur = 0.0f;
            alignas(16) float cb[oscChunk];
            alignas(16) float sb[oscChunk];
            for (int i0 = 1; i0 < q; i0 += oscChunk)
            {
                const int m = std::min(oscChunk, q - i0);
                o.fill(cb, sb, m);
#if MFX_FFT_SSE2
                for (int g = 0; g < m; g += 4)
                {
                    const int k = std::min(g, m - 4);
                    const int i = i0 + k;
                    const __m128 cv = _mm_loadu_ps(cb + k);
                    const __m128 sv = _mm_loadu_ps(sb + k);
                    const __m128 lo = _mm_loadu_ps(s + i);
                    const __m128 mir = loadRev(s + h - i - 3);
                    const __m128 hi = _mm_loadu_ps(s + h + i);
                    const __m128 top = loadRev(s + n - i - 3);
                    _mm_storeu_ps(d + i, _mm_add_ps(lo, mir));
                    _mm_storeu_ps(d + q + i, _mm_sub_ps(hi, top));
                    const __m128 e = _mm_sub_ps(lo, mir);
                    const __m128 f = _mm_add_ps(hi, top);
                    _mm_storeu_ps(d + h + i, _mm_add_ps(_mm_mul_ps(e, cv), _mm_mul_ps(f, sv)));
                    _mm_storeu_ps(d + h + q + i, _mm_sub_ps(_mm_mul_ps(f, cv), _mm_mul_ps(e, sv)));
                }
#else
                for (int k = 0; k < m; ++k)
                {
                    const int i = i0 + k;
                    const float c = cb[k];
                    const float sn = sb[k];
                    d[i] = s[i] + s[h - i];
                    d[q + i] = s[h + i] - s[n - i];
                    const float e = s[i] - s[h - i];
                    const float f = s[h + i] + s[n - i];
                    d[h + i] = e * c + f * sn;
                    d[h + q + i] = f * c - e * sn;
                }
#endif
            }
        }
    }
}

template <int L> template <int P> void RealFft<L>::forwardFrom(float* cur, float* other)
{
    forwardPass<P>(other, cur);
    if constexpr (P < L)
    {
        forwardFrom<P + 1>(other, cur);
    }
}

template <int L>
template <int P>
void RealFft<L>::inverseFrom(const float* src, float* dst, float* other)
{
    inversePass<P>(dst, src);
    if constexpr (P > 4)
    {
        inverseFrom<P - 1>(dst, other, dst);
    }
}

// Passes 1 and 2 with the bit-reversal permutation and pass 3, in one sweep: two 4-point
// spectra are formed and merged at once, with the arithmetic of the separate passes.
template <int L> void RealFft<L>::forward(float* bins, const float* x)
{
    constexpr int n4 = length / 4;
    float* const w = work.data();
    float* const p3 = (L % 2 == 0) ? w : bins;
    float* const p4 = (L % 2 == 0) ? bins : w;
    const int32_t* br = bitRev.data();
    int i = 0;
#if MFX_FFT_SSE2
    // Four 8-point blocks at a time, one per lane. The lanes take the blocks whose bit-reversed
    // start indexes are consecutive (the top two index bits land in the two lowest), so each
    // input vector is one load.
    const __m128 rh = _mm_set1_ps(sqrtHalf);
    constexpr int n8 = length / 8;
    const int laneBlock[4] = {0, n8 / 2, n8 / 4, n8 / 2 + n8 / 4};
    for (int j0 = 0; j0 < n8 / 4; ++j0)
    {
        __m128 s[8];
        for (int g = 0; g < 2; ++g)
        {
            const int b = br[2 * j0 + g];
            const __m128 x0 = _mm_loadu_ps(x + b);
            const __m128 x1 = _mm_loadu_ps(x + b + n4);
            const __m128 x2 = _mm_loadu_ps(x + b + 2 * n4);
            const __m128 x3 = _mm_loadu_ps(x + b + 3 * n4);
            const __m128 s02 = _mm_add_ps(x0, x2);
            const __m128 s13 = _mm_add_ps(x1, x3);
            s[4 * g] = _mm_add_ps(s02, s13);
            s[4 * g + 1] = _mm_sub_ps(x0, x2);
            s[4 * g + 2] = _mm_sub_ps(s02, s13);
            s[4 * g + 3] = _mm_sub_ps(x1, x3);
        }
        const __m128 tr = _mm_mul_ps(_mm_sub_ps(s[5], s[7]), rh);
        const __m128 ts = _mm_mul_ps(_mm_add_ps(s[5], s[7]), rh);
        __m128 d0 = _mm_add_ps(s[0], s[4]);
        __m128 d1 = _mm_add_ps(s[1], tr);
        __m128 d2 = s[2];
        __m128 d3 = _mm_sub_ps(s[1], tr);
        __m128 d4 = _mm_sub_ps(s[0], s[4]);
        __m128 d5 = _mm_add_ps(ts, s[3]);
        __m128 d6 = s[6];
        __m128 d7 = _mm_sub_ps(ts, s[3]);
        _MM_TRANSPOSE4_PS(d0, d1, d2, d3);
        _MM_TRANSPOSE4_PS(d4, d5, d6, d7);
        const __m128 lo[4] = {d0, d1, d2, d3};
        const __m128 hi[4] = {d4, d5, d6, d7};
        for (int l = 0; l < 4; ++l)
        {
            float* d = p3 + 8 * (j0 + laneBlock[l]);
            _mm_storeu_ps(d, lo[l]);
            _mm_storeu_ps(d + 4, hi[l]);
        }
    }
    i = n4;
#endif
    for (; i < n4; i += 2)
    {
        float s[8];
        for (int g = 0; g < 2; ++g)
        {
            const int b = br[i + g];
            const float x0 = x[b];
            const float x1 = x[b + n4];
            const float x2 = x[b + 2 * n4];
            const float x3 = x[b + 3 * n4];
            const float s02 = x0 + x2;
            const float s13 = x1 + x3;
            s[4 * g] = s02 + s13;
            s[4 * g + 1] = x0 - x2;
            s[4 * g + 2] = s02 - s13;
            s[4 * g + 3] = x1 - x3;
        }
        float* d = p3 + 4 * i;
        const float tr = (s[5] - s[7]) * sqrtHalf;
        const float ts = (s[5] + s[7]) * sqrtHalf;
        d[0] = s[0] + s[4];
        d[4] = s[0] - s[4];
        d[2] = s[2];
        d[6] = s[6];
        d[1] = s[1] + tr;
        d[3] = s[1] - tr;
        d[5] = ts + s[3];
        d[7] = ts - s[3];
    }
    forwardFrom<4>(p3, p4);
}

// Pass 3 and the merged passes 2 and 1 in one sweep, mirroring the forward transform. Pass 4
// always leaves its result in the work buffer.
template <int L> void RealFft<L>::inverse(const float* bins, float* x)
{
    constexpr int n4 = length / 4;
    float* const w = work.data();
    if constexpr (L % 2 == 0)
    {
        inverseFrom<L>(bins, w, x);
    }
    else
    {
        inverseFrom<L>(bins, x, w);
    }
    const int32_t* br = bitRev.data();
    int i = 0;
#if MFX_FFT_SSE2
    // Four 8-point blocks at a time, lanes chosen as in the forward transform so that each
    // output vector is one store.
    const __m128 rh = _mm_set1_ps(sqrtHalf);
    const __m128 two = _mm_set1_ps(2.0f);
    constexpr int n8 = length / 8;
    const int laneBlock[4] = {0, n8 / 2, n8 / 4, n8 / 2 + n8 / 4};
    for (int j0 = 0; j0 < n8 / 4; ++j0)
    {
        const float* r0 = w + 8 * (j0 + laneBlock[0]);
        const float* r1 = w + 8 * (j0 + laneBlock[1]);
        const float* r2 = w + 8 * (j0 + laneBlock[2]);
        const float* r3 = w + 8 * (j0 + laneBlock[3]);
        __m128 s0 = _mm_loadu_ps(r0);
        __m128 s1 = _mm_loadu_ps(r1);
        __m128 s2 = _mm_loadu_ps(r2);
        __m128 s3 = _mm_loadu_ps(r3);
        __m128 s4 = _mm_loadu_ps(r0 + 4);
        __m128 s5 = _mm_loadu_ps(r1 + 4);
        __m128 s6 = _mm_loadu_ps(r2 + 4);
        __m128 s7 = _mm_loadu_ps(r3 + 4);
        _MM_TRANSPOSE4_PS(s0, s1, s2, s3);
        _MM_TRANSPOSE4_PS(s4, s5, s6, s7);
        __m128 u[8];
        u[0] = _mm_add_ps(s0, s4);
        u[4] = _mm_sub_ps(s0, s4);
        u[2] = _mm_mul_ps(two, s2);
        u[6] = _mm_mul_ps(two, s6);
        u[1] = _mm_add_ps(s1, s3);
        u[3] = _mm_sub_ps(s5, s7);
        const __m128 e = _mm_sub_ps(s1, s3);
        const __m128 f = _mm_add_ps(s5, s7);
        u[5] = _mm_mul_ps(_mm_add_ps(f, e), rh);
        u[7] = _mm_mul_ps(_mm_sub_ps(f, e), rh);
        for (int g = 0; g < 2; ++g)
        {
            const __m128* v = u + 4 * g;
            const int b = br[2 * j0 + g];
            const __m128 a = _mm_add_ps(v[0], v[2]);
            const __m128 d = _mm_sub_ps(v[0], v[2]);
            const __m128 v1 = _mm_mul_ps(two, v[1]);
            const __m128 v3 = _mm_mul_ps(two, v[3]);
            _mm_storeu_ps(x + b, _mm_add_ps(a, v1));
            _mm_storeu_ps(x + b + 2 * n4, _mm_sub_ps(a, v1));
            _mm_storeu_ps(x + b + n4, _mm_add_ps(d, v3));
            _mm_storeu_ps(x + b + 3 * n4, _mm_sub_ps(d, v3));
        }
    }
    i = n4;
#endif
    for (; i < n4; i += 2)
    {
        const float* s = w + 4 * i;
        float u[8];
        u[0] = s[0] + s[4];
        u[4] = s[0] - s[4];
        u[2] = 2.0f * s[2];
        u[6] = 2.0f * s[6];
        u[1] = s[1] + s[3];
        u[3] = s[5] - s[7];
        const float e = s[1] - s[3];
        const float f = s[5] + s[7];
        u[5] = (f + e) * sqrtHalf;
        u[7] = (f - e) * sqrtHalf;
        for (int g = 0; g < 2; ++g)
        {
            const float* v = u + 4 * g;
            const int b = br[i + g];
            const float a = v[0] + v[2];
            const float d = v[0] - v[2];
            const float v1 = 2.0f * v[1];
            const float v3 = 2.0f * v[3];
            x[b] = a + v1;
            x[b + 2 * n4] = a - v1;
            x[b + n4] = d + v3;
            x[b + 3 * n4] = d - v3;
        }
    }
}

template class RealFft<12>;
template class RealFft<13>;
template class RealFft<14>;
template class RealFft<15>;
template class RealFft<16>;

} // namespace fft
} // namespace dsp
} // namespace mfx
