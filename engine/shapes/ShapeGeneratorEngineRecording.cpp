// Recording an LFO's REC source into its current library shape. The audio thread writes the
// cells and monitors the source; the shape is built on the background worker from copies, and
// applied in a later sub-block by swapping the new objects into the generator and handing the
// replaced ones back to the worker.

#include "engine/shapes/ChoiceQuantize.h"
#include "engine/shapes/CurveTable.h"
#include "engine/shapes/RecordingBuild.h"
#include "engine/shapes/Shape.h"
#include "engine/shapes/ShapeGenerator.h"
#include "engine/shapes/ShapeGeneratorEngine.h"
#include "engine/shapes/ShapeGeneratorEngineSteps.h"
#include "engine/worker/BackgroundWorker.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int kCells = ShapeGeneratorEngine::kRecCells;
// A library of this many shapes records and monitors, but is never written.
constexpr int kLargestRecordedLibrary = 9;
// Sub-blocks at 44100 Hz that a recording goes on after its source last moved: after a drag
// of the source's control, and otherwise.
constexpr int kDragTail = 5;
constexpr int kTail = 75;

enum RecordingJob
{
    kBuild = 1,
    kGrow,    // more room for the reference shapes
    kRecycle, // frees what the last apply replaced
};

float clamp01(float x)
{
    if (!(x > 0.0f))
        return 0.0f;
    return x < 1.0f ? x : 1.0f;
}

double frac(double x)
{
    return x - std::floor(x);
}

void releaseBuild(void* p)
{
    delete static_cast<RecordingBuild*>(p);
}

void runBuild(WorkerJob& job, WorkerContext& context)
{
    buildRecordedShape(*static_cast<RecordingBuild*>(job.payload), context.curves);
}

void runGrow(WorkerJob& job, WorkerContext&)
{
    auto& b = *static_cast<RecordingBuild*>(job.payload);
    b.freeLeftovers();
    b.reserveReferences(static_cast<size_t>(job.args[0]));
}

void runRecycle(WorkerJob& job, WorkerContext&)
{
    static_cast<RecordingBuild*>(job.payload)->freeLeftovers();
}

const Shape* libraryShape(const ShapeGenerator& g, int k)
{
    if (k < 0 || k >= g.getLibrarySize())
        return nullptr;
    return g.library[static_cast<size_t>(k)].get();
}

// Whether library shape k is still what the build was made from.
bool sameReference(const RecordingBuild& b, int r, const ShapeGenerator& g, int k)
{
    const Shape* s = libraryShape(g, k);
    if (s == nullptr || !b.hasReference[r])
        return s == nullptr && !b.hasReference[r];
    return s->sameCurve(b.references[r]);
}
} // namespace

void ShapeGeneratorEngine::makeRecordingBuild()
{
    if (generator == nullptr)
        return;
    if (recBuffer == nullptr)
        recBuffer = std::make_unique<float[]>(static_cast<size_t>(kCells));
    // A record on the road comes back to this engine: it keeps one only.
    if (recording != nullptr || recordingTicket != BackgroundWorker::kNoTicket)
        return;
    recording = std::make_unique<RecordingBuild>();
    size_t most = 0;
    for (const auto& s : generator->library)
        if (s != nullptr)
            most = std::max(most, s->segments.size());
    recording->reserveReferences(most);
}

float ShapeGeneratorEngine::recordingPosition(double phase, float st,
                                              ShapeGeneratorEngine* shaper) const
{
    float x = clamp01(static_cast<float>(frac(static_cast<double>(st) + phase + 1.0)));
    if (shaper != nullptr && shaper->generator != nullptr && curveTable != nullptr)
    {
        if (Shape* s = shaper->generator->currentShape.get())
            x = s->valueAt(x, *curveTable);
    }
    return x;
}

bool ShapeGeneratorEngine::runRecording(ShapeGeneratorData& d, float st, float sp,
                                        ShapeGeneratorEngine* shaper, EditSnapshot& snapshot,
                                        bool selected, int count)
{
    if (buildWanted)
        postRecordedShape();

    ShapeGeneratorEngine* source = useKnob[SGC_REC] ? knobEngines[SGC_REC] : slotEngines[SGC_REC];
    if (source == nullptr || recBuffer == nullptr)
        return false;
    if (!useKnob[SGC_REC])
        d.SGC_GUI_FOLLOW_OUT[SGC_REC] = source->follow;
    const bool gesture = source->generator != nullptr && source->generator->data.gestureActive;
    const bool moving = source->varies == 1;
    const bool running = recCountdown >= 0;

    bool write = true;
    float value = recValue;
    if (moving)
    {
        recFromOwner = false;
        value = source->block[std::max(0, count - 1)]; // its last sample in this sub-block
    }
    else if (running || gesture)
    {
        if (!running)
            recFromOwner = true;
        value = recFromOwner && owner != nullptr ? owner->follow : recValue;
    }
    else
        write = false;

    if (write)
    {
        float* cells = recBuffer.get();
        const float x = recordingPosition(d.phase, st, shaper);
        const int cell = std::clamp(static_cast<int>(std::floor(x * kCells)), 0, kCells - 1);
        if (recCountdown == -1)
        {
            std::fill(cells, cells + kCells, -1.0f);
            recLast = recStart = cell;
            // An ended recording whose cells did not reach its build record is given up.
            if (!buildCellsCopied)
                buildWanted = false;
        }
        cells[cell] = value;
        // A fast LFO skips cells between sub-blocks: they take the value too.
        const int end = cell < recLast ? cell + kCells : cell;
        for (int c = recLast + 1; c < end; ++c)
            cells[c % kCells] = value;
        recLast = cell;
        if (moving || recHold)
            recStart = cell;
        recValue = value;
        const int rate = static_cast<int>(sampleRate);
        if (gesture)
        {
            recHold = true;
            recCountdown = rate * kDragTail / 44100;
        }
        if (moving)
            recCountdown = rate * (recHold || gesture ? kDragTail : kTail) / 44100;
    }

    if (recCountdown < 0)
        return false;
    --recCountdown;
    if (recCountdown >= 0)
    {
        if (recFromOwner)
            return false;
        monitorRecording(d, *source, st, sp, shaper, count);
        storePositions(d);
        if (selected)
            publishFull(d, snapshot);
        return true;
    }
    if (generator->getLibrarySize() <= kLargestRecordedLibrary)
        requestRecordedShape();
    recCountdown = -1;
    recHold = false;
    return false;
}

void ShapeGeneratorEngine::monitorRecording(ShapeGeneratorData& d,
                                            const ShapeGeneratorEngine& source, float st, float sp,
                                            ShapeGeneratorEngine* shaper, int count)
{
    const double step = static_cast<double>(sp) * d.phaseStep;
    if (source.varies != 1)
    {
        block[0] = source.block[0];
        varies = 0;
        d.phase += static_cast<double>(count) * step;
        d.basePhase += static_cast<double>(count) * d.phaseStep;
        wrapPhases(d);
        workIn = in = recordingPosition(d.phase, st, shaper);
        out = follow = workOut = workFollow = recValue;
        return;
    }
    for (int j = 0; j <= count; ++j)
    {
        workIn = recordingPosition(d.phase, st, shaper);
        workOut = workFollow = source.block[j];
        takeBlockSample(d, j, count, step);
    }
    endBlockPhases(d, step);
    varies = 1;
    follow = out;
}

void ShapeGeneratorEngine::requestRecordedShape()
{
    buildWanted = true;
    buildCellsCopied = false;
    postRecordedShape();
}

void ShapeGeneratorEngine::postRecordedShape()
{
    // The build record may be away (an earlier build, or more room on its way): the build then
    // leaves when it is back.
    if (!buildWanted || recording == nullptr || recordingReady || worker == nullptr ||
        generator == nullptr)
        return;
    RecordingBuild& b = *recording;
    if (!buildCellsCopied)
    {
        std::copy(recBuffer.get(), recBuffer.get() + kCells, b.cells);
        b.recStart = recStart;
        b.recLast = recLast;
        buildCellsCopied = true;
    }

    const ShapeGenerator& g = *generator;
    const ShapeGeneratorData& d = g.data;
    const int size = g.getLibrarySize();
    // An empty library has no shape to replace, and growing it here would allocate.
    if (size < 1 || size > kLargestRecordedLibrary)
    {
        buildWanted = false;
        return;
    }
    const int k = quantizeChoiceIndex(d.SGC_GUI_FOLLOW_OUT[SGC_MORPH], size);
    const bool tables = d.SG_SHAPE_MORPH_MODE >= 1;
    const Shape* refs[RecordingBuild::kReferences] = {tables ? libraryShape(g, k - 1) : nullptr,
                                                      libraryShape(g, k),
                                                      tables ? libraryShape(g, k + 1) : nullptr};

    size_t needed = 0;
    for (const Shape* r : refs)
        if (r != nullptr)
            needed = std::max(needed, r->segments.size());
    if (needed > b.referenceCapacity())
    {
        sendRecording(kGrow, static_cast<int64_t>(needed));
        return;
    }

    for (int r = 0; r < RecordingBuild::kReferences; ++r)
    {
        b.hasReference[r] = refs[r] != nullptr;
        if (refs[r] != nullptr)
            b.references[r].assign(*refs[r]); // within the reserved storage
    }
    b.phaseStep = d.phaseStep;
    b.librarySize = size;
    b.index = k;
    b.morphMode = d.SG_SHAPE_MORPH_MODE;
    b.generator = &g;
    b.currentCapacity = g.currentShape != nullptr ? g.currentShape->segments.capacity() : 0;

    if (sendRecording(kBuild, 0))
    {
        buildWanted = false;
        buildCellsCopied = false;
    }
}

void ShapeGeneratorEngine::collectRecording()
{
    WorkerJob job;
    if (recordingTicket == BackgroundWorker::kNoTicket || worker == nullptr ||
        !worker->collect(recordingTicket, job))
        return;
    recordingTicket = BackgroundWorker::kNoTicket;
    recording.reset(static_cast<RecordingBuild*>(job.payload));
    recordingReady = job.kind == kBuild && recording->shape != nullptr;
    // Back from more room or from freeing the last apply's leftovers: a waiting build leaves.
    if (!recordingReady)
        postRecordedShape();
}

void ShapeGeneratorEngine::applyRecordedShape(const std::vector<ShapeGenerator*>& generators)
{
    recordingReady = false;
    if (recording == nullptr || generator == nullptr)
        return;
    RecordingBuild& b = *recording;
    ShapeGenerator& g = *generator;
    ShapeGeneratorData& d = g.data;
    const int size = g.getLibrarySize();
    const int k = b.index;
    const bool tables = d.SG_SHAPE_MORPH_MODE >= 1;

    // The build is dropped when the library or the Morph index changed since it left; the old
    // shape then stays.
    bool valid = b.shape != nullptr && b.generator == &g && !g.libraryLent &&
                 size == b.librarySize &&
                 quantizeChoiceIndex(d.SGC_GUI_FOLLOW_OUT[SGC_MORPH], size) == k &&
                 tables == (b.morphMode >= 1) && sameReference(b, RecordingBuild::kReplaced, g, k);
    if (valid && tables)
        valid = sameReference(b, RecordingBuild::kBefore, g, k - 1) &&
                sameReference(b, RecordingBuild::kAfter, g, k + 1);
    const bool roomy =
        g.currentShape != nullptr && g.currentShape->segments.capacity() >= b.neededCapacity;
    if (valid && !roomy && b.currentSpare == nullptr)
        valid = false;

    if (valid)
    {
        // The replaced objects take the new ones' places in the record, for the worker.
        std::swap(g.library[static_cast<size_t>(k)], b.shape);
        if (!roomy)
            std::swap(g.currentShape, b.currentSpare);
        g.shapeDirty = true;
        d.staticKind = -1; // the trivial-shape kind is the library's
        d.shapeChanged = true;
        d.positionsChanged = true;

        if (d.SGC_P[SGC_MORPH] != -1)
        {
            ShapeGenerator* morph = findShapeGeneratorByAddress(d.ID_RK, d.ID_LV, d.ID_FX,
                                                                d.SGC_P[SGC_MORPH], generators);
            if (morph != nullptr && morph->data.SG_IS_CONNECTED_TO_MASTER && size > 1)
            {
                const float p = choiceIndexToNormalised(k, size);
                morph->data.SG_GUI_POS_CURRENT_IN = p;
                morph->data.SG_GUI_POS_CURRENT_OUT = p;
                morph->data.SG_GUI_POS_FOLLOW_OUT = p;
                d.SGC_GUI_CURRENT_IN[SGC_MORPH] = p;
                d.SGC_GUI_CURRENT_OUT[SGC_MORPH] = p;
                d.SGC_GUI_FOLLOW_OUT[SGC_MORPH] = p;
            }
        }

        // Tables that do not cover the library (left by shape-by-shape edits) stay as they
        // are: rebuilding them all would allocate here.
        const size_t pairs = static_cast<size_t>(size - 1);
        if (tables && g.morphFrom.size() == pairs && g.morphTo.size() == pairs)
        {
            const int at[2] = {k - 1, k};
            for (int i = 0; i < 2; ++i)
            {
                if (!b.hasPair[i])
                    continue;
                std::swap(g.morphFrom[static_cast<size_t>(at[i])], b.morphFrom[i]);
                std::swap(g.morphTo[static_cast<size_t>(at[i])], b.morphTo[i]);
            }
        }
    }

    // With the road full the leftovers wait in the record; the next build frees them first.
    sendRecording(kRecycle, 0);
}

bool ShapeGeneratorEngine::sendRecording(int kind, int64_t argument)
{
    if (worker == nullptr || recording == nullptr)
        return false;
    WorkerJob job;
    job.work = kind == kBuild ? runBuild : (kind == kGrow ? runGrow : runRecycle);
    job.release = releaseBuild;
    job.kind = kind;
    job.payload = recording.get();
    job.args[0] = argument;
    const BackgroundWorker::Ticket ticket = worker->post(job);
    if (ticket == BackgroundWorker::kNoTicket)
        return false;
    recording.release();
    recordingTicket = ticket;
    return true;
}
