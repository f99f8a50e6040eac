#pragma once

#include "engine/shapes/CurveTable.h"
#include "engine/worker/WorkerJob.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>
#include <memory>

// The road between the audio side and the processor's background thread: work that must not
// run in a block (building a recorded shape, making a large buffer, writing a file) goes to one
// worker thread and comes back as a result. The hand-over between the message thread and the
// audio thread is the other road of the processor (plugin/commands/ExchangeGate.h); the two meet
// in who may use the audio side of this one.
//
// Who does what:
// - The audio side posts jobs (post, dispose), brings the results home (deliverResults, once at
//   the start of each block) and collects them (collect). It is the holder of the processor's
//   ExchangeGate: the audio thread in its block (outside a processor, in tests and tools, the one
//   thread that runs the engines). It never locks, allocates or waits here: the rings and the
//   slot table are fixed arrays made with the worker, and post fails (returns no ticket) instead
//   of waiting when every slot is taken; the caller tries again in a later sub-block.
// - A client that goes away abandons its tickets (abandon), from whichever thread destroys it:
//   a tree replaced by a state load dies on the message thread while the audio thread runs on.
//   Abandoning only changes the slot's state, atomically; the result is then never handed out,
//   and its payload is freed on the worker.
// - The worker thread runs each job's work in posting order, one at a time, with its own curve
//   table, and pushes the job back. It allocates and frees whatever a job makes or gives up; it
//   touches nothing but the job and its payload.
// - The owner (the processor, on the message thread) starts and stops the thread. Every client
//   goes before the worker does: the tree is destroyed first, then the worker, which frees what
//   is still on the road.
//
// Ownership: a job owns its payload from post until the client collects it. The client keeps no
// pointer into a payload that is away; the road never calls into a client and never writes into
// its memory, so a client may die at any moment that it is not running. The audio thread frees
// nothing itself: what it replaces (a library shape, a morph table, a buffer) goes to the worker
// inside a payload, or with dispose.
//
// Every job comes back through the result ring, disposals too, so that the audio side alone
// keeps the free slots: a slot is taken at post and given back when its job has come home and
// been collected (or abandoned), so at most kMaxJobs jobs travel and neither ring can overflow.
class BackgroundWorker
{
public:
    static constexpr int kMaxJobs = 256;
    // How long the idle worker sleeps before it looks at the ring again: the audio side never
    // wakes it, since waking takes a lock.
    static constexpr int kIdleWaitMs = 2;

    // A client's handle on its travelling job; kNoTicket for none.
    using Ticket = int32_t;
    static constexpr Ticket kNoTicket = -1;

    explicit BackgroundWorker(const CurveTable& curves);
    ~BackgroundWorker();
    BackgroundWorker(const BackgroundWorker&) = delete;
    BackgroundWorker& operator=(const BackgroundWorker&) = delete;

    // --- owner ---------------------------------------------------------------------------
    void start();
    void stop();
    bool isRunning() const;
    // Runs the waiting jobs on the calling thread, when no thread is running: tests and tools
    // decide when the work happens. Returns the number of jobs run.
    int runPending();

    // --- audio side ----------------------------------------------------------------------
    // kNoTicket when every slot is taken; the job then stays with the caller.
    Ticket post(WorkerJob job);
    // True once the job is home: it is copied out (with its payload, now the caller's) and the
    // ticket is spent. False while it travels.
    bool collect(Ticket ticket, WorkerJob& job);
    // Hands an object to the worker to free. False when every slot is taken.
    bool dispose(void* object, WorkerJob::Release release);
    // Brings the jobs home that the worker has finished; returns how many came.
    int deliverResults();
    // Jobs posted and not yet given back.
    int outstanding() const { return kMaxJobs - freeCount; }
    // How many jobs have been collected so far: a collected result may change what a client's
    // neighbours read (a recorded shape in a library), so whoever skips clients that had nothing
    // to do looks again after one.
    int64_t collectedCount() const { return collected; }

    // --- any thread ----------------------------------------------------------------------
    // The client is going: the job's result is not handed out, and its payload is freed.
    void abandon(Ticket ticket);

private:
    struct Ring;
    class Thread;
    enum SlotState : int
    {
        kFree,
        kTravelling,    // posted by a client that will collect it
        kHome,          // back, waiting to be collected
        kDisposing,     // nobody collects it: the slot is given back when it comes home
        kAbandoned,     // its client went while it travelled
        kAbandonedHome, // its client went while it waited to be collected
    };

    void runJob(WorkerJob& job);
    int drainRequests();
    void giveBack(int slot);
    void disposeAt(int slot, const WorkerJob& job);
    void freeWhatIsLeft();

    // Audio side but for the states, which abandon changes from any thread.
    std::atomic<int> slotState[kMaxJobs];
    WorkerJob homeJobs[kMaxJobs]; // the collected copy of each job that is home
    int freeSlots[kMaxJobs] = {};
    int freeCount = 0;
    int64_t collected = 0;
    std::atomic<int> abandonedHome{0};

    std::unique_ptr<Ring> requests; // audio side -> worker
    std::unique_ptr<Ring> results;  // worker -> audio side
    CurveTable curves;
    std::unique_ptr<Thread> thread;
};
