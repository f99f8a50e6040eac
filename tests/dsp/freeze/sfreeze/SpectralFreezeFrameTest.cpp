// Framing, dry path, slot life cycle and the per-frame steps of the spectral freeze.
#include "dsp/freeze/sfreeze/SpectralFreezeCore.h"
#include "tests/dsp/freeze/FreezeTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{

using mfx::pi::sfreeze::FreezeSlot;
using mfx::pi::sfreeze::SpectralFreezeCore;

constexpr int N = SpectralFreezeCore::nbrBins;

void setDefaults(SpectralFreezeCore& core)
{
    for (int s = 0; s < 4; ++s)
    {
        core.setSlot(s, false, 1.0f, 0.8f);
    }
    core.setCombAndLevel(0.0f, 0.0f, 0.0f, false);
    core.setCrystalise(0.0f, 16, 0.0f);
}

// Runs blocks of blk samples of a signal (same on both channels) and returns both outputs.
struct Runner
{
    SpectralFreezeCore& core;
    int64_t pos = 0;
    std::vector<float> out[2] = {};

    template <typename G> void run(int64_t count, int blk, G gen)
    {
        std::vector<float> in(blk);
        std::vector<float> o0(blk);
        std::vector<float> o1(blk);
        const float* src[2] = {in.data(), in.data()};
        float* dst[2] = {o0.data(), o1.data()};
        for (int64_t done = 0; done < count; done += blk)
        {
            for (int i = 0; i < blk; ++i)
            {
                in[i] = gen(pos + i);
            }
            core.process(dst, src, 2, 2, blk);
            out[0].insert(out[0].end(), o0.begin(), o0.end());
            out[1].insert(out[1].end(), o1.begin(), o1.end());
            pos += blk;
        }
    }
};

float sine(int64_t n)
{
    return float(0.5 * std::sin(2.0 * M_PI * 440.0 * double(n) / 48000.0));
}

TEST(SpectralFreezeFrame, BinsUsedBelow20kHz)
{
    const struct
    {
        double rate;
        int used;
    } cases[] = {{32000, 2048}, {40000, 2048}, {44100, 1858}, {48000, 1707},
                 {88200, 929},  {96000, 854},  {176400, 465}, {192000, 427}};
    for (const auto& c : cases)
    {
        SpectralFreezeCore core;
        core.reset(c.rate, 64);
        EXPECT_EQ(c.used, core.getNbrUsedBins()) << c.rate;
        EXPECT_EQ(((c.used - 1) & ~3) + 1, core.getVecEnd()) << c.rate;
    }
}

// The effect outputs only its resynthesis: with no slot frozen it is silent from the first
// sample after every reset, the first one of a new instance included (a dry path there would
// add the input once to the unit's own dry mix, a start-up burst).
TEST(SpectralFreezeFrame, DryInputIsNotHeardAfterAnyReset)
{
    freezetest::FlushToZero ftz;
    SpectralFreezeCore core;
    for (int pass = 0; pass < 2; ++pass)
    {
        core.reset(48000, 64);
        setDefaults(core);
        Runner r{core};
        r.run(4096, 64, [](int64_t) { return 1.0f; });
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 4096; ++i)
                ASSERT_EQ(0.0f, r.out[c][i])
                    << "pass " << pass << " channel " << c << " sample " << i;
    }
}

// A freeze requested at a block start is heard from the output boundary after the second ready
// input frame: for channel 0 at sample 8192 the frames end at 9216 and 10240, the boundary
// follows at 10240 + 64.
TEST(SpectralFreezeFrame, FreezeIsHeardFromTheBoundaryAfterTheSecondFrame)
{
    freezetest::FlushToZero ftz;
    SpectralFreezeCore core;
    core.reset(48000, 64);
    setDefaults(core);
    Runner r{core};
    r.run(8192, 64, sine);
    core.setSlot(0, true, 1.0f, 0.8f);
    r.run(960, 64, sine);
    EXPECT_EQ(FreezeSlot::State_CAPTURE, core.getChannel(0).slots[0].state);
    r.run(64, 64, sine);
    EXPECT_EQ(FreezeSlot::State_REFERENCE, core.getChannel(0).slots[0].state);
    r.run(1024, 64, sine);
    EXPECT_EQ(FreezeSlot::State_FROZEN, core.getChannel(0).slots[0].state);
    r.run(4096 + 64, 64, sine); // through the end of the measured window
    const std::vector<float>& o = r.out[0];
    ASSERT_GE(o.size(), size_t(10304 + 4096));
    for (int i = 2048; i < 10304; ++i)
    {
        ASSERT_EQ(0.0f, o[i]) << i;
    }
    double e = 0.0;
    for (int i = 10304; i < 10304 + 4096; ++i)
    {
        e += double(o[i]) * o[i];
    }
    EXPECT_GT(e, 1.0);
}

TEST(SpectralFreezeFrame, ExtraDestinationsCopyTheFirst)
{
    SpectralFreezeCore core;
    core.reset(44100, 64);
    setDefaults(core);
    std::vector<float> in(64, 0.25f);
    std::vector<float> o0(64);
    std::vector<float> o1(64, 9.0f);
    std::vector<float> o2(64, 9.0f);
    const float* src[1] = {in.data()};
    float* dst[3] = {o0.data(), o1.data(), o2.data()};
    core.process(dst, src, 2, 1, 64);
    EXPECT_EQ(o0, o1);
    const float* src2[2] = {in.data(), in.data()};
    core.process(dst, src2, 3, 2, 64);
    EXPECT_EQ(o0, o2);
}

TEST(SpectralFreezeFrame, SpectrumBandsAndFrozenSlots)
{
    freezetest::FlushToZero ftz;
    SpectralFreezeCore core;
    core.reset(48000, 64);
    setDefaults(core);
    float bands[32];
    bool frozen = true;
    EXPECT_TRUE(core.getSpectrumBands(bands, frozen));
    EXPECT_FALSE(frozen);
    for (float b : bands)
    {
        EXPECT_EQ(0.0f, b);
    }

    core.setCombAndLevel(0.0f, 0.25f, 0.0f, false);
    core.setSlot(0, true, 1.0f, 0.8f);
    EXPECT_TRUE(core.isFirstSlotActive());
    EXPECT_FALSE(core.getSpectrumBands(bands, frozen)) << "display still blank";
    EXPECT_TRUE(frozen);

    Runner r{core};
    r.run(8192, 64, sine);
    ASSERT_EQ(FreezeSlot::State_FROZEN, core.getChannel(0).slots[0].state);
    EXPECT_TRUE(core.getSpectrumBands(bands, frozen));
    EXPECT_TRUE(frozen);
    // 440 Hz lies in bin 37 at 48 kHz, in the first band of 64 bins.
    EXPECT_GT(bands[0], 10.0f * bands[5]);
    // The held spectrum's phases turn from hop to hop; its bands do not.
    for (int hop = 0; hop < 3; ++hop)
    {
        r.run(1024, 64, sine);
        float later[32];
        core.getSpectrumBands(later, frozen);
        EXPECT_NEAR(later[0], bands[0], 0.01f * bands[0]) << hop;
    }

    bool slots[4];
    EXPECT_FALSE(core.getFrozenSlots(slots));
    EXPECT_TRUE(slots[0]);
    EXPECT_FALSE(slots[1]);
    for (int s = 1; s < 4; ++s)
    {
        core.setSlot(s, true, 1.0f, 0.8f);
    }
    r.run(4096, 64, sine);
    EXPECT_TRUE(core.getFrozenSlots(slots));
}

// "Mute" with a level target of 0 scales the frozen sound to silence and blanks the display.
TEST(SpectralFreezeFrame, AutoLevelAtZeroTargetSilences)
{
    freezetest::FlushToZero ftz;
    SpectralFreezeCore core;
    core.reset(48000, 64);
    setDefaults(core);
    core.setCombAndLevel(0.0f, 0.0f, 0.0f, true);
    core.setSlot(0, true, 1.0f, 0.8f);
    Runner r{core};
    r.run(16384, 64, sine);
    ASSERT_EQ(FreezeSlot::State_FROZEN, core.getChannel(0).slots[0].state);
    for (int i = 4096; i < 16384; ++i)
    {
        ASSERT_EQ(0.0f, r.out[0][i]) << i;
    }
    for (int k = 0; k < N; ++k)
    {
        ASSERT_EQ(1e-8f, core.getDisplay()[k]);
    }
}

TEST(SpectralFreezeFrame, CopyFreezeStateTakesTheSlotAndRestartsTheRings)
{
    freezetest::FlushToZero ftz;
    SpectralFreezeCore a;
    SpectralFreezeCore b;
    a.reset(48000, 64);
    b.reset(48000, 64);
    setDefaults(a);
    setDefaults(b);
    a.setSlot(2, true, 0.5f, 0.7f);
    Runner ra{a};
    ra.run(16384, 64, sine);
    Runner rb{b};
    rb.run(16384, 64, [](int64_t n) { return float(n % 7) * 0.1f; });
    ASSERT_EQ(FreezeSlot::State_FROZEN, a.getChannel(0).slots[2].state);

    EXPECT_TRUE(b.copyFreezeState(a, 2));
    for (int c = 0; c < 2; ++c)
    {
        const auto& from = a.getChannel(c).slots[2];
        const auto& to = b.getChannel(c).slots[2];
        EXPECT_EQ(FreezeSlot::State_FROZEN, to.state);
        EXPECT_EQ(from.frameCount, to.frameCount);
        EXPECT_EQ(from.gain, to.gain);
        EXPECT_EQ(from.data, to.data);
        EXPECT_EQ(0, b.getChannel(c).output.readPos);
        EXPECT_EQ(b.getChannel(c).output.initialCounter, b.getChannel(c).output.counter);
        for (float v : b.getChannel(c).output.samples)
        {
            ASSERT_EQ(0.0f, v);
        }
        for (float v : b.getChannel(c).input.samples)
        {
            ASSERT_EQ(0.0f, v);
        }
    }
    EXPECT_EQ(FreezeSlot::State_IDLE, b.getChannel(0).slots[0].state);
}

// Non-finite input counts as silence: the level, the rings and a later capture stay finite.
TEST(SpectralFreezeFrame, NonFiniteInputIsSilence)
{
    freezetest::FlushToZero ftz;
    SpectralFreezeCore core;
    core.reset(48000, 64);
    setDefaults(core);
    core.setSlot(0, true, 1.0f, 0.8f);
    Runner r{core};
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    r.run(16384, 64,
          [&](int64_t n) { return (n % 97 == 0) ? nan : (n % 101 == 0 ? -inf : sine(n)); });
    EXPECT_TRUE(std::isfinite(core.getInputPeak()));
    for (int c = 0; c < 2; ++c)
    {
        for (float v : r.out[c])
        {
            ASSERT_TRUE(std::isfinite(v));
        }
    }
    ASSERT_EQ(FreezeSlot::State_FROZEN, core.getChannel(0).slots[0].state);
    double e = 0.0;
    for (size_t i = 12288; i < r.out[0].size(); ++i)
    {
        e += double(r.out[0][i]) * r.out[0][i];
    }
    EXPECT_GT(e, 1.0);
}

// Steps on a hand-made slot: F = 0 puts every bin at theta = k/2 (cosine +1 / -1 alternating),
// F = 0.25 moves the even bins to the sine. M = 6144 cancels the output scale.
TEST(SpectralFreezeFrame, SlotSynthesisPhases)
{
    SpectralFreezeCore core;
    core.reset(32000, 64);
    FreezeSlot slot;
    slot.data.assign(2 * N, 0.0f);
    for (int k = 1; k < N; ++k)
    {
        slot.data[k] = 6144.0f;
    }
    float* bins = core.getSpectrum();
    std::fill(bins, bins + 2 * N, 0.0f);
    slot.frameCount = 0;
    core.addSlotSpectrum(slot, 1.0f);
    EXPECT_EQ(1, slot.frameCount);
    for (int k : {2, 100, 2046})
    {
        EXPECT_NEAR(1.0f, bins[k], 1e-5) << k;
        EXPECT_NEAR(0.0f, bins[N + k], 1e-5) << k;
    }
    for (int k : {1, 101, 2047})
    {
        EXPECT_NEAR(-1.0f, bins[k], 1e-5) << k;
        EXPECT_NEAR(0.0f, bins[N + k], 1e-5) << k;
    }

    for (int k = 1; k < N; ++k)
    {
        slot.data[N + k] = 0.25f;
    }
    std::fill(bins, bins + 2 * N, 0.0f);
    slot.frameCount = 0;
    core.addSlotSpectrum(slot, 1.0f);
    EXPECT_NEAR(0.0f, bins[2], 1e-5);
    EXPECT_NEAR(1.0f, bins[N + 2], 1e-5);

    // Below 1e-6 nothing is added but the counter runs on.
    std::fill(bins, bins + 2 * N, 0.0f);
    core.addSlotSpectrum(slot, 1e-7f);
    EXPECT_EQ(2, slot.frameCount);
    for (int k = 0; k < 2 * N; ++k)
    {
        ASSERT_EQ(0.0f, bins[k]);
    }
}

// A silent reference frame takes the phasors (1, 0), so the frequencies become the phase angles
// of the analysis frame; a silent analysis frame too gives magnitudes 0.
TEST(SpectralFreezeFrame, SilentReferenceCapture)
{
    SpectralFreezeCore core;
    core.reset(44100, 64);
    const int used = core.getNbrUsedBins();
    FreezeSlot slot;
    slot.data.assign(2 * N, 5.0f);
    float* bins = core.getSpectrum();
    std::fill(bins, bins + 2 * N, 0.0f);
    core.captureSlotPhase(slot);
    EXPECT_EQ(FreezeSlot::State_REFERENCE, slot.state);
    for (int k = 1; k < used; ++k)
    {
        ASSERT_EQ(1.0f, slot.data[k]) << k;
        ASSERT_EQ(0.0f, slot.data[N + k]) << k;
    }
    for (int k = 1; k < used; ++k)
    {
        bins[k] = 0.0f;
        bins[N + k] = 2.0f; // phase +90 degrees
    }
    core.analyseSlot(slot);
    EXPECT_EQ(FreezeSlot::State_FROZEN, slot.state);
    EXPECT_EQ(1, slot.frameCount);
    for (int k : {1, 4, used - 1})
    {
        EXPECT_NEAR(2.0f, slot.data[k], 2e-3) << k;
        EXPECT_NEAR(0.25f, slot.data[N + k], 1e-3) << k;
    }

    std::fill(bins, bins + 2 * N, 0.0f);
    core.captureSlotPhase(slot);
    core.analyseSlot(slot);
    for (int k = 1; k < used; ++k)
    {
        ASSERT_EQ(0.0f, slot.data[k]) << k;
    }
}

TEST(SpectralFreezeFrame, PeakWidthsAndComb)
{
    SpectralFreezeCore core;
    core.reset(32000, 64);
    float* bins = core.getSpectrum();
    std::fill(bins, bins + 2 * N, 0.0f);
    // A peak at bin 10 over a falling slope, a plateau at 20 .. 21.
    for (int k = 1; k < N; ++k)
    {
        bins[k] = 0.01f;
    }
    bins[9] = 0.5f;
    bins[10] = 1.0f;
    bins[11] = 0.5f;
    bins[20] = 0.7f;
    bins[21] = 0.7f;
    core.setCrystalise(0.5f, 1, 0.5f);
    core.computePeakWidths();
    const int32_t* w = core.getPeakWidths();
    EXPECT_EQ(2, w[10]);
    EXPECT_EQ(1, w[9]) << "a louder neighbour on the right stops that side";
    EXPECT_EQ(2, w[20]) << "an equal neighbour does not stop the count";
    EXPECT_EQ(1, w[19]);
    for (int k = 1; k < core.getNbrUsedBins(); ++k)
    {
        ASSERT_GE(w[k], 0);
        ASSERT_LE(w[k], 2);
    }
    core.setCrystalise(0.5f, 4, 0.5f);
    core.computePeakWidths();
    EXPECT_EQ(8, w[10]);
    EXPECT_EQ(8, w[20]) << "an equal neighbour does not stop the count";
    EXPECT_EQ(4, w[11]) << "a louder neighbour on the left stops that side at once";

    // The comb at its widest spacing keeps bins 1, 18, 35, 52, ...
    core.setCombAndLevel(1.0f, 0.0f, 0.5f, false);
    EXPECT_EQ(15, core.computeCombCount());
    core.setCombAndLevel(0.4f, 0.0f, 0.5f, false);
    EXPECT_EQ(6, core.computeCombCount());
    core.setCombAndLevel(0.0f, 0.0f, 0.5f, false);
    EXPECT_EQ(0, core.computeCombCount());
}

TEST(SpectralFreezeFrame, CombKeepsEveryPthBin)
{
    freezetest::FlushToZero ftz;
    SpectralFreezeCore core;
    core.reset(32000, 64);
    setDefaults(core);
    core.setCombAndLevel(1.0f, 0.5f, 0.5f, false);
    auto& chn = const_cast<mfx::pi::sfreeze::SpectralFreezeChannel&>(core.getChannel(0));
    FreezeSlot& slot = chn.slots[0];
    slot.state = FreezeSlot::State_FROZEN;
    slot.frameCount = 0;
    for (int k = 1; k < N; ++k)
    {
        slot.data[k] = 6144.0f;
        slot.data[N + k] = 0.0f;
    }
    core.synthesiseFrozen(chn, 0, 1.0f);
    const float* bins = core.getSpectrum();
    for (int k = 1; k < N - 1; ++k)
    {
        const bool kept = ((k - 1) % 17) == 0;
        ASSERT_NEAR(kept ? 1.0f : 0.25f, std::fabs(bins[k]), 1e-5) << k;
    }
    EXPECT_NEAR(1.0f, std::fabs(bins[18]), 1e-5);
    EXPECT_NEAR(1.0f, std::fabs(bins[35]), 1e-5);
    EXPECT_NEAR(1.0f, std::fabs(bins[52]), 1e-5);
}

} // namespace

namespace
{

// Below a hop the channels start offset by the maximum block (output) and by half a hop
// (channel 1); from a hop on both run in step, and a synthesis in the chunk of an analysis
// already uses the state it produced.
TEST(SpectralFreezeFrame, FrameScheduleFollowsTheMaximumBlock)
{
    const struct
    {
        int maxBlock;
        int in0, out0, in1, out1;
    } cases[] = {
        {64, 0, 960, 512, 448}, {1, 0, 1023, 512, 511}, {1024, 0, 0, 0, 0}, {4096, 0, 0, 0, 0}};
    for (const auto& c : cases)
    {
        SpectralFreezeCore core;
        core.reset(48000, c.maxBlock);
        EXPECT_EQ(c.in0, core.getChannel(0).input.initialCounter) << c.maxBlock;
        EXPECT_EQ(c.out0, core.getChannel(0).output.initialCounter) << c.maxBlock;
        EXPECT_EQ(c.in1, core.getChannel(1).input.initialCounter) << c.maxBlock;
        EXPECT_EQ(c.out1, core.getChannel(1).output.initialCounter) << c.maxBlock;
    }

    freezetest::FlushToZero ftz;
    SpectralFreezeCore core;
    core.reset(48000, 1024);
    setDefaults(core);
    Runner r{core};
    r.run(4096, 1024, sine);
    core.setSlot(0, true, 1.0f, 0.8f);
    r.run(3072, 1024, sine);
    for (int c = 0; c < 2; ++c)
    {
        const std::vector<float>& o = r.out[c];
        for (int i = 3072; i < 6144; ++i)
        {
            ASSERT_EQ(0.0f, o[i]) << i;
        }
        double e = 0.0;
        for (int i = 6144; i < 7168; ++i)
        {
            e += double(o[i]) * o[i];
        }
        EXPECT_GT(e, 1e-3) << "channel " << c;
    }
}

} // namespace

namespace
{

FreezeSlot& frozenSlot(SpectralFreezeCore& core, float mag)
{
    auto& chn = const_cast<mfx::pi::sfreeze::SpectralFreezeChannel&>(core.getChannel(0));
    FreezeSlot& slot = chn.slots[0];
    slot.state = FreezeSlot::State_FROZEN;
    slot.frameCount = 0;
    for (int k = 1; k < N; ++k)
    {
        slot.data[k] = mag;
        slot.data[N + k] = 0.0f;
    }
    return slot;
}

// At amount 1 the threshold lies above every width: even the widest peak is halved.
TEST(SpectralFreezeFrame, FullCrystaliseHalvesTheWidestPeaks)
{
    SpectralFreezeCore core;
    core.reset(32000, 64);
    setDefaults(core);
    core.setCrystalise(1.0f, 2, 1.0f);
    FreezeSlot& slot = frozenSlot(core, 0.0f);
    slot.data[100] = 6144.0f; // a lone peak, width 4
    slot.data[300] = 3072.0f;
    auto& chn = const_cast<mfx::pi::sfreeze::SpectralFreezeChannel&>(core.getChannel(0));
    core.synthesiseFrozen(chn, 0, 1.0f);
    EXPECT_EQ(4, core.getPeakWidths()[100]);
    EXPECT_NEAR(0.5f, std::fabs(core.getSpectrum()[100]), 1e-5);
    EXPECT_NEAR(0.25f, std::fabs(core.getSpectrum()[300]), 1e-5);
    EXPECT_EQ(0.0f, core.getSpectrum()[101]);
}

// Nothing frozen while the input has a level: the resynthesis stops before the display copy.
// With the automatic level and a level of 0 everywhere, the gain is 1.
TEST(SpectralFreezeFrame, EmptyResynthesisKeepsTheDisplay)
{
    freezetest::FlushToZero ftz;
    SpectralFreezeCore core;
    core.reset(48000, 64);
    setDefaults(core);
    core.setCombAndLevel(0.0f, 0.5f, 0.0f, false);
    core.setSlot(0, true, 1.0f, 0.8f);
    Runner r{core};
    r.run(8192, 64, sine);
    const std::vector<float> before(core.getDisplay(), core.getDisplay() + N);
    double sum = 0.0;
    for (float v : before)
    {
        sum += std::fabs(v);
    }
    ASSERT_GT(sum, 0.0);
    core.setSlot(0, false, 1.0f, 0.8f);
    r.run(4096, 64, sine);
    ASSERT_GT(core.getInputPeak(), 0.0f);
    EXPECT_EQ(before, std::vector<float>(core.getDisplay(), core.getDisplay() + N));

    SpectralFreezeCore quiet;
    quiet.reset(48000, 64);
    setDefaults(quiet);
    quiet.setCombAndLevel(0.0f, 0.5f, 0.0f, true);
    auto& chn = const_cast<mfx::pi::sfreeze::SpectralFreezeChannel&>(quiet.getChannel(0));
    quiet.synthesiseFrozen(chn, 0, 1.0f);
    for (int k = 0; k < N; ++k)
    {
        ASSERT_EQ(0.0f, quiet.getDisplay()[k]);
    }
}

} // namespace

namespace
{

// The display copy comes from channel 0 only; the blanking at a level target of 0 from either,
// and only with the auto level on, where that target silences the held sound.
// An amount below 0.001 leaves the spectrum to the comb and level steps.
TEST(SpectralFreezeFrame, DisplayCopyAndCrystaliseThreshold)
{
    SpectralFreezeCore core;
    core.reset(32000, 64);
    setDefaults(core);
    core.setCombAndLevel(0.0f, 0.5f, 0.0f, false);
    core.setCrystalise(0.0009f, 4, 0.0f);
    frozenSlot(core, 6144.0f);
    auto& chn0 = const_cast<mfx::pi::sfreeze::SpectralFreezeChannel&>(core.getChannel(0));
    auto& chn1 = const_cast<mfx::pi::sfreeze::SpectralFreezeChannel&>(core.getChannel(1));
    chn1.slots[0] = chn0.slots[0];
    for (int k = 1; k < N; ++k)
    {
        chn1.slots[0].data[k] = 2.0f * 6144.0f;
    }
    core.synthesiseFrozen(chn0, 0, 1.0f);
    EXPECT_NEAR(4096.0f, std::fabs(core.getDisplay()[10]), 0.05f) << "no crystalise below 0.001";
    core.synthesiseFrozen(chn1, 1, 1.0f);
    EXPECT_NEAR(4096.0f, std::fabs(core.getDisplay()[10]), 0.05f) << "channel 1 leaves it";
    core.setCombAndLevel(0.0f, 0.0f, 0.0f, false);
    core.synthesiseFrozen(chn0, 0, 1.0f);
    EXPECT_NEAR(4096.0f, std::fabs(core.getDisplay()[10]), 0.05f) << "a target of 0 alone";
    core.setCombAndLevel(0.0f, 0.0f, 0.0f, true);
    core.synthesiseFrozen(chn1, 1, 1.0f);
    EXPECT_EQ(1e-8f, core.getDisplay()[10]);
}

} // namespace

namespace
{

// Crystalise against its definition, bin by bin, on an irregular spectrum with a plateau and
// peaks at both ends of the used bins: a bin's width counts its neighbours within the radius on
// each side up to the first strictly louder one (bins outside 1 .. nUsed - 1 count as silent);
// with a = amount and R = radius, bins narrower than t = (0.625 a + 0.375) a (2R + 1) are scaled
// by 1 - (3 - 2d) d^2, d = (t - width) / 2, and by 0 once d reaches 1.
TEST(SpectralFreezeFrame, CrystaliseScalesEachBinByItsPeakWidth)
{
    const struct
    {
        double rate;
        float amount;
        int radius;
    } cases[] = {
        {32000, 0.3f, 16}, {44100, 0.7f, 16}, {48000, 1.0f, 16}, {44100, 0.5f, 9}, {32000, 0.8f, 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << c.rate << " Hz, amount " << c.amount << ", radius " << c.radius);
        SpectralFreezeCore core;
        core.reset(c.rate, 64);
        const int used = core.getNbrUsedBins();
        float* bins = core.getSpectrum();
        uint32_t seed = 12345;
        const auto next = [&seed]()
        {
            seed = seed * 1664525u + 1013904223u;
            return float(seed >> 8) / 16777216.0f - 0.5f;
        };
        for (int k = 0; k < N; ++k)
        {
            bins[k] = next();
            bins[N + k] = k > 0 ? next() : 0.0f;
        }
        for (int k = 200; k < 240; ++k) // a plateau: equal neighbours do not stop a count
        {
            bins[k] = 0.6f;
            bins[N + k] = 0.0f;
        }
        bins[3] = 4.0f;        // a peak whose left side runs out of used bins
        bins[used - 2] = 4.0f; // and one whose right side does
        const std::vector<float> before(bins, bins + 2 * N);

        core.setCrystalise(c.amount, c.radius, c.amount);
        core.crystalise();

        const auto power = [&](int k)
        {
            if (k < 1 || k >= used)
                return 0.0f;
            const float re = before[size_t(k)];
            const float im = before[size_t(N + k)];
            return im * im + re * re;
        };
        const double a = c.amount;
        const double t = (a * 0.625 + 0.375) * a * (2 * c.radius + 1);
        int scaled = 0;
        int widest = 0;
        for (int k = 0; k < N; ++k)
        {
            double g = 1.0;
            if (k >= 1 && k < used)
            {
                int width = 0;
                for (int side : {-1, 1})
                {
                    int j = 1;
                    while (j <= c.radius && !(power(k + side * j) > power(k)))
                        ++j;
                    width += j - 1;
                }
                ASSERT_EQ(core.getPeakWidths()[k], width) << "bin " << k;
                widest = std::max(widest, width);
                if (t > width)
                {
                    const double d = (t - width) * 0.5;
                    g = d < 1.0 ? 1.0 - (3.0 - 2.0 * d) * d * d : 0.0;
                }
            }
            scaled += g != 1.0 ? 1 : 0;
            ASSERT_NEAR(bins[k], before[size_t(k)] * g, 1e-6) << "bin " << k;
            ASSERT_NEAR(bins[N + k], before[size_t(N + k)] * g, 1e-6) << "bin " << k;
        }
        EXPECT_EQ(widest, 2 * c.radius) << "some peak spans the whole radius";
        EXPECT_GT(scaled, used / 4);
        // The widest peaks stay unless the threshold lies above the widest possible width.
        if (t <= 2 * c.radius)
            EXPECT_LT(scaled, used - 1);
        else
            EXPECT_EQ(scaled, used - 1);
    }
}

} // namespace
