/*
 * Keeps the installed element list together with what is derived from it: curves, master and slave
 * masks, master values, visibility and the indexes of two special elements. Names drive much of
 * this, since tags in an element's label decide its role. installList rebuilds the derived state,
 * and applyUpdate then refreshes single elements and recomputes visibility when a master changes.
 * Edits go the other way, through setElementValue to the bound host parameter, switching on
 * inactive masters first. The derived arrays share the list's indexes, so they are valid only for
 * the list they were built from.
 */
#include "gui/mainview/DisplayElements.h"

#include "engine/shapes/ChoiceQuantize.h"
#include "plugin/commands/CommandIds.h"
#include "plugin/commands/PostCommand.h"
#include "plugin/params/ParamMapEntry.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
constexpr const char* fftVisualTag = ":FFTVISUAL";
constexpr const char* autoRecordTag = "AUTO RECORD";

// Which of the element's cached tag answers each test uses.
enum TagSlot
{
    // These are indexes into NodeViewState::tagCache.
    tagBackground = 0,
    tagFlash = 1,
    tagTrail = 2,
    tagBipolar = 3
};

juce::String nameOf(const NodeViewState& e)
{
    return juce::String::fromUTF8(e.finalLabel);
}

// The tag is translated before the search, so the name has to hold the tag as the current
// translation gives it.
bool nameHolds(const NodeViewState& e, const char* tag)
{
    return nameOf(e).contains(TRANS(tag));
}

// -2 marks a question not asked yet; 1 and 0 are the stored answers. A label changed later is not
// noticed unless its slot goes back to -2.
bool cachedTag(NodeViewState& e, TagSlot slot, const char* tag)
{
    int32_t& c = e.tagCache[slot];
    if (c == -2)
        c = nameHolds(e, tag) ? 1 : 0;
    return c == 1;
}

// The closing colon keeps numbers apart: without it, ":MASTER1" would also be found in
// ":MASTER12:".
bool holdsNumbered(const juce::String& name, const char* tag, int k)
{
    return name.contains(TRANS(tag) + juce::String(k) + ":");
}

// Number k sets bit k - 1, so a name with ":SLAVE1:" and ":SLAVE3:" gives 1 + 4 = 5. The colon
// after the number also keeps ":SLAVEINV3:" out of the ":SLAVE" mask.
uint64_t masksFor(const juce::String& name, const char* tag)
{
    uint64_t m = 0;
    for (int k = 1; k <= DisplayElements::masterCount; ++k)
        if (holdsNumbered(name, tag, k))
            m |= uint64_t(1) << (k - 1);
    return m;
}

// Channels are on a 0 to 255 scale: 255 gives 1, 128 about 0.502. The fraction is cut off and only
// the low eight bits count.
float colourByte(float channel)
{
    return float(int(channel) & 0xff) / 255.0f;
}
} // namespace

// The lowest number wins when a name holds several master tags.
int DisplayElements::masterNumberOf(const NodeViewState& e)
{
    const juce::String name = nameOf(e);
    for (int k = 1; k <= masterCount; ++k)
        if (holdsNumbered(name, ":MASTER", k))
            return k;
    return 0;
}

// The tag switches the feature off, so an element without it shows its background; flash and trail
// work the same way.
bool DisplayElements::showsBackground(NodeViewState& e)
{
    return !cachedTag(e, tagBackground, ":NOBACK:");
}
bool DisplayElements::showsFlash(NodeViewState& e)
{
    return !cachedTag(e, tagFlash, ":NOFLASH:");
}
bool DisplayElements::showsTrail(NodeViewState& e)
{
    return !cachedTag(e, tagTrail, ":NOTRAIL:");
}
bool DisplayElements::isBipolarElement(NodeViewState& e)
{
    return cachedTag(e, tagBipolar, ":ISBIPOLAR:");
}
// Only the part before the first colon counts, so a tag further on that holds the word does not
// make a note label.
bool DisplayElements::isNoteLabel(const NodeViewState& e)
{
    return nameOf(e).upToFirstOccurrenceOf(":", false, false).contains(TRANS("NOTE"));
}
// The reverse of isNoteLabel: the word counts only after the first colon, and a name without a
// colon never qualifies.
bool DisplayElements::isPitch24Label(const NodeViewState& e)
{
    const juce::String name = nameOf(e);
    if (!name.containsChar(':'))
        return false;
    return name.fromFirstOccurrenceOf(":", false, false).contains(TRANS("PITCH24"));
}

bool DisplayElements::nameStartsWithMark(const NodeViewState& e) const
{
    const juce::String name = nameOf(e);
    return name.startsWith(TRANS("+")) || name.startsWith(TRANS("*"));
}

int DisplayElements::findElementNamed(const char* tag) const
{
    for (int i = 0; i < size(); ++i)
        if (const NodeViewState* e = element(i); e != nullptr && nameHolds(*e, tag))
            return i;
    return -1;
}

// Parameters 26 to 31 fill the first box, 32 turns on the second and 33 to 39 fill it. The level
// is left alone, so this sets the look without starting a flash.
void DisplayElements::configureFlash(const NodeViewState& e)
{
    const float* p = e.parameters;
    switchFlash.rate = p[paramFlashRate];
    std::copy(p + 26, p + 32, switchFlash.box);
    switchFlash.secondBox = p[32] > 0.5f;
    std::copy(p + 33, p + 40, switchFlash.box2);
    for (int c = 0; c < 3; ++c)
        switchFlash.colour[c] = colourByte(e.colours[10][c]);
}

// A flash still running starts again at full level with this switch's look.
void DisplayElements::startSwitchFlash(const NodeViewState& e)
{
    switchFlash.level.store(1.0f, std::memory_order_relaxed);
    configureFlash(e);
}

// A shape of 60 or more segments is shortened in place, so the caller's shape changes too. index
// must already be a valid slot, as it is not checked here.
void DisplayElements::setCurve(int index, Shape& shape)
{
    if (shape.getNumSegments() >= longShapeSegments)
        reduceShapeToCorners(shape, cornerThreshold);
    auto c = std::make_unique<DisplayCurve>();
    c->setFromShape(shape);
    displayCurves[size_t(index)] = std::move(c);
}

// A refused list leaves the current elements and all their derived state untouched.
void DisplayElements::installList(std::unique_ptr<ElementList> list)
{
    if (list == nullptr || list->size() > size_t(maxElements))
        return; // a list too long goes with its elements; the current one stays

    elements = std::move(list);
    // A new layout may put other elements at the old indexes: search both again.
    spectrumElement.store(findElementNamed(fftVisualTag), std::memory_order_relaxed);
    autoRecordElement.store(-1, std::memory_order_relaxed);
    for (int i = 0; i < size(); ++i)
        if (const NodeViewState* e = element(i);
            e != nullptr && nameOf(*e).startsWith(TRANS(autoRecordTag)))
        {
            autoRecordElement.store(i, std::memory_order_relaxed);
            break;
        }
    if (elements->empty())
        return;

    // A slot whose new element brings no shape must not draw the old element's curve.
    for (auto& c : displayCurves)
        c.reset();
    slaveMasks.fill(0);
    inverseSlaveMasks.fill(0);
    masterValues.fill(0.0f);
    for (int i = 0; i < size(); ++i)
    {
        NodeViewState* e = element(i);
        if (e == nullptr)
            continue;
        const int kind = e->viewKind;
        if ((kind == kindShape || kind == kindMorphShape || kind == kindOtherShape) &&
            e->shape != nullptr)
            setCurve(i, *e->shape);
        // Only the look is prepared here. When several switches have the flash enabled, the last
        // in the list sets it.
        if (kind == kindSwitch && e->parameters[paramFlashEnable] > 0.5f)
            configureFlash(*e);
        const juce::String name = nameOf(*e);
        slaveMasks[size_t(i)] = masksFor(name, ":SLAVE");
        inverseSlaveMasks[size_t(i)] = masksFor(name, ":SLAVEINV");
        // positions[1] holds the out value, the same one applyUpdate later compares. If two
        // elements name the same master, the later one sets its value.
        if (const int k = masterNumberOf(*e); k > 0)
            masterValues[size_t(k - 1)] = e->positions[1];
    }
    // This has to wait until the loop is done, because a slave may stand before its master in the
    // list.
    updateElementVisibility();
}

// Merges one engine report into an element. A new shape is used only if the element already has
// one; it feeds the drawn curve, while the element's own shape takes over just the speed.
void DisplayElements::applyUpdate(int index, int gridX, int gridY, int shapeCount, float value,
                                  float outValue, float followValue, std::unique_ptr<Shape> shape,
                                  const TriggerRecord* runState)
{
    NodeViewState* e = element(index);
    if (e == nullptr)
        return; // the shape goes with the update

    if (shape != nullptr && e->shape != nullptr)
    {
        // The old speed has to be read first, as setCurve replaces the curve.
        const bool hadCurve = displayCurves[size_t(index)] != nullptr;
        const float oldSpeed = hadCurve ? displayCurves[size_t(index)]->speed : 0.0f;
        setCurve(index, *shape);
        const float newSpeed = displayCurves[size_t(index)]->speed;
        if (hadCurve && newSpeed != oldSpeed)
        {
            e->shape->SP = juce::jlimit(0.0f, 1000.0f, newSpeed);
            if (e->viewKind == kindMorphShape)
                repaintRequested.store(true, std::memory_order_relaxed);
        }
    }

    // The active element is protected from reports that would overwrite the user's edit. A choice
    // takes all three values, an element with a follower keeps positions[0] and takes the other
    // two, and the rest take none.
    if (index == activeElement)
    {
        const ParamMapEntry* p = entryOf(index);
        if (p != nullptr && p->isChoice)
        {
            e->positions[0] = value;
            e->positions[1] = outValue;
            e->positions[2] = followValue;
        }
        else if (p != nullptr && p->hasFollower)
        {
            e->positions[1] = outValue;
            e->positions[2] = followValue;
        }
    }
    else
    {
        // Compared before positions[2] is overwritten below. Going from 0.4 to 0.6 crosses the
        // middle and asks for a repaint; 0.6 to 0.9 does not.
        if (e->viewKind == kindSwitch && (e->positions[2] > 0.5f) != (followValue > 0.5f))
            repaintCountdown.store(1.0f, std::memory_order_relaxed);
        e->positions[0] = value;
        e->positions[1] = outValue;
        e->positions[2] = followValue;
    }
    e->gridX = gridX;
    e->gridY = gridY;
    e->shapeCount = shapeCount;
    // Without a run state the element keeps its earlier one.
    if (runState != nullptr)
        e->trigger = *runState;

    // The master takes the out value even when the element is active and its positions were held
    // back. Visibility is recomputed only on a change, since that walks every element and master.
    if (const int k = masterNumberOf(*e); k > 0 && masterValues[size_t(k - 1)] != outValue)
    {
        masterValues[size_t(k - 1)] = outValue;
        updateElementVisibility();
    }
}

// A slave needs all its masters on, an inverse slave needs all of its own off, and an element with
// neither tag is shown. With master 1 at 1 and master 3 at 0, ":SLAVE1:" and ":SLAVEINV3:" show
// while ":SLAVE3:" hides.
void DisplayElements::updateElementVisibility()
{
    for (int i = 0; i < size() && i < slotCount; ++i)
    {
        bool shown = true;
        for (int k = 0; k < masterCount; ++k)
        {
            const uint64_t bit = uint64_t(1) << k;
            const bool on = masterValues[size_t(k)] >= 0.5f;
            if ((slaveMasks[size_t(i)] & bit) != 0 && !on)
                shown = false;
            if ((inverseSlaveMasks[size_t(i)] & bit) != 0 && on)
                shown = false;
        }
        elementVisible[size_t(i)] = shown;
    }
}

// k counts from 0, so master 1 is k = 0. Inverse slaves are not considered: -1 comes back for them
// as for a bad index.
int DisplayElements::findInactiveMaster(int index, int k) const
{
    if (index < 0 || index >= slotCount || k < 0 || k >= masterCount)
        return -1;
    const bool slave = (slaveMasks[size_t(index)] & (uint64_t(1) << k)) != 0;
    return slave && masterValues[size_t(k)] <= 0.5f ? k : -1;
}

// Sends 1 to each element that names master k + 1 and is still off. masterValues is not touched
// here; it follows when applyUpdate brings the new out value.
void DisplayElements::switchOnMaster(int k)
{
    for (int i = 0; i < size(); ++i)
    {
        NodeViewState* e = element(i);
        if (e == nullptr || masterNumberOf(*e) != k + 1 || e->positions[0] >= 0.5f)
            continue;
        // Phase 0 skips the master check in setElementValue, which keeps these two methods from
        // calling each other without end.
        setElementValue(i, 0, 1.0f);
        repaintCountdown.store(1.0f, std::memory_order_relaxed);
        if (e->parameters[paramFlashEnable] > 0.5f)
        {
            switchFlash.level.store(1.0f, std::memory_order_relaxed);
            configureFlash(*e);
        }
        repaintRequested.store(true, std::memory_order_relaxed);
    }
    if (commands != nullptr)
        commands->postCommandId(CommandId::resetValueTexts);
}

bool DisplayElements::setElementValue(int index, int phase, float value)
{
    NodeViewState* e = element(index);
    if (hostParameters == nullptr || e == nullptr)
        return false;
    float v = juce::jlimit(0.0f, 1.0f, value);

    // Masters are switched on only when an edit begins, not at each step of a drag. This comes
    // before the entry lookup, so an element with no host parameter wakes its masters too.
    if (phase == 1 || phase == 3)
        for (int k = 0; k < masterCount; ++k)
            if (findInactiveMaster(index, k) == k)
                switchOnMaster(k);

    const bool marked = nameStartsWithMark(*e);
    ParamMapEntry* p = entryOf(index);
    if (p == nullptr)
        return marked;

    // A value between 0 and 1 holds the step count in hundredths. With 0.05 there are 5 steps, and
    // v = 0.6 gives floor(0.6 * 4 + 0.5) = 2, so v becomes 2/4 = 0.5. Fewer than 3 steps leave v
    // as it is.
    const float steps = e->parameters[paramStepCount];
    if (steps > 0.0f && steps < 1.0f)
    {
        const int n = int(std::floor(steps * 100.0f));
        if (n >= 3)
        {
            const int i = juce::jlimit(0, n - 1, int(std::floor(v * float(n - 1) + 0.5f)));
            v = i == n - 1 ? 1.0f : float(i) / float(n - 1);
        }
    }

    juce::AudioProcessorParameter* parameter = parameterOf(p);
    if (parameter == nullptr)
        return marked;
    switch (phase)
    {
    case 0:
        parameter->setValueNotifyingHost(v);
        break;
    // The gesture stays open until phase 2, so each phase 1 needs a matching phase 2.
    // gestureActive also keeps setHostParameters from overwriting the element meanwhile.
    case 1:
        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost(v);
        p->gestureActive.store(1);
        break;
    case 2:
        parameter->endChangeGesture();
        p->gestureActive.store(0);
        break;
    case 3:
        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost(v);
        parameter->endChangeGesture();
        // gestureActive is not set in this phase, so the position is written here and not by the
        // block below.
        e->positions[0] = v;
        break;
    default:
        break;
    }
    // During an open gesture the element shows the edit at once, including the phase 0 steps of a
    // drag. With a follower, only positions[0] moves here and the other two wait for applyUpdate.
    if (!p->isChoice && p->gestureActive.load() != 0)
    {
        e->positions[0] = v;
        if (!p->hasFollower)
            e->positions[1] = e->positions[2] = v;
    }
    return marked;
}

// hostPosition indexes the bound list; the entry found there may itself be null.
ParamMapEntry* DisplayElements::entryOf(int index) const
{
    const NodeViewState* e = element(index);
    if (hostParameters == nullptr || e == nullptr || e->hostPosition < 0 ||
        e->hostPosition >= int(hostParameters->size()))
        return nullptr;
    return (*hostParameters)[size_t(e->hostPosition)];
}

juce::AudioProcessorParameter* DisplayElements::parameterOf(const ParamMapEntry* p)
{
    if (p == nullptr)
        return nullptr;
    // The casts give both branches one common type; a null pointer stays null.
    return p->isChoice ? static_cast<juce::AudioProcessorParameter*>(p->choiceParameter)
                       : static_cast<juce::AudioProcessorParameter*>(p->floatParameter);
}

void DisplayElements::setHostParameters(std::vector<ParamMapEntry*>* list)
{
    if (hostParameters == nullptr && list != nullptr)
    {
        hostParameters = list;
        hostValuesPending = true;
    }
    // The editor binds before its first list has reached the model: the host's values then go
    // into the first list that has elements, at the next call after it was installed.
    if (!hostValuesPending || size() == 0)
        return;
    // The pending flag is set only together with a non-null list, so the pointer can be used
    // below. Clearing it makes this a one-time copy.
    hostValuesPending = false;
    for (const ParamMapEntry* p : *hostParameters)
    {
        if (p == nullptr || p->gestureActive.load() != 0)
            continue;
        NodeViewState* e = element(p->targetIndex);
        if (e == nullptr)
            continue;
        if (!p->isChoice && p->floatParameter != nullptr)
        {
            // Positions are normalised, so the parameter's real value is converted: 50 in a linear
            // range from 0 to 200 becomes 0.25. Only positions[0] is set; the others come with
            // engine reports.
            const float v =
                p->floatParameter->getNormalisableRange().convertTo0to1(p->floatParameter->get());
            if (e->positions[0] != v)
                e->positions[0] = v;
        }
        else if (p->isChoice && p->choiceParameter != nullptr)
        {
            const int n = p->choiceCount;
            // The index is capped at the last choice the entry counts.
            const int i = std::min(n - 1, p->choiceParameter->getIndex());
            const float v = choiceIndexToNormalised(i, n);
            if (e->positions[0] != v || e->positions[1] != v || e->positions[2] != v)
                e->positions[0] = e->positions[1] = e->positions[2] = v;
        }
    }
}

void DisplayElements::setElementText(int index, const char* text, bool flash)
{
    NodeViewState* e = element(index);
    if (e == nullptr)
        return;
    // Unchanged text is skipped, which saves the copy and the repaint.
    if (text != nullptr && std::strncmp(text, e->text, sizeof(e->text)) != 0)
    {
        // Cut on a character boundary so the copy stays valid UTF-8.
        const juce::String t = juce::String::fromUTF8(text);
        std::memset(e->text, 0, sizeof(e->text));
        t.copyToUTF8(e->text, sizeof(e->text));
        // altText must be at least as large as text, since the whole buffer is copied.
        std::memcpy(e->altText, e->text, sizeof(e->text));
        if (nameStartsWithMark(*e))
            repaintRequested.store(true, std::memory_order_relaxed);
    }
    // Only names starting with "+" flash. The text just stored is wiped while altText keeps it;
    // with a null text, altText keeps what it had.
    if ((text == nullptr || flash) && nameOf(*e).startsWith(TRANS("+")))
    {
        std::memset(e->text, 0, sizeof(e->text));
        TRANS("").copyToUTF8(e->text, sizeof(e->text));
        e->flash = e->viewKind == kindSwitch ? 3.0f : 1.0f;
        repaintRequested.store(true, std::memory_order_relaxed);
    }
}

// displayFlag is separate from the visibility that the masters control.
void DisplayElements::setElementShown(int index, bool shown)
{
    if (NodeViewState* e = element(index))
    {
        e->displayFlag = shown ? 1 : 0;
        repaintRequested.store(true, std::memory_order_relaxed);
    }
}

void DisplayElements::findAutoRecordElement(float report)
{
    autoRecordValue.store(report, std::memory_order_relaxed);
    // The search runs only while no index is known; installList resets it for a new list.
    if (autoRecordElement.load(std::memory_order_relaxed) != -1)
        return;
    for (int i = 0; i < size(); ++i)
        if (const NodeViewState* e = element(i);
            e != nullptr && nameOf(*e).startsWith(TRANS(autoRecordTag)))
        {
            autoRecordElement.store(i, std::memory_order_relaxed);
            return;
        }
}

void DisplayElements::clearElementFlashes()
{
    for (int i = 0; i < size(); ++i)
        if (NodeViewState* e = element(i))
            e->flash = 0.0f;
    repaintRequested.store(true, std::memory_order_relaxed);
}

DisplayElements::SelectorGrid DisplayElements::selectorGridOf(const NodeViewState& e)
{
    // Counts in ninths; parameter 20 asks for them ten times larger.
    const auto count = [&e](int index)
    {
        const float v = e.parameters[index] * (e.parameters[20] > 0.5f ? 10.0f : 1.0f);
        return int(std::floor(9.0f * v));
    };
    // At 0.35 a count is floor(3.15) = 3, so 4 columns; in the larger mode it is floor(31.5) = 31,
    // so 32. The extra count gets no added 1, so 0 means no extra row.
    return {count(16) + 1, count(17) + 1, count(15)};
}

std::unique_ptr<DisplayElements::ElementList>
DisplayElements::layoutElementGrid(const NodeViewState& t, int columns, int rows, int extraCount,
                                   float horizontalScale, float verticalScale)
{
    const int r = extraCount > 0 ? rows + 1 : rows;
    // This also guards the two divisions below against zero.
    if (columns * r <= 0)
        return nullptr;
    const float cw = t.w / float(columns);
    const float ch = t.h / float(r);
    // The margin applies to each side: a width of 100 in 4 columns gives cells of 25, margins of
    // 8.75 and 7.5 left to draw at scale 1. The scales must stay below about 1.42 for the size to
    // remain positive.
    const float mx = cw * 0.35f * horizontalScale;
    const float my = ch * 0.35f * verticalScale;
    auto cells = std::make_unique<ElementList>();
    const auto cell = [&](float x, float y)
    {
        auto c = t.copyWithoutShape();
        c->x = x;
        c->y = y;
        c->w = cw - 2.0f * mx;
        c->h = ch - 2.0f * my;
        cells->push_back(std::move(c));
    };
    for (int i = 0; i < extraCount; ++i)
    {
        // Fewer extras than columns are centred at the normal spacing: 2 extras under 4 columns of
        // 25 start one column in, at 25. Otherwise they share the full width, so 5 extras in 100
        // stand 20 apart.
        const float x = extraCount < columns
                            ? float(i) * cw + mx + float(columns - extraCount) * 0.5f * cw + t.x
                            : (t.w / float(extraCount)) * float(i) + mx + t.x;
        cell(x, float(rows) * ch + my + t.y);
    }
    // The cell at (row, i) gets index extraCount + (rows - 1 - row) * columns + i. With 4 columns,
    // 3 rows and 2 extras, the bottom row starts at 2 and the top row at 10.
    for (int row = rows - 1; row >= 0; --row)
        for (int i = 0; i < columns; ++i)
            cell(float(i) * cw + mx + t.x, float(row) * ch + my + t.y);
    return cells;
}
