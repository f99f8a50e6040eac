// The tool panel as a component: the commands its children's messages queue for the processor,
// the generator settings it writes, its strip of thumbnails fed by the processor's replies and
// their block-select look, what a rebinding keeps, and the veil over it at start-up.

#include "gui/shapeeditor/VEXO_SG_EDITOR_PROPS.h"

#include "engine/shapes/Shape.h"
#include "engine/shapes/ShapeGenerator.h"
#include "gui/shapeeditor/VEXO_SHAPE_PREVIEW_CONTAINER.h"
#include "plugin/commands/CommandIds.h"
#include "plugin/engine/NodeViewState.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// Both grids start at 16 and are linked, so one step has to change two settings. ID_LV is 3 to
// make the address recognisable.
std::unique_ptr<ShapeGenerator> generatorWith(int shapes, int mode)
{
    auto g = std::make_unique<ShapeGenerator>();
    g->clearLibrary();
    g->data.SG_MODE = mode;
    g->data.ID_LV = 3;
    g->data.SG_GRID_X = 16;
    g->data.SG_GRID_Y = 16;
    g->data.SG_GRID_XY_LINK = 1;
    for (int i = 0; i < shapes; ++i)
        g->appendShape(std::make_unique<Shape>(Shape::makeDefault()));
    return g;
}

// The panel is declared after its generator and therefore destroyed first.
struct ToolPanel : ::testing::Test
{
    juce::ScopedJuceInitialiser_GUI juce;
    std::unique_ptr<ShapeGenerator> generator = generatorWith(4, 1);
    std::unique_ptr<VEXO_SG_EDITOR_PROPS> panel;

    void SetUp() override
    {
        panel = std::make_unique<VEXO_SG_EDITOR_PROPS>(generator.get());
        panel->setSize(600, 400);
        // Creating the panel does not complete the strip; this call fills it with the generator's
        // shapes.
        panel->fillStrip();
    }
    const CommandBatch& queued() const { return panel->queuedCommands(); }
};

TEST_F(ToolPanel, ChildrenMessagesQueueCommandsForTheBoundGenerator)
{
    panel->handleCommandMessage(GuiCommandId::morphModeOn);
    panel->handleCommandMessage(GuiCommandId::gridXUp);
    // One command for the morph mode and two for the grid step, because the link carries X over to
    // Y.
    ASSERT_EQ(queued().size(), 3u);
    EXPECT_EQ(queued()[0]->id, CommandId::setMorphMode);
    EXPECT_EQ(queued()[0]->ints[0], 1);
    EXPECT_EQ(queued()[0]->address.lv, 3);
    EXPECT_EQ(queued()[1]->id, CommandId::setGridX);
    EXPECT_EQ(queued()[2]->id, CommandId::setGridY) << "the grids are linked";
    // The counts are also written into the generator itself, 16 stepping to 24, besides being
    // queued as commands.
    EXPECT_EQ(generator->data.SG_GRID_X, 24);
    EXPECT_EQ(generator->data.SG_GRID_Y, 24);
    EXPECT_EQ(panel->toolButtons[tools::snapGridX]->gridCount, 24);
    EXPECT_EQ(panel->toolButtons[tools::morphMode]->state, 1);

    panel->handleCommandMessage(GuiCommandId::addButtonClick);
    ASSERT_EQ(queued().size(), 4u);
    // Four shapes are below the limit of ten, so the library may grow.
    EXPECT_EQ(queued()[3]->id, CommandId::duplicateShape);
}

TEST_F(ToolPanel, StripFollowsTheLibraryReplies)
{
    ASSERT_EQ(panel->shapeStrip->items().size(), 4u);
    // Announces that the library is about to be sent again: the strip is emptied, and live goes to
    // 0 to mark the record as handled.
    PostedCommand follows;
    follows.id = ReplyId::libraryFollows;
    follows.live = 1;
    std::vector<PostedCommand*> batch{&follows};
    panel->handleReplies(batch);
    EXPECT_EQ(follows.live, 0);
    EXPECT_TRUE(panel->shapeStrip->items().empty());

    std::vector<std::unique_ptr<PostedCommand>> shapes;
    batch.clear();
    for (int k : {0, 1, 12})
    {
        auto r = std::make_unique<PostedCommand>();
        r->id = ReplyId::libraryShape;
        r->live = 1;
        r->ints[0] = k;
        auto s = std::make_unique<Shape>();
        s->appendSegment(ShapeSegment(0, 0.25f, 0.5f, 0.5f, 1, 0.25f));
        // The payload is allocated apart from the record and stays the test's to free, which the
        // loop at the end does.
        r->object = payloadObject(new ShapePayload(std::move(s)));
        // The plain pointer is taken before the owner moves into the list; the move leaves the
        // record at the same address.
        batch.push_back(r.get());
        shapes.push_back(std::move(r));
    }
    panel->handleReplies(batch);
    EXPECT_EQ(panel->shapeStrip->items().size(), 2u) << "index 12 is no library slot";
    ASSERT_NE(panel->thumbnails[1], nullptr);
    EXPECT_EQ(panel->thumbnails[1]->shownShape->segments.at(0).y0, 0.25f);
    for (auto& r : shapes)
        delete recordPayloadOf(r->object);
}

// A reply that carries a default shape for one library slot. Freeing the record does not free the
// payload, so the caller deletes that through recordPayloadOf() after the replies are handled.
std::unique_ptr<PostedCommand> libraryShapeReply(int index)
{
    auto r = std::make_unique<PostedCommand>();
    r->id = ReplyId::libraryShape;
    r->live = 1;
    r->ints[0] = index;
    r->object = payloadObject(new ShapePayload(std::make_unique<Shape>(Shape::makeDefault())));
    return r;
}

// In block select the strip's thumbnails show their rate fields; thumbnails made later by a
// binding or a library reply take the look over, and a field being typed in stays until the
// typing ends.
TEST_F(ToolPanel, ThumbnailsWearTheBlockSelectLookWhileItIsOn)
{
    const auto shown = [&]
    {
        std::vector<bool> v;
        for (int i = 0; i < 4; ++i)
            v.push_back(panel->thumbnails[size_t(i)] != nullptr &&
                        panel->thumbnails[size_t(i)]->rateControl.isVisible());
        return v;
    };
    panel->setThumbnailSelectMode(true);
    EXPECT_EQ(shown(), std::vector<bool>(4, true));

    // Opens the text editor of one field, so that switching the look off meets a field in use.
    // Slot 1 alone must keep it.
    panel->thumbnails[1]->rateControl.rateLabel.showEditor();
    ASSERT_TRUE(panel->thumbnails[1]->rateControl.rateLabel.isBeingEdited());
    panel->setThumbnailSelectMode(false);
    EXPECT_EQ(shown(), (std::vector<bool>{false, true, false, false}));
    // Ends the typing and discards the text, so that the later checks start without an open field.
    panel->thumbnails[1]->rateControl.rateLabel.hideEditor(true);

    panel->setThumbnailSelectMode(true);
    // The same generator is bound again, yet the thumbnails are made anew and have to take the
    // look from the panel rather than from their predecessors.
    panel->applyShapeGeneratorState(generator.get());
    panel->fillStrip();
    EXPECT_EQ(shown(), std::vector<bool>(4, true)) << "a binding's new thumbnails";

    PostedCommand follows;
    follows.id = ReplyId::libraryFollows;
    follows.live = 1;
    auto first = libraryShapeReply(0);
    // The order matters: the first record empties the strip, and the second then makes a new
    // thumbnail in slot 0.
    std::vector<PostedCommand*> batch{&follows, first.get()};
    panel->handleReplies(batch);
    ASSERT_NE(panel->thumbnails[0], nullptr);
    EXPECT_TRUE(panel->thumbnails[0]->rateControl.isVisible()) << "a reply's new thumbnail";
    delete recordPayloadOf(first->object);
}

// The veil covers the children in the background colour until the shell's fade lowers it.
TEST_F(ToolPanel, TheVeilCoversTheChildrenUntilTheFadeLowersIt)
{
    panel->setVisible(true);
    // A point inside a child, because the panel's own background would look the same with and
    // without the veil.
    const juce::Point<int> inButton = panel->toolButtons[0]->getBounds().getCentre();
    const auto pixel = [&](float veil)
    {
        panel->veil = veil;
        return panel->createComponentSnapshot(panel->getLocalBounds(), false)
            .getPixelAt(inButton.x, inButton.y);
    };
    const juce::Colour background = pixel(1.0f);
    EXPECT_EQ(background, pixel(2.0f)) << "above 1 is fully covered";
    EXPECT_EQ(background, panel->createComponentSnapshot({0, 0, 2, 2}, false).getPixelAt(0, 0))
        << "the cover is the panel's own background";
    const juce::Colour bare = pixel(0.0f);
    // If the button's pixel had the background colour, the comparison for the half veil would pass
    // with no blending at all.
    ASSERT_NE(bare, background) << "the button shows without the veil";
    // At 0.5 the pixel lies halfway between the two colours. The tolerance of 2 allows for
    // rounding in the drawing.
    const juce::Colour half = pixel(0.5f), blend = bare.interpolatedWith(background, 0.5f);
    EXPECT_NEAR(half.getRed(), blend.getRed(), 2);
    EXPECT_NEAR(half.getGreen(), blend.getGreen(), 2);
}

// A rebinding replaces every thumbnail but keeps, slot by slot, a visible delete button; the
// previous generator may go at once.
TEST_F(ToolPanel, RebindingKeepsDeleteButtonsAndForgetsTheOldGenerator)
{
    // Slot 2 exists in both libraries, the old one with four shapes and the new one with three, so
    // its button can be carried over.
    panel->thumbnails[2]->closeButton.setVisible(true);
    auto next = generatorWith(3, 0);
    panel->applyShapeGeneratorState(next.get());
    // Deleted between the binding and the filling, so the filling can draw on the new generator
    // alone.
    generator.reset();
    panel->fillStrip();
    // The strip is filled although FLW hides it.
    ASSERT_EQ(panel->shapeStrip->items().size(), 3u);
    EXPECT_TRUE(panel->thumbnails[2]->closeButton.isVisible());
    EXPECT_FALSE(panel->thumbnails[1]->closeButton.isVisible());
    EXPECT_EQ(panel->thumbnails[0]->boundGenerator, next.get());
    // FLW mode: no strip, no "+", no Morph knob.
    EXPECT_FALSE(panel->shapeStrip->isVisible());
    EXPECT_FALSE(panel->addShapeButton.isVisible());
    EXPECT_FALSE(panel->knobHolders[4]->isVisible());
    panel->handleCommandMessage(GuiCommandId::addButtonClick);
    // The address is read after the old generator is gone, so it has to come from the new one or
    // from a copy.
    EXPECT_EQ(queued()[0]->address.lv, 3);
    // The panel goes before next, which is a local of this test.
    panel.reset();
}

// A library shape that arrives between a rebinding and the strip's filling keeps its thumbnail:
// the column never points to one the filling replaced.
TEST_F(ToolPanel, AShapeRepliedBeforeTheStripFillsKeepsItsThumbnail)
{
    auto next = generatorWith(3, 1);
    panel->applyShapeGeneratorState(next.get());
    PostedCommand shape;
    shape.id = ReplyId::libraryShape;
    shape.live = 1;
    shape.ints[0] = 1;
    auto s = std::make_unique<Shape>();
    s->appendSegment(ShapeSegment(0, 0.25f, 0.5f, 0.5f, 1, 0.25f));
    shape.object = payloadObject(new ShapePayload(std::move(s)));
    std::vector<PostedCommand*> batch{&shape};
    // Slot 1 gets its thumbnail from the reply, before the filling has reached it.
    panel->handleReplies(batch);
    // The payload is gone before the strip is filled, so the thumbnail must not depend on it.
    delete recordPayloadOf(shape.object);
    const auto* replied = panel->thumbnails[1].get();

    panel->fillStrip();
    ASSERT_EQ(panel->shapeStrip->items().size(), 3u);
    // The filling supplies the missing slots 0 and 2 and leaves slot 1 alone; the same address
    // shows that it was not replaced.
    EXPECT_EQ(panel->thumbnails[1].get(), replied);
    // Each column item has to point to the thumbnail that now sits in the slot of its id.
    for (const auto& item : panel->shapeStrip->items())
        EXPECT_EQ(item.component, panel->thumbnails[size_t(item.id)].get()) << item.id;
    // Laying out the column uses the item pointers, so one that led to a deleted thumbnail would
    // be followed here.
    panel->shapeStrip->resized();
}
} // namespace
