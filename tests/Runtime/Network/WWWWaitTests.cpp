// A coroutine's wait on a web request in a miniature player loop: the frame it resumes in, the
// references the waits hold, and the cancellation of one coroutine's wait.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/DelayedCalls/DelayedCallManager.h"
#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Time/TimeManager.h"
#include "Runtime/Files/WWW.h"
#include "Runtime/Network/WWWWait.h"
#include "tests/Runtime/Core/BaseClasses/EngineClassesForTests.h"
#include "tests/Support/ManualClock.h"

namespace
{
    bool s_Destroyed = false;

    class TestRequest : public WWW
    {
    public:
        TestRequest() : WWW(kMemWebRequest) {}
        bool IsDone() override { return done; }
        bool done = false;

    protected:
        ~TestRequest() override { s_Destroyed = true; }
    };

    TestRequest* NewRequest()
    {
        s_Destroyed = false;
        return ORVIX_NEW(TestRequest, kMemWebRequest)();
    }

    std::vector<std::string> s_Log;
    std::string s_Pass;

    void Record(Object*, void* coroutine)
    {
        s_Log.push_back(s_Pass + ":" + static_cast<const char*>(coroutine));
    }

    void RecordCleanup(void* coroutine)
    {
        s_Log.push_back(std::string("cleanup:") + static_cast<const char*>(coroutine));
    }

    // The delayed-call passes of a player loop on a hand-driven clock, the manager in its slot.
    class WWWWaitTest : public testing::Test
    {
    protected:
        WWWWaitTest() : timeManager(kMemBaseObject), calls(kMemBaseObject) {}

        void SetUp() override
        {
            EnsureEngineClassesRegistered();
            savedTime = GetManagerFromContext(kTimeManagerSlot);
            savedCalls = GetManagerFromContext(kDelayedCallManagerSlot);
            SetManagerInContext(kTimeManagerSlot, &timeManager);
            SetManagerInContext(kDelayedCallManagerSlot, &calls);
            clock.Attach(timeManager);
            Frame(0.0);
            Frame(0.02);
            s_Log.clear();
        }
        void TearDown() override
        {
            for (int32_t owner : owners)
                DestroyObjectByInstanceID(owner);
            SetManagerInContext(kDelayedCallManagerSlot, savedCalls);
            SetManagerInContext(kTimeManagerSlot, savedTime);
        }

        int32_t NewOwner()
        {
            Object* object = Object::Produce(TimeManager::kClassID, 0, kMemBaseObject, kCreateNormal);
            owners.push_back(object->GetInstanceID());
            return object->GetInstanceID();
        }

        void Pass(const char* name, int32_t mask)
        {
            s_Pass = name;
            calls.Update(mask);
            s_Pass = "none";
        }

        void Frame(double seconds)
        {
            clock.now += seconds;
            timeManager.Update();
            Pass("before fixed", kDelayedCallBeforeFixedSteps);
            while (timeManager.StepFixedTime())
                Pass("fixed", kDelayedCallFixedStep);
            Pass("update", kDelayedCallFrame);
            Pass("late update", kDelayedCallFrame);
            Pass("end of frame", kDelayedCallEndOfFrame);
        }

        bool Wait(WWW& request, int32_t owner, const char* name)
        {
            return ScheduleWWWWait(request, owner, const_cast<char*>(name), &Record, &RecordCleanup);
        }

        ManualClock clock;
        TimeManager timeManager;
        DelayedCallManager calls;
        std::vector<int32_t> owners;
        Object* savedTime = nullptr;
        Object* savedCalls = nullptr;
    };
}

TEST_F(WWWWaitTest, AFinishedRequestResumesInTheNextFrameNotTheYieldingOne)
{
    TestRequest* request = NewRequest();
    request->done = true;
    const int32_t owner = NewOwner();
    ASSERT_TRUE(Wait(*request, owner, "co"));
    EXPECT_EQ(request->GetRefCount(), 2);
    // The rest of the yielding frame's passes.
    Pass("late update", kDelayedCallFrame);
    Pass("end of frame", kDelayedCallEndOfFrame);
    EXPECT_TRUE(s_Log.empty());
    Frame(0.03);
    EXPECT_EQ(s_Log, (std::vector<std::string> { "update:co", "cleanup:co" }));
    EXPECT_EQ(request->GetRefCount(), 1);
    EXPECT_EQ(calls.GetCallCount(), 0u);
    request->Release();
}

TEST_F(WWWWaitTest, PollsEveryFrameUntilTheRequestFinishes)
{
    TestRequest* request = NewRequest();
    ASSERT_TRUE(Wait(*request, NewOwner(), "co"));
    for (int frame = 0; frame < 3; ++frame)
        Frame(0.03);
    EXPECT_TRUE(s_Log.empty());
    request->done = true;
    Frame(0.03);
    EXPECT_EQ(s_Log, (std::vector<std::string> { "update:co", "cleanup:co" }));
    request->Release();
}

TEST_F(WWWWaitTest, EachWaitHoldsItsOwnReferenceAndTheLastOneFreesTheRequest)
{
    TestRequest* request = NewRequest();
    const int32_t owner = NewOwner();
    ASSERT_TRUE(Wait(*request, owner, "a"));
    ASSERT_TRUE(Wait(*request, owner, "b"));
    EXPECT_EQ(request->GetRefCount(), 3);
    // The script object is disposed while both wait.
    request->Release();
    EXPECT_FALSE(s_Destroyed);
    request->done = true;
    Frame(0.03);
    EXPECT_EQ(s_Log, (std::vector<std::string> { "update:a", "cleanup:a", "update:b", "cleanup:b" }));
    EXPECT_TRUE(s_Destroyed);
}

TEST_F(WWWWaitTest, CancellingOneCoroutinesWaitLeavesTheOthers)
{
    TestRequest* request = NewRequest();
    const int32_t owner = NewOwner();
    char first[] = "first";
    char second[] = "second";
    ScheduleWWWWait(*request, owner, first, &Record, &RecordCleanup);
    ScheduleWWWWait(*request, owner, second, &Record, &RecordCleanup);
    calls.CancelCallDelayed(owner, &WWWWaitPoll, &WWWWaitMatchesCoroutine, first);
    EXPECT_EQ(s_Log, (std::vector<std::string> { "cleanup:first" }));
    EXPECT_EQ(request->GetRefCount(), 2);
    s_Log.clear();
    request->done = true;
    Frame(0.03);
    EXPECT_EQ(s_Log, (std::vector<std::string> { "update:second", "cleanup:second" }));
    request->Release();
}

TEST_F(WWWWaitTest, WithoutADelayedCallManagerNothingIsQueuedOrRetained)
{
    SetManagerInContext(kDelayedCallManagerSlot, nullptr);
    TestRequest* request = NewRequest();
    EXPECT_FALSE(Wait(*request, NewOwner(), "co"));
    EXPECT_EQ(request->GetRefCount(), 1);
    request->Release();
    EXPECT_TRUE(s_Destroyed);
}
