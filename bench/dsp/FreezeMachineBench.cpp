// The freeze machine of type 91 at 48 kHz stereo in 64-sample blocks, with its four slots frozen:
// as the units run it (unarmed: the real spectral freeze as capture instance) and armed (a
// capture that reports a value) with the scan gate running. Compare with
// BM_SpectralFreezeStereo48k/4 (FreezeBench.cpp), one spectral freeze holding four slots, in the
// same run. The "cpu" counter is the fraction of one core that an engine takes; "bytes" is the
// heap that one engine holds.
#include "dsp/freeze/machine/FreezeMachine.h"
#include "dsp/freeze/machine/FreezeMachineImpl.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#if defined(__SSE__) || defined(_M_X64)
#include <xmmintrin.h>
#endif

namespace freezemachinebench
{
// Arms the engine: a capture value after every run.
struct ReportingCapture
{
    explicit ReportingCapture(mfx::piapi::HostInterface& host) : freeze(host) {}
    void run(mfx::piapi::ProcInfo& proc)
    {
        freeze.process(proc);
        proc.srcAux[0][0] = 1.0f;
    }
    mfx::pi::sfreeze::SpectralFreeze freeze;
};
} // namespace freezemachinebench

template class BasicFreezeMachine<freezemachinebench::ReportingCapture>;

namespace
{

constexpr double rate = 48000.0;
constexpr int blk = 64;

size_t heapInUse()
{
    const struct mallinfo2 mi = mallinfo2();
    return mi.uordblks + mi.hblkhd;
}

template <class Machine> void runMachine(benchmark::State& state, bool scan)
{
#if defined(__SSE__) || defined(_M_X64)
    _mm_setcsr(_mm_getcsr() | 0x8040u);
#endif
    const size_t before = heapInUse();
    auto m = std::make_unique<Machine>(rate);
    const size_t bytes = heapInUse() - before;

    std::vector<float> sig(48000);
    for (size_t i = 0; i < sig.size(); ++i)
    {
        sig[i] = float(0.3 * std::sin(0.057 * double(i)) + 0.1 * std::sin(0.31 * double(i)));
    }
    float freeze[blk], level[blk], dryWet[blk], scanPhase[blk];
    std::fill(freeze, freeze + blk, 1.0f);
    std::fill(level, level + blk, 0.8f);
    std::fill(dryWet, dryWet + blk, 1.0f);
    FreezeMachineInputs in;
    in.freeze = {freeze, 0};
    for (auto& l : in.level)
    {
        l = {level, 0};
    }
    in.scan = {scanPhase, scan ? 1 : 0};
    in.scanShape = scan ? 0.7f : 0.0f;
    in.dryWet = {dryWet, 0};
    in.count = blk;
    float l[blk], r[blk];
    long pos = 0;
    auto block = [&]
    {
        const size_t at = size_t(pos) % (sig.size() - blk);
        std::copy(sig.begin() + long(at), sig.begin() + long(at) + blk, l);
        std::copy(l, l + blk, r);
        for (int i = 0; i < blk; ++i)
        {
            scanPhase[i] = float(std::fmod(double(pos + i) / 24000.0, 1.0));
        }
        m->process(l, r, in);
        pos += blk;
    };
    // Half a second: the four slots freeze and their voices take them over.
    for (int b = 0; b < 375; ++b)
    {
        block();
    }
    for (int k = 0; k < 4; ++k)
    {
        if (!m->isSlotActive(k))
        {
            state.SkipWithError("the slots did not freeze");
            return;
        }
    }
    for (auto _ : state)
    {
        block();
        benchmark::DoNotOptimize(l);
    }
    const double audioSeconds = double(state.iterations()) * blk / rate;
    state.counters["cpu"] =
        benchmark::Counter(audioSeconds, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["bytes"] = double(bytes);
}

void BM_FreezeMachine91Stereo48k(benchmark::State& state)
{
    runMachine<FreezeMachine>(state, false);
}
BENCHMARK(BM_FreezeMachine91Stereo48k);

void BM_FreezeMachine91ArmedScanStereo48k(benchmark::State& state)
{
    runMachine<BasicFreezeMachine<freezemachinebench::ReportingCapture>>(state, true);
}
BENCHMARK(BM_FreezeMachine91ArmedScanStereo48k);

} // namespace
