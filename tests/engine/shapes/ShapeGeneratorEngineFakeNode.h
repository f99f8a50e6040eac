#pragma once

#include "engine/shapes/CurveTable.h"
#include "engine/shapes/EnginePass.h"
#include "engine/shapes/ShapeGenerator.h"
#include "engine/shapes/ShapeGeneratorEngine.h"
#include "engine/worker/BackgroundWorker.h"

#include <array>
#include <memory>
#include <vector>

// A small engine node: its generators, one engine per unit parameter generator, the engines
// that connecting creates, and the per-sub-block calls in the node's order. With a worker (which
// must outlive the node) its engines record and echo; deliver() brings the worker's results
// home as the processor does at the start of a block. With skipIdle the sub-blocks run through
// the node's EnginePass, which leaves out the engines that have settled.
struct FakeEngineNode
{
    static constexpr int kSubBlock = 64;

    CurveTable table;
    std::vector<std::unique_ptr<ShapeGenerator>> owned;
    std::vector<ShapeGenerator*> generators;
    std::vector<ShapeGenerator*> unitGenerators;
    std::vector<std::unique_ptr<ShapeGeneratorEngine>> unitEngines;
    std::vector<ShapeGeneratorEngine*> nodeEngines;
    std::vector<ShapeGeneratorEngine*> linkedEngines;
    BackgroundWorker* worker = nullptr;
    ShapeGeneratorEngine* editorSlots[18] = {};
    std::array<int, 512> colours{};
    EditSnapshot snapshot;
    EngineTransport transport;
    std::array<int32_t, 67> triggers{};
    double sampleRate = 44100.0;
    bool rebuildFlag = false;
    double storedBpm = 0.0;
    int storedNumerator = 0;
    int storedDenominator = 0;
    double barSeconds = 2.0;
    float left[kSubBlock] = {};
    float right[kSubBlock] = {};
    bool skipIdle = false;
    EnginePass pass;

    FakeEngineNode()
    {
        transport.resetToDefault(); // 120 bpm, 4/4
        transport.isPlaying = true;
        for (int i = 0; i < 512; ++i)
            colours[static_cast<size_t>(i)] = 100 + i;
    }

    ~FakeEngineNode() { clearLinked(); }

    // A generator of this node at (0, lv, 0, sg).
    ShapeGenerator* add(int lv, int sg, int mode, bool unitParameter)
    {
        owned.push_back(std::make_unique<ShapeGenerator>());
        ShapeGenerator* g = owned.back().get();
        g->data.ID_RK = 0;
        g->data.ID_LV = lv;
        g->data.ID_FX = 0;
        g->data.ID_SG = sg;
        g->data.SG_MODE = mode;
        generators.push_back(g);
        if (unitParameter)
            unitGenerators.push_back(g);
        return g;
    }

    void clearLinked()
    {
        for (ShapeGeneratorEngine* e : linkedEngines)
            delete e;
        linkedEngines.clear();
    }

    void show(const ShapeGenerator* g, bool active)
    {
        snapshot.selectedRk = g->data.ID_RK;
        snapshot.selectedLv = g->data.ID_LV;
        snapshot.selectedSg = g->data.ID_SG;
        snapshot.selectionActive = active;
    }

    void rebuild()
    {
        clearLinked();
        unitEngines.clear();
        nodeEngines.clear();
        for (ShapeGenerator* g : unitGenerators)
        {
            unitEngines.push_back(std::make_unique<ShapeGeneratorEngine>());
            unitEngines.back()->bind(g, &table);
            nodeEngines.push_back(unitEngines.back().get());
        }
        for (auto& e : unitEngines)
        {
            e->worker = worker;
            e->connect(generators, snapshot.selectedRk, snapshot.selectedLv, snapshot.selectedSg,
                       editorSlots, linkedEngines, colours.data(), &nodeEngines);
        }
        rebuildFlag = true;
        pass.reserve(nodeEngines.size());
    }

    ShapeGeneratorEngine& engine(size_t i) { return *unitEngines[i]; }

    // The engine bound to g, wherever connecting put it.
    ShapeGeneratorEngine* engineOf(const ShapeGenerator* g)
    {
        for (ShapeGeneratorEngine* e : nodeEngines)
            if (e->generator == g)
                return e;
        for (ShapeGeneratorEngine* e : linkedEngines)
            if (e->generator == g)
                return e;
        return nullptr;
    }

    // The worker's side, run here, then its results delivered.
    void deliver()
    {
        if (worker == nullptr)
            return;
        worker->runPending();
        worker->deliverResults();
    }

    void runSubBlock()
    {
        bool tempoChanged = false;
        if (transport.bpm != storedBpm || transport.timeSigNumerator != storedNumerator ||
            transport.timeSigDenominator != storedDenominator)
        {
            barSeconds = transport.timeSigNumerator * 60.0 / transport.bpm;
            tempoChanged = true;
        }
        storedBpm = transport.bpm;
        storedNumerator = transport.timeSigNumerator;
        storedDenominator = transport.timeSigDenominator;

        triggers.fill(0);
        if (skipIdle)
        {
            pass.run(nodeEngines, generators, transport, left, right, triggers.data(), kSubBlock,
                     snapshot, sampleRate, rebuildFlag, barSeconds, tempoChanged, worker);
            rebuildFlag = false;
            return;
        }
        for (auto& e : unitEngines)
            e->prepareChain(generators, sampleRate, rebuildFlag, barSeconds, tempoChanged);
        for (auto& e : unitEngines)
            e->process(transport, generators, left, right, triggers.data(), kSubBlock, snapshot,
                       rebuildFlag, barSeconds, tempoChanged);
        rebuildFlag = false;
    }
};
