// The freeze effects through the effect interface: life cycle, parameters and events. Their
// fault classes are rows of the table in tests/dsp/EffectFaultClassTest.cpp.
#include "dsp/framework/PluginPoolHostMini.h"
#include "dsp/framework/piapi/PluginEvent.h"
#include "dsp/framework/piapi/ProcInfo.h"
#include "dsp/freeze/sfreeze/SpectralFreeze.h"
#include "dsp/freeze/vfreeze/VelvetFreeze.h"
#include "tests/dsp/freeze/FreezeTestUtil.h"
#include "tests/support/AllocCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace
{

using mfx::pi::sfreeze::FreezeSlot;
using mfx::pi::sfreeze::SpectralFreeze;
using mfx::pi::vfreeze::VelvetFreeze;
using mfx::pi::vfreeze::VelvetSlot;
using mfx::piapi::PluginEvent;

// Stereo in, stereo out, with an event list.
struct Block
{
    explicit Block(int n) : in0(n), in1(n), out0(n), out1(n) {}

    std::vector<float> in0;
    std::vector<float> in1;
    std::vector<float> out0;
    std::vector<float> out1;
    std::vector<PluginEvent> events;

    // Runs one block of n samples, which must not exceed the size given to the constructor; 0 is
    // allowed. At most eight events are passed on. The pointers refer to the elements of events,
    // so the vector must stay unchanged until process returns.
    void run(mfx::piapi::PluginInterface& fx, int n)
    {
        const float* src[2] = {in0.data(), in1.data()};
        float* dst[2] = {out0.data(), out1.data()};
        const PluginEvent* ptrs[8] = {};
        const int nbrEvents = int(std::min(events.size(), size_t(8)));
        for (int i = 0; i < nbrEvents; ++i)
        {
            ptrs[i] = &events[size_t(i)];
        }
        mfx::piapi::ProcInfo proc;
        proc.dst = dst;
        proc.src = src;
        proc.nbrSrcChn = 2;
        proc.nbrDstChn = 2;
        proc.nbrSpl = n;
        proc.events = (nbrEvents == 0) ? nullptr : ptrs;
        proc.nbrEvents = nbrEvents;
        fx.process(proc);
        // Events belong to one block: cleared here, they are not sent again by the next run.
        events.clear();
    }
};

// Amplitude 0.4, so the RMS is about 0.283. The argument is a running sample position, which keeps
// the tone continuous from block to block.
float sine(int64_t n)
{
    return float(0.4 * std::sin(0.0573 * double(n)));
}

TEST(FreezeEffects, LifeCycleAndInitialValues)
{
    mfx::PluginPoolHostMini host;
    SpectralFreeze sf(host);
    VelvetFreeze vf(host);
    EXPECT_EQ(0, sf.getState());
    EXPECT_EQ(0, vf.getState());
    EXPECT_NEAR(0.8, sf.getParamVal(0, 1), 1e-9);
    EXPECT_NEAR(1.0, sf.getParamVal(0, 13), 1e-9);
    EXPECT_EQ(0.0, sf.getParamVal(0, 0));
    EXPECT_NEAR(0.8, vf.getParamVal(0, 7), 1e-9);
    EXPECT_NEAR(0.75, vf.getParamVal(0, 11), 1e-9);
    EXPECT_NEAR(0.75, vf.getParamVal(0, 12), 1e-9);
    // Starts at -1 so that the 0 expected below must have been written by reset.
    int latency = -1;
    EXPECT_EQ(0, sf.reset(48000.0, 64, latency));
    EXPECT_EQ(0, latency);
    latency = -1;
    EXPECT_EQ(0, vf.reset(48000.0, 64, latency));
    EXPECT_EQ(0, latency);
    EXPECT_EQ(1, sf.getState());
    EXPECT_EQ(1, vf.getState());
}

TEST(SpectralFreezeEffect, FreezeEventsAndReset)
{
    freezetest::FlushToZero ftz;
    mfx::PluginPoolHostMini host;
    SpectralFreeze fx(host);
    int latency = 0;
    fx.reset(48000.0, 64, latency);
    Block b(64);
    int64_t pos = 0;
    // Feeds count blocks of tone, with pos carried on from call to call. Events placed in b before
    // a call reach only its first block, since run clears them.
    auto step = [&](int count)
    {
        for (int k = 0; k < count; ++k)
        {
            for (int i = 0; i < 64; ++i)
            {
                b.in0[i] = b.in1[i] = sine(pos + i);
            }
            b.run(fx, 64);
            pos += 64;
        }
    };
    step(10);
    // On and off within one block: the later event holds and nothing is captured.
    b.events = {PluginEvent::makeParam(0, 1.0f), PluginEvent::makeParam(0, 0.0f)};
    step(40);
    EXPECT_EQ(FreezeSlot::State_IDLE, fx.getCore().getChannel(0).slots[0].state);

    // Parameters 2 and 3 are the switch and the gain of slot 1.
    b.events = {PluginEvent::makeParam(2, 1.0f), PluginEvent::makeParam(3, 0.5f)};
    // A single block is too short to complete the capture, so the state in between can be seen;
    // the 40 blocks after it bring the slot to frozen.
    step(1);
    EXPECT_EQ(FreezeSlot::State_CAPTURE, fx.getCore().getChannel(1).slots[1].state);
    step(40);
    EXPECT_EQ(FreezeSlot::State_FROZEN, fx.getCore().getChannel(0).slots[1].state);
    EXPECT_EQ(FreezeSlot::State_FROZEN, fx.getCore().getChannel(1).slots[1].state);
    EXPECT_NEAR(0.5, fx.getParamVal(0, 3), 1e-7);
    // The normalised 0.5 reaches the slot as a linear gain, 2 * sqrt(2)^-5 = 0.354.
    EXPECT_NEAR(float(2.0 * std::pow(std::sqrt(2.0), -5.0)),
                fx.getCore().getChannel(0).slots[1].gain, 1e-5);

    // A reset keeps the parameters: the slot asks for a new capture.
    fx.reset(48000.0, 64, latency);
    // Checked before another block is run, so reset itself must have put the slot back into
    // capture.
    EXPECT_EQ(FreezeSlot::State_CAPTURE, fx.getCore().getChannel(0).slots[1].state);
    EXPECT_NEAR(0.5, fx.getParamVal(0, 3), 1e-7);

    // Clearing through an event restarts the rings but keeps the slots.
    step(40);
    b.events = {PluginEvent::makeReset(false, true)};
    step(1);
    EXPECT_EQ(FreezeSlot::State_FROZEN, fx.getCore().getChannel(0).slots[1].state);
    // Both positions equal exactly one block, which shows that the clearing took place before the
    // block's samples were handled and not after them.
    EXPECT_EQ(64, fx.getCore().getChannel(0).input.writePos);
    EXPECT_EQ(64, fx.getCore().getChannel(0).output.readPos);
}

TEST(VelvetFreezeEffect, FreezeEventCapturesInTheSameBlock)
{
    freezetest::FlushToZero ftz;
    mfx::PluginPoolHostMini host;
    VelvetFreeze fx(host);
    int latency = 0;
    fx.reset(44100.0, 64, latency);
    Block b(64);
    for (int k = 0; k < 200; ++k)
    {
        for (int i = 0; i < 64; ++i)
        {
            b.in0[i] = b.in1[i] = sine(k * 64 + i);
        }
        // The events come in the last of the 200 blocks. By then 199 * 64 = 12736 samples have
        // gone in, more than the 5512 of the grain, so the slot can capture from the past and play
        // at once.
        if (k == 199)
        {
            // Parameter 4 is the switch of slot 2 and parameter 11 sets the grain length. Both
            // arrive in one block, and the size checked below shows that the capture used the new
            // length.
            b.events = {PluginEvent::makeParam(4, 1.0f), PluginEvent::makeParam(11, 0.5f)};
        }
        b.run(fx, 64);
    }
    const VelvetSlot& s = fx.getCore().getChannel(0).slots[2];
    EXPECT_EQ(VelvetSlot::State_PLAYING, s.state);
    EXPECT_EQ(size_t(5512), s.grains.grain.size()) << "0.125 s at 44.1 kHz";
    // The RMS of the tone is 0.4 / sqrt(2) = 0.283, so the bound leaves room for where the grain
    // starts and ends.
    EXPECT_GT(s.targetRms, 0.2f);
    fx.reset(48000.0, 64, latency);
    EXPECT_NEAR(0.5, fx.getParamVal(0, 11), 1e-7);
    // The kept parameter still means 0.125 s, which at the new rate is 48000 * 0.125 = 6000
    // samples.
    EXPECT_EQ(6000, fx.getCore().getGrainLength());
}

} // namespace

namespace
{

// Calls at the edges of the effect's life: an empty block, and the spectrum bands before
// the first reset, do nothing harmful.
TEST(FreezeEffects, EmptyBlockAndBandsBeforeReset)
{
    mfx::PluginPoolHostMini host;
    SpectralFreeze sf(host);
    float bands[32];
    // Set to true beforehand, so the call has to write false for the check to pass.
    bool frozen = true;
    EXPECT_TRUE(sf.getSpectrumBands(bands, frozen));
    EXPECT_FALSE(frozen);
    VelvetFreeze vf(host);
    int latency = 0;
    sf.reset(44100.0, 64, latency);
    vf.reset(44100.0, 64, latency);
    Block b(64);
    // A marker value: a block of zero samples must leave the output buffer as it was.
    b.out0.assign(64, 3.0f);
    b.run(sf, 0);
    b.run(vf, 0);
    EXPECT_EQ(3.0f, b.out0[0]);
}

} // namespace
