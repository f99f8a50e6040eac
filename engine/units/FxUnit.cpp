/*
 * Builds and maintains one effect unit: a shape generator per parameter, set up from the type
 * table and then from XML, and a DSP holder for the effect itself. The constructor creates the
 * generators first, then the effect, then reads the saved definitions; prepare later re-rates
 * both. The unit owns its generators, while the engine pointers are only borrowed. Two rates are
 * in play: the one the unit stores and the one objectRate lets through to the DSP object.
 */
#include "engine/units/FxUnit.h"

#include "engine/shapes/ShapeGenerator.h"
#include "engine/units/FxParamSettings.h"
#include "engine/units/FxTypeTable.h"

#include <cmath>
#include <cstring>

namespace
{
int32_t readId(const juce::XmlElement* element, bool compact, const char* shortName,
               const char* longName)
{
    if (element == nullptr)
        return 0;
    return element->getIntAttribute(compact ? shortName : longName, 0);
}

constexpr int32_t unitBlockLength = 64;
// Outside the type table: a DSP holder with no object.
constexpr int32_t noDspType = -1;
constexpr double lowestRate = 2000.0;
constexpr double fallbackRate = 44100.0;

// The rate handed to the DSP object. The unit keeps a NaN rate as it came, but an effect sizes
// its buffers from the rate, and a NaN, infinite or negative one makes it throw while it sets
// up; such an object (and one given 0) runs at the fallback rate instead. Low positive rates
// reach its constructor unchanged.
double objectRate(double rate)
{
    return std::isfinite(rate) && rate > 0.0 ? rate : fallbackRate;
}
} // namespace

// A null element gives id 0 throughout, so the unit becomes type 0 with table defaults. The dsp
// initialiser reads the member fxType, which must therefore be declared before dsp.
FxUnit::FxUnit(const juce::XmlElement* element, double rate, int latencyIn, bool compact,
               CurveTable* curves)
    : rkId(readId(element, compact, "A", "ID_RK")), lvId(readId(element, compact, "B", "ID_LV")),
      fxId(readId(element, compact, "C", "ID_FX")), fxType(readId(element, compact, "D", "ID_SG")),
      dsp(fxType)
{
    paramCount = getParamCount();
    createParamGenerators();
    upstreamValue = 0.0;
    createEffect(rate, latencyIn, curves);

    if (element == nullptr)
        return;
    for (int i = 0; i < paramCount; ++i)
    {
        const juce::XmlElement* child = element->getChildByName("SG" + juce::String(i));
        if (child == nullptr)
            continue;
        // The element replaces every setting, its missing keys taking the reader's defaults.
        paramGenerators[static_cast<size_t>(i)]->readDefinitionXml(child, compact);
        // Has to follow the read, which would otherwise overwrite it.
        paramGenerators[static_cast<size_t>(i)]->data.SG_PENCIL_MODE = 0;
    }
}

// Makes a unit without a DSP object, with the live unit's ids and type but its own generators.
// Their settings come from parameterData, not from the live generators, so the array needs at
// least one record per live generator, in the same order.
FxUnit::FxUnit(const FxUnit& live, const ShapeGeneratorData* parameterData)
    : rkId(live.rkId), lvId(live.lvId), fxId(live.fxId), fxType(live.fxType), dsp(noDspType)
{
    paramCount = live.paramCount;
    const size_t n = live.paramGenerators.size();
    paramEngines.assign(n, nullptr);
    paramGenerators.reserve(n);
    for (size_t i = 0; i < n; ++i)
    {
        auto* g = new ShapeGenerator();
        g->reset();
        g->data = parameterData[i];
        paramGenerators.push_back(g);
    }
}

FxUnit::~FxUnit()
{
    dsp.destroy();
    // The engines belong to the engine node.
    for (ShapeGeneratorEngine*& e : paramEngines)
        e = nullptr;
    paramEngines.clear();
    for (ShapeGenerator* g : paramGenerators)
    {
        g->destroy();
        delete g;
    }
    paramGenerators.clear();
}

int FxUnit::getParamCount() const
{
    return fxtable::paramCount(fxType);
}

void FxUnit::getTypeName(char* out) const
{
    if (out != nullptr)
        fxparams::copyTruncated(out, 512, fxtable::typeName(fxType));
}

void FxUnit::getParamShortName(int index, char* out) const
{
    fxparams::shortName(fxType, index, out);
}

float FxUnit::getParamDefault(int index) const
{
    return fxparams::defaultValue(fxType, index);
}

// Leaves the generator alone when it is null or the index is out of range; describe catches
// negative ones. ID_SG receives the parameter index here, whereas the constructor reads the unit's
// type from the attribute of that name.
void FxUnit::initParamGenerator(ShapeGenerator* generator, int index) const
{
    FxParamSettings s{};
    if (generator == nullptr || index >= paramCount || !fxparams::describe(fxType, index, s))
        return;
    ShapeGeneratorData& d = generator->data;
    fxparams::copyTruncated(d.SG_NAME, sizeof(d.SG_NAME), s.name);
    d.ID_RK = rkId;
    d.ID_LV = lvId;
    d.ID_FX = fxId;
    d.ID_SG = index;
    if (s.writesMode)
        d.SG_MODE = s.mode;
    d.SG_GUI_SHOWS_AS = s.showsAs;
    d.SG_UNIT = s.unit;
    d.SG_GUI_SHOWS_IS = s.showsAs;
    d.SG_GUI_SHOWS_AS_FORCED = -1;
    d.SG_GUI_POS_DEFAULT = s.defaultPos;
    d.SG_GUI_POS_CURRENT_IN = s.defaultPos;
    d.SG_GUI_POS_CURRENT_OUT = s.defaultPos;
    d.SG_GUI_POS_FOLLOW_OUT = s.defaultPos;
    d.SG_GUI_X = s.rect.x;
    d.SG_GUI_Y = s.rect.y;
    d.SG_GUI_W = s.rect.w;
    d.SG_GUI_H = s.rect.h;
}

// Needs paramCount set beforehand. Position i in both vectors belongs to parameter i; the engine
// slots start null.
void FxUnit::createParamGenerators()
{
    paramEngines.assign(static_cast<size_t>(paramCount), nullptr);
    paramGenerators.reserve(static_cast<size_t>(paramCount));
    for (int i = 0; i < paramCount; ++i)
    {
        auto* g = new ShapeGenerator(); // zero-filled record, then reset
        initParamGenerator(g, i);
        paramGenerators.push_back(g);
    }
}

// The object is constructed with the rate before the lower limit applies, then re-rated: 1000
// reaches create as 1000, but setSampleRate raises it to 44100.
void FxUnit::createEffect(double rate, int latencyIn, CurveTable* curves)
{
    dsp.create(objectRate(rate), curves);
    dsp.attach(services);
    setSampleRate(rate, latencyIn);
}

// The services are stored as well as passed on, so that an effect created later by prepare
// receives them too.
void FxUnit::attachServices(const FxServices& lent)
{
    services = lent;
    dsp.attach(services);
}

void FxUnit::setSampleRate(double rate, int latencyIn)
{
    // Guards against an unprepared host; a NaN rate passes unchanged.
    if (rate < lowestRate)
        rate = fallbackRate;
    sampleRate = rate;
    latency = latencyIn;
    // objectRate is still needed after the guard: NaN and infinity are not below 2000, so they are
    // stored as they came while the object gets 44100.
    dsp.setSampleRate(objectRate(rate), latencyIn);
}

void FxUnit::prepare(double rate, int latencyIn, CurveTable* curves)
{
    // A rate below 2000 counts as changed on every call, because setSampleRate stored 44100 in its
    // place.
    const bool rateChanged = std::isnan(rate) || rate != sampleRate;
    if (rateChanged || latencyIn != latency)
    {
        sampleRate = rate;
        latency = latencyIn;
        if (dsp.isMissing())
            createEffect(rate, latencyIn, curves);
        else
            setSampleRate(rate, latencyIn);
    }
    blockLength = unitBlockLength;
    // Runs even when rate and latency are unchanged, and hands over the rate as passed in.
    for (ShapeGenerator* g : paramGenerators)
        g->setSampleRate(rate);
}

void FxUnit::resetEffect()
{
    dsp.resetHistory();
}

ShapeGenerator* FxUnit::getParamGenerator(int index) const
{
    if (paramGenerators.empty())
        return nullptr;
    // Out-of-range indices are clamped: with 10 generators, -3 gives the first and 12 gives the
    // last. Null means that there are no generators.
    if (index < 0)
        index = 0;
    if (index >= static_cast<int>(paramGenerators.size()))
        index = static_cast<int>(paramGenerators.size()) - 1;
    return paramGenerators[static_cast<size_t>(index)];
}

bool FxUnit::getSpectrumBands(float* out, bool& frozen)
{
    return dsp.getSpectrumBands(out, frozen);
}

void FxUnit::shiftGeneratorLinks(int level)
{
    // Closes the gap of one level: for level 3, a link to 5 becomes 4 and a link to 3 becomes 2,
    // while a link to 2 stays.
    for (ShapeGenerator* g : paramGenerators)
        if (g->data.CONNECTED_TO_PARENT_LV >= level)
            --g->data.CONNECTED_TO_PARENT_LV;
}

void FxUnit::replaceGeneratorLinks(int fromLevel, int fromSg, int toLevel, int toSg)
{
    for (ShapeGenerator* g : paramGenerators)
    {
        ShapeGeneratorData& d = g->data;
        // Level and generator must both match. The parent link and the follow link are tested
        // separately, so one generator can have either or both redirected.
        if (d.CONNECTED_TO_PARENT_LV == fromLevel && d.CONNECTED_TO_PARENT_SG == fromSg)
        {
            d.CONNECTED_TO_PARENT_LV = toLevel;
            d.CONNECTED_TO_PARENT_SG = toSg;
        }
        if (d.CONNECTED_TO_CHILD_GUI_FOLLOW_LV == fromLevel &&
            d.CONNECTED_TO_CHILD_GUI_FOLLOW_SG == fromSg)
        {
            d.CONNECTED_TO_CHILD_GUI_FOLLOW_LV = toLevel;
            d.CONNECTED_TO_CHILD_GUI_FOLLOW_SG = toSg;
        }
    }
}
