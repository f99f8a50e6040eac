/*
 * Publishes the engine's exposed shape generators as JUCE host parameters and keeps the two sides
 * in step. createHostParameters() makes one entry per exposed generator, retargetHostParameters()
 * links the entries to a changed display list, and assignHostParameterPositions() writes the
 * reverse link into the generators. Values from the host come in through pollHostParameters() and
 * applyHostParameterTo(). Values to the host are collected by HostParameterPush::apply() and
 * delivered by completed(), with keepStepValues() in between when finer step values are to
 * survive.
 */
#include "plugin/params/HostParameters.h"

#include "dsp/framework/fstb/txt/Utf8.h"
#include "engine/shapes/ChoiceQuantize.h"
#include "engine/shapes/ShapeGenerator.h"
#include "plugin/engine/EngineNode.h"
#include "plugin/params/ParamMapEntry.h"
#include "plugin/params/ParameterText.h"

#include <algorithm>
#include <cassert>
#include <climits>
#include <cmath>
#include <cstring>
#include <set>

namespace
{
// One choice kind and its number of entries; the value computed marks a kind whose count depends
// on the generator's settings.
struct KindEntries
{
    int kind;
    int entries;
};

constexpr int computed = hostparams::computedChoiceCount;

// Choice parameters by kind; every kind not listed is a float parameter.
constexpr KindEntries choiceKinds[] = {
    {1, 25},   {3, 128},  {34, 128},      {5, 10},  {23, 10}, {81, 10}, {6, 48},  {11, 2},
    {22, 2},   {52, 2},   {55, 2},        {15, 39}, {17, 17}, {24, 3},  {25, 11}, {48, 9},
    {63, 9},   {50, 38},  {51, computed}, {53, 7},  {54, 34}, {56, 30}, {61, 16}, {62, 16},
    {68, 16},  {70, 100}, {71, 4},        {72, 6},  {77, 6},  {84, 6},  {73, 24}, {74, 120},
    {75, 720}, {76, 15},  {82, 5},        {83, 43}, {85, 18}};

// An entry count of 0 is what getParamKindDisplay() returns for a float kind, so a listed row may
// not use it. The check covers the computed marker too.
constexpr bool kindsAreOrdinary()
{
    for (const auto& k : choiceKinds)
        if (k.kind < 0 || k.kind >= paramtext::nbrKinds || k.entries == 0 || k.entries == 1)
            return false;
    return true;
}
static_assert(kindsAreOrdinary(), "choice kinds are ordinary kinds with a real entry count");

float clamp01OrZero(float v)
{
    return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f; // NaN gives 0
}

// Kind 51: entries from three display settings when the generator shows as a switch; at most
// one entry otherwise.
int computedEntries(const ShapeGeneratorData& d)
{
    if (d.SG_GUI_SHOWS_AS != 2 && d.SG_GUI_SHOWS_AS != 3)
        return hostparams::computedChoiceCount;
    // The three settings act as digits of a count, each floored after multiplying by 9. With scale
    // 1 and settings a = 0.5, b = 0.25 and c = 0.5 the floors are 4, 2 and 4, which gives (4 + 1)
    // * (2 + 1) + 4 = 19 entries.
    const float scale = d.FFX_PARAM[20] > 0.5f ? 10.0f : 1.0f;
    const float a = d.FFX_PARAM[15] * scale;
    const float b = d.FFX_PARAM[16] * scale;
    const float c = d.FFX_PARAM[17] * scale;
    // Stored settings: anything out of a sane range gives no computed list.
    const auto floorOf = [](float x) -> long long
    {
        const float f = std::floor(9.0f * x);
        return std::isfinite(f) && std::fabs(f) < 1.0e6f ? static_cast<long long>(f) : -1000000;
    };
    // Worked out in long long because two factors near a million would overflow a 32-bit int.
    const long long t = (floorOf(c) + 1) * (floorOf(b) + 1) + floorOf(a);
    return t > 1 && t <= 100000 ? static_cast<int>(t) : hostparams::computedChoiceCount;
}

// The first number above every slot of the list (or, when that would overflow, the smallest
// unused one), for a slot that an earlier entry already holds.
int freeIdentifier(const std::set<int>& used)
{
    // Slots 3 and 7 give 8. If INT_MAX is taken, the search counts up from 0 instead; an empty set
    // also gives 0.
    if (!used.empty() && *used.rbegin() < INT_MAX)
        return *used.rbegin() + 1;
    int n = 0;
    while (used.count(n) != 0)
        ++n;
    return n;
}
} // namespace

namespace hostparams
{
// Returns 0 for a float kind, the entry count for a choice kind, or computedChoiceCount when the
// caller has to work the count out itself.
int getParamKindDisplay(int kind)
{
    for (const auto& k : choiceKinds)
        if (k.kind == kind)
            return k.entries;
    return 0;
}

// Makes a host-visible name from a generator label. With the symbols untranslated,
// "++Rate;-Fine:HASFOL:" loses its plus signs, is cut at the first colon and becomes "Rate Fine".
// Only one kind of leading mark is removed, so "+*A" becomes "*A".
juce::String parameterName(const juce::String& label)
{
    juce::String s = label;
    const juce::String plus = juce::translate("+");
    const juce::String star = juce::translate("*");
    // An empty translation would match on every pass and remove nothing, so the loops here and
    // below would never end without the isNotEmpty() tests.
    if (plus.isNotEmpty() && s.startsWith(plus))
        while (s.startsWith(plus))
            s = s.substring(plus.length());
    else if (star.isNotEmpty() && s.startsWith(star))
        while (s.startsWith(star))
            s = s.substring(star.length());

    const int colon = s.indexOf(juce::translate(":"));
    if (colon >= 0)
        s = s.substring(0, colon);

    const juce::String blank = juce::translate(" ");
    // Has to come before the single semicolons, or the dash of each ";-" would stay in the name.
    if (s.contains(juce::translate(";-")))
        s = s.replace(juce::translate(";-"), blank);
    const juce::String semicolon = juce::translate(";");
    while (semicolon.isNotEmpty() && s.contains(semicolon))
        s = s.replaceFirstOccurrenceOf(semicolon, blank);
    const juce::String pair = juce::translate("  ");
    // Repeated because one pass only halves a run: four blanks become two, then one.
    while (pair.isNotEmpty() && s.contains(pair))
        s = s.replace(pair, blank);
    return s.trim();
}

// Collects the choice parameters whose host value lies off the exact value of its step. The step
// index alone could not bring such a value back; values that sit exactly on a step are left out,
// as the index is enough for them.
std::vector<StepValue> stepValuesOf(const std::vector<ParamMapEntry*>* list)
{
    std::vector<StepValue> values;
    if (list == nullptr)
        return values;
    for (const ParamMapEntry* e : *list)
        if (e != nullptr && e->isChoice && e->choiceParameter != nullptr)
        {
            const SteppedParameter& p = *e->choiceParameter;
            const float v = p.getValue();
            if (v != SteppedParameter::valueOfStep(p.getIndex(), p.choices.size()))
                values.push_back({e->hostSlot, v});
        }
    return values;
}

// Stores values as whole hundred-thousandths: identifier 12 at 0.25 becomes attribute V12 with
// 25000. The letter is needed because an XML attribute name cannot begin with a digit. An empty
// list adds no element, which readStepValues() reads back as an empty list.
void writeStepValues(juce::XmlElement& presetData, const std::vector<StepValue>& values)
{
    if (values.empty())
        return;
    auto* steps = presetData.createNewChildElement(stepValuesTag);
    for (const StepValue& v : values)
        steps->setAttribute("V" + juce::String(v.identifier), juce::roundToInt(v.value * 100000.0f));
}

// Reads what writeStepValues() stored. A null preset or a missing element gives an empty list, and
// a malformed attribute is skipped without losing the others.
std::vector<StepValue> readStepValues(const juce::XmlElement* presetData)
{
    std::vector<StepValue> values;
    const juce::XmlElement* steps =
        presetData != nullptr ? presetData->getChildByName(stepValuesTag) : nullptr;
    if (steps == nullptr)
        return values;
    for (int i = 0; i < steps->getNumAttributes(); ++i)
    {
        const juce::String name = steps->getAttributeName(i);
        const juce::String id = name.substring(1);
        // At most nine digits are accepted, so the largest identifier, 999999999, still fits an
        // int.
        if (!name.startsWith("V") || id.isEmpty() || !id.containsOnly("0123456789") ||
            id.length() > 9)
            continue;
        const int stored = steps->getAttributeValue(i).getIntValue();
        // Keeps the result within 0 to 1, the range of a normalised parameter value.
        if (stored < 0 || stored > 100000)
            continue;
        values.push_back({id.getIntValue(), float(stored) / 100000.0f});
    }
    return values;
}

// Finds the controller number written into a label, or -1. The closing colon is part of the match,
// so :QELMCC12: gives 12 and is not taken for 1. With several tags the lowest number wins.
int midiControllerOf(const juce::String& label)
{
    const juce::String tag = juce::translate(":QELMCC");
    const juce::String colon = juce::translate(":");
    for (int n = 0; n <= 127; ++n)
        if (label.contains(tag + juce::String(n) + colon))
            return n;
    return -1;
}
} // namespace hostparams

HostParameterPush::HostParameterPush(EngineNode& r) : root(r)
{
    // Room for every entry is reserved here so that apply() can fill the vector without
    // allocating.
    pushed.reserve(root.hostParameters != nullptr ? root.hostParameters->size() : 0);
}

void HostParameterPush::apply() noexcept
{
    root.pushParametersToHost(pushed);
}

// Puts finer host values back in place of the pushed ones, but only where both fall on the same
// step; if the step has changed, the pushed value stands. It works on what apply() collected and
// must run before completed() hands those values to the host.
void HostParameterPush::keepStepValues(const std::vector<hostparams::StepValue>& kept)
{
    for (HostPushValue& p : pushed)
    {
        const ParamMapEntry& e = *p.entry;
        if (!e.isChoice || e.choiceParameter == nullptr)
            continue;
        const int steps = e.choiceParameter->choices.size();
        for (const hostparams::StepValue& k : kept)
            if (k.identifier == e.hostSlot &&
                SteppedParameter::stepOf(k.value, steps) == SteppedParameter::stepOf(p.value, steps))
                p.value = k.value;
    }
}

// Delivers the collected values to the host. The records point at list entries, so the parameter
// list must still be alive at this point.
void HostParameterPush::completed()
{
    for (const HostPushValue& p : pushed)
    {
        ParamMapEntry& e = *p.entry;
        if (e.isChoice && e.choiceParameter != nullptr)
            e.choiceParameter->setValueNotifyingHost(p.value);
        else if (!e.isChoice && e.floatParameter != nullptr)
            e.floatParameter->setValueNotifyingHost(p.value);
    }
}

// Frees the list, its entries and their parameters. Use it only for parameters no AudioProcessor
// has been given: a processor owns and deletes the parameters added to it, and they would be freed
// twice.
void deleteUnregisteredHostParameters(std::vector<ParamMapEntry*>* list)
{
    if (list == nullptr)
        return;
    for (ParamMapEntry* e : *list)
    {
        if (e == nullptr)
            continue;
        delete e->choiceParameter;
        delete e->floatParameter;
        delete e;
    }
    delete list;
}

// ---------------------------------------------------------------------------------------------
// Making the list

void EngineNode::createHostParameters()
{
    // The list is made once; a second call keeps the existing entries, whose parameters the host
    // may already know.
    if (hostParameters != nullptr || listedGenerators == nullptr)
        return;
    hostParameters = new std::vector<ParamMapEntry*>();

    struct Exposed
    {
        int index;
        int slot;
    };
    std::vector<Exposed> exposed;
    for (size_t i = 0; i < listedGenerators->size(); ++i)
    {
        const ShapeGenerator* g = (*listedGenerators)[i];
        if (g != nullptr && g->data.SG_VPG[VEXO_VPG_VST] != -1)
            exposed.push_back({static_cast<int>(i), g->data.SG_VPG[VEXO_VPG_VST]});
    }
    // Hosts store automation by identifier and show parameters in this order: both must come out
    // the same on every run, so equal slots keep their display order.
    std::stable_sort(exposed.begin(), exposed.end(),
                     [](const Exposed& a, const Exposed& b) { return a.slot < b.slot; });

    // A host cannot tell two parameters with one identifier apart: the first keeps the slot, a
    // later one gets a free identifier of its own.
    std::set<int> used;
    // All slots are entered before any identifier is given out, so a replacement cannot collide
    // with a slot further down the list. Slots 3, 3 and 7 become identifiers 3, 8 and 7.
    for (const Exposed& x : exposed)
        used.insert(x.slot);
    std::set<int> given;
    for (const Exposed& x : exposed)
    {
        int identifier = x.slot;
        if (given.count(identifier) != 0)
        {
            identifier = freeIdentifier(used);
            used.insert(identifier);
        }
        given.insert(identifier);
        if (ParamMapEntry* e = createHostParameter(
                (*listedGenerators)[static_cast<size_t>(x.index)], x.index, identifier))
        {
            // The generator's own slot is kept beside the identifier, which may differ for a
            // duplicate; retargetHostParameters() finds the generator again by this slot and its
            // rank.
            e->sourceSlot = x.slot;
            e->sourceOrdinal = slotOrdinal((*listedGenerators)[static_cast<size_t>(x.index)]->data);
            hostParameters->push_back(e);
        }
    }
}

// Links the existing entries to the current display list by slot and rank. Parameters and
// identifiers stay as they are and only targetIndex changes. An entry whose generator is not
// listed ends with -1.
void EngineNode::retargetHostParameters()
{
    if (hostParameters == nullptr || listedGenerators == nullptr)
        return;
    // Cleared first because the loop below fills only entries that still hold -1. Entries without
    // a source slot keep their target.
    for (ParamMapEntry* e : *hostParameters)
        if (e != nullptr && e->sourceSlot != -1)
            e->targetIndex = -1;
    // Each listed generator's rank on its slot once; the first listed match takes an entry.
    for (size_t i = 0; i < listedGenerators->size(); ++i)
    {
        const ShapeGenerator* g = (*listedGenerators)[i];
        if (g == nullptr || g->data.SG_VPG[VEXO_VPG_VST] == -1)
            continue;
        const int slot = g->data.SG_VPG[VEXO_VPG_VST];
        const int ordinal = slotOrdinal(g->data);
        for (ParamMapEntry* e : *hostParameters)
            if (e != nullptr && e->sourceSlot == slot && e->sourceOrdinal == ordinal &&
                e->targetIndex == -1)
                e->targetIndex = static_cast<int32_t>(i);
    }
}

// Ranks a generator among those sharing its slot, in structure order: three on slot 5 get 0, 1 and
// 2. The generator is recognised by its four ID fields rather than its address, since the listed
// object may be a copy. Returns -1 when the structure does not hold it. structureGenerators must
// be set and contain no null.
int EngineNode::slotOrdinal(const ShapeGeneratorData& listed) const
{
    const int slot = listed.SG_VPG[VEXO_VPG_VST];
    int ordinal = 0;
    for (const ShapeGenerator* s : *structureGenerators)
    {
        const ShapeGeneratorData& d = s->data;
        if (d.ID_RK == listed.ID_RK && d.ID_LV == listed.ID_LV && d.ID_FX == listed.ID_FX &&
            d.ID_SG == listed.ID_SG)
            return ordinal;
        // Every generator on the slot counts, listed or not, so that one leaving the list
        // never hands its parameter to the next.
        if (d.SG_VPG[VEXO_VPG_VST] == slot)
            ++ordinal;
    }
    return -1;
}

// Builds one entry with either a float or a choice parameter, chosen by the generator's kind, and
// leaves ownership of both to the caller. Returns null when the generator is null or not exposed.
// index is the position in the display list and identifier is what the host stores, which need not
// equal the slot.
ParamMapEntry* EngineNode::createHostParameter(ShapeGenerator* g, int index, int identifier)
{
    if (g == nullptr || g->data.SG_VPG[VEXO_VPG_VST] == -1)
        return nullptr;
    const ShapeGeneratorData& d = g->data;
    // The length is bounded because a label that fills its array may have no terminating zero.
    const juce::String label = juce::String::fromUTF8(
        d.SG_FINAL_LABEL, static_cast<int>(strnlen(d.SG_FINAL_LABEL, sizeof(d.SG_FINAL_LABEL))));
    const juce::String name = hostparams::parameterName(label);
    const juce::ParameterID id{juce::String(identifier), 1};
    const int kind = d.SG_UNIT;
    int n = hostparams::getParamKindDisplay(kind);
    bool numbered = false;
    if (n == hostparams::computedChoiceCount)
    {
        n = computedEntries(d);
        // With no count of its own the parameter still needs an entry to be a choice.
        if (n == hostparams::computedChoiceCount)
            n = 1;
        // The entries of a computed list are named by their number, starting at 1, instead of by
        // the kind's text.
        numbered = true;
    }

    auto* e = new ParamMapEntry();
    if (n == 0)
    {
        // The host sees 0 to 100 in steps of 0.01 while the engine works from 0 to 1, so a default
        // position of 0.25 is registered as 25.
        const juce::NormalisableRange<float> range(0.0f, 100.0f, 0.01f, 1.0f);
        // A kind outside the callback table uses entry 7, which keeps the index in range.
        const auto text = kindTextCallbacks[static_cast<size_t>(
            kind >= 0 && kind < paramtext::nbrKinds ? kind : 7)];
        e->floatParameter = new juce::AudioParameterFloat(
            id, name, range, range.convertFrom0to1(clamp01OrZero(d.SG_GUI_POS_DEFAULT)),
            juce::AudioParameterFloatAttributes().withLabel({}).withStringFromValueFunction(text));
        e->isChoice = 0;
        e->hasFollower = label.contains(juce::translate(":HASFOL:")) ? 1 : 0;
        e->choiceCount = 0;
    }
    else
    {
        juce::StringArray entries;
        // Each entry's text is formatted at the normalised position of its step, so the list reads
        // like the generator's own display.
        for (int i = 0; i < n; ++i)
        {
            juce::String entry;
            if (numbered)
                entry = juce::String(i + 1);
            else
                formatParameterText(entry, kind, choiceIndexToNormalised(i, n));
            entries.add(entry);
        }
        // A single entry leaves nothing to quantize, so its default is step 0.
        e->choiceParameter = new SteppedParameter(
            id, name, entries, n == 1 ? 0 : quantizeChoiceIndex(d.SG_GUI_POS_DEFAULT, n));
        e->isChoice = 1;
        e->hasFollower = 0;
        e->choiceCount = n;
    }
    e->midiController = hostparams::midiControllerOf(label);
    fstb::txt::utf8StrCpy(e->name, name.toRawUTF8(), static_cast<int>(sizeof(e->name)));
    e->hostSlot = identifier;
    e->targetIndex = index;
    return e;
}

// Stores in each exposed listed generator the position of the first entry that targets it, or -1
// when there is none. It relies on targetIndex, so it has to run after the list is made and again
// after each retargeting.
void EngineNode::assignHostParameterPositions()
{
    if (hostParameters == nullptr || listedGenerators == nullptr)
        return;
    for (size_t i = 0; i < listedGenerators->size(); ++i)
    {
        ShapeGeneratorData& d = (*listedGenerators)[i]->data;
        if (d.SG_VPG[VEXO_VPG_VST] == -1)
            continue;
        d.paramMapIndex = -1;
        for (size_t k = 0; k < hostParameters->size(); ++k)
        {
            const ParamMapEntry* e = (*hostParameters)[k];
            if (e != nullptr && e->targetIndex == static_cast<int32_t>(i))
            {
                d.paramMapIndex = static_cast<int>(k);
                break;
            }
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Polling, pushing, applying

void EngineNode::pollHostParameters(bool restart, bool playing)
{
    // Each entry's current value is compared with the last one seen, and a change is carried to
    // the listed generator, to its live counterpart and into the engine. restart sends every value
    // through, changed or not.
    if (hostParameters == nullptr)
        return;
    for (ParamMapEntry* e : *hostParameters)
    {
        if (e == nullptr)
            continue;
        float v = 0.0f;
        if (e->isChoice)
        {
            if (e->choiceParameter == nullptr)
                continue;
            const int n = e->choiceCount;
            // The step of the value the host gave, split as the VST3 SDK splits it.
            const int i = std::min(e->choiceParameter->getIndex(), n - 1);
            // Spreads the steps evenly from 0 to 1: five entries give 0, 0.25, 0.5, 0.75 and 1.
            // The ends are constants, so rounding cannot miss them. A single entry gives 1, and
            // testing the last step first keeps n - 1 = 0 out of the division.
            v = n <= 0       ? 0.0f
                : i == n - 1 ? 1.0f
                : i == 0     ? 0.0f
                             : (1.0f / static_cast<float>(n - 1)) * static_cast<float>(i);
        }
        else
        {
            if (e->floatParameter == nullptr)
                continue;
            v = e->floatParameter->convertTo0to1(e->floatParameter->get());
        }

        // While a gesture is active an unchanged value still goes through, so the live generator
        // and the engine keep hearing of the gesture.
        const uint8_t gesture = e->gestureActive.load(std::memory_order_relaxed);
        if (v == e->lastValue.load(std::memory_order_relaxed) && gesture == 0 && !restart)
            continue;
        // Stored before the target is looked up, so a value without a target is not tried again
        // until it changes, a gesture is active or a restart is asked for.
        e->lastValue.store(v, std::memory_order_relaxed);
        markTreeChanged();
        // Starts the hold that pushParametersToHost() applies to float parameters. Outside
        // playback 0 is stored in place of the time of the move.
        if (!e->isChoice)
            e->lastHostChangeMs.store(playing ? hostClockMs() : 0u, std::memory_order_relaxed);

        ShapeGenerator* t = listedGeneratorAt(e->targetIndex);
        if (t == nullptr)
            continue;
        ShapeGeneratorData& td = t->data;
        td.SG_GUI_POS_CURRENT_IN = v;
        // With a negative level only the listed generator takes the value; there is no live
        // generator or engine parameter to look up.
        if (td.ID_LV < 0)
            continue;
        if (ShapeGenerator* live = findShapeGenerator(td.ID_RK, td.ID_LV, td.ID_FX, td.ID_SG))
        {
            live->data.SGC_GUI_CURRENT_IN[SGC_IN] = v;
            live->data.gestureActive = gesture != 0;
        }
        // The gesture state is passed on for choices only; a float always passes 0.
        applyParameterValue(td.ID_RK, td.ID_LV, td.ID_FX, td.ID_SG, v, 0,
                            e->isChoice ? gesture : 0);
    }
}

void EngineNode::pushParametersToHost(std::vector<HostPushValue>& out)
{
    // Collects into out what the host should be told, reading each value from the live generator
    // and copying it to the listed one. The caller must have reserved room for the whole list.
    clearEffectTails();
    out.clear();
    if (hostParameters != nullptr)
        for (ParamMapEntry* e : *hostParameters)
        {
            if (e == nullptr ||
                (e->isChoice ? e->choiceParameter == nullptr : e->floatParameter == nullptr))
                continue;
            ShapeGenerator* t = listedGeneratorAt(e->targetIndex);
            ShapeGenerator* live = nullptr;
            if (t != nullptr)
                live = findGeneratorOrUnitParameter(t->data.ID_RK, t->data.ID_LV, t->data.ID_FX,
                                                    t->data.ID_SG);
            // A missing target or live generator pushes 0.
            const float v = live != nullptr ? live->data.SG_GUI_POS_CURRENT_IN : 0.0f;
            // The list never grows after it is made, so this stays within the reserved room.
            assert(out.size() < out.capacity());
            // Choices are pushed every time; the hold after a host move applies to floats only.
            if (e->isChoice)
            {
                if (live != nullptr)
                    t->data.SG_GUI_POS_CURRENT_IN = v;
                out.push_back({e, v});
                continue;
            }
            // What the host moved during playback a moment ago stays where the host put it.
            const uint32_t sinceHostMove =
                hostClockMs() - e->lastHostChangeMs.load(std::memory_order_relaxed);
            // The age is an unsigned 32-bit difference, so it stays right when the clock wraps:
            // now 5 with a stored 4294967290 gives 11.
            const bool take = sinceHostMove >= hostparams::hostMoveHoldMs;
            if (live != nullptr)
            {
                if (take)
                    t->data.SG_GUI_POS_CURRENT_IN = v;
                // The text is refreshed during the hold too, when the listed position still shows
                // the host's value.
                updateValueText(t, false);
            }
            // A held parameter is left out of the list, so completed() does not overwrite what the
            // host has just set.
            if (take)
                out.push_back({e, v});
        }
    markAllGeneratorsDirty();
    postId(ReplyId::hostValuesPushed);
}

// Applies the host's value for one listed generator at once, without waiting for a poll, and
// returns it. Only float parameters take part: without a list, a matching entry or a float
// parameter the result is 0.5 and nothing changes.
float EngineNode::applyHostParameterTo(int targetIndex)
{
    if (hostParameters == nullptr)
        return 0.5f;
    ParamMapEntry* entry = nullptr;
    for (ParamMapEntry* e : *hostParameters)
        if (e != nullptr && e->targetIndex == targetIndex)
        {
            entry = e;
            break;
        }
    if (entry == nullptr || entry->floatParameter == nullptr)
        return 0.5f;
    const float v = entry->floatParameter->convertTo0to1(entry->floatParameter->get());
    // Recorded as seen, so the next poll does not apply the same value again unless a gesture or a
    // restart asks for it.
    entry->lastValue.store(v, std::memory_order_relaxed);
    if (ShapeGenerator* t = listedGeneratorAt(targetIndex))
    {
        ShapeGeneratorData& td = t->data;
        td.SG_GUI_POS_CURRENT_IN = v;
        if (td.ID_LV >= 0)
        {
            if (ShapeGenerator* live =
                    findGeneratorOrUnitParameter(td.ID_RK, td.ID_LV, td.ID_FX, td.ID_SG))
            {
                live->data.SGC_GUI_CURRENT_IN[SGC_IN] = v;
                live->data.gestureActive = entry->gestureActive.load(std::memory_order_relaxed);
            }
            applyParameterValue(td.ID_RK, td.ID_LV, td.ID_FX, td.ID_SG, v, 0, 0);
        }
    }
    // The host's value is returned even when no listed generator took it.
    return v;
}
