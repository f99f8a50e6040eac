// The real transforms, forward plus inverse.
#include "dsp/freeze/fft/RealFft.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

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


} // namespace
