#include "platform/cpu/CpuFeatures.h"

#include <gtest/gtest.h>

using mfx::cpu::CpuFeatures;

TEST(CpuFeatures, DecodesLeavesAndSkipsUnreportedOnes)
{
    CpuFeatures::Regs l1;
    l1.edx = (1u << 23) | (1u << 25) | (1u << 26);
    l1.ecx = (1u << 0) | (1u << 28);
    CpuFeatures::Regs l7;
    l7.ebx = (1u << 5) | (1u << 8);
    CpuFeatures::Regs e1;
    e1.ecx = (1u << 6);
    e1.edx = (1u << 22);

    CpuFeatures f;
    CpuFeatures::decode(f, 7, l1, l7, 0x80000001u, e1);
    EXPECT_TRUE(f.mmx);
    EXPECT_FALSE(f.fxsr);
    EXPECT_TRUE(f.sse);
    EXPECT_TRUE(f.sse2);
    EXPECT_TRUE(f.sse3);
    EXPECT_TRUE(f.avx);
    EXPECT_TRUE(f.avx2);
    EXPECT_TRUE(f.bmi2);
    EXPECT_FALSE(f.bmi1);
    EXPECT_TRUE(f.sse4a);
    EXPECT_TRUE(f.isse);

    // Leaf 7 and the extended leaf are only read when reported.
    CpuFeatures::decode(f, 1, l1, l7, 0x80000000u, e1);
    EXPECT_TRUE(f.sse);
    EXPECT_FALSE(f.avx2);
    EXPECT_FALSE(f.sse4a);
    EXPECT_FALSE(f.isse);
}

TEST(CpuFeatures, DetectMatchesTheBuild)
{
    CpuFeatures f;
    f.sse = true;
    CpuFeatures::detect(f);
    if (!CpuFeatures::isProbeAvailable())
    {
        EXPECT_FALSE(f.sse);
        return;
    }
#if defined(__x86_64__) || defined(_M_X64)
    // Every x86-64 processor has SSE and SSE2.
    EXPECT_TRUE(f.sse);
    EXPECT_TRUE(f.sse2);
#endif
}

TEST(CpuFeatures, AvxRunsOnlyWhenTheSystemSavesItsState)
{
    struct Case
    {
        bool avx;
        bool osxsave;
        unsigned long long xcr0;
        bool usable;
    };
    const Case cases[] = {
        {true, true, 0x7, true},   // x87, SSE and AVX state saved
        {true, true, 0x3, false},  // the system leaves the upper halves alone
        {true, true, 0x5, false},  // SSE state not saved
        {true, false, 0x7, false}, // XGETBV not enabled: its value means nothing
        {false, true, 0x7, false}, // no AVX at all
    };
    for (const Case& c : cases)
    {
        CpuFeatures::Regs l1;
        l1.ecx = (c.avx ? 1u << 28 : 0u) | (c.osxsave ? 1u << 27 : 0u);
        CpuFeatures f;
        CpuFeatures::decode(f, 1, l1, CpuFeatures::Regs{}, 0, CpuFeatures::Regs{}, c.xcr0);
        EXPECT_EQ(c.usable, f.canRunAvx()) << c.avx << c.osxsave << " xcr0 " << c.xcr0;
    }
}
