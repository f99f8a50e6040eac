// The per-sample steps that the engine's block loops share (the shape generator's LFO and the
// monitored recording), inline so that the loops keep them in place.
#pragma once

#include "engine/shapes/ShapeGenerator.h"
#include "engine/shapes/ShapeGeneratorEngine.h"

#include <cmath>
#include <initializer_list>

inline void ShapeGeneratorEngine::takeBlockSample(ShapeGeneratorData& d, int j, int count,
                                                  double step)
{
    block[j] = workOut;
    if (j == count - 1)
    {
        in = workIn;
        out = workOut;
        follow = workFollow;
    }
    d.phase += step;
    d.basePhase += d.phaseStep;
}

inline void ShapeGeneratorEngine::endBlockPhases(ShapeGeneratorData& d, double step)
{
    d.phase -= step;
    d.basePhase -= d.phaseStep;
    wrapPhases(d);
}

inline void ShapeGeneratorEngine::wrapPhases(ShapeGeneratorData& d)
{
    for (double* ph : {&d.phase, &d.basePhase})
    {
        // A phase that is no number can never come back by itself: the generator starts again.
        if (!std::isfinite(*ph))
            *ph = 0.0;
        if (*ph < 0.0)
            *ph += 1.0;
        if (*ph > 1000.0)
            *ph -= 1000.0;
    }
}
