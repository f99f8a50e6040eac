// The shape editor window: how it routes its panels' ids, what it sends the processor, and its
// file work (saves, CHOP ALL SHAPES, the library browser's lazy reload).

#include "gui/shapeeditor/VEXO_SG_EDITOR_COMMON.h"

#include "engine/shapes/CurveTable.h"
#include "engine/shapes/ShapeFiles.h"
#include "engine/shapes/ShapeGenerator.h"
#include "gui/shapeeditor/ShapeLibraryFolder.h"
#include "gui/shapeeditor/ShapePanelIds.h"
#include "gui/shapeeditor/VEXO_SHAPE_PREVIEW_CONTAINER.h"
#include "plugin/commands/CommandIds.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
// One curve table serves all windows here. As a function static it is built on first use and
// outlives each fixture.
CurveTable& table()
{
    static CurveTable t;
    return t;
}

// A real window over a two-shape generator and a folder tree of its own. The JUCE initialiser is
// declared first so that it is destroyed last, after every component; the window is declared after
// the generator it points to.
struct Window : ::testing::Test
{
    juce::ScopedJuceInitialiser_GUI juce;
    // Used for its unique path alone: SetUp() makes a directory there, and TearDown() has to
    // delete it with its contents.
    juce::TemporaryFile temp{juce::String(), juce::TemporaryFile::useHiddenFile};
    juce::File root = temp.getFile();
    std::unique_ptr<AppFolders> folders;
    std::unique_ptr<ShapeGenerator> generator = std::make_unique<ShapeGenerator>();
    std::unique_ptr<VEXO_SG_EDITOR_COMMON> window = std::make_unique<VEXO_SG_EDITOR_COMMON>();

    void SetUp() override
    {
        ASSERT_TRUE(root.createDirectory());
        folders = std::make_unique<AppFolders>(AppDataLocations::underRoot(root));
        ASSERT_TRUE(folders->ensureFolders());
        // Empties the library so that the two shapes below get the indices 0 and 1.
        generator->clearLibrary();
        generator->data.SG_MODE = 4; // WAV: saves go to the LFO folder
        // The grid count 12 and the id 9 differ from the defaults a forgotten copy would leave,
        // and the tests look for them in the queued commands.
        generator->data.SG_GRID_X = 12;
        generator->data.ID_FX = 9;
        for (float y : {0.25f, 0.75f})
        {
            auto s = std::make_unique<Shape>();
            // A straight line through the middle: the first shape rises from 0.25 to 0.75, the
            // second falls from 0.75 to 0.25.
            s->appendSegment(ShapeSegment(0, y, 0.5f, 0.5f, 1, 1 - y));
            generator->appendShape(std::move(s));
        }
        window->setFolders(*folders);
        window->curveEditor()->setCurveTable(&table());
        window->setSize(1000, 400);
        window->bindShapeGenerator(generator.get());
    }
    void TearDown() override
    {
        // The window goes first, while its folders still exist.
        window.reset();
        root.deleteRecursively();
    }

    // Picks the records with one id, in queue order. The pointers belong to the queue, which keeps
    // earlier records, so tests ask again after each message and expect the count to grow.
    std::vector<const PostedCommand*> queued(const POST_COMMAND& q, int id) const
    {
        std::vector<const PostedCommand*> out;
        for (const PostedCommand* r : q.queuedCommands())
            if (r->id == id)
                out.push_back(r);
        return out;
    }
};

TEST_F(Window, LaysOutTheCurveEditorAndTheToolPanel)
{
    // The curve editor takes three quarters of the 1000 pixels. The panel starts 2 pixels further,
    // at 752, and its 248 pixels reach the right edge.
    EXPECT_EQ(window->curveEditor()->getBounds(), juce::Rectangle<int>(0, 0, 750, 400));
    EXPECT_EQ(window->toolPanel()->getBounds(), juce::Rectangle<int>(752, 0, 248, 384));
    EXPECT_FALSE(window->libraryPanel()->isVisible());
}

TEST_F(Window, RightReleaseSwitchesBetweenPointEditorAndBlockSelect)
{
    window->handleCommandMessage(PanelId::curveRightReleased);
    // The pencil command is in the tool panel's own queue, not in the window's: the window passes
    // the click on and the panel's control decides.
    auto pencil = queued(*window->toolPanel(), CommandId::setPencilMode);
    ASSERT_EQ(pencil.size(), 1u);
    EXPECT_EQ(pencil[0]->ints[0], 4) << "from the point editor to block select";
    window->handleCommandMessage(PanelId::curveRightReleased);
    pencil = queued(*window->toolPanel(), CommandId::setPencilMode);
    ASSERT_EQ(pencil.size(), 2u);
    EXPECT_EQ(pencil[1]->ints[0], 0);
}

TEST_F(Window, EditedShapeGoesToTheProcessor)
{
    window->handleCommandMessage(GuiCommandId::shapeEdited);
    const auto sent = queued(*window, CommandId::setEditedShape);
    ASSERT_EQ(sent.size(), 1u);
    // The address is that of the bound generator, whose ID_FX SetUp() set to 9.
    EXPECT_EQ(sent[0]->address.fx, 9);
    EXPECT_EQ(sent[0]->ints[0], 0);
}

TEST_F(Window, TwoSavesInOneSecondKeepBothMorphs)
{
    // The clock stands still, so both saves see the same second. A name made from the time alone
    // would repeat, and the second morph would overwrite the first or mix with it. Two shapes
    // saved twice must give four files in two groups.
    window->clock = [] { return juce::Time(2026, 11, 29, 9, 0, 1, 0, true); };
    window->handleCommandMessage(GuiCommandId::saveMorphShape);
    window->handleCommandMessage(GuiCommandId::saveMorphShape);
    const auto files = loadShapeFolder(folders->lfoShapesFolder());
    EXPECT_EQ(files.size(), 4u);
    EXPECT_EQ(groupMorphSets(files).size(), 2u);
    // A save only marks the library as out of date; the reading waits until the browser opens.
    EXPECT_TRUE(window->libraryStale);

    // Opening the browser reloads the folder once; opening it again changes nothing.
    window->handleCommandMessage(GuiCommandId::loadMorphShape);
    EXPECT_FALSE(window->libraryStale);
    EXPECT_EQ(window->libraryPanel()->morphThumbnails.size(), 2u);
    EXPECT_TRUE(window->libraryPanel()->isVisible());
    EXPECT_FALSE(window->toolPanel()->isVisible());
    // Opening the browser also queues a copy of the generator. With the browser already open, the
    // second message must not queue another.
    EXPECT_EQ(queued(*window, CommandId::copyGenerator).size(), 1u);
    window->handleCommandMessage(GuiCommandId::loadMorphShape);
    EXPECT_EQ(queued(*window, CommandId::copyGenerator).size(), 1u);

    // Closing queues a reselect and brings back the tool panel that the browser had replaced.
    window->handleCommandMessage(PanelId::browserClosed);
    EXPECT_EQ(queued(*window, CommandId::reselect).size(), 1u);
    EXPECT_TRUE(window->toolPanel()->isVisible());
}

TEST_F(Window, ChopAllResamplesEveryShapeAndLeavesTheClipboard)
{
    const juce::File clipboard = shapeClipboardFile(folders->shapesFolder());
    ASSERT_TRUE(generator->exportShape(
        clipboard, 0)); // not the last shape, which a chop through it would leave
    juce::MemoryBlock before;
    clipboard.loadFileAsData(before);

    window->handleCommandMessage(GuiCommandId::chopAllShapes);
    // One command per shape in library order: the second carries index 1 and the X grid count 12
    // from SetUp().
    const auto chopped = queued(*window, CommandId::setShapeResampled);
    ASSERT_EQ(chopped.size(), 2u);
    EXPECT_EQ(chopped[1]->ints[0], 1);
    EXPECT_EQ(chopped[1]->ints[1], 12);
    juce::MemoryBlock after;
    clipboard.loadFileAsData(after);
    // Byte equality shows that the chop did not pass its shapes through the clipboard file.
    EXPECT_EQ(after, before);
}

// Copy over the block 0.25 to 0.75 writes that half stretched to [0, 1]; paste over the whole
// shape replaces it, and UNDO brings the previous shape back.
TEST_F(Window, CopyPasteAndUndoThroughTheClipboard)
{
    CurveEditorModel& m = window->curveEditor()->model;
    m.blockSelect = true;
    m.selectionStart = 0.25f;
    m.selectionEnd = 0.75f;
    window->handleCommandMessage(GuiCommandId::copyShape);
    const auto clip = pasteShapeFromClipboard(folders->shapesFolder());
    ASSERT_NE(clip, nullptr);
    // The line rises by 0.5 over its length, so at 0.25 it stands at 0.25 + 0.125 = 0.375 and at
    // 0.75 at 0.625. Those become the ends of the copied shape.
    EXPECT_NEAR(clip->segments.front().y0, 0.375f, 1e-4f);
    EXPECT_NEAR(clip->segments.back().y1, 0.625f, 1e-4f);

    m.blockSelect = false;
    // A copy by value, taken before the paste, because the current shape will hold the pasted
    // curve afterwards.
    const Shape original(*m.currentShape);
    window->handleCommandMessage(GuiCommandId::pasteShape);
    EXPECT_NEAR(Shape(*m.currentShape).segments.front().y0, 0.375f, 1e-4f);
    EXPECT_EQ(m.shapeDirty, 1);
    window->handleCommandMessage(GuiCommandId::undoShape);
    EXPECT_TRUE(Shape(*m.currentShape).sameCurve(original));
}

// The tool panel's thumbnails follow the curve editor's tool into and out of block select,
// a temporary block selection included.
TEST_F(Window, ThumbnailsShowTheirRateFieldsWhileTheCurveEditorSelectsBlocks)
{
    VEXO_SG_EDITOR_PROPS& panel = *window->toolPanel();
    // The thumbnails are made here; without them there would be no rate field to look at.
    panel.fillStrip();
    const auto rateShown = [&] { return panel.thumbnails[1]->rateControl.isVisible(); };
    ASSERT_NE(panel.thumbnails[1], nullptr);
    struct Step
    {
        int id;
        bool shown;
    };
    // The expected looks alternate, so each step has to change something and a message that was
    // ignored would show.
    for (const Step& s :
         {Step{GuiCommandId::blockSelectTool, true}, Step{GuiCommandId::toolPointEditor, false},
          Step{GuiCommandId::blockSelectEntered, true}, Step{GuiCommandId::toolLinePencil, false}})
    {
        window->handleCommandMessage(s.id);
        EXPECT_EQ(rateShown(), s.shown) << s.id;
    }
}

// The help line shows what the curve editor reports it is doing, in the panel's text style,
// while a hover with the help id already shown and a state outside the table change nothing.
TEST_F(Window, TheHelpLineFollowsTheCurveEditorsEditState)
{
    VEXO_SG_EDITOR_PROPS& panel = *window->toolPanel();
    EXPECT_TRUE(panel.helpLine.panelStyle);
    // Sets the state in the model first and then sends the message, which carries no state itself:
    // the window reads it from the curve editor.
    const auto reportState = [&](int state)
    {
        window->curveEditor()->model.setEditState(state);
        window->handleCommandMessage(GuiCommandId::editStateChanged);
        return panel.helpLine.getCurrentText();
    };
    EXPECT_EQ(reportState(7), "SELECT Block\n(dbl.click to Select all)");
    EXPECT_EQ(panel.helpLine.getCurrentId(), 7);
    EXPECT_EQ(reportState(3), "DRAG to DRAW\n");
    EXPECT_EQ(reportState(21), "DRAG to DRAW\n");
    EXPECT_EQ(reportState(-1), "DRAG to DRAW\n");

    panel.toolButtons[3]->isHovered = true; // the tool of type 3 carries help id 3 as well
    panel.handleCommandMessage(GuiCommandId::toolHoverChanged);
    EXPECT_EQ(panel.helpLine.getCurrentText(), "DRAG to DRAW\n");
    // One button at a time is marked as hovered, so that the message has a single tool to find.
    panel.toolButtons[3]->isHovered = false;
    panel.toolButtons[9]->isHovered = true;
    panel.handleCommandMessage(GuiCommandId::toolHoverChanged);
    EXPECT_EQ(panel.helpLine.getCurrentId(), 9);
    // A reported state replaces hover help as well, because its id 5 differs from the 9 on show.
    EXPECT_EQ(reportState(5), "SELECT Points\n");
}
} // namespace

TEST_F(Window, RunStateMovesTheCurveEditorsCursorsAndTheKnobs)
{
    struct Case
    {
        int mode;
        float start, speed;
        bool playing;
        float phase, cursor;
        bool cursorShown;
    };
    // in 1.5, out 0.4, follow 0.6; mode 0 wraps the position by the shape's start and speed.
    const Case cases[] = {
        {0, 0.0f, 1.0f, true, 1.5f, 0.0f, false},
        {0, 0.25f, 0.5f, true, 0.0f, 0.0f, false}, // 0.25 + 2 + 0.75 wraps to 0
        {0, 0.1f, 2.0f, false, 0.1f, 0.0f, false}, // 0.1 + 2 + 3
        {1, 0.0f, 1.0f, true, 0.0f, 1.5f, true},
        {2, 0.0f, 1.0f, false, 0.0f, 1.5f, false},
        {4, 0.0f, 1.0f, true, 0.0f, 0.0f, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mode);
        // A new window for each case: values a mode does not write must read as their initial 0,
        // not as what the previous case left.
        window = std::make_unique<VEXO_SG_EDITOR_COMMON>();
        window->curveEditor()->setCurveTable(&table());
        window->setSize(1000, 400);
        generator->data.SG_MODE = c.mode;
        generator->library[0]->ST = c.start;
        generator->library[0]->SP = c.speed;
        window->bindShapeGenerator(generator.get());

        EditSnapshot s;
        s.positions[0] = 1.5f;
        s.positions[1] = 0.4f;
        s.positions[2] = 0.6f;
        s.playing = c.playing;
        for (int k = 0; k < EditSnapshot::kSlots; ++k)
        {
            // The two arrays grow at different rates, so a swap would show: slot 4 has 0.04 as
            // value and 0.08 as arc.
            s.slotValues[k] = 0.01f * float(k);
            s.slotValuesCopy[k] = 0.02f * float(k);
        }
        window->updateRunState(s);

        const VEXO_SG_EDITOR_CURVE_GL& curve = *window->curveEditor();
        EXPECT_NEAR(curve.runPhase, c.phase, 1e-5f);
        // The out value reaches the curve in mode 0 only, the follow value in the tested modes
        // below 4.
        EXPECT_FLOAT_EQ(curve.runValue, c.mode == 0 ? 0.4f : 0.0f);
        EXPECT_FLOAT_EQ(curve.runBarValue, c.mode < 4 ? 0.6f : 0.0f);
        EXPECT_FLOAT_EQ(curve.runCursorPhase, c.cursor);
        EXPECT_EQ(curve.runCursorShown, c.cursorShown);
        for (int k : {0, 4, 17})
        {
            const VEXO_KNOB_SHOW& holder = *window->toolPanel()->knobHolders[size_t(k)];
            EXPECT_FLOAT_EQ(holder.knobValue.value, 0.01f * float(k));
            EXPECT_FLOAT_EQ(holder.knobValue.arcValue, 0.02f * float(k));
        }
    }
}
