// The per-sample steps that the engine's block loops share (the shape generator's LFO, the
// monitored recording and the transfer's follower), inline so that the loops keep them in place.
#pragma once

#include "engine/shapes/CurveTable.h"
#include "engine/shapes/Shape.h"
#include "engine/shapes/ShapeGenerator.h"
#include "engine/shapes/ShapeGeneratorEngine.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

inline float stepClamp01(float x)
{
    if (!(x > 0.0f)) // NaN too
        return 0.0f;
    return x < 1.0f ? x : 1.0f;
}

inline double stepFrac(double x)
{
    return x - std::floor(x);
}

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

inline float ShapeGeneratorEngine::shapeValue(Shape* shape, int kind, float x, bool wrap, float st,
                                       float sp)
{
    switch (kind)
    {
    case 1:
        return x;
    case 2:
        return 1.0f - x;
    case 3:
        return x * 0.5f;
    case 4:
        return 0.0f;
    case 5:
        return 1.0f;
    case 6:
        return 0.5f;
    default:
        break;
    }
    if (shape == nullptr || curveTable == nullptr)
        return 0.5f;
    float xs = x;
    if (wrap)
        xs = stepClamp01(static_cast<float>(
            stepFrac(static_cast<double>(x) * static_cast<double>(sp) + static_cast<double>(st))));
    return stepClamp01(shape->valueAt(xs, *curveTable));
}

inline void ShapeGeneratorEngine::followerStep(float target, bool constantWithoutSource)
{
    if (inertia == 1.0f)
    {
        if (target > workFollow)
            workFollow = std::min(workFollow + slideUp, target);
        else if (target < workFollow)
            workFollow = std::max(workFollow - slideDown, target);
        return;
    }
    const float s = std::sqrt(std::fabs(workFollow - target));
    if (constantWithoutSource && s <= 9.99999975e-5f)
    {
        workFollow = out = follow = target;
        return;
    }
    // A step that would cross the target lands on it, so that the hold above takes over
    // instead of the follower hunting around the target for ever.
    const float previous = workFollow;
    workFollow = stepClamp01(workFollow + velocity);
    if ((previous < target && workFollow > target) || (previous > target && workFollow < target))
        workFollow = target;
    const float damp = std::min(1.0f, s * 1e-4f + 0.9999f);
    if (target > workFollow)
    {
        velocity = damp * (velocity + std::fabs(velocity - slideUp) * inertia);
        velocity = std::min(velocity, slideUp);
    }
    else
    {
        velocity = damp * (velocity - std::fabs(velocity - slideDown) * inertia);
        velocity = std::max(velocity, -slideDown);
    }
}
