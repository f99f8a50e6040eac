#include "engine/shapes/RecordingBuild.h"

#include "engine/shapes/CurveTable.h"
#include "engine/shapes/EditableShape.h"
#include "engine/shapes/ShapeGenerator.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int kCells = RecordingBuild::kCells;
// A tail written after the source stopped is dropped when it is this long (in cells); a longer
// one is taken for part of the recording.
constexpr int kShortestTail = 3;
constexpr int kLongestTail = 255;
constexpr float kAngleThreshold = 0.02f;
constexpr int kFinalSteps = 64;

float clamp01(float v)
{
    if (!(v > 0.0f))
        return 0.0f;
    return v < 1.0f ? v : 1.0f;
}

// Through a shape: steps kept where the curve jumps at a grid line.
void resample(EditableShape& ed, int steps, CurveTable& curves)
{
    Shape s(ed);
    s.resampleKeepingSteps(steps, curves);
    s.toEditable(ed);
}

int cellAt(float x)
{
    const int c = static_cast<int>(std::floor(x * static_cast<float>(kCells) - 0.5f));
    return std::clamp(c, 0, kCells - 1);
}

size_t segmentsOf(const std::unique_ptr<Shape>& s)
{
    return s != nullptr ? s->segments.size() : 0;
}
} // namespace

size_t RecordingBuild::referenceCapacity() const
{
    size_t least = references[0].segments.capacity();
    for (const Shape& r : references)
        least = std::min(least, r.segments.capacity());
    return least;
}

void RecordingBuild::reserveReferences(size_t segments)
{
    for (Shape& r : references)
        r.segments.reserve(std::max(segments, kMinimumReferenceSegments));
}

void RecordingBuild::freeLeftovers()
{
    shape.reset();
    for (int i = 0; i < 2; ++i)
    {
        morphFrom[i].reset();
        morphTo[i].reset();
        hasPair[i] = false;
    }
    currentSpare.reset();
    neededCapacity = 0;
}

int recordingSmoothingPasses(double phaseStep)
{
    if (phaseStep > 2e-5)
        return 5;
    if (phaseStep > 1e-5)
        return 4;
    if (phaseStep > 5e-6)
        return 3;
    if (phaseStep >= 2.5e-6)
        return 1;
    return 2; // slower, and a step that is no number
}

void buildRecordedShape(RecordingBuild& b, CurveTable& curves)
{
    b.freeLeftovers();
    float* cells = b.cells;

    // What the recorder wrote after the source stopped, when it is short, is no recording.
    int end = b.recLast;
    if (b.recStart >= b.recLast)
        end += kCells;
    const int tail = end - b.recStart;
    if (tail >= kShortestTail && tail <= kLongestTail)
    {
        for (int c = b.recStart + 1; c <= end - 1; ++c)
            cells[((c % kCells) + kCells) % kCells] = -1.0f;
    }

    Shape fresh;
    fresh.appendSegment(ShapeSegment(0.0f, 0.0f, 0.5f, 0.5f, 1.0f, 0.0f));
    Shape fallback(fresh); // a flat line at 0

    // One segment per cell; an unrecorded cell stays at 0.
    fresh.resampleKeepingSteps(kCells, curves);
    bool allRecorded = true;
    if (fresh.getNumSegments() >= kCells)
    {
        for (int j = 0; j < kCells; ++j)
        {
            const float c = cells[j];
            if (!(c >= 0.0f))
            {
                allRecorded = false;
                continue;
            }
            fresh.segments[static_cast<size_t>(j)].y0 = clamp01(c);
            fresh.segments[static_cast<size_t>((j + kCells - 1) % kCells)].y1 = clamp01(c);
        }
    }

    EditableShape ed;
    ed.clearNodes();
    fresh.toEditable(ed);
    ed.repair(false);
    float lo = 0.0f;
    float hi = 1.0f;
    ed.getValueRange(lo, hi);

    resample(ed, kCells, curves);
    ed.repair(false);

    const int passes = recordingSmoothingPasses(b.phaseStep);
    for (int i = 0; i < passes; ++i)
    {
        const int steps = 256 - 32 * i;
        resample(ed, steps, curves);
        ed.repair(false);
        ed.thinOut();
        resample(ed, steps, curves);
        ed.repair(false);
        ed.reduceByAngle(kAngleThreshold);
        ed.rescaleValues(lo, hi);
        ed.repair(false);
    }
    resample(ed, kFinalSteps, curves);

    for (auto& n : ed.nodes)
    {
        if (cells[cellAt(n->x0)] < 0.0f && cells[cellAt(n->x1)] < 0.0f)
        {
            n->y0 = fallback.valueAt(n->x0, curves);
            n->y1 = fallback.valueAt(n->x1, curves);
        }
    }

    EditableShape old;
    if (b.hasReference[RecordingBuild::kReplaced])
        b.references[RecordingBuild::kReplaced].toEditable(old);
    if (allRecorded)
        ed.mergeFlatRuns();
    else
        ed.simplify(old); // the old shape fills what was not recorded

    ed.repair(true);
    ed.cleanUp(false, false);
    b.shape = std::make_unique<Shape>(fresh);
    b.shape->assignEditable(ed);

    // The morph pairs on both sides of the new shape, as a rebuild of the tables makes them.
    if (b.morphMode >= 1)
    {
        const Shape empty;
        auto reference = [&b, &empty](int r) -> const Shape&
        { return b.hasReference[r] ? b.references[r] : empty; };
        if (b.index >= 1)
        {
            makeMorphPair(reference(RecordingBuild::kBefore), *b.shape, b.morphFrom[0],
                          b.morphTo[0]);
            b.hasPair[0] = true;
        }
        if (b.index + 1 < b.librarySize)
        {
            makeMorphPair(*b.shape, reference(RecordingBuild::kAfter), b.morphFrom[1],
                          b.morphTo[1]);
            b.hasPair[1] = true;
        }
    }

    size_t needed = segmentsOf(b.shape);
    for (int i = 0; i < 2; ++i)
        needed = std::max({needed, segmentsOf(b.morphFrom[i]), segmentsOf(b.morphTo[i])});
    b.neededCapacity = needed;
    if (needed > b.currentCapacity)
    {
        b.currentSpare = std::make_unique<Shape>();
        b.currentSpare->segments.reserve(needed);
    }
}
