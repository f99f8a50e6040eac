// The freeze machine of type 91 at 48 kHz stereo in 64-sample blocks, with its four slots frozen,
// as the units run it (unarmed: the real spectral freeze as capture instance) and armed (a
// capture that reports a value) with the scan gate running. Each iteration is one second of
// audio through the engine and, in the same loop, through one spectral freeze holding four
// slots: "machine_ms" and "freeze_ms" are their costs per second of audio, "ratio" the first
// over the second, "cpu" the fraction of one core the engine takes, "bytes" the heap that one
// engine holds.
#include "dsp/freeze/machine/FreezeMachine.h"
#include "dsp/freeze/machine/FreezeMachineImpl.h"
#include "tests/support/FlushToZero.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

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

double nowMs()
{
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// The reference: one spectral freeze that holds four slots of the same signal.
struct LoneFreeze
{
    mfx::PluginPoolHostMini host{-1};
    mfx::pi::sfreeze::SpectralFreeze fx{host};
    float o0[blk], o1[blk];

    LoneFreeze()
    {
        int latency = 0;
        fx.reset(rate, blk, latency);
    }
    void run(const float* l, const float* r, bool freeze)
    {
        mfx::piapi::PluginEvent evts[4];
        const mfx::piapi::PluginEvent* ptrs[4];
        for (int s = 0; s < 4; ++s)
        {
            evts[s] = mfx::piapi::PluginEvent::makeParam(2 * s, 1.0f);
            ptrs[s] = &evts[s];
        }
        const float* src[2] = {l, r};
        float* dst[2] = {o0, o1};
        mfx::piapi::ProcInfo proc;
        proc.dst = dst;
        proc.src = src;
        proc.nbrSrcChn = 2;
        proc.nbrDstChn = 2;
        proc.nbrSpl = blk;
        proc.events = ptrs;
        proc.nbrEvents = freeze ? 4 : 0;
        fx.process(proc);
    }
};

template <class Machine> void runMachine(benchmark::State& state, bool scan)
{
    const testsupport::FlushToZero ftz;
    const size_t before = heapInUse();
    auto m = std::make_unique<Machine>(rate);
    const size_t bytes = heapInUse() - before;
    LoneFreeze lone;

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
    float l[blk], r[blk], fl[blk];
    long pos = 0;
    auto next = [&]
    {
        const size_t at = size_t(pos) % (sig.size() - blk);
        std::copy(sig.begin() + long(at), sig.begin() + long(at) + blk, l);
        std::copy(l, l + blk, r);
        std::copy(l, l + blk, fl);
        for (int i = 0; i < blk; ++i)
        {
            scanPhase[i] = float(std::fmod(double(pos + i) / 24000.0, 1.0));
        }
        pos += blk;
    };
    // Half a second: the four slots freeze and the voices take them over.
    for (int b = 0; b < 375; ++b)
    {
        next();
        m->process(l, r, in);
        lone.run(fl, fl, b == 100);
    }
    bool held[4];
    lone.fx.getFrozenSlots(held);
    for (int k = 0; k < 4; ++k)
    {
        if (!m->isSlotActive(k) || !held[k])
        {
            state.SkipWithError("the slots did not freeze");
            return;
        }
    }
    constexpr int blocksPerSecond = int(rate) / blk;
    double machineMs = 0.0;
    double freezeMs = 0.0;
    for (auto _ : state)
    {
        for (int b = 0; b < blocksPerSecond; ++b)
        {
            next();
            const double t0 = nowMs();
            m->process(l, r, in);
            const double t1 = nowMs();
            lone.run(fl, fl, false);
            const double t2 = nowMs();
            machineMs += t1 - t0;
            freezeMs += t2 - t1;
        }
        benchmark::DoNotOptimize(l);
        benchmark::DoNotOptimize(lone.o0);
    }
    const double it = double(state.iterations());
    state.counters["machine_ms"] = machineMs / it;
    state.counters["freeze_ms"] = freezeMs / it;
    state.counters["ratio"] = freezeMs > 0.0 ? machineMs / freezeMs : 0.0;
    state.counters["cpu"] = machineMs / it / 1000.0;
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
