// Tests of background operations and the preload manager: reference counting and the defaults of
// the operation base, work performed on the "OrvixPreload" thread and integrated on the main
// thread in order, priorities, held-back and blocking operations, and stopping with queued work.
#include <gtest/gtest.h>

#include <pthread.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Serialize/PreloadClock.h"
#include "Runtime/Serialize/PreloadManager.h"

namespace
{
    // What the operations of one test did, in order, from either thread.
    class Journal
    {
    public:
        // Entries land in the order the lock is taken, so one journal can serve the main thread
        // and the preload thread together.
        void Add(const std::string& entry)
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Entries.push_back(entry);
        }
        // Returns a copy made under the lock, so a caller can loop over it or compare it while the
        // other thread is still adding entries.
        std::vector<std::string> Entries() const
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            return m_Entries;
        }

    private:
        mutable std::mutex m_Mutex;
        std::vector<std::string> m_Entries;
    };

    // A gate the preload thread waits at until the main thread opens it.
    class Gate
    {
    public:
        // The gate is one-way: nothing sets m_Open back to false, so an Open that comes before the
        // Wait is not lost and later waits pass straight through.
        void Open()
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Open = true;
            m_Changed.notify_all();
        }
        void Wait()
        {
            std::unique_lock<std::mutex> lock(m_Mutex);
            // The predicate lets a thread through at once when the gate is already open and sends
            // it back to sleep after a spurious wakeup.
            m_Changed.wait(lock, [this] { return m_Open; });
        }

    private:
        std::mutex m_Mutex;
        std::condition_variable m_Changed;
        bool m_Open = false;
    };

    // An operation whose behaviour is set through public fields. Perform runs on the preload
    // thread and reads several of them without a lock, so a test sets those before the first
    // UpdatePreloading that can start the thread. Fields that change while the thread may be
    // looking are atomic.
    class RecordingOperation : public PreloadManagerOperation
    {
    public:
        RecordingOperation(const char* name, Journal& journal)
            : PreloadManagerOperation(kMemSerialization)
            , m_Name(name)
            , m_Journal(journal)
        {
        }

        // The caller owns the reference a new operation starts with and must call Release on it.
        // The queue's reference is separate, which is why the tests can still inspect an operation
        // after the manager is finished with it.
        static RecordingOperation* Create(const char* name, Journal& journal)
        {
            return ORVIX_NEW(RecordingOperation, kMemSerialization)(name, journal);
        }

        void Perform() override
        {
            // Linux thread names hold at most 15 characters plus the terminator, so 16 bytes are
            // enough for any name, including the 12 characters of "OrvixPreload".
            char threadName[16] = {};
            pthread_getname_np(pthread_self(), threadName, sizeof(threadName));
            m_PerformedOn = threadName;
            // Sampled as Perform begins, because the question is whether the other operation was
            // already integrated when this one got the thread.
            if (m_OtherMustBeIntegrated != nullptr)
                m_OtherWasIntegrated = m_OtherMustBeIntegrated->m_Integrated.load();
            // This gate must open before the wait on m_PerformGate. The main thread waits for the
            // start signal before it does anything that opens the second gate, so the reverse
            // order would leave both threads waiting.
            if (m_StartedGate != nullptr)
                m_StartedGate->Open();
            if (m_PerformGate != nullptr)
                m_PerformGate->Wait();
            // Recorded after the gate, so the entry marks the end of the work and not its start.
            m_Journal.Add(std::string("perform ") + m_Name);
        }
        bool CanIntegrate(int32_t timeBudgetMs) override
        {
            // Every call is recorded, including those made before the operation was performed or
            // that end in a refusal. A test that wants the budgets of one frame has to clear the
            // list first.
            m_Budgets.push_back(timeBudgetMs);
            // Calls made before the operation is performed do not use up a refusal, so a count of
            // 3 means three refusals of work that was otherwise ready to integrate.
            if (m_DeclinesOncePerformed > 0 && GetStatus() == kStatusPerformed)
            {
                --m_DeclinesOncePerformed;
                return false;
            }
            // The manager may ask this during ordinary frames too. Without the m_ArmOpen check
            // such a frame could open the gate too soon, and the thread could go on to the next
            // operation before Stop is called.
            if (m_OpenOnCanIntegrate != nullptr && m_ArmOpen.load())
                m_OpenOnCanIntegrate->Open();
            return true;
        }
        void IntegrateMainThread() override
        {
            // pthread_t is an opaque type, so the threads are compared with pthread_equal, which
            // returns nonzero for equal threads.
            m_IntegratedOnMainThread = pthread_equal(pthread_self(), s_MainThread) != 0;
            m_Integrated = true;
            m_Journal.Add(std::string("integrate ") + m_Name);
        }
        bool GetAllowSceneActivation() override { return m_AllowActivation; }
        bool MustCompleteNextFrame() override { return m_MustComplete; }
        bool AllowParallelExecution() override { return m_Parallel; }

        static pthread_t s_MainThread;

        // The pointer is kept without copying the text, so it must stay valid as long as the
        // operation does. The tests pass string literals.
        const char* m_Name;
        Journal& m_Journal;
        // Written on the preload thread without a lock; the main thread reads it only after the
        // operation has been integrated.
        std::string m_PerformedOn;
        bool m_IntegratedOnMainThread = false;
        bool m_AllowActivation = true;
        bool m_MustComplete = false;
        bool m_Parallel = true;
        // Atomic because IntegrateMainThread sets it on the main thread while another operation's
        // Perform may read it on the preload thread.
        std::atomic<bool> m_Integrated{ false };
        RecordingOperation* m_OtherMustBeIntegrated = nullptr;
        bool m_OtherWasIntegrated = false;
        Gate* m_StartedGate = nullptr;
        Gate* m_PerformGate = nullptr;
        Gate* m_OpenOnCanIntegrate = nullptr;
        std::atomic<bool> m_ArmOpen{ false };
        // Steps that find the operation performed and still hold it back (main thread only).
        int m_DeclinesOncePerformed = 0;
        // The budgets CanIntegrate was given (main thread only).
        std::vector<int32_t> m_Budgets;
    };

    // A preload clock that moves on by one millisecond at every reading.
    std::atomic<uint64_t> s_ClockNow{ 5000000000u };
    // The clock counts nanoseconds, so a step of 1000000 is one millisecond. fetch_add returns the
    // value before the addition: the first reading gives 5000000000, the second 5001000000.
    uint64_t MillisecondPerReadingClock()
    {
        return s_ClockNow.fetch_add(1000000u);
    }

    // Set during static initialization, which runs on the thread that later enters main and runs
    // the tests.
    pthread_t RecordingOperation::s_MainThread = pthread_self();

    // The completion callback's record: the callback and the cleanup each append their name.
    void RecordCallback(Object* object, void* userData)
    {
        // Callbacks registered with receiver ID 0 are expected to get a null object. Any other
        // object produces a different entry, so the comparison of journals fails visibly.
        static_cast<Journal*>(userData)->Add(object == nullptr ? "callback" : "callback with object");
    }

    void RecordCleanup(void* userData, bool cancelled)
    {
        // The flag tells the two ways a cleanup can be reached apart: after a completion, or
        // through a cancellation.
        static_cast<Journal*>(userData)->Add(cancelled ? "cleanup cancelled" : "cleanup");
    }

    // A tiny operation that counts its deletion, for the reference-count tests.
    class CountedOperation : public AsyncOperation
    {
    public:
        // The counter belongs to the test and is written by the destructor, so it must outlive the
        // last reference to the operation.
        explicit CountedOperation(int* deletions) : AsyncOperation(kMemSerialization), m_Deletions(deletions) {}
        ~CountedOperation() override { ++*m_Deletions; }
        bool IsDone() override { return false; }
        float GetProgress() override { return 0.0f; }

    private:
        int* m_Deletions;
    };

    // Runs frames until every operation has been integrated; the thread may need a while.
    void PumpUntilIdle(PreloadManager& manager)
    {
        // This spins without sleeping and has no time limit. An operation that keeps refusing
        // activation would hold it here forever, so a test must lift such a hold first or use one
        // of the blocking calls.
        while (manager.HasPendingOperations())
            manager.UpdatePreloading();
    }

    // The setters are called with values that differ from the defaults, 7 and false, so a base
    // class that stored them would fail the second reading.
    TEST(AsyncOperation, DefaultsAnswerZeroPriorityAndAlwaysAllowActivationWithSettersThatStoreNothing)
    {
        int deletions = 0;
        CountedOperation* operation = ORVIX_NEW(CountedOperation, kMemSerialization)(&deletions);
        EXPECT_EQ(operation->GetPriority(), 0);
        operation->SetPriority(7);
        EXPECT_EQ(operation->GetPriority(), 0);
        EXPECT_TRUE(operation->GetAllowSceneActivation());
        operation->SetAllowSceneActivation(false);
        EXPECT_TRUE(operation->GetAllowSceneActivation());
        operation->Release();
        EXPECT_EQ(deletions, 1);
    }

    // The count goes 1, 3, 1 and then to deletion. The check at 1 matters most: two releases have
    // run and the object must still be alive.
    TEST(AsyncOperation, OnlyTheLastReleaseDeletes)
    {
        int deletions = 0;
        CountedOperation* operation = ORVIX_NEW(CountedOperation, kMemSerialization)(&deletions);
        EXPECT_EQ(operation->GetRefCount(), 1);
        operation->Retain();
        operation->Retain();
        EXPECT_EQ(operation->GetRefCount(), 3);
        operation->Release();
        operation->Release();
        EXPECT_EQ(deletions, 0);
        EXPECT_EQ(operation->GetRefCount(), 1);
        operation->Release();
        EXPECT_EQ(deletions, 1);
        // Releasing a null operation must be accepted and do nothing.
        ReleaseAsyncOperation(nullptr);
    }

    // Each thread pairs a Retain with a Release while the test keeps its own reference, so the
    // count moves between 1 and 5 and cannot reach zero early. A lost update would show as a final
    // count other than 1, or as an early deletion.
    TEST(AsyncOperation, ReferencesFromManyThreadsBalance)
    {
        int deletions = 0;
        CountedOperation* operation = ORVIX_NEW(CountedOperation, kMemSerialization)(&deletions);
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t)
        {
            threads.emplace_back([operation] {
                for (int i = 0; i < 1000; ++i)
                {
                    operation->Retain();
                    operation->Release();
                }
            });
        }
        for (std::thread& thread : threads)
            thread.join();
        EXPECT_EQ(operation->GetRefCount(), 1);
        EXPECT_EQ(deletions, 0);
        operation->Release();
        EXPECT_EQ(deletions, 1);
    }

    // Receiver ID 0 means no receiver was named, so the callback runs. A nonzero ID that resolves
    // to nothing suppresses the callback, but the cleanup still runs so that the user data can be
    // freed. Cancelling gives the same single entry in both cases.
    TEST(AsyncOperation, CompletionRunsTheCallbackThenTheCleanupOnceAndCancelRunsOnlyTheCleanup)
    {
        struct Case
        {
            bool cancel;
            // A receiver that never existed or was destroyed: the ID resolves to nothing.
            int32_t receiverID;
            std::vector<std::string> expected;
        };
        const Case cases[] = {
            { false, 0, { "callback", "cleanup" } },
            { true, 0, { "cleanup cancelled" } },
            { false, 0x7FFFFF00, { "cleanup" } },
            { true, 0x7FFFFF00, { "cleanup cancelled" } },
        };
        for (const Case& c : cases)
        {
            Journal journal;
            int deletions = 0;
            CountedOperation* operation = ORVIX_NEW(CountedOperation, kMemSerialization)(&deletions);
            operation->SetCompletionCallback(&RecordCallback, &RecordCleanup, &journal, c.receiverID);
            EXPECT_TRUE(operation->HasCompletionCallback());
            if (c.cancel)
                operation->CancelCompletionCallback();
            else
                operation->InvokeCompletionCallback();
            EXPECT_FALSE(operation->HasCompletionCallback());
            // A second invocation after the callback was used or cancelled must add nothing, which
            // is what proves the "once" in the expected lists.
            operation->InvokeCompletionCallback();
            EXPECT_EQ(journal.Entries(), c.expected) << (c.cancel ? "cancelled" : "completed");
            operation->Release();
        }
    }

    class PreloadManagerTest : public testing::Test
    {
    protected:
        PreloadManager m_Manager;
        // Members are destroyed in reverse order, so the journal goes before the manager. A test
        // must therefore leave no operation queued or running that could still write to it.
        Journal m_Journal;
    };

    TEST_F(PreloadManagerTest, AnOperationRunsOnThePreloadThreadAndIntegratesOnTheMainThread)
    {
        RecordingOperation* operation = RecordingOperation::Create("load", m_Journal);
        operation->SetCompletionCallback(&RecordCallback, &RecordCleanup, &m_Journal, 0);
        m_Manager.AddToQueue(operation);
        // One reference is the creator's and the other the queue's.
        EXPECT_EQ(operation->GetRefCount(), 2) << "the queue holds its own reference";
        EXPECT_FALSE(m_Manager.IsThreadRunning()) << "queuing alone does not start the thread";
        EXPECT_EQ(operation->GetStatus(), PreloadManagerOperation::kStatusQueued);

        PumpUntilIdle(m_Manager);

        // The thread stays up after the queue has run empty; it is not started anew for each
        // operation.
        EXPECT_TRUE(m_Manager.IsThreadRunning());
        EXPECT_EQ(operation->m_PerformedOn, PreloadManager::kThreadName);
        EXPECT_TRUE(operation->m_IntegratedOnMainThread);
        EXPECT_TRUE(operation->IsDone());
        EXPECT_EQ(m_Journal.Entries(), (std::vector<std::string>{ "perform load", "integrate load", "callback", "cleanup" }));
        EXPECT_EQ(operation->GetRefCount(), 1) << "the queue's reference is dropped after integration";
        operation->Release();
    }

    // Reports its progress in many small steps from the preload thread.
    class SteppingOperation : public PreloadManagerOperation
    {
    public:
        SteppingOperation() : PreloadManagerOperation(kMemSerialization) {}
        void Perform() override
        {
            // The last step is 2000 / 2000, exactly 1.0f, so the final progress can be compared
            // for equality.
            for (int i = 1; i <= 2000; ++i)
                SetProgress(float(i) / 2000.0f);
        }
    };

    TEST_F(PreloadManagerTest, TheMainThreadReadsProgressWhileThePreloadThreadWritesIt)
    {
        // With ThreadSanitizer this is the race between the two threads' progress word.
        SteppingOperation* operation = ORVIX_NEW(SteppingOperation, kMemSerialization)();
        m_Manager.AddToQueue(operation);
        float last = 0.0f;
        bool ordered = true;
        while (m_Manager.HasPendingOperations())
        {
            const float progress = operation->GetProgress();
            // The result is gathered in one flag, so a failure is reported once and not at each
            // pass of a loop whose length depends on thread timing.
            ordered = ordered && progress >= last && progress <= 1.0f;
            last = progress;
            m_Manager.UpdatePreloading();
        }
        EXPECT_TRUE(ordered) << "progress only grows and stays within [0, 1]";
        EXPECT_EQ(operation->GetProgress(), 1.0f);
        operation->Release();
    }

    TEST_F(PreloadManagerTest, AFrameIntegratesWhileItsBudgetLastsAndHandsEachStepWhatIsLeft)
    {
        // The first is held back until every one has been performed, then one frame runs on a clock
        // that moves 1 ms per reading: budget 4 at the default priority.
        std::vector<RecordingOperation*> operations;
        for (const char* name : { "a", "b", "c", "d", "e", "f" })
        {
            operations.push_back(RecordingOperation::Create(name, m_Journal));
            m_Manager.AddToQueue(operations.back());
        }
        // The thread has not been started yet, since no frame has run, so this hold is in place
        // before any operation can be integrated.
        operations[0]->m_AllowActivation = false;
        // With equal priorities the operations are performed in queue order, so once the last one
        // is performed all six are.
        while (operations.back()->GetStatus() != PreloadManagerOperation::kStatusPerformed)
            m_Manager.UpdatePreloading();
        operations[0]->m_AllowActivation = true;
        // The waiting frames have already asked the front operation, and their budgets would mix
        // with those of the measured frame.
        for (RecordingOperation* operation : operations)
            operation->m_Budgets.clear();

        SetPreloadClock(&MillisecondPerReadingClock);
        m_Manager.UpdatePreloading();
        // The stepping clock covers a single frame. It is removed before the pump below, which has
        // to finish the operations this frame left over.
        SetPreloadClock(nullptr);

        // Each integration costs one millisecond on this clock: "a" is offered 4, "b" 3, "c" 2 and
        // "d" 1. Nothing is left after that, so "e" and "f" are not even asked and stay pending.
        const std::vector<std::vector<int32_t>> budgets = { { 4 }, { 3 }, { 2 }, { 1 }, {}, {} };
        for (size_t i = 0; i < operations.size(); ++i)
        {
            EXPECT_EQ(operations[i]->m_Budgets, budgets[i]) << operations[i]->m_Name;
            EXPECT_EQ(operations[i]->IsDone(), i < 4) << operations[i]->m_Name;
        }
        PumpUntilIdle(m_Manager);
        for (RecordingOperation* operation : operations)
            operation->Release();
    }

    // Together with the check that queuing alone starts nothing, this fixes the rule that the
    // thread starts in a frame that finds work.
    TEST_F(PreloadManagerTest, AnIdleFrameDoesNotStartTheThread)
    {
        m_Manager.UpdatePreloading();
        EXPECT_FALSE(m_Manager.IsThreadRunning());
        EXPECT_FALSE(m_Manager.HasPendingOperations());
    }

    TEST_F(PreloadManagerTest, TheHighestPriorityIsPerformedFirstWithTiesInQueueOrderAndIntegratedInTheSameOrder)
    {
        RecordingOperation* low = RecordingOperation::Create("low", m_Journal);
        RecordingOperation* first = RecordingOperation::Create("first", m_Journal);
        RecordingOperation* second = RecordingOperation::Create("second", m_Journal);
        // Priorities are set before queuing. Unlike the plain AsyncOperation base, these
        // operations do store the value.
        first->SetPriority(5);
        second->SetPriority(5);
        // All three are queued before the thread starts, so it chooses among all of them.
        m_Manager.AddToQueue(low);
        m_Manager.AddToQueue(first);
        m_Manager.AddToQueue(second);
        PumpUntilIdle(m_Manager);
        // Performing runs ahead of integration, so compare each thread's order on its own.
        std::vector<std::string> performed;
        std::vector<std::string> integrated;
        // rfind with position 0 can match only at the start, so it is a prefix test. Everything
        // else counts as integrated, which holds because these operations have no completion
        // callback that would add other entries.
        for (const std::string& entry : m_Journal.Entries())
            (entry.rfind("perform ", 0) == 0 ? performed : integrated).push_back(entry);
        EXPECT_EQ(performed, (std::vector<std::string>{ "perform first", "perform second", "perform low" }));
        EXPECT_EQ(integrated, (std::vector<std::string>{ "integrate first", "integrate second", "integrate low" }));
        for (RecordingOperation* operation : { low, first, second })
            operation->Release();
    }

    TEST_F(PreloadManagerTest, AnOperationHeldBackFromActivationBlocksLaterOnesUntilWaitedFor)
    {
        RecordingOperation* held = RecordingOperation::Create("held", m_Journal);
        RecordingOperation* later = RecordingOperation::Create("later", m_Journal);
        held->m_AllowActivation = false;
        m_Manager.AddToQueue(held);
        m_Manager.AddToQueue(later);
        // Frames until both are performed: neither is integrated, the held one blocks the front.
        while (later->GetStatus() != PreloadManagerOperation::kStatusPerformed)
            m_Manager.UpdatePreloading();
        // One more frame with both operations ready, so that "later" staying unfinished is due to
        // the held one in front and not to timing.
        m_Manager.UpdatePreloading();
        EXPECT_EQ(held->GetStatus(), PreloadManagerOperation::kStatusPerformed);
        EXPECT_FALSE(held->IsDone());
        EXPECT_FALSE(later->IsDone());

        // m_AllowActivation is still false here, so the blocking wait has to override the hold.
        m_Manager.WaitForAllAsyncOperationsToComplete();
        EXPECT_TRUE(held->IsDone());
        EXPECT_TRUE(later->IsDone());
        EXPECT_FALSE(m_Manager.HasPendingOperations());
        held->Release();
        later->Release();
    }

    TEST_F(PreloadManagerTest, AnOperationThatMustCompleteMakesTheNextFrameFinishEverything)
    {
        RecordingOperation* urgent = RecordingOperation::Create("urgent", m_Journal);
        RecordingOperation* other = RecordingOperation::Create("other", m_Journal);
        urgent->m_MustComplete = true;
        m_Manager.AddToQueue(other);
        m_Manager.AddToQueue(urgent);
        // A single frame must do it all, including waiting for the preload thread. "other" was
        // queued first and does not ask for completion itself, yet it has to be finished as well.
        m_Manager.UpdatePreloading();
        EXPECT_TRUE(urgent->IsDone());
        EXPECT_TRUE(other->IsDone());
        urgent->Release();
        other->Release();
    }

    // "next" looks at the exclusive operation's m_Integrated flag when its own Perform begins. If
    // the thread moved on without waiting for the main thread, that flag could still be false.
    TEST_F(PreloadManagerTest, AnOperationWithoutParallelExecutionHoldsTheThreadUntilItIsIntegrated)
    {
        RecordingOperation* exclusive = RecordingOperation::Create("exclusive", m_Journal);
        RecordingOperation* next = RecordingOperation::Create("next", m_Journal);
        exclusive->m_Parallel = false;
        next->m_OtherMustBeIntegrated = exclusive;
        m_Manager.AddToQueue(exclusive);
        m_Manager.AddToQueue(next);
        PumpUntilIdle(m_Manager);
        EXPECT_TRUE(next->m_OtherWasIntegrated) << "the next operation was performed before the exclusive one was integrated";
        exclusive->Release();
        next->Release();
    }

    TEST_F(PreloadManagerTest, StopFinishesTheCurrentOperationAndCancelsTheOnesNotTaken)
    {
        // Both gates live on this stack frame, so the thread must be past them before the test
        // returns; Stop sees to that.
        Gate started;
        Gate release;
        RecordingOperation* current = RecordingOperation::Create("current", m_Journal);
        RecordingOperation* queued = RecordingOperation::Create("queued", m_Journal);
        current->m_StartedGate = &started;
        current->m_PerformGate = &release;
        // Stop's own integration step opens the gate: by then the quit request is made, so the
        // thread leaves after this operation instead of taking the next.
        current->m_OpenOnCanIntegrate = &release;
        // A journal of its own keeps the cancelled operation's cleanup out of m_Journal, whose
        // exact contents are checked below.
        Journal queuedCompletion;
        queued->SetCompletionCallback(&RecordCallback, &RecordCleanup, &queuedCompletion, 0);
        m_Manager.AddToQueue(current);
        m_Manager.AddToQueue(queued);
        m_Manager.UpdatePreloading();
        // Makes sure the thread has taken "current" before Stop is called. Otherwise Stop might
        // find it still queued and cancel it too.
        started.Wait();

        // Armed only now, so the next CanIntegrate call, made from within Stop, is the one that
        // lets Perform finish.
        current->m_ArmOpen = true;
        m_Manager.Stop();

        EXPECT_FALSE(m_Manager.IsThreadRunning());
        EXPECT_TRUE(current->IsDone());
        // Cancelling leaves the status at queued, so the status alone does not tell a cancelled
        // operation from a waiting one.
        EXPECT_EQ(queued->GetStatus(), PreloadManagerOperation::kStatusQueued);
        EXPECT_EQ(queuedCompletion.Entries(), std::vector<std::string>{ "cleanup cancelled" });
        EXPECT_EQ(queued->GetRefCount(), 1) << "the queue's reference of a cancelled operation is dropped";
        EXPECT_FALSE(m_Manager.HasPendingOperations());
        EXPECT_EQ(m_Journal.Entries(), (std::vector<std::string>{ "perform current", "integrate current" }));

        // The manager is usable again after a stop.
        RecordingOperation* again = RecordingOperation::Create("again", m_Journal);
        m_Manager.AddToQueue(again);
        PumpUntilIdle(m_Manager);
        EXPECT_TRUE(again->IsDone());
        current->Release();
        queued->Release();
        again->Release();
    }

    // A refusal from CanIntegrate is treated differently from a hold on activation: even the
    // blocking calls respect it and ask again until the operation agrees.
    TEST_F(PreloadManagerTest, WaitingForAllAndStoppingIntegrateOperationsThatHoldBackAfterTheyWerePerformed)
    {
        // Main-thread work the preload thread cannot signal (an activation step, a lock, a busy
        // system): the waits step again after their pauses until the operations let go.
        for (bool stopping : { false, true })
        {
            RecordingOperation* first = RecordingOperation::Create("first", m_Journal);
            RecordingOperation* second = RecordingOperation::Create("second", m_Journal);
            first->m_DeclinesOncePerformed = 3;
            second->m_DeclinesOncePerformed = 1;
            m_Manager.AddToQueue(first);
            m_Manager.AddToQueue(second);
            if (stopping)
            {
                // Stop cancels operations the thread has not taken, so both must be performed
                // first. These frames may already use up some of the refusals of "first".
                while (second->GetStatus() != PreloadManagerOperation::kStatusPerformed)
                    m_Manager.UpdatePreloading();
                m_Manager.Stop();
                EXPECT_FALSE(m_Manager.IsThreadRunning());
            }
            else
                m_Manager.WaitForAllAsyncOperationsToComplete();
            EXPECT_TRUE(first->IsDone()) << stopping;
            EXPECT_TRUE(second->IsDone()) << stopping;
            // The counter drops only when CanIntegrate refuses, so zero shows that each refusal
            // was met and none was bypassed.
            EXPECT_EQ(first->m_DeclinesOncePerformed, 0) << stopping;
            EXPECT_EQ(second->m_DeclinesOncePerformed, 0) << stopping;
            EXPECT_FALSE(m_Manager.HasPendingOperations()) << stopping;
            first->Release();
            second->Release();
        }
    }

    // The budget does not grow steadily with the priority: 3 gives 4 ms, less than the 10 ms of 2.
    // Values outside the range, such as 9 and -1, also give 4 ms.
    TEST(PreloadManagerBudget, FrameBudgetFollowsTheThreadPriority)
    {
        const struct
        {
            int32_t priority;
            int32_t budgetMs;
        } cases[] = { { 0, 2 }, { 1, 4 }, { 2, 10 }, { 3, 4 }, { 4, 50 }, { 9, 4 }, { -1, 4 } };
        for (const auto& c : cases)
            EXPECT_EQ(PreloadManager::GetIntegrationBudgetMs(c.priority), c.budgetMs) << "priority " << c.priority;
        PreloadManager manager;
        EXPECT_EQ(manager.GetThreadPriority(), kBelowNormalPriority) << "a new manager's thread runs below normal";
    }

    TEST(PreloadManagerSingleton, ThePointerGetterCreatesNothingAndDeletionForgetsTheManager)
    {
        // Removes any manager left by earlier code in the same process, so the null checks do not
        // depend on test order. It must also work when there is none.
        StopAndDeletePreloadManager();
        EXPECT_EQ(GetPreloadManagerPtr(), nullptr);
        // Stopping must not create a manager just to stop it.
        StopPreloadManager();
        EXPECT_EQ(GetPreloadManagerPtr(), nullptr);

        PreloadManager& manager = GetPreloadManager();
        EXPECT_EQ(GetPreloadManagerPtr(), &manager);
        EXPECT_EQ(&GetPreloadManager(), &manager);

        Journal journal;
        RecordingOperation* operation = RecordingOperation::Create("pending", journal);
        manager.AddToQueue(operation);
        // Starts the thread, but how far the operation gets before the deletion depends on timing.
        // For that reason only the reference count is checked below, not the journal.
        manager.UpdatePreloading();
        StopAndDeletePreloadManager();
        EXPECT_EQ(GetPreloadManagerPtr(), nullptr);
        EXPECT_EQ(operation->GetRefCount(), 1) << "deleting the manager gives back every queue reference";
        operation->Release();
        // A second deletion in a row must do nothing, and no global manager is left for later
        // tests.
        StopAndDeletePreloadManager();
    }
}
