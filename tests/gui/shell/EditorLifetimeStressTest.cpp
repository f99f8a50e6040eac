// The editor opened and closed again and again while the audio thread runs blocks, with the
// message loop running every timer (editor, root container, views, the processor's hand-over):
// no record is lost or freed twice, no block is left untouched. The sanitizer builds run it for
// leaks and races.

#include "gui/shell/VexoAudioProcessorEditor.h"

#include "gui/mainview/VEXO_OPENGL_FINAL_FX.h"
#include "gui/shell/VEXO_GUI_MAIN.h"
#include "plugin/VexoAudioProcessor.h"
#include "tests/support/MessageLoop.h"
#include "tests/support/VoiceAudioThread.h"

#include <gtest/gtest.h>

#include <chrono>

namespace
{

TEST(EditorLifetime, OpenAndCloseTwentyTimesWhileAudioRuns)
{
    juce::ScopedJuceInitialiser_GUI juce;
    VexoAudioProcessor processor;
    constexpr double rate = 44100.0;
    constexpr int blockSize = 128;
    processor.prepareToPlay(rate, blockSize);

    testsupport::VoiceAudioThread audio(processor, rate, blockSize, std::chrono::milliseconds(1));

    int sawElements = 0;
    for (int round = 0; round < 20; ++round)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor(processor.createEditorIfNeeded());
        ASSERT_NE(editor, nullptr);
        auto& ours = dynamic_cast<VexoAudioProcessorEditor&>(*editor);
        auto* view = ours.mainGui().mainView();
        // The snapshots come through the hand-over and the editor's tick: waited for, not timed.
        // Without a display no render thread installs the list: it waits in the queue.
        sawElements += testsupport::runMessageLoopUntil([&] {
                           return view->getNumElements() > 0 || view->renderQueue().size() > 0;
                       })
                           ? 1
                           : 0;
        // Replies keep coming up to the moment it goes.
        processor.editorBeingDeleted(editor.get());
        editor.reset();
        testsupport::runMessageLoopFor(5);
    }
    audio.stop();

    EXPECT_GT(audio.blocks(), 100);
    EXPECT_EQ(processor.untouchedBlocks.load(), 0);
    EXPECT_FALSE(processor.commandExchange().editorIsOpen());
    // Every editor got its view snapshots through the hand-over while audio ran.
    EXPECT_EQ(sawElements, 20);
}

} // namespace
