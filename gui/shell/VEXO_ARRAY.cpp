/*
 * Stacks components in a column and lets the user drag them into a new order. Mouse handlers
 * record the press and choose targets, while timerCallback does the actual moving, growing and
 * fading. A reorder runs from startReorder, which works out a layout for each slot, through
 * moveItem, which picks one, to mouseUp, which applies that order to itemList; the timer tells the
 * owner once the items are at rest. The owner is told by posted messages, which arrive after the
 * event, so it reads the result from the public fields.
 */
#include "gui/shell/VEXO_ARRAY.h"

#include "gui/shell/ColumnDropSource.h"
#include "gui/shell/FontTable.h"
#include "gui/shell/GuiClock.h"
#include "gui/shell/GuiCommandIds.h"

#include <cmath>

VEXO_ARRAY::VEXO_ARRAY() : lastTickMs(GuiClock::now())
{
    addChildComponent(shadow);
    shadow.setBounds(0, 0, 768, 232);
    setSize(600, 400);
    startTimer(timerMs);
    shadow.setVisible(false);
}

// The items are not owned and may outlive the column, so clear() takes the column off their
// listener lists.
VEXO_ARRAY::~VEXO_ARRAY()
{
    stopTimer();
    clear();
}

// Cuts to whole pixels: a width of 200 at proportion 1.5 gives 133. The total sums these same cut
// heights, so it matches the place where the next item starts.
int VEXO_ARRAY::itemHeight(const Item& item) const
{
    return int(float(getWidth()) / item.proportion);
}

void VEXO_ARRAY::recomputeTotal()
{
    float total = 0.0f;
    for (const auto& item : itemList)
        total += float(itemHeight(item));
    totalHeight = total;
}

void VEXO_ARRAY::addItem(juce::Component* component, float proportion, int id)
{
    Item item;
    item.component = component;
    item.id = id;
    // itemHeight divides by the proportion, so zero or a negative value becomes 1, a square item.
    item.proportion = proportion > 0.0f ? proportion : 1.0f;
    const juce::Rectangle<int> bounds(0, int(totalHeight), getWidth(), itemHeight(item));
    item.start = item.target = item.current = bounds;
    itemList.push_back(item);
    component->setBounds(bounds);
    addAndMakeVisible(component);
    // A press on the item's own face (not on its controls) is a press on the column.
    component->addMouseListener(this, false);
    recomputeTotal();
}

void VEXO_ARRAY::clear()
{
    // The owner may have deleted a component already, in which case its SafePointer reads null.
    for (auto& item : itemList)
        if (item.component != nullptr)
            item.component->removeMouseListener(this);
    itemList.clear();
    positionLists.clear();
    orderLists.clear();
    draggedItem = targetSlot = pressedItem = dropTarget = -1;
    recomputeTotal();
}

void VEXO_ARRAY::resized()
{
    if (getWidth() <= 0 || getHeight() <= 0)
        return;
    int y = 0;
    for (auto& item : itemList)
    {
        const juce::Rectangle<int> bounds(0, y, getWidth(), itemHeight(item));
        // With all three rectangles equal, a slide still in progress has no distance left to
        // cover. The drag handlers also call resized() just to apply itemsHidden.
        item.start = item.target = item.current = bounds;
        item.component->setBounds(bounds);
        item.component->setVisible(!itemsHidden);
        y += bounds.getHeight();
    }
    recomputeTotal();
}

void VEXO_ARRAY::repaintItems()
{
    for (auto& item : itemList)
        item.component->repaint();
    repaint();
}

// Tests the layout rectangle, which leaves out the growth of a lifted item, so growing does not
// change which item is hit. Returns -1 over empty space.
int VEXO_ARRAY::getItemIndexAt(juce::Point<int> p) const
{
    for (size_t i = 0; i < itemList.size(); ++i)
        if (itemList[i].current.contains(p))
            return int(i);
    return -1;
}

bool VEXO_ARRAY::isSettling() const
{
    for (const auto& item : itemList)
        if (item.moving || item.lifted)
            return true;
    return false;
}

void VEXO_ARRAY::postToOwner(int id)
{
    if (auto* owner = getParentComponent())
        owner->postCommandMessage(id);
}

// Tells every item whether it is the hovered one. With includeOver false the index is -1, which
// matches no item, so all of them drop their highlight.
void VEXO_ARRAY::hoverAt(juce::Point<int> p, bool includeOver)
{
    const int over = includeOver ? getItemIndexAt(p) : -1;
    for (size_t i = 0; i < itemList.size(); ++i)
        itemList[i].component->postCommandMessage(int(i) == over ? GuiCommandId::itemHovered
                                                                 : GuiCommandId::itemNotHovered);
}

void VEXO_ARRAY::mouseMove(const juce::MouseEvent& e)
{
    hoverAt(e.getEventRelativeTo(this).getPosition(), true);
}

void VEXO_ARRAY::mouseEnter(const juce::MouseEvent& e)
{
    postToOwner(GuiCommandId::columnEntered);
    hoverAt(e.getEventRelativeTo(this).getPosition(), true);
}

void VEXO_ARRAY::mouseExit(const juce::MouseEvent& e)
{
    hoverAt(e.getEventRelativeTo(this).getPosition(), false);
}

void VEXO_ARRAY::mouseDown(const juce::MouseEvent& e)
{
    const auto p = e.getEventRelativeTo(this).getPosition();
    // Both fields are set because mouseUp clears only pressedItem; dropTarget still names the item
    // when the posted press message is handled.
    pressedItem = dropTarget = getItemIndexAt(p);
    pressPosition = p;
    holdTime = 0.0f;
    mouseIsDown = true;
    postToOwner(e.mods.isRightButtonDown() ? GuiCommandId::columnRightPressed
                                           : GuiCommandId::columnPressed);
}

void VEXO_ARRAY::mouseDrag(const juce::MouseEvent& e)
{
    const auto p = e.getEventRelativeTo(this).position;
    int threshold = defaultDragThreshold;
    // A fifth of the item's height: an item 100 tall must be dragged more than 20 pixels. A press
    // on empty space uses the fixed default.
    if (pressedItem >= 0 && pressedItem < int(itemList.size()))
        threshold = itemList[size_t(pressedItem)].current.getHeight() / 5;
    if (juce::roundToInt(pressPosition.toFloat().getDistanceFrom(p)) > threshold)
    {
        // Looks up the press position and not the pointer, which may already be over a neighbour
        // by now. startReorder can decline, hence the second test of draggedItem.
        const int i = getItemIndexAt(pressPosition);
        if (i >= 0 && draggedItem < 0)
            startReorder(i);
        if (draggedItem >= 0)
            moveItem(p.roundToInt());
    }
}

void VEXO_ARRAY::mouseUp(const juce::MouseEvent&)
{
    pressedItem = -1;
    mouseIsDown = false;
    if (draggedItem < 0)
        return;
    // The items move in the list together with their slide and lift state, so the timer finishes
    // the animation under the new indices. orderChanged is set even when the item is dropped back
    // in its old slot, and committedOrder then simply counts up from 0.
    const auto& order = orderLists[size_t(targetSlot)];
    std::vector<Item> reordered;
    reordered.reserve(itemList.size());
    for (int old : order)
        reordered.push_back(itemList[size_t(old)]);
    itemList.swap(reordered);
    committedOrder = order;
    committedCount = int(itemList.size());
    draggedItem = targetSlot = -1;
    orderChanged = true;
}

void VEXO_ARRAY::mouseDoubleClick(const juce::MouseEvent& e)
{
    if (getItemIndexAt(e.getEventRelativeTo(this).getPosition()) >= 0)
        postToOwner(GuiCommandId::columnDoubleClicked);
}

void VEXO_ARRAY::startReorder(int index)
{
    // Items still on their way would give the new layouts wrong starting points, so the request is
    // dropped. The caller sees this by draggedItem staying -1.
    if (isSettling())
        return;
    const int n = int(itemList.size());
    draggedItem = targetSlot = index;
    for (int k = 0; k < n; ++k)
    {
        auto& item = itemList[size_t(k)];
        if (k == index)
        {
            item.lifted = true;
            item.component->setAlwaysOnTop(false);
        }
        else
            item.component->toBack();
        // Layout starts from where the components really are on screen.
        item.current = item.component->getBounds();
    }
    positionLists.assign(size_t(n), std::vector<int>(size_t(n) + 1, 0));
    orderLists.assign(size_t(n), std::vector<int>());
    for (int s = 0; s < n; ++s)
    {
        auto& order = orderLists[size_t(s)];
        order.reserve(size_t(n));
        for (int k = 0; k < n; ++k)
            if (k != index)
                order.push_back(k);
        // Slot s holds the dragged item and the others keep their order around it. With four
        // items, index 1 and s = 2, the order is 0, 2, 1, 3; at 100 pixels each, the positions by
        // item are 0, 200, 100, 300, followed by the total 400.
        order.insert(order.begin() + s, index);
        auto& positions = positionLists[size_t(s)];
        int y = 0;
        for (int old : order)
        {
            positions[size_t(old)] = y;
            y += itemList[size_t(old)].current.getHeight();
        }
        positions[size_t(n)] = y;
    }
}

void VEXO_ARRAY::moveItem(juce::Point<int> p)
{
    const int n = int(itemList.size());
    // The list for the dragged item's own slot is the untouched order, so its positions rise with
    // the index and entry k + 1 ends item k. Slots are judged against this fixed layout and not
    // the sliding items, which would shift under the pointer. With items 100 tall, y = 250 gives
    // slot 2.
    const auto& own = positionLists[size_t(draggedItem)];
    int slot = draggedItem;
    if (p.y < 0)
        slot = 0;
    else if (p.y >= own[size_t(n)])
        slot = n - 1;
    else
        for (int k = 0; k < n; ++k)
            if (own[size_t(k)] <= p.y && p.y < own[size_t(k) + 1])
                slot = k;
    if (slot == targetSlot)
        return;
    targetSlot = slot;
    const auto& positions = positionLists[size_t(slot)];
    for (int k = 0; k < n; ++k)
    {
        auto& item = itemList[size_t(k)];
        if (positions[size_t(k)] == item.current.getY())
            continue;
        // Restarting from the current place lets an item that is redirected in mid-slide turn
        // round without a jump.
        item.start = item.current;
        item.target = item.current.withY(positions[size_t(k)]);
        item.moving = true;
        item.progress = 0.0f;
    }
}

void VEXO_ARRAY::timerCallback()
{
    const uint32_t now = GuiClock::now();
    // Seconds since the last tick, so speeds do not depend on how punctual the timer is. The
    // unsigned subtraction stays right when the clock value wraps.
    const float dt = float(now - lastTickMs) * 0.001f;
    lastTickMs = now;
    if (itemList.empty())
        return;

    const float fadeBefore = markerFade;
    if (markerShown && markerFade < 1.0f)
        markerFade = juce::jmin(1.0f, markerFade + markerRate * dt);
    else if (!markerShown && markerFade > 0.0f)
        markerFade = juce::jmax(0.0f, markerFade - markerRate * dt);
    if (markerFade != fadeBefore)
        repaint();

    if (draggedItem < 0 && mouseIsDown)
    {
        holdTime += dt;
        if (holdTime > holdSeconds && pressedItem >= 0)
        {
            // Holding still lifts the item without a drag. A refused reorder leaves draggedItem at
            // -1, and the next tick tries again while the button is down.
            startReorder(pressedItem);
            if (draggedItem >= 0)
            {
                moveItem(pressPosition);
                return;
            }
        }
    }

    // At rest with no item pressed. orderChanged is cleared before posting, so the owner gets one
    // columnReordered for each finished reorder, and only after the last slide and drop have
    // ended.
    if (pressedItem < 0 && !isSettling())
    {
        shadow.setVisible(false);
        if (orderChanged)
        {
            orderChanged = false;
            postToOwner(GuiCommandId::columnReordered);
        }
        return;
    }

    postToOwner(GuiCommandId::columnTick);
    const int n = int(itemList.size());
    int liftedIndex = -1;
    for (int k = 0; k < n; ++k)
    {
        auto& item = itemList[size_t(k)];
        if (item.moving)
        {
            item.progress += slideRate * dt;
            if (item.progress >= 1.0f)
            {
                item.moving = false;
                item.progress = 1.0f;
            }
            // A slide lasts 0.25 s at slideRate 4. The fourth root sends the lifted item ahead: at
            // progress 0.0625 it has covered half the way, where the others have covered a
            // sixteenth. At progress 1 both reach the target exactly.
            const float t = item.lifted ? std::pow(item.progress, 0.25f) : item.progress;
            item.current.setY(
                int((1.0f - t) * float(item.start.getY()) + t * float(item.target.getY())));
        }
        if (item.lifted)
        {
            liftedIndex = k;
            if (draggedItem >= 0)
                item.lift = juce::jmin(1.0f, item.lift + liftRate * dt);
            else
            {
                // After release the item sinks back. It counts as lifted until this ends, which
                // keeps isSettling() true and holds back both columnReordered and a new reorder.
                item.lift -= liftRate * dt;
                if (item.lift < 0.0f)
                {
                    item.lift = 0.0f;
                    item.lifted = false;
                }
            }
        }
        // Growth is added on each side, so at full lift a 200 wide item is shown 220 wide. Only
        // the component's bounds grow; `current` stays the plain layout rectangle.
        const float gx = liftGrowth * item.lift * float(item.current.getWidth());
        const float gy = liftGrowth * item.lift * float(item.current.getHeight());
        const auto grown = item.current.toFloat().expanded(gx, gy);
        item.component->setBounds(juce::roundToInt(grown.getX()), juce::roundToInt(grown.getY()),
                                  juce::jmax(0, int(grown.getWidth())),
                                  juce::jmax(0, int(grown.getHeight())));
    }

    if (liftedIndex >= 0 && itemList[size_t(liftedIndex)].lift > 0.0f)
    {
        const auto& item = itemList[size_t(liftedIndex)];
        // During the drag the list still has the old order, so the slot comes from targetSlot;
        // after release the index is the slot. The shadow is shorter in the last slot: at width
        // 200 and full lift it is 12 pixels high there and 22 elsewhere.
        const int slot = draggedItem >= 0 ? targetSlot : liftedIndex;
        const float f = slot == n - 1 ? 0.05f : 0.1f;
        shadow.setBounds(0, item.current.getBottom(), getWidth(),
                         int(float(getWidth()) * f * item.lift + 2.0f));
        shadow.setVisible(true);
    }
    else
        shadow.setVisible(false);
}

void VEXO_ARRAY::paint(juce::Graphics& g)
{
    if (markerFade <= 0.0f)
        return;
    const int w = getWidth();
    g.setColour(
        juce::Colour(markerColour)
            .withAlpha(juce::uint8(juce::roundToInt(255.0f * juce::jmin(1.0f, markerFade)))));
    g.setFont(FontTable::font("Tahoma", float(w)));
    g.drawText("+", juce::Rectangle<int>(0, getHeight() - w, w, w), juce::Justification::centred,
               false);
}

ColumnDropSource* VEXO_ARRAY::dropSourceOf(const SourceDetails& details)
{
    // Null when the source has been deleted or is not a ColumnDropSource; callers then ignore the
    // drag.
    return dynamic_cast<ColumnDropSource*>(details.sourceComponent.get());
}

void VEXO_ARRAY::itemDragEnter(const SourceDetails& details)
{
    auto* source = dropSourceOf(details);
    if (source == nullptr)
        return;
    // A source with an attached object takes the whole column: the items are hidden and the marker
    // shows wherever the pointer is. itemDragMove comes here too, so this runs again on each move.
    if (source->attachedObject() != nullptr)
    {
        markerShown = true;
        itemsHidden = true;
        resized();
        return;
    }
    if (itemsHidden)
    {
        itemsHidden = false;
        resized();
    }
    const int k = getItemIndexAt(details.localPosition);
    if (k < 0)
        markerShown = true;
    else
    {
        markerShown = false;
        // pressTarget() then reports the item under the drag, and the owner treats it like a
        // pressed one.
        dropTarget = k;
        postToOwner(GuiCommandId::columnPressed);
    }
}

void VEXO_ARRAY::itemDragExit(const SourceDetails&)
{
    markerShown = false;
    if (itemsHidden)
    {
        itemsHidden = false;
        resized();
    }
}

void VEXO_ARRAY::itemDropped(const SourceDetails& details)
{
    auto* source = dropSourceOf(details);
    markerShown = false;
    if (source == nullptr)
        return;
    if (source->attachedObject() != nullptr)
    {
        // The place of the drop does not matter here, since the items were hidden and the column
        // acted as one target.
        itemsHidden = false;
        resized();
        postToOwner(source->onItemCommandId());
        return;
    }
    postToOwner(getItemIndexAt(details.localPosition) >= 0 ? source->onItemCommandId()
                                                           : source->emptySpaceCommandId());
}
