// The settings page: which rows are shown where, the preference command a switched row queues,
// and the export folder's chooser, whose answer goes into that command only when it fits whole.

#include "gui/shell/VEXO_SETTINGS.h"

#include "gui/shell/AsyncDialogs.h"
#include "gui/shell/GuiClock.h"
#include "tests/support/GuiEvents.h"
#include "tests/support/MessageLoop.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// Fixture holding one page and the helpers that click its rows and collect what they queue.
// Commands taken from the page belong to the caller, who must pass them to freeBatch.
class SettingsTest : public ::testing::Test
{
protected:
    SettingsTest() { page.setBounds(0, 0, 112, 40); }
    // Frees whatever a test left queued. The destructor body runs before the members are
    // destroyed, so the page can still hand its commands over.
    ~SettingsTest() override
    {
        CommandBatch batch;
        page.moveCommandsTo(batch);
        freeBatch(batch);
    }
    // Clicks row i and lets its message arrive.
    void click(int i)
    {
        page.row(i).mouseDown(testsupport::mouseAt(page.row(i), {2.0f, 8.0f}));
        testsupport::runMessageLoopFor(15);
    }
    // Empties the page's queue into a new batch, so a second call returns just what was queued in
    // between.
    CommandBatch take()
    {
        CommandBatch batch;
        page.moveCommandsTo(batch);
        return batch;
    }
    static void freeBatch(CommandBatch& batch)
    {
        // The batch holds raw pointers: each record is deleted here, and the clear afterwards
        // keeps the dangling pointers from being used or freed again.
        for (auto* r : batch)
            deletePostedCommand(r);
        batch.clear();
    }

    // Declared before the page so that JUCE's GUI is up before the page is built and shut down
    // after it is gone.
    juce::ScopedJuceInitialiser_GUI juce;
    VEXO_SETTINGS page;
};
} // namespace

TEST_F(SettingsTest, FiveRowsAreShownAtTheirPlaces)
{
    const std::pair<int, juce::Rectangle<int>> shown[] = {{1, {11, 0, 19, 16}},
                                                          {5, {11, 12, 19, 16}},
                                                          {9, {27, 12, 19, 16}},
                                                          {7, {45, 0, 19, 16}},
                                                          {10, {45, 12, 19, 16}}};
    for (const auto& [i, bounds] : shown)
        EXPECT_EQ(page.row(i).getBounds(), bounds) << "row " << i;
    // Rows that are not shown must also be disabled, not merely invisible.
    for (int i = 0; i < VEXO_SETTINGS::rows; ++i)
    {
        const bool want = i == 1 || i == 5 || i == 7 || i == 9 || i == 10;
        EXPECT_EQ(page.row(i).isVisible(), want) << "row " << i;
        EXPECT_EQ(page.row(i).isEnabled(), want) << "row " << i;
    }
    EXPECT_EQ(page.row(7).entries[0], "MouseWheel");
    // The second and third lines start one hundredth of the height lower than 0.29 h steps.
    page.setBounds(0, 0, 300, 100);
    // With a height of 100 the second line starts at 29 + 1 = 30 and the third at 58 + 1 = 59. Row
    // 11 is hidden but is still laid out.
    EXPECT_EQ(page.row(5).getBounds(), juce::Rectangle<int>(30, 30, 51, 40));
    EXPECT_EQ(page.row(11).getY(), 59);
    EXPECT_FALSE(page.colourTargets().isVisible());
    EXPECT_EQ(page.colourTargets().entries.size(), 12);
}

TEST_F(SettingsTest, ASwitchedRowQueuesItsPreference)
{
    AnsweringDialogs dialogs;
    click(1);
    // Setting a row from code queues nothing: the batch below holds two commands, one for each
    // click.
    page.setRowOn(11, true);
    click(11); // turns it off: no chooser
    EXPECT_EQ(dialogs.pendingCount(), 0);
    auto batch = take();
    ASSERT_EQ(batch.size(), 2u);
    // Row number and new state, in the order of the clicks.
    const int want[][2] = {{1, 1}, {11, 0}};
    for (size_t k = 0; k < 2; ++k)
    {
        EXPECT_EQ(batch[k]->id, CommandId::writePreference);
        EXPECT_EQ(batch[k]->kind, 1);
        EXPECT_EQ(batch[k]->ints[0], want[k][0]);
        EXPECT_EQ(batch[k]->ints[1], want[k][1]);
        EXPECT_EQ(batch[k]->block, nullptr);
    }
    freeBatch(batch);
}

TEST_F(SettingsTest, TheExportFolderGoesOnlyWhenItFitsWhole)
{
    const auto root = juce::File::createTempFile("exportpath");
    ASSERT_TRUE(root.createDirectory());
    // A folder whose path needs more than 511 bytes.
    juce::File deep = root;
    // Three names of 200 letters make 600 bytes before the root and the separators are counted,
    // while each name stays below the 255 that common file systems allow.
    for (int i = 0; i < 3; ++i)
        deep = deep.getChildFile(juce::String::repeatedString("d", 200));
    // The folder must really exist, so that its length is the one reason left for turning it down.
    ASSERT_TRUE(deep.createDirectory());

    struct Case
    {
        juce::Array<juce::File> answer;
        juce::String block; // empty: none
    };
    // In order: a usable folder, a chooser closed without an answer, a folder that does not exist,
    // and one whose path is too long. All four still queue the command with state 1, but the last
    // three carry no path.
    const Case cases[] = {{{root}, root.getFullPathName()},
                          {{}, {}},
                          {{root.getChildFile("missing")}, {}},
                          {{deep}, {}}};
    for (const auto& c : cases)
    {
        AnsweringDialogs dialogs;
        // The row is put back to off each time, because only a click that turns it on opens the
        // chooser.
        page.setRowOn(11, false);
        click(11);
        ASSERT_EQ(dialogs.pendingCount(), 1);
        EXPECT_EQ(dialogs.oldest().title, "Set export directory");
        EXPECT_TRUE(take().empty()); // queued only once the chooser answers
        dialogs.answerFiles(c.answer);
        auto batch = take();
        ASSERT_EQ(batch.size(), 1u);
        EXPECT_EQ(batch[0]->ints[0], 11);
        EXPECT_EQ(batch[0]->ints[1], 1);
        if (c.block.isEmpty())
            EXPECT_EQ(batch[0]->block, nullptr);
        else
        {
            // Stops the test on a null block, since the next line reads it as UTF-8 text.
            ASSERT_NE(batch[0]->block, nullptr);
            EXPECT_EQ(juce::String::fromUTF8(batch[0]->block), c.block);
        }
        freeBatch(batch);
    }
    root.deleteRecursively();
}

TEST_F(SettingsTest, TheFadeSlowsTowardsItsEnd)
{
    SteppedGuiClock clock;
    page.startFade();
    clock.advance(30);
    page.step();
    // The first 30 ms step from zero adds 5 * 30 * 0.0001 = 0.015.
    EXPECT_NEAR(page.fade, 5.0f * 30.0f * 1e-4f, 1e-5f);
    for (int t = 0; t < 10000; t += 30)
    {
        clock.advance(30);
        page.step();
    }
    // An exact comparison: although the steps shrink near the end, the fade must land on 1 and not
    // merely come close to it.
    EXPECT_EQ(page.fade, 1.0f);
}
