// Our real FFT against FFTW's best plan, 4096 to 65536 points, forward and inverse. Each
// iteration times one transform of ours and one of FFTW's, so both see the same machine load.
// Counters: "ours_us" and "fftw_us" per transform and their "ratio" (ours / FFTW); the
// benchmark's own time covers the pair. The argument is the instruction set of ours (1 SSE2,
// 2 AVX), every one this processor runs. Run with --benchmark_repetitions and read the medians.
#include "bench/dsp/FftwReference.h"
#include "dsp/freeze/fft/RealFft.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{

template <int L, bool Inverse> void BM_RealFftVsFftw(benchmark::State& state)
{
    constexpr int n = 1 << L;
    const auto level = static_cast<mfx::dsp::fft::SimdLevel>(state.range(0));
    mfx::dsp::fft::RealFft<L> fft(level);
    if (fft.getSimdLevel() != level)
    {
        state.SkipWithError("instruction set not available");
        return;
    }
    bench::FftwReal ref(n, Inverse);
    const std::vector<float> x = bench::noise(n);
    std::vector<float> spectrum(n);
    fft.forward(spectrum.data(), x.data());
    std::vector<float> out(n);
    double ours = 0.0;
    double theirs = 0.0;
    for (auto _ : state)
    {
        const double t0 = bench::nowNs();
        if constexpr (Inverse)
            fft.inverse(spectrum.data(), out.data());
        else
            fft.forward(out.data(), x.data());
        const double t1 = bench::nowNs();
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
        ours += t1 - t0;
        theirs += ref.run();
        benchmark::DoNotOptimize(ref.output());
    }
    const double it = double(state.iterations());
    state.counters["ours_us"] = ours / it * 1e-3;
    state.counters["fftw_us"] = theirs / it * 1e-3;
    state.counters["ratio"] = theirs > 0.0 ? ours / theirs : 0.0;
}

const int widest = int(mfx::dsp::fft::bestSimdLevel());

#define CORVANE_FFT_BENCH(L)                                                                       \
    BENCHMARK_TEMPLATE(BM_RealFftVsFftw, L, false)                                                 \
        ->Name("BM_RealFftForwardVsFftw/" #L)                                                      \
        ->DenseRange(1, widest);                                                                   \
    BENCHMARK_TEMPLATE(BM_RealFftVsFftw, L, true)                                                  \
        ->Name("BM_RealFftInverseVsFftw/" #L)                                                      \
        ->DenseRange(1, widest)

CORVANE_FFT_BENCH(12);
CORVANE_FFT_BENCH(13);
CORVANE_FFT_BENCH(14);
CORVANE_FFT_BENCH(15);
CORVANE_FFT_BENCH(16);

} // namespace
