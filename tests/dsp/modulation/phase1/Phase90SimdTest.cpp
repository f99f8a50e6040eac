// The quadrature all-pass pair: its designs, its 2-sample pipeline, the block form against the
// sample form, and the 90 degrees it keeps across the band.
#include "dsp/modulation/phase1/Phase90Simd.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{

using mfx::pi::phase1::phase90Coefs;
using mfx::pi::phase1::Phase90Interface;
using mfx::pi::phase1::Phase90Simd;

// Builds a pair of the given order with its design already loaded, behind the common interface so
// that the tests can loop over orders. Pass only 4, 8, 16 or 32: any other n gets the
// 32-coefficient class, while the design is still looked up by n, and for 12 that lookup gives
// null.
std::unique_ptr<Phase90Interface> makePair(int n)
{
    std::unique_ptr<Phase90Interface> p;
    switch (n)
    {
    case 4:
        p = std::make_unique<Phase90Simd<4>>();
        break;
    case 8:
        p = std::make_unique<Phase90Simd<8>>();
        break;
    case 16:
        p = std::make_unique<Phase90Simd<16>>();
        break;
    default:
        p = std::make_unique<Phase90Simd<32>>();
        break;
    }
    p->setCoefs(phase90Coefs(n));
    return p;
}

// Orders 4 and 8 are pinned to reference values, the latter by its first three coefficients. For
// 16 and 32 only the shape is checked: strictly rising and below 1. An order without a design must
// give null.
TEST(Phase90Simd, DesignsOfTheFourOrders)
{
    const double* c4 = phase90Coefs(4);
    const double ref4[] = {0.242126396, 0.628770948, 0.859088493, 0.965123548};
    for (int k = 0; k < 4; ++k)
        EXPECT_NEAR(c4[k], ref4[k], 1e-8) << k;
    const double* c8 = phase90Coefs(8);
    EXPECT_NEAR(c8[0], 0.157921501, 1e-8);
    EXPECT_NEAR(c8[1], 0.471136592, 1e-8);
    EXPECT_NEAR(c8[2], 0.725103231, 1e-8);
    for (int n : {16, 32})
    {
        const double* c = phase90Coefs(n);
        for (int k = 1; k < n; ++k)
            EXPECT_LT(c[k - 1], c[k]) << n << " " << k;
        EXPECT_LT(c[n - 1], 1.0);
    }
    EXPECT_EQ(phase90Coefs(12), nullptr);
}

// With the impulse at sample 0, out0 must first sound at sample 2 and out1 at sample 3. The zeros
// before that are compared exactly.
TEST(Phase90Simd, ImpulseLeavesThePipelineAfterTwoAndThreeSamples)
{
    for (int n : {4, 8, 16, 32})
    {
        auto p = makePair(n);
        float o0[6], o1[6];
        for (int i = 0; i < 6; ++i)
            p->processSample(o0[i], o1[i], i == 0 ? 1.0f : 0.0f);
        EXPECT_EQ(o0[0], 0.0f) << n;
        EXPECT_EQ(o0[1], 0.0f) << n;
        EXPECT_NE(o0[2], 0.0f) << n;
        EXPECT_EQ(o1[0], 0.0f) << n;
        EXPECT_EQ(o1[1], 0.0f) << n;
        EXPECT_EQ(o1[2], 0.0f) << n;
        EXPECT_NE(o1[3], 0.0f) << n;
        // After a clear only the held previous input sample (here 0) is left: silence.
        p->clearBuffers();
        float a, b;
        for (int i = 0; i < 8; ++i)
        {
            p->processSample(a, b, 0.0f);
            EXPECT_EQ(a, 0.0f);
            EXPECT_EQ(b, 0.0f);
        }
    }
}

// Two equal pairs get the same input, one in blocks and one sample by sample, and must agree
// exactly, not just closely.
TEST(Phase90Simd, BlockEqualsSamplesForOddAndEvenLengthsFromEitherPhase)
{
    for (int order : {4, 8, 16, 32})
    {
        for (int len : {1, 2, 7, 64, 65})
        {
            for (int startPhase : {0, 1})
            {
                SCOPED_TRACE(testing::Message()
                             << order << " coefs, " << len << " samples, phase " << startPhase);
                auto a = makePair(order);
                auto b = makePair(order);
                // Room for three blocks plus the one sample that the odd start phase uses up.
                std::vector<float> x(size_t(len) * 3 + 1);
                for (size_t i = 0; i < x.size(); ++i)
                    x[i] = float(std::sin(0.37 * double(i)) + 0.3 * std::cos(1.9 * double(i)));
                size_t pos = 0;
                float u, v;
                // One sample through both pairs makes the first block start on the second half of
                // the two-sample cycle. An odd length also flips the phase from block to block: 7
                // samples from phase 0 start the blocks at 0, 1, 0.
                if (startPhase == 1)
                {
                    a->processSample(u, v, x[0]);
                    b->processSample(u, v, x[0]);
                    pos = 1;
                }
                // Three blocks, so that a wrong end state shows in the next block.
                for (int blk = 0; blk < 3; ++blk, pos += size_t(len))
                {
                    std::vector<float> a0(static_cast<size_t>(len)), a1(static_cast<size_t>(len));
                    a->processBlock(a0.data(), a1.data(), x.data() + pos, len);
                    for (int i = 0; i < len; ++i)
                    {
                        float b0, b1;
                        b->processSample(b0, b1, x[pos + size_t(i)]);
                        ASSERT_EQ(a0[size_t(i)], b0) << blk << " " << i;
                        ASSERT_EQ(a1[size_t(i)], b1) << blk << " " << i;
                    }
                }
            }
        }
    }
}

// Phase (radians) of a cosine fitted to y over the last m samples of a sine at w rad/sample.
double fittedPhase(const std::vector<float>& y, size_t from, size_t m, double w)
{
    // Sums for a least-squares fit of a cos(wi) + b sin(wi). The index i stays absolute, so phases
    // fitted to two outputs over the same window share a time origin and can be subtracted.
    double cc = 0, ss = 0, cs = 0, yc = 0, ys = 0;
    for (size_t i = from; i < from + m; ++i)
    {
        const double c = std::cos(w * double(i));
        const double s = std::sin(w * double(i));
        cc += c * c;
        ss += s * s;
        cs += c * s;
        yc += double(y[i]) * c;
        ys += double(y[i]) * s;
    }
    // Solves the 2 by 2 normal equations. The determinant vanishes when the sine is zero at every
    // sample, so w must stay strictly between 0 and pi.
    const double det = cc * ss - cs * cs;
    const double a = (yc * ss - ys * cs) / det;
    const double b = (ys * cc - yc * cs) / det;
    return std::atan2(-b, a); // a cos + b sin = r cos(wn + phase)
}

// Feeds a cosine at each frequency, fits the phase of both outputs once settled, and limits the
// worst departure from 90 degrees. The limit tightens with the order, from 2.4 degrees at 4
// coefficients to 0.003 at 32.
TEST(Phase90Simd, Out0LeadsOut1By90DegreesAcrossTheBand)
{
    struct Case
    {
        int order;
        double maxDeg;
    };
    for (const Case c : {Case{4, 2.4}, Case{8, 0.65}, Case{16, 0.08}, Case{32, 0.003}})
    {
        double worst = 0.0;
        // Frequencies in cycles per sample, so 0.5 would be half the sample rate.
        for (double f : {0.01, 0.013, 0.02, 0.05, 0.1, 0.2, 0.25, 0.3, 0.4, 0.45, 0.48, 0.49})
        {
            auto p = makePair(c.order);
            const double w = 2.0 * M_PI * f;
            // A slow fade-in keeps the band edges, where the poles ring longest, quiet.
            const size_t fade = 30000, settle = 90000, m = 20000;
            std::vector<float> o0(settle + m), o1(settle + m);
            for (size_t i = 0; i < settle + m; ++i)
            {
                const double g = i < fade ? 0.5 - 0.5 * std::cos(M_PI * double(i) / fade) : 1.0;
                p->processSample(o0[i], o1[i], float(0.5 * g * std::cos(w * double(i))));
            }
            double d = (fittedPhase(o0, settle, m, w) - fittedPhase(o1, settle, m, w)) * 180 / M_PI;
            // Wraps the difference into -180 to 180, as each fitted phase may have wrapped by
            // itself: -170 minus 100 gives -270, which becomes the expected +90.
            d = std::remainder(d, 360.0);
            worst = std::max(worst, std::fabs(d - 90.0));
        }
        EXPECT_LT(worst, c.maxDeg) << c.order << " coefficients";
    }
}

} // namespace
