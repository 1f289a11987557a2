// Tests of the main-thread job object queue drained once per frame.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "Runtime/Core/Jobs/MainThreadJobs.h"

namespace
{
    // Jobs hold this by reference, so a journal has to stay alive until the queue has run and
    // deleted every job that points at it.
    struct Journal
    {
        std::vector<int> executed;
        int deleted = 0;
    };

    class RecordingJob : public MainThreadJob
    {
    public:
        RecordingJob(Journal& journal, int id, bool requeue = false) : m_Journal(journal), m_Id(id), m_Requeue(requeue) {}
        // The count goes up when the job is destroyed. The tests never delete a job themselves, so
        // the count shows that the queue owns what it is given.
        ~RecordingJob() override { ++m_Journal.deleted; }

        void Execute() override
        {
            m_Journal.executed.push_back(m_Id);
            // The follow-up job is built with requeue left false, so the chain ends after one
            // step: job 2 queues job 102, and 102 queues nothing.
            if (m_Requeue)
                QueueMainThreadJob(new RecordingJob(m_Journal, m_Id + 100));
        }

    private:
        Journal& m_Journal;
        int m_Id;
        bool m_Requeue;
    };
}

TEST(MainThreadJobs, RunsAndDeletesInQueueOrderLeavingNewJobsForTheNextCall)
{
    Journal journal;
    // The queue is shared by the whole process, so anything left in it is run before counting
    // starts.
    ExecuteMainThreadJobs();
    QueueMainThreadJob(new RecordingJob(journal, 1));
    QueueMainThreadJob(new RecordingJob(journal, 2, true));
    QueueMainThreadJob(new RecordingJob(journal, 3));
    // A null job is accepted and adds nothing to either count below.
    QueueMainThreadJob(nullptr);

    ExecuteMainThreadJobs();
    EXPECT_EQ((std::vector<int>{ 1, 2, 3 }), journal.executed);
    EXPECT_EQ(3, journal.deleted);

    ExecuteMainThreadJobs();
    EXPECT_EQ((std::vector<int>{ 1, 2, 3, 102 }), journal.executed);
    EXPECT_EQ(4, journal.deleted);

    ExecuteMainThreadJobs();
    EXPECT_EQ(4u, journal.executed.size());
}

TEST(MainThreadJobs, JobsQueuedFromOtherThreadsAllRun)
{
    const int kThreads = 4;
    const int kPerThread = 50;
    // One journal per producer. The producers only create and queue jobs; the vectors are written
    // when the jobs run, on the thread that drains the queue, so they need no lock.
    Journal journals[kThreads];
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back([&journals, t]() {
            for (int i = 0; i < kPerThread; ++i)
                QueueMainThreadJob(new RecordingJob(journals[t], i));
        });
    }
    // Joining first means all 200 jobs are queued before the single drain.
    for (std::thread& thread : threads)
        thread.join();
    ExecuteMainThreadJobs();
    for (int t = 0; t < kThreads; ++t)
    {
        ASSERT_EQ(size_t(kPerThread), journals[t].executed.size()) << "thread " << t;
        // Each producer's jobs keep their order.
        for (int i = 0; i < kPerThread; ++i)
            EXPECT_EQ(i, journals[t].executed[i]);
        EXPECT_EQ(kPerThread, journals[t].deleted);
    }
}
