// The resynthesis of several frozen slots against a plain rendering of its formulas, bin by bin
// and slot by slot: the one sweep over the bins, the eight-wide and four-wide loops and the
// one-at-a-time tail must give the same bits.
#include "dsp/freeze/sfreeze/SpectralFreezeCore.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace
{

using mfx::pi::sfreeze::FreezeSlot;
using mfx::pi::sfreeze::SpectralFreezeChannel;
using mfx::pi::sfreeze::SpectralFreezeCore;

constexpr int N = SpectralFreezeCore::nbrBins;

float parSin(float u)
{
    const float y = 8.0f * u - 16.0f * u * std::fabs(u);
    return y + 0.224008f * (y * std::fabs(y) - y);
}

// The slots in order, each added onto the spectrum over bins 1 .. nUsed - 1; bins below vecEnd
// take the four-at-a-time switch of the cosine's phase (theta > 0.25), the others theta < 0.25.
std::vector<float> plainSynthesis(const SpectralFreezeChannel& chn, int nUsed, int vecEnd)
{
    std::vector<float> spec(2 * N, 0.0f);
    for (const FreezeSlot& slot : chn.slots)
    {
        if (slot.state != FreezeSlot::State_FROZEN || !(slot.gain >= 1e-6f))
            continue;
        const float fn = float(slot.frameCount + 1);
        const float g = slot.gain * (1.0f / 6144.0f);
        for (int k = 1; k < nUsed; ++k)
        {
            float theta = fn * slot.data[N + k] + 0.5f * float(k);
            theta = theta - std::nearbyint(theta);
            const bool up = k < vecEnd ? theta > 0.25f : !(theta < 0.25f);
            const float phi = up ? theta - 0.75f : theta + 0.25f;
            const float mg = slot.data[k] * g;
            spec[k] = spec[k] + mg * parSin(phi);
            spec[N + k] = spec[N + k] + mg * parSin(theta);
        }
    }
    return spec;
}

// Four frozen slots of made-up magnitudes and frequencies, one of them below the gain floor:
// three terms, so that their order shows in the sums.
void freezeSlots(SpectralFreezeChannel& chn)
{
    uint32_t r = 5u;
    const auto next = [&r]
    {
        r = r * 1664525u + 1013904223u;
        return float(r >> 8) * (1.0f / 16777216.0f);
    };
    const float gains[4] = {1.0f, 0.6f, 5e-7f, 1.7f};
    for (int s = 0; s < 4; ++s)
    {
        FreezeSlot& slot = chn.slots[s];
        slot.state = FreezeSlot::State_FROZEN;
        slot.frameCount = 10 + 977 * s;
        slot.gain = gains[s];
        for (int k = 1; k < N; ++k)
        {
            slot.data[k] = 30.0f * next();
            slot.data[N + k] = next() - 0.5f;
        }
    }
}

TEST(SpectralFreezeBins, SeveralSlotsMatchThePlainSlotBySlotSum)
{
    // 96 kHz leaves 852 four-at-a-time bins (eight-wide groups and a last group of four) and one
    // bin one at a time; 44.1 kHz an even number of eight-wide groups and one bin after them.
    for (double rate : {96000.0, 44100.0})
    {
        for (bool wide : {false, true})
        {
            SpectralFreezeCore core;
            core.reset(rate, 64);
            core.setWideBins(wide);
            core.setCombAndLevel(0.0f, 0.5f, 0.0f, false);
            core.setCrystalise(0.0f, 16, 0.0f);
            auto& chn = const_cast<SpectralFreezeChannel&>(core.getChannel(1));
            freezeSlots(chn);
            const std::vector<float> expected =
                plainSynthesis(chn, core.getNbrUsedBins(), core.getVecEnd());
            core.synthesiseFrozen(chn, 1, 1.0f);
            EXPECT_EQ(0, std::memcmp(expected.data(), core.getSpectrum(), sizeof(float) * 2 * N))
                << rate << (wide ? " wide" : " four-wide");
            // Every frozen slot counts the frame, the one below the gain floor too.
            EXPECT_EQ(11, chn.slots[0].frameCount);
            EXPECT_EQ(11 + 977, chn.slots[1].frameCount);
            EXPECT_EQ(11 + 2 * 977, chn.slots[2].frameCount);
            EXPECT_EQ(11 + 3 * 977, chn.slots[3].frameCount);
        }
    }
}

// While the input has a level, a resynthesis whose cosine coefficients sum to exactly zero stops
// before the display copy; a frozen spectrum goes on to it, with or without the crystalise step
// (the sum is formed inside whichever step changes the coefficients last).
TEST(SpectralFreezeBins, FrozenSpectrumReachesTheDisplayWhileTheInputSounds)
{
    for (float crystal : {0.0f, 0.5f})
    {
        SpectralFreezeCore core;
        core.reset(48000.0, 64);
        core.setCombAndLevel(0.0f, 0.5f, 0.0f, false);
        core.setCrystalise(crystal, 2, 0.0f);
        std::vector<float> in(64, 0.25f);
        std::vector<float> out0(64), out1(64);
        const float* src[2] = {in.data(), in.data()};
        float* dst[2] = {out0.data(), out1.data()};
        core.process(dst, src, 2, 2, 64);
        ASSERT_GT(core.getInputPeak(), 0.0f);
        auto& chn = const_cast<SpectralFreezeChannel&>(core.getChannel(0));
        freezeSlots(chn);
        core.synthesiseFrozen(chn, 0, 1.0f);
        float level = 0.0f;
        for (int k = 0; k < N; ++k)
        {
            level += std::fabs(core.getDisplay()[k]);
        }
        EXPECT_GT(level, 0.0f) << "crystalise " << crystal;
    }
}

} // namespace
