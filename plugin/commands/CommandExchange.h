#pragma once

#include "plugin/commands/CommandRing.h"
#include "plugin/commands/ExchangeGate.h"
#include "plugin/commands/PostedCommand.h"

#include <atomic>
#include <memory>

// The processor's side of the command road: both rings, the three batches of one exchange and
// the gate that keeps the exchange on one thread at a time (see ExchangeGate.h).
class CommandExchange
{
public:
    // What the exchange needs of the processor.
    class Host
    {
    public:
        virtual ~Host() = default;
        // Moves every queued reply into `out`: the processor's own queue first, then the tree's
        // queues in depth-first order.
        virtual void gatherReplies(CommandBatch& out) = 0;
        // Carries out the live commands of the batch; the exchange deletes them afterwards.
        virtual void handleGuiCommands(CommandBatch& inbound) = 0;
    };

    explicit CommandExchange(Host& host);
    ~CommandExchange(); // frees every record still in a ring or a batch
    CommandExchange(const CommandExchange&) = delete;
    CommandExchange& operator=(const CommandExchange&) = delete;

    // The editor pops `toEditor` and pushes `fromEditor`.
    CommandRing& toEditor() { return *outRing; }
    CommandRing& fromEditor() { return *inRing; }

    ExchangeGate& gate() { return exchangeGate; }

    // The calls below need the gate held by the calling thread.

    // One exchange: takes the editor's commands, runs them, and sends the gathered replies.
    // With fromAudio, replies are dropped when there is no editor.
    void exchangeCommands(bool fromAudio);
    void clearCommandBatches();
    // Without an editor, gathers and frees every queued reply, so that nothing posted in a block
    // outlives it.
    void dropRepliesWithoutEditor();

    // Whether an editor takes the replies. The audio thread asks this instead of the framework:
    // the framework holds its editor lock through the whole of createEditor, which waits for the
    // gate, so a block that held the gate and then asked the framework would never finish.
    bool editorIsOpen() const { return editorOpen.load(std::memory_order_acquire); }

    // From createEditor, before the new editor exists: frees replies an earlier editor left in
    // `toEditor` and lets replies through again.
    void editorOpened();
    // From the editor's teardown, after its timer stopped: stops replies and frees those it
    // left in `toEditor`.
    void editorClosed();

    // Frees replies still waiting in `toEditor`. Only while no editor is consuming them.
    void discardUndeliveredReplies();

    size_t inboundCount() const { return inboundBatch.size(); }
    size_t outboundCount() const { return outboundBatch.size(); }
    size_t spillCount() const { return spillBatch.size(); }

private:
    Host& host;
    ExchangeGate exchangeGate;
    std::unique_ptr<CommandRing> outRing;
    std::unique_ptr<CommandRing> inRing;
    CommandBatch inboundBatch;
    CommandBatch outboundBatch;
    CommandBatch spillBatch;
    std::atomic<bool> editorOpen{false};
};
