// What a save and a load of the state cost the audio thread: the engine side of each, applied at
// the start of a block under the exchange gate (the copy out of the tree for a save, the staged
// state taken in for a load), against BM_ProcessorBlock, a whole 512-sample block through the
// processor in the same run (HostParameterBench.cpp). The counter "block_share" is the part of
// one 512-sample block at 44.1 kHz that the step takes in real time.

#include "plugin/VexoAudioProcessor.h"
#include "plugin/state/EngineState.h"

#include <benchmark/benchmark.h>

namespace
{

constexpr double rate = 44100.0;
constexpr int blockSize = 512;

void countBlockShare(benchmark::State& state)
{
    state.counters["block_share"] =
        benchmark::Counter(double(state.iterations()) * blockSize / rate,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The copy a save takes out of the built-in definition's tree.
void BM_StateCaptureOnTheAudioThread(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    VexoAudioProcessor processor;
    StateSnapshot snapshot;
    while (!snapshot.capture(*processor.root, 0, true))
        snapshot.grow();
    for (auto _ : state)
        benchmark::DoNotOptimize(snapshot.capture(*processor.root, 0, true));
    countBlockShare(state);
}
BENCHMARK(BM_StateCaptureOnTheAudioThread);

// A preset file's state taken in (the exposed positions reset, then every element applied);
// staging it, on the message thread, is outside the timing.
void BM_StagedLoadOnTheAudioThread(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    VexoAudioProcessor processor;
    juce::XmlElement preset("PRESET");
    processor.root->writeStateXml(preset, 0, false);
    const bool locks[numUserLockFlags] = {};
    for (auto _ : state)
    {
        state.PauseTiming();
        auto staged = StagedState::stage(preset.getFirstChildElement());
        state.ResumeTiming();
        processor.root->resetExposedPositions(locks);
        staged->apply(*processor.root, true, locks);
        state.PauseTiming();
        staged.reset();
        state.ResumeTiming();
    }
    countBlockShare(state);
}
BENCHMARK(BM_StagedLoadOnTheAudioThread);

} // namespace
