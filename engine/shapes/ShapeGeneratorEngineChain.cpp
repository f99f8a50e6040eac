/*
 * Builds the tree of engines behind a generator and moves state through it. connect starts from an
 * engine already bound to a generator and recurses through connectChain, which turns the addresses
 * in each data record into parent and slot links and gives each slot a knob engine. prepareChain
 * then walks those links before a block is made and reports whether the tree still has anything to
 * compute. publishPositions and restorePositions copy knob positions between the knob engines and
 * the data record of the one generator that matches an address. The last three rely on the links
 * connect left behind.
 */
#include "engine/shapes/ChoiceQuantize.h"
#include "engine/shapes/Shape.h"
#include "engine/shapes/ShapeGenerator.h"
#include "engine/shapes/ShapeGeneratorEngine.h"
#include "engine/shapes/ShapeGeneratorEngineSteps.h"

#include <algorithm>
#include <cmath>

namespace
{
// The level that picks the colour is the generator's own when it has no parent address, otherwise
// the parent's. With ID_LV 3 and no parent the colour is colourTable[3]. A table passed in must
// hold 512 entries, since that is the only upper bound checked; a null table or a level outside it
// gives colour 0.
void setDefaultColour(ShapeGeneratorData& d, const int* colourTable)
{
    const int level = d.CONNECTED_TO_PARENT_SG == -1 ? d.ID_LV : d.CONNECTED_TO_PARENT_LV;
    d.SG_COLOR_DEFAULT =
        (colourTable != nullptr && level >= 0 && level < 512) ? colourTable[level] : 0;
}

// Compares pointers in the first depth entries only; entries beyond that may be left over from
// branches already walked.
bool onPath(const ShapeGenerator* g, const ShapeGenerator** path, int depth)
{
    for (int i = 0; i < depth; ++i)
    {
        if (path[i] == g)
            return true;
    }
    return false;
}
} // namespace

ShapeGeneratorEngine*
ShapeGeneratorEngine::findOrBindEngine(ShapeGenerator* g,
                                       std::vector<ShapeGeneratorEngine*>& linkedEngines,
                                       const std::vector<ShapeGeneratorEngine*>* nodeEngines)
{
    // One generator, one engine: two would both advance the phase kept in its data record.
    if (nodeEngines != nullptr)
    {
        // The node's own engines are searched before the linked ones, so a generator that already
        // has an engine there is shared instead of getting a second one.
        for (ShapeGeneratorEngine* e : *nodeEngines)
        {
            if (e != nullptr && e->generator == g)
                return e;
        }
    }
    for (ShapeGeneratorEngine* e : linkedEngines)
    {
        if (e != nullptr && e->generator == g)
            return e;
    }
    auto* e = new ShapeGeneratorEngine();
    e->worker = worker;
    e->bind(g, curveTable);
    // Adding the new engine to the list lets a later link to the same generator find it, which is
    // what keeps the pairing one to one across the whole walk.
    linkedEngines.push_back(e);
    return e;
}

void ShapeGeneratorEngine::connect(const std::vector<ShapeGenerator*>& generators, int shownRk,
                                   int shownLv, int shownSg, ShapeGeneratorEngine** editorSlots,
                                   std::vector<ShapeGeneratorEngine*>& linkedEngines,
                                   const int* colourTable,
                                   const std::vector<ShapeGeneratorEngine*>* nodeEngines)
{
    // A single path array serves the whole recursion. Each depth overwrites its own entry, so
    // nothing has to be removed when a branch returns.
    const ShapeGenerator* path[kMaxChainDepth] = {};
    connectChain(generators, shownRk, shownLv, shownSg, editorSlots, linkedEngines, colourTable,
                 nodeEngines, path, 0);
}

void ShapeGeneratorEngine::connectChain(const std::vector<ShapeGenerator*>& generators, int shownRk,
                                        int shownLv, int shownSg,
                                        ShapeGeneratorEngine** editorSlots,
                                        std::vector<ShapeGeneratorEngine*>& linkedEngines,
                                        const int* colourTable,
                                        const std::vector<ShapeGeneratorEngine*>* nodeEngines,
                                        const ShapeGenerator** path, int depth)
{
    if (generator == nullptr)
        return;
    ShapeGeneratorData& d = generator->data;

    // Links come from definitions and presets. A link back to a generator already
    // on this chain, or past the depth limit, is not made: the generator stays
    // unlinked there.
    path[depth] = generator;
    const int nextDepth = depth + 1;
    // A child writes path[nextDepth] as soon as it is entered, so descending is allowed only while
    // that index lies inside the array of kMaxChainDepth entries.
    const bool canDescend = nextDepth < kMaxChainDepth;

    // Cleared before the lookup so that connecting again drops a link whose address no longer
    // resolves.
    parent = nullptr;
    if (d.CONNECTED_TO_PARENT_SG != -1)
    {
        ShapeGenerator* g = findShapeGeneratorByAddress(d.ID_RK, d.CONNECTED_TO_PARENT_LV, 0,
                                                        d.CONNECTED_TO_PARENT_SG, generators);
        // Testing nextDepth entries includes this generator itself, so a link from a generator to
        // itself is refused as well.
        if (g != nullptr && canDescend && !onPath(g, path, nextDepth))
        {
            parent = findOrBindEngine(g, linkedEngines, nodeEngines);
            // The engine may already be linked from elsewhere in the tree; its owner is then the
            // engine that linked it last.
            parent->owner = this;
            parent->connectChain(generators, shownRk, shownLv, shownSg, editorSlots, linkedEngines,
                                 colourTable, nodeEngines, path, nextDepth);
            setDefaultColour(d, colourTable);
            d.resyncRequest = true;
        }
    }

    // A generator with a negative level gets a parent link but no slot links or knobs, and its
    // child list is not touched here.
    if (d.ID_LV < 0)
        return;

    const bool shown = d.ID_RK == shownRk && d.ID_LV == shownLv && d.ID_SG == shownSg;
    for (int m = 0; m < kSlots; ++m)
    {
        slotEngines[m] = nullptr;
        if (d.SGC_P[m] != -1)
        {
            // Slot links are looked up at this generator's own level and FX, while the parent
            // lookup above uses the parent's level and FX 0.
            ShapeGenerator* g =
                findShapeGeneratorByAddress(d.ID_RK, d.ID_LV, d.ID_FX, d.SGC_P[m], generators);
            if (g != nullptr && canDescend && !onPath(g, path, nextDepth))
            {
                ShapeGeneratorEngine* child = findOrBindEngine(g, linkedEngines, nodeEngines);
                slotEngines[m] = child;
                child->owner = this;
                child->connectChain(generators, shownRk, shownLv, shownSg, editorSlots,
                                    linkedEngines, colourTable, nodeEngines, path, nextDepth);
                setDefaultColour(d, colourTable);
            }
        }

        // A knob is made for every slot, linked or not, starting from the position stored in the
        // data record. A linked slot therefore still has a knob that restorePositions can fill.
        auto* knob = new ShapeGeneratorEngine();
        knob->initKnob(d.SGC_GUI_CURRENT_IN[m], curveTable);
        knob->owner = this;
        linkedEngines.push_back(knob);
        knobEngines[m] = knob;

        if (shown)
        {
            if (editorSlots != nullptr)
                editorSlots[m] = knob;
            // useKnob is decided only for the generator being shown. It later tells
            // publishPositions which slots may write their knob back, and a slot with a link
            // address is left out even if that link could not be made.
            useKnob[m] = d.SGC_P[m] == -1;
            // In mode 0 a generator with a parent address does not use its In knob, even when
            // nothing is linked to that slot.
            if (m == SGC_IN && d.SG_MODE == 0 && d.CONNECTED_TO_PARENT_SG != -1)
                useKnob[m] = false;
        }
    }
    // An engine with something to record gets its cells and build record with its links, not
    // when the audio thread first needs them.
    if (slotEngine(SGC_REC) != nullptr)
        makeRecordingBuild();
    // The child list follows the slot links made here.
    releaseBuffers();
}

// Prepares the parent and every child before judging this engine, because its activity depends on
// theirs. The recursion has no guard of its own and ends only because the links hold no cycle.
bool ShapeGeneratorEngine::prepareChain(const std::vector<ShapeGenerator*>& generators, double rate,
                                        bool rebuild, double barSeconds, bool tempoChanged)
{
    processed = false;
    const double previousRate = sampleRate;
    setSampleRate(rate);
    // A synced step is only recomputed on a resync, so a new sample rate asks for one.
    if (generator != nullptr && sampleRate != previousRate)
        generator->data.resyncRequest = true;

    if (generator != nullptr)
    {
        ShapeGeneratorData& d = generator->data;
        // A bar length that is zero, negative or not finite is ignored, and the last good one
        // stays in force.
        if (std::isfinite(barSeconds) && barSeconds > 0.0)
            d.SG_SYNC_BAR_IN_SECOND = barSeconds;
        if (tempoChanged)
            d.resyncRequest = true;
    }

    const bool parentActive = parent != nullptr && parent->prepareChain(generators, rate, rebuild,
                                                                        barSeconds, tempoChanged);

    if (rebuild)
        releaseBuffers();

    if (!childListPresent)
    {
        // Packs the linked slots together so the block loop need not test empty ones. With links
        // in slots 2 and 5 only, childCount is 2 and childSlots starts with 2, 5.
        childCount = 0;
        for (int m = 0; m < kSlots; ++m)
        {
            if (slotEngines[m] != nullptr)
            {
                childList[childCount] = slotEngines[m];
                childSlots[childCount] = m;
                ++childCount;
            }
        }
        childListPresent = true;
    }
    bool childrenActive = false;
    for (int i = 0; i < childCount; ++i)
    {
        // The loop goes on after an active child has been found, since each child needs its
        // processed flag cleared and its rate set.
        if (childList[i]->prepareChain(generators, rate, rebuild, barSeconds, tempoChanged))
            childrenActive = true;
    }

    bool modeActive = false;
    if (generator != nullptr)
    {
        ShapeGeneratorData& d = generator->data;
        const int mode = d.SG_MODE;
        // These modes count as active in every block. Mode 0 is active only while its output still
        // has somewhere to go.
        if (mode == 1 || mode == 2 || mode == 4)
            modeActive = true;
        else if (mode == 0 && d.ID_LV >= 0)
        {
            in = d.SG_GUI_POS_CURRENT_IN;
            Shape& shape = generator->getCurrentShape(d.shapeChanged, false);
            // Wrapping is asked for only when start or speed differ from the neutral 0 and 1.
            const bool wrap = shape.ST != 0.0f || shape.SP != 1.0f;
            out = shapeValue(&shape, generator->isStatic(), in, wrap, shape.ST, shape.SP);
            // An exact comparison: the engine stays active until follow has landed on the shape's
            // value, not merely come near it.
            if (follow != out)
                modeActive = true;
            else
            {
                const float proc = d.SGC_GUI_CURRENT_IN[SGC_PROC];
                const int procMode = quantizeChoiceIndex(proc, 48);
                // A resting mode 0 generator is still run for two combination modes: 23 has to
                // notice the transport starting or stopping, and 25 has a delay line that can
                // still hold sound.
                modeActive = proc > 0.0f && (procMode == 23 || procMode == 25);
            }
        }
    }

    // varies still holds the state of the last block, so an engine that has just been moving gets
    // one more pass in which to settle.
    active = modeActive || varies == 1 || childrenActive || parentActive || knobsMoving();
    // The buffers were released above, so a rebuild has to compute a block even when nothing
    // moves.
    if (rebuild)
        active = true;
    return active;
}

void ShapeGeneratorEngine::publishPositions(const std::vector<ShapeGenerator*>& generators, int rk,
                                            int lv, int sg)
{
    if (generator == nullptr)
        return;
    ShapeGeneratorData& d = generator->data;
    // The parents are visited before the address test, since the wanted generator may sit higher
    // up the chain. Slot children are not searched.
    if (d.CONNECTED_TO_PARENT_SG != -1 && parent != nullptr)
        parent->publishPositions(generators, rk, lv, sg);
    if (d.ID_RK != rk || d.ID_LV != lv || d.ID_SG != sg)
        return;
    for (int m = 0; m < kSlots; ++m)
    {
        const ShapeGeneratorEngine* knob = knobEngines[m];
        if (!useKnob[m] || knob == nullptr)
            continue;
        d.SGC_GUI_CURRENT_IN[m] = knob->in;
        d.SGC_GUI_CURRENT_OUT[m] = knob->out;
        d.SGC_GUI_FOLLOW_OUT[m] = knob->follow;
    }
}

void ShapeGeneratorEngine::restorePositions(const std::vector<ShapeGenerator*>& generators, int rk,
                                            int lv, int sg)
{
    if (generator == nullptr)
        return;
    ShapeGeneratorData& d = generator->data;
    if (d.CONNECTED_TO_PARENT_SG != -1 && parent != nullptr)
        parent->restorePositions(generators, rk, lv, sg);
    if (d.ID_RK != rk || d.ID_LV != lv || d.ID_SG != sg)
        return;
    for (int m = 0; m < kSlots; ++m)
    {
        ShapeGeneratorEngine* knob = knobEngines[m];
        if (knob == nullptr)
            continue;
        // Unlike publishPositions this does not look at useKnob, so the knobs behind linked slots
        // are restored too.
        knob->in = d.SGC_GUI_CURRENT_IN[m];
        knob->out = d.SGC_GUI_CURRENT_OUT[m];
        knob->follow = d.SGC_GUI_FOLLOW_OUT[m];
    }
    // With varies at 0 only the first value of the block is read, so this one write makes the
    // whole block hold the restored position.
    block[0] = d.SGC_GUI_FOLLOW_OUT[SGC_IN];
    varies = 0;
}
