/*
 * Times the 4x downsampler's processBlock against its processBlockGeneric on the same sine input,
 * at 64 and 1024 output samples per call, and reports the rate in output samples.
 */
#include "dsp/framework/iir/Downsampler4xSimd.h"
#include "dsp/framework/iir/HalfBandSets.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{

using namespace mfx::dsp::iir;

template <bool Vector> void run(benchmark::State& state)
{
    const int n = int(state.range(0));
    Downsampler4xSimd<3, 8> d;
    const Ovrspl4xCoefs& c = ovrspl4xCoefsDisto();
    d.setCoefs(c.stage42.data(), c.stage21.data());
    // Four input samples go in for each output sample: n = 64 reads 256 floats and writes 64.
    std::vector<float> src(size_t(4 * n));
    for (int i = 0; i < 4 * n; ++i)
        src[size_t(i)] = float(std::sin(0.01 * i));
    std::vector<float> dst(static_cast<size_t>(n));
    for (auto _ : state)
    {
        if (Vector)
            d.processBlock(dst.data(), src.data(), n);
        else
            d.processBlockGeneric(dst.data(), src.data(), n);
        benchmark::DoNotOptimize(dst[0]);
        // Makes the compiler treat all of dst as read, so that writes past dst[0] are not dropped.
        benchmark::ClobberMemory();
    }
    // Output samples per second.
    state.SetItemsProcessed(state.iterations() * n);
}

void Downsampler4x_Sse(benchmark::State& s)
{
    run<true>(s);
}
void Downsampler4x_Generic(benchmark::State& s)
{
    run<false>(s);
}

BENCHMARK(Downsampler4x_Sse)->Arg(64)->Arg(1024);
BENCHMARK(Downsampler4x_Generic)->Arg(64)->Arg(1024);

} // namespace
