/*
 * Runs one node of an effect tree per audio block and answers lookups over the generators it
 * holds. A block enters through process, which runs the node's shape engines first, then its unit,
 * then its children in list order, with the same buffers and trigger words handed down. Most calls
 * walk the tree by recursion, so they are made on the top node and reach the units below through
 * the children. The finders work on two separate lists: the structure generators, which the engine
 * pass runs, and the listed generators, a set the node owns apart from them.
 */
#include "plugin/engine/EngineNode.h"

#include "dsp/framework/fstb/txt/Utf8.h"
#include "engine/shapes/ShapeGenerator.h"
#include "engine/shapes/ShapeGeneratorEngine.h"
#include "engine/units/FxUnit.h"

#include <cmath>
#include <cstring>

const char* const kBuiltInElementNames[EngineNode::kBuiltIns] = {
    "SG_BACK",       "SG_FRONT",      "SG_PLAQUE",     "SG_PLAQUE2",   "SG_SUPERFORM1",
    "SG_SUPERFORM2", "SG_SUPERFORM3", "SG_SUPERFORM4", "SG_SUPERFORM5"};

namespace
{
struct BuiltInRow
{
    const char* name;
    int showsAs;
};

// Entry i describes the same built-in as entry i of kBuiltInElementNames, so both tables must keep
// one order. The kinds skip 11 and 15, which is why they are stored and not computed from the
// index. The names are passed to translate, so changing one also changes its translation key.
constexpr BuiltInRow kBuiltInRows[EngineNode::kBuiltIns] = {
    {"BACK", 7},         {"FRONT", 8},        {"PLAQUE 1", 9},
    {"PLAQUE 2", 10},    {"SUPERFORM 1", 12}, {"SUPERFORM 2", 13},
    {"SUPERFORM 3", 14}, {"SUPERFORM 4", 16}, {"SUPERFORM 5", 17}};

// Whole UTF-8 characters, at most size - 1 bytes, then a NUL.
void copyName(char* out, size_t size, const juce::String& text)
{
    fstb::txt::utf8StrCpy(out, text.toRawUTF8(), int(size));
}

// Takes ownership and accepts null. destroy runs before delete, so every owner here releases its
// generators through this function and not with a bare delete.
void destroyGenerator(ShapeGenerator* g)
{
    if (g == nullptr)
        return;
    g->destroy();
    delete g;
}

// Tells which children keep running while their parent idles. A child without a unit does not
// count, but its subtree is still visited in idle mode, so a volume unit deeper down still gets
// processed.
bool isActiveChild(const EngineNode* child)
{
    return child->unit != nullptr &&
           (child->unit->fxType == FxTypeId::volume || child->unit->fxType == FxTypeId::quorrin);
}
} // namespace

EngineNode::EngineNode(int rk, int lv, int fx, CurveTable* table,
                       std::vector<ShapeGeneratorEngine*>* shared,
                       std::vector<ParamMapEntry*>* parameters)
    : ID_RK(rk), ID_LV(lv), ID_FX(fx), curveTable(table)
{
    for (int i = 0; i < kBuiltIns; ++i)
    {
        auto* g = new ShapeGenerator();
        // reset comes before the field writes below, so that the kind, the names and the excluded
        // mark are what remains afterwards.
        g->reset();
        ShapeGeneratorData& d = g->data;
        d.SG_GUI_SHOWS_AS = kBuiltInRows[i].showsAs;
        // The text is translated once, at construction; both name fields receive the same result.
        const juce::String name = juce::translate(kBuiltInRows[i].name);
        copyName(d.SG_NAME, sizeof(d.SG_NAME), name);
        copyName(d.SG_FINAL_LABEL, sizeof(d.SG_FINAL_LABEL), name);
        d.excluded = true; // the built-in mark: every finder skips these
        builtIns[i] = g;
    }

    resetLevelEntries();

    juce::Random random;
    random.setSeedRandomly();
    // nextInt excludes its bound, so the number lies between 0 and 999998. Two nodes can draw the
    // same one, so the name is no unique key.
    copyName(instanceName, sizeof(instanceName),
             juce::translate("DEV") + juce::String(random.nextInt(999999)));

    children = new std::vector<EngineNode*>();
    listedGenerators = new std::vector<ShapeGenerator*>();
    structureGenerators = new std::vector<ShapeGenerator*>();
    hostParameters = parameters;
    sharedEngines = shared;
    connectEngineList = new std::vector<ShapeGeneratorEngine*>();
    editSnapshot = new EditSnapshot();

    presetName = juce::translate("INIT");
}

// Built-ins, structure generators and listed generators are each destroyed here, so one generator
// must not sit in two of these sets or it would be freed twice. Deleting a child runs this same
// destructor, which takes down the whole subtree.
EngineNode::~EngineNode()
{
    delete unit;
    unit = nullptr;
    deleteChildren();
    delete children;
    children = nullptr;
    deleteStructureGenerators();
    delete structureGenerators;
    structureGenerators = nullptr;
    clearListedGenerators();
    delete listedGenerators;
    listedGenerators = nullptr;
    deleteEngines();
    delete connectEngineList;
    connectEngineList = nullptr;
    delete editSnapshot;
    editSnapshot = nullptr;
    for (ShapeGenerator*& g : builtIns)
    {
        destroyGenerator(g);
        g = nullptr;
    }
}

void EngineNode::resetLevelEntries()
{
    for (int i = 0; i < kLevels; ++i)
    {
        levelAspect[i] = 13.0f;
        levelShow[i] = 1;
        levelColour[i] = 21;
        levelName[i][0] = '\0';
    }
}

// ---------------------------------------------------------------------------------------------
// Engine pass

double EngineNode::process(bool idle, const Position& position, float* left, float* right,
                           float* extraLeft, float* extraRight, const float* dryLeftIn,
                           const float* dryRightIn, TriggerWords& triggerWords,
                           bool* followHostStop, juce::MidiBuffer& midi, int offset, int count,
                           float* report, void* blockContext, int hostBlockLength)
{
    // The units only read the dry copies.
    float* dryLeft = const_cast<float*>(dryLeftIn);
    float* dryRight = const_cast<float*>(dryRightIn);
    int32_t* triggers = triggerWords.words.data();
    double result = 0.0;
    // Runs in idle mode too. It gets the same trigger words as the unit, so whatever the pass
    // writes there is in place before the unit reads them.
    runShapeGenerators(position, left, right, triggers, count);
    if (idle)
    {
        // Idle skips this node's own unit but still descends. An active child is called with idle
        // false, so its unit and everything below it run in full; the other children pass idle on.
        // No feedback is handed out on this path.
        for (EngineNode* child : *children)
        {
            const double r =
                child->process(!isActiveChild(child), position, left, right, extraLeft, extraRight,
                               dryLeft, dryRight, triggerWords, followHostStop, midi, offset, count,
                               report, blockContext, hostBlockLength);
            if (r != 0.0)
                result = r;
        }
        return result;
    }

    if (unit != nullptr)
    {
        const double r =
            unit->processBlock(left, right, extraLeft, extraRight, dryLeft, dryRight, triggers,
                               position, followHostStop, position.isPlaying, midi, offset, report,
                               count, blockContext, hostBlockLength);
        if (r != 0.0)
            result = r;
    }
    // The last non-zero value wins: if the unit gives 0.3 and the children give 0, 0.7 and 0, the
    // result is 0.7. The unit's value survives only when all the children return 0.
    for (EngineNode* child : *children)
    {
        const double r = child->process(false, position, left, right, extraLeft, extraRight,
                                        dryLeft, dryRight, triggerWords, followHostStop, midi,
                                        offset, count, report, blockContext, hostBlockLength);
        if (r != 0.0)
            result = r;
    }
    // NaN compares unequal too, so it is handed on like any other value.
    if (result != 0.0)
        for (EngineNode* child : *children)
            child->setUnitFeedback(result);
    return result;
}

void EngineNode::runShapeGenerators(const juce::AudioPlayHead::CurrentPositionInfo& position,
                                    const float* left, const float* right, int32_t* triggers,
                                    int count)
{
    // Leaving before the tempo and the refresh flag are touched keeps both pending, so the first
    // pass that has engines still sees the change.
    if (engines == nullptr)
        return;
    bool changed = false;
    // Written as a negated equality because NaN equals nothing, not even itself: a NaN tempo
    // therefore counts as a change in each block.
    if (!(position.bpm == lastTempo) || position.timeSigNumerator != lastNumerator ||
        position.timeSigDenominator != lastDenominator)
    {
        // A tempo of 0 or NaN, or a numerator of 0, would give an infinite or undefined bar:
        // keep the last usable bar length instead.
        const double bar = 1.0 / ((position.bpm / 60.0) / position.timeSigNumerator);
        if (std::isfinite(bar) && bar > 0.0)
            barSeconds = bar;
        changed = true;
    }
    lastTempo = position.bpm;
    lastNumerator = position.timeSigNumerator;
    lastDenominator = position.timeSigDenominator;

    // The selection and play state are copied before the run, so the pass takes them from the
    // snapshot.
    editSnapshot->selectionActive = selectionActive != 0;
    editSnapshot->selectedRk = selectedRk;
    editSnapshot->selectedLv = selectedLv;
    editSnapshot->selectedSg = selectedSg;
    editSnapshot->playing = position.isPlaying;

    enginePass.run(*engines, *structureGenerators, position, left, right, triggers, count,
                   *editSnapshot, sampleRate, shapeRefresh != 0, barSeconds, changed, worker);
    // A refresh request is good for one pass; it is cleared only after the run has been given it.
    shapeRefresh = 0;
}

void EngineNode::syncTransport(const juce::AudioPlayHead::CurrentPositionInfo& position,
                               bool resync, bool reset)
{
    for (EngineNode* child : *children)
        child->syncTransport(position, resync, reset);
    // Only generators in mode 1 are asked to resync; the others carry on where they are.
    if (resync)
        for (ShapeGenerator* g : *structureGenerators)
            if (g->data.SG_MODE == 1)
                g->requestResync();
    if (reset && unit != nullptr)
        unit->resetEffect();
}

void EngineNode::prepare(double rate, int latencyIn)
{
    enginePass.markChanged();
    latency = latencyIn;
    inverseSampleRate = 1.0 / rate;
    sampleRate = rate;
    if (unit != nullptr)
        unit->prepare(rate, latencyIn, curveTable);
    for (EngineNode* child : *children)
        child->prepare(rate, latencyIn);
    blockSize = kBlockSize;
    // Generators are touched only where their stored values differ, so preparing again at an
    // unchanged rate does not call setSampleRate on them.
    for (ShapeGenerator* g : *structureGenerators)
    {
        if (g->data.sampleRate != rate)
            g->setSampleRate(rate);
        if (g->data.blockSize != kBlockSize)
            g->data.blockSize = kBlockSize;
    }
}

void EngineNode::restartUnits()
{
    // Sets the unit up again with the rate and latency it already holds, not with this node's. A
    // unit whose dsp is missing is passed over, while the children are still visited.
    if (unit != nullptr && !unit->dsp.isMissing())
        unit->setSampleRate(unit->sampleRate, unit->latency);
    for (EngineNode* child : *children)
        child->restartUnits();
}

void EngineNode::setWaveformEnabled(bool on)
{
    waveformEnabled = on;
    if (unit != nullptr)
        unit->waveformEnabled = on;
    for (EngineNode* child : *children)
        child->setWaveformEnabled(on);
}

// ---------------------------------------------------------------------------------------------
// Finders

ShapeGenerator* EngineNode::findShapeGenerator(int rk, int lv, int fx, int sg) const
{
    // The cast turns a negative number into a huge one, so one comparison rejects both ends. The
    // bound is the size of the whole list, not of the level: with 3 generators a search for number
    // 3 or higher returns null without looking.
    if (lv < 0 || structureGenerators == nullptr ||
        static_cast<unsigned>(sg) >= structureGenerators->size())
        return nullptr;
    for (ShapeGenerator* g : *structureGenerators)
    {
        const ShapeGeneratorData& d = g->data;
        if (d.ID_RK == rk && d.ID_LV == lv && d.ID_FX == fx && d.ID_SG == sg)
            return g;
    }
    return nullptr;
}

ShapeGenerator* EngineNode::findGeneratorOrUnitParameter(int rk, int lv, int fx, int sg) const
{
    // A negative level selects the unit parameters: fx is then the index of a child, sg the
    // parameter number, and rk is not looked at.
    if (lv >= 0)
        return findShapeGenerator(rk, lv, fx, sg);
    if (fx >= 0 && fx < static_cast<int>(children->size()))
    {
        const EngineNode* child = (*children)[static_cast<size_t>(fx)];
        if (child->unit != nullptr)
            return child->unit->getParamGenerator(sg);
    }
    return nullptr;
}

ShapeGenerator* EngineNode::findListedGenerator(int rk, int lv, int fx, int sg) const
{
    const int i = indexOfListedGenerator(rk, lv, fx, sg);
    return i < 0 ? nullptr : (*listedGenerators)[static_cast<size_t>(i)];
}

int EngineNode::indexOfListedGenerator(int rk, int lv, int fx, int sg) const
{
    for (size_t i = 0; i < listedGenerators->size(); ++i)
    {
        const ShapeGeneratorData& d = (*listedGenerators)[i]->data;
        // Excluded entries are skipped even when their address matches, so an address lookup
        // cannot return one.
        if (!d.excluded && d.ID_RK == rk && d.ID_LV == lv && d.ID_FX == fx && d.ID_SG == sg)
            return static_cast<int>(i);
    }
    return -1;
}

ShapeGenerator* EngineNode::findListedGeneratorByLabel(const char* text, int& index) const
{
    for (size_t i = 0; i < listedGenerators->size(); ++i)
    {
        ShapeGenerator* g = (*listedGenerators)[i];
        // This is a substring match and the first hit in list order wins, so a short text can
        // match a longer label. index is written on both outcomes.
        if (!g->data.excluded && std::strstr(g->data.SG_FINAL_LABEL, text) != nullptr)
        {
            index = static_cast<int>(i);
            return g;
        }
    }
    index = -1;
    return nullptr;
}

ShapeGenerator* EngineNode::findGeneratorByPresetSlot(int slot) const
{
    for (ShapeGenerator* g : *structureGenerators)
        if (g->data.SG_IS_CONNECTED_TO_MASTER && g->data.SG_VPG[VEXO_VPG_PRESET] == slot)
            return g;
    return nullptr;
}

int EngineNode::maxLevel() const
{
    // Stays -1 when there are no structure generators.
    int m = -1;
    for (ShapeGenerator* g : *structureGenerators)
        m = std::max(m, g->data.ID_LV);
    return m;
}

// Finds the lowest unused number in a level. An empty level, or one whose lowest number is not 0,
// gives 0 at once; a level holding 0, 1 and 3 gives 2. The open loop ends because a finite list
// cannot occupy every number.
int EngineNode::firstFreeNumber(int level) const
{
    int smallest = -1;
    for (ShapeGenerator* g : *structureGenerators)
        if (g->data.ID_LV == level && (smallest < 0 || g->data.ID_SG < smallest))
            smallest = g->data.ID_SG;
    if (smallest != 0)
        return 0;
    for (int n = 0;; ++n)
    {
        bool used = false;
        for (ShapeGenerator* g : *structureGenerators)
            if (g->data.ID_LV == level && g->data.ID_SG == n)
            {
                used = true;
                break;
            }
        if (!used)
            return n;
    }
}

// Finds the smallest number in the level that is not below from, or -1 when there is none. With 0,
// 2 and 5 in use, from 1 gives 2 and from 6 gives -1. Calling it again with the last result plus
// one walks a level in ascending order, whatever the list order.
int EngineNode::nextNumberFrom(int level, int from) const
{
    int best = -1;
    for (ShapeGenerator* g : *structureGenerators)
        if (g->data.ID_LV == level && g->data.ID_SG >= from && (best < 0 || g->data.ID_SG < best))
            best = g->data.ID_SG;
    return best;
}

// Unlike the address and label finders, this also returns excluded entries.
ShapeGenerator* EngineNode::listedGeneratorAt(int index) const
{
    if (index < 0 || index >= static_cast<int>(listedGenerators->size()))
        return nullptr;
    return (*listedGenerators)[static_cast<size_t>(index)];
}

// Tells how b hangs off a: 1 when b names a as its parent, 2 when one of b's control slots holds
// a's number, 0 otherwise. Control slots store only a number, so they count only within one level.
// The parent link is tested first and leaves slot at -1; kind 2 sets slot to the first matching
// control.
int EngineNode::linkKind(const ShapeGenerator& a, const ShapeGenerator& b, int& slot)
{
    slot = -1;
    if (b.data.CONNECTED_TO_PARENT_LV == a.data.ID_LV &&
        b.data.CONNECTED_TO_PARENT_SG == a.data.ID_SG)
        return 1;
    if (b.data.ID_LV == a.data.ID_LV)
        for (int k = 0; k < SGC_COUNT; ++k)
            if (b.data.SGC_P[k] == a.data.ID_SG)
            {
                slot = k;
                return 2;
            }
    return 0;
}

void EngineNode::deleteChildren()
{
    if (children == nullptr)
        return;
    for (EngineNode* c : *children)
        delete c;
    children->clear();
}

void EngineNode::deleteStructureGenerators()
{
    if (structureGenerators == nullptr)
        return;
    for (ShapeGenerator* g : *structureGenerators)
        destroyGenerator(g);
    structureGenerators->clear();
}

void EngineNode::clearListedGenerators()
{
    if (listedGenerators == nullptr)
        return;
    for (ShapeGenerator* g : *listedGenerators)
        destroyGenerator(g);
    // The pointers are dangling after the loop, so the list is emptied at once; a second call then
    // finds nothing to free.
    listedGenerators->clear();
}

// process calls this after the children have run, so the value can affect the unit from its next
// block on. It is not called for a result of 0, which does not overwrite the previous value.
void EngineNode::setUnitFeedback(double x)
{
    if (unit != nullptr)
        unit->setDoubleParam(x);
}

void EngineNode::clearEffectTails()
{
    for (EngineNode* child : *children)
        child->clearEffectTails();
    // The unit's own clear covers exactly the delay, reverb and Ambrelo histories.
    if (unit != nullptr && (unit->fxType == FxTypeId::delay || unit->fxType == FxTypeId::reverb ||
                            unit->fxType == FxTypeId::ambrelo))
        unit->resetEffect();
}

void EngineNode::collectPostedCommands(CommandBatch& list)
{
    moveCommandsTo(list);
    for (EngineNode* child : *children)
    {
        // A child's unit is drained here by the parent, not in the child's own call, so its
        // commands are taken once. They land after this node's commands and before those the child
        // itself collects.
        if (child->unit != nullptr)
            child->unit->moveCommandsTo(list);
        child->collectPostedCommands(list);
    }
}
