// The 4096-point real transform, forward plus inverse, against FFTW's single-precision real
// transform of the same size in the same run.
#include "dsp/freeze/fft/RealFft.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#if defined(CORVANE_HAVE_FFTW3F)
#include <fftw3.h>
#endif

namespace
{

std::vector<float> benchNoise(int n)
{
    std::vector<float> v(n);
    uint32_t s = 12345u;
    for (auto& x : v)
    {
        s = s * 1664525u + 1013904223u;
        x = float(int32_t(s)) * (1.0f / 2147483648.0f);
    }
    return v;
}

template <int L> void BM_RealFftForwardInverse(benchmark::State& state)
{
    constexpr int n = 1 << L;
    mfx::dsp::fft::RealFft<L> fft;
    std::vector<float> x = benchNoise(n);
    std::vector<float> y(n);
    std::vector<float> back(n);
    for (auto _ : state)
    {
        fft.forward(y.data(), x.data());
        fft.inverse(y.data(), back.data());
        benchmark::DoNotOptimize(back.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK_TEMPLATE(BM_RealFftForwardInverse, 12);
BENCHMARK_TEMPLATE(BM_RealFftForwardInverse, 13);
BENCHMARK_TEMPLATE(BM_RealFftForwardInverse, 16);

#if defined(CORVANE_HAVE_FFTW3F)
void BM_Fftw3fForwardInverse4096(benchmark::State& state)
{
    constexpr int n = 4096;
    float* x = fftwf_alloc_real(n);
    float* back = fftwf_alloc_real(n);
    fftwf_complex* y = fftwf_alloc_complex(n / 2 + 1);
    fftwf_plan fwd = fftwf_plan_dft_r2c_1d(n, x, y, FFTW_MEASURE);
    fftwf_plan inv = fftwf_plan_dft_c2r_1d(n, y, back, FFTW_MEASURE);
    const std::vector<float> src = benchNoise(n);
    for (int i = 0; i < n; ++i)
    {
        x[i] = src[i];
    }
    for (auto _ : state)
    {
        fftwf_execute(fwd);
        fftwf_execute(inv);
        benchmark::DoNotOptimize(back);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
    fftwf_destroy_plan(fwd);
    fftwf_destroy_plan(inv);
    fftwf_free(y);
    fftwf_free(back);
    fftwf_free(x);
}
BENCHMARK(BM_Fftw3fForwardInverse4096);
#endif

} // namespace
