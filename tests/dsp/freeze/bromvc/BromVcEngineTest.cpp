#include "dsp/freeze/bromvc/BromVcEngine.h"

#include "dsp/framework/piapi/PluginEvent.h"
#include "dsp/framework/piapi/ProcInfo.h"
#include "tests/support/AllocCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <new>

namespace
{

// Freezes slot 0 of a voice on a tone.
void freezeSlot0(mfx::pi::sfreeze::SpectralFreeze& v)
{
    float in[64], o0[64], o1[64];
    const float* src[2] = {in, in};
    float* dst[2] = {o0, o1};
    const auto on = mfx::piapi::PluginEvent::makeParam(0, 1.0f);
    const mfx::piapi::PluginEvent* events[1] = {&on};
    for (int b = 0; b < 400; ++b)
    {
        for (int i = 0; i < 64; ++i)
            in[i] = float(0.3 * std::sin(0.05 * (b * 64 + i)));
        mfx::piapi::ProcInfo proc;
        proc.dst = dst;
        proc.src = src;
        proc.nbrSrcChn = 2;
        proc.nbrDstChn = 2;
        proc.nbrSpl = 64;
        proc.events = events;
        proc.nbrEvents = b == 0 ? 1 : 0;
        v.process(proc);
    }
}

// Creation builds and resets four spectral freezes; each re-rate resets all four, which clears
// what their slots hold.
TEST(BromVcEngine, BuildsFourVoicesAndReRatingResetsThemAll)
{
    BromVcEngine e(44100.0);
    bool frozen[4];
    for (int k = 0; k < 4; ++k)
    {
        EXPECT_EQ(e.getVoice(k).getState(), mfx::piapi::PluginInterface::State_ACTIVE);
        EXPECT_NE(&e.getVoice(k), &e.getVoice((k + 1) % 4));
        freezeSlot0(e.getVoice(k));
        e.getVoice(k).getFrozenSlots(frozen);
        ASSERT_TRUE(frozen[0]) << k;
    }
    // The slot's switch is still on, so it waits for a new capture; what it held is gone.
    e.setSampleRate(96000.0);
    for (int k = 0; k < 4; ++k)
    {
        e.getVoice(k).getFrozenSlots(frozen);
        EXPECT_FALSE(frozen[0]) << k;
    }
}

TEST(BromVcEngine, ConstructionFailureThrowsAndLeaksNothing)
{
    bool built = false;
    for (long n = 0; !built && n < 10000; ++n)
    {
        const long live = testsupport::liveAllocationCount();
        testsupport::FailingAllocation fail(n);
        try
        {
            BromVcEngine e(48000.0);
            built = !fail.failed();
        }
        catch (const std::bad_alloc&)
        {
            EXPECT_TRUE(fail.failed());
        }
        EXPECT_EQ(testsupport::liveAllocationCount(), live) << n;
    }
    EXPECT_TRUE(built);
}

} // namespace
