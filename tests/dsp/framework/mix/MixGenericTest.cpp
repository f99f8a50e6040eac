/*
 * Pins the scalar mixing kernels to small inputs whose results can be worked out by hand, then
 * does the same for the integer reciprocals. Each test builds its own short buffers, runs kernels
 * on them and compares exact values where the arithmetic allows it. Two rules recur: a constant
 * gain of 0 or 1 takes a shortcut instead of multiplying, and a ramp over n samples moves by (end
 * - begin) / n per sample, so it stops one step before its end value.
 */
#include "dsp/framework/mix/MixGeneric.h"
#include "dsp/framework/mix/Reciprocal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace mfx::dsp::mix;
using namespace mfx::dsp::mix::generic;

namespace
{

// NaN compares unequal to everything, itself included, so EXPECT_EQ fails on one that leaks into a
// result, and an expected NaN has to be checked with std::isnan.
const float qnan = std::numeric_limits<float>::quiet_NaN();
const float inf = std::numeric_limits<float>::infinity();

} // namespace

TEST(MixGeneric, ConstantGainShortcuts)
{
    std::vector<float> src = {qnan, inf, -inf, 2.0f, qnan};
    std::vector<float> dst(5, 7.0f);

    // Copy kernels with gain 0 write exact zeros over non-finite input.
    copy1ChnScaled(dst.data(), src.data(), 5, 0.0f);
    // A plain multiplication could not pass here, since 0 * NaN and 0 * inf are both NaN.
    for (float v : dst)
        EXPECT_EQ(v, 0.0f);
    std::vector<float> d0(5, 7.0f), d1(5, 7.0f);
    copySpreadAuto(d0.data(), d1.data(), src.data(), 5, 0.0f, 0.0f);
    copySumScaled(d1.data(), src.data(), src.data(), 5, 0.0f);
    // One sum covers both buffers, because a NaN or a leftover 7 in either makes it differ from 0.
    // By now d1 holds what copySumScaled wrote.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(d0[size_t(i)] + d1[size_t(i)], 0.0f);

    // Mix kernels with gain 0 leave the destination alone.
    std::fill(dst.begin(), dst.end(), 7.0f);
    mix1ChnScaled(dst.data(), src.data(), 5, 0.0f);
    // Passing dst as both destinations is harmless because a zero gain writes to neither.
    mix2ChnAuto(dst.data(), dst.data(), src.data(), src.data(), 5, 0.0f, 0.0f);
    mixSumScaled(dst.data(), src.data(), src.data(), 5, 0.0f);
    for (float v : dst)
        EXPECT_EQ(v, 7.0f);

    // Scale with gain 1 leaves the buffer untouched (NaN stays NaN, nothing multiplied).
    std::vector<float> buf = {1.5f, qnan, -3.0f};
    scale1Chn(buf.data(), 3, 1.0f);
    EXPECT_EQ(buf[0], 1.5f);
    EXPECT_TRUE(std::isnan(buf[1]));
    EXPECT_EQ(buf[2], -3.0f);
    // Scaling by 0 has to write zeros rather than multiply, or the NaN in buf[1] would survive.
    scale2ChnAuto(buf.data(), buf.data(), 3, 0.0f, 0.0f);
    for (float v : buf)
        EXPECT_EQ(v, 0.0f);
}

TEST(MixGeneric, AutoChoosesConstantOrRamp)
{
    const std::vector<float> src = {1.0f, 2.0f, 3.0f, 4.0f};
    std::vector<float> dst(4);
    copy1ChnAuto(dst.data(), src.data(), 4, 0.5f, 0.5f);
    EXPECT_EQ(dst, (std::vector<float>{0.5f, 1.0f, 1.5f, 2.0f}));
    copy1ChnAuto(dst.data(), src.data(), 4, 1.0f, 1.0f);
    EXPECT_EQ(dst, src);
    copy1ChnAuto(dst.data(), src.data(), 4, 0.0f, 0.0f);
    EXPECT_EQ(dst, (std::vector<float>(4, 0.0f)));
    // The gains are 0, 0.25, 0.5 and 0.75, so the last sample is 4 * 0.75 = 3.
    copy1ChnAuto(dst.data(), src.data(), 4, 0.0f, 1.0f);
    EXPECT_EQ(dst, (std::vector<float>{0.0f, 0.5f, 1.5f, 3.0f}));
    // A NaN end counts as a ramp, never as the zero shortcut.
    copy1ChnAuto(dst.data(), src.data(), 4, 0.0f, qnan);
    // The first sample takes the begin gain before any step is added, so the NaN shows from the
    // second one on.
    EXPECT_EQ(dst[0], 0.0f);
    EXPECT_TRUE(std::isnan(dst[1]));
}

// The ramp's last sample is one step short of the end; the next block starting at the end
// value continues it without a repeated value.
TEST(MixGeneric, RampLastSampleAndContinuation)
{
    std::vector<float> buf(4, 1.0f);
    scale1ChnRamped(buf.data(), 4, 0.0f, 1.0f);
    EXPECT_EQ(buf, (std::vector<float>{0.0f, 0.25f, 0.5f, 0.75f}));
    std::vector<float> next(4, 1.0f);
    scale1ChnAuto(next.data(), 4, 1.0f, 1.0f);
    EXPECT_EQ(next, (std::vector<float>(4, 1.0f)));

    std::vector<float> f(8);
    fillRamped(f.data(), 8, 1.0f, 3.0f);
    // The step is (3 - 1) / 8 = 0.25, which puts the last value at 2.75.
    EXPECT_FLOAT_EQ(f[7], 1.0f + 7 * 0.25f);

    // Pan gains ramp on their own.
    const std::vector<float> ones(4, 1.0f);
    std::vector<float> l(4), r(4);
    copyPanRamped(l.data(), r.data(), ones.data(), 4, 0.0f, 1.0f, 1.0f, 0.0f);
    EXPECT_EQ(l, (std::vector<float>{0.0f, 0.25f, 0.5f, 0.75f}));
    EXPECT_EQ(r, (std::vector<float>{1.0f, 0.75f, 0.5f, 0.25f}));

    // Crossfade from s0 to s1.
    const std::vector<float> zeros(4, 0.0f);
    std::vector<float> x(4);
    // With zeros in s0 and ones in s1, the output equals the weight given to s1.
    crossfadeRamped(x.data(), zeros.data(), ones.data(), 4, 0.0f, 1.0f);
    EXPECT_EQ(x, (std::vector<float>{0.0f, 0.25f, 0.5f, 0.75f}));
}

TEST(MixGeneric, MatrixRouting)
{
    const float s0[2] = {1.0f, 2.0f};
    const float s1[2] = {10.0f, 20.0f};
    float d0[2] = {0.5f, 0.5f};
    float d1[2] = {0.25f, 0.25f};
    const float ident[4] = {1, 0, 0, 1};
    mixMatrix(d0, d1, s0, s1, 2, ident);
    EXPECT_EQ(d0[1], 2.5f);
    EXPECT_EQ(d1[1], 20.25f);
    const float swap[4] = {0, 1, 1, 0};
    float e0[2] = {0, 0};
    float e1[2] = {0, 0};
    mixMatrix(e0, e1, s0, s1, 2, swap);
    EXPECT_EQ(e0[0], 10.0f);
    EXPECT_EQ(e1[0], 1.0f);

    // Ramped matrix: coefficient 0 goes 0 -> 1 over 2 samples.
    const float beg[4] = {0, 0, 0, 0};
    const float end[4] = {1, 0, 0, 0};
    copyMatrixAuto(e0, e1, s0, s1, 2, beg, end);
    EXPECT_EQ(e0[0], 0.0f);
    // The gain is halfway at the second sample, so s0[1] * 0.5 = 1. The copy also replaces what
    // the swap left in e0 and e1.
    EXPECT_EQ(e0[1], 1.0f);
    EXPECT_EQ(e1[1], 0.0f);
}

TEST(MixGeneric, LayoutKernels)
{
    float a[1] = {1.0f};
    float b[1] = {2.0f};
    // The difference needs the old a: 1 - 2 = -1, whereas the freshly written sum would give 3 - 2
    // = 1.
    sumDiff(a, b, 1);
    EXPECT_EQ(a[0], 3.0f);
    EXPECT_EQ(b[0], -1.0f);

    const float s0[3] = {1, 2, 3};
    const float s1[3] = {4, 5, 6};
    float inter[6];
    copyInterleave(inter, s0, s1, 3);
    EXPECT_EQ(inter[1], 4.0f);
    EXPECT_EQ(inter[4], 3.0f);
    float back0[3], back1[3], sum[3];
    deinterleave2(back0, back1, inter, 3);
    EXPECT_EQ(back1[2], 6.0f);
    copyDeinterleaveSum(sum, inter, 3);
    EXPECT_EQ(sum[1], 7.0f);

    const float s2[3] = {7, 8, 9};
    const float s3[3] = {10, 11, 12};
    float quad[12];
    interleave4(quad, s0, s1, s2, s3, 3);
    // Frame 1 fills elements 4 to 7 with 2, 5, 8, 11.
    EXPECT_EQ(quad[7], 11.0f);
    float q[4][3];
    deinterleave4(q[0], q[1], q[2], q[3], quad, 3);
    EXPECT_EQ(q[2][1], 8.0f);
    deinterleaveSum4(sum, quad, 3);
    EXPECT_EQ(sum[0], 22.0f);

    float strided[6] = {};
    copyToStrided(strided, s0, 3, 2);
    EXPECT_EQ(strided[4], 3.0f);
    float gathered[3];
    copyFromStrided(gathered, strided, 3, 2);
    EXPECT_EQ(gathered[2], 3.0f);
}

TEST(MixGeneric, RowKernels)
{
    std::vector<float> buf(12, 1.0f);
    clearRows(buf.data(), 3, 2, 0);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(buf[size_t(i)], 0.0f);
    EXPECT_EQ(buf[6], 1.0f);

    std::fill(buf.begin(), buf.end(), 1.0f);
    // The last argument is the gap between rows, not their pitch: 2 cleared elements plus 1
    // skipped put the rows 3 apart.
    clearRows(buf.data(), 3, 2, 1); // rows at 0, 3, 6
    EXPECT_EQ(buf, (std::vector<float>{0, 0, 1, 0, 0, 1, 0, 0, 1, 1, 1, 1}));

    const std::vector<float> src = {1, 2, 3, 4, 5, 6};
    std::vector<float> dst(8, 0.0f);
    // Destination rows start 4 apart and source rows 3 apart, so the source values 3 and 6 are
    // skipped.
    copyRows(dst.data(), src.data(), 2, 4, 3, 2);
    EXPECT_EQ(dst, (std::vector<float>{1, 2, 0, 0, 4, 5, 0, 0}));
}

TEST(MixGeneric, SumOfSquares)
{
    const float a[2] = {1.0f, 2.0f};
    const float b[2] = {3.0f, 4.0f};
    const float c[2] = {5.0f, 6.0f};
    const float* srcs[3] = {a, b, c};
    float d[2];
    // The last argument is added to the sum of squares: 2 * 2 + 0.5 = 4.5.
    sumSquares(d, srcs, 2, 1, 0.5f);
    EXPECT_EQ(d[1], 4.5f);
    sumSquares(d, srcs, 2, 2, 0.0f);
    EXPECT_EQ(d[0], 10.0f);
    // The offset 1 goes in before the scale of 0.5 is applied, giving 57 * 0.5 = 28.5.
    sumSquaresScaled(d, srcs, 2, 3, 1.0f, 0.5f);
    EXPECT_EQ(d[1], (1.0f + 4 + 16 + 36) * 0.5f);
}

TEST(Reciprocal, TableAndComputed)
{
    // Zero has no reciprocal and yields 0 instead of infinity.
    EXPECT_EQ(reciprocalOfIntF(0), 0.0f);
    EXPECT_EQ(reciprocalOfIntD(0), 0.0);
    EXPECT_EQ(reciprocalOfIntF(255), float(1.0 / 255));
    EXPECT_EQ(reciprocalOfIntF(256), 1.0f / 256.0f);
    EXPECT_EQ(reciprocalOfIntD(3), 1.0 / 3.0);
    EXPECT_EQ(reciprocalOfIntD(1000), 1.0 / 1000.0);
}
