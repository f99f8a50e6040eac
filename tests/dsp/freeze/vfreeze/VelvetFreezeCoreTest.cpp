#include "dsp/freeze/vfreeze/VelvetFreezeCore.h"
#include "tests/dsp/freeze/FreezeTestUtil.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numeric>
#include <vector>

namespace
{

using mfx::pi::vfreeze::computeVelvetXfadeGain;
using mfx::pi::vfreeze::VelvetFreezeCore;
using mfx::pi::vfreeze::VelvetGrainRing;
using mfx::pi::vfreeze::VelvetSlot;

struct Runner
{
    VelvetFreezeCore& core;
    int64_t pos = 0;
    std::vector<float> out[2] = {};

    template <typename G> void run(int64_t count, int blk, G gen)
    {
        std::vector<float> in0(blk);
        std::vector<float> in1(blk);
        std::vector<float> o0(blk);
        std::vector<float> o1(blk);
        const float* src[2] = {in0.data(), in1.data()};
        float* dst[2] = {o0.data(), o1.data()};
        for (int64_t done = 0; done < count; done += blk)
        {
            for (int i = 0; i < blk; ++i)
            {
                in0[i] = gen(0, pos + i);
                in1[i] = gen(1, pos + i);
            }
            core.process(dst, src, 2, 2, blk);
            out[0].insert(out[0].end(), o0.begin(), o0.end());
            out[1].insert(out[1].end(), o1.begin(), o1.end());
            pos += blk;
        }
    }
};

void setup(VelvetFreezeCore& core, double rate, int dryMode = 0, float grain = 0.25f,
           float density = 32.0f)
{
    core.reset(rate, 64);
    for (int s = 0; s < 4; ++s)
    {
        core.setSlot(s, false, 1.0f);
    }
    core.setGroupB(0.0f, 0.0f, dryMode, grain, density);
    core.clearBuffers();
}

using testsupport::rms;

float noise(int64_t n)
{
    uint32_t x = uint32_t(n) * 2654435761u + 12345u;
    x ^= x >> 13;
    x *= 0x5bd1e995u;
    x ^= x >> 15;
    return float(int32_t(x)) * (0.3f / 2147483648.0f);
}

TEST(VelvetFreezeCore, SizesAtCd44100)
{
    VelvetFreezeCore core;
    setup(core, 44100.0);
    EXPECT_EQ(32768, core.getInputSize());
    EXPECT_EQ(11025, core.getGrainLength());
    EXPECT_EQ(32768, VelvetGrainRing::computeRingSize(22050));
    core.setGroupB(0.0f, 0.0f, 0, 0.5f, 32.0f);
    EXPECT_EQ(22050, core.getGrainLength());
    VelvetFreezeCore hi;
    setup(hi, 96000.0);
    EXPECT_EQ(65536, hi.getInputSize());
}

TEST(VelvetFreezeCore, ThresholdFollowsDensity)
{
    VelvetGrainRing r;
    r.density = 32.0f;
    std::vector<float> g(11025, 0.0f);
    r.velvetGrainSet(g.data(), int(g.size()));
    const double expected = 32.0 / 11025.0 * 4294967296.0;
    EXPECT_NEAR(expected, double(r.threshold), expected * 1e-6);
    EXPECT_EQ(0u, r.threshold & 1u);
    EXPECT_EQ(16384, r.ringSize);

    // About one copy every 344.5 samples, half of them inverted.
    std::vector<float> one(1, 1.0f);
    VelvetGrainRing imp;
    imp.density = 32.0f;
    imp.velvetGrainSet(one.data(), 1);
    imp.density = 32.0f / 11025.0f;
    imp.updateThreshold();
    std::vector<float> out(344500);
    imp.velvetRenderBlock(out.data(), int(out.size()));
    int pos = 0;
    int neg = 0;
    for (float v : out)
    {
        pos += (v > 0.5f) ? 1 : 0;
        neg += (v < -0.5f) ? 1 : 0;
    }
    EXPECT_NEAR(1000, pos + neg, 120);
    EXPECT_NEAR(0.5, double(pos) / double(pos + neg), 0.08);
}

// Growing the ring keeps the samples still to be played in order and follows them with silence.
TEST(VelvetFreezeCore, RingGrowKeepsPendingOrder)
{
    VelvetGrainRing r;
    r.velvetRingGrow(1); // 64
    ASSERT_EQ(64, r.ringSize);
    std::iota(r.ring.begin(), r.ring.end(), 1.0f);
    r.readPos = 10;
    r.velvetRingGrow(100); // 256
    ASSERT_EQ(256, r.ringSize);
    for (int i = 0; i < 54; ++i)
    {
        ASSERT_EQ(float(11 + i), r.ring[(10 + i) & 255]);
    }
    for (int i = 0; i < 10; ++i)
    {
        ASSERT_EQ(float(1 + i), r.ring[(64 + i)]);
    }
    for (int i = 74; i < 256 + 10; ++i)
    {
        ASSERT_EQ(0.0f, r.ring[i & 255]) << i;
    }
    r.velvetRingGrow(10);
    EXPECT_EQ(256, r.ringSize) << "the ring never shrinks";
}

// The grain is captured in the block that sees the freeze, from that channel's input only, and
// the cloud's level settles on the grain's.
TEST(VelvetFreezeCore, CapturesInTheSameBlockAndHoldsTheGrainLevel)
{
    freezetest::FlushToZero ftz;
    const double rate = 48000.0;
    VelvetFreezeCore core;
    setup(core, rate, VelvetFreezeCore::DryMode_MUTE);
    Runner r{core};
    auto gen = [](int c, int64_t n) { return c == 0 ? noise(n) : 0.0f; };
    r.run(24000, 64, gen);
    core.setSlot(0, true, 1.0f);
    r.run(64, 64, gen);
    const VelvetSlot& s0 = core.getChannel(0).slots[0];
    const VelvetSlot& s1 = core.getChannel(1).slots[0];
    ASSERT_EQ(VelvetSlot::State_PLAYING, s0.state);
    ASSERT_EQ(VelvetSlot::State_PLAYING, s1.state);
    ASSERT_EQ(size_t(12000), s0.grains.grain.size());
    std::vector<float> in(12000);
    for (int i = 0; i < 12000; ++i)
    {
        in[i] = noise(24064 - 12000 + i);
    }
    EXPECT_NEAR(rms(in, 0, in.size()), s0.targetRms, 1e-4);
    EXPECT_EQ(0.0f, s1.targetRms);
    for (float v : s1.grains.grain)
    {
        ASSERT_EQ(0.0f, v);
    }

    r.run(int64_t(rate * 6), 64, [](int, int64_t) { return 0.0f; });
    const size_t end = r.out[0].size();
    const double outRms = rms(r.out[0], end - size_t(rate * 3), size_t(rate * 3));
    EXPECT_NEAR(0.0, freezetest::toDb(outRms / s0.targetRms), 1.0);
    for (size_t i = 0; i < end; ++i)
    {
        ASSERT_EQ(0.0f, r.out[1][i]) << "a silent grain stays silent";
    }
}

// The captured grain, sample by sample: the grainLength input samples that end with the block
// in which the slot was switched on, each channel its own, times the periodic Hann window
// sin^2(pi i / L). The cases put the grain inside the input ring and across its end, with block
// sizes that do and do not divide the history.
TEST(VelvetFreezeCore, CapturedGrainIsTheWindowedEndOfTheInput)
{
    freezetest::FlushToZero ftz;
    const struct
    {
        double rate;
        float grainSeconds;
        int64_t history; // input samples before the capture block, at least
        int block;
    } cases[] = {
        {48000.0, 0.25f, 24000, 64},
        {44100.0, 0.25f, 40000, 64},    // 32768-sample ring: the grain runs across its end
        {44100.0, 0.5f, 30000, 17},     // half a second, an odd block size
        {96000.0, 0.03125f, 70000, 64}, // 65536-sample ring, shortest grain
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << c.rate << " Hz, " << c.grainSeconds << " s, blocks of " << c.block);
        VelvetFreezeCore core;
        core.reset(c.rate, 64);
        for (int s = 0; s < 4; ++s)
        {
            core.setSlot(s, false, 1.0f);
        }
        core.setGroupB(0.0f, 0.0f, VelvetFreezeCore::DryMode_MUTE, c.grainSeconds, 32.0f);
        core.clearBuffers();
        const int len = core.getGrainLength();
        ASSERT_EQ(len, int(std::lround(double(c.grainSeconds) * c.rate)));

        Runner r{core};
        auto gen = [](int ch, int64_t n) { return ch == 0 ? noise(n) : -0.5f * noise(n + 7777); };
        const int64_t before = (c.history + c.block - 1) / c.block * c.block;
        r.run(before, c.block, gen);
        core.setSlot(0, true, 1.0f);
        r.run(c.block, c.block, gen);

        const int64_t end = before + c.block; // one past the last sample written
        for (int ch = 0; ch < 2; ++ch)
        {
            const VelvetSlot& slot = core.getChannel(ch).slots[0];
            ASSERT_EQ(VelvetSlot::State_PLAYING, slot.state);
            ASSERT_EQ(size_t(len), slot.grains.grain.size());
            for (int i = 0; i < len; ++i)
            {
                const double w = std::sin(M_PI * double(i) / double(len));
                const double expected = double(gen(ch, end - len + i)) * w * w;
                ASSERT_NEAR(slot.grains.grain[size_t(i)], expected, 1e-5)
                    << "channel " << ch << ", grain sample " << i;
            }
        }
    }
}

TEST(VelvetFreezeCore, TwoSlotsSumAndNoSlotIsSilent)
{
    freezetest::FlushToZero ftz;
    VelvetFreezeCore a;
    VelvetFreezeCore b;
    setup(a, 44100.0, VelvetFreezeCore::DryMode_MUTE);
    setup(b, 44100.0, VelvetFreezeCore::DryMode_MUTE);
    Runner ra{a};
    Runner rb{b};
    auto gen = [](int, int64_t n) { return noise(n); };
    ra.run(12800, 64, gen);
    rb.run(12800, 64, gen);
    // The dry input fades out over half a grain first.
    for (size_t i = 5568; i < ra.out[0].size(); ++i)
    {
        ASSERT_EQ(0.0f, ra.out[0][i]) << i;
    }
    a.setSlot(0, true, 1.0f);
    a.setSlot(1, true, 0.5f);
    b.setSlot(0, true, 1.0f);
    ra.run(64, 64, gen);
    rb.run(64, 64, gen);
    // Slot 0 of both instances hears the same grain and the same impulses, so the difference is
    // slot 1 of a alone: it adds.
    ra.run(44100, 64, gen);
    rb.run(44100, 64, gen);
    double diff = 0.0;
    for (size_t i = 12864; i < ra.out[0].size(); ++i)
    {
        diff += std::fabs(double(ra.out[0][i]) - rb.out[0][i]);
    }
    EXPECT_GT(diff, 1.0);
    a.setSlot(1, false, 0.5f);
    b.setSlot(0, false, 1.0f);
    a.setSlot(0, false, 1.0f);
    ra.run(64, 64, gen);
    for (size_t i = ra.out[0].size() - 64; i < ra.out[0].size(); ++i)
    {
        ASSERT_EQ(0.0f, ra.out[0][i]);
    }
}

// The follower starts from 0 after a clear: the boost is held at 16 times the slot gain.
TEST(VelvetFreezeCore, LevelGainIsLimited)
{
    freezetest::FlushToZero ftz;
    VelvetFreezeCore core;
    setup(core, 44100.0, VelvetFreezeCore::DryMode_MUTE, 0.25f, 64.0f);
    Runner r{core};
    auto gen = [](int, int64_t n) { return noise(n); };
    r.run(12800, 64, gen);
    core.setSlot(0, true, 0.5f);
    r.run(64, 64, gen);
    const VelvetSlot& s = core.getChannel(0).slots[0];
    EXPECT_LE(s.lastGain, 16.0f * 0.5f);
    EXPECT_GT(s.lastGain, 7.9f) << "the first block of a new follower hits the limit";
}

TEST(VelvetFreezeCore, DryModes)
{
    freezetest::FlushToZero ftz;
    const double rate = 44100.0;
    auto gen = [](int, int64_t) { return 0.5f; };
    for (int mode : {0, 1, 2})
    {
        SCOPED_TRACE(mode);
        VelvetFreezeCore core;
        core.reset(rate, 64);
        for (int s = 0; s < 4; ++s)
        {
            core.setSlot(s, false, 0.0f);
        }
        core.setGroupB(0.0f, 0.0f, mode, 0.25f, 32.0f);
        core.clearBuffers();
        Runner r{core};
        r.run(12800, 64, gen);
        const float before = r.out[0].back();
        EXPECT_NEAR(mode == 2 ? 0.0f : 0.5f, before, 1e-6);
        core.setSlot(0, true, 0.0f); // playing, but silent
        r.run(12800, 64, gen);
        const std::vector<float>& o = r.out[0];
        const float after = o.back();
        EXPECT_NEAR(mode == 0 ? 0.5f : 0.0f, after, 1e-6);
        if (mode == 1)
        {
            // Half a grain (5513 samples) along h, which holds 1 down to x = 0.8.
            const size_t start = 12800;
            EXPECT_EQ(0.5f, o[start + 1024]);
            const float x = 1.0f - 4480.0f / 5513.0f;
            EXPECT_NEAR(0.5f * computeVelvetXfadeGain(x), o[start + 4480], 2e-3);
            EXPECT_EQ(0.0f, o[start + 5568]);
        }
    }
}

TEST(VelvetFreezeCore, CrossfadeBump)
{
    EXPECT_FLOAT_EQ(1.0f, VelvetFreezeCore::computeBump(0.0f, 0));
    EXPECT_FLOAT_EQ(0.0f, VelvetFreezeCore::computeBump(0.0f, 1));
    EXPECT_NEAR(0.702453515625, VelvetFreezeCore::computeBump(0.5f, 0), 1e-6);
    EXPECT_NEAR(0.702453515625, VelvetFreezeCore::computeBump(0.5f, 1), 1e-6);
    EXPECT_FLOAT_EQ(1.0f, VelvetFreezeCore::computeBump(4.0f, 0));
    EXPECT_FLOAT_EQ(1.0f, VelvetFreezeCore::computeBump(3.0f, 3));
    EXPECT_FLOAT_EQ(0.0f, VelvetFreezeCore::computeBump(2.0f, 0));
}

// A new grain size applies to the next capture; a playing slot keeps its grain, and its
// threshold follows the density with that grain's own length.
TEST(VelvetFreezeCore, GrainSizeChangeAppliesToTheNextCapture)
{
    freezetest::FlushToZero ftz;
    VelvetFreezeCore core;
    setup(core, 44100.0);
    Runner r{core};
    auto gen = [](int, int64_t n) { return noise(n); };
    r.run(23040, 64, gen);
    core.setSlot(0, true, 1.0f);
    r.run(64, 64, gen);
    core.setGroupB(0.0f, 0.0f, 0, 0.125f, 16.0f);
    core.setSlot(1, true, 1.0f);
    r.run(64, 64, gen);
    const VelvetSlot& s0 = core.getChannel(0).slots[0];
    const VelvetSlot& s1 = core.getChannel(0).slots[1];
    EXPECT_EQ(size_t(11025), s0.grains.grain.size());
    EXPECT_EQ(size_t(5512), s1.grains.grain.size()) << "5512.5 rounds to even";
    const double t0 = 16.0 / 11025.0 * 4294967296.0;
    EXPECT_NEAR(t0, double(s0.grains.threshold), t0 * 1e-6);
}

TEST(VelvetFreezeCore, NonFiniteInputIsSilence)
{
    freezetest::FlushToZero ftz;
    VelvetFreezeCore core;
    setup(core, 48000.0);
    Runner r{core};
    const float nan = std::numeric_limits<float>::quiet_NaN();
    auto gen = [&](int, int64_t n) { return (n % 50 == 0) ? nan : noise(n); };
    r.run(24000, 64, gen);
    core.setSlot(0, true, 1.0f);
    r.run(48000, 64, gen);
    EXPECT_TRUE(std::isfinite(core.getChannel(0).slots[0].targetRms));
    EXPECT_TRUE(std::isfinite(core.getChannel(0).slots[0].meanSquare));
    for (int c = 0; c < 2; ++c)
    {
        for (float v : r.out[c])
        {
            ASSERT_TRUE(std::isfinite(v));
        }
    }
}

} // namespace

namespace
{

// A block longer than the maximum given to reset is split instead of overrunning the buffers.
TEST(VelvetFreezeCore, LongBlockIsSplit)
{
    freezetest::FlushToZero ftz;
    VelvetFreezeCore core;
    setup(core, 48000.0, VelvetFreezeCore::DryMode_MIX);
    core.setSlot(0, true, 1.0f);
    Runner r{core};
    r.run(200 * 10, 200, [](int, int64_t n) { return noise(n); });
    EXPECT_EQ(VelvetSlot::State_PLAYING, core.getChannel(0).slots[0].state);
    for (float v : r.out[0])
    {
        ASSERT_TRUE(std::isfinite(v));
    }
}

} // namespace

namespace
{

// An idle slot's ring is neither read nor cleared: after a new capture the copies still pending
// in it sound first.
TEST(VelvetFreezeCore, IdleSlotKeepsItsRing)
{
    freezetest::FlushToZero ftz;
    VelvetFreezeCore core;
    setup(core, 44100.0, VelvetFreezeCore::DryMode_MUTE);
    Runner r{core};
    auto gen = [](int, int64_t n) { return noise(n); };
    r.run(12800, 64, gen);
    core.setSlot(0, true, 1.0f);
    r.run(6400, 64, gen);
    core.setSlot(0, false, 1.0f);
    r.run(64, 64, gen);
    const VelvetSlot& s = core.getChannel(0).slots[0];
    const auto ring = s.grains.ring;
    const int32_t readPos = s.grains.readPos;
    r.run(6400, 64, gen);
    EXPECT_EQ(readPos, s.grains.readPos);
    EXPECT_TRUE(ring == s.grains.ring);
    for (size_t i = r.out[0].size() - 6400; i < r.out[0].size(); ++i)
    {
        ASSERT_EQ(0.0f, r.out[0][i]);
    }
    double pending = 0.0;
    for (int i = 0; i < 64; ++i)
    {
        pending += std::fabs(ring[size_t((readPos + i) & s.grains.ringMask)]);
    }
    ASSERT_GT(pending, 0.0);
    core.setSlot(0, true, 1.0f);
    r.run(64, 64, gen);
    EXPECT_NE(readPos, s.grains.readPos);
}

} // namespace
