#include "engine/modules/rsplold/InterpFlt.h"
#include "engine/modules/rsplold/MipMapFlt.h"
#include "engine/modules/rsplold/ResamplerFlt.h"

#include "engine/modules/Wavetables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <memory>
#include <vector>

using namespace rsplold;

namespace
{

// A looped sample and a reader bound to it, as the oscillator bank sets them up.
struct Reader
{
    explicit Reader(const float* table)
    {
        mip.setLoop();
        mip.prepareSample(InterpPack::getLenPre(), InterpPack::getLenPost());
        mip.fillSample(table);
        res.setSample(mip);
        res.setInterp(interp);
        res.clearBuffers();
    }
    std::vector<float> render(int32_t n, int32_t block = 64)
    {
        std::vector<float> out(static_cast<size_t>(n));
        for (int32_t done = 0; done < n; done += block)
            res.interpolateBlock(out.data() + done, std::min(block, n - done));
        return out;
    }
    InterpPack interp;
    MipMapFlt mip;
    ResamplerFlt res;
};

std::vector<float> sineTable()
{
    std::vector<float> t(1024);
    for (int i = 0; i < 1024; ++i)
        t[size_t(i)] = float(std::sin(2.0 * M_PI * i / 1024.0));
    return t;
}

// The response of an impulse of 64 points per source sample at f (in source-rate units).
double response(const float* a, int32_t len, double f)
{
    double s = 0.0;
    for (int32_t i = 0; i < len; ++i)
        s += a[i] * std::cos(2.0 * M_PI * f * double(i - len / 2) / 64.0);
    return s / 64.0;
}

} // namespace

// Length, symmetry, zero start, centre, first zero or cutoff and phase sums of both impulses,
// and the tables built from them.
TEST(RsploldInterp, ImpulsesMeetTheirFigures)
{
    struct Figures
    {
        int scale;
        float centre;
    };
    for (const Figures& fig : {Figures{1, 1.159896529f}, Figures{2, 0.96494f}})
    {
        SCOPED_TRACE(fig.scale);
        const int32_t len = 768 * fig.scale;
        const int32_t taps = 12 * fig.scale;
        const float* a = interpImpulse(fig.scale);
        EXPECT_EQ(a[0], 0.0f);
        EXPECT_EQ(a[len / 2], fig.centre);
        for (int32_t i = 1; i < len; ++i)
            ASSERT_EQ(a[i], a[len - i]) << i;
        for (int32_t p = 0; p < 64; ++p)
        {
            double sum = 0.0;
            for (int32_t m = 0; m < taps; ++m)
                sum += a[m * 64 + p];
            EXPECT_GE(sum, 0.9937) << p;
            EXPECT_LE(sum, 0.9971) << p;
        }
        // Half the response at 0 Hz at about half the centre value (the cutoff).
        const double h0 = response(a, len, 0.0);
        double f = 0.0;
        while (response(a, len, f) > 0.5 * h0)
            f += 0.0005;
        EXPECT_NEAR(f, fig.centre / 2.0, 0.002);
    }
    // A1's first zero, 55.2 points from the centre.
    const float* a1 = interpImpulse(1);
    int32_t z = 384;
    while (a1[z + 1] > 0.0f)
        ++z;
    const double zero = double(z - 384) + a1[z] / (a1[z] - a1[z + 1]);
    EXPECT_NEAR(zero, 55.2, 0.05);

    // Each table phase holds the impulse's taps, last tap first, with the step to the next
    // point; the step out of the last point goes to 0.
    InterpPack pack;
    const float* a2 = interpImpulse(2);
    EXPECT_EQ(pack.direct.phase(5).imp[0], a2[23 * 64 + 5]);
    EXPECT_EQ(pack.direct.phase(5).dif[3], a2[20 * 64 + 6] - a2[20 * 64 + 5]);
    EXPECT_EQ(pack.oversampled.phase(63).dif[0], 0.0f - a1[11 * 64 + 63]);
    EXPECT_EQ(InterpFlt<1>().phase(0).imp[0], InterpFlt<1>::notSetMarker);
}

// The level filter as transcribed: gain 1.0024 at 0 Hz, -3.2 dB at 0.24 and below -90 dB from
// 0.28 of the level's rate. A wrong digit in any coefficient breaks the stop band.
TEST(RsploldMipMap, LevelFilterResponse)
{
    auto gain = [](double f)
    {
        double g = MipMapFlt::levelFilter[0];
        for (int i = 1; i <= MipMapFlt::filterHalfLen; ++i)
            g += 2.0 * MipMapFlt::levelFilter[i] * std::cos(2.0 * M_PI * f * i);
        return g;
    };
    EXPECT_NEAR(gain(0.0), 1.0024, 0.0001);
    EXPECT_NEAR(20.0 * std::log10(std::fabs(gain(0.24))), -3.2, 0.1);
    for (double f = 0.28; f <= 0.5; f += 0.0005)
        ASSERT_LT(20.0 * std::log10(std::fabs(gain(f))), -90.0) << f;
}

// Twelve levels of halved lengths; every level's margins hold the looped signal, so a looped
// sine read across its end shows no step at any level.
TEST(RsploldMipMap, LoopedSineHasNoStepAtAnyLevel)
{
    const std::vector<float> t = sineTable();
    MipMapFlt m;
    m.setLoop();
    EXPECT_TRUE(m.prepareSample(12, 12));
    EXPECT_EQ(m.getLenPre(), 80);
    EXPECT_FALSE(m.fillSample(t.data()));
    ASSERT_TRUE(m.isComplete());
    EXPECT_EQ(m.getLevelLen(11), 1);
    EXPECT_EQ(m.getLevelLen(3), 128);

    // From an octave down (level 0, read directly) to 8 octaves up (level 8 at 2x): 16 passes
    // of the loop's end, each matching one steady sine of the reader's period.
    for (int32_t octave = -1; octave <= 8; ++octave)
    {
        SCOPED_TRACE(octave);
        Reader r(t.data());
        r.res.setPitch(octave * 65536);
        r.res.clearBuffers();
        const double period = 1024.0 / std::exp2(octave);
        r.render(256);
        const std::vector<float> out = r.render(int32_t(16 * period) + 64);
        double sc = 0.0, ss = 0.0;
        for (size_t i = 0; i < out.size(); ++i)
        {
            sc += out[i] * std::cos(2.0 * M_PI * double(i) / period);
            ss += out[i] * std::sin(2.0 * M_PI * double(i) / period);
        }
        const double a = 2.0 / double(out.size());
        double worst = 0.0;
        for (size_t i = 0; i < out.size(); ++i)
        {
            const double x = 2.0 * M_PI * double(i) / period;
            worst = std::max(worst, std::fabs(out[i] - a * (sc * std::cos(x) + ss * std::sin(x))));
        }
        EXPECT_GT(a * std::hypot(sc, ss), 0.8);
        EXPECT_LT(worst, 0.01);
    }

    // An open sample leaves its margins at 0.
    MipMapFlt open;
    open.prepareSample(12, 12);
    open.fillSample(t.data());
    EXPECT_EQ(open.getLevelData(0)[-1], 0.0f);
    EXPECT_EQ(open.getLevelData(0)[1024], 0.0f);
    EXPECT_EQ(m.getLevelData(0)[1025], t[1]);
    EXPECT_EQ(m.getLevelData(0)[-1], t[1023]);
}

// Pitch 0 reads level 0 at 2x with a step of 0.5, pitch -1 directly with a step of almost 1;
// moving between them starts a 64-sample crossfade although the level stays. 65535 to 65536
// moves to level 1 and halves the new voice's integer position.
TEST(RsploldResampler, LevelAndRateChangesCrossfade)
{
    const std::vector<float> t = sineTable();
    Reader r(t.data());
    EXPECT_EQ(r.res.getVoice(0).step, int64_t(1) << 31);
    EXPECT_EQ(r.res.getVoice(0).pitchNotNegative, 1);
    r.render(100);

    r.res.setPitch(-1);
    EXPECT_TRUE(r.res.isFadeNeeded());
    EXPECT_EQ(r.res.getVoice(0).level, 0);
    r.render(1);
    EXPECT_TRUE(r.res.isFading());
    EXPECT_EQ(r.res.getVoice(0).pitchNotNegative, 0);
    EXPECT_NEAR(double(r.res.getVoice(0).step), std::exp2(65535.0 / 65536.0) * 2147483648.0, 2.0);
    r.render(62);
    EXPECT_TRUE(r.res.isFading());
    r.render(1);
    EXPECT_FALSE(r.res.isFading());
    r.res.setPitch(0);
    EXPECT_TRUE(r.res.isFadeNeeded());

    Reader u(t.data());
    u.res.setPitch(65535);
    u.res.clearBuffers();
    u.render(300);
    EXPECT_FALSE(u.res.isFadeNeeded());
    const int64_t before = u.res.getVoice(0).pos;
    u.res.setPitch(65536);
    EXPECT_TRUE(u.res.isFadeNeeded());
    float one;
    u.res.interpolateBlock(&one, 1);
    EXPECT_EQ(u.res.getVoice(0).level, 1);
    EXPECT_EQ(u.res.getVoice(1).level, 0);
    // The new voice starts at the old position halved, then both step once.
    EXPECT_EQ(u.res.getVoice(0).pos - u.res.getVoice(0).step * 2, before >> 1);
    EXPECT_EQ(u.res.getVoice(1).pos - u.res.getVoice(1).step * 2, before);

    // Back down once that crossfade is over: the position doubles.
    u.render(63);
    const int64_t atLevel1 = u.res.getVoice(0).pos;
    u.res.setPitch(65535);
    u.res.interpolateBlock(&one, 1);
    EXPECT_EQ(u.res.getVoice(0).level, 0);
    EXPECT_EQ(u.res.getVoice(0).pos - u.res.getVoice(0).step * 2, atLevel1 * 2);
}

// Changing the pitch every block while a crossfade runs never starts a second one before the
// first has reached 64 samples; the pending change starts one when it ends.
TEST(RsploldResampler, PitchChangesEveryBlockWaitForTheCrossfade)
{
    const std::vector<float> t = sineTable();
    for (int32_t block : {1, 7, 16, 64})
    {
        SCOPED_TRACE(block);
        Reader r(t.data());
        int32_t fadeStartedAt = -1000;
        int32_t samples = 0;
        std::vector<float> out(static_cast<size_t>(block));
        for (int32_t b = 0; b < 4000 / block; ++b)
        {
            // Across levels 0 to 3 and below 0, in turn.
            r.res.setPitch(((b % 5) - 1) * 65536 + 300);
            const bool wasNeeded = r.res.isFadeNeeded();
            r.res.interpolateBlock(out.data(), block);
            if (wasNeeded && !r.res.isFadeNeeded())
            {
                EXPECT_GE(samples - fadeStartedAt, 64);
                fadeStartedAt = samples;
            }
            if (r.res.isFading())
            {
                EXPECT_EQ(r.res.getFadePos(), samples + block - fadeStartedAt);
            }
            samples += block;
        }
        EXPECT_GT(fadeStartedAt, 0);
    }
}

namespace
{
void fft(std::vector<std::complex<double>>& a)
{
    const size_t n = a.size();
    for (size_t i = 1, j = 0; i < n; ++i)
    {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap(a[i], a[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1)
    {
        const std::complex<double> w = std::polar(1.0, -2.0 * M_PI / double(len));
        for (size_t i = 0; i < n; i += len)
        {
            std::complex<double> wk = 1.0;
            for (size_t k = 0; k < len / 2; ++k, wk *= w)
            {
                const std::complex<double> u = a[i + k], v = a[i + k + len / 2] * wk;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
            }
        }
    }
}
} // namespace

// "Saw 1" read at 5 kHz at 44.1 kHz: every component that is not a harmonic of 5 kHz (the
// aliases of the harmonics the mip-map and the interpolators let through) stays at least 50 dB
// below the fundamental.
TEST(RsploldResampler, SawAt5kHzKeepsAliasesDown)
{
    const float* saw = modules::wavetable(21);
    Reader r(saw);
    const double rate = 44100.0, f0 = 5000.0;
    const int32_t pitch = int32_t(std::lround(std::log2(f0 / rate * 1024.0) * 65536.0));
    r.res.setPitch(pitch);
    r.res.clearBuffers();
    r.render(512);
    constexpr size_t n = 16384;
    const std::vector<float> out = r.render(int32_t(n));
    const double f = rate / 1024.0 * std::exp2(pitch / 65536.0);

    std::vector<std::complex<double>> spec(n);
    for (size_t i = 0; i < n; ++i)
    {
        // Four-term Blackman-Harris: side lobes below -92 dB.
        const double x = 2.0 * M_PI * double(i) / double(n);
        const double w =
            0.35875 - 0.48829 * std::cos(x) + 0.14128 * std::cos(2 * x) - 0.01168 * std::cos(3 * x);
        spec[i] = out[i] * w;
    }
    fft(spec);
    const double binHz = rate / double(n);
    double fundamental = 0.0, worst = 0.0;
    for (size_t k = 1; k < n / 2; ++k)
    {
        const double hz = double(k) * binHz;
        const double h = hz / f;
        const bool harmonic = std::fabs(h - std::round(h)) * f < 6.0 * binHz;
        const double mag = std::abs(spec[k]);
        if (harmonic && std::round(h) == 1.0)
            fundamental = std::max(fundamental, mag);
        else if (!harmonic)
            worst = std::max(worst, mag);
    }
    const double db = 20.0 * std::log10(worst / fundamental);
    RecordProperty("worstNonHarmonicDb", std::to_string(db));
    std::printf("worst non-harmonic component: %.1f dB below the fundamental\n", -db);
    EXPECT_LT(db, -50.0);
}
