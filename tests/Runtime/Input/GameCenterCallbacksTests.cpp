// Tests of the social platform's result queue: at most one entry per delivery in queue order, the
// argument-less form, entries queued from another thread, and an empty queue.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "Runtime/Input/GameCenterCallbacks.h"

namespace
{
    // One recorded call of the invoker. The method name is copied into a string, so the record
    // does not depend on the pointer staying valid after the call.
    struct Delivered
    {
        std::string method;
        int32_t value;
        bool operator==(const Delivered& other) const { return method == other.method && value == other.value; }
    };

    // A file-level list, because the invoker is a plain function pointer and carries no fixture
    // with it.
    std::vector<Delivered> s_Delivered;

    void RecordInvoke(const char* methodName, int32_t value)
    {
        s_Delivered.push_back(Delivered{ methodName, value });
    }

    // The callback queue and the invoker belong to the process, not to the fixture, so both are
    // reset before and after each test.
    class GameCenterCallbacksTest : public testing::Test
    {
    protected:
        void SetUp() override
        {
            ClearGameCenterCallbacks();
            s_Delivered.clear();
            SetGameCenterInvoker(&RecordInvoke);
        }
        void TearDown() override
        {
            ClearGameCenterCallbacks();
            // A null invoker brings back the default one, so RecordInvoke does not stay installed
            // for later tests.
            SetGameCenterInvoker(nullptr);
        }
    };

    TEST_F(GameCenterCallbacksTest, EachDeliveryInvokesAtMostOneEntryInQueueOrder)
    {
        QueueGameCenterCallback("TriggerFriendsCallbackWrapper", 1);
        QueueGameCenterCallbackNoArg("TriggerUsersCallbackWrapper");
        QueueGameCenterCallback("AuthenticateCallbackWrapper", 0);
        // The entry queued without an argument still reaches the invoker with a value,
        // kGameCenterNoArgument, so a receiver can tell it from a real 0.
        const std::vector<Delivered> expected = {
            { "TriggerFriendsCallbackWrapper", 1 },
            { "TriggerUsersCallbackWrapper", kGameCenterNoArgument },
            { "AuthenticateCallbackWrapper", 0 },
        };
        for (size_t pass = 0; pass < expected.size(); ++pass)
        {
            DeliverGameCenterCallback();
            ASSERT_EQ(s_Delivered.size(), pass + 1);
            EXPECT_EQ(s_Delivered.back(), expected[pass]) << "pass " << pass;
            // After the first pass, 3 - 0 - 1 = 2 entries remain, which shows that a delivery
            // takes one entry and does not drain the queue.
            EXPECT_EQ(GetQueuedGameCenterCallbackCount(), static_cast<int32_t>(expected.size() - pass - 1));
        }
        DeliverGameCenterCallback();
        EXPECT_EQ(s_Delivered.size(), expected.size()) << "an empty queue invokes nothing";
    }

    // The producer queues while this thread delivers, so adding and removing overlap. The values 0
    // to 199 show any entry that is lost, repeated or out of order.
    TEST_F(GameCenterCallbacksTest, EntriesQueuedByAnotherThreadArriveWhole)
    {
        const int32_t kCount = 200;
        // The lambda needs no capture: kCount is a constant known at compile time and the queue is
        // reached through free functions.
        std::thread producer([] {
            for (int32_t i = 0; i < kCount; ++i)
                QueueGameCenterCallback("SetUser", i);
        });
        int32_t delivered = 0;
        // Many passes may find the queue empty, which is harmless. RecordInvoke runs on this
        // thread, inside the delivery, so s_Delivered needs no lock.
        while (delivered < kCount)
        {
            DeliverGameCenterCallback();
            delivered = static_cast<int32_t>(s_Delivered.size());
        }
        // The thread must be joined before its object is destroyed, or the program terminates.
        producer.join();
        for (int32_t i = 0; i < kCount; ++i)
            EXPECT_EQ(s_Delivered[static_cast<size_t>(i)], (Delivered{ "SetUser", i }));
        EXPECT_EQ(GetQueuedGameCenterCallbackCount(), 0);
    }

    TEST_F(GameCenterCallbacksTest, WithoutTheScriptClassTheDefaultInvokerDropsTheEntry)
    {
        // Replaces the recorder that SetUp installed with the default invoker. The entry must
        // still leave the queue, so undeliverable entries do not pile up.
        SetGameCenterInvoker(nullptr);
        QueueGameCenterCallback("ClearUsers", 3);
        DeliverGameCenterCallback();
        EXPECT_EQ(GetQueuedGameCenterCallbackCount(), 0);
        EXPECT_TRUE(s_Delivered.empty());
    }
}
