#pragma once

// Processor feature flags read from CPUID. On processors or compilers without CPUID every flag
// stays false, so callers fall back to their generic code paths.
namespace mfx::cpu
{

struct CpuFeatures
{
    bool mmx = false;              // 1, EDX 23
    bool fxsr = false;             // 1, EDX 24
    bool ext80000001Ecx31 = false; // 0x80000001, ECX 31
    bool isse = false;             // 0x80000001 EDX 22, or 1 EDX 25
    bool sse = false;              // 1, EDX 25
    bool sse2 = false;             // 1, EDX 26
    bool sse3 = false;             // 1, ECX 0
    bool ssse3 = false;            // 1, ECX 9
    bool sse41 = false;            // 1, ECX 19
    bool sse42 = false;            // 1, ECX 20
    bool sse4a = false;            // 0x80000001, ECX 6
    bool leaf1Ecx16 = false;       // 1, ECX 16
    bool fma4 = false;             // 0x80000001, ECX 16
    bool avx = false;              // 1, ECX 28
    bool avx2 = false;             // 7, EBX 5
    bool avx512f = false;          // 7, EBX 16
    bool f16c = false;             // 1, ECX 29
    bool cx16 = false;             // 1, ECX 13
    bool popcnt = false;           // 1, ECX 23
    bool bmi1 = false;             // 7, EBX 3
    bool bmi2 = false;             // 7, EBX 8
    bool osxsave = false;          // 1, ECX 27: the system enables XGETBV
    // The system saves the SSE and AVX register state on a task switch (XCR0 bits 1 and 2), so
    // 256-bit code may run. Read only when osxsave is set.
    bool osAvxState = false;

    // AVX instructions are both present and enabled by the system.
    bool canRunAvx() const { return avx && osAvxState; }

    // Fills every flag; flags of leaves the processor does not report stay false.
    static void detect(CpuFeatures& f);

    // Raw register values of one CPUID query, so that the decoding can be tested.
    struct Regs
    {
        unsigned int eax = 0;
        unsigned int ebx = 0;
        unsigned int ecx = 0;
        unsigned int edx = 0;
    };

    // Decodes already-read leaves. maxLeaf and maxExtLeaf are the values leaves 0 and
    // 0x80000000 report in EAX; xcr0 is what XGETBV(0) returned (only looked at when leaf 1
    // reports OSXSAVE).
    static void decode(CpuFeatures& f, unsigned int maxLeaf, const Regs& leaf1, const Regs& leaf7,
                       unsigned int maxExtLeaf, const Regs& ext1, unsigned long long xcr0 = 0);

    // The flags of this processor, detected once per process.
    static const CpuFeatures& current();

    // True when this build can read CPUID at all.
    static bool isProbeAvailable();
};

} // namespace mfx::cpu
