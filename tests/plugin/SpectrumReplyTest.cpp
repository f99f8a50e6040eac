// The spectrum an open editor receives from the built-in chain: the voice sings, the host's
// FREEZE parameter holds it, silence follows. While the freeze holds, the bands show the held
// voice (strong low bands, weak high ones, well above the view's "nothing held" floor) and stand
// still from one reply to the next.

#include "plugin/VexoAudioProcessor.h"

#include "plugin/engine/EngineNode.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <numeric>
#include <vector>

namespace
{

struct SpectrumReply
{
    bool frozen;
    std::array<float, 32> bands;
};

TEST(SpectrumReply, TheHeldVoiceShowsInTheBandsAndStandsStill)
{
    juce::ScopedJuceInitialiser_GUI juce;
    VexoAudioProcessor processor;
    constexpr double rate = 44100.0;
    constexpr int blockSize = 256;
    constexpr int freezeBlock = 170; // about 1 s into the voice
    constexpr int silenceBlock = 200;
    constexpr int totalBlocks = 400;
    processor.prepareToPlay(rate, blockSize);
    processor.commandExchange().editorOpened();
    processor.root->setWaveformEnabled(true);
    juce::AudioProcessorParameter* freeze = processor.getParameters()[0];
    ASSERT_EQ(freeze->getName(64), "FREEZE");

    std::vector<SpectrumReply> silentReplies;
    juce::MidiBuffer midi;
    juce::AudioBuffer<float> b(2, blockSize);
    for (int k = 0; k < totalBlocks; ++k)
    {
        for (int i = 0; i < blockSize; ++i)
        {
            const float x = k < silenceBlock
                                ? testsupport::harmonicVoice(double(k * blockSize + i), rate)
                                : 0.0f;
            b.setSample(0, i, x);
            b.setSample(1, i, x);
        }
        if (k == freezeBlock)
            freeze->setValue(1.0f);
        processor.processBlock(b, midi);
        PostedCommand* r = nullptr;
        while (processor.toEditor().pop(r))
        {
            if (r != nullptr && r->id == ReplyId::spectrum && k >= silenceBlock + 20)
            {
                SpectrumReply s{r->ints[0] != 0, {}};
                const auto* bands = static_cast<const float*>(r->object);
                std::copy(bands, bands + 32, s.bands.begin());
                silentReplies.push_back(s);
            }
            discardUnseenCommand(r);
        }
    }
    processor.commandExchange().editorClosed();
    processor.releaseResources();

    ASSERT_GE(silentReplies.size(), 10u);
    for (const SpectrumReply& s : silentReplies)
    {
        ASSERT_TRUE(s.frozen);
        const float sum = std::accumulate(s.bands.begin(), s.bands.end(), 0.0f);
        // The view draws the halo only above this sum.
        ASSERT_GT(sum, 0.001f);
        const float low = *std::max_element(s.bands.begin(), s.bands.begin() + 4);
        const float high = *std::max_element(s.bands.begin() + 24, s.bands.end());
        EXPECT_GT(low, 10.0f * high) << "the voice's harmonics lie low";
    }
    for (size_t i = 1; i < silentReplies.size(); ++i)
        for (size_t k = 0; k < 32; ++k)
            EXPECT_NEAR(silentReplies[i].bands[k], silentReplies[0].bands[k],
                        0.05f * silentReplies[0].bands[k] + 1e-6f)
                << "reply " << i << " band " << k;
}

} // namespace
