#include "dsp/freeze/bromvc/BromVcEngine.h"

#include "tests/dsp/freeze/FreezeTestUtil.h"
#include "tests/support/AllocCounter.h"

#include <gtest/gtest.h>

#include <new>

namespace
{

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
        freezetest::freezeSlotOnTone(e.getVoice(k), 0);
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
    const auto sweep = testsupport::failEachAllocation([] { BromVcEngine e(48000.0); });
    EXPECT_EQ(sweep.unreportedAt, -1);
    EXPECT_EQ(sweep.leakAt, -1);
    EXPECT_TRUE(sweep.built);
}

} // namespace
