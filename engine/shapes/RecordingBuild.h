#pragma once

#include "engine/shapes/Shape.h"

#include <cstddef>
#include <memory>

class CurveTable;

// What the build of a recorded shape takes to the background worker and brings back: the
// payload of the recording's jobs. The engine makes one with itself and owns it while it is
// home; while it travels the job owns it. The audio side fills the inputs without allocating
// (the reference shapes keep storage reserved for them); the worker makes the outputs; when the
// engine has swapped the outputs into its generator, the objects it replaced sit in the same
// members and go back to the worker to be freed.
struct RecordingBuild
{
    static constexpr int kCells = 512;
    // Library shapes k - 1, k and k + 1: the one replaced and its morph neighbours.
    static constexpr int kReferences = 3;
    static constexpr int kBefore = 0;
    static constexpr int kReplaced = 1;
    static constexpr int kAfter = 2;
    // Storage that the references keep at least, so that most library shapes copy in place.
    static constexpr size_t kMinimumReferenceSegments = 64;

    // --- inputs, copied by the audio side -----------------------------------------------
    float cells[kCells] = {}; // below 0: not recorded
    int recStart = 0;         // cell where the source last moved
    int recLast = 0;          // last cell written
    double phaseStep = 0.0;   // cycles per sample of the recording LFO
    int librarySize = 0;
    int index = 0; // k, the shape replaced
    int morphMode = 0;
    const void* generator = nullptr; // whose library it is; compared, never read
    bool hasReference[kReferences] = {};
    Shape references[kReferences];
    size_t currentCapacity = 0; // segments the generator's current shape has room for

    // --- outputs, made by the worker -------------------------------------------------------
    std::unique_ptr<Shape> shape;
    // Morph pairs k - 1 (between shapes k - 1 and k) and k (between k and k + 1), made when
    // the morph mode asks for tables.
    bool hasPair[2] = {};
    std::unique_ptr<Shape> morphFrom[2];
    std::unique_ptr<Shape> morphTo[2];
    // A current shape with room for the largest new shape, when the present one has too little.
    std::unique_ptr<Shape> currentSpare;
    size_t neededCapacity = 0;

    // --- worker side -----------------------------------------------------------------------
    size_t referenceCapacity() const;
    void reserveReferences(size_t segments);
    // Frees what an earlier build left: outputs that were not used, or the objects that the
    // engine replaced with them.
    void freeLeftovers();
};

// Smoothing passes of a recorded shape by the recording LFO's speed (cycles per sample). The
// count does not rise with the speed everywhere: from 2.5e-6 to 5e-6 it is one pass, below
// 2.5e-6 two.
int recordingSmoothingPasses(double phaseStep);

// Turns the recorded cells into a smooth shape on the worker: drops a short tail written after
// the source stopped, fills unrecorded stretches from the replaced shape, and prepares the
// morph pairs and the current-shape room that the engine's apply needs.
void buildRecordedShape(RecordingBuild& build, CurveTable& curves);
