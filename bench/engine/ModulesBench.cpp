// The chain's own effect modules at 48 kHz in 64-sample sub-blocks, each driven the way its unit
// drives it (FxUnitDsp, with the type's default parameters and the wet mix at its widest), with
// the delay, the first module built, as the reference in the same run. The "cpu" counter is the
// fraction of one core that one module takes in real time.
#include "engine/modules/DistortionModule.h"
#include "engine/modules/FilterModule.h"
#include "engine/modules/NoiseBleachModule.h"
#include "engine/modules/Wendle_FX_Delay.h"
#include "engine/shapes/CurveTable.h"
#include "engine/shapes/Shape.h"
#include "engine/units/FxTypeTable.h"
#include "engine/units/FxUnitDsp.h"
#include "tests/support/FlushToZero.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{

constexpr double rate = 48000.0;
constexpr int blk = 64;

CurveTable& curveTable()
{
    static CurveTable table;
    return table;
}

// moving: a parameter that sweeps through each sub-block (varies 1), or -1.
void runModule(benchmark::State& state, int32_t type, std::vector<std::pair<int, float>> settings,
               int moving = -1)
{
    const testsupport::FlushToZero ftz;
    FxUnitDsp dsp(type);
    dsp.create(rate, &curveTable());
    dsp.setSampleRate(rate, 0);
    const int n = fxtable::paramCount(type);
    std::vector<float> values(static_cast<size_t>(n) * 64);
    std::vector<FxParamBlock> blocks(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
    {
        blocks[size_t(i)] = {&values[size_t(i) * 64], 0};
        std::fill_n(&values[size_t(i) * 64], 64, fxtable::findParam(type, i)->defaultValue);
    }
    for (const auto& s : settings)
        std::fill_n(&values[size_t(s.first) * 64], 64, s.second);
    if (moving >= 0)
    {
        blocks[size_t(moving)].varies = 1;
        for (int k = 0; k < 64; ++k)
            values[size_t(moving) * 64 + size_t(k)] = 0.4f + 0.004f * float(k);
    }

    Shape shape; // the distortion's transfer curve: three bent segments, gain 2
    shape.segments = {ShapeSegment(0.0f, 0.0f, 0.2f, 0.9f, 0.3f, 0.6f),
                      ShapeSegment(0.3f, 0.6f, 0.7f, 0.2f, 0.7f, 0.4f),
                      ShapeSegment(0.7f, 0.4f, 0.5f, 0.5f, 1.0f, 0.9f)};
    shape.SP = 2.0f;
    shape.ST = 0.3f;
    std::unique_ptr<Shape> display;
    FxBlockInputs in;
    in.firstCurve = &shape;
    in.displayTarget = &display;

    std::vector<float> signal(48000);
    for (size_t i = 0; i < signal.size(); ++i)
        signal[i] = float(0.3 * std::sin(0.057 * double(i)) + 0.1 * std::sin(0.31 * double(i)));
    float left[blk], right[blk];
    size_t pos = 0;
    auto block = [&]
    {
        for (int k = 0; k < blk; ++k)
            left[k] = right[k] = signal[(pos + size_t(k)) % signal.size()];
        pos += blk;
        Shape* made = nullptr;
        dsp.process(left, right, blocks.data(), in, blk, made);
    };
    for (int b = 0; b < 200; ++b) // past the fade-in and the first crossfade
        block();
    for (auto _ : state)
    {
        block();
        benchmark::DoNotOptimize(left);
        benchmark::ClobberMemory();
    }
    const double audioSeconds = double(state.iterations()) * blk / rate;
    state.counters["cpu"] =
        benchmark::Counter(audioSeconds, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_ModuleDelay48k(benchmark::State& state)
{
    runModule(state, FxTypeId::delay, {{0, 0.3f}, {2, 0.5f}});
}
BENCHMARK(BM_ModuleDelay48k);

void BM_ModuleFlangerChorus48k(benchmark::State& state)
{
    runModule(state, FxTypeId::flangerChorus, {{1, 0.5f}});
}
BENCHMARK(BM_ModuleFlangerChorus48k);

void BM_ModulePhaser48k(benchmark::State& state)
{
    runModule(state, FxTypeId::phaser, {{1, 0.5f}});
}
BENCHMARK(BM_ModulePhaser48k);

void BM_ModuleReverb48k(benchmark::State& state)
{
    runModule(state, FxTypeId::reverb, {{1, 0.3f}, {2, 0.5f}});
}
BENCHMARK(BM_ModuleReverb48k);

void BM_ModuleAmbrelo48k(benchmark::State& state)
{
    runModule(state, FxTypeId::ambrelo, {{2, 0.3f}, {7, 0.5f}});
}
BENCHMARK(BM_ModuleAmbrelo48k);

void BM_ModuleBitSamplerate48k(benchmark::State& state)
{
    runModule(state, FxTypeId::bitSamplerate, {{2, 0.5f}, {4, 0.5f}});
}
BENCHMARK(BM_ModuleBitSamplerate48k);

void BM_ModuleDistortion48k(benchmark::State& state)
{
    runModule(state, FxTypeId::distortion, {{13, 0.5f}});
}
BENCHMARK(BM_ModuleDistortion48k);

// The filter's engines ("Type" choice k of 15 is k / 14) with a cutoff that moves through every
// sub-block, the state-variable pair's worst case (a design every 17 samples), and the all-pass
// stage on top.
void runFilter(benchmark::State& state, int choice, bool allPass)
{
    std::vector<std::pair<int, float>> settings = {{2, float(choice) / 14.0f}, {10, 0.7f}};
    if (allPass)
        settings.insert(settings.end(), {{6, 0.5f}, {7, 0.4f}, {9, 0.7f}});
    runModule(state, FxTypeId::filter, settings, 0);
}
void BM_ModuleFilterStateVariable48k(benchmark::State& state)
{
    runFilter(state, 0, false);
}
BENCHMARK(BM_ModuleFilterStateVariable48k);
void BM_ModuleFilterLadder48k(benchmark::State& state)
{
    runFilter(state, 3, false);
}
BENCHMARK(BM_ModuleFilterLadder48k);
void BM_ModuleFilterVowel48k(benchmark::State& state)
{
    runFilter(state, 13, false);
}
BENCHMARK(BM_ModuleFilterVowel48k);
void BM_ModuleFilterStateVariableAllPass48k(benchmark::State& state)
{
    runFilter(state, 0, true);
}
BENCHMARK(BM_ModuleFilterStateVariableAllPass48k);

// The noise gate with every band's threshold in the signal's range, so that the gates move, and
// a partial mix.
void BM_ModuleNoiseBleach48k(benchmark::State& state)
{
    runModule(state, FxTypeId::noiseBleach,
              {{0, 0.3f},
               {2, 0.3f},
               {4, 0.3f},
               {6, 0.3f},
               {8, 0.3f},
               {10, 0.3f},
               {12, 0.3f},
               {14, 0.3f},
               {32, 0.7f}});
}
BENCHMARK(BM_ModuleNoiseBleach48k);

} // namespace
