// The reorderable column: when a reorder starts (drag threshold, hold), the order it commits and
// when the owner hears of it, what plain clicks post, and drops of thumbnail sources.

#include "gui/shell/VEXO_ARRAY.h"

#include "gui/shell/ColumnDropSource.h"
#include "gui/shell/GuiClock.h"
#include "gui/shell/GuiCommandIds.h"
#include "tests/support/GuiEvents.h"
#include "tests/support/MessageLoop.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
using testsupport::dragAt;
using testsupport::mouseAt;

// Columns 100 wide; items of proportion 1 are 100 tall.
struct ColumnRig
{
    // An item's height comes out as the column width divided by its proportion: 100 / 1 gives 100,
    // 100 / 4 gives 25. Ids start at 100, so they can't be mistaken for indices, which reach 39 at
    // most here.
    explicit ColumnRig(int count, float proportion = 1.0f)
    {
        owner.setSize(200, 8000);
        owner.addAndMakeVisible(column);
        column.stopTimer(); // the test steps it
        column.setBounds(0, 0, 100, 6000);
        for (int i = 0; i < count; ++i)
        {
            children.push_back(std::make_unique<juce::Component>());
            column.addItem(children.back().get(), proportion, 100 + i);
        }
    }
    // The column was given raw pointers, and children is destroyed before column, so the items are
    // taken out first.
    ~ColumnRig() { column.clear(); }

    // Keeps the press point, because the drag and release events built later need it as their
    // origin.
    void press(juce::Point<float> p,
               juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        down = p;
        column.mouseDown(mouseAt(column, p, mods));
    }
    void drag(juce::Point<float> p) { column.mouseDrag(dragAt(column, down, p)); }
    void release(juce::Point<float> p) { column.mouseUp(dragAt(column, down, p)); }
    // Moves the clock before each callback, so every step sees one timer period pass. No messages
    // are dispatched here; posted commands wait for posted().
    void tick(int count = 1)
    {
        for (int i = 0; i < count; ++i)
        {
            clock.advance(VEXO_ARRAY::timerMs);
            column.timerCallback();
        }
    }
    // Commands reach the owner through the message queue, so the loop has to run before ids is
    // read. Clearing the list makes each call return just what arrived since the previous one.
    std::vector<int> posted()
    {
        testsupport::runMessageLoopFor(20);
        auto ids = owner.ids;
        owner.ids.clear();
        return ids;
    }
    std::vector<int> idsInOrder() const
    {
        std::vector<int> ids;
        for (const auto& item : column.items())
            ids.push_back(item.id);
        return ids;
    }
    // Declared ahead of the column, so it exists before the column is built and outlives it.
    SteppedGuiClock clock;
    testsupport::RecordingParent owner;
    VEXO_ARRAY column;
    std::vector<std::unique_ptr<juce::Component>> children;
    juce::Point<float> down;
};

int count(const std::vector<int>& ids, int id)
{
    return int(std::count(ids.begin(), ids.end(), id));
}

// The two ids differ, so a posted id shows which of them the column asked for. Setting object
// turns a plain source into one that carries something.
struct TestSource : juce::Component, ColumnDropSource
{
    void* attachedObject() const override { return object; }
    int onItemCommandId() const override { return 5201; }
    int emptySpaceCommandId() const override { return 5202; }
    void* object = nullptr;
};

juce::DragAndDropTarget::SourceDetails over(TestSource& source, juce::Point<int> p)
{
    return {juce::var(), &source, p};
}
} // namespace

TEST(ReorderColumn, DragThresholdIsAFifthOfThePressedItem)
{
    juce::ScopedJuceInitialiser_GUI juce;
    struct Case
    {
        float moved;
        bool reorders;
    };
    // Items are 100 tall, so the threshold is 20. A move of 20.4 must still not lift, which a
    // plain test for more than 20 would get wrong. A fresh rig per case keeps one press from
    // affecting the next.
    for (const Case c : {Case{20.0f, false}, Case{20.4f, false}, Case{21.0f, true}})
    {
        ColumnRig rig(3);
        rig.press({50, 50});
        rig.drag({50, 50 + c.moved});
        EXPECT_EQ(rig.column.isReordering(), c.reorders) << c.moved;
    }
    // Over empty space the threshold is 5 pixels, and nothing is there to lift.
    ColumnRig empty(1);
    empty.press({50, 500});
    // The one item ends at y 100. This drag covers 40 pixels, well past the threshold, so a
    // reorder fails to start just because no item was pressed.
    empty.drag({50, 540});
    EXPECT_FALSE(empty.column.isReordering());
}

TEST(ReorderColumn, HoldStartsAReorderWithoutMovement)
{
    juce::ScopedJuceInitialiser_GUI juce;
    ColumnRig rig(3);
    rig.press({50, 150});
    // A tick is 5 ms. After 69 the hold has lasted 0.345 s, after 71 it is 0.355 s, which pins the
    // hold time between the two.
    rig.tick(69); // 0.345 s
    EXPECT_FALSE(rig.column.isReordering());
    rig.tick(2);
    EXPECT_TRUE(rig.column.isReordering());
    EXPECT_TRUE(rig.column.items()[1].lifted);
}

TEST(ReorderColumn, DraggedBelowTheEndCommitsAndReportsOnceSettled)
{
    juce::ScopedJuceInitialiser_GUI juce;
    ColumnRig rig(3);
    rig.press({50, 50});
    rig.drag({50, 350});
    rig.tick(10);
    rig.release({50, 350});
    // Entry n is the index, before this drag, of the item now at n: {1, 2, 0} puts the former
    // first item last. The release commits at once, while the items still have to slide.
    EXPECT_EQ(rig.column.committedOrder, (std::vector<int>{1, 2, 0}));
    EXPECT_EQ(rig.column.committedCount, 3);
    EXPECT_EQ(rig.idsInOrder(), (std::vector<int>{101, 102, 100}));
    auto ids = rig.posted();
    EXPECT_EQ(count(ids, GuiCommandId::columnReordered), 0) << "not before the slide ends";
    EXPECT_GT(count(ids, GuiCommandId::columnTick), 0);

    int ticks = 0;
    // The cap keeps a slide that never settles from hanging the test.
    while (rig.column.isSettling() && ticks < 1000)
    {
        rig.tick();
        ++ticks;
    }
    // Settling has ended but the report is still to come; it follows within the next two ticks.
    // Comparing the whole list there also requires that columnTick has stopped.
    EXPECT_EQ(count(rig.posted(), GuiCommandId::columnReordered), 0);
    rig.tick();
    rig.tick();
    ids = rig.posted();
    EXPECT_EQ(ids, std::vector<int>{GuiCommandId::columnReordered});
    EXPECT_FALSE(rig.column.shadow.isVisible());
    // Everything at its new place, no longer grown.
    EXPECT_EQ(rig.children[0]->getBounds(), juce::Rectangle<int>(0, 200, 100, 100));
    // children stays in creation order, so index 1 is the item now at the top.
    EXPECT_EQ(rig.children[1]->getBounds(), juce::Rectangle<int>(0, 0, 100, 100));
    EXPECT_EQ(rig.children[2]->getBounds(), juce::Rectangle<int>(0, 100, 100, 100));
    EXPECT_EQ(rig.column.getItemIndexAt(50, 250), 2);
}

TEST(ReorderColumn, LiftedItemGrowsAndCastsAShadow)
{
    juce::ScopedJuceInitialiser_GUI juce;
    ColumnRig rig(3);
    rig.press({50, 150});
    rig.drag({50, 180});
    rig.tick(20);
    const auto& lifted = rig.column.items()[1];
    EXPECT_EQ(lifted.lift, 1.0f);
    // Fully lifted, the item is 5 pixels larger on each side, centred on its own slot (y 100 to
    // 200) although the pointer is at 180.
    EXPECT_EQ(rig.children[1]->getBounds(), juce::Rectangle<int>(-5, 95, 110, 110));
    EXPECT_TRUE(rig.column.shadow.isVisible());
    // The shadow starts at the slot's lower edge and keeps the slot's width, not the grown 110.
    EXPECT_EQ(rig.column.shadow.getBounds(), juce::Rectangle<int>(0, 200, 100, 12));
}

TEST(ReorderColumn, ClicksNeverCommit)
{
    juce::ScopedJuceInitialiser_GUI juce;
    struct Case
    {
        juce::ModifierKeys mods;
        int id;
    };
    for (const Case c :
         {Case{juce::ModifierKeys::leftButtonModifier, GuiCommandId::columnPressed},
          Case{juce::ModifierKeys::rightButtonModifier, GuiCommandId::columnRightPressed}})
    {
        ColumnRig rig(3);
        rig.press({50, 150}, c.mods);
        const int pressed = rig.column.pressedItem;
        ASSERT_GE(pressed, 0);
        // Four ticks are 20 ms, far short of the hold time, so this remains a click.
        rig.tick(4);
        rig.release({50, 150});
        // The press message arrives after the release: the owner still finds what was pressed.
        EXPECT_EQ(rig.column.pressedItem, -1);
        EXPECT_EQ(rig.column.pressTarget(), pressed);
        rig.tick(20);
        const auto ids = rig.posted();
        EXPECT_EQ(ids.front(), c.id);
        EXPECT_EQ(count(ids, GuiCommandId::columnReordered), 0);
        EXPECT_EQ(rig.idsInOrder(), (std::vector<int>{100, 101, 102}));
    }
    ColumnRig rig(2);
    // With two items the column is filled down to y 200, so 150 hits the second one and 950 hits
    // nothing. The single expected id proves the empty click is silent.
    rig.column.mouseDoubleClick(mouseAt(rig.column, {50, 150}));
    rig.column.mouseDoubleClick(mouseAt(rig.column, {50, 950})); // empty space
    EXPECT_EQ(rig.posted(), std::vector<int>{GuiCommandId::columnDoubleClicked});
}

TEST(ReorderColumn, FortyItemsReorderInBounds)
{
    juce::ScopedJuceInitialiser_GUI juce;
    ColumnRig rig(40, 4.0f); // 25 pixels each
    rig.press({50, 10});
    // One jump past the end at y 1000, with no ticks before the release, so the order can't depend
    // on the animation having run.
    rig.drag({50, 5000});
    rig.release({50, 5000});
    std::vector<int> expected;
    for (int i = 1; i < 40; ++i)
        expected.push_back(i);
    expected.push_back(0);
    EXPECT_EQ(rig.column.committedOrder, expected);
    EXPECT_EQ(rig.column.committedCount, 40);

    // And back to the top from the far end, as a second reorder once the first settled.
    rig.tick(200);
    rig.press({50, 39 * 25 + 10});
    rig.drag({50, -30});
    rig.release({50, -30});
    ASSERT_EQ(rig.column.committedOrder.size(), 40u);
    // The order counts positions before this drag, not ids: index 39 moves to the top, and the
    // item there is id 100, left last by the first reorder.
    EXPECT_EQ(rig.column.committedOrder.front(), 39);
    EXPECT_EQ(rig.idsInOrder().front(), 100);
}

TEST(ReorderColumn, DropsUseTheSourcesIds)
{
    juce::ScopedJuceInitialiser_GUI juce;
    ColumnRig rig(2); // items over 0..200
    TestSource plain;
    rig.column.itemDragEnter(over(plain, {50, 150}));
    EXPECT_FALSE(rig.column.markerShown);
    EXPECT_EQ(rig.column.dropTarget, 1);
    rig.column.itemDragMove(over(plain, {50, 700}));
    EXPECT_TRUE(rig.column.markerShown);
    rig.column.itemDropped(over(plain, {50, 700}));
    EXPECT_FALSE(rig.column.markerShown);
    rig.column.itemDropped(over(plain, {50, 50}));
    // The drop at y 700 gives the empty-space id 5202 and the one at y 50 the item id 5201;
    // columnPressed comes ahead of both.
    EXPECT_EQ(rig.posted(), (std::vector<int>{GuiCommandId::columnPressed, 5202, 5201}));

    // A source that carries an object: only the "+" marker, the items come back afterwards.
    TestSource carrying;
    int payload = 0;
    carrying.object = &payload;
    rig.column.itemDragEnter(over(carrying, {50, 50}));
    EXPECT_TRUE(rig.column.markerShown);
    EXPECT_FALSE(rig.children[0]->isVisible());
    rig.tick(50);
    EXPECT_EQ(rig.column.markerFade, 1.0f);
    rig.column.itemDragExit(over(carrying, {50, 50}));
    EXPECT_TRUE(rig.children[0]->isVisible());
    rig.column.itemDragEnter(over(carrying, {50, 700}));
    rig.column.itemDropped(over(carrying, {50, 700}));
    EXPECT_TRUE(rig.children[1]->isVisible());
    // A carrying source gets its item id even for a drop on empty space, and entering over an item
    // posts no columnPressed.
    EXPECT_EQ(rig.posted(), std::vector<int>{5201});
    rig.tick(50);
    EXPECT_EQ(rig.column.markerFade, 0.0f);
}
