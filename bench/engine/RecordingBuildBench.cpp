#include "engine/shapes/CurveTable.h"
#include "engine/shapes/RecordingBuild.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>

// The background worker's build of a recorded shape: 512 cells of a sine recorded by an LFO fast
// enough for the full five smoothing passes, replacing the default line. Argument 0: every cell
// recorded (flat runs merged); 1: a quarter of the cells not recorded (filled from the old
// shape). The reference is the time the audio thread has for one 64-sample sub-block at 48 kHz:
// the build runs on the worker, and "ratio" says for how many sub-blocks' time it keeps the
// worker busy.
static void BM_RecordedShapeBuild(benchmark::State& state)
{
    CurveTable curves;
    RecordingBuild build;
    const bool holes = state.range(0) == 1;
    build.phaseStep = 1e-4; // five passes
    build.librarySize = 1;
    build.index = 0;
    build.morphMode = 1;
    build.hasReference[RecordingBuild::kReplaced] = true;
    build.references[RecordingBuild::kReplaced] = Shape::makeDefault();
    build.recStart = build.recLast = RecordingBuild::kCells - 1; // no tail to drop
    double seconds = 0.0;
    for (auto _ : state)
    {
        for (int c = 0; c < RecordingBuild::kCells; ++c)
            build.cells[c] = holes && c >= 200 && c < 328
                                 ? -1.0f
                                 : 0.5f + 0.4f * std::sin(6.2831853f * (c + 0.5f) / 512.0f);
        const auto start = std::chrono::steady_clock::now();
        buildRecordedShape(build, curves);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(build.shape.get());
    }
    const double buildUs = seconds * 1e6 / static_cast<double>(state.iterations());
    const double subBlockUs = 64.0 / 48000.0 * 1e6;
    state.counters["build_us"] = buildUs;
    state.counters["subblock_us"] = subBlockUs;
    state.counters["ratio"] = buildUs / subBlockUs;
    state.counters["segments"] = static_cast<double>(build.shape->getNumSegments());
}
BENCHMARK(BM_RecordedShapeBuild)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
