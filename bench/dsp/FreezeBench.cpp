// The freeze effects per stereo instance at 48 kHz in 64-sample blocks. The "realtime" counter
// is the fraction of one core that an instance takes.
#include "dsp/freeze/sfreeze/SpectralFreezeCore.h"
#include "dsp/freeze/vfreeze/VelvetFreezeCore.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#if defined(__SSE__) || defined(_M_X64)
#include <xmmintrin.h>
#endif

namespace
{

constexpr double rate = 48000.0;
constexpr int blk = 64;

void setFtz()
{
#if defined(__SSE__) || defined(_M_X64)
    _mm_setcsr(_mm_getcsr() | 0x8040u);
#endif
}

struct Signal
{
    std::vector<float> in = std::vector<float>(blk);
    std::vector<float> o0 = std::vector<float>(blk);
    std::vector<float> o1 = std::vector<float>(blk);
    const float* src[2] = {in.data(), in.data()};
    float* dst[2] = {o0.data(), o1.data()};
    long pos = 0;

    void next()
    {
        for (int i = 0; i < blk; ++i)
        {
            in[i] = float(0.3 * std::sin(0.057 * double(pos + i)) +
                          0.1 * std::sin(0.31 * double(pos + i)));
        }
        pos += blk;
    }
};

template <typename F> void reportRealtime(benchmark::State& state, F)
{
    const double audioSeconds = double(state.iterations()) * blk / rate;
    state.counters["realtime"] =
        benchmark::Counter(audioSeconds, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_SpectralFreezeStereo(benchmark::State& state)
{
    setFtz();
    const int nbrHeld = int(state.range(0));
    mfx::pi::sfreeze::SpectralFreezeCore core;
    core.reset(rate, blk);
    Signal sig;
    for (int s = 0; s < nbrHeld; ++s)
    {
        core.setSlot(s, true, 1.0f, 0.8f);
    }
    for (int b = 0; b < 200; ++b)
    {
        sig.next();
        core.process(sig.dst, sig.src, 2, 2, blk);
    }
    for (auto _ : state)
    {
        sig.next();
        core.process(sig.dst, sig.src, 2, 2, blk);
        benchmark::DoNotOptimize(sig.o0.data());
    }
    reportRealtime(state, 0);
}
BENCHMARK(BM_SpectralFreezeStereo)->Arg(0)->Arg(4);

void BM_VelvetFreezeStereo(benchmark::State& state)
{
    setFtz();
    const int nbrHeld = int(state.range(0));
    mfx::pi::vfreeze::VelvetFreezeCore core;
    core.reset(rate, blk);
    core.setGroupB(0.0f, 0.0f, 0, 0.25f, 32.0f);
    core.clearBuffers();
    Signal sig;
    for (int b = 0; b < 400; ++b)
    {
        sig.next();
        core.process(sig.dst, sig.src, 2, 2, blk);
    }
    for (int s = 0; s < nbrHeld; ++s)
    {
        core.setSlot(s, true, 1.0f);
    }
    for (auto _ : state)
    {
        sig.next();
        core.process(sig.dst, sig.src, 2, 2, blk);
        benchmark::DoNotOptimize(sig.o0.data());
    }
    reportRealtime(state, 0);
}
BENCHMARK(BM_VelvetFreezeStereo)->Arg(1)->Arg(4);

} // namespace
