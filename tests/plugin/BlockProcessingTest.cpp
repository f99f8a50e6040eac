// The audio callback around the tree: sub-block split, transport resync, fade and reports.

#include "plugin/VexoAudioProcessor.h"

#include "engine/modules/NoiseBleachModule.h"
#include "engine/units/FxTypeIds.h"
#include "engine/units/FxUnit.h"
#include "plugin/engine/EngineNode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

namespace
{

// Watches what the callback hands to the tree.
class SpyProcessor : public VexoAudioProcessor
{
public:
    struct Sync
    {
        bool resync, reset;
        double bpm;
        int numerator, denominator;
        juce::int64 timeInSamples;
    };

    std::vector<std::pair<int, int>> subBlocks; // offset, count
    std::vector<Sync> syncs;

protected:
    void processSubBlock(Position& pos, float* left, float* right, juce::MidiBuffer& midi,
                         int offset, int count) override
    {
        subBlocks.emplace_back(offset, count);
        VexoAudioProcessor::processSubBlock(pos, left, right, midi, offset, count);
    }

    void syncTree(const Position& pos, bool resync, bool reset) override
    {
        syncs.push_back({resync, reset, pos.bpm, pos.timeSigNumerator, pos.timeSigDenominator,
                         pos.timeInSamples});
        VexoAudioProcessor::syncTree(pos, resync, reset);
    }
};

// A transport the test moves by hand.
class ManualPlayHead : public juce::AudioPlayHead
{
public:
    double bpm = 100.0;
    juce::int64 samples = 0;
    bool playing = true;

    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setBpm(bpm);
        info.setTimeSignature(TimeSignature{3, 4});
        info.setTimeInSamples(samples);
        info.setTimeInSeconds(double(samples) / 44100.0);
        info.setPpqPosition(double(samples) / 44100.0 * bpm / 60.0);
        info.setIsPlaying(playing);
        return info;
    }
};

class BlockProcessing : public ::testing::Test
{
protected:
    juce::ScopedJuceInitialiser_GUI juce;
    SpyProcessor processor;
    juce::MidiBuffer midi;

    void SetUp() override { processor.prepareToPlay(44100.0, 4096); }

    void run(int n)
    {
        juce::AudioBuffer<float> buffer(2, n);
        buffer.clear();
        for (int i = 0; i < n; ++i)
            buffer.setSample(0, i, 0.1f);
        processor.processBlock(buffer, midi);
    }

    // Takes every reply the editor would receive and counts those with this id.
    int takeReplies(int id)
    {
        int found = 0;
        PostedCommand* record = nullptr;
        while (processor.toEditor().pop(record))
        {
            found += record->id == id ? 1 : 0;
            discardUnseenCommand(record);
        }
        return found;
    }
};

TEST_F(BlockProcessing, BlocksSplitIntoSubBlocksOfAtMost64)
{
    const std::vector<std::pair<int, std::vector<std::pair<int, int>>>> cases = {
        {150, {{0, 64}, {64, 64}, {128, 22}}},
        {64, {{0, 64}}},
        {63, {{0, 63}}},
        {1, {{0, 1}}},
        {0, {}},
    };
    for (const auto& [n, expected] : cases)
    {
        processor.subBlocks.clear();
        run(n);
        EXPECT_EQ(processor.subBlocks, expected) << n;
    }
}

TEST_F(BlockProcessing, EmptyBlockStillExchangesAndTicks)
{
    auto* command = new PostedCommand();
    command->kind = 1;
    command->id = CommandId::select;
    ASSERT_TRUE(processor.fromEditor().push(command));
    processor.lastTickMs = juce::Time::getApproximateMillisecondCounter() - 1000;

    run(0);

    PostedCommand* left = nullptr;
    EXPECT_FALSE(processor.fromEditor().pop(left)); // taken by the exchange
    EXPECT_LT(juce::Time::getApproximateMillisecondCounter() - processor.lastTickMs, 100u);
    EXPECT_TRUE(processor.subBlocks.empty());
}

TEST_F(BlockProcessing, TransportResyncRules)
{
    ManualPlayHead head;
    processor.setPlayHead(&head);

    run(64); // first block: restart and a tempo change from 0
    head.samples += 64;
    run(64); // steady
    head.samples = 0;
    run(64); // jumped back
    head.samples += 64;
    head.playing = false;
    run(64); // a stop alone
    head.playing = true;
    run(64); // starting counts as a jump

    ASSERT_EQ(processor.syncs.size(), 5u);
    const std::pair<bool, bool> expected[] = {
        {true, true}, {false, false}, {true, false}, {false, false}, {true, false}};
    for (size_t i = 0; i < 5; ++i)
    {
        EXPECT_EQ(processor.syncs[i].resync, expected[i].first) << i;
        EXPECT_EQ(processor.syncs[i].reset, expected[i].second) << i;
    }
    EXPECT_EQ(processor.syncs[0].bpm, 100.0);
    EXPECT_EQ(processor.syncs[0].numerator, 3);

    processor.setPlayHead(nullptr);
}

TEST_F(BlockProcessing, WithoutAPlayHeadTheTreeSees120Bpm44Standing)
{
    for (int i = 0; i < 4; ++i)
        run(256);
    ASSERT_EQ(processor.syncs.size(), 4u);
    for (const auto& s : processor.syncs)
    {
        EXPECT_EQ(s.bpm, 120.0);
        EXPECT_EQ(s.numerator, 4);
        EXPECT_EQ(s.denominator, 4);
        EXPECT_EQ(s.timeInSamples, 0);
    }
    // Only the first block resyncs.
    EXPECT_TRUE(processor.syncs[0].resync);
    EXPECT_FALSE(processor.syncs[1].resync);
}

TEST_F(BlockProcessing, FadeOpensIn5Ms)
{
    EXPECT_EQ(processor.fade, 0.0f);
    run(200); // 4.5 ms
    EXPECT_GT(processor.fade, 0.85f);
    EXPECT_LT(processor.fade, 1.0f);
    run(21); // 221 samples: 5.01 ms
    EXPECT_EQ(processor.fade, 1.0f);
}

// Two processors on the same input and the same transport: `fading` runs its fade, `open`
// has its fade held open before every host block, so it gives the processed signal alone. Both
// run the same tree, so they process alike; the fade only mixes after the tree.
class FadeTwins
{
public:
    explicit FadeTwins(double rate) : rate(rate)
    {
        for (auto* p : {&fading, &open})
        {
            p->setPlayHead(&head);
            p->prepareToPlay(rate, 512);
        }
    }
    ~FadeTwins()
    {
        fading.setPlayHead(nullptr);
        open.setPlayHead(nullptr);
    }

    // A different signal on each channel.
    float input(int ch, juce::int64 i) const
    {
        const double w = 2.0 * 3.14159265358979 * double(i) / rate;
        return float(0.3 * std::sin(220.0 * w + ch) + 0.2 * std::sin((1330.0 + 90 * ch) * w));
    }

    // Runs n samples in host blocks of `block`; out, processed and dry take the samples of both
    // channels in turn (index 2i the left, 2i + 1 the right).
    void run(int n, int block)
    {
        out.clear();
        processed.clear();
        dry.clear();
        for (int done = 0; done < n; done += block)
        {
            const int len = std::min(block, n - done);
            juce::AudioBuffer<float> a(2, len), b(2, len);
            for (int i = 0; i < len; ++i)
                for (int ch = 0; ch < 2; ++ch)
                {
                    const float x = input(ch, head.samples + i);
                    dry.push_back(x);
                    a.setSample(ch, i, x);
                    b.setSample(ch, i, x);
                }
            open.fade = 1.0f;
            fading.processBlock(a, midi);
            open.processBlock(b, midi);
            for (int i = 0; i < len; ++i)
                for (int ch = 0; ch < 2; ++ch)
                {
                    out.push_back(a.getSample(ch, i));
                    processed.push_back(b.getSample(ch, i));
                }
            head.samples += len;
        }
    }

    // Every sample of the last run against (1 - fade) x dry + fade x processed, the fade
    // starting at `fade` and moving by `step` after each sample, held within 0 and 1.
    void expectMix(float fade, float step) const
    {
        double largestGap = 0.0; // between processed and dry: what the fade has to bridge
        for (size_t i = 0; i < dry.size() / 2; ++i)
        {
            for (size_t ch = 0; ch < 2; ++ch)
            {
                const size_t j = 2 * i + ch;
                const double expected = (1.0 - fade) * dry[j] + double(fade) * processed[j];
                ASSERT_NEAR(out[j], expected, 1e-5)
                    << "sample " << i << ", channel " << ch << ", fade " << fade;
                largestGap = std::max(largestGap, std::abs(double(processed[j]) - dry[j]));
            }
            fade = std::min(1.0f, std::max(0.0f, fade + step));
        }
        EXPECT_GT(largestGap, 0.1) << "the chain must change the signal for the mix to show";
    }

    double rate;
    ManualPlayHead head;
    VexoAudioProcessor fading;
    VexoAudioProcessor open;
    juce::MidiBuffer midi;
    std::vector<float> out, processed, dry;
};

// The audio of the fade-in: each sample is (1 - fade) x dry + fade x processed, the fade
// starting at 0 and stepping by 0.2 x the sample period in ms after each sample, so that it is
// open after 5 ms. The fade is closed by hand after a warm-up, so that whatever the first blocks
// after prepare do is over.
TEST(BlockProcessingFade, FadeInMixesDryAndProcessedByTheFade)
{
    juce::ScopedJuceInitialiser_GUI juce;
    for (const double rate : {44100.0, 96000.0})
    {
        SCOPED_TRACE(rate);
        FadeTwins twins(rate);
        twins.head.bpm = 120.0;
        // Host blocks of 150 samples: the fade runs across sub-blocks of 64, 64 and 22.
        const int block = 150;
        twins.run(20 * block, block);
        twins.run(block, block);
        ASSERT_EQ(twins.out, twins.processed) << "the twins do not process alike";

        twins.fading.fade = 0.0f;
        const int fadeSamples = int(std::ceil(5.0 * rate / 1000.0));
        twins.run(fadeSamples + block, block);
        twins.expectMix(0.0f, float(1000.0 / rate) * 0.2f);
        EXPECT_EQ(twins.fading.fade, 1.0f);
    }
}

// When the processor follows the host's stop, the fade closes over 100 ms by the same mix, the
// fade stepping down by 0.01 x the sample period in ms. One-sample host blocks let the open twin
// stay fully open, sample by sample.
TEST(BlockProcessingFade, FadeOutOnAHostStopMixesByTheFade)
{
    juce::ScopedJuceInitialiser_GUI juce;
    const double rate = 44100.0;
    FadeTwins twins(rate);
    twins.head.bpm = 120.0;
    twins.fading.followHostStop = true;
    twins.open.followHostStop = true;
    twins.run(3000, 1);
    twins.run(100, 1);
    ASSERT_EQ(twins.fading.fade, 1.0f);
    ASSERT_EQ(twins.out, twins.processed) << "the twins do not process alike";

    twins.head.playing = false;
    const float step = float(1000.0 / rate) * 0.01f;
    int fadeSamples = 0; // 100 ms, give or take the rounding of the steps
    for (float f = 1.0f; f > 0.0f; f -= step)
        ++fadeSamples;
    ASSERT_NEAR(fadeSamples, 0.1 * rate, 2.0);
    twins.run(fadeSamples, 1);
    ASSERT_TRUE(twins.fading.followHostStop);
    twins.expectMix(1.0f, -step);
    EXPECT_EQ(twins.fading.fade, 0.0f);
}

TEST_F(BlockProcessing, ValueReportEveryFifthSubBlockWithoutBacklog)
{
    processor.commandExchange().editorOpened();
    takeReplies(ReplyId::valueReport);

    int reports = 0;
    const int blocks = 100;
    for (int b = 0; b < blocks; ++b)
    {
        run(1024);
        EXPECT_LE(processor.reportMs, 7.0);
        reports += takeReplies(ReplyId::valueReport);
    }
    // The first block's reports travel in the next block's exchange.
    run(0);
    reports += takeReplies(ReplyId::valueReport);

    const double ms = blocks * 1024 * 1000.0 / 44100.0;
    const int subBlocks = blocks * 16;
    EXPECT_NEAR(reports, ms / 7.0, 2.0);
    EXPECT_NEAR(double(subBlocks) / reports, 4.8, 0.2);
    processor.commandExchange().editorClosed();
}

TEST_F(BlockProcessing, NoEditorNoRepliesSurviveABlock)
{
    for (int b = 0; b < 10; ++b)
        run(1024);
    EXPECT_EQ(takeReplies(ReplyId::valueReport), 0);
    EXPECT_EQ(processor.queuedCount(), 0u);
}

} // namespace

// The host block's third and fourth channels reach the units as the auxiliary pair, at each
// sub-block's offset: a Noise Bleach unit fades them and puts the noise it removed on them. With
// only three channels there is no pair, and the third channel is left alone.
TEST_F(BlockProcessing, FourthChannelMakesTheAuxiliaryPair)
{
    std::vector<ShapeGeneratorEngine*> shared;
    juce::XmlElement entry("FX");
    entry.setAttribute("ID_SG", FxTypeId::noiseBleach);
    entry.setAttribute("ID_LV", -1);
    entry.setAttribute("ID_FX", 0);
    auto* child = new EngineNode(0, -1, 0, &processor.curveTable, &shared, nullptr);
    child->unit = new FxUnit(&entry, 44100.0, 0, false, &processor.curveTable);
    processor.root->children->push_back(child);
    processor.root->prepare(44100.0, 0);
    processor.root->rebuild(false);

    for (int channels : {3, 4})
    {
        SCOPED_TRACE(channels);
        juce::AudioBuffer<float> buffer(channels, 300);
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < 300; ++i)
                buffer.setSample(c, i, 0.25f * std::sin(0.01f * float(i * (c + 1))) + 0.01f);
        const juce::AudioBuffer<float> in(buffer);
        processor.processBlock(buffer, midi);
        int changed = 0;
        for (int c = 2; c < channels; ++c)
            for (int i = 0; i < 300; ++i)
                changed += buffer.getSample(c, i) != in.getSample(c, i) ? 1 : 0;
        if (channels == 3)
            EXPECT_EQ(changed, 0);
        else
            EXPECT_GT(changed, 500); // past the first sub-block too
    }
}
