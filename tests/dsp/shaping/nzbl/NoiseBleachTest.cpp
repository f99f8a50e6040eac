// The eight-band noise gate: open gates give an all-pass, a band's gain against its threshold,
// the amount fade, inversion with the removed-noise output, solo, and the side block of the
// 21-destination form (its band numbers, and one reading for a block cut into pieces).
#include "dsp/shaping/nzbl/NoiseBleach.h"
#include "tests/support/EffectRunner.h"
#include "tests/support/FlushToZero.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>

namespace
{

using mfx::pi::nzbl::NoiseBleach;
using mfx::pi::nzbl::NoiseBleachDesc;
using mfx::pi::nzbl::NoiseBleachSettings;
using namespace testsupport;

constexpr double rate = 44100;
using NB = NoiseBleach;

// The effect with all 21 destinations: output, removed noise, listening outputs, side block.
struct FullRig
{
    explicit FullRig(size_t len) : rig(rate), out(NB::dstSide, Signal(len, 0.0f))
    {
        side[NB::sideAmount] = 1;
        for (int k = 0; k < NB::nbrBands; ++k)
        {
            side[NB::sideLinkSource + k] = -1;
            side[NB::sideLinkMorph + k] = 0.5f;
        }
    }
    // Blocks of the same input on both channels, their lengths taken in turn from sizes; the
    // side fields are written again before each block, as the module does.
    void run(const Signal& in, std::vector<int> sizes)
    {
        const std::vector<float> fields(side, side + NB::sideLen);
        size_t pos = 0;
        for (size_t b = 0; pos < in.size(); ++b)
        {
            const int n = int(std::min(size_t(sizes[b % sizes.size()]), in.size() - pos));
            std::copy(fields.begin(), fields.end(), side);
            std::vector<float*> dst;
            for (Signal& s : out)
                dst.push_back(s.data() + pos);
            dst.push_back(side);
            rig.run.block({in.data() + pos, in.data() + pos}, dst, n);
            pos += size_t(n);
        }
    }
    void run(const Signal& in, int blk) { run(in, std::vector<int>{blk}); }

    EffectRig<NoiseBleach> rig;
    std::vector<Signal> out;
    float side[NB::sideLen] = {};
};

double magnitudeDb(const Signal& h, double hz)
{
    std::complex<double> s = 0;
    for (size_t i = 0; i < h.size(); ++i)
        s += double(h[i]) * std::polar(1.0, -2 * M_PI * hz * double(i) / rate);
    return 20 * std::log10(std::abs(s));
}

TEST(NoiseBleach, OpenGatesGiveAFlatMagnitude)
{
    Signal impulse(16384, 0.0f);
    impulse[0] = 1;
    // Two destinations at the defaults (every band level 0: no gate closes), and the full form
    // with every gate shut but the amount at 0.
    EffectRig<NoiseBleach> plain(rate);
    const Signal h1 = plain.run.run(impulse, 2, 2, 64)[0];
    FullRig full(impulse.size());
    full.rig.setNat(NB::paramGlobalLevel, 1);
    for (int k = 0; k < NB::nbrBands; ++k)
        full.rig.setNat(NoiseBleachDesc::bandParamIndex(k), 1);
    full.side[NB::sideAmount] = 0;
    full.run(impulse, 64);
    for (const Signal* h : {&h1, static_cast<const Signal*>(&full.out[0])})
        for (double hz = 20; hz < 20000; hz *= 1.1)
            EXPECT_NEAR(magnitudeDb(*h, hz), 0, 0.1) << hz << " Hz";
}

// A 700 Hz tone (band 3) with only band 3 gating, its RMS at a multiple of the threshold: the
// band's final gain is 0 at or below the threshold, 1 from twenty times it, (1 - depth)^4 between.
TEST(NoiseBleach, ABandsGainFollowsItsThreshold)
{
    FlushToZero ftz;
    struct Case
    {
        double ratio;
        float lo, hi;
    };
    // At 4 x: depth (20 / 4 - 1) / 19, gain (15 / 19)^4 = 0.388 (the band carries nearly all
    // of the tone).
    const Case cases[] = {{0.5, 0, 0}, {1, 0, 0.02f}, {4, 0.36f, 0.40f}, {25, 1, 1}};
    const double threshold = 0.01;
    for (const Case& c : cases)
    {
        FullRig f(22050);
        f.rig.setNat(NB::paramGlobalLevel, threshold);
        f.rig.setNat(NoiseBleachDesc::bandParamIndex(3), 1);
        f.run(sineWave(700, rate, 22050, c.ratio * threshold * std::sqrt(2.0)), 64);
        EXPECT_GE(f.side[NB::sideFinalGain + 3], c.lo) << c.ratio;
        EXPECT_LE(f.side[NB::sideFinalGain + 3], c.hi) << c.ratio;
        EXPECT_EQ(f.side[NB::sideFinalGain + 0], 1.0f) << c.ratio;
    }
}

// Quiet noise below the threshold of every band: the gate comes in over the first 1000 samples
// after a reset and then removes it all; at amount 0 it stays open.
TEST(NoiseBleach, TheGateFadesInOverAThousandSamples)
{
    FlushToZero ftz;
    const Signal in = whiteNoise(8192, 3, 0.001f);
    for (float amount : {1.0f, 0.0f})
    {
        FullRig f(in.size());
        f.rig.setNat(NB::paramGlobalLevel, 0.1);
        for (int k = 0; k < NB::nbrBands; ++k)
            f.rig.setNat(NoiseBleachDesc::bandParamIndex(k), 1);
        f.side[NB::sideAmount] = amount;
        f.run(in, 64);
        const double first = rms(f.out[0], 0, 256), late = rms(f.out[0], 1024, 7000);
        if (amount > 0)
        {
            EXPECT_GT(first, 0.2 * rms(in, 0, 256));
            EXPECT_LT(late, 1e-4 * rms(in, 1024, 7000));
            EXPECT_GT(rms(f.out[0], 896, 64), 1e-3 * rms(in, 896, 64)); // not yet closed
        }
        else
            EXPECT_NEAR(late / rms(in, 1024, 7000), 1, 0.1);
    }
}

// Inversion swaps the gated output and the removed noise.
TEST(NoiseBleach, InversionSwapsTheOutputAndTheRemovedNoise)
{
    FlushToZero ftz;
    Signal in = sineWave(700, rate, 8192, 0.5);
    const Signal noise = whiteNoise(in.size(), 4, 0.01f);
    for (size_t i = 0; i < in.size(); ++i)
        in[i] += noise[i];
    std::vector<Signal> outs[2];
    for (int inv = 0; inv < 2; ++inv)
    {
        FullRig f(in.size());
        f.rig.setNat(NB::paramGlobalLevel, 0.005);
        for (int k = 0; k < NB::nbrBands; ++k)
            f.rig.setNat(NoiseBleachDesc::bandParamIndex(k), 1);
        f.side[NB::sideNoiseOut] = 1;
        f.side[NB::sideInvert] = float(inv);
        f.run(in, 64);
        outs[inv] = f.out;
    }
    // The tone's band kept, the noise of the others removed.
    EXPECT_GT(rms(outs[0][0], 4096, 4096), 0.3);
    EXPECT_GT(rms(outs[0][NB::dstNoise], 4096, 4096), 0.002);
    for (int c = 0; c < 2; ++c)
        for (size_t i = 0; i < in.size(); ++i)
        {
            ASSERT_NEAR(outs[1][size_t(c)][i], outs[0][size_t(NB::dstNoise + c)][i], 1e-6) << i;
            ASSERT_NEAR(outs[1][size_t(NB::dstNoise + c)][i], outs[0][size_t(c)][i], 1e-6) << i;
        }
}

// Band 5 soloed: the others fade out over 1000 samples and the output becomes the band alone,
// which the listening output of that band carries.
TEST(NoiseBleach, SoloFadesTheOtherBandsOut)
{
    FlushToZero ftz;
    const Signal in = whiteNoise(4096, 5);
    FullRig f(in.size());
    f.side[NB::sideSolo + 5] = 1;
    f.side[NB::sideListenOn] = 1;
    f.side[NB::sideListenBand] = 5;
    f.run(in, 64);
    const Signal& band = f.out[size_t(NB::dstListen + 5)];
    const Signal& band1 = f.out[size_t(NB::dstListen + NB::nbrBands + 5)];
    EXPECT_GT(rms(band, 0, 4096), 0.01);
    EXPECT_EQ(band1, band);
    // Still fading at 960, the band alone from 1024.
    double diff = 0;
    for (size_t i = 896; i < 960; ++i)
        diff = std::max(diff, double(std::fabs(f.out[0][i] - band[i])));
    EXPECT_GT(diff, 1e-3);
    for (size_t i = 1024; i < in.size(); ++i)
        ASSERT_EQ(f.out[0][i], band[i]) << i;
    EXPECT_EQ(f.side[NB::sideFinalGain + 2], 0.0f);
    EXPECT_EQ(f.side[NB::sideGateGain + 2], 0.0f);
    EXPECT_EQ(f.side[NB::sideFinalGain + 5], 1.0f);
}

TEST(NoiseBleach, SideBlockBandNumbersAreTakenOnlyFromZeroToSeven)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::pair<float, int> cases[] = {{0, 0},      {3.9f, 3},   {7.99f, 7},   {8, -1},
                                           {-0.5f, -1}, {1e30f, -1}, {-1e30f, -1}, {nan, -1}};
    for (const auto& [v, band] : cases)
    {
        float side[NB::sideLen] = {};
        side[NB::sideLinkSource + 2] = v;
        side[NB::sideListenBand] = v;
        side[NB::sideListenOn] = 1;
        const NoiseBleachSettings s = NoiseBleach::readSettings(side);
        EXPECT_EQ(s.linkSource[2], band) << v;
        EXPECT_EQ(s.listen, band) << v;
    }
}

// A block of 150 samples runs as pieces of at most 64; the side block is read once, so the
// meters that the first piece writes are never read back as links.
TEST(NoiseBleach, ALongBlockReadsItsSideBlockOnce)
{
    FlushToZero ftz;
    const Signal in = whiteNoise(150 * 40, 6, 0.05f);
    std::vector<Signal> outs[2];
    for (int k = 0; k < 2; ++k)
    {
        FullRig f(in.size());
        f.rig.setNat(NB::paramGlobalLevel, 0.05);
        for (int b = 0; b < NB::nbrBands; ++b)
            f.rig.setNat(NoiseBleachDesc::bandParamIndex(b), 1);
        // No link source, but a morph that a meter read back as band 0 would apply.
        f.side[NB::sideLinkMorph + 4] = 0.1f;
        if (k == 0)
            f.run(in, 150);
        else
            f.run(in, {64, 64, 22});
        outs[k] = f.out;
    }
    EXPECT_EQ(outs[0], outs[1]);
}

// Reset for blocks of 4096, the effect still runs pieces of at most 64: its band buffers hold no
// more.
TEST(NoiseBleach, BlocksLongerThanAPieceGiveWhatPiecesGive)
{
    FlushToZero ftz;
    const Signal in = whiteNoise(4096 * 3, 7, 0.05f);
    std::vector<Signal> outs[2];
    for (int k = 0; k < 2; ++k)
    {
        FullRig f(in.size());
        int latency = 0;
        f.rig.fx.reset(rate, 4096, latency);
        f.rig.setNat(NB::paramGlobalLevel, 0.05);
        f.rig.setNat(NoiseBleachDesc::bandParamIndex(2), 1);
        f.side[NB::sideNoiseOut] = 1;
        f.side[NB::sideListenOn] = 1;
        f.side[NB::sideListenBand] = 2;
        f.run(in, k == 0 ? 4096 : 64);
        outs[k] = f.out;
    }
    EXPECT_EQ(outs[0], outs[1]);
}

} // namespace
