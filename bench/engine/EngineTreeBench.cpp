#include "engine/shapes/CurveTable.h"
#include "engine/shapes/ShapeGeneratorEngine.h"
#include "plugin/engine/EngineNode.h"
#include "plugin/engine/TriggerWords.h"
#include "plugin/params/HostParameters.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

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
