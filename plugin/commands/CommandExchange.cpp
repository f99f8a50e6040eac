#include "plugin/commands/CommandExchange.h"

#include <algorithm>
#include <cassert>

namespace
{
void drain(CommandRing& ring)
{
    PostedCommand* r = nullptr;
    while (ring.pop(r))
        discardUnseenCommand(r);
}
} // namespace

CommandExchange::CommandExchange(Host& h)
    : host(h), outRing(std::make_unique<CommandRing>()), inRing(std::make_unique<CommandRing>())
{
    // A full ring's worth in each, so that an exchange never grows a batch on the audio thread.
    inboundBatch.reserve(CommandRing::capacity);
    outboundBatch.reserve(CommandRing::capacity);
    spillBatch.reserve(CommandRing::capacity);
}

CommandExchange::~CommandExchange()
{
    clearCommandBatches();
    drain(*inRing);
    drain(*outRing);
}

void CommandExchange::exchangeCommands(bool fromAudio)
{
    assert(exchangeGate.isHeldByCurrentThread());

    discardUnseenBatch(inboundBatch); // empty after every exchange; this only guards it
    const int64_t n = inRing->pending();
    for (int64_t i = 0; i < n; ++i)
    {
        PostedCommand* r = nullptr;
        if (inRing->pop(r) && r != nullptr)
            inboundBatch.push_back(r);
    }

    applyFloodGuard(inboundBatch, spillBatch);

    host.handleGuiCommands(inboundBatch);

    // A handler that keeps or frees a payload nulls it, so whatever is still attached is freed
    // here, including the payloads a handler would have taken from a command it skipped.
    discardUnseenBatch(inboundBatch);

    discardUnseenBatch(outboundBatch);

    host.gatherReplies(outboundBatch);

    if (fromAudio)
        dropRepliesWithoutEditor();

    const size_t m = std::min(outboundBatch.size(), static_cast<size_t>(outRing->freeSpace()));
    for (size_t i = 0; i < m; ++i)
        if (outboundBatch[i] != nullptr)
            outRing->push(outboundBatch[i]);
    for (size_t i = m; i < outboundBatch.size(); ++i)
        discardUnseenCommand(outboundBatch[i]);
    outboundBatch.clear();
}

void CommandExchange::clearCommandBatches()
{
    discardUnseenBatch(inboundBatch);
    discardUnseenBatch(outboundBatch);
    discardUnseenBatch(spillBatch);
}

void CommandExchange::dropRepliesWithoutEditor()
{
    if (editorIsOpen())
        return;
    host.gatherReplies(outboundBatch);
    discardUnseenBatch(outboundBatch);
}

void CommandExchange::discardUndeliveredReplies()
{
    drain(*outRing);
}

void CommandExchange::editorOpened()
{
    drain(*outRing);
    editorOpen.store(true, std::memory_order_release);
}

void CommandExchange::editorClosed()
{
    editorOpen.store(false, std::memory_order_release);
    drain(*outRing); // what a block pushes after this is freed by the next editorOpened
}
