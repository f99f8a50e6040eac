/*
 * Measures the float transforms against a slow double-precision reference, against spectra known
 * in closed form and against themselves. refForward and refInverse wrap the complex refFft and
 * translate to and from the packed layout: cosine sums in 0 .. N/2, sine sums in N/2 + 1 .. N - 1.
 * Neither direction is scaled, so a round trip multiplies by N. The typed tests run once per
 * length, and the last test ties the reference itself to a direct sum.
 */
#include "dsp/freeze/fft/RealFft.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace
{

using cplx = std::complex<double>;

// Double-precision reference: a radix-2 complex transform with exactly computed twiddles, sign
// -1 for forward and +1 for inverse. Its error (~1e-15) is negligible next to the float one.
void refFft(std::vector<cplx>& a, int sign)
{
    // Works in place and needs a power-of-two size.
    const size_t n = a.size();
    for (size_t i = 1, j = 0; i < n; ++i)
    {
        size_t bit = n >> 1;
        // Adds one to j from the top bit down, so j is i with its bits reversed. For n = 8, j runs
        // 4, 2, 6, 1 ... as i runs 1, 2, 3, 4.
        for (; j & bit; bit >>= 1)
        {
            j ^= bit;
        }
        j ^= bit;
        // Swaps each pair once; without the test the second visit would undo the first.
        if (i < j)
        {
            std::swap(a[i], a[j]);
        }
    }
    for (size_t len = 2; len <= n; len <<= 1)
    {
        std::vector<cplx> tw(len / 2);
        for (size_t k = 0; k < len / 2; ++k)
        {
            // Each twiddle is computed directly from its angle, since a running product would pile
            // up rounding errors.
            const double ang = sign * 2.0 * M_PI * double(k) / double(len);
            tw[k] = cplx(std::cos(ang), std::sin(ang));
        }
        for (size_t i = 0; i < n; i += len)
        {
            for (size_t k = 0; k < len / 2; ++k)
            {
                const cplx u = a[i + k];
                const cplx v = a[i + k + len / 2] * tw[k];
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
            }
        }
    }
}

// Packed forward spectrum of x in double precision.
std::vector<double> refForward(const std::vector<float>& x)
{
    const size_t n = x.size();
    std::vector<cplx> a(x.begin(), x.end());
    refFft(a, -1);
    std::vector<double> y(n);
    for (size_t k = 0; k <= n / 2; ++k)
    {
        y[k] = a[k].real();
    }
    for (size_t k = 1; k < n / 2; ++k)
    {
        // The forward kernel is cos - i sin, so the sign change stores the plain sine sum. Bins 0
        // and n/2 have no sine part, which is why n values hold the whole spectrum.
        y[n / 2 + k] = -a[k].imag();
    }
    return y;
}

// Signal of a packed spectrum in double precision, unscaled.
std::vector<double> refInverse(const std::vector<float>& y)
{
    const size_t n = y.size();
    std::vector<cplx> a(n);
    a[0] = y[0];
    a[n / 2] = y[n / 2];
    for (size_t k = 1; k < n / 2; ++k)
    {
        // Turns the stored sine sum back into a negative imaginary part; the conjugate in the
        // mirrored bin makes the result real.
        a[k] = cplx(y[k], -double(y[n / 2 + k]));
        a[n - k] = std::conj(a[k]);
    }
    refFft(a, +1);
    std::vector<double> x(n);
    for (size_t i = 0; i < n; ++i)
    {
        x[i] = a[i].real();
    }
    return x;
}

// Repeatable noise between -1 and 1 from a generator that relies on unsigned wrap-around; the same
// seed gives the same signal.
std::vector<float> noise(size_t n, uint32_t seed)
{
    std::vector<float> v(n);
    uint32_t s = seed;
    for (auto& x : v)
    {
        s = s * 1664525u + 1013904223u;
        x = float(int32_t(s)) * (1.0f / 2147483648.0f);
    }
    return v;
}

// Largest absolute error divided by the largest reference value. The reference needs at least as
// many elements as got and one that is not zero.
template <typename V> double maxDevRel(const std::vector<float>& got, const V& ref)
{
    double dev = 0.0;
    double peak = 0.0;
    for (size_t i = 0; i < got.size(); ++i)
    {
        dev = std::max(dev, std::abs(double(got[i]) - double(ref[i])));
        peak = std::max(peak, std::abs(double(ref[i])));
    }
    return dev / peak;
}

// Wraps a length in a type, because typed tests are parameterised by types and not by numbers.
template <int L> struct Len
{
    static constexpr int log2 = L;
};

template <typename T> class RealFftTest : public ::testing::Test
{
public:
    static constexpr int L = T::log2;
    static constexpr int N = 1 << L;
    using Fft = mfx::dsp::fft::RealFft<L>;

    // Largest deviation relative to the largest output that the length is held to: about
    // 1e-7, 1e-5 and 1e-4 are expected; the oscillator passes above 4096 points add the rest.
    static double tolerance() { return L == 12 ? 3e-7 : (L <= 14 ? 2e-5 : 2e-4); }

    // Built anew for each test, so no state passes from one test to the next.
    std::unique_ptr<Fft> fft = std::make_unique<Fft>();
};

using Lengths = ::testing::Types<Len<12>, Len<13>, Len<14>, Len<15>, Len<16>>;
TYPED_TEST_SUITE(RealFftTest, Lengths);

TYPED_TEST(RealFftTest, ForwardAndInverseMatchDoublePrecisionDft)
{
    constexpr int N = TestFixture::N;
    auto& fft = *this->fft;
    for (uint32_t seed : {1u, 77u})
    {
        const std::vector<float> x = noise(N, seed);
        std::vector<float> y(N);
        fft.forward(y.data(), x.data());
        EXPECT_LT(maxDevRel(y, refForward(x)), this->tolerance()) << "forward, seed " << seed;

        // The inverse gets noise of its own instead of the forward result, so an error shared by
        // both directions cannot cancel out.
        const std::vector<float> bins = noise(N, seed + 1000u);
        std::vector<float> out(N);
        fft.inverse(bins.data(), out.data());
        EXPECT_LT(maxDevRel(out, refInverse(bins)), this->tolerance()) << "inverse, seed " << seed;
    }
}

TYPED_TEST(RealFftTest, RoundTripScalesByLengthAndLeavesInputAlone)
{
    constexpr int N = TestFixture::N;
    auto& fft = *this->fft;
    const std::vector<float> x = noise(N, 5u);
    const std::vector<float> xCopy = x;
    std::vector<float> y(N);
    std::vector<float> back(N);
    fft.forward(y.data(), x.data());
    EXPECT_EQ(0, std::memcmp(x.data(), xCopy.data(), N * sizeof(float)));
    const std::vector<float> yCopy = y;
    fft.inverse(y.data(), back.data());
    EXPECT_EQ(0, std::memcmp(y.data(), yCopy.data(), N * sizeof(float)));

    std::vector<double> scaled(N);
    for (int i = 0; i < N; ++i)
    {
        // Multiplied in double, so the expected round trip adds no rounding of its own.
        scaled[i] = double(x[i]) * N;
    }
    // Two transforms add their errors, hence a wider bound than for a single one.
    EXPECT_LT(maxDevRel(back, scaled), 2.5 * this->tolerance());

    // Same input, same bits, whatever ran before (the oscillators and the work buffer are state).
    std::vector<float> y2(N);
    std::vector<float> back2(N);
    const std::vector<float> other = noise(N, 9u);
    // Runs a different signal through the object first; anything left behind by it would show in
    // the byte comparisons below.
    fft.forward(y2.data(), other.data());
    fft.forward(y2.data(), x.data());
    fft.inverse(y.data(), back2.data());
    EXPECT_EQ(0, std::memcmp(y.data(), y2.data(), N * sizeof(float)));
    EXPECT_EQ(0, std::memcmp(back.data(), back2.data(), N * sizeof(float)));

    // A second object of the same length gives the same bits.
    typename TestFixture::Fft fresh;
    std::vector<float> y3(N);
    fresh.forward(y3.data(), x.data());
    EXPECT_EQ(0, std::memcmp(y.data(), y3.data(), N * sizeof(float)));
}

// The closed-form cases: impulse, constant, alternating sign, one cosine, one sine, and the
// inverse of single coefficients.
TYPED_TEST(RealFftTest, ClosedFormSpectraAndSignals)
{
    constexpr int N = TestFixture::N;
    constexpr int H = N / 2;
    auto& fft = *this->fft;
    // An absolute bound scaled by N, the largest value that any of these spectra reaches.
    const double tol = this->tolerance() * N;
    std::vector<float> x(N);
    std::vector<float> y(N);

    // Transforms whatever x holds at the time of the call, so x has to be filled before each use.
    auto expectSpectrum = [&](const char* what, auto expected)
    {
        fft.forward(y.data(), x.data());
        double dev = 0.0;
        for (int k = 0; k < N; ++k)
        {
            dev = std::max(dev, std::abs(double(y[k]) - expected(k)));
        }
        EXPECT_LT(dev, tol) << what;
    };

    std::fill(x.begin(), x.end(), 0.0f);
    x[0] = 1.0f;
    // An impulse at 0 meets every cosine at 1 and every sine at 0, so the first H + 1 values are 1
    // and the others 0.
    expectSpectrum("impulse", [&](int k) { return k <= H ? 1.0 : 0.0; });

    std::fill(x.begin(), x.end(), 1.0f);
    expectSpectrum("constant", [&](int k) { return k == 0 ? double(N) : 0.0; });

    for (int i = 0; i < N; ++i)
    {
        x[i] = (i & 1) ? -1.0f : 1.0f;
    }
    expectSpectrum("alternating", [&](int k) { return k == H ? double(N) : 0.0; });

    // Bins 0 and H are left out because they have no sine part and their cosine would sum to N
    // instead of H.
    for (int k0 : {1, 3, 1000, H - 1})
    {
        for (int i = 0; i < N; ++i)
        {
            // Taking the product modulo N first keeps the angle within one turn, where the cosine
            // loses no accuracy to a large argument.
            x[i] = float(std::cos(2.0 * M_PI * double((int64_t(i) * k0) % N) / N));
        }
        expectSpectrum("cosine", [&](int k) { return k == k0 ? H : 0.0; });
        for (int i = 0; i < N; ++i)
        {
            x[i] = float(std::sin(2.0 * M_PI * double((int64_t(i) * k0) % N) / N));
        }
        expectSpectrum("sine", [&](int k) { return k == H + k0 ? H : 0.0; });
    }

    // Sets one packed coefficient to 1 and compares the resulting signal with its formula.
    auto expectSignal = [&](int pos, auto expected)
    {
        std::fill(y.begin(), y.end(), 0.0f);
        y[pos] = 1.0f;
        fft.inverse(y.data(), x.data());
        double dev = 0.0;
        for (int i = 0; i < N; ++i)
        {
            dev = std::max(dev, std::abs(double(x[i]) - expected(i)));
        }
        // The outputs reach at most 2 in size, which one of the factors stands for; the other is
        // margin.
        EXPECT_LT(dev, 2.0 * this->tolerance() * 2.0) << "position " << pos;
    };
    // Coefficients 0 and H stand for a single bin each and give amplitude 1. Those in between also
    // stand for their mirrored bin, hence the factor 2 below.
    expectSignal(0, [](int) { return 1.0; });
    expectSignal(H, [](int i) { return (i & 1) ? -1.0 : 1.0; });
    for (int k : {1, 7, H - 1})
    {
        expectSignal(k, [&](int i)
                     { return 2.0 * std::cos(2.0 * M_PI * ((int64_t(i) * k) % N) / N); });
        expectSignal(H + k, [&](int i)
                     { return 2.0 * std::sin(2.0 * M_PI * ((int64_t(i) * k) % N) / N); });
    }
}

// The reference itself against a direct O(N^2) sum at 4096 points.
TEST(RealFftReference, MatchesDirectDft)
{
    constexpr int N = 4096;
    const std::vector<float> x = noise(N, 3u);
    const std::vector<double> y = refForward(x);
    std::vector<double> cs(N);
    std::vector<double> sn(N);
    for (int i = 0; i < N; ++i)
    {
        cs[i] = std::cos(2.0 * M_PI * i / N);
        sn[i] = std::sin(2.0 * M_PI * i / N);
    }
    double dev = 0.0;
    for (int k = 0; k <= N / 2; ++k)
    {
        double c = 0.0;
        double s = 0.0;
        for (int i = 0; i < N; ++i)
        {
            // The angle repeats every N steps, so one turn of cs and sn serves all k. For k = 3, i
            // = 2000 the index is 6000 - 4096 = 1904.
            const int idx = int((int64_t(k) * i) % N);
            c += x[i] * cs[idx];
            s += x[i] * sn[idx];
        }
        dev = std::max(dev, std::abs(c - y[k]));
        // At k = 0 the index N/2 + k would hit the cosine sum of bin N/2, and at k = N/2 it would
        // run past the end.
        if (k > 0 && k < N / 2)
        {
            dev = std::max(dev, std::abs(s - y[N / 2 + k]));
        }
    }
    EXPECT_LT(dev, 1e-9);
}

} // namespace
