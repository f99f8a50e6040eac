// The attack/release follower: which coefficient moves it, what it keeps between blocks, and
// its aligned holder.
#include "dsp/framework/dyn/EnvFollowerARHelper.h"
#include "dsp/framework/fstb/SingleObj.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{

using mfx::dsp::dyn::EnvFollowerARHelper;

TEST(EnvFollowerARHelper, AHeldStateStartsAtZeroAlignedAndCopiesItsInput)
{
    fstb::SingleObj<EnvFollowerARHelper<1>> f;
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(f.get()) % 16, 0u);
    EXPECT_EQ(f->getState(0), 0.0f);
    EXPECT_EQ(f->getAtkCoef(0), 1.0f);
    EXPECT_EQ(f->getRlsCoef(0), 1.0f);
    const std::vector<float> in = {0.5f, 0.25f, 2.0f, 0.0f, 1e-30f};
    std::vector<float> out(in.size());
    f->processBlock(out.data(), in.data(), int(in.size()));
    EXPECT_EQ(out, in);
}

TEST(EnvFollowerARHelper, RisesByTheAttackAndFallsByTheReleaseFraction)
{
    EnvFollowerARHelper<1> f;
    f.setAtkCoef(0, 0.5f);
    f.setRlsCoef(0, 0.25f);
    // Up twice, level, down: in place, over two blocks.
    std::vector<float> buf = {1.0f, 1.0f};
    f.processBlock(buf.data(), buf.data(), 2);
    EXPECT_EQ(buf, (std::vector<float>{0.5f, 0.75f}));
    buf = {0.75f, 0.0f};
    f.processBlock(buf.data(), buf.data(), 2);
    EXPECT_EQ(buf, (std::vector<float>{0.75f, 0.5625f}));
    EXPECT_EQ(f.getState(0), 0.5625f);
    f.clearBuffers();
    EXPECT_EQ(f.getState(0), 0.0f);
}

TEST(EnvFollowerARHelper, LanesOfAFrameFollowOnTheirOwn)
{
    EnvFollowerARHelper<2> f;
    EXPECT_EQ(f.getAtkCoef(1), 1.0f);
    EXPECT_EQ(f.getRlsCoef(1), 1.0f);
    f.setAtkCoef(0, 0.5f);
    f.setRlsCoef(1, 0.5f);
    const float in[4] = {1.0f, -1.0f, 1.0f, -1.0f};
    float out[4];
    f.processBlock(out, in, 2);
    EXPECT_EQ(out[0], 0.5f);
    EXPECT_EQ(out[1], -0.5f);
    EXPECT_EQ(out[2], 0.75f);
    EXPECT_EQ(out[3], -0.75f);
}

} // namespace
