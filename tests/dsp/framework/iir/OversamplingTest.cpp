#include "dsp/framework/iir/Downsampler2Flt.h"
#include "dsp/framework/iir/Downsampler4xSimd.h"
#include "dsp/framework/iir/EnvFollowerAR.h"
#include "dsp/framework/iir/HalfBandSets.h"
#include "dsp/framework/iir/PolyphaseIirDesign.h"
#include "dsp/framework/iir/Saturation.h"
#include "dsp/framework/iir/Upsampler4xSimd.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

using namespace mfx::dsp::iir;
using mfx::dsp::rsplold::Downsampler2Flt;
using mfx::dsp::rsplold::ResamplerReadPos;

namespace
{

constexpr double pi = 3.14159265358979323846;

using Dspl4x = Downsampler4xSimd<3, 8>;
using Upspl4x = Upsampler4xSimd<3, 8>;

template <class T> void load(T& d)
{
    const Ovrspl4xCoefs& c = ovrspl4xCoefsDisto();
    d.setCoefs(c.stage42.data(), c.stage21.data());
}

// Peak output level of a sine at f (relative to the 4x input rate), after settling.
double toneGain(double f)
{
    Dspl4x d;
    load(d);
    const int n = 4096;
    std::vector<float> src(size_t(4 * n));
    for (int i = 0; i < 4 * n; ++i)
        src[size_t(i)] = float(std::sin(2 * pi * f * i));
    std::vector<float> dst(static_cast<size_t>(n));
    d.processBlock(dst.data(), src.data(), n);
    double peak = 0;
    for (int i = n / 2; i < n; ++i)
        peak = std::max(peak, double(std::abs(dst[size_t(i)])));
    return peak;
}

} // namespace

TEST(Downsampler4xSimd, DcSettlesToOne)
{
    Dspl4x d;
    load(d);
    std::vector<float> src(4 * 1000, 1.0f);
    std::vector<float> dst(1000);
    d.processBlock(dst.data(), src.data(), 1000);
    EXPECT_NEAR(dst.back(), 1.0f, 1e-5f);
}

TEST(Downsampler4xSimd, PassesTheBandAndRejectsAliases)
{
    EXPECT_NEAR(toneGain(0.05), 1.0, 0.01);        // 0.2 of the output rate
    EXPECT_LT(toneGain(0.20), std::pow(10, -3.0)); // would alias to 0.2 of the output rate
    EXPECT_LT(toneGain(0.45), std::pow(10, -3.0));
}

// The vector path and its scalar twin give the same bits, for any split of the input.
TEST(Downsampler4xSimd, VectorPathEqualsScalarTwin)
{
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> val(-1, 1);
    Dspl4x a;
    Dspl4x b;
    load(a);
    load(b);
    for (int n : {1, 2, 3, 4, 5, 63, 64, 65, 130, 7, 200})
    {
        std::vector<float> src(size_t(4 * n));
        for (float& v : src)
            v = val(rng);
        std::vector<float> da(size_t(n) + 1, 99.0f), db(size_t(n) + 1, 99.0f);
        a.processBlock(da.data(), src.data(), n);
        b.processBlockGeneric(db.data(), src.data(), n);
        for (int i = 0; i < n; ++i)
            ASSERT_EQ(da[size_t(i)], db[size_t(i)]) << n << " " << i;
        EXPECT_EQ(da[size_t(n)], 99.0f);
    }
}

// Up and down again: a 1 kHz sine comes back at its level, as late as the design's group delays
// say: those of the even-index chains at 1 kHz, one for each direction, less the sample at each
// stage's rate by which the decimator, taking its output with the later input of each pair, is
// ahead of them. The latency is that rounded.
TEST(Upsampler4xSimd, ChainWithTheDownsamplerReturnsASineAfterItsDelay)
{
    for (double rate : {44100.0, 48000.0, 96000.0})
    {
        Upspl4x up;
        Dspl4x down;
        load(up);
        load(down);
        const int n = int(rate / 2);
        std::vector<float> in(static_cast<size_t>(n)), x4(size_t(4 * n)),
            out(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            in[size_t(i)] = float(0.5 * std::sin(2 * pi * 1000.0 * i / rate));
        up.processBlock(x4.data(), in.data(), n);
        down.processBlock(out.data(), x4.data(), n);

        const Ovrspl4xCoefs& c = ovrspl4xCoefsDisto();
        const double g21 = PolyphaseIirDesign::computePathGroupDelay(c.stage21.data(), 8,
                                                                     1000.0 / (2 * rate), false);
        const double g42 = PolyphaseIirDesign::computePathGroupDelay(c.stage42.data(), 3,
                                                                     1000.0 / (4 * rate), false);
        const double expected = (g21 / 2 + g42 / 4) + ((g21 - 1) / 2 + (g42 - 1) / 4);
        EXPECT_NEAR(ovrspl4xDelay(c, rate), expected, 1e-9) << rate;
        EXPECT_EQ(ovrspl4xLatency(c, rate), 3) << rate;

        // Amplitude and phase of 1 kHz in the second half, by correlation.
        const double w = 2 * pi * 1000.0 / rate;
        double re = 0, im = 0, peak = 0;
        for (int i = n / 2; i < n; ++i)
        {
            re += out[size_t(i)] * std::sin(w * i);
            im += out[size_t(i)] * std::cos(w * i);
            peak = std::max(peak, double(std::fabs(out[size_t(i)])));
        }
        EXPECT_NEAR(20 * std::log10(peak / 0.5), 0.0, 0.05) << rate;
        // out = 0.5 sin(w (i - d)): re ~ cos(w d), im ~ -sin(w d).
        const double measured = -std::atan2(im, re) / w;
        EXPECT_NEAR(measured, expected, 0.02) << rate;
    }
    // The latency of the chain at the other common rates.
    for (double rate : {22050.0, 88200.0, 176400.0, 192000.0})
        EXPECT_EQ(ovrspl4xLatency(ovrspl4xCoefsDisto(), rate), 3) << rate;
}

TEST(Upsampler4xSimd, ConstantSettlesOnAllFourOutputsAndEmptyBlocksWriteNothing)
{
    Upspl4x up;
    load(up);
    std::vector<float> in(1000, 0.75f), out(4000 + 4, 99.0f);
    up.processBlock(out.data(), in.data(), 1000);
    for (int k = 0; k < 4; ++k)
        EXPECT_NEAR(out[size_t(3996 + k)], 0.75f, 1e-5f) << k;
    EXPECT_EQ(out[4000], 99.0f);
    std::vector<float> untouched(8, 42.0f);
    up.processBlock(untouched.data(), in.data(), 0);
    up.processBlock(untouched.data(), in.data(), -3);
    for (float v : untouched)
        EXPECT_EQ(v, 42.0f);
}

// An impulse gives the interleaved responses of the two paths of each stage: the even-index
// chain first. The vector path gives the bits of its scalar twin for any split of the input.
TEST(Upsampler4xSimd, ImpulseAndVectorPathEqualsScalarTwin)
{
    Upspl4x up;
    load(up);
    std::vector<float> in(64, 0.0f), out(256);
    in[0] = 1.0f;
    up.processBlock(out.data(), in.data(), 64);
    // The first two outputs come from the 2x stage's even-index chain through both chains of the
    // 4x stage, each the product of its sections' coefficients (a pass-through section counts 1).
    const auto& c = ovrspl4xCoefsDisto();
    const double a = c.stage21[0] * c.stage21[2] * c.stage21[4] * c.stage21[6];
    EXPECT_NEAR(out[0], a * c.stage42[0] * c.stage42[2], 1e-7);
    EXPECT_NEAR(out[1], a * c.stage42[1], 1e-7);
    double sum = 0;
    for (float v : out)
        sum += v;
    EXPECT_NEAR(sum, 4.0, 0.05); // unity gain at DC, four outputs per input

    std::mt19937 rng(5);
    std::uniform_real_distribution<float> val(-1, 1);
    Upspl4x p, q;
    load(p);
    load(q);
    for (int n : {1, 2, 3, 63, 64, 65, 130, 7})
    {
        std::vector<float> src(static_cast<size_t>(n));
        for (float& v : src)
            v = val(rng);
        std::vector<float> dp(size_t(4 * n) + 1, 99.0f), dq(size_t(4 * n) + 1, 99.0f);
        p.processBlock(dp.data(), src.data(), n);
        q.processBlockGeneric(dq.data(), src.data(), n);
        ASSERT_EQ(dp, dq) << n;
        EXPECT_EQ(dp.back(), 99.0f);
    }
}

TEST(Downsampler2Flt, FixedCoefsMatchTheDesignAndDcSettlesToTwo)
{
    double c7[7];
    PolyphaseIirDesign::computeCoefs(c7, 7, 0.05);
    const float fixed[7] = {0.0457280986f, 0.168088004f, 0.332500994f, 0.504486024f,
                            0.663201988f,  0.803780973f, 0.93385601f};
    for (int i = 0; i < 7; ++i)
        EXPECT_NEAR(c7[i], fixed[i], 5e-7) << i;

    Downsampler2Flt d;
    d.setCoefs();
    d.clearBuffers();
    std::vector<float> src(2000, 1.0f);
    std::vector<float> dst(1000);
    d.downsampleBlock(dst.data(), src.data(), 1000);
    EXPECT_NEAR(dst.back(), 2.0f, 1e-5f);

    // Chain A gets silence in filterBlock: the output tends to chain B's DC gain of 1.
    d.clearBuffers();
    d.filterBlock(dst.data(), src.data(), 1000);
    EXPECT_NEAR(dst.back(), 1.0f, 1e-5f);
}

TEST(ResamplerReadPos, PitchSteps)
{
    ResamplerReadPos p;
    p.init();
    EXPECT_EQ(p.step, std::int64_t(1) << 31);
    p.setPitch(0);
    EXPECT_EQ(p.step, std::int64_t(1) << 31);
    p.setPitch(65536); // one octave up
    EXPECT_EQ(p.step, std::int64_t(1) << 32);
    p.setPitch(-65536);
    EXPECT_EQ(p.step, std::int64_t(1) << 30);
    p.setPitch(32768); // half an octave
    EXPECT_NEAR(double(p.step) / double(std::int64_t(1) << 31), std::sqrt(2.0), 1e-9);
    p.level = 1;
    p.setPitch(65536);
    EXPECT_EQ(p.step, std::int64_t(1) << 31);

    // Copies leave the second table pointer alone.
    const float t1[1] = {0};
    const float t2[1] = {0};
    ResamplerReadPos q;
    q.table2 = t2;
    p.table = t1;
    p.table2 = t1;
    q = p;
    EXPECT_EQ(q.table, t1);
    EXPECT_EQ(q.table2, t2);
}

TEST(EnvFollowerAR, CoefficientsAndConstantInput)
{
    // The constructor's 1 ms attack and 100 ms release at 44100 Hz are time constants: over
    // that many samples the state covers 1 - 1/e of a step.
    EnvFollowerAR e;
    e.updateCoefs();
    EXPECT_NEAR(std::pow(1.0 - e.attackCoef, 44100 * 0.001), std::exp(-1.0), 1e-5);
    EXPECT_NEAR(std::pow(1.0 - e.releaseCoef, 44100 * 0.1), std::exp(-1.0), 1e-5);
    e.setTimes(0, 0.1f);
    EXPECT_EQ(e.attackCoef, 1.0f);
    const float x[1] = {0.7f};
    EXPECT_EQ(e.processBlock(x, 1), 0.7f);

    e.setTimes(0.001f, 0.1f);
    EnvFollowerAR f = e;
    for (float level : {0.9f, 0.1f})
    {
        const float one[1] = {level};
        EXPECT_FLOAT_EQ(e.processConst(level, 1), f.processBlock(one, 1));
        std::vector<float> blk(300, level);
        EXPECT_NEAR(e.processConst(level, 300), f.processBlock(blk.data(), 300), 1e-5f);
    }
    const float sq[2] = {2.0f, 2.0f};
    e.setTimes(0, 0.1f);
    e.clearBuffers();
    EXPECT_FLOAT_EQ(e.processBlockRms(sq, 2), 2.0f);
    EXPECT_NEAR(e.processConst(0.0f, 200000), 0.0f, 1e-6f);
}

TEST(Saturation, Curves)
{
    EXPECT_FLOAT_EQ(softClipCubic(2.0f), 1.0f);
    EXPECT_FLOAT_EQ(softClipCubic(-2.0f), -1.0f);
    EXPECT_NEAR(softClipCubic(0.5f), 0.4815f, 1e-4f);

    for (int n : {1, 3, 5, 6, 7, 8})
    {
        std::vector<float> buf(size_t(n) + 4, 123.0f);
        const float in[8] = {-10.0f, 3.0f, -5.0f, 2.0f, -1.0f, 1.0f, 0.0f, -0.0f};
        for (int i = 0; i < n; ++i)
            buf[size_t(i)] = in[i];
        shapeAsymQuadBlock(buf.data(), n);
        const float out[8] = {-2.5f, 1.0f, -2.5f, 1.0f, -0.9f, 0.75f, 0.0f, 0.0f};
        for (int i = 0; i < n; ++i)
            EXPECT_FLOAT_EQ(buf[size_t(i)], out[i]) << n << " " << i;
        for (int i = n; i < n + 4; ++i)
            EXPECT_EQ(buf[size_t(i)], 123.0f) << "wrote past the end, n=" << n;
    }
}
