#include "dsp/framework/fstb/AllocAlign.h"
#include "dsp/framework/fstb/SingleObj.h"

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
