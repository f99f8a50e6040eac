/*
 * Runs CommandExchange against a fake host on one thread, then tries its gate with real threads.
 * Commands are pushed into the fromEditor ring and reach the host's handler during an exchange;
 * replies are posted to the host's queues, gathered in the same exchange and popped from the
 * toEditor ring. Whether the editor is open decides what becomes of the replies, so the fixture
 * opens it first. Exchanges here run with the gate held, and whoever pops a record has to free it.
 */
#include "plugin/commands/CommandExchange.h"
#include "plugin/commands/PostCommand.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace
{
// Stands in for the processor: its own queue, a flat list of tree queues, a recording handler.
struct FakeProcessor : CommandExchange::Host
{
    POST_COMMAND own;
    POST_COMMAND rootNode;
    POST_COMMAND unit;
    // Holds ints[0] of the commands in the order they were run, which lets a test see both gaps
    // and swaps.
    std::vector<int32_t> handled;

    // moveCommandsTo appends, so the order of these calls is the order in which the queues'
    // replies reach the editor.
    void gatherReplies(CommandBatch& out) override
    {
        own.moveCommandsTo(out);
        rootNode.moveCommandsTo(out);
        unit.moveCommandsTo(out);
    }
    void handleGuiCommands(CommandBatch& inbound) override
    {
        // Clearing live marks a command as done. The record is not deleted here; it still belongs
        // to the batch.
        for (auto* r : inbound)
            if (r->live)
            {
                handled.push_back(r->ints[0]);
                r->live = 0;
            }
    }
};

struct ExchangeFixture : ::testing::Test
{
    // Must stay declared before ex: members are destroyed in reverse order, so the exchange goes
    // while its host still exists.
    FakeProcessor proc;
    std::unique_ptr<CommandExchange> ex = std::make_unique<CommandExchange>(proc);

    ExchangeFixture() { ex->editorOpened(); }

    void sendCommands(int count, int firstSeq = 0)
    {
        for (int i = 0; i < count; ++i)
        {
            auto* r = new PostedCommand();
            r->kind = 1;
            r->id = CommandId::selectForBlockEdit;
            r->ints[0] = firstSeq + i;
            ASSERT_TRUE(ex->fromEditor().push(r));
        }
    }
    // The flag merely tells the exchange which side is calling; the call itself runs on the test's
    // thread in either case.
    void exchange(bool fromAudio = true)
    {
        MessageScope hold(ex->gate());
        ex->exchangeCommands(fromAudio);
    }
    // The editor's side: takes every reply and returns (id, int0) pairs.
    std::vector<std::pair<int32_t, int32_t>> receive()
    {
        std::vector<std::pair<int32_t, int32_t>> got;
        PostedCommand* r = nullptr;
        // The pair is copied before the record is freed. Nobody here takes a payload out, so the
        // discard for unseen records is the right one.
        while (ex->toEditor().pop(r))
        {
            got.emplace_back(r->id, r->ints[0]);
            discardUnseenCommand(r);
        }
        return got;
    }
};
} // namespace

TEST_F(ExchangeFixture, FloodGuardKeepsOnlyTheNewestCommandsInOrder)
{
    struct Case
    {
        int pending;
        int firstRun;
    };
    // Up to 16384 waiting commands all run. One more and the oldest 16383 are skipped: of 16385
    // just numbers 16383 and 16384 run, and of 32768 the last 16385 do.
    for (const Case c : {Case{1, 0}, Case{16384, 0}, Case{16385, 16383}, Case{32768, 16383}})
    {
        proc.handled.clear();
        sendCommands(c.pending);
        exchange();
        ASSERT_EQ(static_cast<int>(proc.handled.size()), c.pending - c.firstRun) << c.pending;
        for (size_t i = 0; i < proc.handled.size(); ++i)
            ASSERT_EQ(proc.handled[i], c.firstRun + static_cast<int>(i)) << c.pending;
        // Skipped commands have left the ring as well; they are not kept back for the next
        // exchange.
        EXPECT_EQ(ex->fromEditor().pending(), 0);
        EXPECT_EQ(ex->inboundCount() + ex->outboundCount() + ex->spillCount(), 0u);
    }
}

TEST_F(ExchangeFixture, RepliesTravelInGatheringOrder)
{
    // Posted out of gathering order: the own queue comes out first with its two meters in posting
    // order, then rootNode, then unit. The text reply sets no int, hence its 0.
    proc.rootNode.postInt(0, ReplyId::generatorSelection, GeneratorAddress::zero(), 2);
    proc.own.postInt(0, ReplyId::inputMeter, GeneratorAddress::zero(), 1);
    proc.unit.postBlock(0, ReplyId::parameterText, GeneratorAddress::zero(), makeTextBlock("3 ms"));
    proc.own.postInt(0, ReplyId::outputMeter, GeneratorAddress::zero(), 1);
    exchange();
    const std::vector<std::pair<int32_t, int32_t>> want = {{ReplyId::inputMeter, 1},
                                                           {ReplyId::outputMeter, 1},
                                                           {ReplyId::generatorSelection, 2},
                                                           {ReplyId::parameterText, 0}};
    EXPECT_EQ(receive(), want);
}

TEST_F(ExchangeFixture, BurstBeyondFreeSpaceDeliversExactlyTheFreeSpace)
{
    // These replies carry -1, which sets them apart from the burst, numbered from 0.
    const int alreadyWaiting = 1000;
    for (int i = 0; i < alreadyWaiting; ++i)
        proc.own.postInt(0, ReplyId::inputMeter, GeneratorAddress::zero(), -1);
    exchange();
    ASSERT_EQ(ex->toEditor().pending(), alreadyWaiting);

    // With 32768 slots and 1000 taken, room is 31768; the loop then posts 32268 replies, 500 too
    // many.
    const int64_t room = ex->toEditor().freeSpace();
    const float bands[32] = {};
    for (int i = 0; i < room + 500; ++i) // payloads of the overflow must be freed, not leaked
        proc.own.postRefInt(0, ReplyId::spectrum, GeneratorAddress::zero(), i,
                            makeSpectrumPayload(bands));
    exchange();

    EXPECT_EQ(ex->toEditor().freeSpace(), 0);
    // The 500 that found no slot do not stay in the outbound batch.
    EXPECT_EQ(ex->outboundCount(), 0u);
    const auto got = receive();
    ASSERT_EQ(static_cast<int64_t>(got.size()), alreadyWaiting + room);
    for (int i = 0; i < alreadyWaiting; ++i)
        ASSERT_EQ(got[i].second, -1);
    // Here the oldest of the burst get through and the newest are lost, the reverse of what
    // happens to a flood of commands.
    for (int64_t i = 0; i < room; ++i)
        ASSERT_EQ(got[alreadyWaiting + i],
                  std::make_pair(ReplyId::spectrum, static_cast<int32_t>(i)));
}

TEST_F(ExchangeFixture, WithoutAnEditorNothingPostedInABlockOutlivesIt)
{
    ex->editorClosed();
    EXPECT_FALSE(ex->editorIsOpen());
    const float bands[32] = {};
    // Covers a plain record, two object payloads and a text block, spread over two queues.
    auto postBlockReplies = [&]
    {
        proc.own.postFloatInt(0, ReplyId::inputMeter, GeneratorAddress::zero(), 0.5f, 0);
        proc.own.postRef(0, ReplyId::valueReport, GeneratorAddress::zero(), makeValuePayload(0.1f));
        proc.own.postRef(0, ReplyId::spectrum, GeneratorAddress::zero(),
                         makeSpectrumPayload(bands));
        proc.rootNode.postBlock(0, ReplyId::instanceName, GeneratorAddress::zero(),
                                makeTextBlock("Root", 128));
    };

    // Repeated so that anything left by one block would show up in the next.
    for (int block = 0; block < 3; ++block)
    {
        MessageScope hold(ex->gate()); // a block holds the gate from start to end
        ex->clearCommandBatches();
        postBlockReplies(); // posted before the exchange
        ex->exchangeCommands(true);
        postBlockReplies(); // posted by the tree pass after it
        // The second set was posted after the exchange had gathered, so without this call it would
        // still sit in the queues.
        ex->dropRepliesWithoutEditor();

        EXPECT_EQ(ex->toEditor().pending(), 0);
        EXPECT_EQ(proc.own.queuedCount() + proc.rootNode.queuedCount(), 0u);
        EXPECT_EQ(ex->inboundCount() + ex->outboundCount() + ex->spillCount(), 0u);
    }

    // An exchange off the audio thread never drops; opening an editor frees what is left over
    // and lets the audio thread's replies through.
    proc.own.postId(ReplyId::selectionEnded);
    // With false the reply enters the ring although no editor is open, and the next opening has to
    // clear it.
    exchange(false);
    EXPECT_EQ(ex->toEditor().pending(), 1);
    ex->editorOpened();
    EXPECT_EQ(ex->toEditor().pending(), 0);
    proc.own.postId(ReplyId::blockEditMode);
    exchange(true);
    const std::vector<std::pair<int32_t, int32_t>> want = {{ReplyId::blockEditMode, 0}};
    EXPECT_EQ(receive(), want);
}

TEST_F(ExchangeFixture, CommandsStillRunWithoutAnEditorAndStaleRepliesCanBeDropped)
{
    ex->editorClosed();
    // A closed editor stops replies, not commands: these three must still reach the handler.
    sendCommands(3);
    exchange();
    EXPECT_EQ(proc.handled.size(), 3u);

    ex->editorOpened();
    proc.own.postRef(0, ReplyId::valueReport, GeneratorAddress::zero(), makeValuePayload(1.0f));
    proc.own.postId(ReplyId::selectionEnded);
    exchange();
    // Makes sure both replies, one of them with a payload, really wait in the ring before closing
    // has to empty it.
    ASSERT_EQ(ex->toEditor().pending(), 2);
    ex->editorClosed(); // before the editor took them
    EXPECT_EQ(ex->toEditor().pending(), 0);
    ex->editorOpened();

    // Whatever is left in rings and queues when the processor goes is freed with it.
    proc.own.postRef(0, ReplyId::valueReport, GeneratorAddress::zero(), makeValuePayload(1.0f));
    exchange();
    // No exchange follows, so at the reset commands wait in one ring and a reply in the other.
    // Nothing is asserted about them; a leak checker has to notice a miss.
    sendCommands(2);
    ex.reset();
}

TEST(ExchangeGate, AudioThreadSkipsWhileTheMessageThreadHoldsIt)
{
    ExchangeGate gate;
    // Tries the gate from a thread of its own, because the calling thread may be the holder. The
    // join comes before entered is read, so a plain bool will do.
    auto audioTry = [&]
    {
        bool entered = false;
        std::thread t(
            [&]
            {
                AudioScope s(gate);
                entered = s.entered();
            });
        t.join();
        return entered;
    };

    {
        MessageScope outer(gate);
        EXPECT_TRUE(gate.isHeldByCurrentThread());
        {
            MessageScope nested(gate);
        }
        // Leaving the nested scope must not release the outer hold.
        EXPECT_TRUE(gate.isHeldByCurrentThread());
        EXPECT_FALSE(audioTry());
    }
    EXPECT_FALSE(gate.isHeldByCurrentThread());
    EXPECT_TRUE(audioTry());

    // The message thread waits for the audio thread's block to end.
    std::atomic<bool> inBlock{false}, release{false}, messageDone{false};
    std::thread audio(
        [&]
        {
            AudioScope s(gate);
            ASSERT_TRUE(s.entered());
            inBlock = true;
            while (!release)
                std::this_thread::yield();
            EXPECT_FALSE(messageDone.load());
        });
    // The message thread may start only once the audio thread is inside, or it could take the gate
    // first.
    while (!inBlock)
        std::this_thread::yield();
    std::thread message(
        [&]
        {
            MessageScope s(gate);
            messageDone = true;
        });
    // Gives the message thread time to reach the gate. If it is slower than that, the check below
    // still holds, so a busy machine cannot fail the test.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(messageDone.load());
    release = true;
    audio.join();
    message.join();
    EXPECT_TRUE(messageDone.load());
}
