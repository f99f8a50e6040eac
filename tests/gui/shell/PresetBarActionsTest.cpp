// What the preset bar's clicks and its children's messages do, in an editor made by a real
// processor in its own application-data folder and home: the records each path queues for the
// processor, the questions it asks (answered by the test hook), and the files it touches itself
// (delete to the trash, the favourite mark, the factory reset).

#include "gui/shell/VEXO_GUI_PRESET.h"

#include "engine/io/FileReplace.h"
#include "gui/shell/AsyncDialogs.h"
#include "gui/shell/GuiClock.h"
#include "gui/shell/GuiCommandIds.h"
#include "gui/shell/VEXO_GUI_MAIN.h"
#include "gui/shell/VexoAudioProcessorEditor.h"
#include "plugin/VexoAudioProcessor.h"
#include "plugin/presets/PresetFile.h"
#include "tests/support/GuiEvents.h"
#include "tests/support/MessageLoop.h"
#include "tests/support/ScopedTestHome.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace
{
// One record as the bar queued it: id, first argument and its text ("" when none); "@" in an
// expected text stands for the preset folder's path with its separator.
struct Rec
{
    int32_t id;
    int32_t arg = 0;
    juce::String text;
    // EXPECT_EQ compares whole vectors of these, so the number and the order of the records count
    // as well as their fields.
    bool operator==(const Rec& o) const { return id == o.id && arg == o.arg && text == o.text; }
};

// GoogleTest finds this by argument-dependent lookup when it prints a mismatch, so it has to stay
// in the namespace of Rec.
std::ostream& operator<<(std::ostream& os, const Rec& r)
{
    return os << "{" << r.id << ", " << r.arg << ", \"" << r.text << "\"}";
}

// The tests call the bar's message and mouse handlers directly, then check four outlets: the
// records in the bar's queue, the questions held by dialogs, the messages that reach parent, and
// the files under presets. The bar's queue and the processor's ring are separate; queued() empties
// the first and takeRing() the second.
class PresetBarActionsTest : public ::testing::Test
{
protected:
    PresetBarActionsTest()
    {
        editor.reset(dynamic_cast<VexoAudioProcessorEditor*>(processor.createEditorIfNeeded()));
        // With audio stopped, presses such as load or randomise queue nothing, so the tests start
        // with it running and the one about idle audio switches it off.
        bar().setAudioRunning(true);
        presets = processor.appFolders().presetsFolder();
        // Records queued while the editor was set up would otherwise show up in the first
        // comparison.
        drop();
    }
    ~PresetBarActionsTest() override
    {
        // A test may have moved the bar here with adoptBar(). removeAllChildren detaches it
        // without deleting it, so the bar is out of this parent before the editor is destroyed.
        parent.removeAllChildren();
        drop();
        // Popped records are raw pointers that the test now owns; each has to go through
        // deletePostedCommand or it leaks.
        for (auto* r : takeRing())
            deletePostedCommand(r);
        // The processor has to forget its active editor before that editor is destroyed.
        processor.editorBeingDeleted(editor.get());
        editor.reset();
    }

    VEXO_GUI_PRESET& bar() { return *editor->mainGui().presetBar(); }
    // Pops until the ring is empty and passes ownership of the records to the caller.
    std::vector<PostedCommand*> takeRing()
    {
        std::vector<PostedCommand*> out;
        PostedCommand* r = nullptr;
        while (processor.fromEditor().pop(r))
            out.push_back(r);
        return out;
    }
    // The bar's queued records, taken out of its queue.
    std::vector<Rec> queued()
    {
        // The batch receives the records in queue order. The text is copied into a juce::String
        // before its record is freed, because block goes with the record. A second call returns
        // just what was queued since the first.
        CommandBatch batch;
        bar().moveCommandsTo(batch);
        std::vector<Rec> out;
        for (auto* r : batch)
        {
            out.push_back(
                {r->id, r->ints[0],
                 r->block != nullptr ? juce::String::fromUTF8(r->block) : juce::String()});
            deletePostedCommand(r);
        }
        return out;
    }
    // The returned list is thrown away; the records themselves were already freed inside queued().
    void drop() { queued(); }
    std::vector<Rec> expand(std::vector<Rec> recs) const
    {
        // With the presets in /home/presets, for example, "@Live/Take.txt" becomes
        // "/home/presets/Live/Take.txt". Texts without "@" pass unchanged.
        for (auto& r : recs)
            r.text = r.text.replace("@", AppFolders::withSeparator(presets));
        return recs;
    }
    // Selects the entry of that name, folder included.
    void select(const juce::String& name)
    {
        // savePreset writes files behind the bar's back, so the list is read again before the
        // search.
        bar().reloadPresetList({});
        auto& s = *bar().presetSelector;
        // Entries carry a mark in brackets: "Live/Take(A10)" is cut at its last "(" to give
        // "Live/Take", which leaves brackets inside a name alone. A name that is not found leaves
        // the selection as it was, and the assertion below reports it. That assertion leaves this
        // helper, not the test that called it.
        for (int i = 0; i < s.entries.size(); ++i)
            if (s.entries[i].upToLastOccurrenceOf("(", false, false) == name)
                s.setSelectedIndex(i);
        ASSERT_EQ(s.getSelectedName(), name);
    }
    void savePreset(const juce::String& relative)
    {
        const juce::File f = presets.getChildFile(relative);
        // The third argument is the folder with its slash: "Live/" for "Live/Take.txt", and empty
        // for a preset at the top.
        ASSERT_TRUE(processor.savePresetFile(f, true,
                                             relative.containsChar('/')
                                                 ? relative.upToLastOccurrenceOf("/", true, false)
                                                 : juce::String()));
    }
    void clickAt(juce::Point<float> p, juce::ModifierKeys mods = {})
    {
        // Calls the handler straight away, with no mouse move before it, so tests that depend on a
        // hover state set that flag themselves.
        bar().mouseDown(testsupport::mouseAt(bar(), p, mods));
    }
    juce::Point<float> logo() { return {2.0f, 2.0f}; }
    juce::Point<float> lock() { return bar().lockButtonBounds.getCentre(); }
    // Puts the bar under a parent that records what it passes on.
    void adoptBar() { parent.addChildComponent(bar()); }

    // Built from top to bottom and destroyed in reverse: the home precedes the processor that
    // looks for folders in it, and JUCE is initialised before the processor and outlives it. The
    // editor is made in the constructor body, once dialogs and parent exist.
    testsupport::ScopedTestHome home;
    juce::ScopedJuceInitialiser_GUI juce;
    SteppedGuiClock clock;
    VexoAudioProcessor processor;
    std::unique_ptr<VexoAudioProcessorEditor> editor;
    AnsweringDialogs dialogs;
    testsupport::RecordingParent parent;
    juce::File presets;
};
} // namespace

// Each path as one row: what is set up, the message or answers, and the exact records queued.
TEST_F(PresetBarActionsTest, EachPathQueuesItsRecords)
{
    using namespace GuiCommandId;
    // "Mine" gives the save-over rows a file to ask about, and "Live/Take" gives the load row a
    // preset inside a folder.
    savePreset("Mine.txt");
    savePreset("Live/Take.txt");
    struct Case
    {
        const char* what;
        std::function<void()> setUp;
        int message;
        std::vector<int> answers; // questions answered in turn (1 OK, 0 Cancel)
        std::vector<Rec> records;
    };
    // The rows share one bar and run in order, so each sets the state it depends on. A question
    // comes up where the file exists ("Mine") and not for "Fresh". A folder typed into a new name
    // is dropped: "Live/My Take" is saved as "My Take" at the top. In meter mode 0 the input meter
    // queues 1 and the output meter 2; the output meter in mode 1 queues 0, and mode 3 ignores the
    // input click. Turning help or settings on also queues 0 for the other one's flag.
    const Case cases[] = {
        {"load",
         [&] { select("Live/Take"); },
         presetSelector,
         {},
         {{CommandId::loadPreset, 0, "@Live/Take.txt"},
          {CommandId::setPresetName, 0, "Live/Take"},
          {CommandId::setPresetModified, 0, ""}}},
        {"save a new name",
         [&] { bar().presetSelector->newName = "Fresh"; },
         saveAsName,
         {},
         {{CommandId::savePreset, 1, "@Fresh.txt"},
          {CommandId::setPresetName, 0, "Fresh"},
          {CommandId::setPresetModified, 0, ""}}},
        {"save over, Cancel", [&] { bar().presetSelector->newName = "Mine"; }, saveAsName, {0}, {}},
        {"save over, OK",
         [&] { bar().presetSelector->newName = "Mine"; },
         saveAsName,
         {1},
         {{CommandId::savePreset, 1, "@Mine.txt"},
          {CommandId::setPresetName, 0, "Mine"},
          {CommandId::setPresetModified, 0, ""}}},
        {"save a folder name",
         [&] { bar().presetSelector->newName = "Live/My Take"; },
         saveAsName,
         {},
         {{CommandId::savePreset, 1, "@My Take.txt"},
          {CommandId::setPresetName, 0, "My Take"},
          {CommandId::setPresetModified, 0, ""}}},
        {"meter in",
         [&] { bar().meterMode = 0; },
         inputMeterClicked,
         {},
         {{CommandId::setPresetBarChoice, 1, ""}}},
        {"meter back",
         [&] { bar().meterMode = 1; },
         outputMeterClicked,
         {},
         {{CommandId::setPresetBarChoice, 0, ""}}},
        {"meter out",
         [&] { bar().meterMode = 0; },
         outputMeterClicked,
         {},
         {{CommandId::setPresetBarChoice, 2, ""}}},
        {"meter mode 3", [&] { bar().meterMode = 3; }, inputMeterClicked, {}, {}},
        {"help on",
         [] {},
         helpOn,
         {},
         {{CommandId::setFirstPresetBarFlag, 1, ""}, {CommandId::setSecondPresetBarFlag, 0, ""}}},
        {"settings on",
         [] {},
         settingsOn,
         {},
         {{CommandId::setFirstPresetBarFlag, 0, ""}, {CommandId::setSecondPresetBarFlag, 1, ""}}},
        {"help off",
         [&] { bar().settingsToggle.isOn = false; },
         helpOff,
         {},
         {{CommandId::setFirstPresetBarFlag, 0, ""}}},
        {"randomise", [] {}, randomiseRequest, {}, {{CommandId::announceHostValues, 0, ""}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        c.setUp();
        // Whatever the set-up queued is not part of the row's result.
        drop();
        bar().handleCommandMessage(c.message);
        // answer() has to find a question for every listed reply, and the count below has to be 0,
        // so a row fails both on a missing question and on an extra one.
        for (int a : c.answers)
            ASSERT_TRUE(dialogs.answer(a));
        EXPECT_EQ(dialogs.pendingCount(), 0);
        EXPECT_EQ(queued(), expand(c.records));
    }
    // The replaced file is the processor's to write: Cancel and OK left it, with its text.
    EXPECT_TRUE(presets.getChildFile("Mine.txt").existsAsFile());
    // The name was typed with "Live/" in front, so this checks that no file turned up in that
    // folder either.
    EXPECT_FALSE(presets.getChildFile("Live/My Take.txt").exists());
}

TEST_F(PresetBarActionsTest, TheRandomiseRequestAddressesNoGenerator)
{
    bar().handleCommandMessage(GuiCommandId::randomiseRequest);
    // The batch is taken by hand because queued() keeps only id, first argument and text, not the
    // address. The record is therefore freed by hand at the end.
    CommandBatch batch;
    bar().moveCommandsTo(batch);
    ASSERT_EQ(batch.size(), 1u);
    EXPECT_EQ(batch[0]->address.rk, -1);
    EXPECT_EQ(batch[0]->address.lv, -1);
    EXPECT_EQ(batch[0]->address.fx, -1);
    EXPECT_EQ(batch[0]->address.sg, -1);
    deletePostedCommand(batch[0]);
}

TEST_F(PresetBarActionsTest, WithoutAudioAPressPassesOneHintOnAndQueuesNothing)
{
    // addChildComponent takes the bar away from its former parent, so what it passes on reaches
    // the recorder instead of the main GUI.
    adoptBar();
    bar().setAudioRunning(false);
    select("INIT");
    for (int id : {GuiCommandId::presetSelector, GuiCommandId::addButtonClick,
                   GuiCommandId::randomiseRequest})
    {
        // Cleared on each pass, so the comparison below sees one press alone and a second hint
        // already received would fail it.
        parent.ids.clear();
        bar().handleCommandMessage(id);
        EXPECT_TRUE(queued().empty()) << id;
        // The hint travels through the message loop and is not there yet when the handler returns;
        // the wait ends as soon as it arrives, or after two seconds.
        testsupport::runMessageLoopUntil([&] { return !parent.ids.empty(); }, 2000);
        EXPECT_EQ(parent.ids, std::vector<int>{GuiCommandId::pressedWhileIdle}) << id;
    }
    EXPECT_EQ(dialogs.pendingCount(), 0);
}

// The file is empty and its presence is the flag, so closing the help line has to remove it rather
// than write to it.
TEST_F(PresetBarActionsTest, ClosingTheHelpLineRemovesItsFile)
{
    const juce::File flag =
        processor.appFolders().preferencesFolder().getChildFile(AppFolders::helpActiveFileName);
    ASSERT_TRUE(flag.replaceWithText(""));
    bar().handleCommandMessage(GuiCommandId::helpOff);
    EXPECT_FALSE(flag.exists());
}

TEST_F(PresetBarActionsTest, DeleteSparesInitAndTrashesTheFileTheEntryNames)
{
    savePreset("Take.txt");
    savePreset("Live/Take.txt");
    // No question may come up for INIT. The count is checked after the second request and covers
    // both.
    select("INIT");
    bar().handleCommandMessage(GuiCommandId::deleteRequest);
    // The list keeps one initial preset: a deeper "iNiT" takes the place of the top one.
    savePreset("Live/iNiT.txt");
    // Neither the folder nor the letter case lifts the protection: "Live/iNiT" counts as the
    // initial preset too.
    select("Live/iNiT");
    bar().handleCommandMessage(GuiCommandId::deleteRequest);
    EXPECT_EQ(dialogs.pendingCount(), 0);
    EXPECT_TRUE(presets.getChildFile("Live/iNiT.txt").existsAsFile());

    select("Live/Take");
    bar().handleCommandMessage(GuiCommandId::deleteRequest);
    ASSERT_EQ(dialogs.pendingCount(), 1);
    EXPECT_EQ(dialogs.oldest().title, "Delete Preset ?");
    EXPECT_EQ(dialogs.oldest().text,
              "Delete preset called Live/Take ?\n\nClick OK to move file to trash.");
    ASSERT_TRUE(dialogs.answer(0));
    EXPECT_TRUE(presets.getChildFile("Live/Take.txt").existsAsFile());

    // Read after the Cancel, and without another select(), which would rescan the list and spoil
    // the count. The entry is still selected, so the same question comes again, and OK must lead
    // to exactly one rescan.
    const int reloads = bar().listReloads;
    bar().handleCommandMessage(GuiCommandId::deleteRequest);
    ASSERT_TRUE(dialogs.answer(1));
    EXPECT_FALSE(presets.getChildFile("Live/Take.txt").exists());
    // A preset with the same file name at the top stays: the delete goes by the entry's full name,
    // folder included.
    EXPECT_TRUE(presets.getChildFile("Take.txt").existsAsFile());
    EXPECT_EQ(bar().listReloads, reloads + 1);
    EXPECT_EQ(bar().listName, "");

    // The trash layout of Linux desktops: the file lies in files under its bare name, and a
    // .trashinfo of the same name in info records its origin and the date. The Path line must
    // contain "Live/Take.txt", since the bare name no longer tells which Take it was.
    const juce::File trash = home.dataHome().getChildFile("Trash");
    EXPECT_TRUE(trash.getChildFile("files/Take.txt").existsAsFile());
    const juce::String info = trash.getChildFile("info/Take.txt.trashinfo").loadFileAsString();
    EXPECT_TRUE(info.startsWith("[Trash Info]\nPath=")) << info;
    EXPECT_TRUE(info.contains("Live/Take.txt\n")) << info;
    EXPECT_TRUE(info.contains("\nDeletionDate=")) << info;
}

TEST_F(PresetBarActionsTest, PadlockStepsJumpsAndUnlocksAfterALoad)
{
    adoptBar();
    // lock() reads lockButtonBounds, so the layout runs before the first click.
    bar().resized();
    const auto right = juce::ModifierKeys::rightButtonModifier;
    std::vector<int> modes;
    // A left click goes one mode up and wraps from 4 to 0.
    for (int i = 0; i < 5; ++i)
    {
        clickAt(lock());
        modes.push_back(bar().viewMode);
    }
    EXPECT_EQ(modes, (std::vector<int>{1, 2, 3, 4, 0}));
    // A right click jumps to the far end: from 0 to 4, and from 4 back to 0.
    clickAt(lock(), right);
    EXPECT_EQ(bar().viewMode, 4);
    clickAt(lock(), right);
    EXPECT_EQ(bar().viewMode, 0);

    // Two clicks reach mode 2. After a load the next click goes to 0 instead of 3.
    clickAt(lock());
    clickAt(lock());
    select("INIT");
    bar().handleCommandMessage(GuiCommandId::presetSelector);
    clickAt(lock());
    EXPECT_EQ(bar().viewMode, 0);
    testsupport::runMessageLoopUntil([&] { return parent.ids.size() >= 10; }, 2000);
    // Each click passes on 5101 plus the new mode, so mode 4 gives 5105. Five left clicks, two
    // right ones, two more left ones and the unlocking click make ten messages; the load in
    // between adds none.
    EXPECT_EQ(parent.ids,
              (std::vector<int>{5102, 5103, 5104, 5105, 5101, 5105, 5101, 5102, 5103, 5101}));
}

TEST_F(PresetBarActionsTest, TheStarRewritesTheMarkInTheFileAndKeepsAReadOnlyOne)
{
    savePreset("Live/Take.txt");
    const juce::File f = presets.getChildFile("Live/Take.txt");
    const juce::String before = f.loadFileAsString();
    // Pins down the end of the file, because the replacements below rely on it: ":END", the name
    // with its folder, then the mark.
    ASSERT_TRUE(before.endsWith(":ENDLive/Take(A10)")) << before;

    select("Live/Take");
    // clickAt sends no mouse move, so the hover flag is set by hand before every click on the
    // star. The x position is a share of the bar's width and follows its size.
    bar().favouriteHovered = true;
    clickAt({0.186f * float(bar().getWidth()), 10.0f});
    EXPECT_TRUE(bar().isFavourite);
    // The mark goes from A10 to A11 and the rest of the text has to stay identical.
    EXPECT_EQ(f.loadFileAsString(), before.replace("(A10)", "(A11)"));
    // Reads the list from disk again, which shows that the new mark comes from the file and not
    // from the entry changed in memory.
    bar().reloadPresetList("Live/Take");
    EXPECT_EQ(bar().presetSelector->entries[bar().presetSelector->selectedIndex], "Live/Take(A11)");

    // A failed write and a read-only file both keep the text; the entry shows the new mark.
    const juce::String marked = f.loadFileAsString();
    // The fault is armed for this one click and switched off with -1 right after it, before the
    // read-only part begins.
    armFileReplaceFault(4);
    bar().favouriteHovered = true;
    clickAt({0.186f * float(bar().getWidth()), 10.0f});
    armFileReplaceFault(-1);
    EXPECT_EQ(f.loadFileAsString(), marked);
    // Entry and file now differ: the list shows A10 while the file still holds A11.
    EXPECT_EQ(bar().presetSelector->entries[bar().presetSelector->selectedIndex], "Live/Take(A10)");

    std::filesystem::permissions(f.getFullPathName().toStdString(),
                                 std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::remove);
    // The mark flips with each click, so two clicks try both values against the read-only file.
    for (int i = 0; i < 2; ++i)
    {
        bar().favouriteHovered = true;
        clickAt({0.186f * float(bar().getWidth()), 10.0f});
        EXPECT_EQ(f.loadFileAsString(), marked);
    }
    EXPECT_FALSE(
        presets.getChildFile("Live").findChildFiles(juce::File::findFiles, false, ".*").size() > 0)
        << "no temporary file left";
}

// The star shows the selected entry's mark after every rescan: a reopened editor, and the entry
// that takes a deleted one's place.
TEST_F(PresetBarActionsTest, TheStarFollowsTheSelectedEntryAfterARescan)
{
    savePreset("Fav.txt");
    savePreset("Fav 2.txt");
    const juce::File fav = presets.getChildFile("Fav.txt");
    // Marks the file directly, without the bar, so that the star has to learn of it from the
    // rescan.
    ASSERT_TRUE(VEXO_GUI_PRESET::rewriteFavouriteMark(fav, "Fav(A10)", "Fav(A11)"));
    const auto clickStar = [this]
    {
        bar().favouriteHovered = true;
        clickAt({0.186f * float(bar().getWidth()), 10.0f});
    };

    // Reopening on the favourite fills the star, and one click takes the mark off.
    bar().setViewModeAndReloadList("Fav", false, false, false, 0, 0);
    ASSERT_EQ(bar().presetSelector->getSelectedName(), "Fav");
    EXPECT_TRUE(bar().isFavourite);
    clickStar();
    EXPECT_FALSE(bar().isFavourite);
    EXPECT_TRUE(fav.loadFileAsString().endsWith("Fav(A10)"));
    // The second click puts the mark back, since the delete below has to start from a favourite.
    clickStar();
    EXPECT_TRUE(fav.loadFileAsString().endsWith("Fav(A11)"));

    // Deleting the loaded favourite leaves "Fav 2", which is none, in its place.
    bar().handleCommandMessage(GuiCommandId::presetSelector);
    ASSERT_TRUE(bar().isFavourite);
    bar().handleCommandMessage(GuiCommandId::deleteRequest);
    ASSERT_TRUE(dialogs.answer(1));
    // "Fav 2" follows "Fav" in the list and moves up into its place. The star has to be read again
    // for it, or it would stay filled from the deleted entry.
    ASSERT_EQ(bar().presetSelector->getSelectedName(), "Fav 2");
    EXPECT_FALSE(bar().isFavourite);

    // Deleting the last entry leaves the one before it shown, with its mark.
    savePreset("zz Fav.txt");
    savePreset("zz Last.txt");
    ASSERT_TRUE(VEXO_GUI_PRESET::rewriteFavouriteMark(presets.getChildFile("zz Fav.txt"),
                                                      "zz Fav(A10)", "zz Fav(A11)"));
    select("zz Last");
    // The "zz" names are chosen to sort to the end. Once the last entry is deleted its index no
    // longer exists, so the selection has to step back by one.
    ASSERT_EQ(bar().presetSelector->selectedIndex, bar().presetSelector->entries.size() - 1);
    bar().handleCommandMessage(GuiCommandId::deleteRequest);
    ASSERT_TRUE(dialogs.answer(1));
    ASSERT_EQ(bar().presetSelector->getSelectedName(), "zz Fav");
    EXPECT_TRUE(bar().isFavourite);
}

TEST_F(PresetBarActionsTest, ShiftOnTheLogoResetsTheFactorySetAfterOk)
{
    adoptBar();
    savePreset("Mine.txt");
    // Without Shift the logo asks nothing and passes on a request to scan for updates.
    clickAt(logo());
    EXPECT_EQ(dialogs.pendingCount(), 0);
    testsupport::runMessageLoopUntil([&] { return !parent.ids.empty(); }, 2000);
    EXPECT_EQ(parent.ids, std::vector<int>{GuiCommandId::scanUpdates});

    clickAt(logo(), juce::ModifierKeys::shiftModifier);
    ASSERT_EQ(dialogs.pendingCount(), 1);
    EXPECT_EQ(dialogs.oldest().title, "Reset presets ?");
    ASSERT_TRUE(dialogs.answer(0));
    EXPECT_TRUE(presets.getChildFile("Mine.txt").existsAsFile());

    clickAt(logo(), juce::ModifierKeys::shiftModifier);
    ASSERT_TRUE(dialogs.answer(1));
    // OK removes the whole preset folder, the user's own "Mine" included, and a notice about the
    // restart follows.
    EXPECT_FALSE(presets.exists());
    ASSERT_EQ(dialogs.pendingCount(), 1);
    EXPECT_EQ(dialogs.oldest().title, "QELM Corvane need restart.");
    EXPECT_EQ(dialogs.oldest().text, "All QELM Corvane preset will be reset after restart.");
    dialogs.answer();

    // Stands in for the restart: a new processor in the same home puts the factory set back. The
    // search does not enter subfolders, so the 137 files lie at the top level.
    VexoAudioProcessor next;
    EXPECT_EQ(presets.findChildFiles(juce::File::findFiles, false, "*.txt").size(), 137);
    EXPECT_FALSE(presets.getChildFile("Mine.txt").exists());
}

// A factory preset chosen in the bar reaches the engine through the exchange, and the host
// parameters follow: they end where a direct load of the same file leaves them.
TEST_F(PresetBarActionsTest, AFactoryPresetLoadedThroughTheBarMovesTheHostParameters)
{
    auto all = presets.findChildFiles(juce::File::findFiles, false, "*.txt");
    // The order in which a folder is listed is not fixed; sorting makes all[5] the same preset on
    // each run.
    all.sort();
    ASSERT_GT(all.size(), 5);
    const juce::String name = all[5].getFileNameWithoutExtension();
    VexoAudioProcessor reference;
    ASSERT_EQ(reference.loadPresetFile(presets.getChildFile(name + ".txt")), preset_files::loaded);
    // The load leaves work pending, which is completed here before the values are read as the
    // yardstick.
    reference.finishEngineWork();

    const auto values = [](juce::AudioProcessor& p)
    {
        std::vector<float> v;
        for (auto* q : p.getParameters())
            v.push_back(q->getValue());
        return v;
    };
    // If the preset matched the starting state, the last comparison would pass without any load.
    ASSERT_NE(values(processor), values(reference)) << "the chosen preset changes nothing";

    processor.prepareToPlay(44100.0, 256);
    juce::AudioBuffer<float> buffer(2, 256);
    juce::MidiBuffer midi;
    select(name);
    bar().handleCommandMessage(GuiCommandId::presetSelector);
    // The load crosses to the message thread and back: a loaded machine may take more rounds.
    const auto deadline = juce::Time::getMillisecondCounter() + 10000u;
    // At least 20 rounds run, even if the values match earlier, so a later step that moved them
    // away again would show. After that the loop goes on until they match or ten seconds have
    // passed.
    for (int i = 0; i < 20 || (values(processor) != values(reference) &&
                               juce::Time::getMillisecondCounter() < deadline);
         ++i)
    {
        // One thread plays every part in turn: the editor trades records with the processor, a
        // block runs, then the processor's services handle what has come up. A load may need
        // several rounds to get through.
        editor->exchangeWithProcessor();
        buffer.clear();
        processor.processBlock(buffer, midi);
        processor.serviceEditorCommands();
        processor.serviceEngineWork();
    }
    // Completes whatever the last round left pending, so the comparison sees settled values.
    processor.finishEngineWork();
    processor.releaseResources();
    EXPECT_EQ(values(processor), values(reference));
}
