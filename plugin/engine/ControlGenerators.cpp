#include "plugin/engine/ControlGenerators.h"

#include "engine/shapes/ChoiceQuantize.h"
#include "engine/units/FxUnit.h"
#include "plugin/engine/EngineNode.h"
#include "plugin/params/ParameterText.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace control_generators
{
namespace
{
constexpr int procTextKind = 6;

bool inStructure(const EngineNode& root, const ShapeGenerator& owner)
{
    if (root.structureGenerators == nullptr)
        return false;
    const auto& list = *root.structureGenerators;
    return std::find(list.begin(), list.end(), &owner) != list.end();
}

// Display kind of control 15 for a Proc value.
int otherUnitFor(int p, int ownersUnit)
{
    if (p == 0 || p == 25 || p >= 29)
        return ownersUnit;
    switch (p)
    {
    case 2:
    case 4:
    case 28:
        return 8;
    case 10:
    case 11:
    case 12:
    case 13:
        return 14;
    case 16:
        return 12;
    case 18:
        return 43;
    case 19:
        return 44;
    case 24:
        return 55;
    case 26:
        return 11;
    case 27:
        return 70;
    default:
        return 7;
    }
}
} // namespace

int procValueOf(const ShapeGenerator& owner)
{
    return quantizeChoiceIndex(owner.data.SGC_GUI_FOLLOW_OUT[SGC_PROC], procValues);
}

int unitFor(const ShapeGenerator& owner, int control)
{
    const Row& row = rows[control];
    switch (row.rule)
    {
    case UnitRule::ownersUnit:
        return owner.data.SG_UNIT;
    case UnitRule::ownersSync:
        return owner.getSyncKind();
    case UnitRule::procOther:
        return otherUnitFor(procValueOf(owner), owner.data.SG_UNIT);
    case UnitRule::procMixer:
    {
        const int p = procValueOf(owner);
        return (p == 14 || p == 16) ? 41 : (p == 15 ? 42 : 8);
    }
    case UnitRule::fixed:
        break;
    }
    return row.unit;
}

juce::String nameFor(const ShapeGenerator& owner, int control)
{
    juce::String name;
    if (rows[control].label != nullptr)
        name = juce::translate(rows[control].label);
    else
        formatParameterText(name, procTextKind, owner.data.SGC_GUI_FOLLOW_OUT[SGC_PROC]);
    char ownerName[kGeneratorTextSize];
    std::memcpy(ownerName, owner.data.SG_NAME, sizeof(ownerName));
    ownerName[sizeof(ownerName) - 1] = '\0';
    return name + juce::translate(":") + juce::String::fromUTF8(ownerName);
}

bool attach(EngineNode& root, ShapeGenerator& owner, int control)
{
    if (control < 0 || control >= SGC_COUNT || owner.data.SGC_P[control] != -1 ||
        !inStructure(root, owner) ||
        root.structureGenerators->size() >= size_t(maxStructureGenerators))
        return false;

    const Row& row = rows[control];
    ShapeGenerator* g = root.addControlGenerator(owner, nameFor(owner, control).toRawUTF8(),
                                                 row.showsAs, roleKnobPlacement(control),
                                                 unitFor(owner, control), owner.data.SG_SYNC);
    if (g == nullptr)
        return false;
    ShapeGeneratorData& d = g->data;
    d.SG_MODE = 0;
    d.SG_GUI_POS_DEFAULT = row.defaultPosition;
    d.SG_GUI_POS_CURRENT_IN = owner.data.SGC_GUI_CURRENT_IN[control];
    d.SG_GUI_POS_CURRENT_OUT = owner.data.SGC_GUI_CURRENT_OUT[control];
    d.SG_GUI_POS_FOLLOW_OUT = owner.data.SGC_GUI_FOLLOW_OUT[control];
    owner.data.SGC_P[control] = d.ID_SG;
    root.rebuild(true);
    return true;
}

bool detach(EngineNode& root, ShapeGenerator& owner, int control, bool selectionPending)
{
    if (control < 0 || control >= SGC_COUNT || root.structureGenerators == nullptr ||
        root.structureGenerators->size() > size_t(maxStructureGenerators))
        return false;

    ShapeGeneratorData& o = owner.data;
    if (selectionPending && root.editSnapshot != nullptr)
        root.setSnapshotValue(control, o.SGC_GUI_CURRENT_IN[control]);
    const int number = o.SGC_P[control];
    o.SGC_P[control] = -1;
    if (o.SG_MODE == 1 && control == SGC_MORPH && o.CONNECTED_TO_PARENT_SG != -1)
    {
        o.CONNECTED_TO_PARENT_SG = -1;
        o.CONNECTED_TO_PARENT_LV = -1;
    }
    root.removeGeneratorAndRenumber(number, owner);
    root.rebuild(true);
    return true;
}
} // namespace control_generators

// ---------------------------------------------------------------------------------------------
// The node's side

ShapeGenerator* EngineNode::addControlGenerator(const ShapeGenerator& owner, const char* name,
                                                int showsAs, int placement, int unitKind, int sync)
{
    if (structureGenerators == nullptr ||
        structureGenerators->size() >= size_t(control_generators::maxStructureGenerators))
        return nullptr;
    const int level = owner.data.ID_LV;
    auto* g = new ShapeGenerator();
    g->reset();
    g->copyNodeAddress(owner);
    const float spacing =
        (level >= 0 && level < kLevels) ? levelAspect[level] : control_generators::defaultSpacing;
    g->placeRelativeTo(owner, placement, spacing);

    ShapeGeneratorData& d = g->data;
    d.ID_SG = firstFreeNumber(level);
    d.SG_GUI_SHOWS_AS = showsAs;
    d.SG_GUI_SHOWS_IS = showsAs;
    d.SG_GUI_SHOWS_AS_FORCED = -1;
    d.SG_UNIT = unitKind;
    d.SG_SYNC = sync;
    std::memset(d.SG_NAME, 0, sizeof(d.SG_NAME));
    if (name != nullptr)
        std::strncpy(d.SG_NAME, name, sizeof(d.SG_NAME) - 1);
    d.SG_GUI_POS_CURRENT_IN = owner.data.SG_GUI_POS_CURRENT_IN;
    d.SG_GUI_POS_CURRENT_OUT = owner.data.SG_GUI_POS_CURRENT_OUT;
    d.SG_GUI_POS_FOLLOW_OUT = owner.data.SG_GUI_POS_FOLLOW_OUT;
    structureGenerators->push_back(g);
    return g;
}

bool EngineNode::removeGeneratorAndRenumber(int number, const ShapeGenerator& owner)
{
    constexpr int cap = control_generators::maxStructureGenerators;
    if (structureGenerators == nullptr || structureGenerators->size() > size_t(cap))
        return false;
    auto& list = *structureGenerators;
    const int level = owner.data.ID_LV;

    // Old number of the level -> new one, in list order, `number` left out. A number outside
    // the list's reach cannot be one of the level's and refuses the renumbering.
    constexpr int unmapped = -2;
    std::array<int, cap> map;
    map.fill(unmapped);
    int next = 0;
    bool found = false;
    for (ShapeGenerator* g : list)
    {
        const int id = g->data.ID_SG;
        if (g->data.ID_LV != level || id < 0)
            continue;
        if (id >= cap)
            return false;
        if (id == number)
        {
            map[size_t(id)] = -1;
            found = true;
        }
        else if (map[size_t(id)] == unmapped)
            map[size_t(id)] = next++;
    }
    auto mapped = [&](int id)
    {
        if (id < 0 || id >= cap || map[size_t(id)] == unmapped)
            return id;
        return map[size_t(id)];
    };

    // Removal first, by the old numbers its child slots hold.
    if (found)
        for (ShapeGenerator* g : list)
            if (g->data.ID_LV == level && g->data.ID_SG == number)
                markGeneratorRemoved(g);

    for (ShapeGenerator* g : list)
    {
        ShapeGeneratorData& d = g->data;
        if (d.ID_LV == level && d.ID_SG >= 0)
        {
            d.ID_SG = mapped(d.ID_SG);
            g->renumbered = false;
            for (int& slot : d.SGC_P)
                if (slot != -1)
                    slot = mapped(slot);
        }
        // Links from the level below follow their parent's new number.
        if (d.ID_SG >= 0 && d.CONNECTED_TO_PARENT_LV == level && d.CONNECTED_TO_PARENT_SG >= 0)
            d.CONNECTED_TO_PARENT_SG = mapped(d.CONNECTED_TO_PARENT_SG);
    }
    // The units' parameter generators that follow a generator of the level.
    if (children != nullptr)
        for (EngineNode* child : *children)
            if (child->unit != nullptr)
                for (ShapeGenerator* p : child->unit->paramGenerators)
                {
                    ShapeGeneratorData& d = p->data;
                    if (d.CONNECTED_TO_PARENT_LV == level && d.CONNECTED_TO_PARENT_SG >= 0)
                        d.CONNECTED_TO_PARENT_SG = mapped(d.CONNECTED_TO_PARENT_SG);
                }

    if (!found)
        return true;
    std::vector<ShapeGenerator*> kept;
    kept.reserve(list.size());
    for (ShapeGenerator* g : list)
    {
        if (g->renumbered && g->data.ID_SG == -1)
        {
            g->destroy();
            delete g;
        }
        else
            kept.push_back(g);
    }
    list.swap(kept);
    return true;
}
