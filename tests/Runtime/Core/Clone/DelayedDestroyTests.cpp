// Destroy with a delay: when the queued destroy runs, in which passes, and what it does when the
// object is gone first or the delayed-call manager is missing.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Clone/DelayedDestroy.h"
#include "Runtime/Core/Destroy/BatchDelete.h"
#include "Runtime/Core/Destroy/DestroyObject.h"
#include "tests/Runtime/Core/DelayedCalls/DelayedCallTestFixture.h"
#include "tests/Runtime/Core/GameObject/GameObjectTestSupport.h"
#include "tests/Support/LogCapture.h"

namespace
{
    // Runs QueueDelayedDestroy against the fixture's own delayed-call manager and drives time by
    // hand with Frame and Pass. SetUp puts that manager in the context slot where the queue call
    // finds it, and TearDown puts the previous one back. Tests hold instance IDs instead of
    // pointers, because a target may be gone by the time it is checked, and an ID of a destroyed
    // object simply resolves to null.
    class DelayedDestroyTests : public DelayedCallTest
    {
    protected:
        void SetUp() override
        {
            DelayedCallTest::SetUp();
            EnsureGameObjectTestEnvironment();
            // Saved before the slot is overwritten, so teardown can restore it.
            m_SavedCalls = GetManagerFromContext(kDelayedCallManagerSlot);
            SetManagerInContext(kDelayedCallManagerSlot, &calls);
        }

        void TearDown() override
        {
            // Takes down targets whose queued destroy never ran; IDs already gone resolve to null.
            for (int32_t id : m_Targets)
                DestroyObjectImmediately(Object::IDToPointer(id));
            WaitForBatchDeleteIdle();
            SetManagerInContext(kDelayedCallManagerSlot, m_SavedCalls);
            DelayedCallTest::TearDown();
        }

        // A game object with a child, so the destroy has a hierarchy to take down.
        int32_t Target(const char* name)
        {
            GameObject& gameObject = MakeGameObject(name);
            m_ChildIDs.push_back(MakeGameObject("child", &gameObject).GetInstanceID());
            m_Targets.push_back(gameObject.GetInstanceID());
            return gameObject.GetInstanceID();
        }

        static bool Alive(int32_t id) { return Object::IDToPointer(id) != nullptr; }

        std::vector<int32_t> m_Targets;
        // One child per target, in the same order as m_Targets.
        std::vector<int32_t> m_ChildIDs;
        Object* m_SavedCalls = nullptr;
    };

    TEST_F(DelayedDestroyTests, DelayZeroDestroysNothingUntilTheNextPass)
    {
        const int32_t id = Target("puck");
        QueueDelayedDestroy(Object::IDToPointer(id), 0.0f);
        EXPECT_TRUE(Alive(id));
        // The call is pending, not run: even a delay of zero waits for a pass.
        EXPECT_EQ(calls.GetCallCount(), 1u);
        Frame(0.02);
        EXPECT_FALSE(Alive(id));
        EXPECT_FALSE(Alive(m_ChildIDs.back())) << "the whole hierarchy goes";
        EXPECT_EQ(calls.GetCallCount(), 0u);
    }

    TEST_F(DelayedDestroyTests, RunsInTheFixedStepAndFramePassesOnly)
    {
        struct Case
        {
            const char* pass;
            int32_t mask;
            bool destroys;
        };
        const Case cases[] = {
            { "before fixed", kDelayedCallBeforeFixedSteps, false },
            { "level loaded", kDelayedCallLevelLoaded, false },
            { "end of frame", kDelayedCallEndOfFrame, false },
            { "fixed", kDelayedCallFixedStep, true },
            { "update", kDelayedCallFrame, true },
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.pass);
            const int32_t id = Target(c.pass);
            // Targets that survive their pass stay queued into later cases, so each case checks
            // only its own ID.
            QueueDelayedDestroy(Object::IDToPointer(id), 0.0f);
            Pass(c.pass, c.mask);
            EXPECT_EQ(Alive(id), !c.destroys);
        }
    }

    TEST_F(DelayedDestroyTests, WaitsForItsDelay)
    {
        const int32_t id = Target("puck");
        QueueDelayedDestroy(Object::IDToPointer(id), 0.2f);
        // Short frames: the time manager caps how far one frame may move the clock.
        for (int i = 0; i < 5; ++i)
            Frame(0.03);
        EXPECT_TRUE(Alive(id)) << "0.15 of 0.2 seconds";
        for (int i = 0; i < 3; ++i)
            Frame(0.03);
        EXPECT_FALSE(Alive(id));
    }

    TEST_F(DelayedDestroyTests, RunsAtShutDownWhenNotYetDue)
    {
        const int32_t id = Target("puck");
        QueueDelayedDestroy(Object::IDToPointer(id), 100.0f);
        // No frame has run, so the destroy comes from the manager's cleanup and not from the
        // clock.
        calls.CleanupBeforeDestroy();
        EXPECT_FALSE(Alive(id));
    }

    TEST_F(DelayedDestroyTests, AnObjectGoneFirstOrNullIsDroppedQuietly)
    {
        const int32_t id = Target("puck");
        QueueDelayedDestroy(Object::IDToPointer(id), 0.0f);
        DestroyObjectImmediately(Object::IDToPointer(id));
        QueueDelayedDestroy(nullptr, 0.0f);
        // Both calls are queued, the null one included; dropping them is left to the pass.
        EXPECT_EQ(calls.GetCallCount(), 2u);
        LogCapture log;
        Frame(0.02);
        EXPECT_EQ(calls.GetCallCount(), 0u);
        EXPECT_TRUE(log.Messages().empty());
    }

    TEST_F(DelayedDestroyTests, WithoutTheManagerItLogsAndKeepsTheObject)
    {
        const int32_t id = Target("puck");
        // Empties only the slot. The fixture still holds its manager, so its call count can be
        // read below, and TearDown restores the slot.
        SetManagerInContext(kDelayedCallManagerSlot, nullptr);
        LogCapture log;
        QueueDelayedDestroy(Object::IDToPointer(id), 0.0f);
        EXPECT_TRUE(log.Contains("Destroy with a delay needs the delayed-call manager, which is not loaded; the object is not destroyed."));
        EXPECT_TRUE(Alive(id));
        EXPECT_EQ(calls.GetCallCount(), 0u);
    }
}
