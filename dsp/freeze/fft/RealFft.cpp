#include "dsp/freeze/fft/RealFft.h"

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

constexpr float sqrtHalf = 0.70710677f;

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
    const double step = M_PI / 2048.0;
    for (int i = 0; i < tableSize; ++i)
    {
        cosTable[i] = float(std::cos(double(i) * step));
    }
    for (int k = 0; k < nbrOsc; ++k)
    {
        const double a = M_PI / double(1 << (12 + k));
        osc[k] = TwiddleOscillator{1.0f, 0.0f, float(std::cos(a)), float(std::sin(a))};
    }
}

template <int L> template <int P> void RealFft<L>::forwardPass(float* dst, const float* src)
{
    constexpr int n = 1 << P;
    constexpr int h = n / 2;
    constexpr int q = n / 4;
    for (int b = 0; b < length; b += n)
    {
        const float* s = src + b;
        float* d = dst + b;
        d[0] = s[0] + s[h];
        d[h] = s[0] - s[h];
        d[q] = s[q];
        d[h + q] = s[h + q];
        if constexpr (P == 3)
        {
            const float tr = (s[5] - s[7]) * sqrtHalf;
            const float ts = (s[5] + s[7]) * sqrtHalf;
            d[1] = s[1] + tr;
            d[3] = s[1] - tr;
            d[5] = ts + s[3];
            d[7] = ts - s[3];
        }
        else if constexpr (P <= 12)
        {
            constexpr int st = 1 << (12 - P);
            const float* tab = cosTable.data();
            int i = 1;
#if MFX_FFT_SSE2
            if constexpr (q >= 8)
            {
                for (; i <= q - 4; i += 4)
                {
                    __m128 cv;
                    __m128 sv;
                    if constexpr (st == 1)
                    {
                        cv = _mm_loadu_ps(tab + i);
                        sv = loadRev(tab + q - i - 3);
                    }
                    else
                    {
                        cv = _mm_setr_ps(tab[i * st], tab[(i + 1) * st], tab[(i + 2) * st],
                                         tab[(i + 3) * st]);
                        sv = _mm_setr_ps(tab[(q - i) * st], tab[(q - i - 1) * st],
                                         tab[(q - i - 2) * st], tab[(q - i - 3) * st]);
                    }
                    const __m128 a = _mm_loadu_ps(s + h + i);
                    const __m128 bb = _mm_loadu_ps(s + h + q + i);
                    const __m128 lo = _mm_loadu_ps(s + i);
                    const __m128 qq = _mm_loadu_ps(s + q + i);
                    const __m128 tr = _mm_sub_ps(_mm_mul_ps(cv, a), _mm_mul_ps(sv, bb));
                    const __m128 ts = _mm_add_ps(_mm_mul_ps(sv, a), _mm_mul_ps(cv, bb));
                    _mm_storeu_ps(d + i, _mm_add_ps(lo, tr));
                    storeRev(d + h - i - 3, _mm_sub_ps(lo, tr));
                    _mm_storeu_ps(d + h + i, _mm_add_ps(ts, qq));
                    storeRev(d + n - i - 3, _mm_sub_ps(ts, qq));
                }
            }
#endif
            for (; i < q; ++i)
            {
                float c;
                float sn;
                tableTwiddle(tab, i, q, st, c, sn);
                const float tr = c * s[h + i] - sn * s[h + q + i];
                const float ts = sn * s[h + i] + c * s[h + q + i];
                d[i] = s[i] + tr;
                d[h - i] = s[i] - tr;
                d[h + i] = ts + s[q + i];
                d[n - i] = ts - s[q + i];
            }
        }
        else
        {
            TwiddleOscillator& o = osc[P - 13];
            o.cosCur = 1.0f;
            o.sinCur = 0.0f;
            for (int i = 1; i < q; ++i)
            {
                const float c = o.cosCur * o.cosStep - o.sinCur * o.sinStep;
                const float sn = o.cosCur * o.sinStep + o.sinCur * o.cosStep;
                o.cosCur = c;
                o.sinCur = sn;
                const float tr = c * s[h + i] - sn * s[h + q + i];
                const float ts = sn * s[h + i] + c * s[h + q + i];
                d[i] = s[i] + tr;
                d[h - i] = s[i] - tr;
                d[h + i] = ts + s[q + i];
                d[n - i] = ts - s[q + i];
            }
        }
    }
}

template <int L> template <int P> void RealFft<L>::inversePass(float* dst, const float* src)
{
    constexpr int n = 1 << P;
    constexpr int h = n / 2;
    constexpr int q = n / 4;
    for (int b = 0; b < length; b += n)
    {
        const float* s = src + b;
        float* d = dst + b;
        d[0] = s[0] + s[h];
        d[h] = s[0] - s[h];
        d[q] = 2.0f * s[q];
        d[h + q] = 2.0f * s[h + q];
        if constexpr (P == 3)
        {
            d[1] = s[1] + s[3];
            d[3] = s[5] - s[7];
            const float e = s[1] - s[3];
            const float f = s[5] + s[7];
            d[5] = (f + e) * sqrtHalf;
            d[7] = (f - e) * sqrtHalf;
        }
        else if constexpr (P <= 12)
        {
            constexpr int st = 1 << (12 - P);
            const float* tab = cosTable.data();
            int i = 1;
#if MFX_FFT_SSE2
            if constexpr (q >= 8)
            {
                for (; i <= q - 4; i += 4)
                {
                    __m128 cv;
                    __m128 sv;
                    if constexpr (st == 1)
                    {
                        cv = _mm_loadu_ps(tab + i);
                        sv = loadRev(tab + q - i - 3);
                    }
                    else
                    {
                        cv = _mm_setr_ps(tab[i * st], tab[(i + 1) * st], tab[(i + 2) * st],
                                         tab[(i + 3) * st]);
                        sv = _mm_setr_ps(tab[(q - i) * st], tab[(q - i - 1) * st],
                                         tab[(q - i - 2) * st], tab[(q - i - 3) * st]);
                    }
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
            }
#endif
            for (; i < q; ++i)
            {
                float c;
                float sn;
                tableTwiddle(tab, i, q, st, c, sn);
                d[i] = s[i] + s[h - i];
                d[q + i] = s[h + i] - s[n - i];
                const float e = s[i] - s[h - i];
                const float f = s[h + i] + s[n - i];
                d[h + i] = e * c + f * sn;
                d[h + q + i] = f * c - e * sn;
            }
        }
        else
        {
            TwiddleOscillator& o = osc[P - 13];
            o.cosCur = 1.0f;
            o.sinCur = 0.0f;
            for (int i = 1; i < q; ++i)
            {
                const float c = o.cosCur * o.cosStep - o.sinCur * o.sinStep;
                const float sn = o.cosCur * o.sinStep + o.sinCur * o.cosStep;
                o.cosCur = c;
                o.sinCur = sn;
                d[i] = s[i] + s[h - i];
                d[q + i] = s[h + i] - s[n - i];
                const float e = s[i] - s[h - i];
                const float f = s[h + i] + s[n - i];
                d[h + i] = e * c + f * sn;
                d[h + q + i] = f * c - e * sn;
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
    if constexpr (P > 3)
    {
        inverseFrom<P - 1>(dst, other, dst);
    }
}

template <int L> void RealFft<L>::forward(float* spec, const float* x)
{
    constexpr int n4 = length / 4;
    float* const w = work.data();
    float* const first = (L % 2 == 0) ? spec : w;
    float* const second = (L % 2 == 0) ? w : spec;
    const int32_t* br = bitRev.data();
    for (int i = 0; i < n4; ++i)
    {
        const int b = br[i];
        const float x0 = x[b];
        const float x1 = x[b + n4];
        const float x2 = x[b + 2 * n4];
        const float x3 = x[b + 3 * n4];
        const float s02 = x0 + x2;
        const float s13 = x1 + x3;
        float* t = first + 4 * i;
        t[0] = s02 + s13;
        t[1] = x0 - x2;
        t[2] = s02 - s13;
        t[3] = x1 - x3;
    }
    forwardFrom<3>(first, second);
}

template <int L> void RealFft<L>::inverse(const float* spec, float* x)
{
    constexpr int n4 = length / 4;
    float* const w = work.data();
    if constexpr (L % 2 == 0)
    {
        inverseFrom<L>(spec, x, w);
    }
    else
    {
        inverseFrom<L>(spec, w, x);
    }
    const int32_t* br = bitRev.data();
    for (int i = 0; i < n4; ++i)
    {
        const float* u = w + 4 * i;
        const int b = br[i];
        const float a = u[0] + u[2];
        const float d = u[0] - u[2];
        const float u1 = 2.0f * u[1];
        const float u3 = 2.0f * u[3];
        x[b] = a + u1;
        x[b + 2 * n4] = a - u1;
        x[b + n4] = d + u3;
        x[b + 3 * n4] = d - u3;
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
