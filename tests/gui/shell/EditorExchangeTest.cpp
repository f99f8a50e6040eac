// The editor window against a real processor whose rings the test drives as the audio thread
// would: the size it opens at, the height file, the flood guard, the push into a nearly full
// ring, the audio flag and the teardown.

#include "gui/shell/VexoAudioProcessorEditor.h"

#include "engine/io/FileReplace.h"
#include "gui/mainview/VEXO_OPENGL_FINAL_FX.h"
#include "gui/shell/GuiClock.h"
#include "gui/shell/VEXO_GUI_MAIN.h"
#include "gui/shell/VEXO_GUI_PRESET.h"
#include "plugin/VexoAudioProcessor.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

class EditorExchange : public ::testing::Test
{
protected:
    juce::ScopedJuceInitialiser_GUI juce;
    VexoAudioProcessor processor;
    std::unique_ptr<VexoAudioProcessorEditor> editor;

    EditorExchange() { heightFile().deleteFile(); }
    ~EditorExchange() override { close(); }

    juce::File heightFile() const
    {
        return processor.appFolders().preferencesFolder().getChildFile(
            VexoAudioProcessorEditor::heightFileName);
    }
    void writeHeightFile(const juce::String& text)
    {
        ASSERT_TRUE(replaceFileContents(heightFile(), text.toRawUTF8(), text.getNumBytesAsUTF8()));
    }

    VexoAudioProcessorEditor& open()
    {
        editor.reset(dynamic_cast<VexoAudioProcessorEditor*>(processor.createEditorIfNeeded()));
        return *editor;
    }
    void close()
    {
        if (editor == nullptr)
            return;
        processor.editorBeingDeleted(editor.get());
        editor.reset();
    }

    // What the editor pushed to the processor, taken out of the ring.
    std::vector<PostedCommand*> takeCommands()
    {
        std::vector<PostedCommand*> out;
        PostedCommand* r = nullptr;
        while (processor.fromEditor().pop(r))
            out.push_back(r);
        return out;
    }
    int countAndFree(std::vector<PostedCommand*> records, int32_t id, int32_t* lastInt0 = nullptr)
    {
        int n = 0;
        for (auto* r : records)
            if (r->id == id)
            {
                ++n;
                if (lastInt0 != nullptr)
                    *lastInt0 = r->ints[0];
            }
        discardUnseenBatch(records);
        return n;
    }
};

TEST_F(EditorExchange, StoredHeightFileReadsOnlyHeightsInRange)
{
    auto& e = open();
    const struct
    {
        const char* text;
        int height;
    } cases[] = {{"29", -1},      {"30", 30}, {"1000", 1000}, {"1001", -1}, {"450", 450},
                 {" 450\n", 450}, {"", -1},   {"4x0", -1},    {"-40", -1},  {"00450", -1}};
    for (const auto& c : cases)
    {
        writeHeightFile(c.text);
        EXPECT_EQ(e.loadLastEditorHeight(), c.height) << '"' << c.text << '"';
    }
    heightFile().deleteFile();
    EXPECT_EQ(e.loadLastEditorHeight(), -1);
    ASSERT_TRUE(heightFile().createDirectory());
    EXPECT_EQ(e.loadLastEditorHeight(), -1);
    ASSERT_TRUE(heightFile().deleteRecursively());

    e.saveLastEditorHeight(29);
    e.saveLastEditorHeight(1001);
    EXPECT_FALSE(heightFile().exists());
    e.saveLastEditorHeight(1000);
    EXPECT_EQ(heightFile().loadFileAsString(), "1000");
}

// The width comes from the smallest display (a 768-pixel one when there is none, as when this
// runs headless); the height follows the aspect ratio, or the stored height sets both.
TEST_F(EditorExchange, OpensAtTheStoredHeightOrTheDerivedOne)
{
    int hMin = 0;
    for (const auto& d : juce::Desktop::getInstance().getDisplays().displays)
        if (d.userArea.getWidth() > 0 && d.userArea.getHeight() > 0)
            hMin = hMin == 0 ? d.userArea.getHeight() : std::min(hMin, d.userArea.getHeight());
    if (hMin == 0)
        hMin = 768;
    {
        auto& e = open();
        const int width = int(double(hMin) * double(1.618f) * double(0.9f));
        const double m = 2000.0 / (2000.0 / 6.5 + 68.0);
        EXPECT_NEAR(e.getAspectRatio(), m, 1e-12);
        EXPECT_EQ(e.getWidth(), width);
        EXPECT_EQ(e.getHeight(), int(double(width) / m));
        EXPECT_EQ(e.mainGui().getBounds(), e.getLocalBounds());
        const int opened = e.getHeight();
        close();
        // The height it opened at is stored, at the latest when it closes.
        EXPECT_EQ(heightFile().loadFileAsString(), juce::String(opened));
    }
    writeHeightFile("400");
    auto& e = open();
    EXPECT_EQ(e.getHeight(), 400);
    EXPECT_EQ(e.getWidth(), int(400.0 * e.getAspectRatio()));
}

// Each change posts one height command at once; the file follows once the height has held for
// a quarter of a second (a drag changes it on every tick).
TEST_F(EditorExchange, EachHeightChangePostsOneHeightCommandAndRewritesTheFile)
{
    SteppedGuiClock clock;
    auto& e = open();
    // The first tick queued it, the next one pushes it.
    e.timerCallback();
    int32_t height = 0;
    EXPECT_EQ(countAndFree(takeCommands(), CommandId::setEditorHeight, &height), 1);
    EXPECT_EQ(height, e.getHeight());

    e.timerCallback();
    EXPECT_EQ(countAndFree(takeCommands(), CommandId::setEditorHeight), 0);

    for (int h : {320, 321, 500})
    {
        e.setSize(int(h * e.getAspectRatio()), h);
        e.timerCallback();
        e.timerCallback();
        EXPECT_EQ(countAndFree(takeCommands(), CommandId::setEditorHeight, &height), 1);
        EXPECT_EQ(height, h);
    }
    EXPECT_NE(heightFile().loadFileAsString(), "500");
    clock.advance(VexoAudioProcessorEditor::heightSettleMs - 1);
    e.timerCallback();
    EXPECT_NE(heightFile().loadFileAsString(), "500");
    clock.advance(1);
    e.timerCallback();
    EXPECT_EQ(heightFile().loadFileAsString(), "500");

    e.setSize(int(400 * e.getAspectRatio()), 400);
    e.timerCallback();
    close();
    EXPECT_EQ(heightFile().loadFileAsString(), "400");
}

// More than 16384 replies waiting: only the newest survive, the oldest 16383 are freed unseen.
TEST_F(EditorExchange, FloodOfRepliesDispatchesOnlyTheNewest)
{
    auto& e = open();
    const int before = e.mainGui().presetBar()->listReloads;
    constexpr int n = 16385;
    for (int i = 0; i < n; ++i)
    {
        auto* r = new PostedCommand();
        r->id = ReplyId::presetSaved;
        r->block = makeTextBlock(juce::String(i).toRawUTF8());
        ASSERT_TRUE(processor.toEditor().push(r));
    }
    e.timerCallback();
    EXPECT_EQ(processor.toEditor().pending(), 0);
    EXPECT_EQ(e.mainGui().presetBar()->listReloads - before, 2);
    EXPECT_EQ(e.mainGui().presetBar()->listName, juce::String(n - 1));
}

// The push stores the live commands among the first min(commands, free space) and frees the
// rest: the dead one among them, and everything past the free space.
TEST_F(EditorExchange, PushStopsAtTheRingsFreeSpace)
{
    auto& e = open();
    e.timerCallback();
    {
        auto opening = takeCommands();
        discardUnseenBatch(opening);
    }

    const int64_t room = 3;
    std::vector<PostedCommand*> fillers;
    while (processor.fromEditor().freeSpace() > room)
    {
        auto* f = new PostedCommand();
        f->id = CommandId::resetValueTexts;
        ASSERT_TRUE(processor.fromEditor().push(f));
    }
    auto& gui = e.mainGui();
    for (int i = 0; i < 5; ++i)
    {
        auto* r = gui.postInt(1, CommandId::setPresetBarChoice, GeneratorAddress::zero(), i);
        if (i == 1)
            r->live = 0;
    }
    e.timerCallback();

    std::vector<PostedCommand*> all = takeCommands();
    std::vector<int32_t> pushed;
    for (auto* r : all)
        if (r->id == CommandId::setPresetBarChoice)
            pushed.push_back(r->ints[0]);
    discardUnseenBatch(all);
    EXPECT_EQ(pushed, (std::vector<int32_t>{0, 2}));
}

TEST_F(EditorExchange, AudioStoppedForASecondEmptiesTheMetersAndTellsTheComponents)
{
    auto& e = open();
    auto& bar = *e.mainGui().presetBar();
    processor.lastBlockMs = juce::Time::getMillisecondCounter();
    bar.inputMeter.setLevels(0.5f, 0.5f);
    e.timerCallback();
    EXPECT_TRUE(e.isAudioRunning());
    EXPECT_EQ(bar.inputMeter.levelIn[0], 0.5f);

    processor.lastBlockMs = juce::Time::getMillisecondCounter() - 1200;
    e.timerCallback();
    EXPECT_FALSE(e.isAudioRunning());
    EXPECT_EQ(bar.inputMeter.levelIn[0], 0.0f);
    EXPECT_EQ(bar.outputMeter.levelIn[1], 0.0f);
    EXPECT_FALSE(bar.audioRunning);
    EXPECT_FALSE(bar.presetSelector->audioRunning);
    EXPECT_FALSE(e.mainGui().mainView()->audioRunning);
}

// Replies left in the ring when the editor closes, and those a block pushes afterwards, are
// freed (the leak checker of the sanitizer build sees any that is not); the next editor starts
// from a clean ring.
TEST_F(EditorExchange, TeardownLeavesNoRecordBehind)
{
    open();
    for (int i = 0; i < 4; ++i)
    {
        auto* r = new PostedCommand();
        r->id = ReplyId::generatorDisplay;
        r->object = payloadObject(new ShapePayload(std::make_unique<Shape>(Shape::makeDefault())));
        r->extra = new TriggerRecord();
        processor.toEditor().push(r);
    }
    editor->mainGui().mainView()->postId(ReplyId::first); // never sent
    close();
    EXPECT_EQ(processor.toEditor().pending(), 0);
    EXPECT_FALSE(processor.commandExchange().editorIsOpen());

    auto* late = new PostedCommand();
    late->id = ReplyId::spectrum;
    float bands[32] = {};
    late->object = makeSpectrumPayload(bands);
    processor.toEditor().push(late);
    open();
    EXPECT_EQ(processor.toEditor().pending(), 0);
}

// createEditor hands the new editor the preset-bar state, the lock mode, the height and the
// preferences.
TEST_F(EditorExchange, OpeningStateReachesTheComponents)
{
    processor.root->presetName = "Choir";
    processor.root->presetBarByte1018 = 1;
    processor.root->presetBarByte1016 = 1;
    processor.root->presetBarInt1017 = 2;
    processor.lockMode = 2;
    processor.editorHeight = 360;
    ASSERT_TRUE(processor.writePreference(prefMouseWheel, true));
    ASSERT_TRUE(processor.writePreference(prefWaveform, false));

    auto& e = open();
    auto& bar = *e.mainGui().presetBar();
    auto& view = *e.mainGui().mainView();
    EXPECT_EQ(bar.listName, "Choir");
    EXPECT_TRUE(bar.presetSelector->isModified);
    EXPECT_FALSE(bar.helpShown);
    EXPECT_TRUE(bar.settingsShown);
    EXPECT_EQ(bar.meterMode, 2);
    EXPECT_EQ(bar.viewMode, 3);
    EXPECT_STREQ(bar.presetHeaderName, processor.root->instanceName);
    EXPECT_STREQ(view.nameText, processor.root->instanceName);
    EXPECT_TRUE(view.lockModeFlags[2]);
    EXPECT_FALSE(view.lockModeFlags[0]);
    EXPECT_EQ(e.getHeight(), 360);
    EXPECT_TRUE(bar.settingsPage.isRowOn(prefMouseWheel));
    EXPECT_FALSE(bar.settingsPage.isRowOn(prefWaveform));
    EXPECT_TRUE(view.setting(prefMouseWheel));

    // The view settings and snapshots came with the opening itself, before the timer's first
    // tick: the fade has started from them and the view has its elements.
    EXPECT_EQ(e.mainGui().getWindowFade(), 1.05f);
    EXPECT_EQ(e.mainGui().getScreenDivision(), processor.root->lockProportion);
    view.drainRenderQueue(); // standing in for the render thread
    EXPECT_GT(view.getNumElements(), 0);

    // A height that no display can hold, as a broken host state may carry, is passed over.
    close();
    processor.editorHeight = 100000;
    EXPECT_LT(open().getHeight(), 100000);
}

// The root container's 5 ms tick on the stepped clock: black for three seconds, then the fade
// in within a third of a second, with every component handed its share.
TEST(RootContainer, WindowFadesInAfterThreeSeconds)
{
    juce::ScopedJuceInitialiser_GUI juce;
    SteppedGuiClock clock;
    VEXO_GUI_MAIN gui;
    gui.setBounds(0, 0, 1400, 300);
    for (int i = 0; i < 600; ++i) // 3 s
    {
        clock.advance(5);
        gui.tick();
    }
    EXPECT_NEAR(gui.getWindowFade(), 1.0f, 1e-3f);
    EXPECT_NEAR(gui.mainView()->fadeLevel, 1.0f, 1e-3f);
    for (int i = 0; i < 66; ++i)
    {
        clock.advance(5);
        gui.tick();
    }
    EXPECT_GT(gui.getWindowFade(), 0.0f);
    EXPECT_LT(gui.mainView()->fadeLevel, 0.02f);
    clock.advance(5);
    gui.tick();
    EXPECT_EQ(gui.getWindowFade(), 0.0f);
    EXPECT_EQ(gui.mainView()->fadeLevel, 0.0f);
    EXPECT_EQ(gui.presetBar()->overlayAlpha, 0.0f);
}

TEST(RootContainer, LayoutKeepsTheBarToAnEighthOfTheWidth)
{
    juce::ScopedJuceInitialiser_GUI juce;
    VEXO_GUI_MAIN gui;
    const struct
    {
        int w, h;
        juce::Rectangle<int> view, bar;
    } cases[] = {{1400, 300, {0, 85, 1400, 215}, {0, 0, 1400, 85}},
                 {1400, 400, {0, 185, 1400, 215}, {0, 0, 1400, 175}}};
    for (const auto& c : cases)
    {
        gui.setBounds(0, 0, c.w, c.h);
        EXPECT_EQ(gui.mainView()->getBounds(), c.view);
        EXPECT_EQ(gui.presetBar()->getBounds(), c.bar);
        EXPECT_TRUE(gui.mainView()->isVisible());
        EXPECT_TRUE(gui.presetBar()->isEnabled());
    }
}

TEST(RootContainer, ChildCommandsQueueTheirCommands)
{
    juce::ScopedJuceInitialiser_GUI juce;
    VEXO_GUI_MAIN gui;
    auto& view = *gui.mainView();
    for (int id : {5101, 5104, 5116 + 3, 5115, 5000, 5072, 5085})
        gui.handleCommandMessage(id);
    EXPECT_TRUE(view.lockModeFlags[2]);
    EXPECT_FALSE(view.lockModeFlags[0]);
    EXPECT_EQ(gui.presetBar()->viewMode, 3);
    EXPECT_EQ(view.hoveredOption, -1);
    EXPECT_EQ(view.lastShownOption, 3);
    EXPECT_EQ(gui.getWindowFade(), 1.0f);
    EXPECT_TRUE(gui.presetBar()->presetSelector->isModified);

    CommandBatch queued;
    gui.moveCommandsTo(queued);
    ASSERT_EQ(queued.size(), 5u);
    const struct
    {
        int32_t id, int0;
    } want[] = {{CommandId::setLockMode, -1},
                {CommandId::setLockMode, 2},
                {CommandId::endSelection, 0},
                {CommandId::setPresetModified, 1},
                {CommandId::setLastPresetBarValue, 0}};
    for (size_t i = 0; i < queued.size(); ++i)
    {
        EXPECT_EQ(queued[i]->kind, 1);
        EXPECT_EQ(queued[i]->id, want[i].id);
        EXPECT_EQ(queued[i]->ints[0], want[i].int0);
    }
    EXPECT_EQ(queued[2]->address.rk, -1);
    EXPECT_EQ(queued[2]->address.lv, -1);
    discardUnseenBatch(queued);
}

} // namespace
