/*
 * Computes a generator's output one block at a time. process first runs the engines this one reads
 * from, its parent, knobs and slot children, then settles rate and phase in updateTiming, and then
 * fills block according to the generator's mode. Readers look at varies: at 0 only block[0]
 * counts, at 1 the samples differ and the whole block is valid. The members in, out and follow
 * hold the positions at the end of the block, and storePositions and the publish methods pass them
 * to the settings and the editor. Engines point to each other and to generators without owning
 * them.
 */
#include "engine/shapes/ShapeGeneratorEngine.h"
#include "engine/shapes/ShapeGeneratorEngineSteps.h"

#include "engine/shapes/ChoiceQuantize.h"
#include "engine/shapes/CurveTable.h"
#include "engine/shapes/RecordingBuild.h"
#include "engine/shapes/Shape.h"
#include "engine/shapes/ShapeGenerator.h"
#include "engine/worker/BackgroundWorker.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
float clamp01(float x)
{
    if (!(x > 0.0f)) // NaN too
        return 0.0f;
    return x < 1.0f ? x : 1.0f;
}

// Works for negative input too, since floor rounds down: -0.25 gives 0.75.
double frac(double x)
{
    return x - std::floor(x);
}

// The block loops run to j <= count, so they also write index count; block needs one element more
// than kMaxBlock.
int clampCount(int count)
{
    return std::min(ShapeGeneratorEngine::kMaxBlock, std::max(0, count));
}

// Slide time in seconds of a knob value.
double slideSeconds(float v)
{
    // The fourth power gives short times most of the knob's travel: 0.5 is half a second and 1.0
    // is 8 seconds.
    const double vd = static_cast<double>(v);
    return 8.0 * vd * vd * vd * vd;
}
} // namespace

// Returns the first generator whose four address parts all match, skipping null entries, or null
// when there is none.
ShapeGenerator* findShapeGeneratorByAddress(int rk, int lv, int fx, int sg,
                                            const std::vector<ShapeGenerator*>& generators)
{
    for (ShapeGenerator* g : generators)
    {
        if (g != nullptr && g->data.ID_RK == rk && g->data.ID_LV == lv && g->data.ID_FX == fx &&
            g->data.ID_SG == sg)
            return g;
    }
    return nullptr;
}

bool hasSlotLinks(const ShapeGenerator& gen)
{
    for (int m = 0; m < ShapeGeneratorEngine::kSlots; ++m)
    {
        if (gen.data.SGC_P[m] != -1)
            return true;
    }
    return false;
}

ShapeGeneratorEngine::ShapeGeneratorEngine() = default;

ShapeGeneratorEngine::~ShapeGeneratorEngine()
{
    // Generators, parents and slot engines belong to others, so their pointers are just cleared
    // here and below.
    releaseBuffers();
    generator = nullptr;
    parent = nullptr;
    owner = nullptr;
    std::fill(std::begin(slotEngines), std::end(slotEngines), nullptr);
    std::fill(std::begin(knobEngines), std::end(knobEngines), nullptr);
    recBuffer.reset();
    // What still travels is freed on the worker; what is home goes with the engine, which is
    // destroyed with its tree, never by the audio thread.
    if (worker != nullptr)
    {
        worker->abandon(recordingTicket);
        worker->abandon(echoTicket);
    }
    delayBuffer.reset();
    recording.reset();
}

// Shared start of init, bind and initKnob. It clears generator and parent as well, so callers set
// their own pointers after it, not before.
void ShapeGeneratorEngine::setDefaults()
{
    // The owned buffers live until the engine goes; everything else starts
    // afresh.
    releaseBuffers();
    generator = nullptr;
    parent = nullptr;
    std::fill(std::begin(slotEngines), std::end(slotEngines), nullptr);
    std::fill(std::begin(knobEngines), std::end(knobEngines), nullptr);
    owner = nullptr;
    std::fill(std::begin(block), std::end(block), 0.0f);
    varies = 0;
    in = out = follow = 0.0f;
    workIn = workOut = workFollow = 0.0f;
    lastPhase = 1.0f;
    pendingTriggers = 0;
    lastValue = 0.5f;
    lastSpeed = 1.0f;
    // A coefficient of 1 covers the whole range in one sample, which means no slide at all.
    slideUp = slideDown = inertia = 1.0f;
    velocity = 0.0f;
    recValue = 0.0f;
    recCountdown = -1;
    recHold = false;
    recFromOwner = false;
    recLast = recStart = 0;
    // A build on its way belongs to the generator it was made for: its result is checked
    // against the library when it arrives.
    buildWanted = buildCellsCopied = false;
    beatRandomStarted = false;
    processed = false;
    // Control values lie in [0, 1], so -1 matches none of them and the first update has to compute
    // its coefficient.
    cachedSlideUp = cachedSlideDown = cachedInertia = -1.0f;
    cachedRate = cachedSync = -1.0f;
    lastRetrig = lastResync = -1.0f;
    lookAhead = 0.0f;
    lastPlaying = false;
    lastSegment = lastGridCell = lastStep = -1;
    sampleRate = 44100.0;
    // About 0.00113 per sample, so a knob crosses its full range in 882 samples, or 20 ms at 44100
    // Hz.
    slewStep = static_cast<float>(50.0 / 44100.0);
    active = true;
    std::fill(std::begin(useKnob), std::end(useKnob), false);
    // Above any level in [0, 1], so the comparison with the last level cannot succeed before a
    // real level has been stored.
    lastRetrigLevel = 2.0f;
}

void ShapeGeneratorEngine::init(CurveTable* table)
{
    setDefaults();
    curveTable = table;
}

void ShapeGeneratorEngine::bind(ShapeGenerator* gen, CurveTable* table)
{
    setDefaults();
    generator = gen;
    curveTable = table;
    if (gen == nullptr)
        return;
    // Seeded as JUCE seeds its own shared generator, without drawing from that one.
    noise = juce::Random();
    const ShapeGeneratorData& d = gen->data;
    in = workIn = block[0] = d.SG_GUI_POS_CURRENT_IN;
    // The stored positions become the start of the output, so a newly bound engine carries on from
    // where its generator stood instead of jumping from zero.
    out = workOut = d.SG_GUI_POS_CURRENT_OUT;
    follow = workFollow = d.SG_GUI_POS_FOLLOW_OUT;
    varies = 0;
}

// Exchanges the generator without setDefaults: links, coefficients and cached knob values stay,
// and only the positions are taken from the new one.
void ShapeGeneratorEngine::rebindGenerator(ShapeGenerator* gen) noexcept
{
    generator = gen;
    if (gen == nullptr)
        return;
    const ShapeGeneratorData& d = gen->data;
    in = workIn = block[0] = d.SG_GUI_POS_CURRENT_IN;
    out = workOut = d.SG_GUI_POS_CURRENT_OUT;
    follow = workFollow = d.SG_GUI_POS_FOLLOW_OUT;
}

// A knob engine has no generator. That is how process recognises it and sends it straight to
// processKnob.
void ShapeGeneratorEngine::initKnob(float value, CurveTable* table)
{
    setDefaults();
    curveTable = table;
    in = out = follow = workIn = workOut = workFollow = block[0] = value;
    varies = 0;
}

void ShapeGeneratorEngine::releaseBuffers()
{
    childListPresent = false;
    std::fill(std::begin(childList), std::end(childList), nullptr);
    std::fill(std::begin(childSlots), std::end(childSlots), 0);
    childCount = 0;
}

double ShapeGeneratorEngine::rateFromNormalised(float x, int unit) const
{
    const double bar = generator != nullptr ? generator->data.SG_SYNC_BAR_IN_SECOND : 4.0;
    // The leading :: picks the free function; without it the call would look for the member of the
    // same name. Without a generator a bar counts as 4 seconds, the value ShapeGenerator::reset
    // also uses.
    return ::rateFromNormalised(x, unit, bar);
}

float ShapeGeneratorEngine::normalisedFromRate(double period, int unit) const
{
    const double bar = generator != nullptr ? generator->data.SG_SYNC_BAR_IN_SECOND : 4.0;
    return ::normalisedFromRate(period, unit, bar);
}

float ShapeGeneratorEngine::convertRate(float x, int fromUnit, int toUnit) const
{
    const double bar = generator != nullptr ? generator->data.SG_SYNC_BAR_IN_SECOND : 4.0;
    return ::convertRate(x, fromUnit, toUnit, bar);
}

// A child generator linked to the slot drives it, whether or not the editor shows this generator;
// while it does, an unlinked slot follows the editor's knob. Selecting a generator to look at it
// must not change what it plays.
ShapeGeneratorEngine* ShapeGeneratorEngine::slotSource(int m, bool selected) const
{
    // Null tells the caller to use the value stored in SGC_GUI_CURRENT_IN instead of an engine's
    // follow position.
    if (selected)
        return knobEngines[m] == nullptr   ? nullptr
               : slotEngines[m] != nullptr ? slotEngines[m]
                                           : knobEngines[m];
    return slotEngines[m];
}

// Returns the new slide time in seconds, or -1 when the knob has not moved. runTransfer uses that
// to adjust the look-ahead of its source only after a change.
float ShapeGeneratorEngine::updateSlideUpCoefficient(ShapeGeneratorData& d, bool selected)
{
    const ShapeGeneratorEngine* src = slotSource(SGC_UP, selected);
    const float v = src != nullptr ? src->follow : d.SGC_GUI_CURRENT_IN[SGC_UP];
    if (v == cachedSlideUp)
        return -1.0f;
    const double t = slideSeconds(v);
    slideUp = slideCoefficient(t, sampleRate);
    cachedSlideUp = v;
    return static_cast<float>(t);
}

void ShapeGeneratorEngine::updateSlideDownCoefficient(ShapeGeneratorData& d, bool selected)
{
    const ShapeGeneratorEngine* src = slotSource(SGC_DOWN, selected);
    const float v = src != nullptr ? src->follow : d.SGC_GUI_CURRENT_IN[SGC_DOWN];
    if (v == cachedSlideDown)
        return;
    slideDown = slideCoefficient(slideSeconds(v), sampleRate);
    cachedSlideDown = v;
}

void ShapeGeneratorEngine::updateInertiaCoefficient(ShapeGeneratorData& d, bool selected)
{
    const ShapeGeneratorEngine* src = slotSource(SGC_INERTIA, selected);
    const float v = src != nullptr ? src->follow : d.SGC_GUI_CURRENT_IN[SGC_INERTIA];
    if (v == cachedInertia)
        return;
    inertia = slideCoefficient(slideSeconds(v), sampleRate);
    cachedInertia = v;
}

// Collects the four timing values, settles the unit, handles the retrigger, resyncs to the host
// and finally sets the phase step. The slot sources must have run for this block already, because
// their follow positions are read here.
void ShapeGeneratorEngine::updateTiming(const std::vector<ShapeGenerator*>&,
                                        const EngineTransport& transport, ShapeGenerator& gen,
                                        bool selected, double barSeconds, bool tempoChanged)
{
    ShapeGeneratorData& d = gen.data;

    // A bar length that is zero, negative or not finite is ignored, and the last good one stays in
    // use.
    if (std::isfinite(barSeconds) && barSeconds > 0.0)
        d.SG_SYNC_BAR_IN_SECOND = barSeconds;
    if (tempoChanged)
        d.resyncRequest = true;

    float rate = d.SGC_GUI_CURRENT_IN[SGC_RATE];
    // When this generator and its parent are both transfers with a rate unit, the rate comes from
    // the parent's output. A source in the Rate slot still overrides it in the loop below.
    if (d.SG_MODE == 0 && d.SG_SYNC > 0 && parent != nullptr && parent->generator != nullptr &&
        parent->generator->data.SG_MODE == 0 && parent->generator->data.SG_SYNC > 0)
        rate = parent->follow;
    float unitKnob = d.SGC_GUI_CURRENT_IN[SGC_SYNC];
    float retrig = d.SGC_GUI_CURRENT_IN[SGC_RETRIG];
    float resync = d.SGC_GUI_CURRENT_IN[SGC_RESYNC];
    ShapeGeneratorEngine* retrigSource = nullptr;

    const int timingSlots[4] = {SGC_RATE, SGC_SYNC, SGC_RETRIG, SGC_RESYNC};
    float* timingValues[4] = {&rate, &unitKnob, &retrig, &resync};
    for (int i = 0; i < 4; ++i)
    {
        const int m = timingSlots[i];
        ShapeGeneratorEngine* src = slotSource(m, selected);
        if (src != nullptr)
        {
            *timingValues[i] = src->follow;
            if (m == SGC_RETRIG)
                retrigSource = src;
        }
    }

    const int unitIndex = rateUnitIndex(unitKnob);

    bool changed = false;
    if (rate != cachedRate || unitKnob != cachedSync)
    {
        d.SG_SYNC = unitIndex;
        changed = true;
        bool haveParentUnit = false;
        float u = 0.0f;
        // The unit of an engine in the Rate slot takes precedence over the parent's, as the slot
        // also has the last word on the rate itself.
        if (slotEngines[SGC_RATE] != nullptr && slotEngines[SGC_RATE]->generator != nullptr)
        {
            u = slotEngines[SGC_RATE]->generator->data.SGC_GUI_FOLLOW_OUT[SGC_SYNC];
            haveParentUnit = true;
        }
        else if (parent != nullptr && parent->generator != nullptr &&
                 parent->generator->data.SG_MODE == 0)
        {
            u = parent->generator->data.SGC_GUI_FOLLOW_OUT[SGC_SYNC];
            haveParentUnit = true;
        }
        d.SG_SYNC_PARENT = haveParentUnit ? rateUnitIndex(u) : 0;
        // Unit 0 on either side means there is nothing to convert between; equal units need no
        // conversion.
        if (unitIndex != 0 && d.SG_SYNC_PARENT != 0 && d.SG_SYNC_PARENT != unitIndex)
        {
            rate = ::convertRate(rate, d.SG_SYNC_PARENT, unitIndex, d.SG_SYNC_BAR_IN_SECOND);
            const int kind = unitKindForUnitIndex(unitIndex);
            if (kind >= 0)
                d.SG_UNIT = kind;
        }
    }

    // Retrigger: a rising Retrig level moves the phase onto the grid position
    // named by Resync.
    const bool crossed =
        (lastRetrig < 0.5f && retrig >= 0.5f) || (lastRetrig >= 0.5f && retrig < 0.5f);
    if ((d.retrigArmed || crossed) && retrigSource != nullptr)
    {
        // The decision uses the highest level in the block, so a trigger peak between its ends is
        // not missed.
        float level = std::max(0.0f, retrigSource->block[0]);
        if (retrigSource->varies == 1)
        {
            for (int k = 0; k < kMaxBlock; ++k)
                level = std::max(level, retrigSource->block[k]);
        }
        // The first trigger needs a level above 0.95. While armed, each block that peaks higher
        // than the one before sets the phase again, until the level falls below 0.001 and disarms
        // it.
        if ((level > 0.95f && !d.retrigArmed) || (level > lastRetrigLevel && d.retrigArmed))
        {
            int k = 0;
            // Picks the nearest of 25 rates; the small offset is half a step of 1/24. A rate of
            // 0.5 gives floor(12.5), so index 12, and the limits keep k within 0 to 24.
            if (rate >= 1.0f)
                k = 24;
            else if (rate > 0.0f)
                k = static_cast<int>(
                    std::min(24.0f, std::max(0.0f, std::floor((rate + 0.020833334f) * 24.0f))));
            // Grid steps per cycle; a grid that divides by three steps in twelfths.
            double steps = (d.SG_GRID_X % 3 == 0) ? 12.0 : 16.0;
            steps *= SyncLengthTable[static_cast<size_t>(k)];
            // Finds the grid position nearest to the unshifted phase and keeps the distance to it,
            // so the jump to the Resync position stays in time with the host. With 16 steps and a
            // base phase of 0.27, j is 0.25 and delta 0.02; Resync at 0.5 then gives a phase of
            // 0.52.
            const double f = std::min(1.0, std::max(0.0, frac(d.basePhase)));
            double j = std::floor((f + 1.0) * steps + 0.5) / steps;
            for (int n = 0; n < 2 && j >= 1.0; ++n)
                j -= 1.0;
            const double delta = f - j;
            double target = std::floor(static_cast<double>(resync) * steps + 0.5) / steps;
            for (int n = 0; n < 2 && target >= 1.0; ++n)
                target -= 1.0;
            double ph = target + delta;
            for (int n = 0; n < 3 && ph < 0.0; ++n)
                ph += 1.0;
            for (int n = 0; n < 3 && ph >= 1.0; ++n)
                ph -= 1.0;
            d.phase = ph;
            d.retrigArmed = true;
        }
        // The trigger has ended: in tempo sync the phase goes back to the host position.
        if (d.retrigArmed && level < 0.001f)
        {
            d.retrigArmed = false;
            gen.updateSyncRate(rate, transport, sampleRate);
        }
        lastRetrigLevel = level;
    }

    // Moving Resync below 0.5 does not resync by itself. A resync request made outside tempo sync
    // stays pending, since the flag is cleared only inside this branch.
    if ((resync != lastResync || changed || d.resyncRequest) && d.SG_SYNC == kRateUnitTempoSync &&
        (resync >= 0.5f || changed || d.resyncRequest))
    {
        d.resyncRequest = false;
        gen.updateSyncRate(rate, transport, sampleRate);
    }

    // Removes the tiny rounding difference that separate additions leave, so both phases are
    // exactly equal again when no offset is meant.
    if (d.SG_SYNC == kRateUnitTempoSync && std::fabs(d.phase - d.basePhase) < 1e-7)
        d.phase = d.basePhase;

    // Outside tempo sync the step follows the Rate knob and the sample rate;
    // tempo sync gets its step from the host position above.
    if (d.SG_SYNC != kRateUnitTempoSync)
    {
        // Rates become cycles per sample: a period of half a second at 44100 Hz gives 1/22050. An
        // unusable period keeps the former step.
        const double period = ::rateFromNormalised(rate, d.SG_SYNC, d.SG_SYNC_BAR_IN_SECOND);
        if (period > 0.0 && sampleRate > 0.0 && std::isfinite(period))
            d.phaseStep = 1.0 / (period * sampleRate);
    }

    // The rate may have been converted above. Storing the converted one makes the unconverted knob
    // value differ from the cache on the next call, so the conversion runs again; caching the raw
    // value would let the next phase step use an unconverted rate.
    cachedRate = rate;
    cachedSync = unitKnob;
    lastResync = resync;
    lastRetrig = retrig;
}

// Reads the generator's address, so it may be called only with a generator bound.
bool ShapeGeneratorEngine::isShown(const EditSnapshot& snapshot) const
{
    const ShapeGeneratorData& d = generator->data;
    return d.ID_RK == snapshot.selectedRk && d.ID_LV == snapshot.selectedLv &&
           d.ID_SG == snapshot.selectedSg;
}

void ShapeGeneratorEngine::storePositions(ShapeGeneratorData& d) const
{
    d.SG_GUI_POS_CURRENT_IN = in;
    d.SG_GUI_POS_CURRENT_OUT = out;
    d.SG_GUI_POS_FOLLOW_OUT = follow;
    d.positionsChanged = true;
}

void ShapeGeneratorEngine::publishPositionsOnly(EditSnapshot& snapshot) const
{
    snapshot.positions[0] = in;
    snapshot.positions[1] = out;
    snapshot.positions[2] = follow;
}

// Data goes both ways here: positions go out to the editor's snapshot, and the snapshot's slot
// values come back into the generator's three sets of control positions.
void ShapeGeneratorEngine::publishFull(ShapeGeneratorData& d, EditSnapshot& snapshot) const
{
    publishPositionsOnly(snapshot);
    snapshot.changed = true;
    for (int m = 0; m < kSlots; ++m)
    {
        const float v = snapshot.slotValues[m];
        d.SGC_GUI_CURRENT_IN[m] = v;
        d.SGC_GUI_CURRENT_OUT[m] = v;
        d.SGC_GUI_FOLLOW_OUT[m] = v;
    }
}

ShapeGeneratorEngine* ShapeGeneratorEngine::slotEngine(int m) const
{
    return useKnob[m] ? knobEngines[m] : slotEngines[m];
}

float ShapeGeneratorEngine::slotFollow(const ShapeGeneratorData& d, int m) const
{
    const ShapeGeneratorEngine* e = slotEngine(m);
    return e != nullptr ? e->follow : d.SGC_GUI_FOLLOW_OUT[m];
}

// Moves follow towards in by at most slewStep per sample. With in at 0.5 and follow at 0.4, a
// block of 64 samples at the default step ends near 0.473.
void ShapeGeneratorEngine::processKnob(int count)
{
    out = in;
    if (in == follow)
    {
        block[0] = in;
        varies = 0;
        return;
    }
    workIn = in;
    workOut = in;
    workFollow = follow;
    for (int j = 0; j <= count; ++j)
    {
        // Taking the min or max stops the slew exactly on the target, so the equality test above
        // can later end it.
        if (workFollow < workOut)
            workFollow = std::min(workFollow + slewStep, workOut);
        else if (workFollow > workOut)
            workFollow = std::max(workFollow - slewStep, workOut);
        block[j] = workFollow;
        // The loop computes one sample beyond the block, but the next block must start from the
        // last real sample, so follow is taken at count - 1.
        if (j == count - 1)
            follow = workFollow;
    }
    varies = 1;
}

void ShapeGeneratorEngine::runKnobEngines(int count, bool selected)
{
    // The editor moves a knob engine's input; slewing it here makes the move
    // heard, without steps, in every engine that reads the knob's follow
    // position.
    if (!selected && !anyKnobInUse())
        return;
    for (int m = 0; m < kSlots; ++m)
    {
        ShapeGeneratorEngine* knob = knobEngines[m];
        // For the selected generator every knob runs, used or not, so that follow is up to date
        // when slotSource falls back to it.
        if (knob == nullptr || !(useKnob[m] || selected))
            continue;
        knob->setSampleRate(sampleRate);
        knob->processKnob(count);
    }
}

bool ShapeGeneratorEngine::anyKnobInUse() const
{
    // Only the shown generator uses its knobs, and every engine asks this on every sub-block:
    // the 18 flags are looked at as three words.
    static_assert(sizeof(useKnob) == 18, "the knob flags are read as 8 + 8 + 2 bytes");
    // memcpy reads the flags without alignment or aliasing trouble. Changing the number of slots
    // trips the assertion above, and the three reads have to be adapted with it.
    uint64_t first = 0;
    uint64_t second = 0;
    uint16_t last = 0;
    std::memcpy(&first, useKnob, 8);
    std::memcpy(&second, useKnob + 8, 8);
    std::memcpy(&last, useKnob + 16, 2);
    return (first | second | last) != 0;
}

bool ShapeGeneratorEngine::knobsMoving() const
{
    if (!anyKnobInUse())
        return false;
    for (int m = 0; m < kSlots; ++m)
    {
        if (!useKnob[m])
            continue;
        const ShapeGeneratorEngine* knob = knobEngines[m];
        // A knob counts as moving while it has distance left to travel, and also when its last
        // block still varied.
        if (knob != nullptr && (knob->in != knob->follow || knob->varies == 1))
            return true;
    }
    return false;
}

// Safe order rests on recursion: parent and slot sources are run from here, so an engine's inputs
// are ready before its own mode runs. The processed flag limits this to one run per block and has
// to be cleared before the next.
void ShapeGeneratorEngine::process(const EngineTransport& transport,
                                   const std::vector<ShapeGenerator*>& generators,
                                   const float* left, const float* right, int32_t* triggerFlags,
                                   int count, EditSnapshot& snapshot, bool rebuild,
                                   double barSeconds, bool tempoChanged)
{
    count = clampCount(count);

    // Brings all positions back into [0, 1], turning NaN into 0, so a bad value cannot live on in
    // the follower from block to block.
    workIn = clamp01(workIn);
    workOut = clamp01(workOut);
    workFollow = clamp01(workFollow);
    in = clamp01(in);
    out = clamp01(out);
    follow = clamp01(follow);

    if (generator == nullptr)
    {
        processKnob(count);
        return;
    }

    ShapeGeneratorData& d = generator->data;

    // A generator with ID_LV -1 and no parent link has no engine feeding it, so its stored
    // position is its input and the block starts out flat.
    if (d.ID_LV == -1 && d.CONNECTED_TO_PARENT_SG == -1)
    {
        in = out = follow = block[0] = clamp01(d.SG_GUI_POS_CURRENT_IN);
        varies = 0;
    }

    if (!active)
        return;

    const bool shown = isShown(snapshot);
    const bool selected = shown && snapshot.selectionActive;

    // Another reader has already run this engine for the block, so its results stand and are just
    // published again.
    if (processed)
    {
        storePositions(d);
        if (shown)
            publishFull(d, snapshot);
        return;
    }
    // Set before the recursion below, so a ring of links comes back to a finished flag instead of
    // recursing without end.
    processed = true;

    if (parent != nullptr)
        parent->process(transport, generators, left, right, triggerFlags, count, snapshot, rebuild,
                        barSeconds, tempoChanged);

    if (rebuild)
    {
        d.positionsChanged = true;
        d.shapeChanged = true;
    }

    runKnobEngines(count, selected);

    if (selected)
    {
        // childList and childSlots run in parallel: entry i of one is the engine for the slot
        // named in the other. The child's follow position goes to the editor's snapshot and to all
        // three control positions.
        for (int i = 0; i < childCount; ++i)
        {
            ShapeGeneratorEngine* child = childList[i];
            const int m = childSlots[i];
            child->process(transport, generators, left, right, triggerFlags, count, snapshot,
                           rebuild, barSeconds, tempoChanged);
            const float v = child->follow;
            snapshot.slotValues[m] = v;
            snapshot.slotValuesCopy[m] = v;
            snapshot.slotChanged[m] = true;
            d.SGC_GUI_CURRENT_IN[m] = v;
            d.SGC_GUI_CURRENT_OUT[m] = v;
            d.SGC_GUI_FOLLOW_OUT[m] = v;
        }
    }
    else
    {
        for (int m = 0; m < kSlots; ++m)
        {
            ShapeGeneratorEngine* child = slotEngines[m];
            if (child == nullptr)
                continue;
            child->process(transport, generators, left, right, triggerFlags, count, snapshot,
                           rebuild, barSeconds, tempoChanged);
            d.SGC_GUI_CURRENT_IN[m] = child->in;
            d.SGC_GUI_CURRENT_OUT[m] = child->out;
            d.SGC_GUI_FOLLOW_OUT[m] = child->follow;
            // A moved Morph position calls for a new current shape, so the movement of the child
            // is passed on as shapeChanged, which runTransfer hands to getCurrentShape.
            if (m == SGC_MORPH)
            {
                if (d.SG_MODE == 0)
                    d.positionsChanged = true;
                if (child->generator != nullptr && child->generator->data.positionsChanged)
                    d.shapeChanged = true;
            }
        }
    }

    // Has to come after the slot children, whose new follow positions it reads, and before the
    // mode below, which uses the phase and the units.
    updateTiming(generators, transport, *generator, selected, barSeconds, tempoChanged);

    int procMode = 0;
    // Index 0 of the 48 choices means no combination. Generators with a negative ID_LV keep 0
    // whatever their slot says.
    if (d.ID_LV >= 0)
        procMode = quantizeChoiceIndex(slotFollow(d, SGC_PROC), 48);

    switch (d.SG_MODE)
    {
    case 0:
        runTransfer(snapshot, selected, count);
        break;
    case 1:
        runLfo(transport, generators, triggerFlags, count, snapshot, selected, procMode);
        break;
    case 4:
        runCopy();
        break;
    default:
        break;
    }

    if (d.ID_LV < 0)
        return;

    if (procMode > 0)
    {
        applyCombination(procMode, transport, left, right, count);
        // The combination has rewritten the block, so the stored follow position is taken again
        // from its last sample; an empty block leaves just block[0] to take.
        d.SG_GUI_POS_FOLLOW_OUT = varies == 1 && count > 0 ? block[count - 1] : block[0];
        d.positionsChanged = true;
    }

    // A block whose samples are all equal is marked constant, so engines that read it can take
    // their shorter path. The extra sample at count is compared too.
    if (varies == 1)
    {
        bool flat = true;
        for (int j = 1; j <= count && flat; ++j)
            flat = block[j] == block[0];
        if (flat)
            varies = 0;
    }
}

// Sends the input through the current shape and smooths the result with slides and inertia. The
// input comes from the parent, else from the In knob if in use, else from the In slot; with none
// of them the position in stays as it is.
void ShapeGeneratorEngine::runTransfer(EditSnapshot& snapshot, bool selected, int count)
{
    ShapeGeneratorData& d = generator->data;
    Shape* shape = &generator->getCurrentShape(d.shapeChanged, false);
    const float st = shape->ST;
    const float sp = shape->SP;
    const bool wrap = st != 0.0f || sp != 1.0f;
    // Kept from before any sample is computed, as the fade at the end has to start from where the
    // last block stopped.
    const float blockStartFollow = workFollow;
    const int kind = generator->isStatic();

    ShapeGeneratorEngine* source = parent;
    bool fromParentOrKnob = source != nullptr;
    if (source == nullptr)
    {
        if (useKnob[SGC_IN] && knobEngines[SGC_IN] != nullptr)
        {
            source = knobEngines[SGC_IN];
            fromParentOrKnob = true;
        }
        else
            source = slotEngines[SGC_IN];
    }

    // The source's rate is expressed in another unit than this generator's, so each input value is
    // converted before the shape is applied.
    const bool convert =
        d.ID_LV >= 0 && d.SG_SYNC_PARENT > 0 && d.SG_SYNC > 0 && d.SG_SYNC_PARENT != d.SG_SYNC;
    auto sourceValue = [&](float v)
    {
        return convert
                   ? clamp01(::convertRate(v, d.SG_SYNC_PARENT, d.SG_SYNC, d.SG_SYNC_BAR_IN_SECOND))
                   : v;
    };

    // A slide-up change may hand part of the slide over to an LFO source as
    // look-ahead.
    auto updateCoefficients = [&]()
    {
        const float t = updateSlideUpCoefficient(d, selected);
        updateSlideDownCoefficient(d, selected);
        updateInertiaCoefficient(d, selected);
        if (t >= 0.0f && source != nullptr && source->generator != nullptr)
        {
            const ShapeGeneratorData& sd = source->generator->data;
            // The look-ahead grows with the slide up to 5 ms and then falls to zero at 10 ms: a
            // slide of 3 ms gives 3 ms, 7 ms gives 3 ms, and 20 ms gives none.
            if (sd.SG_MODE == 1 && sd.SG_GUI_SHOWS_AS == 5 &&
                std::strstr(sd.SG_FINAL_LABEL, ":READAHEAD:") != nullptr)
                source->lookAhead = t <= 0.005f ? t : std::min(0.005f, std::max(0.0f, 0.01f - t));
        }
    };

    if (source == nullptr || source->varies != 1)
    {
        if (source != nullptr)
            in = clamp01(sourceValue(source->block[0]));
        out = shapeValue(shape, kind, in, wrap, st, sp);
        // The follower has already arrived, so the block is one constant value. Returning here
        // leaves positionsChanged untouched, so generators above see no movement.
        if (out == follow)
        {
            varies = 0;
            block[0] = out;
            if (selected)
                publishPositionsOnly(snapshot);
            workIn = in;
            workOut = out;
            workFollow = follow;
            return;
        }
        updateCoefficients();
        out = shapeValue(shape, kind, in, wrap, st, sp);
        workIn = in;
        workOut = out;
        workFollow = follow;
        const bool constantWithoutSource = source == nullptr;
        for (int j = 0; j <= count; ++j)
        {
            followerStep(workOut, constantWithoutSource);
            block[j] = workFollow;
            // Positions are taken at the last real sample, while the working values go on to the
            // extra one; the next block starts from the former.
            if (j == count - 1)
            {
                out = workOut;
                follow = workFollow;
            }
        }
    }
    else
    {
        // Must run before the pass-through test below, which reads the slide and inertia
        // coefficients it updates.
        updateCoefficients();
        in = workIn = clamp01(sourceValue(source->block[0]));
        workOut = out;
        workFollow = follow;
        // Slides of a whole range or more and no inertia: the follower lands on each value (both
        // lie in [0, 1]), so an unconverted straight transfer passes its source through.
        const bool passes = inertia == 1.0f && slideUp >= 1.0f && slideDown >= 1.0f && !convert &&
                            kind == 1;
        if (passes)
        {
            for (int j = 0; j <= count; ++j)
                block[j] = clamp01(source->block[j]);
            // Same split as in the loop below: working values stand at the extra sample, the kept
            // positions at the last one of the block.
            workIn = workOut = workFollow = block[count];
            if (count >= 1)
                in = out = follow = block[count - 1];
        }
        for (int j = 0; j <= count && !passes; ++j)
        {
            workIn = clamp01(sourceValue(source->block[j]));
            workOut = shapeValue(shape, kind, workIn, wrap, st, sp);
            followerStep(workOut, false);
            block[j] = workFollow;
            if (j == count - 1)
            {
                in = workIn;
                out = workOut;
                follow = workFollow;
            }
        }
    }

    varies = 1;
    storePositions(d);
    if (selected)
        publishFull(d, snapshot);

    float ref = blockStartFollow;
    // A neutral generator shown this way must give its input exactly, so ref is set equal to
    // block[0] and the fade is skipped.
    if ((d.SG_GUI_SHOWS_AS == 2 || d.SG_GUI_SHOWS_AS == 3) && generator->isNeutral())
        ref = block[0];
    // Hides a jump at the block's start by adding the difference and fading it out over 64
    // samples. If the last block ended at 0.2 and this one is flat at 0.8, sample 0 becomes 0.2
    // and sample 32 becomes 0.5. delta is computed before the loop because the loop overwrites
    // block[0].
    if (ref != block[0])
    {
        const double delta = static_cast<double>(ref) - static_cast<double>(block[0]);
        for (int j = 0; j < count; ++j)
            block[j] = clamp01(
                static_cast<float>(static_cast<double>(block[j]) + delta * (1.0 - j / 64.0)));
    }

    // The In control mirrors what came in from the parent or the knob. An engine in the In slot
    // has had its positions stored by process already.
    if (fromParentOrKnob)
    {
        d.SGC_GUI_CURRENT_IN[SGC_IN] = in;
        d.SGC_GUI_CURRENT_OUT[SGC_IN] = out;
        d.SGC_GUI_FOLLOW_OUT[SGC_IN] = follow;
    }
}

// Repeats the parent's result, which process has brought up to date beforehand. Without a parent
// the previous output stays.
void ShapeGeneratorEngine::runCopy()
{
    if (parent == nullptr)
        return;
    block[0] = parent->block[0];
    varies = parent->varies;
    in = parent->in;
    out = parent->out;
    follow = parent->follow;
    // A constant parent fills just block[0], so the whole array is copied only when its samples
    // vary.
    if (parent->varies == 1)
        std::copy(std::begin(parent->block), std::end(parent->block), std::begin(block));
}
