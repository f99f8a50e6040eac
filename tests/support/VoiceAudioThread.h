// A host's audio thread for the tests that load, save or open editors while audio runs: the
// harmonic voice through processBlock, block after block with a pause between them, until
// stopped. afterBlock, when given, sees every processed block on that thread.
#pragma once

#include "tests/support/TestSignals.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace testsupport
{

class VoiceAudioThread
{
public:
    using BlockCheck = std::function<void(const juce::AudioBuffer<float>&)>;

    VoiceAudioThread(juce::AudioProcessor& processor, double rate, int blockSize,
                     std::chrono::microseconds pause, BlockCheck afterBlock = {})
        : thread([this, &processor, rate, blockSize, pause, afterBlock]
                 { run(processor, rate, blockSize, pause, afterBlock); })
    {
    }
    ~VoiceAudioThread() { stop(); }
    VoiceAudioThread(const VoiceAudioThread&) = delete;
    VoiceAudioThread& operator=(const VoiceAudioThread&) = delete;

    void stop()
    {
        stopping = true;
        if (thread.joinable())
            thread.join();
    }
    int blocks() const { return blocksDone.load(); }
    void waitForBlocks(int n) const
    {
        while (blocksDone.load() < n)
            std::this_thread::yield();
    }

private:
    void run(juce::AudioProcessor& processor, double rate, int blockSize,
             std::chrono::microseconds pause, const BlockCheck& afterBlock)
    {
        juce::MidiBuffer midi;
        juce::AudioBuffer<float> b(2, blockSize);
        for (int k = 0; !stopping.load(); ++k)
        {
            for (int i = 0; i < blockSize; ++i)
            {
                const float x = harmonicVoice(double(k * blockSize + i), rate);
                b.setSample(0, i, x);
                b.setSample(1, i, x);
            }
            processor.processBlock(b, midi);
            if (afterBlock)
                afterBlock(b);
            ++blocksDone;
            std::this_thread::sleep_for(pause);
        }
    }

    std::atomic<bool> stopping{false};
    std::atomic<int> blocksDone{0};
    std::thread thread; // last: it starts once the flags exist
};

} // namespace testsupport
