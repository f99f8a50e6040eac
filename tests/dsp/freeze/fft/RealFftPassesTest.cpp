// The optimised transforms against a plain, pass-by-pass rendering of the same radix-2 real
// algorithm: fused sweeps, four-wide lanes and reordered loops must not change a single bit.
#include "dsp/freeze/fft/RealFft.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace
{

// Reference transform for 2^log2 points, written one pass at a time. A spectrum is packed as
// cosine sums in 0 .. n/2 and sine sums in n/2 + 1 .. n - 1. The two directions share a work
// buffer, so one object cannot run two transforms at once, and input and output must not overlap.
// The order of the float operations is part of the reference: an algebraically equal rewrite can
// round differently and break the bit comparison.
class PlainFft
{
public:
    explicit PlainFft(int log2)
        : l(log2), n(1 << log2), work(size_t(n)), br(size_t(n / 4)), tab(1024)
    {
        for (int i = 1; i < n / 4; ++i)
        {
            // Reverses the l bits of 4i. The two low bits are zero, so the result stays below n/4:
            // with l = 12, i = 1 gives 4, bit 2 moves to bit 9, and the entry is 512. Entry 0
            // keeps its initial 0.
            uint32_t v = uint32_t(i) << 2;
            uint32_t r = 0;
            for (int b = 0; b < l; ++b)
            {
                r |= ((v >> b) & 1u) << (l - 1 - b);
            }
            br[size_t(i)] = int(r);
        }
        for (int i = 0; i < 1024; ++i)
        {
            // A quarter wave of cosine in steps of pi / 2048; sines are read from the same table
            // backwards.
            tab[size_t(i)] = float(std::cos(double(i) * (3.14159265358979323846 / 2048.0)));
        }
    }

    void forward(float* y, const float* x)
    {
        // The l - 2 passes below swap the buffers after each one. Starting in y for an even l and
        // in the work buffer for an odd l makes the last pass write into y, with no final copy.
        float* a = (l % 2 == 0) ? y : work.data();
        float* b = (l % 2 == 0) ? work.data() : y;
        const int n4 = n / 4;
        for (int i = 0; i < n4; ++i)
        {
            const int k = br[size_t(i)];
            const float x0 = x[k], x1 = x[k + n4], x2 = x[k + 2 * n4], x3 = x[k + 3 * n4];
            // The first two radix-2 passes in one step, on four inputs that lie n/4 apart, taken
            // in bit-reversed order.
            a[4 * i] = (x0 + x2) + (x1 + x3);
            a[4 * i + 1] = x0 - x2;
            a[4 * i + 2] = (x0 + x2) - (x1 + x3);
            a[4 * i + 3] = x1 - x3;
        }
        for (int p = 3; p <= l; ++p)
        {
            const int bn = 1 << p, h = bn / 2, q = bn / 4;
            for (int o = 0; o < n; o += bn)
            {
                const float* s = a + o;
                float* d = b + o;
                d[0] = s[0] + s[h];
                d[h] = s[0] - s[h];
                // At a quarter of the block the twiddle is a quarter turn, so the butterfly
                // reduces to two copies.
                d[q] = s[q];
                d[h + q] = s[h + q];
                // The oscillator starts again in each block, so every block of a pass gets the
                // same twiddles.
                float oc = 1.0f, os = 0.0f;
                for (int i = 1; i < q; ++i)
                {
                    float c, sn, tr, ts;
                    twiddle(p, i, q, oc, os, c, sn);
                    if (p == 3)
                    {
                        // With bn = 8 the cosine and sine are equal, and the factor is applied
                        // after the sum. The general form multiplies first and would round
                        // differently.
                        tr = (s[5] - s[7]) * 0.70710677f;
                        ts = (s[5] + s[7]) * 0.70710677f;
                    }
                    else
                    {
                        tr = c * s[h + i] - sn * s[h + q + i];
                        ts = sn * s[h + i] + c * s[h + q + i];
                    }
                    d[i] = s[i] + tr;
                    d[h - i] = s[i] - tr;
                    d[h + i] = ts + s[q + i];
                    d[bn - i] = ts - s[q + i];
                }
            }
            std::swap(a, b);
        }
    }

    void inverse(const float* y, float* x)
    {
        float* w = work.data();
        const float* src = y;
        // Chosen so that the last of the l - 2 passes ends in the work buffer: the closing loop
        // scatters into x and must not read from it. Only the first pass reads y, and none writes
        // it.
        float* dst = (l % 2 == 0) ? x : w;
        for (int p = l; p >= 3; --p)
        {
            const int bn = 1 << p, h = bn / 2, q = bn / 4;
            for (int o = 0; o < n; o += bn)
            {
                const float* s = src + o;
                float* d = dst + o;
                d[0] = s[0] + s[h];
                d[h] = s[0] - s[h];
                // The forward pass only copied this value, while the sums and differences around
                // it come back doubled; the factor 2 keeps the block on one scale. Over all passes
                // the result grows by n.
                d[q] = 2.0f * s[q];
                d[h + q] = 2.0f * s[h + q];
                if (p == 3)
                {
                    d[1] = s[1] + s[3];
                    d[3] = s[5] - s[7];
                    const float e = s[1] - s[3], f = s[5] + s[7];
                    d[5] = (f + e) * 0.70710677f;
                    d[7] = (f - e) * 0.70710677f;
                    continue;
                }
                float oc = 1.0f, os = 0.0f;
                for (int i = 1; i < q; ++i)
                {
                    float c, sn;
                    twiddle(p, i, q, oc, os, c, sn);
                    d[i] = s[i] + s[h - i];
                    d[q + i] = s[h + i] - s[bn - i];
                    const float e = s[i] - s[h - i], f = s[h + i] + s[bn - i];
                    d[h + i] = e * c + f * sn;
                    d[h + q + i] = f * c - e * sn;
                }
            }
            float* next = (dst == x) ? w : x;
            src = dst;
            dst = next;
        }
        const int n4 = n / 4;
        for (int i = 0; i < n4; ++i)
        {
            // Undoes the two merged passes. Here u[0] + u[2] is 2(x0 + x2) and 2 u[1] is 2(x0 -
            // x2), so their sum is 4 x0.
            const float* u = w + 4 * i;
            const int k = br[size_t(i)];
            x[k] = (u[0] + u[2]) + 2.0f * u[1];
            x[k + 2 * n4] = (u[0] + u[2]) - 2.0f * u[1];
            x[k + n4] = (u[0] - u[2]) + 2.0f * u[3];
            x[k + 3 * n4] = (u[0] - u[2]) - 2.0f * u[3];
        }
    }

private:
    // Gives the cosine and sine of 2 pi i / 2^p. Above pass 12 it advances oc and os by one step
    // per call, so the caller must go through i = 1, 2, 3 ... without gaps.
    void twiddle(int p, int i, int q, float& oc, float& os, float& c, float& s) const
    {
        if (p <= 12)
        {
            const int st = 1 << (12 - std::min(p, 12));
            // For p = 4, i = 1 the stride is 256: c = tab[256] = cos(pi/8) and s = tab[3 * 256] =
            // cos(3 pi/8) = sin(pi/8).
            c = tab[size_t(i * st)];
            s = tab[size_t((q - i) * st)];
            return;
        }
        const double a = 3.14159265358979323846 / double(1 << (p - 1));
        const float cs = float(std::cos(a)), ss = float(std::sin(a));
        // The rotation is kept in single precision on purpose of the comparison: its accumulated
        // rounding is part of the expected bits, and exact cosines would not match.
        const float nc = oc * cs - os * ss;
        const float ns = oc * ss + os * cs;
        oc = nc;
        os = ns;
        c = nc;
        s = ns;
    }

    int l;
    int n;
    std::vector<float> work;
    std::vector<int> br;
    std::vector<float> tab;
};

// Runs both transforms on the same noise and compares bytes, so even a zero of the other sign
// counts as a difference. The noise also serves as the spectrum for the inverse, which fills every
// coefficient.
template <int L>
void checkBitExact(mfx::dsp::fft::SimdLevel level = mfx::dsp::fft::bestSimdLevel())
{
    constexpr int n = 1 << L;
    mfx::dsp::fft::RealFft<L> fft(level);
    PlainFft plain(L);
    std::vector<float> x(n);
    uint32_t r = 99u;
    for (float& v : x)
    {
        r = r * 1664525u + 1013904223u;
        v = float(int32_t(r)) * (1.0f / 2147483648.0f);
    }
    std::vector<float> a(n), b(n), ia(n), ib(n);
    fft.forward(a.data(), x.data());
    plain.forward(b.data(), x.data());
    const int lv = int(fft.getSimdLevel());
    EXPECT_EQ(0, std::memcmp(a.data(), b.data(), sizeof(float) * n))
        << "forward " << n << " simd " << lv;
    fft.inverse(x.data(), ia.data());
    plain.inverse(x.data(), ib.data());
    EXPECT_EQ(0, std::memcmp(ia.data(), ib.data(), sizeof(float) * n))
        << "inverse " << n << " simd " << lv;
}

TEST(RealFftPasses, BitExactAgainstThePlainPasses)
{
    checkBitExact<12>();
    checkBitExact<13>();
    checkBitExact<14>();
}

// Every instruction set the processor runs, and the longest members, whose passes above 12 take
// their twiddle pairs from stored oscillator runs and work span by span.
TEST(RealFftPasses, EveryInstructionSetAndLengthIsBitExact)
{
    using mfx::dsp::fft::SimdLevel;
    for (SimdLevel level : {SimdLevel::scalar, SimdLevel::sse2, SimdLevel::avx})
    {
        // Relies on the enumerators being ordered from the least to the most capable level.
        if (int(level) > int(mfx::dsp::fft::bestSimdLevel()))
            continue;
        checkBitExact<12>(level);
        checkBitExact<13>(level);
        checkBitExact<14>(level);
        checkBitExact<15>(level);
        checkBitExact<16>(level);
    }
}

} // namespace
