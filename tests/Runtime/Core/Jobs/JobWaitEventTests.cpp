// Tests of the event waiting threads park on: no wake-up is lost between a parker's last look and
// its sleep, one notification wakes every parked thread, and an earlier one wakes nobody later.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "Runtime/Core/Jobs/JobWaitEvent.h"

namespace
{
    // Waits up to five seconds for count threads to have returned from Park.
    bool AllReturned(const std::atomic<int>& returned, int count)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (returned.load() < count && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return returned.load() >= count;
    }

    // Lets the parkers a failed check left asleep go, so the test can join them.
    void ReleaseAll(JobWaitEvent& event, const std::atomic<int>& returned, int count)
    {
        while (returned.load() < count)
        {
            event.Notify();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
}

TEST(JobWaitEvent, NotifyBetweenPreparingAndParkingIsNotSleptPast)
{
    JobWaitEvent event;
    std::atomic<int> returned(0);
    const uint32_t epoch = event.PrepareToPark();
    EXPECT_EQ(1, event.GetParkedCount());
    event.Notify();
    std::thread parker([&]() {
        event.Park(epoch);
        returned.fetch_add(1);
    });
    const bool woke = AllReturned(returned, 1);
    ReleaseAll(event, returned, 1);
    parker.join();
    EXPECT_TRUE(woke) << "the notification before the sleep was lost";
    EXPECT_EQ(0, event.GetParkedCount());

    // A cancelled park leaves nobody registered.
    event.PrepareToPark();
    event.CancelPark();
    EXPECT_EQ(0, event.GetParkedCount());
}

TEST(JobWaitEvent, OneNotifyWakesEveryParkedThreadAndNoLaterOne)
{
    JobWaitEvent event;
    // Notified with nobody parked: the parkers below must still sleep until the next notification.
    event.Notify();
    const int kParkers = 3;
    std::atomic<int> returned(0);
    std::vector<std::thread> parkers;
    for (int i = 0; i < kParkers; ++i)
    {
        parkers.emplace_back([&]() {
            event.Park(event.PrepareToPark());
            returned.fetch_add(1);
        });
    }
    while (event.GetParkedCount() < kParkers)
        std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(0, returned.load()) << "an earlier notification woke a later parker";

    event.Notify();
    const bool woke = AllReturned(returned, kParkers);
    const int wokenByOne = returned.load();
    ReleaseAll(event, returned, kParkers);
    for (std::thread& parker : parkers)
        parker.join();
    EXPECT_TRUE(woke) << wokenByOne << " of " << kParkers << " parked threads woke";
    EXPECT_EQ(0, event.GetParkedCount());
}
