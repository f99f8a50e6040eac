#include "engine/shapes/CurveTable.h"
#include "engine/shapes/ShapeGeneratorEngine.h"
#include "engine/units/FxUnit.h"
#include "plugin/engine/EngineNode.h"
#include "plugin/engine/TriggerWords.h"
#include "plugin/params/HostParameters.h"
#include "tests/support/FlushToZero.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

// One sub-block of the tree that the built-in content definition builds: the root's engines of
// every unit parameter and the twelve units in chain order. The argument is the sub-block's
// length: 64 for hosts with large blocks, 1 for hosts that call with one sample at a time,
// where the pass's fixed cost is all there is.
static void BM_DefaultTreeSubBlock(benchmark::State& state)
{
    CurveTable table;
    std::vector<ShapeGeneratorEngine*> shared;
    auto root = std::make_unique<EngineNode>(0, 0, -1, &table, &shared, nullptr);
    root->prepare(44100.0, 0);
    root->loadContentDefinitionFrom(juce::File(), &shared);
    root->rebuild(false);

    float left[64], right[64], dryLeft[64], dryRight[64];
    for (int i = 0; i < 64; ++i)
        left[i] = right[i] = 0.25f * std::sin(0.05f * static_cast<float>(i));
    juce::AudioPlayHead::CurrentPositionInfo position;
    position.isPlaying = true;
    TriggerWords triggers;
    juce::MidiBuffer midi;
    bool followHostStop = false;
    const int count = int(state.range(0));
    for (auto _ : state)
    {
        std::copy(left, left + count, dryLeft);
        std::copy(right, right + count, dryRight);
        triggers.clear();
        float report = 0.0f;
        benchmark::DoNotOptimize(root->process(false, position, left, right, nullptr, nullptr,
                                               dryLeft, dryRight, triggers, &followHostStop, midi,
                                               0, count, &report));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * count);
    std::vector<ParamMapEntry*>* list = root->hostParameters;
    root.reset();
    deleteUnregisteredHostParameters(list);
}
BENCHMARK(BM_DefaultTreeSubBlock)->Arg(64)->Arg(1);

namespace
{
// The tree the built-in content definition builds, with its buffers and a sung voice to feed it
// (a 220 Hz tone with its first eight harmonics and a slow vibrato, peaking near -10 dBFS).
struct BuiltInTree
{
    static constexpr double kRate = 44100.0;

    CurveTable table;
    std::vector<ShapeGeneratorEngine*> shared;
    std::unique_ptr<EngineNode> root;
    std::vector<float> voice;
    size_t at = 0;
    float left[64] = {}, right[64] = {}, dryLeft[64] = {}, dryRight[64] = {};
    juce::AudioPlayHead::CurrentPositionInfo position;
    TriggerWords triggers;
    juce::MidiBuffer midi;
    bool followHostStop = false;

    BuiltInTree()
    {
        root = std::make_unique<EngineNode>(0, 0, -1, &table, &shared, nullptr);
        root->prepare(kRate, 0);
        root->loadContentDefinitionFrom(juce::File(), &shared);
        root->rebuild(false);
        position.resetToDefault();
        position.isPlaying = true;
        voice.resize(size_t(kRate));
        for (size_t i = 0; i < voice.size(); ++i)
        {
            const double t = double(i) / kRate;
            const double phase = 2.0 * M_PI * (220.0 * t + 0.6 * std::sin(2.0 * M_PI * 5.0 * t));
            double v = 0.0;
            for (int h = 1; h <= 8; ++h)
                v += std::sin(double(h) * phase) / double(h);
            voice[i] = float(0.15 * v);
        }
    }
    ~BuiltInTree()
    {
        std::vector<ParamMapEntry*>* list = root->hostParameters;
        root.reset();
        deleteUnregisteredHostParameters(list);
    }

    // The next count samples of the voice into the buffers, and the dry copies, as the
    // processor leaves them before an active pass.
    void feed(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            left[i] = right[i] = voice[at];
            at = (at + 1) % voice.size();
        }
        std::copy(left, left + count, dryLeft);
        std::copy(right, right + count, dryRight);
        triggers.clear();
    }

    double pass(int count)
    {
        float report = 0.0f;
        return root->process(false, position, left, right, nullptr, nullptr, dryLeft, dryRight,
                             triggers, &followHostStop, midi, 0, count, &report);
    }

    // The generator pass alone: what the units are given.
    void generators(int count)
    {
        root->runShapeGenerators(position, left, right, triggers.words.data(), count);
    }

    // The units alone, in chain order, with what the generators left: the rest of the pass.
    void units(int count)
    {
        float report = 0.0f;
        double result = 0.0;
        for (EngineNode* child : *root->children)
        {
            const double r = child->unit->processBlock(
                left, right, nullptr, nullptr, dryLeft, dryRight, triggers.words.data(), position,
                &followHostStop, position.isPlaying, midi, 0, &report, count);
            if (r != 0.0)
                result = r;
        }
        if (result != 0.0)
            for (EngineNode* child : *root->children)
                child->setUnitFeedback(result);
    }
};

double nowUs()
{
    using namespace std::chrono;
    return double(duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count()) *
           1e-3;
}
} // namespace

// The whole pass of one sub-block of n samples (64 or 1) against the units of the chain timed
// alone, in the same loop: two copies of the built-in tree take the same voice; one runs the pass
// as the processor does, the other its generators untimed and then its units timed, so that each
// unit there sees exactly what it sees in the pass. "pass_us" and "units_us" per sub-block, and
// "ratio" (pass over units): what the pass costs beyond the effects themselves; "generators_us",
// the other copy's generator pass, is most of that.
static void BM_DefaultTreePassAgainstUnits(benchmark::State& state)
{
    const testsupport::FlushToZero ftz;
    const int count = int(state.range(0));
    BuiltInTree whole, alone;
    // A quarter second, so that the definition's generators have settled.
    for (int done = 0; done < int(BuiltInTree::kRate / 4); done += count)
    {
        whole.feed(count);
        whole.pass(count);
        alone.feed(count);
        alone.generators(count);
        alone.units(count);
    }
    double passUs = 0.0;
    double generatorsUs = 0.0;
    double unitsUs = 0.0;
    for (auto _ : state)
    {
        whole.feed(count);
        const double t0 = nowUs();
        benchmark::DoNotOptimize(whole.pass(count));
        const double t1 = nowUs();
        alone.feed(count);
        const double t2 = nowUs();
        alone.generators(count);
        const double t3 = nowUs();
        alone.units(count);
        const double t4 = nowUs();
        benchmark::ClobberMemory();
        passUs += t1 - t0;
        generatorsUs += t3 - t2;
        unitsUs += t4 - t3;
    }
    const double n = double(state.iterations());
    state.counters["pass_us"] = passUs / n;
    state.counters["generators_us"] = generatorsUs / n;
    state.counters["units_us"] = unitsUs / n;
    state.counters["ratio"] = passUs / unitsUs;
}
BENCHMARK(BM_DefaultTreePassAgainstUnits)->Arg(64)->Arg(1);
