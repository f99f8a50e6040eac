// The cost of each processBlock call of the built VST3, loaded through the host kit the way a
// host loads it, set against the block's own duration (its budget in real time). A hop of the
// spectral freeze makes single blocks much dearer than the others, so the distribution counts:
// "p50_us", "p99_us" and "max_us" per block, "budget_us" the block's duration, "p99_x" and
// "max_x" the same two over the budget, and "rt" the whole run's time over the audio's.
//
// Arguments: sample rate, host block size, freeze (0 the built-in definition as it starts, 1 the
// demo's freeze: the host automates FREEZE on at 2 s, with FREEZE GAIN at 70 %, and the blocks
// are measured while it holds).
// CORVANE_BENCH_PLUGIN points the benchmark at another VST3 bundle, so that two builds can be
// measured by the same code. One iteration renders a second of audio; read the medians of
// --benchmark_repetitions.
#include "tools/hostkit/HostKit.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

namespace
{

constexpr double kBpm = 120.0;

juce::File pluginFile()
{
    const char* env = std::getenv("CORVANE_BENCH_PLUGIN");
    return juce::File(env != nullptr ? juce::String(env) : juce::String(CORVANE_VST3_PATH));
}

double nowUs()
{
    using namespace std::chrono;
    return double(duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count()) *
           1e-3;
}

struct Run
{
    std::vector<double> costs; // microseconds per block, the measured part only
    double totalUs = 0.0;
};

// The demo's automation: FREEZE on from this time, FREEZE GAIN at 70 % throughout.
constexpr double kFreezeAt = 2.0;

// Feeds the demo voice from `start` seconds of input in blocks of `block`; blocks from
// `measureFrom` seconds on are timed. With `frozen` the host automates the freeze as the demo
// does.
bool render(juce::AudioPluginInstance& plugin, double rate, int block, double warmSeconds,
            double measureSeconds, bool frozen, Run& run, juce::String& error)
{
    juce::AudioProcessorParameter* freeze = hostkit::findParameter(plugin, "FREEZE");
    juce::AudioProcessorParameter* gain = hostkit::findParameter(plugin, "FREEZE GAIN");
    if (frozen && (freeze == nullptr || gain == nullptr))
    {
        error = "no FREEZE or FREEZE GAIN parameter";
        return false;
    }
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add(juce::AudioChannelSet::stereo());
    layout.outputBuses.add(juce::AudioChannelSet::stereo());
    if (!plugin.setBusesLayout(layout))
    {
        error = "stereo layout refused";
        return false;
    }
    hostkit::MovingPlayHead playHead(kBpm, rate);
    plugin.setPlayHead(&playHead);
    plugin.setNonRealtime(false);
    plugin.prepareToPlay(rate, block);

    const juce::AudioBuffer<float> voice =
        hostkit::makeDemoVoice(rate, warmSeconds + measureSeconds, 2);
    const int total = voice.getNumSamples();
    const int measureFrom = int(warmSeconds * rate);
    juce::AudioBuffer<float> buffer(2, block);
    juce::MidiBuffer midi;
    run.costs.clear();
    run.costs.reserve(size_t(measureSeconds * rate / block) + 1);
    if (frozen)
    {
        freeze->setValue(0.0f);
        gain->setValue(0.7f);
    }
    for (int start = 0; start + block <= total; start += block)
    {
        if (frozen && start >= int(kFreezeAt * rate) && start < int(kFreezeAt * rate) + block)
            freeze->setValue(1.0f);
        for (int c = 0; c < 2; ++c)
            buffer.copyFrom(c, 0, voice, c, start, block);
        midi.clear();
        const double t0 = nowUs();
        plugin.processBlock(buffer, midi);
        const double t1 = nowUs();
        playHead.advance(block);
        if (start >= measureFrom)
        {
            run.costs.push_back(t1 - t0);
            run.totalUs += t1 - t0;
        }
    }
    plugin.releaseResources();
    plugin.setPlayHead(nullptr);
    return true;
}

double quantile(std::vector<double> v, double q)
{
    const size_t k = std::min(v.size() - 1, size_t(q * double(v.size() - 1) + 0.5));
    std::nth_element(v.begin(), v.begin() + long(k), v.end());
    return v[k];
}

void BM_PluginBlockCost(benchmark::State& state)
{
    const double rate = double(state.range(0));
    const int block = int(state.range(1));
    const bool frozen = state.range(2) == 1;

    const hostkit::AppDataRoot root({}, true);
    juce::String error;
    auto plugin = hostkit::loadPlugin(pluginFile(), rate, block, error);
    if (plugin == nullptr)
    {
        state.SkipWithError(error.toRawUTF8());
        return;
    }

    // The demo freeze holds from 2 s; the built-in definition settles in a quarter second.
    const double warm = frozen ? kFreezeAt + 0.5 : 0.25;
    Run run;
    std::vector<double> all;
    double totalUs = 0.0;
    double audioUs = 0.0;
    for (auto _ : state)
    {
        if (!render(*plugin, rate, block, warm, 1.0, frozen, run, error))
        {
            state.SkipWithError(error.toRawUTF8());
            return;
        }
        all.insert(all.end(), run.costs.begin(), run.costs.end());
        totalUs += run.totalUs;
        audioUs += double(run.costs.size()) * block / rate * 1e6;
        run.totalUs = 0.0;
    }
    const double budget = block / rate * 1e6;
    const double p99 = quantile(all, 0.99);
    const double max = *std::max_element(all.begin(), all.end());
    state.counters["p50_us"] = quantile(all, 0.5);
    state.counters["p99_us"] = p99;
    state.counters["max_us"] = max;
    state.counters["budget_us"] = budget;
    state.counters["p99_x"] = p99 / budget;
    state.counters["max_x"] = max / budget;
    state.counters["rt"] = totalUs / audioUs;
}

void blockArgs(benchmark::internal::Benchmark* b)
{
    for (int frozen : {0, 1})
        for (int rate : {44100, 96000, 192000})
            for (int block : {64, 1})
                b->Args({rate, block, frozen});
}
BENCHMARK(BM_PluginBlockCost)->Apply(blockArgs)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

// JUCE lives for the whole run: loading a plug-in needs it, and it must go before the statics.
int main(int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI juceInit;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
