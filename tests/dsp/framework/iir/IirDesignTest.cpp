#include "dsp/framework/iir/ApproxRecip.h"
#include "dsp/framework/iir/Bilinear.h"
#include "dsp/framework/iir/HalfBandSets.h"
#include "dsp/framework/iir/PolyphaseIirDesign.h"
#include "dsp/framework/iir/Sections.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <complex>
#include <random>
#include <vector>

using namespace mfx::dsp::iir;

namespace
{

constexpr double pi = 3.14159265358979323846;

// |H| of a z-domain section with n coefficients at frequency f (relative to the rate).
double magnitude(const float* b, const float* a, int n, double f)
{
    const std::complex<double> z1 = std::polar(1.0, -2 * pi * f);
    std::complex<double> num = 0, den = 0, zk = 1;
    for (int i = 0; i < n; ++i)
    {
        num += double(b[i]) * zk;
        den += double(a[i]) * zk;
        zk *= z1;
    }
    return std::abs(num / den);
}

} // namespace

TEST(ApproxRecip, PrecisionAndSign)
{
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> mant(1.0f, 2.0f);
    std::uniform_int_distribution<int> ex(-30, 30);
    double worst = 0;
    double worstRefined = 0;
    for (int i = 0; i < 20000; ++i)
    {
        const float d = std::ldexp(mant(rng), ex(rng)) * ((i % 2 != 0) ? -1.0f : 1.0f);
        const double exact = 1.0 / double(d);
        worst = std::max(worst, std::abs(approxRecip(d) / exact - 1));
        worstRefined = std::max(worstRefined, std::abs(approxRecipRefined(d) / exact - 1));
    }
    EXPECT_LT(worst, 1.0 / 4096); // about 12 bits, like the processor's estimate
    EXPECT_LT(worstRefined, 3e-7);
    EXPECT_GT(approxRecip(-4.0f) * -4.0f, 0.999f);
}

TEST(Bilinear, LowPassAndAllPassSections)
{
    // 1/(s + 1) at 1 kHz, 44.1 kHz: unity at DC, -3 dB at the cutoff.
    const float k = float(1 / std::tan(pi * 1000 / 44100));
    const float bs[2] = {1, 0};
    const float as[2] = {1, 1};
    float bz[2], az[2];
    transformBilinear1(bz, az, bs, as, k);
    EXPECT_EQ(az[0], 1.0f);
    EXPECT_NEAR(magnitude(bz, az, 2, 0), 1.0, 1e-6);
    EXPECT_NEAR(magnitude(bz, az, 2, 1000.0 / 44100), std::sqrt(0.5), 1e-5);

    // The all-pass numerators over the transformed denominators give |H| = 1 everywhere.
    float b1[2];
    allPass1Numerator(b1, k);
    float b2[3];
    allPass2Numerator(b2, 0.7f, k);
    const float bs2[3] = {1, 0, 0};
    const float as2[3] = {1, 0.7f, 1};
    float bz2[3], az2[3];
    transformBilinear2(bz2, az2, bs2, as2, k);
    for (double f : {0.001, 0.02, 0.1, 0.3, 0.45})
    {
        EXPECT_NEAR(magnitude(b1, az, 2, f), 1.0, 1e-5) << f;
        EXPECT_NEAR(magnitude(b2, az2, 3, f), 1.0, 1e-5) << f;
    }
    EXPECT_NEAR(allPass1Coef(0.5f), 1.0f / 3.0f, 1e-7f);
    EXPECT_NEAR(warpRatio(1000, 2000, 44100), std::tan(pi / 44.1) / std::tan(2 * pi / 44.1), 1e-15);
}

TEST(Sections, BiquadBlocksEqualPlainDirectForm)
{
    BiquadDf1 bq;
    bq.b0 = 0.2f;
    bq.b1 = 0.4f;
    bq.b2 = 0.2f;
    bq.a1 = -0.6f;
    bq.a2 = 0.2f;
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> val(-1, 1);
    std::vector<float> src(200);
    for (float& v : src)
        v = val(rng);
    std::vector<float> dst(200);
    int pos = 0;
    for (int n : {1, 2, 3, 7, 1, 1, 10, 64, 5, 106})
    {
        bq.processBlock(dst.data() + pos, src.data() + pos, n);
        pos += n;
    }
    ASSERT_EQ(pos, 200);
    float x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    for (int i = 0; i < 200; ++i)
    {
        const float x = src[size_t(i)];
        const float y = 0.2f * x + 0.4f * x1 + 0.2f * x2 - -0.6f * y1 - 0.2f * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        EXPECT_NEAR(dst[size_t(i)], y, 1e-6f) << i;
    }
    bq.clearBuffers();
    EXPECT_EQ(bq.index, 0);
    EXPECT_EQ(bq.yHist[0], 0.0f);
}

TEST(Sections, OnePoleHighPassResponse)
{
    OnePoleHpf hpf;
    hpf.setSampleFreq(48000);
    hpf.setFreq(1000);
    const float b[2] = {hpf.b0, hpf.b1};
    const float a[2] = {1, hpf.a1};
    EXPECT_NEAR(magnitude(b, a, 2, 0), 0.0, 1e-6);
    EXPECT_NEAR(magnitude(b, a, 2, 0.5), 1.0, 1e-3);
    EXPECT_NEAR(magnitude(b, a, 2, 1000.0 / 48000), std::sqrt(0.5), 5e-3);

    // Frequency before rate: no update until the rate arrives.
    OnePoleHpf late;
    late.setFreq(1000);
    EXPECT_EQ(late.b0, 1.0f);
    late.setSampleFreq(48000);
    EXPECT_EQ(late.b0, hpf.b0);

    std::vector<float> ones(2000, 1.0f);
    std::vector<float> out(2000);
    hpf.processBlock(out.data(), ones.data(), 2000);
    EXPECT_NEAR(out.back(), 0.0f, 1e-4f);
}

TEST(Sections, HighPass2DampedAndSvfCoefs)
{
    HighPass2Damped hp;
    hp.sampleFreq = 48000;
    hp.freq = 1000;
    hp.updateCoefs();
    // Run the plate reverb's recursion on a sine at the cutoff and at a high frequency.
    auto gainAt = [&](double f)
    {
        float s1 = 0, s2 = 0;
        double energy = 0;
        for (int i = 0; i < 20000; ++i)
        {
            const float x = float(std::sin(2 * pi * f * i / 48000));
            const float h = x * hp.c0 - s1 * hp.c1 - s2;
            s1 = s1 + hp.c2 * h;
            s2 = s2 + hp.c2 * s1;
            if (i >= 10000)
                energy += double(h) * h;
        }
        return std::sqrt(2 * energy / 10000);
    };
    // Bilinear s^2 / (s^2 + 2 sqrt(2) s + 1) with the cutoff pre-warped.
    auto expected = [](double f)
    {
        const double w = std::tan(pi * f / 48000) / std::tan(pi * 1000 / 48000);
        return w * w / std::sqrt((1 - w * w) * (1 - w * w) + 8 * w * w);
    };
    for (double f : {50.0, 1000.0, 3000.0, 12000.0})
        EXPECT_NEAR(gainAt(f), expected(f), 0.01 * expected(f) + 1e-4) << f;
    EXPECT_NEAR(20 * std::log10(expected(1000)), -9.03, 0.01);

    float g0, g1, g2;
    const double f = 0.05;
    const float k = 0.5f;
    svfCoefsFromSine(g0, g1, g2, f, k);
    const double g = std::tan(pi * f);
    const double den = 1 + g * k + g * g;
    EXPECT_NEAR(g0, g / den, 1e-6);
    EXPECT_NEAR(g1, -(g * k + g * g) / den, 1e-6);
    EXPECT_NEAR(g2, g * g / den, 1e-6);
}

namespace
{

// |H| at f (relative to the rate) of the half-band filter the coefficients define:
// H(z) = (A(z^2) + z^-1 B(z^2)) / 2, A the chain of all-passes (c + z^-2) / (1 + c z^-2) with the
// even-index coefficients, B the chain with the odd-index ones.
double halfBandMagnitude(const double* c, int n, double f)
{
    const std::complex<double> zi = std::polar(1.0, -2 * pi * f);
    const std::complex<double> wi = zi * zi;
    std::complex<double> a = 1, b = 1;
    for (int i = 0; i < n; ++i)
        (i % 2 == 0 ? a : b) *= (c[i] + wi) / (1.0 + c[i] * wi);
    return std::abs(0.5 * (a + zi * b));
}

// The largest |H| near f, by golden-section search within f +- h.
double peakNear(const double* c, int n, double f, double h)
{
    double lo = f - h, hi = f + h;
    const double g = 0.5 * (std::sqrt(5.0) - 1);
    for (int it = 0; it < 100; ++it)
    {
        const double x1 = hi - g * (hi - lo), x2 = lo + g * (hi - lo);
        if (halfBandMagnitude(c, n, x1) < halfBandMagnitude(c, n, x2))
            lo = x1;
        else
            hi = x2;
    }
    return halfBandMagnitude(c, n, 0.5 * (lo + hi));
}

} // namespace

// A design is the elliptic half-band of its order and transition band: with the band edges at
// 0.25 -+ transition / 2, the stopband ripples all peak at the level reached at its edge and
// never rise above it, that level is first reached at the edge, and the passband mirrors the
// stopband (|H(f)|^2 + |H(0.5 - f)|^2 = 1). The cases are the four designs of the oversamplers.
TEST(PolyphaseIirDesign, DesignsAreEquirippleHalfBands)
{
    const struct
    {
        int n;
        double transition;
    } cases[] = {{3, 0.225513}, {8, 0.0159287}, {3, 0.255}, {8, 0.01}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.n << " at " << c.transition);
        double coefs[8];
        const double last = PolyphaseIirDesign::computeCoefs(coefs, c.n, c.transition);
        EXPECT_EQ(last, coefs[c.n - 1]);
        for (int i = 0; i < c.n; ++i)
        {
            EXPECT_GT(coefs[i], i == 0 ? 0.0 : coefs[i - 1]) << i;
            EXPECT_LT(coefs[i], 1.0) << i;
        }

        const double edge = 0.25 + c.transition / 2;
        const double ripple = halfBandMagnitude(coefs, c.n, edge);
        const int steps = 20000;
        const double df = (0.5 - edge) / steps;
        int peaks = 0;
        double prev = ripple, cur = halfBandMagnitude(coefs, c.n, edge + df);
        for (int i = 1; i < steps; ++i)
        {
            const double f = edge + (i + 1) * df;
            const double next = halfBandMagnitude(coefs, c.n, f);
            ASSERT_LE(cur, ripple * (1 + 1e-9)) << "above the edge level at " << f - df;
            if (cur > prev && cur >= next)
            {
                EXPECT_NEAR(peakNear(coefs, c.n, f - df, df), ripple, ripple * 1e-6)
                    << "ripple peak at " << f - df;
                ++peaks;
            }
            prev = cur;
            cur = next;
        }
        // As many ripple peaks between the edge and half the rate as there are coefficients.
        EXPECT_EQ(peaks, c.n);
        EXPECT_GT(halfBandMagnitude(coefs, c.n, edge - c.transition / 20), ripple * 1.01);
        for (double f : {0.0, 0.1, 0.25 - c.transition / 2, 0.3})
        {
            const double h = halfBandMagnitude(coefs, c.n, f);
            const double m = halfBandMagnitude(coefs, c.n, 0.5 - f);
            EXPECT_NEAR(h * h + m * m, 1.0, 1e-12) << f;
        }
    }
}

// The process-wide sets hold exactly the designs they are named after.
TEST(PolyphaseIirDesign, SharedSetsHoldTheirDesigns)
{
    const struct
    {
        const Ovrspl4xCoefs& set;
        double transition42, transition21;
    } cases[] = {{ovrspl4xCoefsDisto(), 0.225513, 0.0159287}, {ovrspl4xCoefsSteep(), 0.255, 0.01}};
    for (const auto& c : cases)
    {
        std::array<double, 3> c3{};
        std::array<double, 8> c8{};
        PolyphaseIirDesign::computeCoefs(c3.data(), 3, c.transition42);
        PolyphaseIirDesign::computeCoefs(c8.data(), 8, c.transition21);
        EXPECT_EQ(c.set.stage42, c3) << c.transition42;
        EXPECT_EQ(c.set.stage21, c8) << c.transition21;
    }
}

TEST(PolyphaseIirDesign, Delays)
{
    const auto& set = ovrspl4xCoefsDisto().stage21;
    const double gd =
        PolyphaseIirDesign::computePathGroupDelay(set.data(), 8, 1000.0 / 88200, false);
    EXPECT_GT(gd, 0);
    double sum = 0;
    for (int i = 0; i < 8; i += 2)
        sum += PolyphaseIirDesign::sectionGroupDelay(set[size_t(i)], 1000.0 / 88200, false);
    EXPECT_DOUBLE_EQ(gd, sum);
    EXPECT_EQ(PolyphaseIirDesign::computePathGroupDelay(set.data(), 0, 0.1, false), 0.0);

    // The phase delay at w = 0 is the limit of the general formula.
    for (double c : {0.1, 0.5, 0.9})
        EXPECT_NEAR(PolyphaseIirDesign::sectionPhaseDelay(c, 1e-7, false),
                    PolyphaseIirDesign::sectionPhaseDelay(c, 0, false), 1e-4)
            << c;
    // Near DC a section's phase delay equals its group delay.
    EXPECT_NEAR(PolyphaseIirDesign::sectionPhaseDelay(0.5, 1e-4, false),
                PolyphaseIirDesign::sectionGroupDelay(0.5, 1e-4, false), 1e-3);
    EXPECT_GT(PolyphaseIirDesign::halfBandPhaseDelay(set.data(), 8, 0.01, false), 0);
}
