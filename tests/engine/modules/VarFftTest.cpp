#include "engine/modules/VarFft.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace
{
// out[k] = Re X[k] for k <= n/2, out[n/2 + k] = -Im X[k] for 0 < k < n/2, from a direct sum in
// double precision.
double directBin(const std::vector<float>& x, int k, bool imaginary)
{
    const double pi = std::acos(-1.0);
    const size_t n = x.size();
    double sum = 0.0;
    for (size_t t = 0; t < n; ++t)
    {
        // The phase reduced exactly first: k t grows past what a double angle keeps.
        const double phase = 2.0 * pi * double((uint64_t(k) * t) % n) / double(n);
        sum += imaginary ? double(x[t]) * std::sin(phase) : double(x[t]) * std::cos(phase);
    }
    return sum; // -Im X[k] = sum x sin(phase)
}

std::vector<float> transform(const std::vector<float>& x)
{
    VarFft fft(int32_t(x.size()));
    std::vector<float> out(x.size(), -99.0f);
    fft.doFft(out.data(), x.data());
    return out;
}
} // namespace

TEST(VarFft, SmallTransformsAndImpulses)
{
    const std::vector<float> four = transform({1, 2, 3, 4});
    EXPECT_EQ(four, (std::vector<float>{10, -2, -2, -2}));
    EXPECT_EQ(transform({5}), std::vector<float>{5});
    EXPECT_EQ(transform({1, 3}), (std::vector<float>{4, -2}));

    // An impulse at 0: every real value 1, every imaginary value 0; through the table passes too.
    for (int n : {8, 16, 64, 1024})
    {
        std::vector<float> x(size_t(n), 0.0f);
        x[0] = 1.0f;
        const std::vector<float> out = transform(x);
        for (int k = 0; k < n; ++k)
            ASSERT_NEAR(out[size_t(k)], k <= n / 2 ? 1.0f : 0.0f, 1e-6f) << n << " " << k;
    }
    // An impulse at 1 with 8 points: cos(pi k / 4), then sin(pi k / 4).
    std::vector<float> x(8, 0.0f);
    x[1] = 1.0f;
    const std::vector<float> out = transform(x);
    const double pi = std::acos(-1.0);
    for (int k = 0; k <= 4; ++k)
        EXPECT_NEAR(out[size_t(k)], std::cos(pi * k / 4.0), 1e-6) << k;
    for (int k = 1; k <= 3; ++k)
        EXPECT_NEAR(out[size_t(4 + k)], std::sin(pi * k / 4.0), 1e-6) << k;
}

TEST(VarFft, LengthsBetweenPowersOfTwoAreRounded)
{
    EXPECT_EQ(VarFft(128).length(), 128);
    EXPECT_EQ(VarFft(100).length(), 128);
    EXPECT_EQ(VarFft(0).length(), 1);
}

// The recorder's pitch length against direct sums, over bins spread across the spectrum.
TEST(VarFft, LargeTransformMatchesTheDirectSum)
{
    constexpr int n = 131072;
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    std::vector<float> x(n);
    for (float& v : x)
        v = u(rng);
    const std::vector<float> out = transform(x);
    // Noise of n samples has bins of about sqrt(n / 3) = 209; single precision keeps ~1e-3 of it.
    for (int k : {0, 1, 2, 3, 77, 1309, 4096, 32767, 50001, n / 2 - 1, n / 2})
    {
        EXPECT_NEAR(out[size_t(k)], directBin(x, k, false), 0.05) << k;
        if (k > 0 && k < n / 2)
            EXPECT_NEAR(out[size_t(n / 2 + k)], directBin(x, k, true), 0.05) << k;
    }
}
