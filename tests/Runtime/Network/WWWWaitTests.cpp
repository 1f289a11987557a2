// A coroutine's wait on a web request in a miniature player loop: the frame it resumes in, the
// references the waits hold, and the cancellation of one coroutine's wait.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Files/WWW.h"
#include "Runtime/Network/WWWWait.h"
#include "tests/Runtime/Core/DelayedCalls/DelayedCallTestFixture.h"

namespace
{
    // Set by the destructor and reset by NewRequest, so a test can tell that the request is gone
    // without touching its memory.
    bool s_Destroyed = false;

    class TestRequest : public WWW
    {
    public:
        TestRequest() : WWW(kMemWebRequest) {}
        bool IsDone() override { return done; }
        bool done = false;

    protected:
        // Protected, so a test cannot delete a request directly and has to give up its reference
        // through Release.
        ~TestRequest() override { s_Destroyed = true; }
    };

    // The new request starts with one reference, which belongs to the caller and stands for the
    // script object's. Each test has to release it once.
    TestRequest* NewRequest()
    {
        s_Destroyed = false;
        return ORVIX_NEW(TestRequest, kMemWebRequest)();
    }

    class WWWWaitTest : public DelayedCallTest
    {
    protected:
        // The name stands in for the coroutine pointer handed to the callbacks, which is how the
        // log entries tell the waits apart.
        bool Wait(WWW& request, int32_t owner, const char* name)
        {
            return ScheduleWWWWait(request, owner, const_cast<char*>(name), &Record, &RecordCleanup);
        }
    };
}

TEST_F(WWWWaitTest, AFinishedRequestResumesInTheNextFrameNotTheYieldingOne)
{
    TestRequest* request = NewRequest();
    // Already done before the wait is queued, so only the rule about the yielding frame can delay
    // the resume.
    request->done = true;
    const int32_t owner = NewOwner();
    ASSERT_TRUE(Wait(*request, owner, "co"));
    // One reference from the creation and one held by the wait.
    EXPECT_EQ(request->GetRefCount(), 2);
    // The rest of the yielding frame's passes.
    Pass("late update", kDelayedCallFrame);
    Pass("end of frame", kDelayedCallEndOfFrame);
    EXPECT_TRUE(s_Log.empty());
    Frame(0.03);
    EXPECT_EQ(s_Log, (std::vector<std::string> { "update:co", "cleanup:co" }));
    EXPECT_EQ(request->GetRefCount(), 1);
    // A finished wait leaves the queue; otherwise it would be polled again after its reference was
    // dropped.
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
    // The raw pointer is still valid here only because the two waits hold their references.
    request->done = true;
    Frame(0.03);
    // Each wait is cleaned up before the next one is polled, so the request has to survive the
    // cleanup of "a" for "b" to read it.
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
    // Both waits share the owner, the request and the poll function, so the match function has to
    // pick out the one for this coroutine.
    calls.CancelCallDelayed(owner, &WWWWaitPoll, &WWWWaitMatchesCoroutine, first);
    // Cancelling runs the cleanup at once and without an update, which also drops that wait's
    // reference: 3 becomes 2.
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
    // Emptied before the wait is scheduled, so that scheduling finds no manager.
    SetManagerInContext(kDelayedCallManagerSlot, nullptr);
    TestRequest* request = NewRequest();
    EXPECT_FALSE(Wait(*request, NewOwner(), "co"));
    EXPECT_EQ(request->GetRefCount(), 1);
    request->Release();
    // The count stayed at 1, so this single release frees the request; a reference kept by the
    // failed call would have leaked it.
    EXPECT_TRUE(s_Destroyed);
}
