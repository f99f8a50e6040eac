// The host's state calls from a thread of the host's choosing, while the audio thread runs and
// the message thread opens the editor and hands work over (ThreadSanitizer watches this test);
// and while the audio thread waits on a lock of the host's that the saving thread holds, as
// JUCE's VST2 hosting makes it wait. A state call waits for no block to come: it returns at
// once, and the audio thread goes on without a gap, a restart or an untouched block.
#include "gui/shell/VexoAudioProcessorEditor.h"
#include "plugin/VexoAudioProcessor.h"
#include "tests/support/StateCallBound.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

namespace
{

constexpr double rate = 44100.0;
constexpr int blockSize = 128;
using testsupport::msSince;
using testsupport::stateCallBoundMs;

// Counts the resets the block processing hands the tree.
class ResetCounting : public VexoAudioProcessor
{
public:
    std::atomic<int> resets{0};

protected:
    void syncTree(const Position& pos, bool resync, bool reset) override
    {
        resets += reset ? 1 : 0;
        VexoAudioProcessor::syncTree(pos, resync, reset);
    }
};

// The host's audio thread: before each block it takes the host's lock to set a parameter, as
// JUCE's VST2 hosting does, then runs the block outside it.
class HostAudio
{
public:
    HostAudio(VexoAudioProcessor& p, std::mutex& hostLock)
        : thread([this, &p, &hostLock] { run(p, hostLock); })
    {
    }
    ~HostAudio() { stop(); }
    void stop()
    {
        stopping = true;
        if (thread.joinable())
            thread.join();
    }
    int blocks() const { return done.load(); }

private:
    void run(VexoAudioProcessor& p, std::mutex& hostLock)
    {
        juce::AudioProcessorParameter* mix = p.getParameters()[1];
        juce::MidiBuffer midi;
        juce::AudioBuffer<float> b(2, blockSize);
        for (int k = 0; !stopping.load(); ++k)
        {
            {
                const std::lock_guard<std::mutex> automation(hostLock);
                mix->setValue(0.25f + 0.5f * float((k / 20) % 2));
            }
            for (int i = 0; i < blockSize; ++i)
            {
                const float x = testsupport::harmonicVoice(double(k * blockSize + i), rate);
                b.setSample(0, i, x);
                b.setSample(1, i, x);
            }
            p.processBlock(b, midi);
            ++done;
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
    }

    std::atomic<bool> stopping{false};
    std::atomic<int> done{0};
    std::thread thread;
};

TEST(StateCallThreads, SavesAndLoadsFromTheHostsThreadsWaitForNoBlock)
{
    juce::ScopedJuceInitialiser_GUI juce;
    ResetCounting processor;
    juce::MemoryBlock initial;
    processor.getStateInformation(initial);
    processor.prepareToPlay(rate, blockSize);

    std::mutex hostLock;
    HostAudio audio(processor, hostLock);
    while (audio.blocks() < 10)
        std::this_thread::yield();

    // The host's own thread saves and loads, holding the lock its audio thread waits on.
    std::atomic<double> slowest{0.0};
    std::atomic<int> calls{0};
    std::atomic<bool> differs{false};
    std::thread host(
        [&]
        {
            for (int round = 0; round < 30; ++round)
            {
                // A host saves now and then, not back to back: between two rounds its audio
                // thread gets the lock (a mutex need not hand it over on its own).
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                const std::lock_guard<std::mutex> chunkCall(hostLock);
                juce::MemoryBlock state;
                auto start = std::chrono::steady_clock::now();
                processor.getStateInformation(state);
                slowest = std::max(slowest.load(), msSince(start));
                start = std::chrono::steady_clock::now();
                processor.setStateInformation(initial.getData(), int(initial.getSize()));
                slowest = std::max(slowest.load(), msSince(start));
                calls += 2;
                if (state.getSize() <= 8)
                    differs = true;
            }
        });

    // Meanwhile the message thread opens and closes the editor and hands work over.
    int rounds = 0;
    while (calls.load() < 60)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor(processor.createEditorIfNeeded());
        dynamic_cast<VexoAudioProcessorEditor&>(*editor).timerCallback();
        processor.pushParametersToHost();
        processor.serviceEditorCommands();
        processor.editorBeingDeleted(editor.get());
        editor.reset();
        processor.serviceEngineWork();
        ++rounds;
    }
    host.join();
    const int blocks = audio.blocks();
    audio.stop();
    processor.finishEngineWork();
    processor.releaseResources();

    EXPECT_GT(rounds, 0);
    EXPECT_GT(blocks, 10);
    EXPECT_FALSE(differs.load());
    EXPECT_LT(slowest.load(), stateCallBoundMs);
    EXPECT_EQ(processor.untouchedBlocks.load(), 0);
    EXPECT_EQ(processor.resets.load(), 1); // the first block's, and no restart after it
}

} // namespace
