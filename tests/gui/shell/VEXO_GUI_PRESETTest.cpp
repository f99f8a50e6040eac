// The preset bar in an editor made by a real processor: the factory list with "INIT" selected,
// the help line and settings page taking the meters' place, the settings row's command and the
// processor's answer, and the bar's own small rules (view mode, header name, blink, fades).

#include "gui/shell/VEXO_GUI_PRESET.h"

#include "gui/mainview/VEXO_OPENGL_FINAL_FX.h"
#include "gui/shapeeditor/VEXO_SG_EDITOR_COMMON.h"
#include "gui/shell/GuiClock.h"
#include "gui/shell/GuiCommandIds.h"
#include "gui/shell/VEXO_GUI_MAIN.h"
#include "gui/shell/VexoAudioProcessorEditor.h"
#include "plugin/VexoAudioProcessor.h"
#include "tests/support/GuiEvents.h"
#include "tests/support/MessageLoop.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
class PresetBarTest : public ::testing::Test
{
protected:
    PresetBarTest()
    {
        editor.reset(dynamic_cast<VexoAudioProcessorEditor*>(processor.createEditorIfNeeded()));
    }
    ~PresetBarTest() override
    {
        for (auto* r : takeCommands())
            deletePostedCommand(r);
        processor.editorBeingDeleted(editor.get());
        editor.reset();
    }
    VEXO_GUI_PRESET& bar() { return *editor->mainGui().presetBar(); }
    std::vector<PostedCommand*> takeCommands()
    {
        std::vector<PostedCommand*> out;
        PostedCommand* r = nullptr;
        while (processor.fromEditor().pop(r))
            out.push_back(r);
        return out;
    }
    // Steps the bar's own timer for `ms` milliseconds.
    void run(int ms)
    {
        for (int t = 0; t < ms; t += VEXO_GUI_PRESET::tickMs)
        {
            clock.advance(VEXO_GUI_PRESET::tickMs);
            bar().step();
        }
    }
    void click(juce::Component& c)
    {
        c.mouseDown(testsupport::mouseAt(c, {c.getWidth() / 2.0f, c.getHeight() / 2.0f}));
        testsupport::runMessageLoopFor(20);
    }

    juce::ScopedJuceInitialiser_GUI juce;
    SteppedGuiClock clock;
    VexoAudioProcessor processor;
    std::unique_ptr<VexoAudioProcessorEditor> editor;
};
} // namespace

TEST_F(PresetBarTest, OpensOnTheFactoryPresetsWithInitSelected)
{
    auto& s = *bar().presetSelector;
    EXPECT_GE(s.entries.size(), 137);
    ASSERT_GE(s.selectedIndex, 0);
    EXPECT_TRUE(s.entries[s.selectedIndex].startsWith("INIT("));
    EXPECT_EQ(s.selectedIndex, 0);
    EXPECT_EQ(s.presetCaptionText(), "INIT");
    EXPECT_STREQ(bar().presetHeaderName, "QELM Corvane");
}

TEST_F(PresetBarTest, HelpAndSettingsTakeTheMetersPlace)
{
    bar().setBounds(0, 0, 1000, 60);
    click(bar().helpToggle);
    EXPECT_TRUE(bar().helpShown);
    run(100);
    EXPECT_TRUE(bar().inputMeter.isVisible());
    run(150);
    EXPECT_EQ(bar().helpFade, 1.0f);
    EXPECT_FALSE(bar().inputMeter.isVisible());
    EXPECT_FALSE(bar().outputMeter.isEnabled());
    EXPECT_TRUE(bar().helpLine.isVisible());

    // At their targets the fades lay nothing out.
    const int layouts = bar().fadeLayouts;
    run(100);
    EXPECT_EQ(bar().fadeLayouts, layouts);

    // Opening the settings page closes the help line; the meters return as soon as it closes.
    click(bar().settingsToggle);
    EXPECT_FALSE(bar().helpShown);
    EXPECT_TRUE(bar().settingsShown);
    run(10);
    EXPECT_TRUE(bar().inputMeter.isVisible());
    run(300);
    EXPECT_FALSE(bar().inputMeter.isVisible());
    EXPECT_TRUE(bar().settingsPage.isVisible());

    // Switching a row sends the preference; the processor's answer reaches view and shape editor.
    click(bar().settingsPage.row(1));
    editor->timerCallback();
    bool sent = false;
    for (auto* r : takeCommands())
    {
        if (r->id == CommandId::writePreference)
        {
            sent = true;
            EXPECT_EQ(r->ints[0], 1);
            EXPECT_EQ(r->ints[1], 1);
            EXPECT_EQ(r->block, nullptr);
        }
        deletePostedCommand(r);
    }
    EXPECT_TRUE(sent);
    auto* answer = new PostedCommand();
    answer->id = ReplyId::preferenceWritten;
    answer->ints[0] = 1;
    answer->ints[1] = 1;
    CommandBatch batch{answer};
    editor->mainGui().handleProcessorReplies(&batch);
    deletePostedCommand(answer);
    EXPECT_TRUE(editor->mainGui().mainView()->setting(1));
    EXPECT_TRUE(editor->mainGui().shapeEditor()->setting(1));
}

TEST_F(PresetBarTest, TogglesMetersAndPadlockQueueWhatTheProcessorKeeps)
{
    auto& b = bar();
    b.setBounds(0, 0, 1000, 60);
    // What the bar queued since the last call, as (id, argument 1) pairs: the editor's tick
    // has pushed it into the ring to the processor.
    const auto queued = [this]
    {
        editor->timerCallback();
        std::vector<std::pair<int, int>> out;
        for (auto* r : takeCommands())
        {
            if (r->id >= CommandId::setFirstPresetBarFlag && r->id <= CommandId::setPresetBarChoice)
                out.emplace_back(r->id, r->ints[0]);
            deletePostedCommand(r);
        }
        return out;
    };
    using P = std::vector<std::pair<int, int>>;
    const int help = CommandId::setFirstPresetBarFlag;
    const int page = CommandId::setSecondPresetBarFlag;
    queued();

    click(b.helpToggle); // help on
    EXPECT_EQ(queued(), (P{{help, 1}, {page, 0}}));
    click(b.settingsToggle); // settings on: help closes, its toggle stays on
    EXPECT_EQ(queued(), (P{{help, 0}, {page, 1}}));
    click(b.settingsToggle); // settings off: help comes back
    EXPECT_TRUE(b.helpShown);
    EXPECT_EQ(queued(), (P{{help, 1}, {page, 0}}));

    // Closing the help line deletes the processor's "helpactive.txt"; opening it keeps it.
    const juce::File helpFile =
        processor.appFolders().preferencesFolder().getChildFile(AppFolders::helpActiveFileName);
    ASSERT_TRUE(helpFile.create());
    click(b.helpToggle); // help off
    EXPECT_FALSE(b.helpShown);
    EXPECT_FALSE(helpFile.exists());
    EXPECT_EQ(queued(), (P{{help, 0}}));
    ASSERT_TRUE(helpFile.create());
    click(b.helpToggle); // help on
    EXPECT_TRUE(helpFile.exists());
    EXPECT_EQ(queued(), (P{{help, 1}, {page, 0}}));

    click(b.inputMeter);
    EXPECT_EQ(b.meterMode, 1);
    EXPECT_TRUE(b.inputMeter.isSelected);
    click(b.inputMeter);
    EXPECT_EQ(b.meterMode, 0);
    click(b.outputMeter);
    EXPECT_EQ(b.meterMode, 2);
    const int meter = CommandId::setPresetBarChoice;
    EXPECT_EQ(queued(), (P{{meter, 1}, {meter, 0}, {meter, 2}}));

    // The padlock steps 0 -> 1 -> 2 -> 3 -> 4 -> 0; a right click jumps to 4.
    const auto lock = b.lockButtonBounds.getCentre();
    std::vector<int> modes;
    for (int i = 0; i < 5; ++i)
    {
        b.mouseDown(testsupport::mouseAt(b, lock));
        modes.push_back(b.viewMode);
    }
    b.mouseDown(
        testsupport::mouseAt(b, lock, juce::ModifierKeys(juce::ModifierKeys::rightButtonModifier)));
    modes.push_back(b.viewMode);
    EXPECT_EQ(modes, (std::vector<int>{1, 2, 3, 4, 0, 4}));
}

TEST_F(PresetBarTest, SmallRules)
{
    auto& b = bar();
    b.setViewMode(7);
    EXPECT_EQ(b.viewMode, 4);
    b.setViewMode(2);
    EXPECT_EQ(b.viewMode, 2);

    // 126 bytes, then a two-byte character that would end on its lead byte.
    const std::string name = std::string(126, 'a') + "\xc3\xa9" + "z";
    b.setPresetNameBuffers(name.c_str());
    EXPECT_EQ(std::strlen(b.presetHeaderName), 126u);
    const std::string fits = std::string(125, 'a') + "\xc3\xa9" + "z";
    b.setPresetNameBuffers(fits.c_str());
    EXPECT_EQ(std::strlen(b.presetHeaderName), 127u);

    struct Case
    {
        int minutes, seconds;
        bool blinks;
    };
    for (const auto& c : {Case{0, 1, true}, Case{3, 5, true}, Case{59, 40, true}, Case{0, 0, false},
                          Case{10, 13, false}, Case{4, 4, true}})
        EXPECT_EQ(VEXO_GUI_PRESET::blinksAt(juce::Time(2026, 11, 29, 3, c.minutes, c.seconds)),
                  c.blinks)
            << c.minutes << ":" << c.seconds;

    // The blink starts about 2.86 s after construction and lasts one second.
    b.logoBlinkCountdown = 1.0f;
    run(2850);
    EXPECT_FALSE(b.logoBlinkActive);
    run(20);
    EXPECT_TRUE(b.logoBlinkActive);
    run(1010);
    EXPECT_FALSE(b.logoBlinkActive);

    // A bar under one pixel neither lays out nor paints.
    const auto before = b.presetSelector->getBounds();
    b.setSize(0, 50);
    EXPECT_EQ(b.presetSelector->getBounds(), before);
    EXPECT_EQ(testsupport::argbAt(testsupport::render(b), 0, 0), 0xffff00ffu);
}

TEST_F(PresetBarTest, DrawsTheLogoBrighterWhileHovered)
{
    auto& b = bar();
    b.setBounds(0, 0, 1000, 60);
    b.setFade(0.0f);
    // The summed brightness left of the category caption, where only the logo is drawn.
    const auto logoLight = [&b]
    {
        const juce::Image img = testsupport::render(b);
        int64_t sum = 0;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 100; ++x)
                sum += img.getPixelAt(x, y).getBrightness() * 255.0f;
        return sum;
    };
    const juce::Image back = testsupport::render(b);
    EXPECT_EQ(back.getPixelAt(5, 2).getARGB(), VEXO_GUI_PRESET::backColour);
    const int64_t resting = logoLight();
    b.mouseMove(testsupport::mouseAt(b, {50.0f, 30.0f}));
    ASSERT_TRUE(b.logoHovered);
    const int64_t hovered = logoLight();
    // The logo's strokes add well above what the background alone sums to.
    const auto ground =
        int64_t(100 * 60 * juce::Colour(VEXO_GUI_PRESET::backColour).getBrightness() * 255.0f);
    EXPECT_GT(resting - ground, 50000);
    EXPECT_GT(hovered, resting * 3 / 2);
}
