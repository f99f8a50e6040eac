// No heap allocation in the processing of the freeze effects once they are reset.
#include "dsp/freeze/sfreeze/SpectralFreezeCore.h"
#include "dsp/freeze/vfreeze/VelvetFreezeCore.h"
#include "tests/support/AllocCounter.h"
#include "tests/dsp/freeze/FreezeTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{

// Shows that the counter does count, so the zeros expected below mean something. The make_unique
// call allocates twice, once for the vector object and once for its 100 floats; the bound is a
// minimum because a library may allocate more.
TEST(FreezeAlloc, CounterSeesAllocations)
{
    testsupport::AllocCounter count;
    auto p = std::make_unique<std::vector<float>>(100);
    EXPECT_GE(count.count(), 2u);
}

TEST(FreezeAlloc, SpectralFreezeCoreProcessAllocatesNothing)
{
    freezetest::FlushToZero ftz;
    auto core = std::make_unique<mfx::pi::sfreeze::SpectralFreezeCore>();
    core->reset(48000.0, 64);
    core->setCombAndLevel(0.5f, 0.3f, 0.4f, false);
    core->setCrystalise(0.5f, 4, 0.5f);
    std::vector<float> in(64);
    std::vector<float> o0(64);
    std::vector<float> o1(64);
    const float* src[2] = {in.data(), in.data()};
    float* dst[2] = {o0.data(), o1.data()};
    // Opened only after the core and the buffers exist and reset has run, so their allocations
    // stay out of the count. The setter calls inside the loop are counted along with process.
    testsupport::AllocCounter count;
    for (int b = 0; b < 400; ++b)
    {
        for (int i = 0; i < 64; ++i)
        {
            in[i] = float(std::sin(0.05 * (b * 64 + i)));
        }
        // All four slots are switched on together after 20 * 64 = 1280 samples of tone; the 380
        // blocks left then run with them on.
        if (b == 20)
        {
            for (int s = 0; s < 4; ++s)
            {
                core->setSlot(s, true, 1.0f, 0.8f);
            }
        }
        core->process(dst, src, 2, 2, 64);
    }
    EXPECT_EQ(0u, count.count());
}

TEST(FreezeAlloc, VelvetFreezeCoreProcessAllocatesNothing)
{
    freezetest::FlushToZero ftz;
    auto core = std::make_unique<mfx::pi::vfreeze::VelvetFreezeCore>();
    core->reset(48000.0, 64);
    core->setGroupB(0.5f, 1.0f, 1, 0.25f, 32.0f);
    core->clearBuffers();
    std::vector<float> in(64);
    std::vector<float> o0(64);
    std::vector<float> o1(64);
    const float* src[2] = {in.data(), in.data()};
    float* dst[2] = {o0.data(), o1.data()};
    testsupport::AllocCounter count;
    for (int b = 0; b < 2000; ++b)
    {
        for (int i = 0; i < 64; ++i)
        {
            in[i] = float(std::sin(0.05 * (b * 64 + i)));
        }
        // Slots 0 and 2 start with the first settings, slots 1 and 3 with those of block 800, so
        // captures made before and after the change are both under the count.
        if (b == 400)
        {
            core->setSlot(0, true, 1.0f);
            core->setSlot(2, true, 1.0f);
        }
        if (b == 800)
        {
            // The longest grain, captured on the audio thread, still fits what reset reserved.
            core->setGroupB(0.5f, 1.0f, 1, 0.5f, 64.0f);
            core->setSlot(1, true, 1.0f);
            core->setSlot(3, true, 1.0f);
        }
        core->process(dst, src, 2, 2, 64);
    }
    EXPECT_EQ(0u, count.count());
}

} // namespace
