#pragma once

#include <atomic>
#include <chrono>
#include <thread>

// Who may touch the processor's side of the command road.
//
// The processor's side is: its end of both rings (popping `fromEditor`, pushing `toEditor`), the
// three batches, and the reply queues of the processor, the engine nodes and the effect units.
// The audio thread works on it in every block (the tree pass posts replies, the exchange moves
// them); the message thread needs it too: createEditor posts the editor's first replies and runs
// one exchange so that they arrive before the editor's first tick, and state and preset loads
// rebuild parts of the tree and post into its queues. None of this may overlap, and the audio
// thread must never wait.
//
// So the side is guarded by this gate, a flag that is either free or held:
// - The audio thread only ever tries it (AudioScope): at the start of the block it tries, and
//   when the message thread holds it the block skips everything that touches the tree and the
//   command road (the host's buffer passes untouched, as for a suspended block) and tries again
//   next block. It holds the gate through the exchange, the tree pass and the end-of-block drop.
// - The message thread takes it (MessageScope), waiting for the audio thread to finish its
//   block; it holds it across createEditor's replies and exchange, and across every state,
//   preset or teardown step that touches the tree or the batches. Nesting on the message thread
//   is allowed.
// - The editor's own 1 ms exchange does not take it: it works only on the other ends of the
//   rings, which the rings themselves keep safe.
// - While it holds the gate the audio thread takes no other lock, and in particular does not ask
//   the framework whether an editor exists: the framework holds its editor lock across the whole
//   of createEditor, which waits here, so the two would wait for each other. It reads the
//   exchange's own editor flag instead (CommandExchange::editorIsOpen), which createEditor sets
//   and the editor's teardown clears.
// Taking and releasing the gate are an acquire and a release, so whatever one holder did is
// visible to the next, whichever thread it runs on.
//
// Work that must leave the audio thread altogether (building a recorded shape, making a large
// buffer, writing a file) takes the other road, to the processor's background worker
// (engine/worker/BackgroundWorker.h). Its audio side is part of what this gate guards: whoever
// holds the gate posts there, cancels there and takes its results.
class ExchangeGate
{
public:
    ExchangeGate() = default;
    ExchangeGate(const ExchangeGate&) = delete;
    ExchangeGate& operator=(const ExchangeGate&) = delete;

    // Never waits.
    bool tryEnter() noexcept
    {
        bool expected = false;
        if (!busy.compare_exchange_strong(expected, true, std::memory_order_acquire,
                                          std::memory_order_relaxed))
            return false;
        owner.store(std::this_thread::get_id(), std::memory_order_relaxed);
        depth = 1;
        return true;
    }

    // Waits until the gate is free; re-entrant on the thread that holds it.
    void enter() noexcept
    {
        if (owner.load(std::memory_order_relaxed) == std::this_thread::get_id())
        {
            ++depth;
            return;
        }
        for (int attempt = 0; !tryEnter(); ++attempt)
        {
            if (attempt < 64)
                std::this_thread::yield();
            else
                std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
    }

    void leave() noexcept
    {
        if (--depth > 0)
            return;
        owner.store(std::thread::id(), std::memory_order_relaxed);
        busy.store(false, std::memory_order_release);
    }

    bool isHeldByCurrentThread() const noexcept
    {
        return owner.load(std::memory_order_relaxed) == std::this_thread::get_id();
    }

private:
    std::atomic<bool> busy{false};
    std::atomic<std::thread::id> owner{};
    int depth = 0; // only touched by the holder
};

// The audio thread's hold on the gate for one block.
class AudioScope
{
public:
    explicit AudioScope(ExchangeGate& g) noexcept : gate(g), held(g.tryEnter()) {}
    ~AudioScope()
    {
        if (held)
            gate.leave();
    }
    AudioScope(const AudioScope&) = delete;
    AudioScope& operator=(const AudioScope&) = delete;

    bool entered() const noexcept { return held; }

private:
    ExchangeGate& gate;
    const bool held;
};

// The message thread's hold on the gate.
class MessageScope
{
public:
    explicit MessageScope(ExchangeGate& g) noexcept : gate(g) { gate.enter(); }
    ~MessageScope() { gate.leave(); }
    MessageScope(const MessageScope&) = delete;
    MessageScope& operator=(const MessageScope&) = delete;

private:
    ExchangeGate& gate;
};
