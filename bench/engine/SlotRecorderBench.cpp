#include "engine/modules/YrxSlotRecorder.h"
#include "engine/shapes/CurveTable.h"
#include "engine/worker/BackgroundWorker.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <random>

namespace
{
constexpr double kRate = 48000.0;

// One block of the recorder with every switch off but "Record" (and one edge when asked).
void block(YrxSlotRecorder& r, bool record, bool reorderNote)
{
    float left[1] = {0.0f}, right[1] = {0.0f};
    const float dryWet = 1.0f;
    r.process(left, right, record, false, 0.05f, 0.1f, 0.5f, false, false, false, false, false,
              false, false, false, false, false, false, reorderNote, false, false, false, false,
              false, false, false, false, &dryWet, 0, true, 1);
}
} // namespace

// The take detection of one 256-frame analysis block (level scan, zero-crossing search, tape
// writes; with Magic Sens (argument 1) also sixteen 128-point FFTs and the flux) against the
// 5333 us that 256 frames last at 48 kHz: "cpu" is its share of a core in real time.
static void BM_SlotRecorderAnalyseBlock48k(benchmark::State& state)
{
    YrxSlotRecorder recorder(kRate);
    block(recorder, true, false);
    recorder.setThresholdsForTest(0.05f, 0.1f, 0.5f, state.range(0) == 1, true);
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> u(-0.5f, 0.5f);
    float* frames = recorder.analysisBlock();
    double seconds = 0.0;
    for (auto _ : state)
    {
        for (int i = 0; i < 2 * YrxSlotRecorder::kAnalysisFrames; ++i)
            frames[i] = u(rng);
        const auto start = std::chrono::steady_clock::now();
        recorder.analyseBlock();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(recorder.writePosition());
    }
    const double us = seconds * 1e6 / double(state.iterations());
    const double budgetUs = double(YrxSlotRecorder::kAnalysisFrames) / kRate * 1e6;
    state.counters["analyse_us"] = us;
    state.counters["budget_us"] = budgetUs;
    state.counters["cpu"] = us / budgetUs;
}
BENCHMARK(BM_SlotRecorderAnalyseBlock48k)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A reorder by note of 127 takes of 80000 frames (the most of a take that the pitch estimate
// reads), each a tone of its own note, on the background worker: "reorder_ms" for the whole
// job, "slot_ms" per take, against "audio_ms", the length of one take. The pitches are cleared
// before each run, so every run measures them all.
static void BM_SlotRecorderReorderByNote(benchmark::State& state)
{
    CurveTable curves;
    BackgroundWorker worker(curves);
    YrxSlotRecorder recorder(kRate);
    recorder.setServices(&worker, nullptr);
    constexpr int32_t kTakes = YrxSlotRecorder::kSlots - 1;
    constexpr int32_t kFrames = YrxSlotRecorder::kPitchMaxFrames;
    // Slot 0 is the target at construction: the takes go to slots 1 .. 127.
    float* tape = recorder.tapeFramesForTest();
    for (int32_t k = 1; k <= kTakes; ++k)
    {
        YrxSlot& s = recorder.slotForTest(k);
        s.used = true;
        s.start = (k - 1) * kFrames;
        s.end = s.start + kFrames;
        const double w =
            2.0 * std::acos(-1.0) * YrxSlotRecorder::noteFrequency(30 + k % 60) / kRate;
        for (int32_t i = 0; i < kFrames; ++i)
            tape[2 * size_t(s.start + i)] = tape[2 * size_t(s.start + i) + 1] =
                0.5f * float(std::sin(w * i));
    }
    double seconds = 0.0;
    for (auto _ : state)
    {
        for (int32_t k = 0; k < YrxSlotRecorder::kSlots; ++k)
            recorder.slotForTest(k).pitch = 0.0f;
        block(recorder, false, true);
        const auto start = std::chrono::steady_clock::now();
        worker.runPending();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        worker.deliverResults();
        block(recorder, false, false); // collects the keys and rewrites the list
    }
    const double ms = seconds * 1e3 / double(state.iterations());
    state.counters["reorder_ms"] = ms;
    state.counters["slot_ms"] = ms / kTakes;
    state.counters["audio_ms"] = double(kFrames) / kRate * 1e3;
}
BENCHMARK(BM_SlotRecorderReorderByNote)->Iterations(3)->Unit(benchmark::kMillisecond);
