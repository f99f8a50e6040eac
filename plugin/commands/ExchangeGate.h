#pragma once

#include <atomic>
#include <cassert>
#include <chrono>
#include <cstdint>
#include <memory>
#include <thread>

// How work crosses between the message thread and the audio thread. This is the one scheme for
// it: the command exchange, the editor's opening and teardown, the push of values to the host,
// state and preset loads and saves (plugin/state/EngineState.h), and every editor command that
// is carried out off the audio thread all go through it.
//
// What is guarded. The engine side of the processor: the processing tree (nodes, units,
// generators, engines, the display list and the engine side of the host-parameter list) and the
// processor's side of the command road (its end of both rings, the three batches of an exchange,
// and the reply queues of the processor, the nodes and the units). The audio thread works on it
// in every block; none of it may change while a block runs, and a block must never wait or be
// left dry.
//
// The hand-over. Message-thread work on the engine side is an EngineWork: the message thread
// prepares it in full (reads files, parses, builds new trees, allocates whatever the work will
// need) and posts it into the gate's mailbox. The audio thread, at the start of its next block
// and before anything else touches the engine side, applies every posted work in posting order
// (EngineWork::apply) and passes each one back; the message thread later takes them back, in the
// same order, runs EngineWork::completed, which passes results on (to the host, to the editor),
// and deletes them, which frees what apply left behind in them (a replaced tree, for instance).
// So the tree never runs while another thread changes it, and nothing is freed on the audio
// thread. Work that the message thread prepares from the engine side as it stands (an editor's
// library edit copies the library it edits) is prepared only once every work posted before it
// has been applied, so that it never copies what an earlier work (a state load) is about to
// replace, and its result lands after theirs. Work that needs what the audio thread changes in
// every block (positions: the tree rebuilt for an attached control generator) first posts a
// step of its own that copies it into room made beforehand, allocating nothing, waits for it to
// come back, builds from the copy and then posts the work that swaps the result in.
//
// Ownership of a work: the message thread creates it and hands it to post(), which takes it;
// from then on only the holder of the gate touches it (apply, once, on whichever thread holds
// the gate), until the message thread gets it back from reclaim(), which completes and deletes
// it. The mailbox's posting side is the message thread's alone; a state call on another thread
// posts nothing: it applies its step itself, under the gate, and passes its results on itself. apply() runs with the gate held,
// must not wait, lock, touch files or free anything; what it takes out of the engine it keeps in
// the work, for the work's destructor; like every poster on the audio thread it may allocate the
// reply records it posts. A work owns everything its destructor frees, so that it can be deleted
// uncompleted when the processor goes (its results are then dropped). At most
// `EngineWorkMailbox::capacity` works are out at a time (posted and not yet reclaimed); post()
// refuses more.
//
// Who applies. While audio runs (the processor is prepared and a block started within the last
// second), the audio thread does, at its next block. While it does not (before prepareToPlay,
// after releaseResources, or when the host has stopped calling the processor), the message
// thread applies the posted works itself, holding the gate (MessageScope), and then runs one
// exchange so that the replies they posted reach the editor at once. A caller that needs its
// work done now, whatever the audio thread does, applies it itself between two blocks: the host's
// state calls (from any thread: a host may save while audio runs, right after blocks it ran on
// the same thread, or while its audio thread waits on a lock of its own that the saving thread
// holds), and the message thread when it waits for its works (finishEngineWork). Such a caller
// never waits for a block to come, only for one in progress to end: it takes the gate, applies
// every work still posted, then its own step, and lets go.
//
// The gate itself, a flag that is either free or held:
// - The audio thread holds it for the whole block: the applied works, the exchange, the tree
//   pass and the end-of-block drop. It never takes another lock. Should a block find it held,
//   the holder is a caller applying between two blocks, which holds it only for the same short,
//   lock-free steps the block would otherwise run itself: the block waits for it to let go
//   (AudioScope). A hold that lasts longer than `ExchangeGate::longestAudioWait` (the host
//   preparing the processor, or a holder the system put to sleep) leaves that one block's buffer
//   as it came; it sets no resync and resets nothing, and the next block goes on as if it had
//   not happened.
// - Any other thread takes it (MessageScope), waiting for a block in progress to finish: the
//   message thread to apply work itself, around prepareToPlay and while it waits for its works;
//   a state call for its own step. Nesting on one thread is allowed. While it holds the gate such
//   a thread only applies prepared work: it allocates, frees and waits for nothing, so that a
//   block that waits for it waits for no longer than it would have taken to apply the work.
// - The editor's own 1 ms exchange does not take it: it works only on the other ends of the
//   rings, which the rings themselves keep safe. Nor does the editor's teardown: it only stops
//   replies and frees what it left in its ring (CommandExchange::editorClosed).
// - While it holds the gate the audio thread does not ask the framework whether an editor
//   exists: the framework holds its editor lock across the whole of createEditor, which may
//   apply work here. It reads the exchange's own editor flag instead
//   (CommandExchange::editorIsOpen), which createEditor sets and the editor's teardown clears.
// Taking and releasing the gate are an acquire and a release, and so are the mailbox's rings, so
// whatever one side did is visible to the other, whichever thread it runs on.
//
// Work that must leave the audio thread altogether (building a recorded shape, making a large
// buffer, writing a file) takes the processor's other road, to its background worker
// (engine/worker/BackgroundWorker.h). Its audio side belongs to the engine side guarded here:
// the holder of the gate posts there and collects there. A client that dies elsewhere (an engine
// of a replaced tree, in an EngineWork's destructor) only abandons its jobs, which any thread
// may do.

// One piece of message-thread work on the engine side (see above).
class EngineWork
{
public:
    virtual ~EngineWork() = default;
    // Carries the work out; the gate is held. Runs exactly once.
    virtual void apply() noexcept = 0;
    // Message thread, after apply, in posting order: passes the results on. Not called for work
    // that is dropped with the processor.
    virtual void completed() {}
};

// A single-producer, single-consumer ring of pointers; the counters only grow.
template <typename T, int64_t Capacity> class PointerRing
{
    static_assert((Capacity & (Capacity - 1)) == 0, "a power of two");

public:
    bool push(T* item) noexcept
    {
        const int64_t w = write.load(std::memory_order_relaxed);
        if (w - read.load(std::memory_order_acquire) >= Capacity)
            return false;
        slots[w & (Capacity - 1)] = item;
        write.store(w + 1, std::memory_order_release);
        return true;
    }

    T* pop() noexcept
    {
        const int64_t r = read.load(std::memory_order_relaxed);
        if (write.load(std::memory_order_acquire) - r < 1)
            return nullptr;
        T* item = slots[r & (Capacity - 1)];
        read.store(r + 1, std::memory_order_release);
        return item;
    }

    // Pending items; only grows while the producer runs, only shrinks while the consumer runs.
    int64_t size() const noexcept
    {
        return write.load(std::memory_order_acquire) - read.load(std::memory_order_acquire);
    }

private:
    alignas(64) std::atomic<int64_t> write{0};
    alignas(64) std::atomic<int64_t> read{0};
    T* slots[Capacity] = {};
};

// The works on their way to the engine and back. Posting, reclaiming and the count belong to the
// message thread; applying to the holder of the gate.
class EngineWorkMailbox
{
public:
    static constexpr int capacity = 64;

    EngineWorkMailbox() = default;
    EngineWorkMailbox(const EngineWorkMailbox&) = delete;
    EngineWorkMailbox& operator=(const EngineWorkMailbox&) = delete;
    // With no audio running any more: every work still out is dropped, applied or not.
    ~EngineWorkMailbox()
    {
        while (EngineWork* w = applied.pop())
            delete w;
        while (EngineWork* w = toEngine.pop())
            delete w;
    }

    // Takes the work (work is then empty) unless `capacity` works are out.
    bool post(std::unique_ptr<EngineWork>& work)
    {
        if (work == nullptr)
            return true;
        if (out >= capacity || !toEngine.push(work.get()))
            return false;
        work.release();
        ++out;
        return true;
    }

    // Applies every posted work in posting order and passes it back. Never allocates or frees.
    int applyPosted() noexcept
    {
        int n = 0;
        while (EngineWork* w = toEngine.pop())
        {
            w->apply();
            // Cannot fail: a work is in one ring at a time and at most `capacity` are out.
            applied.push(w);
            ++n;
        }
        return n;
    }

    // Completes and deletes, in posting order, the works that have been applied.
    int reclaim()
    {
        int n = 0;
        while (EngineWork* w = applied.pop())
        {
            std::unique_ptr<EngineWork> owned(w);
            --out;
            owned->completed();
            ++n;
        }
        return n;
    }

    // Posted and not yet reclaimed.
    int outstanding() const { return out; }

private:
    PointerRing<EngineWork, capacity> toEngine;
    PointerRing<EngineWork, capacity> applied;
    int out = 0; // message thread only
};

class ExchangeGate
{
public:
    // How long a block waits for another thread to let go of the gate before it passes untouched.
    // What another thread holds it for, between blocks, is applying prepared work: the same steps
    // a block takes when it applies the work itself, a millisecond at most for a state load with
    // every effect tail cleared (tens of them in an instrumented build). A block late by this much
    // is late anyway; the bound is there for a hold of another kind (the host preparing the
    // processor while it calls a block).
    static constexpr std::chrono::microseconds longestAudioWait{250000};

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

    // Tries again until the gate is free or `limit` has passed; takes no lock and sleeps not.
    bool tryEnterWithin(std::chrono::microseconds limit) noexcept
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        for (;;)
        {
            for (int spin = 0; spin < 64; ++spin)
                if (!busy.load(std::memory_order_relaxed) && tryEnter())
                    return true;
            if (std::chrono::steady_clock::now() >= deadline)
                return false;
            std::this_thread::yield();
        }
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

    // The hand-over (see the top of this file).
    EngineWorkMailbox& mailbox() { return works; }
    // Holder of the gate: applies what the message thread posted.
    int applyPostedWork() noexcept
    {
        assert(isHeldByCurrentThread());
        return works.applyPosted();
    }

private:
    std::atomic<bool> busy{false};
    std::atomic<std::thread::id> owner{};
    int depth = 0; // only touched by the holder
    EngineWorkMailbox works;
};

// The audio thread's hold on the gate for one block: it waits for a caller that applies work
// between two blocks, for no longer than ExchangeGate::longestAudioWait (see above).
class AudioScope
{
public:
    explicit AudioScope(ExchangeGate& g) noexcept
        : gate(g), held(g.tryEnter() || g.tryEnterWithin(ExchangeGate::longestAudioWait))
    {
    }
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

// The hold on the gate of any thread but the audio thread: the message thread's, or a state
// call's on the host's thread of choice.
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
