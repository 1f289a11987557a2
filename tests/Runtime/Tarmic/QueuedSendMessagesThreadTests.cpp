// The plug-in message queue between a posting thread and the delivering main thread, without the
// collector so ThreadSanitizer can watch it: delivery holds no lock while it delivers, so a thread
// that posts meanwhile is never held up by it.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Tarmic/QueuedSendMessages.h"

namespace
{
    struct Delivery
    {
        std::vector<std::string> received;
        std::atomic<int> latePosted{0};
        std::atomic<bool> stop{false};
        bool sawLatePostDuringDelivery = false;
    };

    void Record(const QueuedCall& call, void* userData)
    {
        Delivery& delivery = *static_cast<Delivery*>(userData);
        delivery.received.push_back(call.value.text);
        if (delivery.received.size() != 1)
            return;
        // While the first call is delivered the worker must still get its posts in: a delivery
        // that held the queue's lock would leave it waiting here until the deadline.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (delivery.latePosted.load() == 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        delivery.sawLatePostDuringDelivery = delivery.latePosted.load() > 0;
        delivery.stop.store(true);
    }

    TEST(QueuedSendMessagesThreads, AWorkersCallsArriveInOrderWhileItKeepsPosting)
    {
        QueuedSendMessages queue;
        Delivery delivery;
        const int kCount = 1000;
        std::atomic<bool> firstBatchPosted{false};
        std::thread worker([&] {
            for (int i = 0; i < kCount; ++i)
                queue.Queue("Rink/Goal", "OnScore", QueuedValue::String(std::to_string(i).c_str()));
            firstBatchPosted.store(true);
            while (!delivery.stop.load())
            {
                queue.Queue("Rink/Goal", "OnScore", QueuedValue::String("late"));
                delivery.latePosted.fetch_add(1);
            }
        });
        while (!firstBatchPosted.load())
            std::this_thread::yield();
        DeliverQueuedSendMessages(queue, &Record, &delivery);
        worker.join();
        // A post that checked the stop flag just before it was set can land after the pass found
        // the queue empty: it is the next pass's.
        DeliverQueuedSendMessages(queue, &Record, &delivery);

        EXPECT_TRUE(delivery.sawLatePostDuringDelivery);
        // Every call of the first batch in order, then the ones posted while the pass ran: the pass
        // goes on until the queue is empty.
        ASSERT_EQ(delivery.received.size(), static_cast<size_t>(kCount + delivery.latePosted.load()));
        for (int i = 0; i < kCount; ++i)
            ASSERT_EQ(delivery.received[static_cast<size_t>(i)], std::to_string(i));
        for (size_t i = kCount; i < delivery.received.size(); ++i)
            EXPECT_EQ(delivery.received[i], "late");
        EXPECT_EQ(queue.GetCount(), 0u);
    }
}
