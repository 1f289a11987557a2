// Tests of the thread layer: start and join, names, priorities, sleeps, recursive locks, semaphores.
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <string>
#include <vector>

#include "Runtime/Core/Threads/AtomicOps.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Core/Threads/Semaphore.h"
#include "Runtime/Core/Threads/Thread.h"
#include "tests/Support/LogCapture.h"

namespace
{
    // Runs on the started thread and reads back the name the platform holds for it, which may
    // differ from the one Thread keeps. data must point to a std::string that outlives the thread,
    // and the test reads that string only after the join.
    void* StoreOsName(void* data)
    {
        char name[32] = {};
        pthread_getname_np(pthread_self(), name, sizeof(name));
        *static_cast<std::string*>(data) = name;
        return nullptr;
    }

    void* ReturnArgument(void* data)
    {
        return data;
    }

    // Shared by the test and the thread body. The semaphore holds the body back until the test has
    // copied the thread handle, because the self-join clears it.
    struct SelfJoin
    {
        Thread thread;
        Semaphore handleTaken;
    };

    void* JoinSelf(void* data)
    {
        SelfJoin* selfJoin = static_cast<SelfJoin*>(data);
        selfJoin->handleTaken.WaitForSignal();
        selfJoin->thread.WaitForExit(false);
        return nullptr;
    }

    // A body that changes its own thread's priority first thing, while Run may still be storing
    // the handle and reading the default priority on the starting thread.
    void* RaiseOwnPriority(void* data)
    {
        static_cast<Thread*>(data)->SetPriority(kBelowNormalPriority);
        return nullptr;
    }

    // Has the signature of pthread_create, so it can take its place. It fails with EAGAIN and
    // leaves the handle argument unwritten, which puts Run on its failure path without exhausting
    // real threads.
    int RefuseCreate(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*)
    {
        return EAGAIN;
    }
}

TEST(ThreadTests, RunsEntryWithUserDataAndJoins)
{
    Thread thread;
    std::string osName;
    thread.SetName("AVeryLongEngineThreadName");
    ASSERT_TRUE(thread.Run(StoreOsName, &osName));
    thread.WaitForExit();
    EXPECT_FALSE(thread.IsRunning());
    // Linux keeps at most 16 bytes of a thread name including the terminator, so the platform's
    // copy ends after 15 characters, while GetName still returns the full name.
    EXPECT_EQ(osName, "AVeryLongEngine");
    EXPECT_STREQ(thread.GetName(), "AVeryLongEngineThreadName");
}

TEST(ThreadTests, ABodySettingItsOwnPriorityAsItStartsKeepsIt)
{
    // Run with ThreadSanitizer this is the race between the two threads' priority state.
    for (int i = 0; i < 20; ++i)
    {
        // A new Thread on each pass means no priority is carried over from the pass before, and
        // the repeats give both orders of the race a chance to occur.
        Thread thread;
        ASSERT_TRUE(thread.Run(RaiseOwnPriority, &thread));
        thread.WaitForExit();
        EXPECT_EQ(thread.GetPriority(), kBelowNormalPriority);
    }
}

TEST(ThreadTests, WaitForExitTwiceOnlyJoinsOnce)
{
    Thread thread;
    ASSERT_TRUE(thread.Run(ReturnArgument, nullptr, 0x20000));
    thread.WaitForExit(true);
    EXPECT_FALSE(thread.IsRunning());
    // Capture starts after the first join, so a message found here can only come from the second
    // WaitForExit.
    LogCapture capture;
    thread.WaitForExit(true);
    EXPECT_TRUE(capture.Messages().empty());
}

TEST(ThreadTests, FailedCreateClearsRunningAndReports)
{
    Thread::SetCreateFunctionForTests(RefuseCreate);
    Thread thread;
    thread.SetName("Refused");
    LogCapture capture;
    bool started = thread.Run(ReturnArgument, nullptr);
    // The replacement is static and would affect each Thread started later, so it is removed
    // straight after Run, before an ASSERT can leave the test early.
    Thread::SetCreateFunctionForTests(nullptr);
    EXPECT_FALSE(started);
    EXPECT_FALSE(thread.IsRunning());
    ASSERT_EQ(capture.Messages().size(), 1u);
    EXPECT_NE(capture.Messages()[0].find("Could not start thread 'Refused'"), std::string::npos);
    thread.WaitForExit(); // must not hang or log
    EXPECT_EQ(capture.Messages().size(), 1u);
}

TEST(ThreadTests, JoiningItselfLogsBothErrors)
{
#if defined(ORVIX_TSAN)
    GTEST_SKIP() << "ThreadSanitizer's pthread_join interceptor aborts on a self-join";
#endif
    SelfJoin selfJoin;
    selfJoin.thread.SetName("SelfJoin");
    // Must exist before Run, since both messages are logged from the thread body.
    LogCapture capture;
    ASSERT_TRUE(selfJoin.thread.Run(JoinSelf, &selfJoin));
    // The body clears the handle when it joins itself, so keep it to really join afterwards.
    pthread_t handle = selfJoin.thread.GetHandle();
    selfJoin.handleTaken.Signal();
    // Joining through the saved handle also guarantees that the body has finished, so both
    // messages are in place when they are read below.
    ASSERT_EQ(pthread_join(handle, nullptr), 0);
    std::vector<std::string> messages = capture.Messages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0], "***Thread 'SelfJoin' tried to join itself!***");
    // EDEADLK is what pthread_join reports when a thread names itself, so this second message
    // shows that the join was still attempted after the first one was logged.
    EXPECT_EQ(messages[1], "Error joining threads: " + std::to_string(EDEADLK));
}

TEST(ThreadTests, PriorityMapping)
{
    struct Case { ThreadPriority priority; int32_t minimum, maximum, defaultPriority, expected; };
    // Below normal lands midway between the minimum and the default: (15 + 31) / 2 = 23. With a
    // default of 16 the midpoint is 15.5 and must come out as 15. Normal gives the default, high
    // the maximum and low the minimum, and the cast value 3 is expected to give the minimum too.
    const Case cases[] = {
        { kBelowNormalPriority, 15, 47, 31, 23 },
        { kBelowNormalPriority, 15, 47, 16, 15 },
        { kNormalPriority, 15, 47, 31, 31 },
        { kHighPriority, 15, 47, 31, 47 },
        { kLowPriority, 15, 47, 31, 15 },
        { ThreadPriority(3), 15, 47, 31, 15 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(Thread::PriorityToPlatform(c.priority, c.minimum, c.maximum, c.defaultPriority), c.expected) << c.priority;
}

TEST(ThreadTests, SleepDurationSplitsSecondsAndNanoseconds)
{
    struct Case { double seconds; long wholeSeconds, nanoseconds; };
    // The fraction is cut down to whole microseconds: 0.0000015 s is 1500 ns and gives 1000, and
    // the 400 ns left over in 2.0000004 s give 0.
    const Case cases[] = { { 1.5, 1, 500000000 }, { 0.0000015, 0, 1000 }, { 0.0, 0, 0 }, { 2.0000004, 2, 0 } };
    for (const Case& c : cases)
    {
        // Starting from -1 exposes an output that SleepDuration leaves unwritten, which a start of
        // 0 would hide in the zero cases.
        long s = -1, ns = -1;
        Thread::SleepDuration(c.seconds, s, ns);
        EXPECT_EQ(s, c.wholeSeconds) << c.seconds;
        EXPECT_EQ(ns, c.nanoseconds) << c.seconds;
    }
}

TEST(MutexTests, IsRecursive)
{
    Mutex mutex;
    mutex.Lock();
    // The same thread already holds the lock, so a non-recursive mutex would refuse here. Each
    // successful acquisition needs its own Unlock, hence the two below.
    EXPECT_TRUE(mutex.TryLock());
    mutex.Unlock();
    mutex.Unlock();
}

TEST(MutexTests, SerialisesIncrementsAcrossThreads)
{
    // value is a plain int, so only the mutex keeps increments from being lost. Four threads of
    // 10000 steps must give exactly 40000.
    struct Shared { Mutex mutex; int value = 0; };
    Shared shared;
    auto body = [](void* data) -> void* {
        Shared* s = static_cast<Shared*>(data);
        for (int i = 0; i < 10000; ++i)
        {
            // Scoped to one iteration, so the lock is released and contended for between
            // increments instead of being held for the whole loop.
            Mutex::AutoLock lock(s->mutex);
            ++s->value;
        }
        return nullptr;
    };
    Thread threads[4];
    for (Thread& t : threads)
        ASSERT_TRUE(t.Run(body, &shared));
    for (Thread& t : threads)
        t.WaitForExit();
    EXPECT_EQ(shared.value, 40000);
}

TEST(SemaphoreTests, SignalWakesWaiterAndResetDropsPendingSignals)
{
    Semaphore semaphore;
    semaphore.Signal();
    semaphore.Signal();
    semaphore.Reset();
    struct Shared { Semaphore* semaphore; std::atomic<int> woken{ 0 }; };
    Shared shared{ &semaphore };
    Thread waiter;
    ASSERT_TRUE(waiter.Run([](void* data) -> void* {
        Shared* s = static_cast<Shared*>(data);
        s->semaphore->WaitForSignal();
        s->woken = 1;
        return nullptr;
    }, &shared));
    // Gives the waiter time to start and get past WaitForSignal if a signal had survived the
    // Reset.
    Thread::Sleep(0.02);
    // The two signals before Reset were dropped, so the waiter is still blocked.
    EXPECT_EQ(shared.woken.load(), 0);
    semaphore.Signal();
    waiter.WaitForExit();
    EXPECT_EQ(shared.woken.load(), 1);
}

TEST(AtomicOpsTests, TaggedIndexRoundTripsAndCompareAndSwapChecksTag)
{
    // The index has its top bit set, so a sign extension while packing would spill into the tag
    // and show up in the checks below.
    AtomicTaggedIndex value{ 0xFFFFFFFEu, 7 };
    volatile uint64_t word = PackTaggedIndex(value);
    AtomicTaggedIndex read = UnpackTaggedIndex(AtomicLoad64(&word));
    EXPECT_EQ(read.index, 0xFFFFFFFEu);
    EXPECT_EQ(read.tag, 7u);
    // The index matches and only the tag differs, 6 against 7, so the swap must fail and leave the
    // word alone. The next swap relies on that, as it expects the original value.
    EXPECT_FALSE(AtomicCompareAndSwap64(&word, PackTaggedIndex({ 0xFFFFFFFEu, 6 }), 0));
    EXPECT_TRUE(AtomicCompareAndSwap64(&word, PackTaggedIndex(value), PackTaggedIndex({ 1, 8 })));
    EXPECT_EQ(UnpackTaggedIndex(word).tag, 8u);
    volatile int32_t counter = 5;
    // The result is the value after the addition, 5 + 3 = 8, not the one before it.
    EXPECT_EQ(AtomicAdd32(&counter, 3), 8);
    EXPECT_FALSE(AtomicCompareAndSwap32(&counter, 5, 1));
    EXPECT_TRUE(AtomicCompareAndSwap32(&counter, 8, 1));
}
