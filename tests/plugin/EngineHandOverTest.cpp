// Message-thread work on the engine, handed to the audio thread through the exchange gate: who
// applies it and when, and that audio never suffers for it.

#include "plugin/VexoAudioProcessor.h"

#include "engine/units/FxUnit.h"
#include "gui/mainview/VEXO_OPENGL_FINAL_FX.h"
#include "gui/shell/VEXO_GUI_MAIN.h"
#include "gui/shell/VexoAudioProcessorEditor.h"
#include "plugin/params/ParamMapEntry.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

namespace
{

// Counts its apply and completion, and on which thread the apply ran.
struct CountingWork : EngineWork
{
    std::atomic<int>* applied;
    std::atomic<int>* completions;
    std::thread::id* applier;
    CountingWork(std::atomic<int>& a, std::atomic<int>& c, std::thread::id& t)
        : applied(&a), completions(&c), applier(&t)
    {
    }
    void apply() noexcept override
    {
        *applier = std::this_thread::get_id();
        ++*applied;
    }
    void completed() override { ++*completions; }
};

class HandOver : public ::testing::Test
{
protected:
    juce::ScopedJuceInitialiser_GUI juce;
    VexoAudioProcessor processor;
    juce::MidiBuffer midi;
    std::atomic<int> applied{0};
    std::atomic<int> completions{0};
    std::thread::id applier;

    void hand()
    {
        processor.handToEngine(std::make_unique<CountingWork>(applied, completions, applier));
    }

    void block(int n = 256)
    {
        juce::AudioBuffer<float> b(2, n);
        b.clear();
        processor.processBlock(b, midi);
    }
};

// Before the host prepares the processor and after it releases it no block can come: the work
// is applied and completed here, at once.
TEST_F(HandOver, WithoutAudioTheMessageThreadAppliesAtOnce)
{
    hand();
    EXPECT_EQ(applied.load(), 1);
    EXPECT_EQ(completions.load(), 1);
    EXPECT_EQ(applier, std::this_thread::get_id());

    processor.prepareToPlay(44100.0, 256);
    block();
    processor.releaseResources();
    hand();
    EXPECT_EQ(applied.load(), 2);
    EXPECT_EQ(completions.load(), 2);
}

// While blocks come, the next block applies the work before anything else, and the message
// thread completes it afterwards; when the blocks stop for more than a second, the message
// thread applies what still waits.
TEST_F(HandOver, WhileAudioRunsTheNextBlockApplies)
{
    processor.prepareToPlay(44100.0, 256);
    block();
    hand();
    hand();
    EXPECT_EQ(applied.load(), 0);
    processor.serviceEngineWork();
    EXPECT_EQ(applied.load(), 0);

    std::thread audio([&] { block(); });
    audio.join();
    EXPECT_EQ(applied.load(), 2);
    EXPECT_NE(applier, std::this_thread::get_id());
    EXPECT_EQ(completions.load(), 0);
    processor.serviceEngineWork();
    EXPECT_EQ(completions.load(), 2);

    hand();
    processor.serviceEngineWork();
    EXPECT_EQ(applied.load(), 2); // audio counts as running for a second after a block
    processor.lastBlockEndMs = processor.lastBlockEndMs.load() - 2000;
    processor.blockRunning = true; // a block that takes its time
    EXPECT_TRUE(processor.audioRuns());
    processor.blockRunning = false;
    EXPECT_FALSE(processor.audioRuns());
    processor.serviceEngineWork();
    EXPECT_EQ(applied.load(), 3);
    EXPECT_EQ(completions.load(), 3);
}

// A new editor's first replies come through the hand-over: at once while no audio runs, so that
// its first tick has them, else with the next block's exchange. The view settings (505) start
// the short fade-in, the node views (510) fill the main view's elements.
TEST_F(HandOver, EditorOpeningRepliesArriveWithOrWithoutAudio)
{
    // With no display there is no render thread: the test installs what reached the view.
    const auto opened = [](VexoAudioProcessorEditor& e) {
        e.mainGui().mainView()->drainRenderQueue();
        return e.mainGui().getWindowFade() <= 1.05f && e.mainGui().mainView()->getNumElements() > 0;
    };
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor(processor.createEditorIfNeeded());
        auto& ours = dynamic_cast<VexoAudioProcessorEditor&>(*editor);
        EXPECT_TRUE(opened(ours));
        processor.editorBeingDeleted(editor.get());
    }

    processor.prepareToPlay(44100.0, 256);
    block();
    std::unique_ptr<juce::AudioProcessorEditor> editor(processor.createEditorIfNeeded());
    auto& ours = dynamic_cast<VexoAudioProcessorEditor&>(*editor);
    EXPECT_FALSE(opened(ours));
    block();
    ours.timerCallback();
    EXPECT_TRUE(opened(ours));
    processor.editorBeingDeleted(editor.get());
}

// Watches the resets the block processing hands the tree, and whether the blocks ever came more
// than a second apart (a restart, which resets the tree whatever the hand-over does).
class ResetCountingProcessor : public VexoAudioProcessor
{
public:
    std::atomic<int> resets{0};
    std::atomic<bool> stalled{false};

    void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override
    {
        const uint32_t now = juce::Time::getMillisecondCounter();
        if (lastStart != 0 && uint32_t(now - lastStart) > 1000u)
            stalled = true;
        lastStart = now;
        VexoAudioProcessor::processBlock(buffer, midi);
    }

protected:
    void syncTree(const Position& pos, bool resync, bool reset) override
    {
        resets += reset ? 1 : 0;
        VexoAudioProcessor::syncTree(pos, resync, reset);
    }

private:
    uint32_t lastStart = 0; // audio thread only
};

// The voice sings into the chain, the host's FREEZE parameter holds it, then silence follows.
// Meanwhile the message thread opens and closes the editor, pushes the values to the host and
// hands over work, again and again. No block is left untouched, nothing resets the tree after
// the first block, and the frozen voice holds at a steady level to the end. REVERB MIX stands at
// 0, as in the other freeze tests, so that the level is the freeze's alone: the Ambrelo's tail
// would otherwise decide it, for as long as nothing cuts it short.
TEST(HandOverWhileAudioRuns, EditorAndPushesLeaveTheHeldFreezeHolding)
{
    juce::ScopedJuceInitialiser_GUI juce;
    ResetCountingProcessor processor;
    constexpr double rate = 44100.0;
    constexpr int blockSize = 128;
    constexpr int voiceBlocks = 345;  // a second
    constexpr int freezeBlock = 240;  // while the voice sings
    constexpr int totalBlocks = 1200; // then 2.5 s of silence
    processor.prepareToPlay(rate, blockSize);
    juce::AudioProcessorParameter* freeze = processor.getParameters()[0];
    ASSERT_EQ(freeze->getName(64), "FREEZE");
    juce::AudioProcessorParameter* reverbMix = nullptr;
    for (auto* p : processor.getParameters())
        if (p->getName(64) == "REVERB MIX")
            reverbMix = p;
    ASSERT_NE(reverbMix, nullptr);
    reverbMix->setValue(0.0f);

    std::vector<float> out(size_t(totalBlocks) * blockSize);
    std::atomic<int> blocksDone{0};
    std::thread audio(
        [&]
        {
            juce::MidiBuffer midi;
            juce::AudioBuffer<float> b(2, blockSize);
            for (int k = 0; k < totalBlocks; ++k)
            {
                for (int i = 0; i < blockSize; ++i)
                {
                    const double n = double(k * blockSize + i);
                    const float x = k < voiceBlocks ? testsupport::harmonicVoice(n, rate) : 0.0f;
                    b.setSample(0, i, x);
                    b.setSample(1, i, x);
                }
                if (k == freezeBlock)
                    freeze->setValue(1.0f); // as the host automates it, between blocks
                processor.processBlock(b, midi);
                std::copy(b.getReadPointer(0), b.getReadPointer(0) + blockSize,
                          out.begin() + long(k) * blockSize);
                blocksDone = k + 1;
                std::this_thread::sleep_for(std::chrono::microseconds(100));
            }
        });

    while (blocksDone.load() < freezeBlock + 40)
        std::this_thread::yield();
    std::atomic<int> applied{0}, completions{0};
    std::thread::id applier;
    int rounds = 0;
    while (blocksDone.load() < totalBlocks - 40)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor(processor.createEditorIfNeeded());
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        dynamic_cast<VexoAudioProcessorEditor&>(*editor).timerCallback();
        processor.editorBeingDeleted(editor.get());
        editor.reset();
        processor.pushParametersToHost();
        processor.handToEngine(std::make_unique<CountingWork>(applied, completions, applier));
        processor.serviceEngineWork();
        ++rounds;
    }
    audio.join();
    if (processor.stalled.load())
        GTEST_SKIP() << "the machine held the audio thread back for more than a second";
    processor.lastBlockEndMs = processor.lastBlockEndMs.load() - 2000; // audio has stopped
    processor.serviceEngineWork();

    EXPECT_GE(rounds, 5);
    EXPECT_EQ(applied.load(), rounds);
    EXPECT_EQ(completions.load(), rounds);
    EXPECT_EQ(processor.untouchedBlocks.load(), 0);
    EXPECT_EQ(processor.resets.load(), 1); // the first block's
    EXPECT_EQ(freeze->getValue(), 1.0f);   // the pushes gave the host the engine's own value

    const double voice = testsupport::rms(out, size_t(80 * blockSize), size_t(160 * blockSize));
    ASSERT_GT(voice, 0.05);
    // From a few blocks into the silence to the end, in stretches of 64 blocks.
    std::vector<double> held;
    for (int k = voiceBlocks + 32; k + 64 <= totalBlocks; k += 64)
        held.push_back(testsupport::rms(out, size_t(k) * blockSize, 64 * blockSize));
    const auto [quietest, loudest] = std::minmax_element(held.begin(), held.end());
    EXPECT_GT(*quietest, 0.2 * voice) << "the held voice was lost";
    EXPECT_LT(20.0 * std::log10(*loudest / *quietest), 1.0);
}

} // namespace
