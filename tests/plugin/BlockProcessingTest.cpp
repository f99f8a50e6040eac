// The audio callback around the tree: sub-block split, transport resync, fade and reports.

#include "plugin/VexoAudioProcessor.h"

#include <gtest/gtest.h>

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
