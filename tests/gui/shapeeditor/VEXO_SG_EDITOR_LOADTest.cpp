// The library browser as a component: what it lists from a shape folder, what its thumbnails'
// gestures post to the processor, its closing fade, and rebinding while its thumbnails animate.

#include "gui/shapeeditor/VEXO_SG_EDITOR_LOAD.h"

#include "engine/shapes/CurveTable.h"
#include "engine/shapes/Shape.h"
#include "engine/shapes/ShapeGenerator.h"
#include "gui/shapeeditor/ShapePanelIds.h"
#include "gui/shapeeditor/VEXO_SHAPE_PREVIEW_CONTAINER.h"
#include "plugin/commands/CommandIds.h"
#include "plugin/engine/NodeViewState.h"
#include "tests/support/MessageLoop.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
CurveTable& table()
{
    static CurveTable t;
    return t;
}

// A generator with the given number of default shapes and nothing else in its library. ID_RK is 7
// so that a test can recognise its address in a queued command.
std::unique_ptr<ShapeGenerator> generatorWith(int shapes, int mode = 1)
{
    auto g = std::make_unique<ShapeGenerator>();
    g->clearLibrary();
    g->data.SG_MODE = mode;
    g->data.ID_RK = 7;
    for (int i = 0; i < shapes; ++i)
        g->appendShape(std::make_unique<Shape>(Shape::makeDefault()));
    return g;
}

// The window the browser posts to.
struct Parent : juce::Component
{
    // Ids in order of arrival. Posted messages arrive through the message loop, so a test has to
    // run the loop before it looks here.
    std::vector<int> received;
    void handleCommandMessage(int id) override { received.push_back(id); }
};

// A browser inside a parent that stands in for the window. The browser is declared after the
// parent and the generator, so it is destroyed before both.
struct Browser : ::testing::Test
{
    juce::ScopedJuceInitialiser_GUI juce;
    juce::TemporaryFile temp{juce::String(), juce::TemporaryFile::useHiddenFile};
    juce::File root = temp.getFile();
    std::unique_ptr<AppFolders> folders;
    std::unique_ptr<ShapeGenerator> generator = generatorWith(2);
    Parent parent;
    std::unique_ptr<VEXO_SG_EDITOR_LOAD> browser;

    void SetUp() override
    {
        ASSERT_TRUE(root.createDirectory());
        folders = std::make_unique<AppFolders>(AppDataLocations::underRoot(root));
        ASSERT_TRUE(folders->ensureFolders());
        browser = std::make_unique<VEXO_SG_EDITOR_LOAD>(nullptr, 0, 0, 0, 0, &table());
        browser->setFolders(*folders);
        // Replaces the keyboard query with no keys held, so that the state of the real keyboard
        // cannot change a result.
        browser->modifiers = [] { return ModifierState{}; };
        parent.addAndMakeVisible(*browser);
        parent.setSize(1000, 600);
        browser->setBounds(parent.getLocalBounds());
        // The column lists the shapes of the bound generator, so the binding has to come before
        // the filling.
        browser->bindGenerator(*generator);
        browser->fillLibraryColumn();
    }
    void TearDown() override
    {
        browser.reset();
        root.deleteRecursively();
    }

    // Writes the generator's first shape under the given name; the tests about grouping care about
    // file names, not curves.
    void writeShape(const char* name)
    {
        ASSERT_TRUE(generator->exportShape(folders->lfoShapesFolder().getChildFile(name), 0));
    }
    const CommandBatch& queued() const { return browser->queuedCommands(); }
};

TEST_F(Browser, ListsFilesAndGroupsMorphs)
{
    for (const char* name : {"Curve A_0.xml", "Curve A_1.xml", "Curve A_2.xml", "Other.xml"})
        writeShape(name);
    // Valid XML without a shape: the file is passed over, which leaves four thumbnails from five
    // files.
    folders->lfoShapesFolder().getChildFile("garbage.xml").replaceWithText("<no/>");
    browser->reloadLibrary();

    EXPECT_EQ(browser->builtInThumbnails.size(), 12u);
    ASSERT_EQ(browser->fileThumbnails.size(), 4u);
    for (auto& t : browser->fileThumbnails)
        EXPECT_FALSE(t->isVisible());
    // The three files that differ in the number after the underscore form one morph; Other.xml
    // stands alone and forms none. The morph takes its name from the first file.
    ASSERT_EQ(browser->morphThumbnails.size(), 1u);
    const auto& morph = *browser->morphThumbnails[0];
    ASSERT_NE(morph.morphSet, nullptr);
    EXPECT_EQ(morph.morphSet->getLibrarySize(), 3);
    EXPECT_EQ(morph.displayName, "Curve A_0");
    EXPECT_TRUE(morph.isVisible());
    // The column holds the generator's two shapes, whatever the folder contains.
    EXPECT_EQ(browser->libraryColumn->items().size(), 2u);
}

TEST_F(Browser, ThumbnailGesturesPostTheirCommands)
{
    browser->reloadLibrary();
    // The thumbnail's index is added to the message id, so this is a double click on the built-in
    // shape with index 4.
    browser->handleCommandMessage(PanelId::builtInDoubleClicked + 4);
    ASSERT_EQ(queued().size(), 1u);
    EXPECT_EQ(queued()[0]->id, CommandId::appendShape);
    EXPECT_EQ(queued()[0]->address.rk, 7);
    auto* payload = dynamic_cast<ShapePayload*>(recordPayloadOf(queued()[0]->object));
    ASSERT_NE(payload, nullptr);
    EXPECT_EQ(payload->shape->getNumSegments(), 2) << "the ramp up";

    // A drop on the second column item replaces that shape, whatever shape is current.
    browser->libraryColumn->dropTarget = 1;
    browser->handleCommandMessage(PanelId::builtInDropped + 10);
    ASSERT_EQ(queued().size(), 2u);
    EXPECT_EQ(queued()[1]->id, CommandId::setShapeResampled);
    // The first argument is the drop target. The second is 0 here, where CHOP ALL SHAPES sends a
    // grid count.
    EXPECT_EQ(queued()[1]->ints[0], 1);
    EXPECT_EQ(queued()[1]->ints[1], 0);

    // A full library takes no further shape.
    auto full = generatorWith(10);
    browser->bindGenerator(*full);
    browser->handleCommandMessage(PanelId::builtInDoubleClicked + 4);
    EXPECT_EQ(queued().size(), 2u);
    // There are 12 built-in thumbnails, so 11 is the last index; the folder is empty, so there is
    // no morph either.
    browser->handleCommandMessage(PanelId::builtInDoubleClicked + 12);
    browser->handleCommandMessage(PanelId::morphDoubleClicked);
    EXPECT_EQ(queued().size(), 2u) << "no such thumbnails";
    // Binds the fixture's generator again because full is a local and is gone before TearDown()
    // destroys the browser.
    browser->bindGenerator(*generator);
}

TEST_F(Browser, ClosingTakesSixPaintsThenTellsTheWindow)
{
    juce::Image image(juce::Image::ARGB, 1000, 600, true);
    juce::Graphics g(image);
    // Closing starts a fade that advances with paint(). The parent is not on the desktop, so the
    // direct calls below are the only paints and the count is exact.
    browser->handleCommandMessage(GuiCommandId::shapeEditorClosed);
    for (int paint = 0; paint < 5; ++paint)
        browser->paint(g);
    // Gives a message posted too early the time to arrive; otherwise the empty list would prove
    // nothing.
    testsupport::runMessageLoopFor(20);
    EXPECT_TRUE(parent.received.empty());
    browser->paint(g);
    EXPECT_TRUE(testsupport::runMessageLoopUntil([&] { return !parent.received.empty(); }));
    EXPECT_EQ(parent.received, std::vector<int>{PanelId::browserClosed});
    // The sixth paint ends in full black.
    EXPECT_EQ(image.getPixelAt(500, 300), juce::Colours::black);
    EXPECT_FALSE(browser->libraryColumn->isVisible());
}

// The window deletes the previous generator right after the binding: nothing of the browser
// may reach it afterwards, while its thumbnails' timers run (AddressSanitizer).
TEST_F(Browser, RebindingLeavesNoPointerToTheOldGenerator)
{
    writeShape("Curve B_0.xml");
    writeShape("Curve B_1.xml");
    browser->reloadLibrary();
    // Switches the morph animation on and lets its timer run, so that the thumbnail is at work
    // when the generator changes.
    browser->morphThumbnails[0]->morphAnimating = true;
    testsupport::runMessageLoopFor(40);
    auto next = generatorWith(3, 2);
    browser->bindGenerator(*next);
    // The old generator is deleted before the column is filled again and before the loop runs. A
    // pointer left behind would be used by a timer in the next 60 milliseconds.
    generator.reset();
    browser->fillLibraryColumn();
    testsupport::runMessageLoopFor(60);
    for (auto* list : {&browser->builtInThumbnails, &browser->morphThumbnails})
        for (auto& t : *list)
            EXPECT_EQ(t->boundGenerator, next.get());
    EXPECT_EQ(browser->libraryColumn->items().size(), 3u);
    EXPECT_EQ(browser->generatorMode, 2);
    // A gesture after the change still queues exactly one command, now through the new generator.
    browser->handleCommandMessage(PanelId::builtInDoubleClicked);
    EXPECT_EQ(queued().size(), 1u);
    // The browser has to go before next, which is destroyed at the end of this test.
    browser.reset();
}
} // namespace
