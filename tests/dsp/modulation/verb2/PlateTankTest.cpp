// The plate tank and its parts: the fractional all-pass, the band filter's response against its
// analog prototype, the random walk's generator, and the loop gain at its ends.
#include "dsp/modulation/verb2/PlateTank.h"
#include "dsp/modulation/verb2/BandSvf.h"
#include "dsp/modulation/verb2/FracAllPass.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

using namespace mfx::pi::verb2;

namespace
{

double toneGain(BandSvf& f, double hz, double fs)
{
    f.clearBuffers();
    const int n = int(fs);
    std::vector<float> x(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        x[size_t(i)] = float(std::sin(2 * M_PI * hz * i / fs));
    f.process(x.data(), n);
    std::complex<double> acc = 0;
    for (int i = n / 2; i < n; ++i)
        acc += double(x[size_t(i)]) * std::polar(1.0, -2 * M_PI * hz * i / fs);
    return 2 * std::abs(acc) / (n / 2);
}

double energyDb(const std::vector<float>& y, size_t from, size_t to)
{
    double e = 0;
    for (size_t i = from; i < to; ++i)
        e += double(y[i]) * y[i];
    return 10 * std::log10(e + 1e-300);
}

} // namespace

// Coefficient 0: a pure delay of whole and sixty-fourth samples; any other coefficient keeps
// the energy of an impulse (an all-pass).
TEST(FracAllPass, FractionalDelayAndAllPassEnergy)
{
    for (int r = 0; r < CubicTable64::nbrRows; r += 7)
    {
        const float* w = CubicTable64::row(r);
        EXPECT_NEAR(w[0] + w[1] + w[2] + w[3], 1.0f, 1e-6f) << r;
    }
    const double fs = 48000, hz = 500;
    for (int pos64 : {10 * 64, 10 * 64 + 32, 37 * 64 + 13})
    {
        FracAllPass ap;
        ap.setMaxDelay(100);
        ap.setDelay(pos64);
        std::vector<float> x(4800);
        for (size_t i = 0; i < x.size(); ++i)
            x[i] = float(std::sin(2 * M_PI * hz * double(i) / fs));
        const std::vector<float> in = x;
        ap.process(x.data(), int(x.size()));
        const double d = pos64 / 64.0;
        for (size_t i = 200; i < x.size(); ++i)
            ASSERT_NEAR(x[i], std::sin(2 * M_PI * hz * (double(i) - d) / fs), 1e-4) << pos64;
    }
    // A whole-sample delay with a coefficient passes all of an impulse's energy; a fractional
    // one passes a low tone at its level.
    for (int pos64 : {23 * 64, 23 * 64 + 40})
    {
        FracAllPass ap;
        ap.setMaxDelay(100);
        ap.setDelay(pos64);
        ap.setCoef(-0.75f);
        std::vector<float> imp(20000, 0.0f);
        imp[0] = 1.0f;
        for (size_t i = 10000; i < imp.size(); ++i)
            imp[i] = float(std::sin(2 * M_PI * hz * double(i) / fs));
        ap.process(imp.data(), int(imp.size()));
        double e = 0;
        for (size_t i = 0; i < 10000; ++i)
            e += double(imp[i]) * imp[i];
        float peak = 0;
        for (size_t i = 15000; i < imp.size(); ++i)
            peak = std::max(peak, std::fabs(imp[i]));
        if (pos64 % 64 == 0)
        {
            EXPECT_NEAR(e, 1.0, 1e-4);
        }
        EXPECT_NEAR(peak, 1.0f, 0.005f) << pos64;
    }
}

// Low-cut below high-cut: a first-order high-pass in series with a first-order low-pass;
// above it: their sum, a band reject. Against the analog prototype at the pre-warped
// frequency.
TEST(BandSvf, ResponseMatchesTheFirstOrderPair)
{
    const double fs = 48000;
    const auto w = [fs](double f) { return std::tan(M_PI * f / fs); };
    for (const auto& [fl, fh] : {std::pair<double, double>{100, 5000}, {5000, 100}})
    {
        BandSvf f;
        BandSvf::Coefs c;
        ASSERT_TRUE(BandSvf::design(c, fl, fh, fs));
        f.setCoefs(c);
        for (double hz : {20.0, 300.0, 1000.0, 3000.0, 15000.0})
        {
            const std::complex<double> s(0, w(hz));
            const std::complex<double> hp = s / (s + w(fl)), lp = w(fh) / (s + w(fh));
            const double expected = std::abs(fl <= fh ? hp * lp : hp + lp);
            EXPECT_NEAR(toneGain(f, hz, fs), expected, 0.01) << fl << " " << fh << " " << hz;
        }
    }
    BandSvf::Coefs keep;
    keep.c0 = 0.25f;
    EXPECT_FALSE(BandSvf::design(keep, 100, 0, fs));
    EXPECT_EQ(keep.c0, 0.25f);
}

// The random walk draws from xoroshiro128+ with its published constants, restarting at every
// clear: sums of the two words, then rotations by 24 and 37 and a shift by 16.
TEST(PlateTank, RandomWalkGeneratorRestartsAtEveryClear)
{
    PlateTank tank;
    tank.reset(48000.0);
    std::uint64_t s0 = 0x0123456789abcdefull, s1 = 0xb50a4f93e82d71c6ull;
    const auto rotl = [](std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); };
    std::vector<float> first;
    for (int i = 0; i < 5; ++i)
    {
        const float expected = float(s0 + s1) * std::ldexp(1.0f, -64) * 2 - 1;
        const std::uint64_t c = s0 ^ s1;
        s0 = rotl(s0, 24) ^ c ^ (c << 16);
        s1 = rotl(c, 37);
        first.push_back(tank.drawRandom());
        EXPECT_EQ(first.back(), expected) << i;
        EXPECT_GE(first.back(), -1.0f);
        EXPECT_LT(first.back(), 1.0f);
    }
    tank.clearBuffers();
    for (float v : first)
        EXPECT_EQ(tank.drawRandom(), v);
}

// Decay 0: only the first pass through each half reaches the outputs, so next to nothing is
// left one round trip (0.73 s) later; decay 0.5 is still well audible there.
TEST(PlateTank, DecayZeroDiesWithinOneRoundTrip)
{
    const double fs = 48000;
    double late[2] = {0, 0};
    for (int k = 0; k < 2; ++k)
    {
        PlateTank tank;
        tank.reset(fs);
        tank.setDecay(k == 0 ? 0.0f : 0.5f);
        tank.setDampingBand(2.5, 0.4999 * fs);
        tank.setOutputBand(20, 20480);
        const size_t len = size_t(2 * fs);
        std::vector<float> inL(len, 0.0f), inR(len, 0.0f), outL(len), outR(len);
        inL[0] = inR[0] = 1.0f;
        for (size_t pos = 0; pos < len; pos += 64)
            tank.process(outL.data() + pos, outR.data() + pos, inL.data() + pos, inR.data() + pos,
                         64);
        const size_t trip = size_t(0.75 * fs);
        late[k] = energyDb(outL, trip, trip + size_t(0.25 * fs)) - energyDb(outL, 0, trip);
    }
    // What is left at decay 0 is the first all-passes' own ringing (-60 dB), no second pass.
    EXPECT_LT(late[0], -50.0);
    EXPECT_GT(late[1], -30.0);
}
