// Tests of the workers' counting semaphore: banked signals are capped, and a sleeper is woken.
#include <gtest/gtest.h>

#include <thread>

#include "Runtime/Core/Jobs/JobWakeSemaphore.h"

TEST(JobWakeSemaphore, BanksSignalsUpToTheMaximum)
{
    struct Case
    {
        int32_t maximum;
        int32_t signals;
        int32_t banked;
    };
    const Case cases[] = {
        { 3, 1, 1 },
        { 3, 5, 3 },
        { 1, 4, 1 },
        // No workers: signalling is a no-op.
        { 0, 2, 0 },
    };
    for (const Case& c : cases)
    {
        JobWakeSemaphore single(c.maximum);
        for (int32_t i = 0; i < c.signals; ++i)
            single.Signal();
        EXPECT_EQ(c.banked, single.GetCount()) << "maximum " << c.maximum << ", signals " << c.signals;

        JobWakeSemaphore many(c.maximum);
        many.Signal(c.signals);
        EXPECT_EQ(c.banked, many.GetCount()) << "maximum " << c.maximum << ", Signal(" << c.signals << ")";

        // Each banked signal lets one Wait return without sleeping.
        for (int32_t i = 0; i < c.banked; ++i)
            many.Wait();
        EXPECT_EQ(0, many.GetCount());
    }
}

TEST(JobWakeSemaphore, SleepingWaitersAreWokenOncePerSignal)
{
    JobWakeSemaphore semaphore(2);
    // Neither thread can pass Wait without a signal of its own; a lost wake-up hangs the join.
    std::thread first([&semaphore]() { semaphore.Wait(); });
    std::thread second([&semaphore]() { semaphore.Wait(); });
    semaphore.Signal();
    semaphore.Signal();
    first.join();
    second.join();
    EXPECT_EQ(0, semaphore.GetCount());
}

TEST(JobWakeSemaphore, UnclaimedWakeUpsCountSignalsOnTheirWayOnly)
{
    JobWakeSemaphore semaphore(3);
    // Past the maximum a signal stands for nobody, so it must not be counted.
    semaphore.Signal(5);
    EXPECT_EQ(3, semaphore.GetUnclaimedWakeUps());

    // A claim never takes more than asked for, nor more than there are.
    EXPECT_EQ(1, semaphore.ClaimWakeUps(1));
    EXPECT_EQ(2, semaphore.GetUnclaimedWakeUps());
    EXPECT_EQ(2, semaphore.ClaimWakeUps(4));
    EXPECT_EQ(0, semaphore.GetUnclaimedWakeUps());
    EXPECT_EQ(0, semaphore.ClaimWakeUps(1));

    // The three waiters whose wake-ups were claimed return without counting below none: a count left
    // negative would hide the next signal, and work claimed for it would wait for nobody.
    for (int i = 0; i < 3; ++i)
        semaphore.Wait();
    EXPECT_EQ(0, semaphore.GetUnclaimedWakeUps());
    semaphore.Signal();
    EXPECT_EQ(1, semaphore.GetUnclaimedWakeUps());
    semaphore.Wait();
    EXPECT_EQ(0, semaphore.GetUnclaimedWakeUps());
}

TEST(JobWakeSemaphore, AWokenSleeperDropsItsWakeUpOnReturn)
{
    JobWakeSemaphore semaphore(1);
    std::thread sleeper([&semaphore]() { semaphore.Wait(); });
    semaphore.Signal();
    sleeper.join();
    // Whether the signal found the thread asleep or banked for it, its return used the wake-up up.
    EXPECT_EQ(0, semaphore.GetUnclaimedWakeUps());
    EXPECT_EQ(0, semaphore.GetCount());
}
