/*
 * Runs prepareChain and then process over either the full engine list or the shorter one of
 * engines still active after the last pass. A full visit rebuilds the short list from the active
 * flags; a short visit can only shrink it, so an idle engine returns only through a full one.
 */
#include "engine/shapes/EnginePass.h"

#include "engine/worker/BackgroundWorker.h"

#include <algorithm>

void EnginePass::run(const std::vector<ShapeGeneratorEngine*>& engines,
                     const std::vector<ShapeGenerator*>& generators,
                     const EngineTransport& transport, const float* left, const float* right,
                     int32_t* triggers, int count, EditSnapshot& snapshot, double rate,
                     bool rebuild, double barSeconds, bool tempoChanged,
                     const BackgroundWorker* worker)
{
    const bool every = changed || rebuild || tempoChanged || moving.capacity() < engines.size();
    changed = false;
    // May refer to moving itself, so that list is edited only after both loops.
    const std::vector<ShapeGeneratorEngine*>& visited = every ? engines : moving;
    for (ShapeGeneratorEngine* e : visited)
        e->prepareChain(generators, rate, rebuild, barSeconds, tempoChanged);
    for (ShapeGeneratorEngine* e : visited)
        e->process(transport, generators, left, right, triggers, count, snapshot, rebuild,
                   barSeconds, tempoChanged);

    // prepareChain left each engine's verdict in it; the room was made with the engines.
    if (every)
    {
        moving.clear();
        // With room for 4 and 6 engines the list stays empty, and the capacity test above makes
        // the next pass full again.
        if (moving.capacity() >= engines.size())
            for (ShapeGeneratorEngine* e : engines)
                if (e->active)
                    moving.push_back(e);
    }
    else
        moving.erase(std::remove_if(moving.begin(), moving.end(),
                                    [](const ShapeGeneratorEngine* e) { return !e->active; }),
                     moving.end());

    // Takes effect in the next pass, since this one has already chosen its list.
    if (worker != nullptr && worker->collectedCount() != collections)
    {
        collections = worker->collectedCount();
        changed = true;
    }
}
