// Tests of delayed calls: the passes each mode runs in, calls queued during a pass, repetition,
// destroyed owners, cancellation during a pass, queueing order and shut-down.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/Runtime/Core/DelayedCalls/DelayedCallTestFixture.h"

namespace
{
    // Each test queues calls on the fixture's manager, runs a frame or a single pass, and compares
    // s_Log with the exact texts it expects. Record puts the name of the running pass in front of
    // the user data text, so one entry tells both what ran and where. The log is static and grows
    // until it is cleared, so a test with several steps clears it between them or the older
    // entries would spoil the next comparison. The user data is plain text that the callbacks read
    // but do not change, which is why literals can be passed through const_cast.
    typedef std::vector<std::string> Log;

    struct ModeCase
    {
        const char* name;
        int32_t mode;
        float delay;
        // What the next two frames record.
        Log firstFrame;
        // Compared for equality, so an empty list demands that neither the call nor its cleanup
        // was recorded in that frame.
        Log secondFrame;
    };

    class DelayedCallModeTests : public DelayedCallTest, public testing::WithParamInterface<ModeCase>
    {
    };
}

TEST_P(DelayedCallModeTests, RunsInItsPassesOnly)
{
    const ModeCase& c = GetParam();
    // The repeat rate of 0 makes this a one-time call: its cleanup follows it within the same
    // pass, and the second frame must not show it again.
    calls.CallDelayed(&Record, NewOwner(), c.delay, const_cast<char*>("call"), 0.0f, &RecordCleanup, c.mode);
    Frame(0.03);
    EXPECT_EQ(s_Log, c.firstFrame);
    s_Log.clear();
    Frame(0.03);
    EXPECT_EQ(s_Log, c.secondFrame);
}

INSTANTIATE_TEST_SUITE_P(Modes, DelayedCallModeTests,
    testing::Values(
        // A script behaviour's start: due at once, first pass of any of its three kinds.
        ModeCase{ "StartMessage", kDelayedCallStartMessageMode, kDelayedCallStartMessageDelay, { "before fixed:call", "cleanup:call" }, {} },
        ModeCase{ "FixedStep", kDelayedCallFixedStep, 0.0f, { "fixed:call", "cleanup:call" }, {} },
        ModeCase{ "Frame", kDelayedCallFrame, 0.0f, { "update:call", "cleanup:call" }, {} },
        ModeCase{ "BeforeFixedSteps", kDelayedCallBeforeFixedSteps, 0.0f, { "before fixed:call", "cleanup:call" }, {} },
        ModeCase{ "NextFrame", kDelayedCallNextFrameMode, 0.0f, { "update:call", "cleanup:call" }, {} },
        ModeCase{ "EndOfFrame", kDelayedCallEndOfFrame, -1.0f, { "end of frame:call", "cleanup:call" }, {} },
        // Only the pass after a level load runs it.
        ModeCase{ "LevelLoaded", kDelayedCallLevelLoaded, 0.0f, {}, {} },
        // Due after 0.05 s on the frame clock: not in the frame 0.03 s later, in the one after.
        ModeCase{ "FrameAfterSeconds", kDelayedCallNextFrameMode, 0.05f, {}, { "update:call", "cleanup:call" } }),
    [](const testing::TestParamInfo<ModeCase>& info) { return std::string(info.param.name); });

TEST_F(DelayedCallTest, LevelLoadedPassRunsItsCalls)
{
    calls.CallDelayed(&Record, NewOwner(), 0.0f, const_cast<char*>("loaded"), 0.0f, nullptr, kDelayedCallLevelLoaded);
    Frame(0.03);
    // The log is not cleared after the frame, so the single expected entry also proves that no
    // pass of that frame ran the call. Without a cleanup function no cleanup entry appears.
    Pass("level loaded", kDelayedCallLevelLoaded);
    EXPECT_EQ(s_Log, Log{ "level loaded:loaded" });
}

namespace
{
    // Handed over as user data by address and kept on the test's stack, so it has to stay alive
    // until the pass that runs the outer call. No cleanup is queued with it because there is
    // nothing to free.
    struct Requeue
    {
        DelayedCallManager* calls;
        int32_t owner;
        int32_t mode;
    };

    void QueueAnotherFromInside(Object* object, void* userData)
    {
        const Requeue& requeue = *static_cast<Requeue*>(userData);
        DelayedCallTest::Record(object, const_cast<char*>("outer"));
        // With a delay of -5 the inner call is overdue the moment it is queued, so its time cannot
        // be what holds it back. Only the rule about calls queued during a running pass can.
        requeue.calls->CallDelayed(&DelayedCallTest::Record, requeue.owner, -5.0f, const_cast<char*>("inner"), 0.0f, nullptr, requeue.mode);
    }
}

TEST_F(DelayedCallTest, CallQueuedDuringAPassWaitsForTheNextPass)
{
    // The inner call is due at once, but it was queued during the pass that runs it.
    Requeue frameRequeue{ &calls, NewOwner(), kDelayedCallFrame };
    calls.CallDelayed(&QueueAnotherFromInside, frameRequeue.owner, 0.0f, &frameRequeue, 0.0f, nullptr, kDelayedCallFrame);
    Frame(0.03);
    // The update and late update passes use the same mask, so the next pass that accepts the inner
    // call comes in the same frame.
    EXPECT_EQ(s_Log, (Log{ "update:outer", "late update:inner" }));

    // Queued in frame N with the next-frame mode: not in the late pass of N, in the first pass of N + 1.
    s_Log.clear();
    Requeue nextFrameRequeue{ &calls, NewOwner(), kDelayedCallNextFrameMode };
    calls.CallDelayed(&QueueAnotherFromInside, nextFrameRequeue.owner, 0.0f, &nextFrameRequeue, 0.0f, nullptr, kDelayedCallFrame);
    Frame(0.03);
    // The late update pass of this frame has a mask that let the inner call through in the first
    // half of the test. Here the next-frame mode must keep it out.
    EXPECT_EQ(s_Log, Log{ "update:outer" });
    s_Log.clear();
    Frame(0.03);
    EXPECT_EQ(s_Log, Log{ "update:inner" });
}

TEST_F(DelayedCallTest, RepeatingNextFrameCallRunsOncePerFrameUntilCancelled)
{
    const int32_t owner = NewOwner();
    // A polled web request: repeat rate -1 keeps it due, the next-frame bit keeps it to once a frame.
    calls.CallDelayed(&Record, owner, 0.0f, const_cast<char*>("poll"), -1.0f, &RecordCleanup, kDelayedCallNextFrameMode);
    for (int frame = 0; frame < 3; ++frame)
    {
        Frame(0.03);
        // One entry per frame shows that the late update pass, which has the same mask as update,
        // did not run the call again. The missing cleanup entry shows that a repeating call keeps
        // its data between runs.
        EXPECT_EQ(s_Log, Log{ "update:poll" });
        s_Log.clear();
    }
    // With no match function the owner and the callback alone select the call. Its cleanup runs
    // inside the cancellation, before another frame starts.
    calls.CancelCallDelayed(owner, &Record, nullptr, nullptr);
    EXPECT_EQ(s_Log, Log{ "cleanup:poll" });
    s_Log.clear();
    Frame(0.03);
    EXPECT_TRUE(s_Log.empty());
    EXPECT_EQ(calls.GetCallCount(), 0u);
}

TEST_F(DelayedCallTest, RepeatingCallAddsItsRateToItsTime)
{
    // With t as the queueing time the frames fall at t + 0.03, 0.06, 0.09 and 0.12. The call due
    // at t runs at 0.03, the one due at 0.05 runs at 0.06, and the one due at 0.10 has to wait for
    // 0.12. Adding the rate to the time of the run instead would give 0.08 and then 0.14, and so
    // the counts 1, 0, 1, 0.
    calls.CallDelayed(&Record, NewOwner(), 0.0f, const_cast<char*>("tick"), 0.05f, &RecordCleanup, kDelayedCallFrame);
    // Due at t, t + 0.05, t + 0.1 ... with t 0.03 s before the first frame: frames 0.03 s apart
    // see it in the first, second and fourth.
    std::vector<size_t> counts;
    for (int frame = 0; frame < 4; ++frame)
    {
        Frame(0.03);
        counts.push_back(s_Log.size());
        s_Log.clear();
    }
    EXPECT_EQ(counts, (std::vector<size_t>{ 1, 1, 0, 1 }));
}

TEST_F(DelayedCallTest, CallOfADestroyedObjectRunsOnlyItsCleanup)
{
    const int32_t owner = NewOwner();
    calls.CallDelayed(&Record, owner, 0.0f, const_cast<char*>("gone"), 0.0f, &RecordCleanup, kDelayedCallFrame);
    // The call is still queued when its owner goes away. The next pass has to find that the ID no
    // longer leads to an object, skip the callback, and still release the user data and drop the
    // entry.
    DestroyObjectByInstanceID(owner);
    Frame(0.03);
    EXPECT_EQ(s_Log, Log{ "cleanup:gone" });
    EXPECT_EQ(calls.GetCallCount(), 0u);
}

namespace
{
    struct Canceller
    {
        DelayedCallManager* calls;
        int32_t victim;
    };

    void CancelVictim(Object* object, void* userData)
    {
        const Canceller& canceller = *static_cast<Canceller*>(userData);
        DelayedCallTest::Record(object, const_cast<char*>("canceller"));
        // Removes an entry from the queue while the pass is walking it. The victim is the very
        // next call, so a pass that had already stepped to it would be left holding a removed
        // entry.
        canceller.calls->CancelCallDelayed(canceller.victim, &DelayedCallTest::Record, nullptr, nullptr);
    }
}

TEST_F(DelayedCallTest, CancellingTheNextCallDuringAPassKeepsThePassGoing)
{
    Canceller canceller{ &calls, NewOwner() };
    // Equal times run in queueing order: the canceller, then its victim, then a bystander.
    calls.CallDelayed(&CancelVictim, NewOwner(), 0.0f, &canceller, 0.0f, nullptr, kDelayedCallFrame);
    calls.CallDelayed(&Record, canceller.victim, 0.0f, const_cast<char*>("victim"), 0.0f, &RecordCleanup, kDelayedCallFrame);
    calls.CallDelayed(&Record, NewOwner(), 0.0f, const_cast<char*>("bystander"), 0.0f, nullptr, kDelayedCallFrame);
    Frame(0.03);
    // The victim's cleanup stands between the two callbacks because it runs inside the
    // cancellation, and the bystander's entry shows that the pass went on afterwards.
    EXPECT_EQ(s_Log, (Log{ "update:canceller", "cleanup:victim", "update:bystander" }));
}

TEST_F(DelayedCallTest, EqualTimesRunInQueueingOrder)
{
    const char* const names[] = { "a", "b", "c", "d", "e" };
    // The clock does not move inside this loop, so the five calls get the same due time and only
    // the queueing order can separate them. All are due in the frame 0.03 s later.
    for (const char* name : names)
        calls.CallDelayed(&Record, NewOwner(), 0.01f, const_cast<char*>(name), 0.0f, nullptr, kDelayedCallFrame);
    Frame(0.03);
    EXPECT_EQ(s_Log, (Log{ "update:a", "update:b", "update:c", "update:d", "update:e" }));
}

namespace
{
    // Receives the queued call's user data and the data given to the cancellation. It compares
    // characters, not addresses, since equal literals need not share one address.
    bool SameText(void* userData, void* matchData)
    {
        return std::string(static_cast<const char*>(userData)) == static_cast<const char*>(matchData);
    }

    // Records the same text as Record but is a different function, so a cancellation that ignored
    // the callback would show up.
    void OtherCallback(Object* object, void* userData)
    {
        DelayedCallTest::Record(object, userData);
    }
}

TEST_F(DelayedCallTest, CancellationMatchesObjectCallbackAndData)
{
    const int32_t owner = NewOwner();
    const int32_t other = NewOwner();
    calls.CallDelayed(&Record, owner, 1.0f, const_cast<char*>("keep"), 0.0f, &RecordCleanup, kDelayedCallFrame);
    calls.CallDelayed(&Record, owner, 1.0f, const_cast<char*>("drop"), 0.0f, &RecordCleanup, kDelayedCallFrame);
    calls.CallDelayed(&Record, other, 1.0f, const_cast<char*>("drop"), 0.0f, &RecordCleanup, kDelayedCallFrame);
    calls.CallDelayed(&OtherCallback, owner, 1.0f, const_cast<char*>("drop"), 0.0f, &RecordCleanup, kDelayedCallFrame);

    // Only the second call meets all three conditions. The first has another text, the third
    // another owner and the fourth another callback, so three of the four stay queued.
    calls.CancelCallDelayed(owner, &Record, &SameText, const_cast<char*>("drop"));
    EXPECT_EQ(s_Log, Log{ "cleanup:drop" });
    EXPECT_TRUE(calls.HasDelayedCall(owner, &Record, nullptr, nullptr));
    EXPECT_TRUE(calls.HasDelayedCall(other, &Record, nullptr, nullptr));
    EXPECT_TRUE(calls.HasDelayedCall(owner, &OtherCallback, nullptr, nullptr));
    EXPECT_EQ(calls.GetCallCount(), 3u);

    s_Log.clear();
    // Takes two callbacks and removes the owner's calls to either of them, whatever their data.
    // The call of the other owner is the one that remains.
    calls.CancelCallDelayed2(owner, &Record, &OtherCallback);
    EXPECT_EQ(s_Log, (Log{ "cleanup:keep", "cleanup:drop" }));
    EXPECT_EQ(calls.GetCallCount(), 1u);
    EXPECT_TRUE(calls.HasDelayedCall(other, &Record, nullptr, nullptr));
}

namespace
{
    // The callback's user data is already taken by the text to record, so the manager and the
    // owner reach it through these statics. They must be set before the shut-down starts.
    DelayedCallManager* s_ShutdownManager = nullptr;
    int32_t s_ShutdownOwner = 0;

    void QueueDuringShutdown(Object* object, void* userData)
    {
        DelayedCallTest::Record(object, userData);
        s_ShutdownManager->CallDelayed(&DelayedCallTest::Record, s_ShutdownOwner, 0.0f, const_cast<char*>("late"), 0.0f,
            &DelayedCallTest::RecordCleanup, kDelayedCallRunAtShutdown);
    }
}

TEST_F(DelayedCallTest, ShutdownRunsTheShutdownCallsAndEveryCleanup)
{
    const int32_t owner = NewOwner();
    const int32_t gone = NewOwner();
    s_ShutdownManager = &calls;
    s_ShutdownOwner = owner;
    calls.CallDelayed(&Record, owner, 5.0f, const_cast<char*>("plain"), 0.0f, &RecordCleanup, kDelayedCallFrame);
    calls.CallDelayed(&QueueDuringShutdown, owner, 2.0f, const_cast<char*>("destroy"), 0.0f, &RecordCleanup, kDelayedCallDelayedDestroyMode);
    // The delays of 5, 2 and 1 seconds run against the queueing order, so the expected log proves
    // sorting by time. This call has a mode that runs at shut-down, but its owner is destroyed
    // below, which leaves only its cleanup.
    calls.CallDelayed(&Record, gone, 1.0f, const_cast<char*>("orphan"), 0.0f, &RecordCleanup, kDelayedCallDelayedDestroyMode);
    DestroyObjectByInstanceID(gone);

    // The shut-down does not go through Pass, so the name that Record writes has to be set by
    // hand.
    s_Pass = "shutdown";
    calls.CleanupBeforeDestroy();
    // In time order; a call queued by a shut-down callback only releases its data.
    EXPECT_EQ(s_Log, (Log{ "cleanup:orphan", "shutdown:destroy", "cleanup:destroy", "cleanup:plain", "cleanup:late" }));
    EXPECT_EQ(calls.GetCallCount(), 0u);
}

TEST_F(DelayedCallTest, DestroyingTheManagerClearsItsSlot)
{
    DelayedCallManager* manager = static_cast<DelayedCallManager*>(Object::Produce(DelayedCallManager::kClassID, 0, kMemBaseObject, kCreateNormal));
    ASSERT_NE(manager, nullptr);
    // The slot holds the fixture's own manager at this point. It is kept here and put back at the
    // end, because destroying the second manager empties the slot.
    Object* saved = GetManagerFromContext(kDelayedCallManagerSlot);
    SetManagerInContext(kDelayedCallManagerSlot, manager);
    EXPECT_EQ(GetDelayedCallManagerPtr(), manager);
    manager->CallDelayed(&Record, NewOwner(), 0.0f, const_cast<char*>("pending"), 0.0f, &RecordCleanup, kDelayedCallFrame);
    DestroySingleObject(manager);
    EXPECT_EQ(GetDelayedCallManagerPtr(), nullptr);
    // The call was due at once, yet no pass ran it: destroying the manager releases the data of a
    // pending call without running its callback.
    EXPECT_EQ(s_Log, Log{ "cleanup:pending" });
    SetManagerInContext(kDelayedCallManagerSlot, saved);
}
