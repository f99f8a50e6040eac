#pragma once

#include "gui/shell/VEXO_SG_EDITOR_CLOSE.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <vector>

class ColumnDropSource;

// A vertical column of child components (shape thumbnails), each as tall as the column's width
// over its own proportion, that the user reorders by dragging: after a drag past a fifth of the
// pressed item's height, or a 0.35 s hold, the item lifts (grows and casts a shadow), the others
// slide out of its way, and on release the new order is committed; once everything has settled
// the owner hears columnReordered and reads committedOrder. Presses, double clicks and hovering
// are reported too, and a thumbnail dragged onto the column is announced by the source's own ids
// (ColumnDropSource), with a "+" marker at the bottom while it is over empty space.
//
// The candidate layouts of a reorder are sized from the item count when it starts, so a column
// of any length reorders in bounds.
class VEXO_ARRAY : public juce::Component, public juce::Timer, public juce::DragAndDropTarget
{
public:
    struct Item
    {
        juce::Component::SafePointer<juce::Component> component; // not owned
        int id = 0;
        juce::Rectangle<int> start, target, current;
        bool moving = false;
        float progress = 0.0f;
        float lift = 0.0f;
        bool lifted = false;
        float proportion = 1.0f;
    };

    static constexpr float liftGrowth = 0.05f;
    static constexpr float holdSeconds = 0.35f;
    static constexpr float slideRate = 4.0f;
    static constexpr float liftRate = 18.0f;
    static constexpr float markerRate = 5.0f;
    static constexpr int defaultDragThreshold = 5;
    static constexpr int timerMs = 5;
    static constexpr juce::uint32 markerColour = 0xff808080;

    VEXO_ARRAY();
    ~VEXO_ARRAY() override;

    void addItem(juce::Component* component, float proportion, int id);
    void clear();
    void repaintItems();
    int getItemIndexAt(juce::Point<int> p) const;
    int getItemIndexAt(int x, int y) const { return getItemIndexAt({x, y}); }

    const std::vector<Item>& items() const { return itemList; }
    bool isReordering() const { return draggedItem >= 0; }
    // True while any item slides or is lifted; a new reorder waits for that to end.
    bool isSettling() const;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void mouseMove(const juce::MouseEvent& e) override;
    void mouseEnter(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;
    void timerCallback() override;

    bool isInterestedInDragSource(const SourceDetails&) override { return true; }
    void itemDragEnter(const SourceDetails& details) override;
    void itemDragMove(const SourceDetails& details) override { itemDragEnter(details); }
    void itemDragExit(const SourceDetails& details) override;
    void itemDropped(const SourceDetails& details) override;

    float totalHeight = 0.0f;
    std::vector<int> committedOrder; // old index at each new place, after the last reorder
    int committedCount = 0;
    bool orderChanged = false;
    int pressedItem = -1;
    int dropTarget = -1;
    // The item a press landed on, also once the release has cleared `pressedItem`: the press
    // message reaches the owner after the event, and a quick click may be released by then.
    int pressTarget() const { return std::max(pressedItem, dropTarget); }
    float markerFade = 0.0f;
    bool markerShown = false;
    bool itemsHidden = false;
    VEXO_ARRAY_SHADOW shadow;

private:
    int itemHeight(const Item& item) const;
    void recomputeTotal();
    void startReorder(int index);
    void moveItem(juce::Point<int> p);
    void postToOwner(int id);
    void hoverAt(juce::Point<int> p, bool includeOver);
    static ColumnDropSource* dropSourceOf(const SourceDetails& details);

    std::vector<Item> itemList;
    // Per candidate slot s of the dragged item: every item's y (by item) then the total, and the
    // order of old indices.
    std::vector<std::vector<int>> positionLists;
    std::vector<std::vector<int>> orderLists;
    int draggedItem = -1;
    int targetSlot = -1;
    juce::Point<int> pressPosition;
    bool mouseIsDown = false;
    float holdTime = 0.0f;
    uint32_t lastTickMs;
};
