/*
 * Times one 64-sample pass over shape generator engines, first for a single engine and then for a
 * large chain. Both benchmarks fill a BenchNode with generators, bind an engine to the ones
 * standing for unit parameters, and only then connect the engines, since connecting is given the
 * finished generator list. Each run() prepares the chains of all unit engines before processing
 * them. One run() ahead of the timed loop uses up the rebuild flag, so the loop measures the
 * steady state.
 */
#include "engine/shapes/CurveTable.h"
#include "engine/shapes/ShapeGenerator.h"
#include "engine/shapes/ShapeGeneratorEngine.h"

#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <vector>

namespace
{
constexpr int kSubBlock = 64;

// The engine side of a node: generators, unit engines, linked engines and one sub-block pass.
struct BenchNode
{
    CurveTable table;
    std::vector<std::unique_ptr<ShapeGenerator>> owned;
    std::vector<ShapeGenerator*> generators;
    std::vector<std::unique_ptr<ShapeGeneratorEngine>> unitEngines;
    std::vector<ShapeGeneratorEngine*> linked;
    ShapeGeneratorEngine* editorSlots[18] = {};
    std::array<int, 512> colours{};
    EditSnapshot snapshot;
    EngineTransport transport;
    std::array<int32_t, 67> triggers{};
    float left[kSubBlock] = {};
    float right[kSubBlock] = {};
    bool rebuild = true;

    BenchNode()
    {
        transport.resetToDefault();
        transport.isPlaying = true;
    }

    // Frees the raw pointers that connect() leaves in linked. The body runs before the members are
    // destroyed, so the generators and the table still exist at this point.
    ~BenchNode()
    {
        for (ShapeGeneratorEngine* e : linked)
            delete e;
    }

    ShapeGenerator* add(int sg, int mode)
    {
        owned.push_back(std::make_unique<ShapeGenerator>());
        ShapeGenerator* g = owned.back().get();
        g->data.ID_SG = sg;
        g->data.SG_MODE = mode;
        generators.push_back(g);
        return g;
    }

    void addUnitEngine(ShapeGenerator* g)
    {
        unitEngines.push_back(std::make_unique<ShapeGeneratorEngine>());
        unitEngines.back()->bind(g, &table);
    }

    void connect()
    {
        for (auto& e : unitEngines)
            e->connect(generators, -1, -1, -1, editorSlots, linked, colours.data());
    }

    void run()
    {
        triggers.fill(0);
        // Every engine is prepared before the first one is processed, with the same rebuild value
        // in both loops; the flag therefore drops only after the second.
        for (auto& e : unitEngines)
            e->prepareChain(generators, 44100.0, rebuild, 2.0, false);
        for (auto& e : unitEngines)
            e->process(transport, generators, left, right, triggers.data(), kSubBlock, snapshot,
                       rebuild, 2.0, false);
        rebuild = false;
    }
};

// One engine's sub-block: 0 an LFO, 1 an LFO raising triggers, 2 a sliding transfer generator.
void BM_EngineSubBlock(benchmark::State& state)
{
    BenchNode node;
    const int kind = static_cast<int>(state.range(0));
    ShapeGenerator* g = node.add(0, kind == 2 ? 0 : 1);
    g->data.SGC_GUI_CURRENT_IN[SGC_RATE] = 0.2f;
    g->data.SG_GENERATES_VEXO_TRIGS = kind == 1;
    g->data.SGC_GUI_CURRENT_IN[SGC_UP] = 1.0f;
    g->data.SGC_GUI_CURRENT_IN[SGC_DOWN] = 1.0f;
    node.addUnitEngine(g);
    node.connect();
    node.run();
    int n = 0;
    for (auto _ : state)
    {
        // Bit 10 of the counter flips the input every 1024 iterations: 0 up to n = 1023, 1 from
        // 1024 to 2047, then 0 again.
        if (kind == 2)
            g->data.SG_GUI_POS_CURRENT_IN = (++n & 1024) ? 1.0f : 0.0f; // keeps it sliding
        node.run();
        benchmark::DoNotOptimize(node.unitEngines[0]->block);
    }
    // Items are samples of the whole node, so items per second divided by 44100 tells how many
    // times faster than real time it runs.
    state.SetItemsProcessed(state.iterations() * kSubBlock);
}
BENCHMARK(BM_EngineSubBlock)->Arg(0)->Arg(1)->Arg(2);

// A node the size of the built-in structure: 175 structure generators (LFOs, some raising
// triggers, some driving a slot of another) each feeding the transfer generator of one unit
// parameter.
void BM_BuiltInStructureSubBlock(benchmark::State& state)
{
    constexpr int kStructure = 175;
    BenchNode node;
    std::vector<ShapeGenerator*> structure;
    for (int i = 0; i < kStructure; ++i)
    {
        ShapeGenerator* s = node.add(i, 1);
        // Rates are spread from 0.1 to just under 0.9, so the generators do not run in step.
        s->data.SGC_GUI_CURRENT_IN[SGC_RATE] = 0.1f + 0.8f * static_cast<float>(i) / kStructure;
        s->data.SG_GENERATES_VEXO_TRIGS = (i % 8) == 0;
        structure.push_back(s);
    }
    for (int i = 0; i < kStructure; ++i)
    {
        ShapeGenerator* p = node.add(kStructure + i, 0);
        // Structure generators are added first, so i is both the ID_SG and the list position of
        // the parent; the transfer generators take 175 to 349.
        p->data.CONNECTED_TO_PARENT_SG = i;
        p->data.CONNECTED_TO_PARENT_LV = 0;
        p->data.SGC_GUI_CURRENT_IN[SGC_UP] = 0.2f;
        p->data.SGC_GUI_CURRENT_IN[SGC_DOWN] = 0.2f;
        if (i % 4 == 0)
            p->data.SGC_P[SGC_MORPH] = (i + 1) % kStructure;
        node.addUnitEngine(p);
    }
    node.connect();
    node.run();
    for (auto _ : state)
    {
        node.run();
        benchmark::DoNotOptimize(node.triggers);
    }
    state.SetItemsProcessed(state.iterations() * kSubBlock);
    state.counters["engines"] = static_cast<double>(node.unitEngines.size() + node.linked.size());
}
BENCHMARK(BM_BuiltInStructureSubBlock);
} // namespace
