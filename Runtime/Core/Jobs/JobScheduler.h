// The job scheduler: a fixed pool of "OrvixWorker" threads running groups of short jobs, built on
// lock-free stacks and queues; the scheduling entry points most code uses are in Jobs.h.
#pragma once

#include <cstdint>

#include "Runtime/Core/Jobs/AtomicQueue.h"
#include "Runtime/Core/Jobs/AtomicStack.h"
#include "Runtime/Core/Jobs/JobNodeTable.h"
#include "Runtime/Core/Jobs/JobTypes.h"
#include "Runtime/Core/Jobs/JobWaitEvent.h"
#include "Runtime/Core/Jobs/JobWakeSemaphore.h"

class Thread;

enum JobQuitMode : int32_t
{
    kJobQuitRunning = 0,
    // Workers leave after their current job; queued work is dropped.
    kJobQuitNow = 1,
    // Workers leave once nothing is left to run.
    kJobQuitWhenIdle = 2,
};

enum
{
    kMaxJobWorkerCount = 128,
};

class JobScheduler
{
public:
    // Starts workerCount workers (0 is valid: every wait then runs the jobs on the waiting thread).
    explicit JobScheduler(int32_t workerCount);
    ~JobScheduler();
    JobScheduler(const JobScheduler&) = delete;
    JobScheduler& operator=(const JobScheduler&) = delete;

    int32_t GetWorkerCount() const { return m_WorkerCount; }
    // Stands for "no dependency": nothing ever waits for it.
    const JobFence& GetDefaultDependency() const { return m_DefaultDependency; }

    // Takes a group of jobCount chained job nodes from the pools (jobCount > 0). The caller fills each
    // node's function, user data and index word, walking from outFirstJob through next, then
    // schedules the group. An empty or default dependsOn means no dependency.
    JobGroup* CreateGroup(int32_t jobCount, const JobFence& dependsOn, uint32_t& outFirstJob);
    JobNode& GetNode(uint32_t index) const { return m_Nodes.Get(index); }
    void SetCombine(JobGroup* group, JobFunc combineFunction, void* combineData);

    // Publishes a created group as the given type and stores its fence.
    void ScheduleGroup(JobFence& fence, JobGroup* group, uint32_t firstJob, int32_t type);
    // Makes a group pending and stores its fence without queueing it; a batch queues many groups with
    // one operation (EnqueueWorkerGroups). Returns the group's node.
    uint32_t PrepareQueuedGroup(JobFence& fence, JobGroup* group, uint32_t firstJob, int32_t type = kJobTypeWorkerQueue);
    // Queues a chain of prepared group nodes and wakes workers for jobCount jobs.
    void EnqueueWorkerGroups(uint32_t firstNode, uint32_t lastNode, int32_t jobCount);
    void WakeWorkers(int32_t jobCount);

    // Returns when the group's use with this fence tag is complete, running its jobs meanwhile.
    void WaitForGroup(JobGroup* group, uint32_t fenceTag);
    // Runs one ready job, or takes one group off the worker queue; false when there was nothing.
    bool ExecuteOneJob();
    // Main thread only: runs the oldest main-thread group; false when there was none.
    bool RunOneMainThreadJobGroup();
    // Stops the workers (only the first call acts), then runs what is left for the main thread.
    void Shutdown(JobQuitMode mode);

    // Off by default. While on, each worker adds up the time it spends in jobs, less the time a job
    // waits for other threads with nothing of its own to run. Set against the workers' processor
    // time it tells work from looking for work; off, it costs one read per job.
    void SetRecordingJobTime(bool record);
    // The workers' job time recorded so far, in nanoseconds of the monotonic clock.
    uint64_t GetWorkerJobNanoseconds() const;
    // The part of the workers' time outside jobs they spent polling for work (the rest of it goes
    // to sleeping and waking up), recorded alongside.
    uint64_t GetWorkerPollNanoseconds() const;
    // The times workers woke up (returned from their sleep, or passed it on a signal banked for them),
    // and of those the times the worker then found nothing to run, recorded alongside: each such
    // wake-up costs a sleep and a wake-up and does no work.
    uint64_t GetWorkerWakeUps() const;
    uint64_t GetWorkerIdleWakeUps() const;
    // The naps the idle poller took between its looks, recorded alongside: each costs a short sleep
    // and a wake-up, like a wake-up that found nothing.
    uint64_t GetWorkerNaps() const;

private:
    struct ClaimedJob
    {
        uint32_t job;
        uint32_t completionTag;
    };

    // One worker's own record; only its thread writes it.
    struct alignas(64) WorkerRecord
    {
        JobScheduler* scheduler;
        volatile uint64_t jobNanoseconds;
        volatile uint64_t waitNanoseconds;
        volatile uint64_t pollNanoseconds;
        volatile uint64_t wakeUps;
        volatile uint64_t idleWakeUps;
        volatile uint64_t naps;
    };

    // An idle worker polls at most kIdlePollNanoseconds before it sleeps, and only
    // kQuietPollNanoseconds once nothing is scheduled or taken off the queue any more. Bounds in time
    // rather than in polls: a pause takes 10 to 150 cycles depending on the processor (and longer
    // where a hypervisor traps it), and each poll's reads cost several times more in an instrumented
    // build, so a count spun anywhere from 20 µs to half a millisecond after every burst of jobs. A
    // frame schedules its bursts microseconds to tens of microseconds apart: with a quiet bound of a
    // few microseconds the poller spent it in full between most of them and slept through the gap
    // anyway; one microsecond still catches a group scheduled right after the last one.
    // A thread waiting for jobs that run elsewhere looks again for kWaitSpinNanoseconds before it
    // sleeps until a group completes. That is long: it is most often the thread the program waits
    // on, a parallel loop's last parts may run for milliseconds after it ran out of its own, and on a
    // loaded host a woken thread can wait a time slice for its processor (sleeping after 5 µs took
    // a loop's wait from about 1 µs past its last part to tens of microseconds at the median, and at
    // the 90th percentile to between a tenth of a millisecond and more than one). A worker waiting
    // inside a job (most often for the job's dependency, still running elsewhere) sleeps after
    // kWorkerWaitSpinNanoseconds: in a frame its looking was the largest part of the workers' time
    // outside jobs.
    enum
    {
        kIdlePollNanoseconds = 20000,
        kQuietPollNanoseconds = 1000,
        kPollsPerClockRead = 8,
        kQueuedGroupGracePauses = 64,
        kPollsBeforeYielding = 32,
        kWaitSpinNanoseconds = 20000000,
        kWorkerWaitSpinNanoseconds = 1000,
        kWaitPausesBeforeYielding = 128
    };
    // The poller, once its looks found nothing, naps kNapNanoseconds at a time and looks again, for
    // as long as groups keep being scheduled and taken off the queue; a nap that saw none ends its
    // polling and it sleeps until woken. Schedulers count a napper as a poller: a group of one job
    // (most often one its scheduler takes back at once) wakes nobody and waits at most a nap if
    // nobody takes it; a larger group ends the nap at once. With no worker left up, each group taken
    // back at once still cost a wake-up and a sleep of a worker that found nothing. Each nap that
    // runs out costs the poller a timer wake-up (about 10 us of its time on a virtual machine); at
    // 200 us a nap, those came to two points of the play scene's frame, for a group left alone that
    // starts at most 200 us sooner.
    enum { kNapNanoseconds = 400000 };
    // How many idle workers poll at once; the others sleep at once. One poller catches the next burst
    // as quickly as many would, and the wake-ups banked when the burst is scheduled bring the others:
    // with every idle worker polling after every burst, a frame of many small bursts spent more
    // processor time polling than working.
    enum { kMaxPollingWorkers = 1 };
    // Groups of up to this many jobs wake one worker when scheduled; the threads that take their
    // jobs wake the others one at a time while jobs are left.
    enum { kChainedWakeMaxJobs = 8 };

    // The record of the worker running on this thread; null on other threads.
    static thread_local WorkerRecord* s_CurrentWorker;

    static void* WorkerThreadMain(void* userData);
    void WorkerLoop(WorkerRecord& record);
    // One figure of every worker's record, added up.
    uint64_t SumOverWorkers(volatile uint64_t WorkerRecord::*figure) const;
    bool PollForWork();
    // Naps between looks while the queue is busy (see kNapNanoseconds); true when work or the quit
    // turned up, false once a whole nap went by with nothing scheduled or taken.
    bool NapForWork(WorkerRecord& record);
    // Ends a napping poller's nap early; false when the poller was not napping.
    bool WakeNapper();
    bool WorkOrQuitPending() const;
    // Read before publishing work: whether every job and group published so far has been taken.
    bool AllPublishedWorkTaken() const;
    // othersTaken: AllPublishedWorkTaken() held before this work was published.
    void WakeWorkers(int32_t jobCount, bool othersTaken);
    // Wakes a sleeper for the jobs left on the ready stack unless one is on its way already.
    void WakeForRemainingJobs();
    // Takes one of the polling places; false when they are all taken.
    bool BeginPolling();

    uint32_t AllocateGroupNode();
    uint32_t AllocateJobNode();
    ClaimedJob ClaimGroup(JobGroup* group, uint64_t observedState, int32_t decrement);
    // Claims the group a dequeued node carries, or drops the queue's reference when it was claimed
    // already.
    ClaimedJob ClaimDequeuedGroup(uint32_t node);
    bool ExecuteJob(uint32_t job, uint32_t completionTag, int32_t decrement);
    bool RunReadyJob();
    bool TakeGroupFromWorkerQueue();
    void MoveNextWorkerGroupToReadyStack();
    uint32_t PopJobOfGroup(JobGroup* group);
    uint32_t RunningCompletionTag(JobGroup* group) const;
    // Pushes a chain of ready jobs and wakes parked waiters, whose jobs it may hold.
    void PushReadyJobs(uint32_t first, uint32_t last);
    void DropQueueReference(JobGroup* group);
    void RecycleGroup(JobGroup* group);
    void FreeAllGroups();

    // Declared first: the stacks and queues below index into it.
    JobNodeTable m_Nodes;
    AtomicStack m_ReadyStack;
    AtomicQueue m_WorkerQueue;
    AtomicQueue m_MainThreadQueue;
    AtomicStack m_FreeGroupNodes;
    AtomicStack m_FreeJobNodes;
    JobFence m_DefaultDependency;
    int32_t m_WorkerCount;
    int32_t m_ThreadCount;
    Thread* m_Threads;
    WorkerRecord* m_WorkerRecords;
    JobWakeSemaphore m_WakeSemaphore;
    JobWaitEvent m_WaitEvent;
    alignas(64) volatile int32_t m_QuitMode;
    volatile int32_t m_RecordingJobTime;
    alignas(64) volatile int32_t m_InFlight;
    alignas(64) volatile int32_t m_PollingWorkers;
    // Whether the poller naps now, and the word it naps on (raised to end the nap).
    volatile int32_t m_Napping;
    volatile uint32_t m_NapEpoch;
    // Push-only list of every group, linked through nextAllocated.
    alignas(64) JobGroup* volatile m_AllGroups;
};
