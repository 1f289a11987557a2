// The attachment table over the running script runtime: counted per thread, four threads at most,
// detach only what is attached, and the runtime knows exactly the threads the table attached.
#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "Runtime/Tarmic/ScriptThreadAttachment.h"
#include "Runtime/Tarmic/ScriptingGC.h"

namespace
{
    // Asks the runtime itself and not the table, so a test can check that what the table reports
    // agrees with what the runtime has registered for the calling thread.
    bool KnownToRuntime()
    {
        return ScriptingThreadCurrent() != nullptr;
    }

    // The main thread is attached by the runtime's start, so what the table does to a thread is
    // watched on a fresh one.
    void OnFreshThread(const std::function<void()>& body)
    {
        // The join comes before the return, so a body may capture the test's locals by reference,
        // and its expectations are finished when the next statement of the test runs. An ASSERT
        // that fails inside the body leaves the body but not the test around it.
        std::thread worker(body);
        worker.join();
    }

    // Holds n threads attached through the table until released.
    class AttachedThreads
    {
    public:
        // Returns once each of the threads has tried to attach, whether or not it got an entry, so
        // a test can rely on the entries being taken from the next line on.
        explicit AttachedThreads(int count)
        {
            for (int i = 0; i < count; ++i)
                m_Threads.emplace_back([this] { Run(); });
            std::unique_lock<std::mutex> lock(m_Mutex);
            // m_Ready also counts a thread that was refused. Waiting for m_Successes instead would
            // hang here as soon as one attach failed.
            m_Changed.wait(lock, [&] { return m_Ready == static_cast<int>(m_Threads.size()); });
        }
        // A second Release after an explicit one does no harm: the joined threads are no longer
        // joinable. The join has to happen before the mutex and the condition variable go away,
        // because Run uses both.
        ~AttachedThreads() { Release(); }
        void Release()
        {
            {
                // Set under the mutex, so a thread that has just tested m_Release and is about to
                // sleep cannot miss the notification.
                std::lock_guard<std::mutex> lock(m_Mutex);
                m_Release = true;
            }
            m_Changed.notify_all();
            for (std::thread& thread : m_Threads)
            {
                if (thread.joinable())
                    thread.join();
            }
        }
        // Read without the lock. Run raises it in the same locked stretch as m_Ready, so it is
        // final when the constructor returns.
        int Successes() const { return m_Successes; }
        // Has its final value after Release has joined the threads; before that the detaches may
        // still be pending and it can read 0 too early.
        int LeftAttached() const { return m_LeftAttached; }

    private:
        void Run()
        {
            void* attachment = AttachCurrentThreadToScripting();
            const bool known = KnownToRuntime();
            std::unique_lock<std::mutex> lock(m_Mutex);
            if (attachment != nullptr && known)
                ++m_Successes;
            ++m_Ready;
            // The constructor and the threads that are already parked wait on the same condition
            // variable. Waking just one waiter could pick a parked thread and leave the
            // constructor asleep.
            m_Changed.notify_all();
            m_Changed.wait(lock, [&] { return m_Release; });
            lock.unlock();
            // A refused thread skips the detach, as it holds nothing to give back.
            if (attachment != nullptr)
                DetachCurrentThreadFromScripting();
            const bool stillKnown = KnownToRuntime();
            lock.lock();
            if (stillKnown)
                ++m_LeftAttached;
        }

        std::vector<std::thread> m_Threads;
        std::mutex m_Mutex;
        std::condition_variable m_Changed;
        int m_Ready = 0;
        int m_Successes = 0;
        int m_LeftAttached = 0;
        bool m_Release = false;
    };
}

TEST(ScriptThreadAttachment, NestedAttachIsCountedAndReleasedFromTheRuntimeAtZero)
{
    OnFreshThread([] {
        EXPECT_FALSE(KnownToRuntime());
        void* first = AttachCurrentThreadToScripting();
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(static_cast<void*>(ScriptingThreadCurrent()), first);
        EXPECT_EQ(AttachCurrentThreadToScripting(), first);
        EXPECT_TRUE(DetachCurrentThreadFromScripting());
        EXPECT_TRUE(KnownToRuntime()) << "one attachment is still counted";
        EXPECT_TRUE(DetachCurrentThreadFromScripting());
        EXPECT_FALSE(KnownToRuntime());
        // The third detach meets a count of zero: two attaches were matched by two detaches, and
        // the surplus one reports false.
        EXPECT_FALSE(DetachCurrentThreadFromScripting());
    });
}

TEST(ScriptThreadAttachment, FifthThreadGetsNullWhileFourAreAttached)
{
    AttachedThreads four(4);
    EXPECT_EQ(four.Successes(), 4);
    OnFreshThread([] {
        EXPECT_EQ(AttachCurrentThreadToScripting(), nullptr);
        EXPECT_FALSE(KnownToRuntime());
        EXPECT_FALSE(DetachCurrentThreadFromScripting());
    });
    // Joins the four threads, so their detaches are complete before the next fresh thread asks for
    // an entry.
    four.Release();
    EXPECT_EQ(four.LeftAttached(), 0);
    // The entries are free again.
    OnFreshThread([] {
        EXPECT_NE(AttachCurrentThreadToScripting(), nullptr);
        EXPECT_TRUE(DetachCurrentThreadFromScripting());
        EXPECT_FALSE(KnownToRuntime());
    });
}

TEST(ScriptThreadAttachment, WorkWithoutAFreeEntryIsNotRunSoTheCallerCanQueueIt)
{
    static int s_Runs = 0;
    static bool s_RanAttached = false;
    // Statics can be used by a lambda without captures, but they outlive the test, so they are
    // reset here in case the test is repeated in one process.
    s_Runs = 0;
    s_RanAttached = false;
    auto work = [](void*) {
        ++s_Runs;
        s_RanAttached = KnownToRuntime();
    };
    AttachedThreads four(4);
    OnFreshThread([&] {
        EXPECT_FALSE(RunWithScriptThreadAttached(work, nullptr));
        // The scope is refused as well, and its destructor runs at the end of this lambda. It must
        // not detach then, which the LeftAttached check below depends on.
        ScriptThreadAttachScope scope;
        EXPECT_FALSE(scope.IsAttached());
    });
    EXPECT_EQ(s_Runs, 0);
    four.Release();
    EXPECT_EQ(four.LeftAttached(), 0) << "the refused scope released nobody's attachment";
    OnFreshThread([&] {
        EXPECT_TRUE(RunWithScriptThreadAttached(work, nullptr));
        EXPECT_FALSE(KnownToRuntime()) << "the scope's attachment ends with it";
        EXPECT_FALSE(DetachCurrentThreadFromScripting());
    });
    EXPECT_EQ(s_Runs, 1);
    EXPECT_TRUE(s_RanAttached);
}
