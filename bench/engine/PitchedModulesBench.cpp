// The pitched modulators (ring/amp modulation, Tandrel, Flux) at 48 kHz in 64-sample sub-blocks,
// each in its RING, OSC and FLUX modes and driven the way its unit drives it (FxUnitDsp, a grid
// tick every 4096 samples), against real time, with the delay module timed in the same loop as
// the reference. Counters: module_us and delay_us per sub-block, ratio (module over delay) and
// cpu (the fraction of one core that the module takes in real time). Also the construction of
// one ring/amp module, with its 78 mip-mapped readers.
#include "engine/modules/RingAmpModModule.h"
#include "engine/units/FxTypeTable.h"
#include "engine/units/FxUnitDsp.h"
#include "tests/support/FlushToZero.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

namespace
{

constexpr double rate = 48000.0;
constexpr int blk = 64;

struct Driven
{
    Driven(int32_t type, const std::vector<std::pair<int, float>>& settings)
        : dsp(type), values(size_t(fxtable::paramCount(type)) * 64),
          blocks(size_t(fxtable::paramCount(type)))
    {
        dsp.create(rate, nullptr);
        dsp.setSampleRate(rate, 0);
        for (size_t i = 0; i < blocks.size(); ++i)
        {
            blocks[i] = {&values[i * 64], 0};
            std::fill_n(&values[i * 64], 64, fxtable::findParam(type, int(i))->defaultValue);
        }
        for (const auto& s : settings)
            std::fill_n(&values[size_t(s.first) * 64], 64, s.second);
    }
    void block(float* l, float* r)
    {
        std::fill(std::begin(flags), std::end(flags), 0);
        if (samples % 4096 == 0)
            flags[66] = flags[0] = 0x100;
        samples += blk;
        FxBlockInputs in;
        in.triggers = flags;
        Shape* made = nullptr;
        dsp.process(l, r, blocks.data(), in, blk, made);
    }
    FxUnitDsp dsp;
    std::vector<float> values;
    std::vector<FxParamBlock> blocks;
    int32_t flags[67] = {};
    int64_t samples = 0;
};

void run(benchmark::State& state, int32_t type, const std::vector<std::pair<int, float>>& settings)
{
    const testsupport::FlushToZero ftz;
    Driven module(type, settings);
    Driven delay(FxTypeId::delay, {{0, 0.3f}, {2, 0.5f}});
    std::vector<float> signal(48000);
    for (size_t i = 0; i < signal.size(); ++i)
        signal[i] = float(0.3 * std::sin(0.057 * double(i)) + 0.1 * std::sin(0.31 * double(i)));
    float l[blk], r[blk], dl[blk], dr[blk];
    size_t pos = 0;
    auto fill = [&](float* a, float* b)
    {
        for (int k = 0; k < blk; ++k)
            a[k] = b[k] = signal[(pos + size_t(k)) % signal.size()];
    };
    for (int b = 0; b < 400; ++b, pos += blk) // past the fades and the first grains
    {
        fill(l, r);
        module.block(l, r);
        fill(dl, dr);
        delay.block(dl, dr);
    }
    using clock = std::chrono::steady_clock;
    clock::duration moduleTime{}, delayTime{};
    for (auto _ : state)
    {
        fill(l, r);
        fill(dl, dr);
        const auto t0 = clock::now();
        module.block(l, r);
        const auto t1 = clock::now();
        delay.block(dl, dr);
        const auto t2 = clock::now();
        moduleTime += t1 - t0;
        delayTime += t2 - t1;
        pos += blk;
        benchmark::DoNotOptimize(l);
        benchmark::DoNotOptimize(dl);
        benchmark::ClobberMemory();
    }
    const double n = double(state.iterations());
    const double moduleUs = std::chrono::duration<double, std::micro>(moduleTime).count() / n;
    const double delayUs = std::chrono::duration<double, std::micro>(delayTime).count() / n;
    state.counters["module_us"] = moduleUs;
    state.counters["delay_us"] = delayUs;
    state.counters["ratio"] = moduleUs / delayUs;
    state.counters["cpu"] = moduleUs / (1e6 * blk / rate);
}

float mode(int m)
{
    return float(m) / 6.0f;
}

// Ring/amp: "Modulation" is parameter 5; note 0.5 (note 64); Dry/Wet 0.5.
void BM_RingAmpModRing48k(benchmark::State& s)
{
    run(s, FxTypeId::ringAmpMod, {{0, 0.5f}, {5, mode(1)}, {6, 0.5f}});
}
void BM_RingAmpModOsc48k(benchmark::State& s)
{
    run(s, FxTypeId::ringAmpMod, {{0, 0.5f}, {5, mode(5)}, {6, 0.5f}});
}
void BM_RingAmpModFlux48k(benchmark::State& s)
{
    run(s, FxTypeId::ringAmpMod, {{0, 0.5f}, {5, mode(3)}, {6, 0.5f}, {9, 0.5f}});
}
// Tandrel: "MOD" is parameter 0, "Trigs" 7 cuts on 0x100, some "O.Noise".
void BM_TandrelRing48k(benchmark::State& s)
{
    run(s, FxTypeId::tandrel, {{0, mode(1)}, {1, 0.5f}, {3, 0.2f}, {15, 0.5f}});
}
void BM_TandrelOsc48k(benchmark::State& s)
{
    run(s, FxTypeId::tandrel, {{0, mode(5)}, {1, 0.5f}, {3, 0.2f}, {15, 0.5f}});
}
void BM_TandrelFlux48k(benchmark::State& s)
{
    run(s, FxTypeId::tandrel,
        {{0, mode(3)}, {1, 0.5f}, {3, 0.2f}, {6, 7.0f / 13.0f}, {8, 0.5f}, {15, 0.5f}});
}
// Flux has only its FLUX mode: "Trigs" 7, some "Flux" and "Noise".
void BM_Flux48k(benchmark::State& s)
{
    run(s, FxTypeId::flux, {{0, 0.5f}, {3, 0.2f}, {5, 7.0f / 13.0f}, {7, 0.5f}, {9, 0.5f}});
}
BENCHMARK(BM_RingAmpModRing48k);
BENCHMARK(BM_RingAmpModOsc48k);
BENCHMARK(BM_RingAmpModFlux48k);
BENCHMARK(BM_TandrelRing48k);
BENCHMARK(BM_TandrelOsc48k);
BENCHMARK(BM_TandrelFlux48k);
BENCHMARK(BM_Flux48k);

// Building one ring/amp module: the wavetables are copied (built once per process, before the
// loop), 78 mip-maps of 12 levels and 78 interpolator packs are made.
void BM_RingAmpModConstruction(benchmark::State& state)
{
    std::make_unique<RingAmpModModule>(rate, 64, nullptr); // the process-wide tables
    for (auto _ : state)
    {
        auto m = std::make_unique<RingAmpModModule>(rate, 64, nullptr);
        m->setSampleRate(rate);
        benchmark::DoNotOptimize(m.get());
    }
}
BENCHMARK(BM_RingAmpModConstruction)->Unit(benchmark::kMillisecond);

} // namespace
