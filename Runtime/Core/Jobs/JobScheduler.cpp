// The job scheduler: group records, claims, job execution, waits, the worker loop and shut-down.
#include "Runtime/Core/Jobs/JobScheduler.h"

#include <linux/futex.h>
#include <new>
#include <sched.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include "Runtime/Core/Jobs/JobGroup.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Threads/AtomicOps.h"
#include "Runtime/Core/Threads/CurrentThread.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Core/Time/TimeSinceStartup.h"

namespace
{
    const char* const kWorkerThreadName = "OrvixWorker";

    inline uint64_t MakeState(uint32_t firstJob, uint32_t tag)
    {
        return PackTaggedIndex(AtomicTaggedIndex{ firstJob, tag });
    }

    inline AtomicTaggedIndex LoadState(const JobGroup* group)
    {
        return UnpackTaggedIndex(AtomicLoad64(&group->state));
    }

    // Tags wrap around; a use is complete once the group's tag is at or past the fence's tag.
    inline bool TagReached(uint32_t tag, uint32_t fenceTag)
    {
        return int32_t(tag - fenceTag) >= 0;
    }

    inline void AddNanoseconds(volatile uint64_t* total, uint64_t start)
    {
        // Only the record's own thread writes it; readers take a snapshot.
        __atomic_store_n(total, __atomic_load_n(total, __ATOMIC_RELAXED) + (GetMonotonicNanoseconds() - start), __ATOMIC_RELAXED);
    }

    inline void CountOne(volatile uint64_t* total)
    {
        __atomic_store_n(total, __atomic_load_n(total, __ATOMIC_RELAXED) + 1, __ATOMIC_RELAXED);
    }

    inline int32_t Negated(int32_t decrement)
    {
        return int32_t(0u - uint32_t(decrement));
    }

    // Pause hints first, then give the processor away: on a host with fewer cores than busy threads the
    // thread being waited for may need this core to finish.
    class SpinWait
    {
    public:
        SpinWait() : m_Spins(0) {}

        void Pause()
        {
            if (m_Spins < kPauseSpins)
            {
                ++m_Spins;
                AtomicPause();
            }
            else
            {
                sched_yield();
            }
        }

        void Reset() { m_Spins = 0; }

    private:
        enum { kPauseSpins = 128 };
        int m_Spins;
    };
}

thread_local JobScheduler::WorkerRecord* JobScheduler::s_CurrentWorker = nullptr;

JobScheduler::JobScheduler(int32_t workerCount)
    : m_ReadyStack(m_Nodes)
    , m_WorkerQueue(m_Nodes)
    , m_MainThreadQueue(m_Nodes)
    , m_FreeGroupNodes(m_Nodes)
    , m_FreeJobNodes(m_Nodes)
    , m_DefaultDependency()
    , m_WorkerCount(0)
    , m_ThreadCount(0)
    , m_Threads(nullptr)
    , m_WorkerRecords(nullptr)
    , m_WakeSemaphore(workerCount > 0 ? workerCount : 0)
    , m_QuitMode(kJobQuitRunning)
    , m_RecordingJobTime(0)
    , m_InFlight(0)
    , m_PollingWorkers(0)
    , m_Napping(0)
    , m_NapEpoch(0)
    , m_AllGroups(nullptr)
{
    m_WorkerQueue.Create(m_Nodes.Allocate());
    m_MainThreadQueue.Create(m_Nodes.Allocate());

    // The default dependency is an empty group that is never scheduled; waits skip it.
    JobGroup* sentinel = GetNode(AllocateGroupNode()).group.load(std::memory_order_relaxed);
    m_DefaultDependency.group = sentinel;
    m_DefaultDependency.tag = LoadState(sentinel).tag + 2;

    if (workerCount <= 0)
        return;

    m_Threads = static_cast<Thread*>(ORVIX_MALLOC_ALIGNED(kMemJobScheduler, sizeof(Thread) * workerCount, alignof(Thread) > 16 ? alignof(Thread) : 16));
    m_WorkerRecords = static_cast<WorkerRecord*>(ORVIX_MALLOC_ALIGNED(kMemJobScheduler, sizeof(WorkerRecord) * workerCount, alignof(WorkerRecord)));
    m_ThreadCount = workerCount;
    for (int32_t i = 0; i < workerCount; ++i)
    {
        new (m_Threads + i) Thread;
        m_WorkerRecords[i].scheduler = this;
        m_WorkerRecords[i].jobNanoseconds = 0;
        m_WorkerRecords[i].waitNanoseconds = 0;
        m_WorkerRecords[i].pollNanoseconds = 0;
        m_WorkerRecords[i].wakeUps = 0;
        m_WorkerRecords[i].idleWakeUps = 0;
        m_WorkerRecords[i].naps = 0;
    }

    // Nothing can be scheduled before the constructor returns, so workers read the final count.
    int32_t started = 0;
    for (; started < workerCount; ++started)
    {
        m_Threads[started].SetName(kWorkerThreadName);
        if (!m_Threads[started].Run(WorkerThreadMain, m_WorkerRecords + started, 0, -1))
            break;
    }
    if (started < workerCount)
        ErrorString(Format("The job system started only %d of %d worker threads", started, workerCount));
    m_WorkerCount = started;
}

JobScheduler::~JobScheduler()
{
    Shutdown(kJobQuitNow);
    FreeAllGroups();
    m_Nodes.Destroy();
}

void* JobScheduler::WorkerThreadMain(void* userData)
{
    WorkerRecord* record = static_cast<WorkerRecord*>(userData);
    s_CurrentWorker = record;
    record->scheduler->WorkerLoop(*record);
    s_CurrentWorker = nullptr;
    return nullptr;
}

void JobScheduler::WorkerLoop(WorkerRecord& record)
{
    SpinWait spin;
    // Whether this worker ran anything since it last woke up.
    bool ranSinceWaking = false;
    // Whether a recorded wake-up has yet to tell whether it found work.
    bool countingWakeUp = false;
    while (__atomic_load_n(&m_QuitMode, __ATOMIC_SEQ_CST) != kJobQuitNow)
    {
        const bool recording = __atomic_load_n(&m_RecordingJobTime, __ATOMIC_RELAXED) != 0;
        const uint64_t start = recording ? GetMonotonicNanoseconds() : 0;
        if (RunReadyJob() || TakeGroupFromWorkerQueue())
        {
            if (recording)
                AddNanoseconds(&record.jobNanoseconds, start);
            ranSinceWaking = true;
            countingWakeUp = false;
            spin.Reset();
            continue;
        }
        // A thread half-way through taking a group may be about to push its jobs: stay awake for it.
        if (__atomic_load_n(&m_InFlight, __ATOMIC_SEQ_CST) != 0)
        {
            spin.Pause();
            continue;
        }
        if (countingWakeUp)
        {
            CountOne(&record.idleWakeUps);
            countingWakeUp = false;
        }
        if (__atomic_load_n(&m_QuitMode, __ATOMIC_SEQ_CST) == kJobQuitWhenIdle)
            break;
        // Work often follows work: poll a while before paying for a sleep and a wake-up. Polling
        // only looks, so spinning workers do not hold the in-flight count up and keep each other awake.
        // A worker woken for work that others took before it looked skips the quick looks: most such
        // wake-ups are for a group its scheduler took back, and the next burst is as far off as ever.
        // Either then naps while groups keep coming, so that the next ones wake nobody.
        if (BeginPolling())
        {
            const uint64_t pollStart = recording ? GetMonotonicNanoseconds() : 0;
            bool found = ranSinceWaking && PollForWork();
            if (recording)
                AddNanoseconds(&record.pollNanoseconds, pollStart);
            if (!found)
                found = NapForWork(record);
            AtomicAdd32(&m_PollingWorkers, -1);
            if (found)
                continue;
            // A scheduler that saw this worker polling woke nobody for its job (see WakeWorkers):
            // work published before the count dropped is looked at here, not slept past.
            if (!m_ReadyStack.IsEmpty() || !m_WorkerQueue.IsEmpty())
                continue;
        }
        m_WakeSemaphore.Wait();
        ranSinceWaking = false;
        spin.Reset();
        if (__atomic_load_n(&m_RecordingJobTime, __ATOMIC_RELAXED) != 0)
        {
            CountOne(&record.wakeUps);
            countingWakeUp = true;
        }
    }
}

bool JobScheduler::BeginPolling()
{
    int32_t polling = __atomic_load_n(&m_PollingWorkers, __ATOMIC_SEQ_CST);
    while (polling < kMaxPollingWorkers)
    {
        if (AtomicCompareAndSwap32(&m_PollingWorkers, polling, polling + 1))
            return true;
        polling = __atomic_load_n(&m_PollingWorkers, __ATOMIC_SEQ_CST);
    }
    return false;
}

bool JobScheduler::PollForWork()
{
    // Two bounds: a short one since anything last happened on the queue, and a longer one in all.
    // While groups keep coming (a scheduler that takes each one back at once), the poller stays up
    // and spares the scheduler a wake-up per group; once a burst is over it parks after the short
    // bound instead of holding its processor for the long one.
    uint64_t now = GetMonotonicNanoseconds();
    const uint64_t deadline = now + kIdlePollNanoseconds;
    uint64_t quietUntil = now + kQuietPollNanoseconds;
    uint64_t lastStamp = m_WorkerQueue.GetHeadStamp();
    bool lastEmpty = m_WorkerQueue.IsEmpty();
    for (int i = 1;; ++i)
    {
        if (!m_ReadyStack.IsEmpty() || __atomic_load_n(&m_QuitMode, __ATOMIC_SEQ_CST) != kJobQuitRunning)
            return true;
        // A group seen on the queue is often one its scheduler is about to wait for and take back
        // (see WaitForGroup): a worker that grabs it first makes both threads pay for the race and
        // for passing the group's lines back and forth. Look again a moment later.
        // Only the same group still waiting after the pause counts: a scheduler that waits for each
        // group at once keeps the queue busy with new ones it takes back as quickly.
        const uint64_t stamp = m_WorkerQueue.GetHeadStamp();
        const bool empty = m_WorkerQueue.IsEmpty();
        if (!empty)
        {
            for (int pause = 0; pause < kQueuedGroupGracePauses; ++pause)
                AtomicPause();
            if (!m_WorkerQueue.IsEmpty() && m_WorkerQueue.GetHeadStamp() == stamp)
                return true;
        }
        const bool active = !empty || stamp != lastStamp || empty != lastEmpty;
        lastStamp = stamp;
        lastEmpty = empty;
        // Right after a burst the next one often follows at once: look again within a pause. Past
        // that, give the processor away between looks. On a loaded host a poller that only pauses
        // holds a core the waiting scheduler or a busy worker needs (its jobs then run at a fraction
        // of a core), and its reads of the queue's lines slow each scheduling call; a yield with
        // nobody else to run returns at once, so the look-up delay stays short.
        if (i <= kPollsBeforeYielding)
            AtomicPause();
        else
            sched_yield();
        if (active || i % kPollsPerClockRead == 0)
        {
            now = GetMonotonicNanoseconds();
            if (active)
                quietUntil = now + kQuietPollNanoseconds;
            if (now >= deadline || now >= quietUntil)
                return false;
        }
    }
}

bool JobScheduler::WorkOrQuitPending() const
{
    return !m_ReadyStack.IsEmpty() || !m_WorkerQueue.IsEmpty() || __atomic_load_n(&m_QuitMode, __ATOMIC_SEQ_CST) != kJobQuitRunning;
}

bool JobScheduler::NapForWork(WorkerRecord& record)
{
    for (;;)
    {
        const uint64_t stamp = m_WorkerQueue.GetHeadStamp();
        const uint32_t epoch = __atomic_load_n(&m_NapEpoch, __ATOMIC_SEQ_CST);
        // Raised before the last look: a scheduler that finds it down publishes before this look.
        __atomic_store_n(&m_Napping, 1, __ATOMIC_SEQ_CST);
        if (WorkOrQuitPending())
        {
            __atomic_store_n(&m_Napping, 0, __ATOMIC_SEQ_CST);
            return true;
        }
        timespec nap;
        nap.tv_sec = 0;
        nap.tv_nsec = kNapNanoseconds;
        // Returns at the end of the nap, when the word moved on (WakeNapper), or on a signal.
        syscall(SYS_futex, &m_NapEpoch, FUTEX_WAIT_PRIVATE, epoch, &nap, nullptr, 0);
        __atomic_store_n(&m_Napping, 0, __ATOMIC_SEQ_CST);
        if (__atomic_load_n(&m_RecordingJobTime, __ATOMIC_RELAXED) != 0)
            CountOne(&record.naps);
        if (WorkOrQuitPending())
            return true;
        if (m_WorkerQueue.GetHeadStamp() == stamp)
            return false;
    }
}

bool JobScheduler::WakeNapper()
{
    if (__atomic_load_n(&m_Napping, __ATOMIC_SEQ_CST) == 0)
        return false;
    __atomic_add_fetch(&m_NapEpoch, 1, __ATOMIC_SEQ_CST);
    syscall(SYS_futex, &m_NapEpoch, FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
    return true;
}

uint32_t JobScheduler::AllocateGroupNode()
{
    uint32_t node = m_FreeGroupNodes.Pop();
    if (node != kJobNodeNull)
        return node;

    node = m_Nodes.Allocate();
    JobGroup* group = new (ORVIX_MALLOC_ALIGNED(kMemJobScheduler, sizeof(JobGroup), alignof(JobGroup))) JobGroup;
    group->state = MakeState(kJobNodeNull, 0);
    group->count = 0;
    group->lastJob = kJobNodeNull;
    group->spareJob = kJobNodeNull;
    group->combineFunction = nullptr;
    group->combineData = nullptr;
    group->node = node;
    group->type.store(kJobTypeWorkerQueue, std::memory_order_relaxed);
    group->dependencyGroup = nullptr;
    group->dependencyTag = 0;

    JobGroup* head = __atomic_load_n(&m_AllGroups, __ATOMIC_SEQ_CST);
    do
    {
        group->nextAllocated = head;
    }
    while (!__atomic_compare_exchange_n(&m_AllGroups, &head, group, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST));

    GetNode(node).group.store(group, std::memory_order_relaxed);
    return node;
}

uint32_t JobScheduler::AllocateJobNode()
{
    uint32_t node = m_FreeJobNodes.Pop();
    return node != kJobNodeNull ? node : m_Nodes.Allocate();
}

JobGroup* JobScheduler::CreateGroup(int32_t jobCount, const JobFence& dependsOn, uint32_t& outFirstJob)
{
    uint32_t node = AllocateGroupNode();
    JobNode& groupNode = GetNode(node);
    JobGroup* group = groupNode.group.load(std::memory_order_relaxed);
    group->node = node;
    groupNode.next.store(kJobNodeNull, std::memory_order_relaxed);

    bool hasDependency = dependsOn.group != nullptr && dependsOn.group != m_DefaultDependency.group;
    group->dependencyGroup = hasDependency ? dependsOn.group : nullptr;
    group->dependencyTag = hasDependency ? dependsOn.tag : 0;
    group->combineFunction = nullptr;
    group->combineData = nullptr;

    uint32_t first = kJobNodeNull;
    uint32_t previous = kJobNodeNull;
    for (int32_t i = 0; i < jobCount; ++i)
    {
        uint32_t job = group->spareJob;
        if (job != kJobNodeNull)
            group->spareJob = kJobNodeNull;
        else
            job = AllocateJobNode();
        JobNode& jobNode = GetNode(job);
        jobNode.group.store(group, std::memory_order_relaxed);
        jobNode.next.store(kJobNodeNull, std::memory_order_relaxed);
        if (previous != kJobNodeNull)
            GetNode(previous).next.store(job, std::memory_order_relaxed);
        else
            first = job;
        previous = job;
    }
    group->lastJob = previous;
    // Nobody else reads the count of a pooled group before it is published, and publishing it (a
    // queue or the ready stack) is a full barrier: plain stores suffice until then.
    __atomic_store_n(&group->count, jobCount, __ATOMIC_RELAXED);
    outFirstJob = first;
    return group;
}

void JobScheduler::SetCombine(JobGroup* group, JobFunc combineFunction, void* combineData)
{
    group->combineFunction = combineFunction;
    group->combineData = combineData;
}

uint32_t JobScheduler::PrepareQueuedGroup(JobFence& fence, JobGroup* group, uint32_t firstJob, int32_t type)
{
    // The tag carries over from the group's previous use, so fences of that use already read complete.
    uint32_t tag = LoadState(group).tag;
    fence.group = group;
    fence.tag = tag + 2;
    group->type.store(type, std::memory_order_relaxed);
    // Not published yet (see CreateGroup). Waiters holding a fence of an earlier use may read the
    // state meanwhile: its tag is the one they saw complete.
    __atomic_store_n(&group->count, int32_t(uint32_t(__atomic_load_n(&group->count, __ATOMIC_RELAXED)) | uint32_t(kJobCountQueueReference)), __ATOMIC_RELAXED);
    __atomic_store_n(&group->state, MakeState(firstJob, tag), __ATOMIC_RELEASE);
    return group->node;
}

void JobScheduler::ScheduleGroup(JobFence& fence, JobGroup* group, uint32_t firstJob, int32_t type)
{
    int32_t jobCount = __atomic_load_n(&group->count, __ATOMIC_SEQ_CST);
    if (type == kJobTypeReadyAtOnce)
    {
        uint32_t tag = LoadState(group).tag;
        fence.group = group;
        fence.tag = tag + 2;
        group->type.store(type, std::memory_order_relaxed);
        // Running before the jobs are visible: a job finishing first would otherwise have its
        // completion overwritten.
        AtomicStore64(&group->state, MakeState(kJobNodeNull, tag + 1));
        const bool othersTaken = AllPublishedWorkTaken();
        m_ReadyStack.PushAll(firstJob, group->lastJob);
        WakeWorkers(jobCount, othersTaken);
        return;
    }

    uint32_t node = PrepareQueuedGroup(fence, group, firstJob, type);
    if (type == kJobTypeMainThread)
    {
        m_MainThreadQueue.Enqueue(node);
        // The main thread may be parked in a wait whose jobs need this group first.
        m_WaitEvent.Notify();
        return;
    }
    const bool othersTaken = AllPublishedWorkTaken();
    m_WorkerQueue.Enqueue(node);
    WakeWorkers(jobCount, othersTaken);
}

void JobScheduler::EnqueueWorkerGroups(uint32_t firstNode, uint32_t lastNode, int32_t jobCount)
{
    const bool othersTaken = AllPublishedWorkTaken();
    m_WorkerQueue.EnqueueAll(firstNode, lastNode);
    WakeWorkers(jobCount, othersTaken);
}

bool JobScheduler::AllPublishedWorkTaken() const
{
    return m_WorkerQueue.IsEmpty() && m_ReadyStack.IsEmpty() && __atomic_load_n(&m_InFlight, __ATOMIC_SEQ_CST) == 0;
}

void JobScheduler::WakeWorkers(int32_t jobCount)
{
    WakeWorkers(jobCount, false);
}

void JobScheduler::WakeWorkers(int32_t jobCount, bool othersTaken)
{
    if (m_WorkerCount <= 0 || jobCount <= 0)
        return;
    // The work is published already, so a polling worker will see it: wake one sleeper fewer. That
    // saves a system call, and a thread woken for a job its scheduler often takes back at once. A
    // worker that takes a group and leaves more queued wakes the next (TakeGroupFromWorkerQueue).
    // A napping poller looks only after its nap: work for more than one thread ends it at once, and
    // a small group's other jobs then wake the next worker as each is taken (WakeForRemainingJobs).
    if (__atomic_load_n(&m_PollingWorkers, __ATOMIC_SEQ_CST) > 0)
    {
        if (jobCount > 1 && WakeNapper() && jobCount <= kChainedWakeMaxJobs)
            return;
        --jobCount;
    }
    // With everything published before this work taken already (most often a group its scheduler
    // waited for and ran itself), the workers woken for it and still on their way find nothing of
    // theirs: they look after this work was published, so they are woken for it instead of others.
    // A frame of many small groups, each taken back at once, otherwise woke a worker per group while
    // the one woken for the previous group had not even looked yet.
    if (othersTaken && jobCount > 0 && m_WakeSemaphore.GetUnclaimedWakeUps() > 0)
        jobCount -= m_WakeSemaphore.ClaimWakeUps(jobCount);
    if (jobCount <= 0)
        return;
    // A small group wakes one worker, and each thread that finds more of it left wakes the next
    // (WakeForRemainingJobs): most small groups are taken back and run by their scheduler, and every
    // worker woken at once beside it found nothing by the time it looked. A large one wakes them all
    // at once rather than one wake-up after another.
    if (jobCount <= kChainedWakeMaxJobs)
        m_WakeSemaphore.Signal();
    else
        m_WakeSemaphore.Signal(jobCount < m_WorkerCount ? jobCount : m_WorkerCount);
}

void JobScheduler::WakeForRemainingJobs()
{
    if (!m_ReadyStack.IsEmpty() && m_WakeSemaphore.GetCount() < 0 && m_WakeSemaphore.GetUnclaimedWakeUps() == 0)
        m_WakeSemaphore.Signal();
}

JobScheduler::ClaimedJob JobScheduler::ClaimGroup(JobGroup* group, uint64_t observedState, int32_t decrement)
{
    AtomicTaggedIndex observed = UnpackTaggedIndex(observedState);
    if (!AtomicCompareAndSwap64(&group->state, observedState, MakeState(kJobNodeNull, observed.tag + 1)))
    {
        // Another thread claimed it first. A caller that took the node off a queue still owns the
        // queue's reference and must drop it.
        if (decrement < 0)
            DropQueueReference(group);
        return ClaimedJob{ kJobNodeNull, 0 };
    }

    uint32_t first = observed.index;
    uint32_t second = GetNode(first).next.load(std::memory_order_relaxed);
    if (second != kJobNodeNull)
    {
        PushReadyJobs(second, group->lastJob);
        WakeForRemainingJobs();
    }
    return ClaimedJob{ first, observed.tag + 2 };
}

bool JobScheduler::ExecuteJob(uint32_t job, uint32_t completionTag, int32_t decrement)
{
    JobNode& node = GetNode(job);
    JobGroup* group = node.group.load(std::memory_order_relaxed);
    if (group->dependencyGroup != nullptr)
        WaitForGroup(group->dependencyGroup, group->dependencyTag);

    uint32_t indexWord = node.indexWord;
    if ((indexWord & kJobIndexForEachBit) != 0)
        node.function.forEach(node.userData, indexWord & ~kJobIndexForEachBit);
    else
        node.function.single(node.userData);

    // Read before counting this job out: from then on the thread of the last job may recycle the group.
    JobFunc combineFunction = group->combineFunction;
    void* combineData = group->combineData;
    // Only the thread running the group's last job writes the spare, and the group's next use reads
    // it only after this job counted itself out.
    if (job == group->lastJob && group->spareJob == kJobNodeNull)
        group->spareJob = job;
    else
        m_FreeJobNodes.Push(job);

    int32_t count = AtomicAdd32(&group->count, Negated(decrement));
    if ((count & kJobCountMask) != 0)
        return false;

    if (combineFunction != nullptr)
        combineFunction(combineData);
    AtomicStore64(&group->state, MakeState(kJobNodeNull, completionTag));
    m_WaitEvent.Notify();
    if (count == 0)
        RecycleGroup(group);
    return true;
}

uint32_t JobScheduler::RunningCompletionTag(JobGroup* group) const
{
    // Only called while holding an unexecuted job of the group, so its running tag cannot move.
    return LoadState(group).tag + 1;
}

bool JobScheduler::RunReadyJob()
{
    uint32_t job = m_ReadyStack.Pop();
    if (job == kJobNodeNull)
        return false;
    WakeForRemainingJobs();
    JobGroup* group = GetNode(job).group.load(std::memory_order_relaxed);
    ExecuteJob(job, RunningCompletionTag(group), 1);
    return true;
}

JobScheduler::ClaimedJob JobScheduler::ClaimDequeuedGroup(uint32_t node)
{
    // The node handed back is the queue's former dummy; the group owns it from now on.
    JobGroup* group = GetNode(node).group.load(std::memory_order_relaxed);
    group->node = node;

    uint64_t observed = AtomicLoad64(&group->state);
    if (UnpackTaggedIndex(observed).index != kJobNodeNull)
        return ClaimGroup(group, observed, kJobDecrementWithQueueReference);
    DropQueueReference(group);
    return ClaimedJob{ kJobNodeNull, 0 };
}

bool JobScheduler::TakeGroupFromWorkerQueue()
{
    // Looking first keeps idle threads off the shared in-flight word while the queue is empty.
    if (m_WorkerQueue.IsEmpty())
        return false;
    AtomicAdd32(&m_InFlight, 1);
    uint32_t node = m_WorkerQueue.Dequeue();
    if (node == kJobNodeNull)
    {
        AtomicAdd32(&m_InFlight, -1);
        return false;
    }
    ClaimedJob claimed = ClaimDequeuedGroup(node);

    // The rest of the group is on the ready stack now; idle workers need not stay awake for the first job.
    AtomicAdd32(&m_InFlight, -1);
    // Groups scheduled while a worker polled woke nobody: each one taken wakes a sleeper for the next.
    // A thread other than a worker (one working off the queue itself) leaves them to the poller when
    // one is up: it looks within a nap, and most often the thread has taken them all by then.
    if (!m_WorkerQueue.IsEmpty() && m_WakeSemaphore.GetCount() < 0 && (s_CurrentWorker != nullptr || __atomic_load_n(&m_PollingWorkers, __ATOMIC_SEQ_CST) == 0))
        m_WakeSemaphore.Signal();
    if (claimed.job != kJobNodeNull)
        ExecuteJob(claimed.job, claimed.completionTag, kJobDecrementWithQueueReference);
    return true;
}

void JobScheduler::MoveNextWorkerGroupToReadyStack()
{
    uint32_t node = m_WorkerQueue.Dequeue();
    if (node == kJobNodeNull)
        return;
    JobGroup* group = GetNode(node).group.load(std::memory_order_relaxed);
    group->node = node;

    uint64_t observed = AtomicLoad64(&group->state);
    AtomicTaggedIndex state = UnpackTaggedIndex(observed);
    if (state.index != kJobNodeNull && AtomicCompareAndSwap64(&group->state, observed, MakeState(kJobNodeNull, state.tag + 1)))
        PushReadyJobs(state.index, group->lastJob);
    DropQueueReference(group);
}

void JobScheduler::PushReadyJobs(uint32_t first, uint32_t last)
{
    m_ReadyStack.PushAll(first, last);
    // A waiter that looked for its group's jobs just before they landed may be parking.
    m_WaitEvent.Notify();
}

void JobScheduler::DropQueueReference(JobGroup* group)
{
    int32_t count = AtomicAdd32(&group->count, kJobCountQueueReference);
    if (count != 0)
        return;
    // The last job has counted itself out but may still be in the combine function; the group is
    // reusable once that thread has stored the completion (an even tag).
    SpinWait spin;
    while ((LoadState(group).tag & 1) != 0)
        spin.Pause();
    RecycleGroup(group);
}

void JobScheduler::RecycleGroup(JobGroup* group)
{
    m_FreeGroupNodes.Push(group->node);
}

uint32_t JobScheduler::PopJobOfGroup(JobGroup* group)
{
    uint32_t found = kJobNodeNull;
    uint32_t asideFirst = kJobNodeNull;
    uint32_t asideLast = kJobNodeNull;
    int32_t asideCount = 0;
    for (;;)
    {
        uint32_t job = m_ReadyStack.Pop();
        if (job == kJobNodeNull)
            break;
        if (GetNode(job).group.load(std::memory_order_relaxed) == group)
        {
            found = job;
            break;
        }
        // Kept in their order, so pushing the chain back restores the stack as it was.
        if (asideLast != kJobNodeNull)
            GetNode(asideLast).next.store(job, std::memory_order_relaxed);
        else
            asideFirst = job;
        asideLast = job;
        ++asideCount;
    }
    if (asideCount > 0)
    {
        PushReadyJobs(asideFirst, asideLast);
        WakeWorkers(asideCount);
    }
    return found;
}

void JobScheduler::WaitForGroup(JobGroup* group, uint32_t fenceTag)
{
    if (group == nullptr || group == m_DefaultDependency.group)
        return;

    const bool onMainThread = CurrentThread::IsMainThread();
    // A worker recording its job time leaves out the stretches this wait has nothing to run.
    WorkerRecord* recordingWorker = s_CurrentWorker != nullptr && __atomic_load_n(&m_RecordingJobTime, __ATOMIC_RELAXED) != 0 ? s_CurrentWorker : nullptr;
    uint64_t idleSince = 0;
    // Set once the spin is over: the next look that finds nothing parks instead of pausing.
    bool preparedToPark = false;
    uint32_t parkEpoch = 0;
    uint64_t spinStart = 0;
    int32_t looks = 0;
    const uint64_t spinBound = s_CurrentWorker != nullptr ? uint64_t(kWorkerWaitSpinNanoseconds) : uint64_t(kWaitSpinNanoseconds);
    for (;;)
    {
        uint64_t observed = AtomicLoad64(&group->state);
        AtomicTaggedIndex state = UnpackTaggedIndex(observed);
        bool progressed = false;
        if (TagReached(state.tag, fenceTag))
            break;

        bool mainThreadGroup = group->type.load(std::memory_order_relaxed) == kJobTypeMainThread;
        if (!mainThreadGroup && state.tag == fenceTag - 2)
        {
            // A group still at the head of the queue (one just scheduled and waited for) is taken off
            // it here, so no worker has to touch it afterwards only to drop the queue's reference.
            // The wake-ups its scheduling banked keep the workers up for the rest of its jobs.
            uint32_t node = m_WorkerQueue.DequeueIf(group);
            int32_t decrement = node != kJobNodeNull ? kJobDecrementWithQueueReference : 1;
            ClaimedJob claimed = node != kJobNodeNull ? ClaimDequeuedGroup(node) : ClaimGroup(group, observed, 1);
            if (claimed.job != kJobNodeNull && ExecuteJob(claimed.job, claimed.completionTag, decrement))
                break;
            progressed = true;
        }
        else if (mainThreadGroup)
        {
            // Nobody but the main thread runs it; other threads can only wait.
            progressed = onMainThread && RunOneMainThreadJobGroup();
        }
        else
        {
            uint32_t job = PopJobOfGroup(group);
            if (job != kJobNodeNull)
            {
                // A job that completes the group completes this use or a later one: either way we are done.
                if (ExecuteJob(job, RunningCompletionTag(group), 1))
                    break;
                progressed = true;
            }
            // The jobs still running elsewhere may be waiting for a main-thread group, which only this
            // thread can run: without this the main thread and a worker would wait for each other.
            else if (onMainThread && RunOneMainThreadJobGroup())
            {
                progressed = true;
            }
        }

        if (progressed)
        {
            if (idleSince != 0)
                AddNanoseconds(&recordingWorker->waitNanoseconds, idleSince);
            idleSince = 0;
            if (preparedToPark)
                m_WaitEvent.CancelPark();
            preparedToPark = false;
            spinStart = 0;
            continue;
        }

        // Nothing to run: what is left runs on other threads. Look again for a while, then sleep
        // until a group completes or jobs are pushed.
        if (recordingWorker != nullptr && idleSince == 0)
            idleSince = GetMonotonicNanoseconds();
        if (preparedToPark)
        {
            m_WaitEvent.Park(parkEpoch);
            preparedToPark = false;
            spinStart = 0;
            continue;
        }
        if (spinStart == 0)
        {
            spinStart = GetMonotonicNanoseconds();
            looks = 0;
        }
        else if (++looks % kPollsPerClockRead == 0 && GetMonotonicNanoseconds() - spinStart >= spinBound)
        {
            // Registered before the last look, so nothing that happens after it is slept past.
            parkEpoch = m_WaitEvent.PrepareToPark();
            preparedToPark = true;
            continue;
        }
        // Pause hints first, then give the processor away: on a host with fewer cores than busy
        // threads the thread being waited for may need this core to finish.
        if (looks < kWaitPausesBeforeYielding)
            AtomicPause();
        else
            sched_yield();
    }

    if (preparedToPark)
        m_WaitEvent.CancelPark();
    if (idleSince != 0)
        AddNanoseconds(&recordingWorker->waitNanoseconds, idleSince);

    // Without workers nobody else drains the worker queue; each wait moves one group along so queue
    // references are dropped and groups get recycled.
    if (m_WorkerCount == 0)
        MoveNextWorkerGroupToReadyStack();
}

bool JobScheduler::ExecuteOneJob()
{
    return RunReadyJob() || TakeGroupFromWorkerQueue();
}

bool JobScheduler::RunOneMainThreadJobGroup()
{
    if (!CurrentThread::IsMainThread())
        return false;
    uint32_t node = m_MainThreadQueue.Dequeue();
    if (node == kJobNodeNull)
        return false;

    JobGroup* group = GetNode(node).group.load(std::memory_order_relaxed);
    group->node = node;
    AtomicTaggedIndex state = LoadState(group);
    uint32_t lastJob = group->lastJob;
    // Main-thread groups are never claimed by anyone else, so a plain store marks this one running.
    AtomicStore64(&group->state, MakeState(kJobNodeNull, state.tag + 1));

    // Every job of the group runs here, in order; the last one also drops the queue's reference.
    uint32_t job = state.index;
    while (job != kJobNodeNull)
    {
        bool isLast = job == lastJob;
        uint32_t next = isLast ? kJobNodeNull : GetNode(job).next.load(std::memory_order_relaxed);
        ExecuteJob(job, state.tag + 2, isLast ? kJobDecrementWithQueueReference : 1);
        job = next;
    }
    return true;
}

void JobScheduler::Shutdown(JobQuitMode mode)
{
    if (!AtomicCompareAndSwap32(&m_QuitMode, kJobQuitRunning, mode))
        return;

    for (int32_t i = 0; i < m_WorkerCount; ++i)
        m_WakeSemaphore.Signal();
    WakeNapper();
    for (int32_t i = 0; i < m_ThreadCount; ++i)
        m_Threads[i].WaitForExit(true);
    for (int32_t i = 0; i < m_ThreadCount; ++i)
        m_Threads[i].~Thread();
    if (m_Threads != nullptr)
        ORVIX_FREE(kMemJobScheduler, m_Threads);
    m_Threads = nullptr;
    m_ThreadCount = 0;
    if (m_WorkerRecords != nullptr)
        ORVIX_FREE(kMemJobScheduler, m_WorkerRecords);
    m_WorkerRecords = nullptr;
    // From here on waits run everything themselves, as on a machine without workers; a parked one
    // must wake to see that the jobs it left to the workers are its own now.
    m_WorkerCount = 0;
    m_WaitEvent.Notify();

    while (RunOneMainThreadJobGroup())
    {
    }
}

void JobScheduler::SetRecordingJobTime(bool record)
{
    __atomic_store_n(&m_RecordingJobTime, record ? 1 : 0, __ATOMIC_RELAXED);
}

uint64_t JobScheduler::GetWorkerJobNanoseconds() const
{
    uint64_t total = 0;
    for (int32_t i = 0; i < m_ThreadCount; ++i)
    {
        const uint64_t ran = __atomic_load_n(&m_WorkerRecords[i].jobNanoseconds, __ATOMIC_RELAXED);
        const uint64_t waited = __atomic_load_n(&m_WorkerRecords[i].waitNanoseconds, __ATOMIC_RELAXED);
        // Read apart, a wait can land between the two reads; it is never more than its job.
        total += ran > waited ? ran - waited : 0;
    }
    return total;
}

uint64_t JobScheduler::SumOverWorkers(volatile uint64_t WorkerRecord::*figure) const
{
    uint64_t total = 0;
    for (int32_t i = 0; i < m_ThreadCount; ++i)
        total += __atomic_load_n(&(m_WorkerRecords[i].*figure), __ATOMIC_RELAXED);
    return total;
}

uint64_t JobScheduler::GetWorkerPollNanoseconds() const { return SumOverWorkers(&WorkerRecord::pollNanoseconds); }

uint64_t JobScheduler::GetWorkerWakeUps() const { return SumOverWorkers(&WorkerRecord::wakeUps); }

uint64_t JobScheduler::GetWorkerIdleWakeUps() const { return SumOverWorkers(&WorkerRecord::idleWakeUps); }

uint64_t JobScheduler::GetWorkerNaps() const { return SumOverWorkers(&WorkerRecord::naps); }

void JobScheduler::FreeAllGroups()
{
    JobGroup* group = __atomic_exchange_n(&m_AllGroups, nullptr, __ATOMIC_SEQ_CST);
    while (group != nullptr)
    {
        JobGroup* next = group->nextAllocated;
        group->~JobGroup();
        ORVIX_FREE(kMemJobScheduler, group);
        group = next;
    }
}
