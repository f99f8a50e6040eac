// The freeze effects per stereo instance at 48 kHz in 64-sample blocks, through the effect
// interface. The "cpu" counter is the fraction of one core that an instance takes.
//
// BM_SpectralFreezeVsFftw sets the spectral freeze against its bound: per hop of 1024 samples
// it must run a 4096-point forward and inverse transform per channel, and "fftw_us" is what
// FFTW's best plans take for those four transforms, timed in the same loop. "freeze_us" is the
// whole effect per hop (16 blocks) and "ratio" the one over the other.
#include "bench/dsp/FftwReference.h"
#include "dsp/framework/PluginPoolHostMini.h"
#include "dsp/framework/piapi/PluginEvent.h"
#include "dsp/framework/piapi/ProcInfo.h"
#include "dsp/freeze/sfreeze/SpectralFreeze.h"
#include "dsp/freeze/vfreeze/VelvetFreeze.h"
#include "tests/support/FlushToZero.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{

constexpr double rate = 48000.0;
constexpr int blk = 64;

// One second of test signal, computed once so that the loop measures the effect alone.
const std::vector<float>& testSignal()
{
    static const std::vector<float> sig = []
    {
        std::vector<float> v(48000);
        for (size_t i = 0; i < v.size(); ++i)
        {
            v[i] = float(0.3 * std::sin(0.057 * double(i)) + 0.1 * std::sin(0.31 * double(i)));
        }
        return v;
    }();
    return sig;
}

struct Runner
{
    const std::vector<float>& sig = testSignal();
    std::vector<float> in = std::vector<float>(blk);
    std::vector<float> o0 = std::vector<float>(blk);
    std::vector<float> o1 = std::vector<float>(blk);
    const float* src[2] = {in.data(), in.data()};
    float* dst[2] = {o0.data(), o1.data()};
    long pos = 0;

    void run(mfx::piapi::PluginInterface& fx, const mfx::piapi::PluginEvent* const* evts = nullptr,
             int nbrEvts = 0)
    {
        const size_t at = size_t(pos) % (sig.size() - blk);
        std::copy(sig.begin() + long(at), sig.begin() + long(at) + blk, in.begin());
        pos += blk;
        mfx::piapi::ProcInfo proc;
        proc.dst = dst;
        proc.src = src;
        proc.nbrSrcChn = 2;
        proc.nbrDstChn = 2;
        proc.nbrSpl = blk;
        proc.events = evts;
        proc.nbrEvents = nbrEvts;
        fx.process(proc);
    }
};

// Resets the effect, feeds it a while, then freezes nbrHeld slots and lets the captures settle.
template <typename Fx> void startFreeze(Fx& fx, Runner& r, int nbrHeld)
{
    int latency = 0;
    fx.reset(rate, blk, latency);
    for (int b = 0; b < 400; ++b)
    {
        r.run(fx);
    }
    std::vector<mfx::piapi::PluginEvent> evts;
    for (int s = 0; s < nbrHeld; ++s)
    {
        evts.push_back(mfx::piapi::PluginEvent::makeParam(2 * s, 1.0f));
    }
    std::vector<const mfx::piapi::PluginEvent*> ptrs;
    for (const auto& e : evts)
    {
        ptrs.push_back(&e);
    }
    r.run(fx, ptrs.data(), int(ptrs.size()));
    for (int b = 0; b < 200; ++b)
    {
        r.run(fx);
    }
}

template <typename Fx> void runFreeze(benchmark::State& state)
{
    const testsupport::FlushToZero ftz;
    mfx::PluginPoolHostMini host;
    Fx fx(host);
    Runner r;
    startFreeze(fx, r, int(state.range(0)));
    for (auto _ : state)
    {
        r.run(fx);
        benchmark::DoNotOptimize(r.o0.data());
    }
    const double audioSeconds = double(state.iterations()) * blk / rate;
    state.counters["cpu"] =
        benchmark::Counter(audioSeconds, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_SpectralFreezeStereo48k(benchmark::State& state)
{
    runFreeze<mfx::pi::sfreeze::SpectralFreeze>(state);
}
BENCHMARK(BM_SpectralFreezeStereo48k)->Arg(0)->Arg(4);

void BM_SpectralFreezeVsFftw(benchmark::State& state)
{
    const testsupport::FlushToZero ftz;
    mfx::PluginPoolHostMini host;
    mfx::pi::sfreeze::SpectralFreeze fx(host);
    Runner r;
    startFreeze(fx, r, int(state.range(0)));
    bench::FftwReal forward(4096, false);
    bench::FftwReal inverse(4096, true);
    constexpr int blocksPerHop = 1024 / blk;
    double freeze = 0.0;
    double bound = 0.0;
    for (auto _ : state)
    {
        const double t0 = bench::nowNs();
        for (int b = 0; b < blocksPerHop; ++b)
        {
            r.run(fx);
        }
        const double t1 = bench::nowNs();
        benchmark::DoNotOptimize(r.o0.data());
        freeze += t1 - t0;
        for (int c = 0; c < 2; ++c)
        {
            bound += forward.run();
            bound += inverse.run();
        }
        benchmark::DoNotOptimize(inverse.output());
    }
    const double it = double(state.iterations());
    state.counters["freeze_us"] = freeze / it * 1e-3;
    state.counters["fftw_us"] = bound / it * 1e-3;
    state.counters["ratio"] = bound > 0.0 ? freeze / bound : 0.0;
}
BENCHMARK(BM_SpectralFreezeVsFftw)->Arg(0)->Arg(4);

void BM_VelvetFreezeStereo48k(benchmark::State& state)
{
    runFreeze<mfx::pi::vfreeze::VelvetFreeze>(state);
}
BENCHMARK(BM_VelvetFreezeStereo48k)->Arg(1)->Arg(4);

} // namespace
