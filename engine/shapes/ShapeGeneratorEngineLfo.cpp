/*
 * Fills an engine's block with the shape read at a running phase and raises trigger flags as that
 * phase crosses grid steps, segments and cells. runLfo drives it all: it brings in finished
 * recordings, runs recording, makes count + 1 samples, closes the phases and feeds the master
 * meter. The extra sample looks one step ahead; its value and its triggers are carried over into
 * the next sub-block. A second generator can bend the phase before the shape is read.
 */
#include "engine/shapes/ChoiceQuantize.h"
#include "engine/shapes/CurveTable.h"
#include "engine/shapes/Shape.h"
#include "engine/shapes/ShapeGenerator.h"
#include "engine/shapes/ShapeGeneratorEngine.h"
#include "engine/shapes/ShapeGeneratorEngineSteps.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace
{
float clamp01(float x)
{
    // The negated test also turns a NaN into 0.
    if (!(x > 0.0f))
        return 0.0f;
    return x < 1.0f ? x : 1.0f;
}

double clamp01d(double x)
{
    if (!(x > 0.0))
        return 0.0;
    return x < 1.0 ? x : 1.0;
}

double frac(double x)
{
    // floor rounds downwards, so a negative phase wraps correctly: -0.25 becomes 0.75.
    return x - std::floor(x);
}

constexpr int kGridSteps = 192;
// Each entry divides 192, and entry i owns bit kFirstGridBit << i. The eleven bits run from 0x4 to
// 0x1000, right below kCellBit, so a twelfth entry would collide with it.
constexpr int kGridDivisors[11] = {96, 64, 48, 32, 24, 16, 12, 8, 6, 4, 3};
constexpr int kSegmentBit = 0x1;
constexpr int kFirstGridBit = 0x4;
constexpr int kCellBit = 0x2000;
} // namespace

void ShapeGeneratorEngine::raiseTrigger(int32_t* triggerFlags, int j, int count, int bits)
{
    if (j >= count)
    {
        // The look-ahead sample belongs to the next sub-block.
        pendingTriggers |= bits;
        return;
    }
    if (triggerFlags == nullptr)
        return;
    triggerFlags[j] |= bits;
    // This one word gathers the bits of all samples, so a reader can tell whether a block has any
    // trigger without scanning it. The array has to reach as far as kTriggerOrWord.
    triggerFlags[kTriggerOrWord] |= bits;
}

void ShapeGeneratorEngine::detectTriggers(ShapeGeneratorData& d, const Shape& shape, float x,
                                          int seg, double gridScale, int32_t* triggerFlags, int j,
                                          int count)
{
    // The remainder takes x = 1 back to step 0 and lets a larger scale run through the grid
    // several times per cycle: with a scale of 384, x = 0.75 gives 288 and so step 96.
    int p = static_cast<int>(std::floor(static_cast<double>(x) * gridScale)) % kGridSteps;
    if (p < 0)
        p += kGridSteps;
    if (p != lastStep)
    {
        int bits = 0;
        for (int i = 0; i < 11; ++i)
        {
            // Several bits can be raised together. Step 96 is divisible by every entry but 64, so
            // it sets ten of them.
            if (p % kGridDivisors[i] == 0)
                bits |= kFirstGridBit << i;
        }
        if (bits != 0)
            raiseTrigger(triggerFlags, j, count, bits);
        lastStep = p;
    }

    // A phase lower than the last one is taken as a new cycle. Resetting lastSegment makes the
    // comparison below see a change although the segment number is the same.
    if (x < lastPhase && shape.getNumSegments() == 1)
        lastSegment = -1; // a one-segment shape still triggers once per cycle
    lastPhase = x;
    if (seg != lastSegment)
    {
        raiseTrigger(triggerFlags, j, count, kSegmentBit);
        lastSegment = seg;
    }

    // A grid below one cell (possible in a preset or definition) has no cells to
    // enter.
    const int cells = d.SG_GRID_X;
    if (cells >= 1)
    {
        // With 8 cells, x = 0.3 falls in cell 2. As with the grid, the remainder brings x = 1 back
        // to cell 0.
        int c = static_cast<int>(std::floor(static_cast<float>(cells) * x)) % cells;
        if (c < 0)
            c += cells;
        if (c != lastGridCell)
        {
            raiseTrigger(triggerFlags, j, count, kCellBit);
            lastGridCell = c;
        }
    }
}

// Takes a reading once masterPeriod samples have gone by, however the calls divide them up. The
// two-entry arrays are written alternately, so the entry not being written holds the previous
// reading.
void ShapeGeneratorEngine::updateMasterMeter(ShapeGeneratorData& d,
                                             const EngineTransport& transport,
                                             const std::vector<ShapeGenerator*>& generators,
                                             float blockStartIn, int count)
{
    d.recActive = recCountdown >= 0;
    d.masterCounter += count;
    if (d.masterCounter >= d.masterPeriod)
    {
        d.masterCounter = 0;
        const int i = d.masterIndex & 1;
        const int o = (d.masterIndex + 1) & 1;
        float f = recFromOwner ? recValue : follow;
        float v = in;
        // While nothing is being recorded, a linked child generator supplies the follow position,
        // paired with this engine's In from the start of the block.
        if (d.CONNECTED_TO_CHILD_GUI_FOLLOW_SG != -1 && recCountdown < 0)
        {
            const ShapeGenerator* g =
                findShapeGeneratorByAddress(0, d.CONNECTED_TO_CHILD_GUI_FOLLOW_LV, 0,
                                            d.CONNECTED_TO_CHILD_GUI_FOLLOW_SG, generators);
            if (g != nullptr)
            {
                f = g->data.SG_GUI_POS_FOLLOW_OUT;
                v = blockStartIn;
            }
        }
        d.masterIn[i] = v;
        d.masterFollow[i] = f;
        // While playing, an unmoved position gives 1 and a move of 0.5 gives 1.9, with 2 as the
        // ceiling.
        d.masterLevel[i] =
            transport.isPlaying
                ? std::min(2.0f, std::max(0.0f, std::fabs(f - d.masterFollow[o]) * 1.8f + 1.0f))
                : 0.0f;
        d.masterIndex = (d.masterIndex + 1) & 1;
        for (float& level : d.masterLevel)
        {
            // Both entries are scaled and squared at each reading, the new one included. A level
            // of 1 becomes about 0.94 and then 0.83, and anything under 0.01 is cut to 0.
            level = (level * 0.97f) * (level * 0.97f);
            if (level < 0.01f)
                level = 0.0f;
        }
    }
    d.eventPending = true;
}

void ShapeGeneratorEngine::runLfo(const EngineTransport& transport,
                                  const std::vector<ShapeGenerator*>& generators,
                                  int32_t* triggerFlags, int count, EditSnapshot& snapshot,
                                  bool selected, int procMode)
{
    ShapeGeneratorData& d = generator->data;

    if (slotEngines[SGC_MORPH] != nullptr)
        d.SGC_GUI_FOLLOW_OUT[SGC_MORPH] = slotEngines[SGC_MORPH]->follow;

    // A recorded shape that came back is applied before the current shape is read: the apply
    // may replace the current shape object itself.
    collectRecording();
    if (recordingReady)
        applyRecordedShape(generators);

    Shape& shape = generator->getCurrentShape(d.shapeChanged, false);
    const float st = shape.ST;
    const float sp = shape.SP;
    if (sp != lastSpeed)
    {
        // A change of speed asks for a resync when morph mode is 0, or in any mode when the speed
        // comes back to 1.
        if (d.SG_SHAPE_MORPH_MODE == 0 || sp == 1.0f)
            d.resyncRequest = true;
        lastSpeed = sp;
    }

    // workFollow still holds the previous block's look-ahead value, which is where this block
    // ought to begin. It is saved before the loops replace it and used for the fade at the end.
    const float blockStartFollow = workFollow;
    const float blockStartIn = in;
    d.recActive = false;

    ShapeGeneratorEngine* shaper = nullptr;
    ShapeGeneratorEngine* offsetSource = nullptr;
    // Only Proc mode 21 bends the phase, and only with a generator linked at Other. The Mixer link
    // is optional, so offsetSource may be null.
    if (procMode == 21 && slotEngines[SGC_OTHER] != nullptr &&
        slotEngines[SGC_OTHER]->generator != nullptr)
    {
        shaper = slotEngines[SGC_OTHER];
        offsetSource = slotEngines[SGC_MIXER];
    }

    const bool monitoring = runRecording(d, st, sp, shaper, snapshot, selected, count);
    // runBeatRandom fills the whole block for this mode, so no shape is read; recording has
    // already been served.
    if (procMode == 27)
        return;

    if (!(monitoring && !recFromOwner))
    {
        // lookAhead times the sample rate is a number of samples, and the phase step turns that
        // into cycles: 0.01 at 48000 with a step of 0.0001 moves the phase ahead by 0.048.
        const double la =
            lookAhead > 0.0f ? static_cast<double>(lookAhead) * sampleRate * d.phaseStep : 0.0;
        workIn = in;
        workOut = out;
        workFollow = follow;
        const double step = static_cast<double>(sp) * d.phaseStep;

        // These came from the look-ahead sample of the last block, which is sample 0 of this one.
        if (pendingTriggers != 0)
        {
            if (triggerFlags != nullptr)
            {
                triggerFlags[0] |= pendingTriggers;
                triggerFlags[kTriggerOrWord] |= pendingTriggers;
            }
            pendingTriggers = 0;
        }

        double gridScale = kGridSteps;
        if (quantizeChoiceIndex(cachedSync, 10) == kRateUnitTempoSync)
            gridScale *= SyncLengthTable[static_cast<size_t>(
                quantizeChoiceIndex(cachedRate, kSyncLengthCount))];

        double ratio = 1.0;
        double invRatio = 1.0;
        if (shaper != nullptr)
        {
            // Counts how many shaper cycles fit into one of this generator's. A zero step on
            // either side falls back to 1, which keeps both divisions defined.
            const double own = d.phaseStep;
            ratio = own != 0.0 ? shaper->generator->data.phaseStep / own : 1.0;
            if (ratio >= 1.0)
                ratio *= static_cast<double>(shaper->lastSpeed);
            invRatio = ratio != 0.0 ? 1.0 / ratio : 1.0;
        }

        const int kind = d.ID_LV < 0 ? 1 : 0;
        const bool triggers = d.SG_GENERATES_VEXO_TRIGS;
        int shaperIndex = 0;

        // Without a shaper or triggers each sample is the shape at its phase: the phases first,
        // then the shape over the whole block, the same values as sample by sample.
        const bool plain = shaper == nullptr && !triggers;
        if (plain)
        {
            // The array has kBlockValues entries, and count + 1 of them are used.
            float xs[kBlockValues];
            for (int j = 0; j <= count; ++j)
            {
                xs[j] = static_cast<float>(frac(static_cast<double>(st) + d.phase + la + 1.0));
                // The two phases part here: phase moves at the shape's speed, basePhase at the
                // plain rate.
                d.phase += step;
                d.basePhase += d.phaseStep;
            }
            if (kind == 1)
                for (int j = 0; j <= count; ++j)
                    block[j] = xs[j];
            else if (curveTable == nullptr)
                for (int j = 0; j <= count; ++j)
                    block[j] = 0.5f;
            else
            {
                shape.valuesAt(xs, block, count + 1, *curveTable);
                for (int j = 0; j <= count; ++j)
                    block[j] = clamp01(block[j]);
            }
            if (count >= 1)
            {
                in = xs[count - 1];
                // in, out and follow take the last sample of the block, while the work values just
                // below take the look-ahead one.
                out = follow = block[count - 1];
            }
            workIn = xs[count];
            workOut = workFollow = block[count];
        }

        for (int j = 0; j <= count && !plain; ++j)
        {
            float x = static_cast<float>(frac(static_cast<double>(st) + d.phase + la + 1.0));

            if (shaper != nullptr)
            {
                float bk = 0.0f;
                const ShapeGeneratorEngine* shaperMorph = shaper->slotEngines[SGC_MORPH];
                if (shaperMorph != nullptr && shaperMorph->out > 0.0f && offsetSource != nullptr)
                {
                    bk = clamp01(offsetSource->out);
                    if (offsetSource->generator != nullptr &&
                        offsetSource->generator->data.SG_GRID_SNAP == 1)
                    {
                        const int g = offsetSource->generator->data.SG_GRID_X;
                        if (g >= 1) // a grid below one cell quantises nothing
                            bk = clamp01(std::floor(static_cast<float>(g) * bk) /
                                         static_cast<float>(g));
                    }
                    if (bk >= 1.0f)
                        bk -= 1.0f;
                }
                Shape& shape2 = shaper->generator->getCurrentShape(d.shapeChanged, true);
                // When the shaper is at least as fast, its shape bends the phase inside each of
                // its cycles and the whole cycles are added back. With ratio 4 and x = 0.3, the
                // position is 1.2; if the shape gives 0.5 at 0.2, the new phase is (0.5 + 1) / 4 =
                // 0.375.
                if (ratio >= 1.0)
                {
                    const double xr = static_cast<double>(x) * ratio;
                    const float y = curveTable != nullptr
                                        ? shape2.valueAt(static_cast<float>(frac(xr)), *curveTable)
                                        : 0.5f;
                    x = static_cast<float>(
                        clamp01d((static_cast<double>(y) + std::floor(xr)) * invRatio));
                }
                else
                {
                    // A slower shaper gives its block value directly, scaled up and wrapped: with
                    // ratio 0.5, a value of 0.7 becomes 1.4 and then 0.4.
                    const float s = shaper->block[shaperIndex];
                    x = static_cast<float>(clamp01d(frac(static_cast<double>(s) * invRatio)));
                }
                // A constant shaper block holds one value, so the index stays at 0 for it.
                if (shaper->varies == 1 && shaperIndex < kMaxBlock)
                    ++shaperIndex;
                if (bk != 0.0f)
                {
                    x += bk;
                    for (int n = 0; n < 2 && x >= 1.0f; ++n)
                        x -= 1.0f;
                    x = clamp01(x);
                }
            }

            workIn = x;
            if (triggers)
            {
                int seg = -1;
                workOut = curveTable != nullptr
                              ? clamp01(shape.valueAndSegmentAt(x, seg, *curveTable))
                              : 0.5f;
                // Detection sees the bent phase, so triggers fall where the shape is really being
                // read.
                detectTriggers(d, shape, x, seg, gridScale, triggerFlags, j, count);
            }
            else
                workOut = shapeValue(&shape, kind, x, false, st, sp);

            workFollow = workOut;
            takeBlockSample(d, j, count, step);
        }

        // The loops stepped through count + 1 samples although only count are played, so the
        // phases still have to be settled for the next block.
        endBlockPhases(d, step);
        // While the transport is stopped each block starts again from phase 0.
        if (!transport.isPlaying)
            d.phase = d.basePhase = 0.0;

        varies = 1;
        follow = out;
        storePositions(d);
        if (selected)
            publishFull(d, snapshot);
    }

    if (d.SG_IS_CONNECTED_TO_MASTER)
        updateMasterMeter(d, transport, generators, blockStartIn, count);

    if (block[0] != blockStartFollow)
    {
        // Spreads a jump at the block border over the samples. With a difference of 0.2, sample 0
        // is moved by the full 0.2 and so meets the old value, sample 32 by 0.1, and sample 64
        // would get nothing.
        const double delta = static_cast<double>(blockStartFollow) - static_cast<double>(block[0]);
        for (int j = 0; j < count; ++j)
            block[j] = clamp01(
                static_cast<float>(static_cast<double>(block[j]) + delta * (1.0 - j / 64.0)));
    }
}
