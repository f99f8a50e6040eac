/*
 * Keeps a node's graph of shape generators consistent and builds from it the links, layout,
 * display copies and engine connections. Generators refer to each other by level and number,
 * through a parent link or through control slots that hold numbers on the same level, so a change
 * of number or level must be carried into those references and into the child units. Normalising
 * runs in a fixed order: drop orphans, sort, close number gaps, rebuild links, then lay out.
 * Connecting engines relies on the leaf lists that relinking leaves behind, and selection changes
 * move slot positions between the engines and the generator data.
 */
#include "engine/shapes/ShapeGenerator.h"
#include "engine/shapes/ShapeGeneratorEngine.h"
#include "engine/units/FxUnit.h"
#include "plugin/engine/EngineNode.h"
#include "plugin/params/ParamMapEntry.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_set>

namespace
{
// True when h is controlled by g. A parent link names both level and number, while a slot holds a
// number alone and so counts only if both sit on the same level: slot value 3 in a level 2
// generator means generator 3 of level 2.
bool refersTo(const ShapeGeneratorData& h, const ShapeGeneratorData& g)
{
    if (h.CONNECTED_TO_PARENT_LV == g.ID_LV && h.CONNECTED_TO_PARENT_SG == g.ID_SG)
        return true;
    if (h.ID_LV == g.ID_LV)
        for (int k = 0; k < SGC_COUNT; ++k)
            if (h.SGC_P[k] == g.ID_SG)
                return true;
    return false;
}

int listedLayer(int showsAs)
{
    switch (showsAs)
    {
    case 0:
        return 17;
    case 1:
        return 18;
    case 2:
    case 3:
        return 23;
    case 4:
    case 5:
        return 9;
    case 6:
        return 19;
    case 11:
    case 15:
        return 35;
    // The caller scans layers from 0 upwards, so -1 matches none of them and a generator with such
    // a value is left out of the display list.
    default:
        return -1;
    }
}
} // namespace

// Visits the parameter generators of direct children that hold a unit; it does not descend
// further. The callback receives the live pointer, not a copy.
template <typename F> void EngineNode::forEachUnitGenerator(F&& f) const
{
    for (EngineNode* child : *children)
        if (child->unit != nullptr)
            for (ShapeGenerator* p : child->unit->paramGenerators)
                f(p);
}

// ---------------------------------------------------------------------------------------------
// Structure normalisation

void EngineNode::normaliseStructure()
{
    // Orphans go first so that they take no part in the numbering below; otherwise the gaps they
    // leave would have to be closed a second time.
    removeOrphanGenerators();
    auto& list = *structureGenerators;
    std::stable_sort(list.begin(), list.end(),
                     [](const ShapeGenerator* a, const ShapeGenerator* b)
                     {
                         // Level outranks number as long as numbers stay below 1000: level 2,
                         // number 3 gives 2003. The 64-bit type keeps the product from
                         // overflowing.
                         const int64_t ka = int64_t(a->data.ID_LV) * 1000 + a->data.ID_SG;
                         const int64_t kb = int64_t(b->data.ID_LV) * 1000 + b->data.ID_SG;
                         return ka < kb;
                     });
    const int top = maxLevel();
    for (int level = 0; level <= top; ++level)
    {
        int n = 0;
        for (ShapeGenerator* g : list)
            if (g->data.ID_LV == level)
                ++n;
        // Closes gaps so that n generators end up numbered 0 to n-1. With numbers 0, 2 and 5, j=1
        // moves 2 to 1 and j=2 moves 5 to 2. Numbers only move down into a gap, so the sorted
        // order stays valid.
        for (int j = 0; j < n; ++j)
        {
            const int e = nextNumberFrom(level, j);
            if (e > j)
                renumberGenerator(level, e, j);
        }
    }
    // Links store level and number by value, and leaf lists store raw pointers, so both are stale
    // after renumbering and deletion. Layout reads the rebuilt links and therefore comes last.
    relinkGenerators();
    layoutGenerators();
}

// Deletes generators that nothing refers to, neither another structure generator nor a child
// unit's parameter. A reference to itself does not keep a generator, but two that refer to each
// other keep each other.
void EngineNode::removeOrphanGenerators()
{
    auto& list = *structureGenerators;
    bool removedAny = false;
    // Dropping one generator can orphan those it referred to, so passes repeat until one changes
    // nothing. If only B refers to A and nothing refers to B, with A listed first, pass one drops
    // B, pass two drops A and pass three ends the loop.
    for (;;)
    {
        bool removed = false;
        for (ShapeGenerator* g : list)
        {
            ShapeGeneratorData& gd = g->data;
            if (gd.ID_SG < 0)
                continue;
            bool referenced = false;
            for (ShapeGenerator* h : list)
                if (h != g && h->data.ID_SG >= 0 && refersTo(h->data, gd))
                {
                    referenced = true;
                    break;
                }
            if (!referenced)
                forEachUnitGenerator(
                    [&](ShapeGenerator* p)
                    {
                        if (!referenced && refersTo(p->data, gd))
                            referenced = true;
                    });
            if (!referenced)
            {
                // Marking instead of erasing keeps the list stable while it is being walked. A
                // number of -1 also takes this generator out of the referrer test above, so its
                // slots stop counting at once, even within the same pass.
                gd.ID_SG = -1;
                gd.ID_LV = -1;
                gd.CONNECTED_TO_PARENT_LV = -1;
                gd.CONNECTED_TO_PARENT_SG = -1;
                removed = true;
            }
        }
        if (!removed)
            break;
        removedAny = true;
    }
    if (!removedAny)
        return;
    std::vector<ShapeGenerator*> kept;
    kept.reserve(list.size());
    for (ShapeGenerator* g : list)
    {
        // The list owns its generators, so marked ones are freed here. Pointers to them held
        // elsewhere, such as in leaf lists, are invalid until the links are rebuilt.
        if (g->data.ID_SG == -1)
        {
            g->destroy();
            delete g;
        }
        else
            kept.push_back(g);
    }
    list.swap(kept);
}

// Moves one number to another on a single level and carries the change into references from other
// generators and from child units. The target number must be free, or two generators would share
// one identity and their references could no longer be told apart.
void EngineNode::renumberGenerator(int level, int from, int to)
{
    for (ShapeGenerator* g : *structureGenerators)
    {
        ShapeGeneratorData& d = g->data;
        if (d.ID_LV == level && d.ID_SG == from)
            d.ID_SG = to;
        else if (d.ID_LV == level)
            for (int& slot : d.SGC_P)
                if (slot == from)
                    slot = to;
        // Parent and follow links carry their own level, so they are tested on generators of any
        // level, unlike slots, which matter only on the level being renumbered.
        if (d.CONNECTED_TO_PARENT_LV == level && d.CONNECTED_TO_PARENT_SG == from)
            d.CONNECTED_TO_PARENT_SG = to;
        if (d.CONNECTED_TO_CHILD_GUI_FOLLOW_LV == level &&
            d.CONNECTED_TO_CHILD_GUI_FOLLOW_SG == from)
            d.CONNECTED_TO_CHILD_GUI_FOLLOW_SG = to;
    }
    for (EngineNode* child : *children)
        if (child->unit != nullptr)
            child->unit->replaceGeneratorLinks(level, from, level, to);
}

bool EngineNode::compactLevels()
{
    bool removed = false;
    // Going from the top down keeps the levels still to be visited at their old index, since a
    // removal shifts only those above it. With levels 0 and 2 in use, level 1 is found empty and
    // level 2 becomes level 1.
    for (int i = maxLevel(); i >= 0; --i)
    {
        bool used = false;
        for (ShapeGenerator* g : *structureGenerators)
            if (g->data.ID_LV == i)
            {
                used = true;
                break;
            }
        if (!used)
        {
            removeLevel(i + 1);
            removed = true;
        }
    }
    return removed;
}

// Here n is the lowest level that moves down, so the level that disappears is n-1. That one must
// already be empty, or its generators would mix with those arriving from level n. Links of -1 stay
// untouched for n of 1 or more.
void EngineNode::removeLevel(int n)
{
    if (structureGenerators->empty())
        return;
    for (ShapeGenerator* g : *structureGenerators)
    {
        ShapeGeneratorData& d = g->data;
        if (d.ID_LV >= n)
            --d.ID_LV;
        if (d.CONNECTED_TO_PARENT_LV >= n)
            --d.CONNECTED_TO_PARENT_LV;
        if (d.CONNECTED_TO_CHILD_GUI_FOLLOW_LV >= n)
            --d.CONNECTED_TO_CHILD_GUI_FOLLOW_LV;
    }
    for (EngineNode* child : *children)
        if (child->unit != nullptr)
            child->unit->shiftGeneratorLinks(n);
    // Level settings move along with their generators. Copying in ascending order reads each entry
    // before it is overwritten, and n of at least 1 keeps index k-1 in range.
    if (n >= 1 && n < kLevels - 1)
        for (int k = n; k <= kLevels - 2; ++k)
        {
            levelAspect[k - 1] = levelAspect[k];
            levelShow[k - 1] = levelShow[k];
            levelColour[k - 1] = levelColour[k];
            std::memcpy(levelName[k - 1], levelName[k], kNameSize);
        }
}

void EngineNode::markGeneratorRemoved(ShapeGenerator* g)
{
    // The walk is bounded by the list length: a marked generator is never marked again.
    if (g == nullptr || g->data.ID_SG == -1)
        return;
    // The mark is set before the slots are followed, which ends the recursion on cyclic
    // references. The level is kept because the search below needs it; freeing is left to other
    // code.
    g->data.ID_SG = -1;
    g->renumbered = true; // the removed mark
    if (g->data.ID_LV < 0)
        return;
    // Continues with the generators that g itself refers to through its slots, and from there with
    // theirs. Parent links are not followed.
    for (int c : g->data.SGC_P)
    {
        if (c < 0 || c >= static_cast<int>(structureGenerators->size()))
            continue;
        for (ShapeGenerator* h : *structureGenerators)
        {
            const ShapeGeneratorData& d = h->data;
            if (d.ID_RK == g->data.ID_RK && d.ID_LV == g->data.ID_LV && d.ID_FX == g->data.ID_FX &&
                d.ID_SG == c)
            {
                markGeneratorRemoved(h);
                break;
            }
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Links and layout

ShapeGenerator* EngineNode::resolveReferrer(int lv, int fx, int sg) const
{
    // A negative level can stand for a unit parameter rather than a structure generator, so only
    // that case uses the wider lookup.
    if (lv < 0)
        return findGeneratorOrUnitParameter(0, lv, fx, sg);
    return findShapeGenerator(0, lv, fx, sg);
}

// Walks depth first from g through its referrers and gathers those at the ends of the chains. If g
// leads to a and p2, and a leads to p1, then g gets p1 and p2, in link order. A leaf reached by
// two routes is listed twice.
void EngineNode::collectLeaves(ShapeGenerator* g, std::vector<ShapeGenerator*>& path,
                               std::unordered_set<ShapeGenerator*>& done)
{
    // The set is needed because a generator without referrers keeps an empty list after its visit,
    // so emptiness alone cannot tell visited from unvisited.
    if (done.count(g) != 0 || !g->descendantLeaves.empty())
        return;
    path.push_back(g);
    for (const auto& link : g->childLinks)
    {
        ShapeGenerator* s = resolveReferrer(link->level, link->fx, link->sg);
        // Links come from stored files: a referrer already on the path closes a cycle.
        if (s == nullptr || std::find(path.begin(), path.end(), s) != path.end())
            continue;
        collectLeaves(s, path, done);
        // An empty list after the recursive call means s has no usable referrers and is itself the
        // leaf; otherwise its finished list is passed up.
        if (s->descendantLeaves.empty())
            g->descendantLeaves.push_back(s);
        else
            g->descendantLeaves.insert(g->descendantLeaves.end(), s->descendantLeaves.begin(),
                                       s->descendantLeaves.end());
    }
    path.pop_back();
    done.insert(g);
}

void EngineNode::relinkGenerators()
{
    auto& list = *structureGenerators;
    // Clearing is a separate loop because the later steps read other generators' links and leaves,
    // which must not mix old and new results.
    for (ShapeGenerator* g : list)
        g->clearLinks();
    for (ShapeGenerator* g : list)
    {
        const ShapeGeneratorData& gd = g->data;
        auto consider = [&](ShapeGenerator* s, bool structure)
        {
            const ShapeGeneratorData& sd = s->data;
            const float guiX = sd.SG_GUI_X;
            const bool flag = sd.SG_GUI_SHOWS_IS == 1;
            // The parent link is tested first and recorded with control index -1. One referrer
            // yields at most one link to g, so a slot that also names g is ignored here, and of
            // several matching slots only the lowest counts.
            if (sd.CONNECTED_TO_PARENT_LV == gd.ID_LV && sd.CONNECTED_TO_PARENT_SG == gd.ID_SG)
            {
                g->addChildLink(sd.ID_LV, sd.ID_FX, sd.ID_SG, -1, guiX, flag);
                return;
            }
            if (sd.ID_LV != gd.ID_LV)
                return;
            for (int k = 0; k < SGC_COUNT; ++k)
                if (sd.SGC_P[k] == gd.ID_SG)
                {
                    // A structure generator counts as primary only through slot 0, in mode 0 and
                    // with the flag set; for a unit parameter the flag alone decides.
                    const bool primary = structure ? (flag && k == 0 && sd.SG_MODE == 0) : flag;
                    g->addChildLink(sd.ID_LV, sd.ID_FX, sd.ID_SG, k, guiX, primary);
                    return;
                }
        };
        for (ShapeGenerator* s : list)
            if (s != g)
                consider(s, true);
        forEachUnitGenerator([&](ShapeGenerator* p) { consider(p, false); });
    }
    std::vector<ShapeGenerator*> path;
    std::unordered_set<ShapeGenerator*> done;
    for (ShapeGenerator* g : list)
        collectLeaves(g, path, done);
    // Gathers the leaves reached through parent links only. It must follow the leaf pass for the
    // whole list, because it copies finished leaf lists of other generators.
    for (ShapeGenerator* g : list)
        for (const auto& link : g->childLinks)
        {
            if (link->controlIndex != -1)
                continue;
            ShapeGenerator* s = resolveReferrer(link->level, link->fx, link->sg);
            if (s == nullptr || s == g)
                continue;
            if (s->descendantLeaves.empty())
                g->parentChainLeaves.push_back(s);
            else
                g->parentChainLeaves.insert(g->parentChainLeaves.end(), s->descendantLeaves.begin(),
                                            s->descendantLeaves.end());
        }
}

void EngineNode::layoutGenerators()
{
    constexpr float kAspectLimit = 1.2f;
    // The shift factor is the widening factor minus 1, which keeps the right edge in place when
    // the width changes. Narrowing X=0.2, W=0.17 gives W=0.1 and X=0.27, so the edge stays at
    // 0.37.
    constexpr float kWiden = 1.7f;
    constexpr float kShift = 0.70000005f;
    for (ShapeGenerator* g : *structureGenerators)
    {
        ShapeGeneratorData& d = g->data;
        // A level outside the table falls back to the aspect of level 0, so the array is not read
        // out of bounds.
        const int lv = d.ID_LV >= 0 && d.ID_LV < kLevels ? d.ID_LV : 0;
        const float a = d.SG_GUI_W * levelAspect[lv] / d.SG_GUI_H;
        if (d.SG_GUI_SHOWS_AS_FORCED == 1)
            d.SG_GUI_POS_DEFAULT = 0.5f;
        bool anySlot = false;
        for (int s : d.SGC_P)
            if (s != -1)
                anySlot = true;
        if (d.SG_MODE == 0 && (anySlot || d.CONNECTED_TO_PARENT_SG != -1))
        {
            d.SG_GUI_SHOWS_AS = 5;
            if (a > kAspectLimit && !anySlot)
            {
                // The width is divided first because the shift is based on the narrow width.
                // Widening below does the reverse and moves X before the narrow width is
                // multiplied.
                d.SG_GUI_W = d.SG_GUI_W / kWiden;
                d.SG_GUI_X = d.SG_GUI_X + kShift * d.SG_GUI_W;
            }
            else if (!(a > kAspectLimit) && anySlot)
            {
                d.SG_GUI_X = d.SG_GUI_X - kShift * d.SG_GUI_W;
                d.SG_GUI_W = d.SG_GUI_W * kWiden;
            }
        }
        else if (d.SG_MODE == 0)
        {
            int e = 0;
            if (!g->childLinks.empty())
            {
                bool marked[18] = {};
                if (!g->parentChainLeaves.empty())
                {
                    for (ShapeGenerator* f : g->parentChainLeaves)
                        if (f->data.SG_GUI_SHOWS_IS >= 0 && f->data.SG_GUI_SHOWS_IS < 18)
                            marked[f->data.SG_GUI_SHOWS_IS] = true;
                }
                else
                {
                    // Without leaves from parent links, the first link's control index decides: 8,
                    // 9 or 14 marks 2, 17 marks 1, and other values mark 0.
                    const int f = g->childLinks.front()->controlIndex;
                    marked[(f == 8 || f == 9 || f == 14) ? 2 : (f == 17 ? 1 : 0)] = true;
                }
                // The lowest mark wins, so leaves showing both 1 and 2 give 1. Marks above 2 have
                // no influence and lead to 3.
                e = marked[0] ? 0 : marked[1] ? 1 : marked[2] ? 2 : 3;
                const float v = d.SGC_GUI_FOLLOW_OUT[16];
                if (v > 0.0f && v < 1.0f)
                {
                    // The added constant is half of 1/47, so this rounds v*47 to the nearest step.
                    // A v of 0.25 gives 12 and selects 4, while 0.2 gives 9 and leaves e alone.
                    // The value in slot 16 can come from a published selection or a loaded
                    // snapshot.
                    int r = static_cast<int>(std::floor((v + 0.010638298f) * 47.0f));
                    r = std::min(r, 47);
                    if (r >= 10 && r <= 13)
                        e = 4;
                }
            }
            // A forced value of 0 or more overrides whatever was derived above; a negative one
            // means no override.
            d.SG_GUI_SHOWS_AS = d.SG_GUI_SHOWS_AS_FORCED >= 0 ? d.SG_GUI_SHOWS_AS_FORCED : e;
            if (a > kAspectLimit)
            {
                d.SG_GUI_W = d.SG_GUI_W / kWiden;
                d.SG_GUI_X = d.SG_GUI_X + kShift * d.SG_GUI_W;
            }
        }
        else if (d.SG_MODE == 1)
        {
            d.SG_GUI_SHOWS_AS = 5;
            if (!(a > kAspectLimit))
            {
                d.SG_GUI_X = d.SG_GUI_X - kShift * d.SG_GUI_W;
                d.SG_GUI_W = d.SG_GUI_W * kWiden;
            }
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Display list

void EngineNode::rebuildListedGenerators()
{
    clearListedGenerators();
    auto copyBuiltIn = [&](int slot)
    {
        // Only the data is copied into a fresh generator, so links of the built-in do not travel
        // along. An empty built-in slot is skipped without leaving a gap in the list.
        const ShapeGenerator* b = builtIns[slot];
        if (b == nullptr)
            return;
        auto* g = new ShapeGenerator();
        g->reset();
        g->data = b->data;
        listedGenerators->push_back(g);
    };
    const auto& list = *structureGenerators;
    // The layer sets the order in the display list. Built-ins take layers 1 to 8 and 29, numbers
    // that the mapping for structure generators does not return, so the branches do not hide any
    // of those.
    for (int layer = 0; layer <= 40; ++layer)
    {
        if (layer == 1)
            copyBuiltIn(0);
        else if (layer >= 2 && layer <= 6)
            copyBuiltIn(4 + layer - 2);
        else if (layer == 7)
            copyBuiltIn(2);
        else if (layer == 8)
            copyBuiltIn(3);
        else if (layer == 29)
            copyBuiltIn(1);
        else
            for (size_t j = 0; j < list.size(); ++j)
            {
                const ShapeGeneratorData& sd = list[j]->data;
                if (!sd.SG_IS_CONNECTED_TO_MASTER || listedLayer(sd.SG_GUI_SHOWS_AS) != layer)
                    continue;
                // The display list gets its own copy, so the flags and position set below leave
                // the structure generator unchanged and it still qualifies at the next rebuild.
                auto* g = new ShapeGenerator(*list[j]);
                ShapeGeneratorData& d = g->data;
                d.SG_IS_MASTER = true;
                d.SG_IS_CONNECTED_TO_MASTER = false;
                if (sd.SG_MASTER_GUI_X <= -1.0f)
                {
                    // Without a stored position the copy lands on a grid of ten columns and two
                    // rows, chosen by its index in the structure list. Index 13 gives X=0.3,
                    // Y=0.5; index 20 wraps round to the first cell.
                    const int m = static_cast<int>(j % 20);
                    d.SG_GUI_X = static_cast<float>(m % 10) * 0.1f;
                    d.SG_GUI_Y = static_cast<float>(m / 10) * 0.5f;
                    d.SG_GUI_W = 0.1f;
                    d.SG_GUI_H = 0.5f;
                }
                else
                {
                    d.SG_GUI_X = sd.SG_MASTER_GUI_X;
                    d.SG_GUI_Y = sd.SG_MASTER_GUI_Y;
                    d.SG_GUI_W = sd.SG_MASTER_GUI_W;
                    d.SG_GUI_H = sd.SG_MASTER_GUI_H;
                }
                listedGenerators->push_back(g);
            }
    }
    // Host parameters are handled only once the list is complete, and their positions are assigned
    // after they exist.
    if (hostParameters == nullptr)
        createHostParameters();
    else
        retargetHostParameters();
    assignHostParameterPositions();
}

// ---------------------------------------------------------------------------------------------
// Engines

void EngineNode::createUnitEngines(std::vector<ShapeGeneratorEngine*>& list)
{
    // Recursion stops at a node with a unit, so its children are not visited. All nodes below
    // append through the same list reference.
    if (unit != nullptr)
    {
        unit->createParamRuntimes(list, curveTable);
        return;
    }
    for (EngineNode* child : *children)
        child->createUnitEngines(list);
}

void EngineNode::connectEngines()
{
    if (engines == nullptr)
        return;
    auto& list = *structureGenerators;
    size_t front = 0;
    for (int n = 1; n <= 4; ++n)
    {
        const juce::String tag = juce::translate(":MZEDITOR") + juce::String(n);
        ShapeGenerator* last = nullptr;
        // Labels choose the editors: each match with leaves gets the number, and the last one in
        // list order decides which engine is looked up. Requiring leaves here is also what makes
        // taking the first leaf below valid.
        for (ShapeGenerator* g : list)
            if (std::strstr(g->data.SG_FINAL_LABEL, tag.toRawUTF8()) != nullptr &&
                !g->descendantLeaves.empty())
            {
                g->data.viewSlotA = n - 1; // editor number
                last = g;
            }
        if (last == nullptr)
            continue;
        const ShapeGeneratorData& leaf = last->descendantLeaves.front()->data;
        for (size_t k = 0; k < engines->size(); ++k)
        {
            // Engines are matched to the leaf by their four identity numbers, not by pointer. An
            // engine found beyond the front position is swapped there, so the order of the engine
            // list changes.
            const ShapeGenerator* bound = (*engines)[k]->generator;
            if (bound == nullptr || bound->data.ID_RK != leaf.ID_RK ||
                bound->data.ID_LV != leaf.ID_LV || bound->data.ID_FX != leaf.ID_FX ||
                bound->data.ID_SG != leaf.ID_SG)
                continue;
            if (k > front)
            {
                std::swap((*engines)[k], (*engines)[front]);
                ++front;
            }
            break;
        }
    }
    for (int m = 1; m <= 4; ++m)
    {
        const juce::String tag =
            juce::translate(":MZSLAVE") + juce::String(m) + juce::translate(":");
        for (ShapeGenerator* g : list)
            if (std::strstr(g->data.SG_FINAL_LABEL, tag.toRawUTF8()) != nullptr)
                g->data.viewSlotB = m - 1; // slave number
    }
    // Old connection engines must go before the loop below, which hands the fresh empty list to
    // each engine's connect call.
    clearConnectEngines();
    // The shared array is passed as a bare pointer without a length, so it is used only if it has
    // an entry for each slot; otherwise null is passed.
    ShapeGeneratorEngine** editorSlots =
        (sharedEngines != nullptr && sharedEngines->size() >= static_cast<size_t>(SGC_COUNT))
            ? sharedEngines->data()
            : nullptr;
    attachUnitServices(FxServices{worker, exportPlaces});
    for (ShapeGeneratorEngine* e : *engines)
    {
        e->worker = worker;
        e->connect(list, selectedRk, selectedLv, selectedSg, editorSlots, *connectEngineList,
                   levelColour, engines);
    }
}

void EngineNode::attachUnitServices(const FxServices& services)
{
    if (unit != nullptr)
        unit->attachServices(services);
    for (EngineNode* child : *children)
        child->attachUnitServices(services);
}

// Frees the connection engines and leaves a new empty list, not null, so the list can be
// dereferenced straight afterwards.
void EngineNode::clearConnectEngines()
{
    if (connectEngineList != nullptr)
        for (ShapeGeneratorEngine* e : *connectEngineList)
            delete e;
    delete connectEngineList;
    connectEngineList = new std::vector<ShapeGeneratorEngine*>();
}

void EngineNode::deleteEngines()
{
    enginePass.forget();
    clearConnectEngines();
    if (engines == nullptr)
        return;
    // Units hold plain pointers to engines owned by this node's list. They are set to null before
    // the engines are deleted, so that none is left dangling.
    if (children != nullptr)
        for (EngineNode* child : *children)
            if (child->unit != nullptr)
                for (ShapeGeneratorEngine*& slot : child->unit->paramEngines)
                    slot = nullptr;
    for (ShapeGeneratorEngine* e : *engines)
        delete e;
    delete engines;
    engines = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Selection

void EngineNode::setSelection(bool active, int rk, int lv, int sg)
{
    if (active)
    {
        selectionActive = 1;
        selectedRk = rk;
        selectedLv = lv;
        selectedSg = sg;
        if (engines != nullptr)
            for (ShapeGeneratorEngine* e : *engines)
                e->restorePositions(*structureGenerators, rk, lv, sg);
        return;
    }
    // Must run before the new selection is stored, because it uses the old identity to find the
    // generator whose positions are written back.
    publishSelectedPositions();
    selectionActive = 0;
    selectedRk = rk;
    selectedLv = lv;
    selectedSg = sg;
}

void EngineNode::publishSelectedPositions()
{
    if (engines == nullptr)
        return;
    for (ShapeGeneratorEngine* e : *engines)
    {
        ShapeGenerator* g = e->generator;
        if (g == nullptr)
            continue;
        ShapeGeneratorData& d = g->data;
        // A generator with a parent link also lets its parent engine publish, whether or not the
        // generator itself is the selected one.
        if (d.CONNECTED_TO_PARENT_SG != -1 && e->parent != nullptr)
            e->parent->publishPositions(*structureGenerators, selectedRk, selectedLv, selectedSg);
        if (d.ID_RK == selectedRk && d.ID_LV == selectedLv && d.ID_SG == selectedSg)
            for (int k = 0; k < SGC_COUNT; ++k)
            {
                // A slot without an engine keeps the values its generator already had.
                const ShapeGeneratorEngine* c = e->slotEngines[k];
                if (c == nullptr)
                    continue;
                d.SGC_GUI_CURRENT_IN[k] = c->in;
                d.SGC_GUI_CURRENT_OUT[k] = c->out;
                d.SGC_GUI_FOLLOW_OUT[k] = c->follow;
            }
    }
}

void EngineNode::restoreSelectedPositions()
{
    if (engines != nullptr)
        for (ShapeGeneratorEngine* e : *engines)
            e->restorePositions(*structureGenerators, selectedRk, selectedLv, selectedSg);
}

// Input, output and follow values all receive the same snapshot value, so the three agree after
// loading. The change flag is set even if the values were the same as before.
void EngineNode::loadSnapshotIntoGenerator(ShapeGenerator* g)
{
    if (g == nullptr)
        return;
    for (int k = 0; k < SGC_COUNT; ++k)
    {
        g->data.SGC_GUI_CURRENT_IN[k] = editSnapshot->slotValues[k];
        g->data.SGC_GUI_CURRENT_OUT[k] = editSnapshot->slotValues[k];
        g->data.SGC_GUI_FOLLOW_OUT[k] = editSnapshot->slotValues[k];
    }
    g->data.shapeChanged = true;
}

void EngineNode::setSnapshotValue(int index, float value)
{
    // An index outside the slots is ignored silently. Both arrays are written together to keep
    // them equal; loading into a generator reads only the first.
    if (index < 0 || index >= EditSnapshot::kSlots)
        return;
    editSnapshot->slotValues[index] = value;
    editSnapshot->slotValuesCopy[index] = value;
}

// Covers the structure generators only; unit parameter generators and the display copies keep
// their flags.
void EngineNode::markAllGeneratorsDirty()
{
    for (ShapeGenerator* g : *structureGenerators)
    {
        g->data.positionsChanged = true;
        g->data.shapeChanged = true;
    }
}

// Puts the stored label state back to its starting values of -1, -1 and no repeats. As above,
// display copies hold their own data and are not reached.
void EngineNode::resetValueTextThrottle()
{
    for (ShapeGenerator* g : *structureGenerators)
    {
        g->data.labelKind = -1;
        g->data.labelValue = -1.0f;
        g->data.labelRepeats = 0;
    }
}
