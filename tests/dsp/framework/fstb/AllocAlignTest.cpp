#include "dsp/framework/fstb/AllocAlign.h"
#include "dsp/framework/dyn/EnvFollowerARHelper.h"
#include "dsp/framework/fstb/SingleObj.h"
#include "dsp/framework/iir/Biquad4Simd.h"
#include "dsp/framework/iir/Downsampler4xSimd.h"
#include "dsp/framework/iir/Upsampler4xSimd.h"
#include "tests/support/AllocCounter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <vector>

namespace
{

struct Probe
{
    Probe() { ++alive; }
    explicit Probe(int v) : val(v)
    {
        if (v < 0)
            throw std::runtime_error("refused");
        ++alive;
    }
    virtual ~Probe() { --alive; }
    int val; // left alone by the default constructor: the holder zero-fills it
    float buf[7];
    static int alive;
};
int Probe::alive = 0;

// A held object that allocates in its own constructor, and one that asks for more than 16.
struct WithVector
{
    std::vector<float> v = std::vector<float>(100, 1.0f);
};
struct alignas(32) Wide
{
    float v[8];
};

// Each allocation that building the holder makes fails in turn (its own storage first, then
// the held object's): the failure reaches the caller as std::bad_alloc and nothing stays
// allocated. Built, the object lies on a 16-byte boundary, or its own larger one.
template <class T> void checkHolder(const char* what, size_t alignment = 16)
{
    SCOPED_TRACE(what);
    const auto sweep = testsupport::failEachAllocation(
        [&]
        {
            fstb::SingleObj<T> obj;
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(obj.get()) % alignment, 0u);
        });
    EXPECT_EQ(sweep.unreportedAt, -1);
    EXPECT_EQ(sweep.leakAt, -1);
    EXPECT_TRUE(sweep.built);
    EXPECT_GT(sweep.failures, 0);
}

} // namespace

TEST(AllocAlign, VectorStorageIsAligned)
{
    for (size_t n : {1u, 3u, 17u, 1000u})
    {
        std::vector<float, fstb::AllocAlign<float, 16>> v(n, 1.f);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(v.data()) % 16, 0u) << n;
        v.resize(n * 3);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(v.data()) % 16, 0u) << n;
    }
    fstb::AllocAlign<double, 64> a;
    double* p = a.allocate(5);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % 64, 0u);
    a.deallocate(p, 5);
    EXPECT_THROW(a.allocate(size_t(-1) / 2), std::bad_alloc);
}

TEST(SingleObj, ZeroFilledAlignedAndReleased)
{
    {
        fstb::SingleObj<Probe> obj;
        EXPECT_EQ(Probe::alive, 1);
        EXPECT_EQ(obj->val, 0);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(obj.get()) % 16, 0u);
        fstb::SingleObj<Probe> withArg(5);
        EXPECT_EQ((*withArg).val, 5);
    }
    EXPECT_EQ(Probe::alive, 0);
    EXPECT_THROW(fstb::SingleObj<Probe>(-1), std::runtime_error);
    EXPECT_EQ(Probe::alive, 0);
}

TEST(SingleObj, AllocationFailureLeavesNothingAllocated)
{
    checkHolder<Probe>("probe");
    EXPECT_EQ(Probe::alive, 0);
    checkHolder<WithVector>("allocating member");
    checkHolder<Wide>("32-byte type", 32);
    checkHolder<mfx::dsp::iir::Biquad4Simd>("four-lane biquad");
    checkHolder<mfx::dsp::iir::Upsampler4xSimd<3, 8>>("upsampler");
    checkHolder<mfx::dsp::iir::Downsampler4xSimd<3, 8>>("downsampler");
    checkHolder<mfx::dsp::dyn::EnvFollowerARHelper<1>>("follower");
}
