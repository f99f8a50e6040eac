#pragma once

#include "engine/shapes/CurveTable.h"
#include "engine/worker/WorkerJob.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>
#include <memory>

// The road between the audio side and the processor's background thread: work that must not
// run in a block (building a recorded shape, making a large buffer, writing a file) goes to one
// worker thread and comes back as a result. The command road between the message thread and the
// audio thread is the other scheme of the processor (plugin/commands/ExchangeGate.h); the two
// meet in who may use the audio side of this one.
//
// Who does what:
// - The audio side posts jobs (post, dispose), cancels them (cancel) and takes their results
//   (deliverResults). It is whoever holds the processor's ExchangeGate: the audio thread in its
//   block, or the message thread inside a MessageScope while it rebuilds or tears down the tree
//   (so an engine that dies there may cancel its jobs and hand its buffers over). Outside a
//   processor (tests, tools, construction and destruction) it is the one thread that owns the
//   clients. It never locks, allocates or waits here: the rings and the slot table are fixed
//   arrays made with the worker, post fails (returns false) instead of waiting when every slot
//   is taken, and the caller tries again in a later block.
// - The worker thread runs each job's work in posting order, one at a time, with its own curve
//   table, and pushes the job back. It allocates and frees whatever a job makes or gives up;
//   it touches nothing but the job and its payload.
// - The owner (the processor, on the message thread) starts and stops the thread. Every client
//   goes before the worker does: the tree is destroyed first, then the worker, which frees what
//   is still on the road.
//
// Ownership: a job owns its payload from post until the client takes it back in deliver. The
// client keeps no pointer into a payload that is away, and gives the audio thread's replaced
// objects (a library shape, a morph table, a buffer) to the worker inside a payload or with
// dispose, so that the audio thread frees nothing itself. A client that goes away while its jobs
// travel cancels them; their results are then not delivered and their payloads freed on the
// worker.
//
// Every job comes back through the result ring, also a disposal, so that the audio side alone
// keeps the slot table: a slot is taken at post and given back when its job has come home, so
// at most kMaxJobs jobs travel and neither ring can overflow.
class BackgroundWorker
{
public:
    static constexpr int kMaxJobs = 256;
    // How long the idle worker sleeps before it looks at the ring again: the audio side never
    // wakes it, since waking takes a lock.
    static constexpr int kIdleWaitMs = 2;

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
    // False when every slot is taken; the job then stays with the caller.
    bool post(WorkerJob job);
    // Hands an object to the worker to free. False when every slot is taken.
    bool dispose(void* object, WorkerJob::Release release);
    // Results of this client's travelling jobs are not delivered any more.
    void cancel(const void* client);
    // Delivers the results that have come back; returns how many jobs came home.
    int deliverResults();
    // Jobs posted and not yet home.
    int outstanding() const { return kMaxJobs - freeCount; }

private:
    struct Ring;
    class Thread;

    void runJob(WorkerJob& job);
    int drainRequests();
    void releaseSlot(int slot);
    void freeWhatIsLeft();

    // Audio side: the client of each slot in use (null once cancelled) and the free slots.
    const void* slotClient[kMaxJobs] = {};
    bool slotInUse[kMaxJobs] = {};
    int freeSlots[kMaxJobs] = {};
    int freeCount = 0;

    std::unique_ptr<Ring> requests; // audio side -> worker
    std::unique_ptr<Ring> results;  // worker -> audio side
    CurveTable curves;
    std::unique_ptr<Thread> thread;
};
