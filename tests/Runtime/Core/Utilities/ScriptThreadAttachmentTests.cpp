// The attachment table: counted per thread, four threads at most, detach only what is attached.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "Runtime/Core/Utilities/ScriptThreadAttachment.h"

namespace
{
    // Exercises the per-thread attachment table with fake runtime hooks that count their calls and
    // hand out token addresses. Nested attaches on one thread are counted, so the hooks run for
    // the first attach and the last detach. To fill the table, AttachedThreads holds real threads
    // attached while the test thread tries to get in, then releases and joins them. The counters
    // are atomic because the hooks run on those threads too.
    std::atomic<int> s_Attached{ 0 };
    std::atomic<int> s_Detached{ 0 };
    int s_Tokens[16];
    std::atomic<int> s_NextToken{ 0 };

    void* FakeAttach()
    {
        ++s_Attached;
        // The atomic increment gives each caller its own number, so 16 calls in a row return
        // different addresses; number 16 comes back to slot 0.
        return &s_Tokens[s_NextToken++ % 16];
    }
    void FakeDetach(void*) { ++s_Detached; }

    class ScriptThreadAttachmentTests : public testing::Test
    {
    protected:
        void SetUp() override
        {
            s_Attached = 0;
            s_Detached = 0;
            const ScriptThreadHooks hooks = { FakeAttach, FakeDetach };
            SetScriptThreadHooks(&hooks);
        }
        void TearDown() override { SetScriptThreadHooks(nullptr); }
    };

    // Holds n threads attached until released.
    class AttachedThreads
    {
    public:
        // The threads start in the body, when the mutex and counters are already built, so Run can
        // use them at once.
        explicit AttachedThreads(int count)
        {
            for (int i = 0; i < count; ++i)
                m_Threads.emplace_back([this] { Run(); });
            std::unique_lock<std::mutex> lock(m_Mutex);
            // Waits until each thread has tried to attach, whether or not it succeeded. Successes
            // is therefore final when the constructor returns and can be read without the lock.
            m_Changed.wait(lock, [&] { return m_Ready == static_cast<int>(m_Threads.size()); });
        }
        ~AttachedThreads()
        {
            {
                std::lock_guard<std::mutex> lock(m_Mutex);
                // Set under the mutex, so a thread that has tested the flag but is not yet asleep
                // cannot miss the notification.
                m_Release = true;
            }
            m_Changed.notify_all();
            // Joining means the threads' detaches are done when the destructor returns, so tests
            // can read s_Detached right after the block.
            for (std::thread& thread : m_Threads)
                thread.join();
        }
        int Successes() const { return m_Successes; }

    private:
        void Run()
        {
            // Called outside the mutex, so several threads may reach the attachment table at the
            // same time.
            void* attachment = AttachCurrentThreadToScripting();
            std::unique_lock<std::mutex> lock(m_Mutex);
            if (attachment != nullptr)
                ++m_Successes;
            ++m_Ready;
            m_Changed.notify_all();
            // One condition variable serves both events, so a thread reporting ready also wakes
            // the waiting ones; the predicate sends them back to sleep.
            m_Changed.wait(lock, [&] { return m_Release; });
            lock.unlock();
            // Attachments belong to the thread, so the detach has to be made here and not by the
            // destructor's thread.
            if (attachment != nullptr)
                DetachCurrentThreadFromScripting();
        }

        std::vector<std::thread> m_Threads;
        std::mutex m_Mutex;
        std::condition_variable m_Changed;
        int m_Ready = 0;
        int m_Successes = 0;
        bool m_Release = false;
    };
}

TEST_F(ScriptThreadAttachmentTests, NestedAttachIsCountedAndDetachedAtZero)
{
    void* first = AttachCurrentThreadToScripting();
    ASSERT_NE(first, nullptr);
    // The second attach returns the same pointer and raises the count to 2 without calling the
    // hook. The first detach brings it to 1, the second to 0, where the detach hook runs; a third
    // finds nothing and returns false.
    EXPECT_EQ(AttachCurrentThreadToScripting(), first);
    EXPECT_EQ(s_Attached, 1);
    EXPECT_TRUE(DetachCurrentThreadFromScripting());
    EXPECT_EQ(s_Detached, 0);
    EXPECT_TRUE(DetachCurrentThreadFromScripting());
    EXPECT_EQ(s_Detached, 1);
    EXPECT_FALSE(DetachCurrentThreadFromScripting());
}

TEST_F(ScriptThreadAttachmentTests, FifthThreadGetsNullWhileFourAreAttached)
{
    {
        AttachedThreads four(4);
        EXPECT_EQ(four.Successes(), 4);
        EXPECT_EQ(AttachCurrentThreadToScripting(), nullptr);
        // The refused attach must not leave a count behind, so there is nothing to detach.
        EXPECT_FALSE(DetachCurrentThreadFromScripting());
    }
    EXPECT_EQ(s_Detached, 4);
    // The entries are free again.
    EXPECT_NE(AttachCurrentThreadToScripting(), nullptr);
    EXPECT_TRUE(DetachCurrentThreadFromScripting());
}

TEST_F(ScriptThreadAttachmentTests, RuntimeRefusalGivesNullAndTakesNoEntry)
{
    const ScriptThreadHooks refusing = { [] { return static_cast<void*>(nullptr); }, FakeDetach };
    SetScriptThreadHooks(&refusing);
    EXPECT_EQ(AttachCurrentThreadToScripting(), nullptr);
    EXPECT_FALSE(DetachCurrentThreadFromScripting());
}

TEST_F(ScriptThreadAttachmentTests, WorkWithoutAFreeEntryIsNotRunSoTheCallerCanQueueIt)
{
    static int s_Runs = 0;
    // Being static, the counter is reachable from a lambda without captures. The reset matters
    // when the test runs more than once in a process.
    s_Runs = 0;
    auto work = [](void*) { ++s_Runs; };
    {
        AttachedThreads four(4);
        EXPECT_FALSE(RunWithScriptThreadAttached(work, nullptr));
        EXPECT_EQ(s_Runs, 0);
        // Destroyed before the four threads are released, so its destructor runs while the table
        // is still full and must leave their entries alone.
        ScriptThreadAttachScope scope;
        EXPECT_FALSE(scope.IsAttached());
    }
    EXPECT_EQ(s_Detached, 4) << "the refused scope detached nothing";
    EXPECT_TRUE(RunWithScriptThreadAttached(work, nullptr));
    EXPECT_EQ(s_Runs, 1);
    EXPECT_EQ(s_Detached, 5) << "the scope's attachment ends with it";
    EXPECT_FALSE(DetachCurrentThreadFromScripting());
}
