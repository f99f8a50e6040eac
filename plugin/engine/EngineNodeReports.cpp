// What the root reports to the editor: view snapshots, the periodic report of positions and
// shapes, value texts, info texts and the selection snapshot; and the value path through which
// host parameters and commands change a generator's value. All of it runs with the exchange
// gate held (plugin/commands/ExchangeGate.h): on the audio thread, or on the message thread
// while no audio runs.

#include "dsp/framework/fstb/txt/Utf8.h"
#include "engine/shapes/ChoiceQuantize.h"
#include "engine/shapes/ShapeGenerator.h"
#include "engine/shapes/ShapeGeneratorEngine.h"
#include "engine/units/FxUnit.h"
#include "plugin/engine/EngineNode.h"
#include "plugin/engine/NodeViewState.h"
#include "plugin/params/ParameterText.h"

#include <cstring>

namespace
{
// Every text posted from here goes into a block of this fixed size, terminator included, so longer
// text arrives shortened.
constexpr int kTextBlockSize = 128;

GeneratorAddress addressOf(const ShapeGeneratorData& d)
{
    return {d.ID_RK, d.ID_LV, d.ID_FX, d.ID_SG};
}

// A NUL-terminated block of whole UTF-8 characters, for the record to own.
char* textBlock(const char* text)
{
    char* block = makeTextBlock(nullptr, kTextBlockSize);
    fstb::txt::utf8StrCpy(block, text, kTextBlockSize);
    return block;
}

// The prefix is translated first, so the match is against the label in the current language. An
// empty translation returns false; without that test a comparison over zero bytes would match
// every label.
bool labelStartsWith(const ShapeGeneratorData& d, const char* prefix)
{
    const juce::String p = juce::translate(prefix);
    return p.isNotEmpty() &&
           std::strncmp(d.SG_FINAL_LABEL, p.toRawUTF8(), p.getNumBytesAsUTF8()) == 0;
}

// The packed 0xAARRGGBB colour as R, G, B, A.
void splitColour(int packed, float out[4])
{
    // The components stay in the range 0 to 255 and are not scaled to 1. For example, 0xFF204060
    // gives 32, 64, 96 and then 255 for alpha, which moves from the top byte to the end.
    const auto word = static_cast<uint32_t>(packed);
    out[0] = static_cast<float>((word >> 16) & 0xFFu);
    out[1] = static_cast<float>((word >> 8) & 0xFFu);
    out[2] = static_cast<float>(word & 0xFFu);
    out[3] = static_cast<float>((word >> 24) & 0xFFu);
}

// The group and preset slot the main view knows the built-ins by, from how they show.
int builtInSlot(int showsAs)
{
    // The result replaces both the group and the preset slot in NodeViewState::fill. -1 means the
    // generator keeps its own numbers, which covers every ordinary generator.
    switch (showsAs)
    {
    case 7: // BACK
        return 999;
    case 8: // FRONT
        return 998;
    case 9: // PLAQUE 1
        return 997;
    case 10: // PLAQUE 2
        return 996;
    case 12: // SUPERFORM 1
        return 995;
    case 13:
        return 994;
    case 14:
        return 993;
    case 16: // SUPERFORM 4; SUPERFORM 5 keeps its own
        return 992;
    default:
        return -1;
    }
}

// The table is indexed directly by slot number, so its rows must stay in the order of the SGC_
// constants.
struct SlotCaption
{
    const char* caption;
    int kind; // -1: the generator's sync kind
};

// The info line of each of the 18 child slots of a generator.
constexpr SlotCaption slotCaptions[SGC_COUNT] = {
    {"In : ", 7},     {"Slide Up : ", 4}, {"Slide Dw : ", 4}, {"Inertia : ", 7}, {"Shape : ", 7},
    {"Rate : ", -1},  {"Sync : ", 5},     {"LFO Rec: ", 47},  {"Retrig : ", 11}, {"Resync : ", 11},
    {"Attack : ", 0}, {"Decay : ", 0},    {"Sustain : ", 7},  {"Release : ", 0}, {"EnvTrig : ", 11},
    {"Other : ", 7},  {"Proc : ", 6},     {"Mixer: ", 8}};
} // namespace

// ---------------------------------------------------------------------------------------------
// Snapshots

int viewKindOf(int showsAs, int mode)
{
    // Only showsAs 5 depends on the mode: mode 1 gives 10, modes 0 and 4 give 9, and the rest give
    // 11. NodeViewState::fill decides from the result whether the view carries a shape, which only
    // kinds 9 and 10 can do.
    switch (showsAs)
    {
    case 0:
    case 1:
    case 6:
        return 17;
    case 2:
    case 3:
        return 23;
    case 4:
        return 9;
    case 5:
        return mode == 1 ? 10 : (mode == 0 || mode == 4) ? 9 : 11;
    case 7:
        return 1;
    case 8:
        return 29;
    case 9:
        return 7;
    case 10:
        return 8;
    case 11:
    case 15:
        return 35;
    case 12:
        return 2;
    case 13:
        return 3;
    case 14:
        return 4;
    case 16:
        return 5;
    case 17:
        return 6;
    default:
        return 0;
    }
}

// The copy is made field by field, leaving the shape at its default. A field added to the view
// must be added here too, or copies will silently carry its default value.
std::unique_ptr<NodeViewState> NodeViewState::copyWithoutShape() const
{
    auto c = std::make_unique<NodeViewState>();
    c->level = level;
    c->number = number;
    c->hostPosition = hostPosition;
    c->viewKind = viewKind;
    c->x = x;
    c->y = y;
    c->w = w;
    c->h = h;
    c->gridX = gridX;
    c->gridY = gridY;
    c->shapeCount = shapeCount;
    std::copy(std::begin(labelPlacement), std::end(labelPlacement), c->labelPlacement);
    c->displayFlag = displayFlag;
    std::memcpy(c->colours, colours, sizeof(colours));
    std::copy(std::begin(parameters), std::end(parameters), c->parameters);
    std::copy(std::begin(groups), std::end(groups), c->groups);
    std::copy(std::begin(positions), std::end(positions), c->positions);
    c->defaultPosition = defaultPosition;
    c->kind = kind;
    c->lockClass = lockClass;
    c->group = group;
    c->presetSlot = presetSlot;
    std::memcpy(c->finalLabel, finalLabel, sizeof(finalLabel));
    c->trigger = trigger;
    std::memcpy(c->text, text, sizeof(text));
    std::memcpy(c->altText, altText, sizeof(altText));
    c->flash = flash;
    c->aspect = aspect;
    std::copy(std::begin(tagCache), std::end(tagCache), c->tagCache);
    return c;
}

// Takes everything from the generator's data in one go, so the view stays valid as a picture of
// that moment. A null generator leaves the view as it was, which for a new one means its defaults.
void NodeViewState::fill(ShapeGenerator* g, float nodeLockProportion)
{
    if (g == nullptr)
        return;
    const ShapeGeneratorData& d = g->data;
    level = d.ID_LV;
    number = d.ID_SG;
    // The index into the host-parameter list is passed on only for a generator that has a host
    // slot; -1 marks one the host does not see.
    hostPosition = d.SG_VPG[VEXO_VPG_VST] != -1 ? d.paramMapIndex : -1;
    viewKind = viewKindOf(d.SG_GUI_SHOWS_AS, d.SG_MODE);
    x = d.SG_GUI_X;
    y = d.SG_GUI_Y;
    w = d.SG_GUI_W;
    h = d.SG_GUI_H;
    gridX = d.SG_GRID_X;
    gridY = d.SG_GRID_Y;
    shapeCount = g->getLibrarySize();
    const float placement[8] = {d.SG_MASTER_FINAL_LABEL_X,     d.SG_MASTER_FINAL_LABEL_Y,
                                d.SG_MASTER_FINAL_LABEL_HSIZE, d.SG_MASTER_FINAL_LABEL_FONT,
                                d.SG_MASTER_FINAL_UNIT_X,      d.SG_MASTER_FINAL_UNIT_Y,
                                d.SG_MASTER_FINAL_UNIT_HSIZE,  d.SG_MASTER_FINAL_UNIT_FONT};
    std::copy(std::begin(placement), std::end(placement), labelPlacement);
    aspect = nodeLockProportion;
    displayFlag = d.labelVisible ? 1 : 0;
    for (int c = 0; c < kGeneratorColours; ++c)
        splitColour(d.SG_COLOR[c], colours[c]);
    std::copy(std::begin(d.FFX_PARAM), std::end(d.FFX_PARAM), parameters);
    for (int i = 0; i < kGeneratorGroups; ++i)
        groups[i] = d.FFX_GROUP[i] ? 1 : 0;
    positions[0] = d.SG_GUI_POS_CURRENT_IN;
    positions[1] = d.SG_GUI_POS_CURRENT_OUT;
    positions[2] = d.SG_GUI_POS_FOLLOW_OUT;
    defaultPosition = d.SG_GUI_POS_DEFAULT;
    kind = d.SG_UNIT;
    lockClass = d.SG_VPG[VEXO_VPG_LOCK];
    group = d.SG_VPG[VEXO_VPG_GROUP];
    presetSlot = d.SG_VPG[VEXO_VPG_PRESET];
    // This must come after the generator's own group and preset slot are read, because a built-in
    // overrides both with the same number. A generator with showsAs 7, for instance, ends with 999
    // in each.
    const int slot = builtInSlot(d.SG_GUI_SHOWS_AS);
    if (slot >= 0)
        group = presetSlot = slot;
    // The length is that of the view's field, so the generator's label array must be at least as
    // long. The terminator is then forced, since a label filling the field would otherwise have
    // none.
    std::memcpy(finalLabel, d.SG_FINAL_LABEL, sizeof(finalLabel));
    finalLabel[sizeof(finalLabel) - 1] = '\0';
    trigger.inputs[0] = d.masterIn[0];
    trigger.inputs[1] = d.masterIn[1];
    trigger.outputs[0] = d.masterFollow[0];
    trigger.outputs[1] = d.masterFollow[1];
    trigger.pulses[0] = d.masterLevel[0];
    trigger.pulses[1] = d.masterLevel[1];
    trigger.slot = d.masterIndex;
    trigger.inputFlag = d.recActive ? 1 : 0;
    trigger.playing = d.viewFlag ? 1 : 0;

    // Kind 9 with mode 1 can only come from showsAs 4, because showsAs 5 in mode 1 already maps to
    // kind 10. These morphing generators show a computed shape, while the branch below takes a
    // copy of the first library shape. Other kinds, and showsAs 4 in modes other than 0 and 1, get
    // no shape.
    if (viewKind == 10 || (viewKind == 9 && d.SG_MODE == 1))
    {
        // The tables are rebuilt before the shape is computed, so that it reflects the library as
        // it is now.
        g->rebuildMorphTables();
        shape = g->computeCurrentShape();
    }
    else if (viewKind == 9 && (d.SG_MODE == 0 || (d.SG_GUI_SHOWS_AS == 5 && d.SG_MODE == 4)))
        shape = g->copyFirstShape();
}

void EngineNode::postNodeViews()
{
    rebuildListedGenerators();
    postListedViews();
}

// An empty or absent display list posts no views, but the starred labels are still refreshed
// afterwards.
void EngineNode::postListedViews()
{
    if (listedGenerators != nullptr && !listedGenerators->empty())
    {
        auto payload = std::make_unique<NodeViewList>();
        payload->views.reserve(listedGenerators->size());
        for (ShapeGenerator* t : *listedGenerators)
        {
            auto* view = new NodeViewState();
            // A null entry still gets a view, which fill leaves at its defaults, so a view's
            // position in the payload equals its display-list index.
            view->fill(t, lockProportion);
            payload->views.push_back(view);
        }
        post(0, ReplyId::nodeViews, GeneratorAddress::zero(), lockProportion, 0.0f, 0.0f,
             editedElement, 0, payloadObject(payload.release()), nullptr);
    }
    refreshStarredLabels();
}

// Works only in show mode 2, with more than two listed entries and at least one structure
// generator. Otherwise there is nothing to refresh and the call returns at once.
void EngineNode::refreshStarredLabels()
{
    if (masterShowMode != 2 || listedGenerators == nullptr || listedGenerators->size() <= 2 ||
        structureGenerators == nullptr || structureGenerators->empty())
        return;
    for (ShapeGenerator* t : *listedGenerators)
    {
        // The built-ins have no live generator behind them.
        if (t == nullptr || t->data.excluded)
            continue;
        const ShapeGeneratorData& td = t->data;
        // The display list holds copies, so the live generator is looked up by its address. Its
        // value, label source and repeat counter are the ones updateValueText works with.
        ShapeGenerator* live = findGeneratorOrUnitParameter(td.ID_RK, td.ID_LV, td.ID_FX, td.ID_SG);
        if (live != nullptr &&
            (labelStartsWith(live->data, "*") || labelStartsWith(live->data, "+")))
            updateValueText(live, false);
    }
}

// ---------------------------------------------------------------------------------------------
// Periodic report

ShapeGenerator* EngineNode::labelSource(const ShapeGenerator& g) const
{
    // A negative level in the link means a unit parameter: FX then picks the child and SG the
    // parameter within its unit. With LV -1, FX 2 and SG 5, the source is parameter 5 of the third
    // child. A level of 0 or more is looked up among the structure generators.
    const ShapeGeneratorData& d = g.data;
    const int s = d.CONNECTED_TO_CHILD_FX_LABEL_SG;
    if (s == -1)
        return nullptr;
    if (d.CONNECTED_TO_CHILD_FX_LABEL_LV < 0)
    {
        const int fx = d.CONNECTED_TO_CHILD_FX_LABEL_FX;
        // The link may name a child that does not exist in the present chain, so the index is
        // checked before use and the generator then simply has no source.
        if (children == nullptr || fx < 0 || fx >= static_cast<int>(children->size()))
            return nullptr;
        const EngineNode* child = (*children)[static_cast<size_t>(fx)];
        return child->unit != nullptr ? child->unit->getParamGenerator(s) : nullptr;
    }
    return findShapeGenerator(0, d.CONNECTED_TO_CHILD_FX_LABEL_LV, d.CONNECTED_TO_CHILD_FX_LABEL_FX,
                              s);
}

// Walks the live structure generators, brings their listed copies up to date and posts a record
// for each one that changed. The change flags on the live generator are cleared only once its
// listed copy has been reached, so a generator skipped earlier keeps them for the next call.
void EngineNode::publishChanges(const juce::AudioPlayHead::CurrentPositionInfo& position, int)
{
    if (structureGenerators == nullptr || listedGenerators == nullptr)
        return;
    const auto count = static_cast<int>(structureGenerators->size());
    for (ShapeGenerator* p : *structureGenerators)
    {
        ShapeGeneratorData& d = p->data;

        // The generator whose follow position is displayed in place of p's own. Its movement sets
        // no flag on p, so a p with such a link is examined on every call, and the comparison with
        // the published values further down keeps an unchanged one from being posted.
        ShapeGenerator* q = nullptr;
        if ((d.SG_GUI_SHOWS_AS == 0 || d.SG_GUI_SHOWS_AS == 1 || d.SG_GUI_SHOWS_AS == 5) &&
            d.CONNECTED_TO_CHILD_GUI_FOLLOW_SG != -1 && d.CONNECTED_TO_CHILD_GUI_FOLLOW_LV >= 0 &&
            d.CONNECTED_TO_CHILD_GUI_FOLLOW_SG < count)
            q = findShapeGenerator(0, d.CONNECTED_TO_CHILD_GUI_FOLLOW_LV, 0,
                                   d.CONNECTED_TO_CHILD_GUI_FOLLOW_SG);

        // During a gesture the text is taken from the label source, with the source's own unit or
        // sync kind. It is posted directly, so the repeat throttle in updateValueText does not
        // hold it back.
        if (d.CONNECTED_TO_CHILD_FX_LABEL_SG != -1 && d.gestureActive)
            if (const ShapeGenerator* source = labelSource(*p))
            {
                const ShapeGeneratorData& sd = source->data;
                const int kind = sd.SG_SYNC > 0 ? source->getSyncKind() : sd.SG_UNIT;
                juce::String text;
                formatParameterText(text, kind, sd.SG_GUI_POS_CURRENT_IN);
                if (d.SG_IS_CONNECTED_TO_MASTER)
                    postValueText(d.ID_RK, d.ID_LV, d.ID_FX, d.ID_SG, text.toRawUTF8(), 0);
            }

        if (!(d.positionsChanged || d.eventPending || d.shapeChanged || q != nullptr) ||
            d.SG_IS_MASTER || !d.SG_IS_CONNECTED_TO_MASTER)
            continue;
        // A generator that is not in the display list has no copy to update. Its flags stay set,
        // so the change is reported if it is listed later.
        const int i = indexOfListedGenerator(d.ID_RK, d.ID_LV, d.ID_FX, d.ID_SG);
        if (i < 0)
            continue;

        // The report sends a copy of the pending display curve: the curve itself stays with the
        // generator, storage that the distortion module trades new curves into without
        // allocating.
        std::unique_ptr<Shape> shape;
        // Parameter 63 chooses between the two curves: above 0.5 the pending one is sent,
        // otherwise the current one. With the pending curve chosen but absent, no shape goes out,
        // yet the change flag is still cleared below.
        if (d.shapeChanged && p->currentShape != nullptr)
        {
            if (!(d.FFX_PARAM[63] > 0.5f))
                shape = std::make_unique<Shape>(*p->currentShape);
            else if (p->pendingShape != nullptr)
                shape = std::make_unique<Shape>(*p->pendingShape);
        }

        // Later assignments win: the generator's own follow position, then that of the followed
        // generator, then the recorded one.
        float w = d.SG_GUI_POS_FOLLOW_OUT;
        if (q != nullptr)
            w = q->data.SG_GUI_POS_FOLLOW_OUT;
        // While recording, the value comes from the entry of the two-element array that
        // masterIndex does not point to: index 0 reads entry 1, and index 1 reads entry 0.
        if (d.recActive)
            w = d.masterFollow[(d.masterIndex + 1) & 1];

        ShapeGenerator* t = (*listedGenerators)[static_cast<size_t>(i)];
        if (t == nullptr)
            continue; // the shape goes with it
        // The listed copy receives the generator's own follow position, not w, which goes only
        // into the posted record and the published value.
        ShapeGeneratorData& td = t->data;
        td.SG_GUI_POS_CURRENT_IN = d.SG_GUI_POS_CURRENT_IN;
        td.SG_GUI_POS_CURRENT_OUT = d.SG_GUI_POS_CURRENT_OUT;
        td.SG_GUI_POS_FOLLOW_OUT = d.SG_GUI_POS_FOLLOW_OUT;

        // The label is tested on the listed copy, but the live generator is passed on because it
        // holds the throttle's state.
        if (d.SG_GUI_SHOWS_AS != 5 && labelStartsWith(td, "*"))
            updateValueText(p, true);

        // A raw pointer is enough here: nothing leaves the loop body between the allocation and
        // the post, and a non-null trigger alone satisfies the condition for posting, so the
        // record is handed on whenever it is made.
        TriggerRecord* trigger = nullptr;
        if (d.eventPending)
        {
            trigger = new TriggerRecord();
            trigger->inputs[0] = d.masterIn[0];
            trigger->inputs[1] = d.masterIn[1];
            trigger->outputs[0] = d.masterFollow[0];
            trigger->outputs[1] = d.masterFollow[1];
            trigger->pulses[0] = d.masterLevel[0];
            trigger->pulses[1] = d.masterLevel[1];
            trigger->slot = d.masterIndex;
            trigger->inputFlag = d.recActive ? 1 : 0;
            // The play state comes from the transport of this call, whereas a view snapshot takes
            // it from the generator's viewFlag.
            trigger->playing = position.isPlaying ? 1 : 0;
        }

        // A NaN never equals what was reported, so it is always reported.
        const bool moved = !(d.SG_GUI_POS_CURRENT_IN == d.publishedCurrentIn) ||
                           !(d.SG_GUI_POS_CURRENT_OUT == d.publishedCurrentOut) ||
                           !(w == d.publishedFollowOut);
        if (trigger != nullptr || shape != nullptr || moved)
        {
            const int index = td.publishIndex != -1 ? d.publishIndex : i;
            // An empty library is reported as one shape, so the receiver never sees a count taken
            // from an empty library.
            const int librarySize = p->library.empty() ? 1 : p->getLibrarySize();
            RecordPayload* shapePayload =
                shape != nullptr ? new ShapePayload(std::move(shape)) : nullptr;
            postShapeCopy(addressOf(td), d.SG_GUI_POS_CURRENT_IN, d.SG_GUI_POS_CURRENT_OUT, w,
                          index, d.SG_GRID_X, d.SG_GRID_Y, librarySize,
                          shapePayload != nullptr ? payloadObject(shapePayload) : nullptr, trigger);
        }
        // What is remembered is what was sent, so the follow value is w. Comparing against the
        // generator's own follow position would report a move on every call whenever another
        // generator is followed.
        d.publishedCurrentIn = d.SG_GUI_POS_CURRENT_IN;
        d.publishedCurrentOut = d.SG_GUI_POS_CURRENT_OUT;
        d.publishedFollowOut = w;
        d.positionsChanged = false;
        d.shapeChanged = false;
        d.eventPending = false;
    }
}

// ---------------------------------------------------------------------------------------------
// Values and their texts

void EngineNode::applyParameterValue(int rk, int lv, int fx, int sg, float value, int mode,
                                     int flag)
{
    // Descends while the wanted level lies below the node's own, with fx choosing the child at
    // each step. From a node at level 0, level -1 leads to child fx. A missing child ends the call
    // with nothing changed, and the text flag is dropped on the way down.
    EngineNode* node = this;
    while (lv < node->ID_LV)
    {
        if (node->children == nullptr || fx < 0 || fx >= static_cast<int>(node->children->size()))
            return;
        node = (*node->children)[static_cast<size_t>(fx)];
        flag = 0;
    }

    // In a node with a unit, sg indexes the unit's parameters directly and rk is not consulted.
    // Only mode 2 is special here; the other modes set the value and pass through updateValueText.
    if (node->unit != nullptr)
    {
        if (sg < 0 || sg >= static_cast<int>(node->unit->paramGenerators.size()))
            return;
        ShapeGenerator* g = node->unit->paramGenerators[static_cast<size_t>(sg)];
        ShapeGeneratorData& d = g->data;
        if (mode == 2)
        {
            if (d.SG_IS_CONNECTED_TO_MASTER)
                node->postValueText(d.ID_RK, d.ID_LV, d.ID_FX, d.ID_SG, nullptr, 0);
            return;
        }
        // An unchanged value stops here, so repeated sets from a host or a control cost nothing
        // and do not advance the repeat counter.
        if (d.SG_GUI_POS_CURRENT_IN == value)
            return;
        d.SG_GUI_POS_CURRENT_IN = value;
        node->updateValueText(g, false);
        return;
    }

    ShapeGenerator* g = node->findGeneratorOrUnitParameter(rk, lv, fx, sg);
    if (g == nullptr)
        return;
    ShapeGeneratorData& d = g->data;
    // These modes post a record without text, and do so even when the value is the same. Mode 5
    // then stores the value without calling updateValueText, so the throttle's memory is left
    // alone.
    if (mode == 2 || mode == 5)
    {
        if (d.SG_IS_CONNECTED_TO_MASTER)
            node->postValueText(d.ID_RK, d.ID_LV, d.ID_FX, d.ID_SG, nullptr, 0);
        if (mode == 5 && !(d.SG_GUI_POS_CURRENT_IN == value))
            d.SG_GUI_POS_CURRENT_IN = value;
        return;
    }
    // During a gesture an equal value still goes on to updateValueText, so the text can be
    // repeated while the control is held. The throttle there limits how often.
    if (d.SG_GUI_POS_CURRENT_IN == value && !d.gestureActive)
        return;
    d.SG_GUI_POS_CURRENT_IN = value;
    node->updateValueText(g, flag != 0);
}

void EngineNode::updateValueText(ShapeGenerator* g, bool flag)
{
    if (g == nullptr)
        return;
    ShapeGeneratorData& d = g->data;
    int kind = d.SG_UNIT;
    float v = d.SG_GUI_POS_CURRENT_IN;
    // A linked generator shows its source's value but formats it with its own unit or sync kind.
    if (const ShapeGenerator* source = labelSource(*g))
        v = source->data.SG_GUI_POS_CURRENT_IN;
    if (d.SG_SYNC > 0)
        kind = g->getSyncKind();

    // A run of one text is reported on its first call and the next ten, then twice in every 41.
    if (kind == d.labelKind && v == d.labelValue)
    {
        // Repeats 11 to 49 return without a text. The 50th passes and sets the counter back to 9,
        // so the next call counts to 10 and passes as well: 39 silent calls, then 2 reported ones.
        ++d.labelRepeats;
        if (d.labelRepeats > 10 && d.labelRepeats < 50)
            return;
        if (d.labelRepeats >= 50)
            d.labelRepeats = 9;
    }
    // Stored before the check for a listed generator, so the counting works the same for
    // generators whose text is never posted.
    d.labelKind = kind;
    d.labelValue = v;

    // Only the root lists generators; in a child the call only keeps the throttle going.
    if (!d.SG_IS_CONNECTED_TO_MASTER ||
        indexOfListedGenerator(d.ID_RK, d.ID_LV, d.ID_FX, d.ID_SG) < 0)
        return;
    juce::String text;
    formatParameterText(text, kind, v);
    postValueText(d.ID_RK, d.ID_LV, d.ID_FX, d.ID_SG, text.toRawUTF8(), flag ? 1 : 0);
}

// The record carries both the address and the display-list index. An address that is not listed
// posts nothing, which is why callers need not check first.
void EngineNode::postValueText(int rk, int lv, int fx, int sg, const char* text, int flag)
{
    const int i = indexOfListedGenerator(rk, lv, fx, sg);
    if (i < 0)
        return;
    const ShapeGenerator* t = (*listedGenerators)[static_cast<size_t>(i)];
    if (t == nullptr)
        return;
    postTwoIntsBlock(0, ReplyId::parameterText, addressOf(t->data), i, flag,
                     text != nullptr ? textBlock(text) : nullptr);
}

// ---------------------------------------------------------------------------------------------
// The selected generator

ShapeGenerator* EngineNode::findMorphSource(int rk, int lv, int fx, int sg)
{
    ShapeGenerator* t = findListedGenerator(rk, lv, fx, sg);
    if (t == nullptr)
        return nullptr;
    // The cache has three states: 0 or more is the display-list index of the source, -1 means a
    // search found none, and any lower value means no search has been made yet. The index holds
    // only for the list it was found in, and it lives in that list's own entry.
    int& cache = t->data.morphMenuIndex;
    if (cache >= 0)
        return listedGeneratorAt(cache);
    if (cache == -1)
        return nullptr;
    // Tags are paired by number: a label containing the MORPHMENUDST tag with 3 leads to the
    // listed generator labelled with MORPHMENUSRC and 3. The lowest number found decides; if its
    // source is missing, no higher number is tried and -1 is cached.
    for (int n = 0; n <= 7; ++n)
    {
        const juce::String tag = juce::translate("MORPHMENUDST") + juce::String(n);
        if (std::strstr(t->data.SG_FINAL_LABEL, tag.toRawUTF8()) == nullptr)
            continue;
        const juce::String source = juce::translate("MORPHMENUSRC") + juce::String(n);
        int index = -1;
        ShapeGenerator* s = findListedGeneratorByLabel(source.toRawUTF8(), index);
        cache = s != nullptr ? index : -1;
        return s;
    }
    cache = -1;
    return nullptr;
}

// Both value setters go through here first and stop on null, so an edit aimed at a generator that
// is no longer selected changes nothing. The match uses RK, LV and SG but not FX.
ShapeGeneratorEngine* EngineNode::armSelectedKnob(const ShapeGeneratorData& d, int slot,
                                                  float value)
{
    if (selectionActive == 0 || slot < 0 || slot >= SGC_COUNT || d.ID_RK != selectedRk ||
        d.ID_LV != selectedLv || d.ID_SG != selectedSg)
        return nullptr;
    // The shared engines are indexed by slot, and the list may be shorter than the number of
    // slots.
    if (sharedEngines == nullptr || slot >= static_cast<int>(sharedEngines->size()))
        return nullptr;
    ShapeGeneratorEngine* e = (*sharedEngines)[static_cast<size_t>(slot)];
    if (e == nullptr)
        return nullptr;
    // The shown generator's knob of this slot: arming it makes its engine follow the knob.
    if (e->owner != nullptr)
        e->owner->useKnob[slot] = true;
    e->in = value;
    return e;
}

// Handles the running edit of a knob, while setShapeGeneratorValue handles its end. Besides arming
// the engine, it stores the value with the generator, where postSelectedState picks it up for the
// next snapshot.
void EngineNode::setEditValue(ShapeGenerator* g, int slot, float value)
{
    if (g == nullptr)
        return;
    ShapeGeneratorData& d = g->data;
    if (armSelectedKnob(d, slot, value) == nullptr)
        return;
    d.SGC_GUI_CURRENT_IN[slot] = value;

    if (slot == SGC_IN)
        d.SG_GUI_POS_CURRENT_IN = value;

    if (slot == SGC_MORPH)
    {
        // shapeChanged serves as a latch: the first morph edit posts the beginning, and further
        // ones stay silent until setShapeGeneratorValue clears it and posts the end. While it is
        // set, postSelectedState also sends the current shape.
        if (shapeChanged == 0)
        {
            shapeChanged = 1;
            postId(ReplyId::morphChangeBegan);
        }
        ShapeGenerator* target = nullptr;
        if (d.SG_MODE == 1)
        {
            // A parent link takes precedence: the value goes straight to the parent and the label
            // tags are not searched.
            if (d.CONNECTED_TO_PARENT_SG != -1)
            {
                applyParameterValue(d.ID_RK, d.CONNECTED_TO_PARENT_LV, 0, d.CONNECTED_TO_PARENT_SG,
                                    value, 0, 0);
                return;
            }
            if (d.SGC_P[SGC_MORPH] == -1)
                return;
            target = findMorphSource(d.ID_RK, d.ID_LV, d.ID_FX, d.ID_SG);
        }
        else if (d.SG_MODE == 0)
        {
            if (d.SGC_P[SGC_MORPH] == -1)
                return;
            target = findShapeGenerator(d.ID_RK, d.ID_LV, d.ID_FX, d.SGC_P[SGC_MORPH]);
            // The slot's child may itself be driven by another generator that the user sees. The
            // walk climbs at most four parent links to the first one that is connected to the
            // master and has showsAs 0, and the value goes there.
            if (target != nullptr && !target->data.SG_IS_CONNECTED_TO_MASTER &&
                target->data.CONNECTED_TO_PARENT_LV >= 0)
            {
                // If four links bring no match, target is still the slot's child and receives the
                // value itself. The fixed limit also ends the walk when links form a ring.
                ShapeGenerator* step = target;
                for (int k = 0; k < 4; ++k)
                {
                    const int plv = step->data.CONNECTED_TO_PARENT_LV;
                    const int psg = step->data.CONNECTED_TO_PARENT_SG;
                    // A negative parent level names a unit parameter, which needs the wider
                    // lookup; other levels are searched among the structure generators.
                    step = plv < 0 ? findGeneratorOrUnitParameter(0, plv, 0, psg)
                                   : findShapeGenerator(0, plv, 0, psg);
                    // A broken link ends the edit without setting any target, although the knob
                    // value and the engine input have already been stored.
                    if (step == nullptr)
                        return;
                    if (step->data.SG_IS_CONNECTED_TO_MASTER && step->data.SG_GUI_SHOWS_AS == 0)
                    {
                        target = step;
                        break;
                    }
                }
            }
        }
        else
            return;
        if (target == nullptr)
            return;
        const ShapeGeneratorData& td = target->data;
        applyParameterValue(td.ID_RK, td.ID_LV, td.ID_FX, td.ID_SG, value, 0, 0);
        return;
    }

    if (slot == SGC_SYNC)
    {
        // The knob is read as one of ten choices, and only a change of choice raises syncChanged,
        // so small movements within one step have no effect.
        const int n = quantizeChoiceIndex(value, 10);
        if (n != d.SG_SYNC)
        {
            d.SG_SYNC = n;
            syncChanged = 1;
            // The snapshot holds the choice as a position again: choice 4 becomes 4/9, about
            // 0.444, and the last one is written as exactly 1.
            setSnapshotValue(SGC_SYNC, n < 9 ? static_cast<float>(n) / 9.0f : 1.0f);
        }
    }
}

void EngineNode::describeShapeGenerator(ShapeGenerator* g, int slot, float value)
{
    if (g == nullptr || slot < 0 || slot >= SGC_COUNT)
        return;
    const SlotCaption& c = slotCaptions[slot];
    juce::String text = juce::translate(c.caption);
    // Only the rate row has a negative kind, because its unit depends on how this generator is
    // synchronised.
    formatParameterText(text, c.kind < 0 ? g->getSyncKind() : c.kind, value);
    postBlock(0, ReplyId::generatorInfo, addressOf(g->data), textBlock(text.toRawUTF8()));
}

void EngineNode::postSelectedState(int a, int b, int d)
{
    // Without an active selection or a snapshot to base the reply on, nothing is posted.
    if (selectionActive == 0 || editSnapshot == nullptr)
        return;
    ShapeGenerator* g = findShapeGenerator(a, b, 0, d);
    if (g == nullptr)
        return;
    ShapeGeneratorData& gd = g->data;
    // The knob values go into the node's own snapshot first, so that it stays current and the copy
    // made below includes them.
    for (int k = 0; k < SGC_COUNT; ++k)
        editSnapshot->slotValues[k] = gd.SGC_GUI_CURRENT_IN[k];

    auto payload = std::make_unique<EditSnapshotPayload>();
    EditSnapshot& copy = payload->snapshot;
    copy = *editSnapshot;
    // These values stand when no engine of this node drives the generator; otherwise the first
    // matching engine replaces them.
    copy.positions[0] = 0.0f;
    copy.positions[1] = 0.0f;
    copy.positions[2] = 1.0f;
    if (engines != nullptr)
        for (const ShapeGeneratorEngine* e : *engines)
            if (e->generator == g)
            {
                copy.positions[0] = e->in;
                copy.positions[1] = e->out;
                copy.positions[2] = e->follow;
                break;
            }

    // During a morph edit the shape nearest to the knob is reported along with its position.
    if (shapeChanged != 0)
    {
        const int n = g->getLibrarySize();
        int k = n > 1 ? quantizeChoiceIndex(copy.slotValues[SGC_MORPH], n) : 0;
        // With 5 shapes, index 2 gives 0.5 and index 4 gives exactly 1. A single shape gives 1,
        // and an empty library makes the index -1 and the position 0.
        k = std::min(k, n - 1);
        const float u = n < 1        ? 0.0f
                        : k == n - 1 ? 1.0f
                        : k == 0     ? 0.0f
                                     : static_cast<float>(k) * (1.0f / static_cast<float>(n - 1));
        const GeneratorAddress address = addressOf(gd);
        postSgValue(address, u);
        bool changedUnused = false;
        auto current = std::make_unique<Shape>(g->getCurrentShape(changedUnused, false));
        // The first value tells whether the knob stands exactly on a shape's position: 1 if it
        // does, 0 if it lies between two.
        post(0, ReplyId::currentShape, address, u == copy.slotValues[SGC_MORPH] ? 1.0f : 0.0f, 0.0f,
             0.0f, 0, 0, payloadObject(new ShapePayload(std::move(current))), nullptr);
        // The shape has just been sent, so clearing the generator's flag keeps publishChanges from
        // sending it again. The node's flag of the same name stays set until the edit ends.
        gd.shapeChanged = false;
    }

    post(1, ReplyId::editSnapshot, {a, b, 0, d}, 0.0f, 0.0f, 0.0f, 0, 0,
         payloadObject(payload.release()), nullptr);
}

void EngineNode::setShapeGeneratorValue(ShapeGenerator& g, int slot, float value)
{
    ShapeGeneratorData& d = g.data;
    ShapeGeneratorEngine* e = armSelectedKnob(d, slot, value);
    if (e == nullptr)
        return;

    if (slot == SGC_MORPH)
    {
        // Only an edit begun in setEditValue is closed here. The value then snaps to a shape when
        // there are at least two, and the engine's input is written again because armSelectedKnob
        // stored the unsnapped value.
        if (shapeChanged != 0)
        {
            shapeChanged = 0;
            const int n = g.getLibrarySize();
            if (n > 1)
            {
                value = choiceIndexToNormalised(quantizeChoiceIndex(value, n), n);
                e->in = value;
            }
            postId(ReplyId::morphChangeEnded);
        }
        // The cast turns a negative mode into a large number, so one comparison admits just modes
        // 0 and 1.
        if (static_cast<unsigned>(d.SG_MODE) < 2u)
        {
            // Unlike the running edit, the end of one sets both the parent and the morph source
            // named by the label tags, when they exist. Both receive the snapped value if an edit
            // was being closed.
            if (d.CONNECTED_TO_PARENT_SG != -1)
                applyParameterValue(d.ID_RK, d.CONNECTED_TO_PARENT_LV, 0, d.CONNECTED_TO_PARENT_SG,
                                    value, 0, 0);
            if (d.SGC_P[SGC_MORPH] != -1)
                if (const ShapeGenerator* s = findMorphSource(d.ID_RK, d.ID_LV, d.ID_FX, d.ID_SG))
                    applyParameterValue(s->data.ID_RK, s->data.ID_LV, s->data.ID_FX, s->data.ID_SG,
                                        value, 0, 0);
        }
        return;
    }
    if (slot == SGC_SYNC)
    {
        // The same ten choices as in setEditValue, but the snapshot is not written here.
        const int k = quantizeChoiceIndex(value, 10);
        if (d.SG_SYNC != k)
        {
            d.SG_SYNC = k;
            syncChanged = 1;
        }
    }
}
