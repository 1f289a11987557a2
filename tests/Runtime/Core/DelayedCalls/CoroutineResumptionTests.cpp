// Tests of coroutine resumptions as delayed calls: the pass each wait resumes in, release after
// every resumption, and release without resumption on cancel or when the behaviour is gone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/DelayedCalls/CoroutineResumption.h"
#include "tests/Runtime/Core/DelayedCalls/DelayedCallTestFixture.h"

namespace
{
    typedef std::vector<std::string> Log;

    class CoroutineResumptionTests : public DelayedCallTest
    {
    protected:
        static void Resume(Object* behaviour, void* coroutine) { Record(behaviour, coroutine); }
        static void Release(void* coroutine) { RecordCleanup(coroutine); }

        void Queue(int32_t behaviour, const char* coroutine, CoroutineWait wait, float seconds)
        {
            QueueCoroutineResumption(calls, behaviour, const_cast<char*>(coroutine), wait, seconds, &Resume, &Release);
        }
    };

    struct WaitCase
    {
        const char* name;
        CoroutineWait wait;
        float seconds;
        // Frames of 0.03 s until it resumes (1 = the next frame), and the pass it resumes in.
        int frames;
        const char* pass;
    };

    class CoroutineWaitTests : public CoroutineResumptionTests, public testing::WithParamInterface<WaitCase>
    {
    };
}

TEST_P(CoroutineWaitTests, ResumesOnceInItsPassThenReleases)
{
    const WaitCase& c = GetParam();
    Queue(NewOwner(), "co", c.wait, c.seconds);
    for (int frame = 1; frame < c.frames; ++frame)
    {
        Frame(0.03);
        EXPECT_TRUE(s_Log.empty()) << "frame " << frame;
    }
    Frame(0.03);
    EXPECT_EQ(s_Log, (Log{ std::string(c.pass) + ":co", "cleanup:co" }));
    s_Log.clear();
    Frame(0.03);
    EXPECT_TRUE(s_Log.empty());
}

INSTANTIATE_TEST_SUITE_P(Waits, CoroutineWaitTests,
    testing::Values(
        WaitCase{ "NextFrame", kCoroutineWaitNextFrame, 0.0f, 1, "update" },
        WaitCase{ "Seconds", kCoroutineWaitForSeconds, 0.1f, 4, "update" },
        WaitCase{ "FixedUpdate", kCoroutineWaitForFixedUpdate, 0.0f, 1, "fixed" },
        WaitCase{ "EndOfFrame", kCoroutineWaitForEndOfFrame, 0.0f, 1, "end of frame" }),
    [](const testing::TestParamInfo<WaitCase>& info) { return std::string(info.param.name); });

namespace
{
    struct Yielder
    {
        DelayedCallManager* calls;
        int32_t behaviour;
    };
    Yielder s_Yielder;
}

TEST_F(CoroutineResumptionTests, YieldingAgainFromAResumptionWaitsForTheNextFrame)
{
    // A coroutine that yields null every time it is resumed: once per frame, never twice in one.
    s_Yielder = Yielder{ &calls, NewOwner() };
    struct Loop
    {
        static void Resume(Object* behaviour, void* coroutine)
        {
            Record(behaviour, coroutine);
            QueueCoroutineResumption(*s_Yielder.calls, s_Yielder.behaviour, coroutine, kCoroutineWaitNextFrame, 0.0f, &Loop::Resume, &Release);
        }
    };
    QueueCoroutineResumption(calls, s_Yielder.behaviour, const_cast<char*>("loop"), kCoroutineWaitNextFrame, 0.0f, &Loop::Resume, &Release);
    for (int frame = 0; frame < 3; ++frame)
    {
        Frame(0.03);
        EXPECT_EQ(s_Log, (Log{ "update:loop", "cleanup:loop" }));
        s_Log.clear();
    }
    EXPECT_EQ(calls.GetCallCount(), 1u);
}

TEST_F(CoroutineResumptionTests, StoppedOrOrphanedCoroutinesAreReleasedWithoutResuming)
{
    const int32_t behaviour = NewOwner();
    Queue(behaviour, "first", kCoroutineWaitNextFrame, 0.0f);
    Queue(behaviour, "second", kCoroutineWaitForSeconds, 1.0f);
    Queue(behaviour, "third", kCoroutineWaitForEndOfFrame, 0.0f);

    // Stopping one coroutine leaves the behaviour's others queued.
    CancelCoroutineResumptions(calls, behaviour, &Resume, const_cast<char*>("second"));
    EXPECT_EQ(s_Log, Log{ "cleanup:second" });
    s_Log.clear();
    CancelCoroutineResumptions(calls, behaviour, &Resume, nullptr);
    EXPECT_EQ(s_Log, (Log{ "cleanup:third", "cleanup:first" }));
    s_Log.clear();

    Queue(behaviour, "orphan", kCoroutineWaitNextFrame, 0.0f);
    DestroyObjectByInstanceID(behaviour);
    Frame(0.03);
    EXPECT_EQ(s_Log, Log{ "cleanup:orphan" });
}
