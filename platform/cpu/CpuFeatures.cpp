/*
 * Turns CPUID register values into the flags of CpuFeatures. detect() reads the highest leaf
 * numbers first, queries just the leaves inside those ranges and hands the registers to decode(),
 * which touches no hardware itself. The inline probes are chosen by compiler, and a build without
 * either reports every flag as false. current() runs this once and then shares the result.
 */
#include "platform/cpu/CpuFeatures.h"

#if (defined(__GNUC__) || defined(__clang__)) && (defined(__x86_64__) || defined(__i386__))
#include <cpuid.h>
#define MFX_CPU_PROBE_GCC 1
#elif defined(_MSC_VER) && (defined(_M_X64) || defined(_M_IX86))
#include <intrin.h>
#define MFX_CPU_PROBE_MSVC 1
#endif

namespace mfx::cpu
{
namespace
{

bool bit(unsigned int reg, int b)
{
    return ((reg >> b) & 1u) != 0;
}

// Returns false when the leaf cannot be queried.
bool query(unsigned int leaf, unsigned int subLeaf, CpuFeatures::Regs& r)
{
#if defined(MFX_CPU_PROBE_GCC)
    // The helper compares the leaf with the processor's highest one and returns 0 when it lies
    // beyond.
    return __get_cpuid_count(leaf, subLeaf, &r.eax, &r.ebx, &r.ecx, &r.edx) != 0;
#elif defined(MFX_CPU_PROBE_MSVC)
    int v[4] = {};
    // The intrinsic makes no range check, so on this branch the maximum-leaf tests in detect() are
    // what keep unknown leaves out.
    __cpuidex(v, int(leaf), int(subLeaf));
    r.eax = unsigned(v[0]);
    r.ebx = unsigned(v[1]);
    r.ecx = unsigned(v[2]);
    r.edx = unsigned(v[3]);
    return true;
#else
    (void)leaf;
    (void)subLeaf;
    r = CpuFeatures::Regs{};
    return false;
#endif
}

// Extended control register 0; only valid when CPUID reports OSXSAVE.
unsigned long long readXcr0()
{
#if defined(MFX_CPU_PROBE_GCC)
    unsigned int lo = 0;
    unsigned int hi = 0;
    // XGETBV raises an invalid-opcode fault unless the system has enabled it, hence the OSXSAVE
    // test in detect(). ECX 0 selects the register; the result comes back split over EDX and EAX.
    __asm__ volatile("xgetbv" : "=a"(lo), "=d"(hi) : "c"(0));
    return (static_cast<unsigned long long>(hi) << 32) | lo;
#elif defined(MFX_CPU_PROBE_MSVC)
    return _xgetbv(0);
#else
    return 0;
#endif
}

} // namespace

bool CpuFeatures::isProbeAvailable()
{
#if defined(MFX_CPU_PROBE_GCC) || defined(MFX_CPU_PROBE_MSVC)
    return true;
#else
    return false;
#endif
}

void CpuFeatures::decode(CpuFeatures& f, unsigned int maxLeaf, const Regs& leaf1, const Regs& leaf7,
                         unsigned int maxExtLeaf, const Regs& ext1, unsigned long long xcr0)
{
    // Starts from all false, so a reused object keeps no flag from an earlier decode.
    f = CpuFeatures{};
    if (maxLeaf >= 1)
    {
        f.mmx = bit(leaf1.edx, 23);
        f.fxsr = bit(leaf1.edx, 24);
        f.sse = bit(leaf1.edx, 25);
        f.sse2 = bit(leaf1.edx, 26);
        f.sse3 = bit(leaf1.ecx, 0);
        f.ssse3 = bit(leaf1.ecx, 9);
        f.cx16 = bit(leaf1.ecx, 13);
        f.leaf1Ecx16 = bit(leaf1.ecx, 16);
        f.sse41 = bit(leaf1.ecx, 19);
        f.sse42 = bit(leaf1.ecx, 20);
        f.popcnt = bit(leaf1.ecx, 23);
        f.avx = bit(leaf1.ecx, 28);
        f.f16c = bit(leaf1.ecx, 29);
        f.osxsave = bit(leaf1.ecx, 27);
        // Both bits are needed: xcr0 = 7 passes, while 3 (x87 and SSE state) gives 3 & 6 = 2 and
        // fails.
        f.osAvxState = f.osxsave && (xcr0 & 6u) == 6u;
    }
    if (maxLeaf >= 7)
    {
        // Presence bits alone; whether the system saves the wide registers is a separate question.
        f.bmi1 = bit(leaf7.ebx, 3);
        f.avx2 = bit(leaf7.ebx, 5);
        f.bmi2 = bit(leaf7.ebx, 8);
        f.avx512f = bit(leaf7.ebx, 16);
    }
    if (maxExtLeaf >= 0x80000001u)
    {
        f.sse4a = bit(ext1.ecx, 6);
        f.fma4 = bit(ext1.ecx, 16);
        f.ext80000001Ecx31 = bit(ext1.ecx, 31);
        f.isse = bit(ext1.edx, 22) || (maxLeaf >= 1 && bit(leaf1.edx, 25));
    }
}

void CpuFeatures::detect(CpuFeatures& f)
{
    Regs leaf0;
    Regs leaf1;
    Regs leaf7;
    Regs ext0;
    Regs ext1;
    if (!query(0, 0, leaf0))
    {
        f = CpuFeatures{};
        return;
    }
    const unsigned int maxLeaf = leaf0.eax;
    if (maxLeaf >= 1)
        query(1, 0, leaf1);
    if (maxLeaf >= 7)
        query(7, 0, leaf7);
    unsigned int maxExt = 0;
    if (query(0x80000000u, 0, ext0))
        maxExt = ext0.eax;
    // Some processors answer an unknown extended leaf with garbage; only trust the range.
    if (maxExt < 0x80000000u || maxExt > 0x8FFFFFFFu)
        maxExt = 0;
    // Skipped leaves keep their zeroed registers, which decode to false.
    if (maxExt >= 0x80000001u)
        query(0x80000001u, 0, ext1);
    const bool osxsave = maxLeaf >= 1 && bit(leaf1.ecx, 27);
    decode(f, maxLeaf, leaf1, leaf7, maxExt, ext1, osxsave ? readXcr0() : 0);
}

const CpuFeatures& CpuFeatures::current()
{
    // Initialisation of a local static is thread-safe, so concurrent first callers wait for one
    // detection.
    static const CpuFeatures features = []
    {
        CpuFeatures f;
        detect(f);
        return f;
    }();
    return features;
}

} // namespace mfx::cpu
