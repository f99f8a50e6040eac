/*
 * Computes a real FFT by reordering the input in bit-reversed order and then doubling the size of
 * the finished sub-transforms pass by pass. The constructor prepares the reorder table, the
 * cosines for the passes from the fourth on and one scratch buffer. Lengths 1, 2 and 4 are written
 * out directly and need none of these. The scratch buffer belongs to the object, so one object can
 * run only one transform at a time.
 */
#include "engine/modules/VarFft.h"

#include <cmath>
#include <utility>

namespace
{
int32_t bitsFor(int32_t n)
{
    if (n <= 1)
        return 0;
    // Rounds on the logarithmic scale: 5 gives floor(2.32 + 0.5) = 2, so 4 points; 6 gives
    // floor(2.58 + 0.5) = 3, so 8 points.
    const int32_t b = int32_t(std::floor(std::log(double(n)) / std::log(2.0) + 0.5));
    // At most 30, so that 1 << bits still fits an int32_t.
    return b < 30 ? b : 30;
}
} // namespace

VarFft::VarFft(int32_t length) : bits(bitsFor(length))
{
    n = int32_t(1) << bits;
    bitReverse.reset(new int32_t[size_t(n)]);
    bitReverse[0] = 0;
    // r counts in bit-reversed order by carrying from the top bit downwards; for n = 8 it runs 4,
    // 2, 6, 1, 5, 3, 7.
    int32_t r = 0;
    for (int32_t i = 1; i < n; ++i)
    {
        int32_t bit = n >> 1;
        r ^= bit;
        while ((r & bit) == 0)
        {
            bit >>= 1;
            r ^= bit;
        }
        bitReverse[size_t(i)] = r;
    }

    if (bits > 3)
    {
        // The levels hold 4, 8, 16 ... cosines one after another, which sum to n/2 - 4, and the
        // level with count entries starts at count - 4.
        cosTable.reset(new float[size_t((n >> 1) - 4)]);
        const double pi = 4.0 * std::atan(1.0);
        for (int32_t level = 3; level < bits; ++level)
        {
            const int32_t count = int32_t(1) << (level - 1);
            float* table = &cosTable[size_t(count - 4)];
            for (int32_t i = 0; i < count; ++i)
                table[i] = float(std::cos(double(i) * pi / double(int32_t(1) << level)));
        }
    }
    if (bits > 2)
        scratch.reset(new float[size_t(n)]);
}

void VarFft::doFft(float* dst, const float* x)
{
    if (bits == 0)
    {
        dst[0] = x[0];
        return;
    }
    if (bits == 1)
    {
        dst[0] = x[0] + x[1];
        dst[1] = x[0] - x[1];
        return;
    }
    if (bits == 2)
    {
        dst[1] = x[0] - x[2];
        dst[3] = x[1] - x[3];
        const float a = x[0] + x[2];
        const float b = x[1] + x[3];
        dst[0] = a + b;
        dst[2] = a - b;
        return;
    }

    // The passes alternate between dst and the scratch buffer so that the last lands in dst.
    float* d = (bits & 1) != 0 ? scratch.get() : dst;
    // With 8 points the third pass is the last and writes s, so s must be dst; with 16 points one
    // more pass writes d, so d must be.
    float* s = (bits & 1) != 0 ? dst : scratch.get();
    const int32_t* rev = bitReverse.get();

    // First and second pass.
    for (int32_t c = 0; c < n; c += 4)
    {
        const float x0 = x[rev[c]], x1 = x[rev[c + 1]], x2 = x[rev[c + 2]], x3 = x[rev[c + 3]];
        d[c + 1] = x0 - x1;
        d[c + 3] = x2 - x3;
        const float a = x0 + x1;
        const float b = x2 + x3;
        d[c] = a + b;
        d[c + 2] = a - b;
    }

    // Third pass, from d into s.
    for (int32_t c = 0; c < n; c += 8)
    {
        s[c] = d[c] + d[c + 4];
        s[c + 4] = d[c] - d[c + 4];
        s[c + 2] = d[c + 2];
        s[c + 6] = d[c + 6];
        float v = (d[c + 5] - d[c + 7]) * sqrt2Half;
        s[c + 1] = d[c + 1] + v;
        s[c + 3] = d[c + 1] - v;
        v = (d[c + 5] + d[c + 7]) * sqrt2Half;
        s[c + 5] = v + d[c + 3];
        s[c + 7] = v - d[c + 3];
    }

    // Further passes, reading s and writing d, then swapping.
    for (int32_t p = 3; p < bits; ++p)
    {
        const int32_t m = int32_t(1) << p;
        const int32_t h = m >> 1;
        const float* cosLevel = &cosTable[size_t(h - 4)];
        for (int32_t c = 0; c < n; c += 2 * m)
        {
            d[c] = s[c] + s[c + m];
            d[c + m] = s[c] - s[c + m];
            d[c + h] = s[c + h];
            d[c + m + h] = s[c + m + h];
            for (int32_t i = 1; i < h; ++i)
            {
                const float co = cosLevel[i];
                // The quarter-wave table read backwards is the sine, since sin(i pi / m) = cos((h
                // - i) pi / m).
                const float si = cosLevel[h - i];
                float v = s[c + m + i] * co - s[c + m + h + i] * si;
                d[c + i] = s[c + i] + v;
                d[c + m - i] = s[c + i] - v;
                v = s[c + m + i] * si + s[c + m + h + i] * co;
                d[c + m + i] = v + s[c + h + i];
                d[c + 2 * m - i] = v - s[c + h + i];
            }
        }
        std::swap(d, s);
    }
}
