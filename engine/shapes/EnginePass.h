#pragma once

#include "engine/shapes/ShapeGeneratorEngine.h"

#include <cstdint>
#include <vector>

class BackgroundWorker;

// The engines' part of a node's sub-block: prepareChain for each of the node's engines, then
// process for each. An engine whose whole chain has nothing to do (prepareChain returns false)
// leaves everything as it found it, and goes on doing so for as long as nothing outside the pass
// changes what it reads; so after one such visit the pass leaves it out. Everything is visited
// again after markChanged, a rebuild, a new tempo or time signature, or a result the worker
// handed to an engine (it may move what another engine reads). A change from outside that is not
// marked is not heard: the engines it concerns keep their old values. The transport itself needs
// no mark: only engines with something to do read it, and those are visited anyway.
class EnginePass
{
public:
    // Room to remember every engine of a list this long: made where the engines are made, so
    // that a pass allocates nothing. Without it every pass visits every engine.
    void reserve(size_t engines)
    {
        moving.clear();
        moving.reserve(engines);
        changed = true;
    }
    // The engines are going: nothing of them is kept.
    void forget()
    {
        moving.clear();
        changed = true;
    }
    void markChanged() { changed = true; }

    void run(const std::vector<ShapeGeneratorEngine*>& engines,
             const std::vector<ShapeGenerator*>& generators, const EngineTransport& transport,
             const float* left, const float* right, int32_t* triggers, int count,
             EditSnapshot& snapshot, double rate, bool rebuild, double barSeconds,
             bool tempoChanged, const BackgroundWorker* worker);

    // The engines the next pass visits unless the tree is marked changed.
    const std::vector<ShapeGeneratorEngine*>& movingEngines() const { return moving; }

private:
    std::vector<ShapeGeneratorEngine*> moving; // in engine order
    bool changed = true;
    int64_t collections = 0; // the worker's count of collected jobs, as the last pass saw it
};
