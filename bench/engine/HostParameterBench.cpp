// Polling the host parameters of the built-in content definition, as every block does, against
// the whole block it is part of (512 samples at 44.1 kHz through the processor, measured in the
// same run). The "cpu" counter is the fraction of one core that it takes in real time.

#include "plugin/VexoAudioProcessor.h"
#include "plugin/params/ParamMapEntry.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{

constexpr double rate = 44100.0;
constexpr int blockSize = 512;

void countRealTime(benchmark::State& state)
{
    state.counters["cpu"] =
        benchmark::Counter(double(state.iterations()) * blockSize / rate,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Nothing moved: what every block pays.
void BM_PollHostParametersUnchanged(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    VexoAudioProcessor processor;
    processor.root->pollHostParameters(true, true);
    for (auto _ : state)
        processor.root->pollHostParameters(false, true);
    countRealTime(state);
}
BENCHMARK(BM_PollHostParametersUnchanged);

// One float parameter moves every block (an automation ramp): its generator and its value text,
// with the reply record that carries the text.
void BM_PollHostParametersOneMoving(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    VexoAudioProcessor processor;
    auto* mix = (*processor.hostParameters)[1]->floatParameter;
    CommandBatch replies;
    replies.reserve(1024);
    float v = 0.0f;
    for (auto _ : state)
    {
        v = v < 0.99f ? v + 0.001f : 0.0f;
        mix->setValueNotifyingHost(v);
        processor.root->pollHostParameters(false, true);
        state.PauseTiming();
        processor.root->moveCommandsTo(replies);
        discardUnseenBatch(replies);
        state.ResumeTiming();
    }
    countRealTime(state);
}
BENCHMARK(BM_PollHostParametersOneMoving);

// The reference: a whole block through the processor with the built-in chain.
void BM_ProcessorBlock(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    VexoAudioProcessor processor;
    processor.prepareToPlay(rate, blockSize);
    juce::AudioBuffer<float> buffer(2, blockSize);
    juce::MidiBuffer midi;
    long n = 0;
    for (auto _ : state)
    {
        for (int i = 0; i < blockSize; ++i, ++n)
        {
            const float x = 0.25f * std::sin(0.05f * float(n % 100000));
            buffer.setSample(0, i, x);
            buffer.setSample(1, i, x);
        }
        processor.processBlock(buffer, midi);
    }
    countRealTime(state);
}
BENCHMARK(BM_ProcessorBlock);

} // namespace
