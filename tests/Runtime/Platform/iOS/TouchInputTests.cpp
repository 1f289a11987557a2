// Tests of touch tracking: the pool, phases settled per frame, the snapshot, view sets and the
// acceleration store.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Platform/iOS/ScreenManagerIPhone.h"
#include "Runtime/Platform/iOS/TouchInput.h"
#include "tests/Support/ChildProcess.h"
#include "tests/Support/LogCapture.h"

namespace
{
    // The engine view is 100 x 50 points over a 200 x 100 pixel screen: one point is two pixels.
    const TouchView kEngineView = { 0.0f, 0.0f, 100.0f, 50.0f };

    class TouchInputTest : public testing::Test
    {
    protected:
        void SetUp() override
        {
            savedScreen = GetScreenManagerPtr();
            SetScreenManager(&screen);
            ResetScreenState();
            SetScreenSize(200, 100);
            SetEngineTouchView(&kEngineView);
            ResetInputOnGraphicsStart();
        }

        void TearDown() override
        {
            ResetInputState();
            SetEngineTouchView(nullptr);
            RemoveFromTouchViewLists(&kEngineView);
            SetTouchSnapshotFollowUp(nullptr);
            SetForceTouchAvailable(false);
            ResetScreenState();
            SetScreenManager(savedScreen);
        }

        static PlatformTouch Touch(uintptr_t identity, int32_t phase, float x, float y, const TouchView* view = &kEngineView)
        {
            PlatformTouch touch = {};
            touch.identity = identity;
            touch.view = view;
            touch.phase = phase;
            touch.locationX = x;
            touch.locationY = y;
            touch.previousLocationX = x;
            touch.previousLocationY = y;
            touch.tapCount = 1;
            touch.force = 0.5f;
            touch.maximumPossibleForce = 6.0f;
            return touch;
        }

        // One event whose changed touches are also all the touches it lists.
        static void Send(const std::vector<PlatformTouch>& touches)
        {
            UpdateTouches(touches.data(), touches.size(), touches.data(), touches.size());
        }

        std::vector<TouchValue> Snapshot()
        {
            SnapshotTouches();
            std::vector<TouchValue> values(GetTouchCount());
            for (uint32_t i = 0; i < values.size(); ++i)
                EXPECT_TRUE(GetTouchRecord(i, values[i]));
            return values;
        }

        ScreenManagerIPhone screen;
        ScreenManager* savedScreen = nullptr;
    };
}

TEST_F(TouchInputTest, ResetGivesEverySlotItsFingerIdAndNoTouch)
{
    Send({ Touch(1, kTouchBegan, 1, 1), Touch(2, kTouchBegan, 2, 2) });
    Snapshot();
    ASSERT_EQ(GetTouchUsedCount(), 2u);
    ResetTouchPool();
    EXPECT_EQ(GetTouchUsedCount(), 0u);
    EXPECT_EQ(GetTouchCount(), 0u);
    for (uint32_t i = 0; i < kTouchPoolSize; ++i)
    {
        const TouchRecord& slot = GetTouchSlot(i);
        EXPECT_EQ(slot.value.fingerId, int32_t(i));
        EXPECT_EQ(slot.touch, 0u);
        EXPECT_EQ(slot.frame, 0u);
        EXPECT_EQ(slot.value.phase, kTouchCancelled);
        EXPECT_EQ(slot.pendingPhase, 0);
    }
    EXPECT_EQ(GetTouchSlot(kTouchPoolSize).touch, 0u) << "outside the pool";
    ResetInputOnGraphicsStart();
    EXPECT_EQ(GetTouchFrameCounter(), 1u);
}

TEST_F(TouchInputTest, BeganAndEndedInOneFrameShowBothPhasesInTurn)
{
    EXPECT_EQ(GetTouchCount(), 0u);
    TouchValue unused;
    EXPECT_FALSE(GetTouchRecord(0, unused));

    Send({ Touch(7, kTouchBegan, 25, 10) });
    // The platform no longer lists an ended touch in its event's touch set.
    const PlatformTouch ended = Touch(7, kTouchEnded, 25, 10);
    UpdateTouches(&ended, 1, &ended, 1);

    std::vector<TouchValue> first = Snapshot();
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].phase, kTouchBegan);
    EXPECT_EQ(first[0].fingerId, 0);
    EXPECT_FLOAT_EQ(first[0].position[0], 50.0f);
    EXPECT_FLOAT_EQ(first[0].position[1], 80.0f) << "origin at the bottom";
    EXPECT_FLOAT_EQ(first[0].viewLocation[0], 25.0f);
    EXPECT_EQ(CountActiveTouches(), 1);

    std::vector<TouchValue> second = Snapshot();
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0].phase, kTouchEnded);
    EXPECT_EQ(CountActiveTouches(), 0);

    EXPECT_TRUE(Snapshot().empty());
    EXPECT_FALSE(GetTouchRecord(0, unused));
    EXPECT_EQ(GetTouchUsedCount(), 0u);
}

TEST_F(TouchInputTest, MovementAccumulatesInAFrameAndARestingFingerIsStationary)
{
    Send({ Touch(3, kTouchBegan, 10, 10) });
    Snapshot();

    PlatformTouch move = Touch(3, kTouchMoved, 15, 10);
    move.previousLocationX = 10;
    move.timestamp = 0.25;
    Send({ move });
    move.previousLocationX = 15;
    move.locationX = 20;
    move.locationY = 5;
    move.previousLocationY = 10;
    move.timestamp = 0.5;
    Send({ move });
    std::vector<TouchValue> moved = Snapshot();
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(moved[0].phase, kTouchMoved);
    EXPECT_FLOAT_EQ(moved[0].positionDelta[0], 20.0f);
    EXPECT_FLOAT_EQ(moved[0].positionDelta[1], 10.0f);
    EXPECT_FLOAT_EQ(moved[0].timeDelta, 0.5f);

    std::vector<TouchValue> resting = Snapshot();
    ASSERT_EQ(resting.size(), 1u);
    EXPECT_EQ(resting[0].phase, kTouchStationary);
    EXPECT_FLOAT_EQ(resting[0].positionDelta[0], 0.0f);
    EXPECT_FLOAT_EQ(resting[0].positionDelta[1], 0.0f);
    EXPECT_FLOAT_EQ(resting[0].position[0], 40.0f);

    // A move after a stationary event within one frame reports Moved.
    PlatformTouch still = Touch(3, kTouchStationary, 20, 5);
    Send({ still });
    still.phase = kTouchMoved;
    Send({ still });
    EXPECT_EQ(Snapshot()[0].phase, kTouchMoved);
}

TEST_F(TouchInputTest, ThePoolHolds128TouchesAndFreedIdsAreReusedAtOnce)
{
    std::vector<PlatformTouch> touches;
    for (uintptr_t i = 1; i <= kTouchPoolSize + 1; ++i)
        touches.push_back(Touch(i, kTouchBegan, 1, 1));
    LogCapture log;
    // The 129th is listed too, so that only the pool limit keeps it out.
    UpdateTouches(touches.data(), touches.size(), touches.data(), touches.size());
    EXPECT_EQ(log.Messages(), std::vector<std::string>{ "Out of free touches!" });
    std::vector<TouchValue> snapshot = Snapshot();
    ASSERT_EQ(snapshot.size(), size_t(kTouchPoolSize));
    for (uint32_t i = 0; i < kTouchPoolSize; ++i)
        EXPECT_EQ(snapshot[i].fingerId, int32_t(i));

    // Finger 5 (slot 4) lifts; a new touch takes slot 4 in the frame after it was reported.
    std::vector<PlatformTouch> remaining(touches.begin(), touches.begin() + kTouchPoolSize);
    PlatformTouch lifted = Touch(5, kTouchEnded, 1, 1);
    UpdateTouches(&lifted, 1, remaining.data(), remaining.size());
    Snapshot();
    EXPECT_EQ(GetTouchSlot(4).touch, 0u);
    PlatformTouch newcomer = Touch(500, kTouchBegan, 1, 1);
    remaining[4] = newcomer;
    UpdateTouches(&newcomer, 1, remaining.data(), remaining.size());
    EXPECT_EQ(GetTouchSlot(4).touch, 500u);
    EXPECT_EQ(log.Messages().size(), 1u) << "no stale touch among the listed ones";
}

// One finger's identity in two slots: its ended life in one, its new life in the lowest free slot
// below it, which the rest of the frame's events for that identity reach.
TEST_F(TouchInputTest, AFingerEndingAndBeginningAgainInOneFrameContinuesInTheLowestFreeSlot)
{
    Send({ Touch(1, kTouchBegan, 1, 1), Touch(2, kTouchBegan, 2, 2), Touch(3, kTouchBegan, 3, 3) });
    Snapshot();
    const PlatformTouch lifted = Touch(2, kTouchEnded, 2, 2);
    const std::vector<PlatformTouch> listed = { Touch(1, kTouchMoved, 1, 1), Touch(3, kTouchMoved, 3, 3) };
    UpdateTouches(&lifted, 1, listed.data(), listed.size());
    Snapshot();
    ASSERT_EQ(GetTouchSlot(1).touch, 0u);

    LogCapture log;
    const std::vector<PlatformTouch> again = { Touch(3, kTouchEnded, 3, 3), Touch(3, kTouchBegan, 30, 3) };
    UpdateTouches(again.data(), again.size(), listed.data(), listed.size());
    const PlatformTouch moved = Touch(3, kTouchMoved, 40, 4);
    UpdateTouches(&moved, 1, listed.data(), listed.size());
    EXPECT_TRUE(log.Messages().empty());
    EXPECT_EQ(GetTouchSlot(1).touch, 3u);
    EXPECT_EQ(GetTouchSlot(2).touch, 3u);

    std::vector<TouchValue> snapshot = Snapshot();
    ASSERT_EQ(snapshot.size(), 3u);
    EXPECT_EQ(snapshot[1].fingerId, 1);
    EXPECT_EQ(snapshot[1].phase, kTouchBegan) << "a move in the frame it began still shows Began";
    EXPECT_FLOAT_EQ(snapshot[1].viewLocation[0], 40.0f);
    EXPECT_EQ(snapshot[2].fingerId, 2);
    EXPECT_EQ(snapshot[2].phase, kTouchEnded);
    EXPECT_FLOAT_EQ(snapshot[2].viewLocation[0], 3.0f);
    EXPECT_EQ(Snapshot().size(), 2u) << "the ended life's slot is freed";
}

TEST_F(TouchInputTest, IgnoredViewsNeverReachThePoolAndPassThroughViewsUseTheEngineView)
{
    const TouchView keyboard = { 0.0f, 30.0f, 100.0f, 20.0f };
    const TouchView banner = { 50.0f, 0.0f, 50.0f, 10.0f };
    UpdateObjectListMode(&keyboard, 0);
    UpdateObjectListMode(&banner, 1);

    Send({ Touch(1, kTouchBegan, 10, 40, &keyboard) });
    EXPECT_EQ(GetTouchUsedCount(), 0u);

    Send({ Touch(2, kTouchBegan, 60, 5, &banner) });
    std::vector<TouchValue> snapshot = Snapshot();
    ASSERT_EQ(snapshot.size(), 1u);
    EXPECT_FLOAT_EQ(snapshot[0].viewLocation[0], 60.0f) << "measured in the engine view";
    EXPECT_FLOAT_EQ(snapshot[0].position[0], 120.0f);
    EXPECT_FLOAT_EQ(snapshot[0].position[1], 90.0f);

    // Any other mode only removes: the keyboard view's touches count again, in its own coordinates.
    UpdateObjectListMode(&keyboard, 7);
    RemoveFromTouchViewLists(&banner);
    Send({ Touch(3, kTouchBegan, 10, 40, &keyboard), Touch(2, kTouchMoved, 60, 5, &banner) });
    snapshot = Snapshot();
    ASSERT_EQ(snapshot.size(), 2u);
    EXPECT_FLOAT_EQ(snapshot[0].viewLocation[0], 10.0f) << "banner touch in its own view now";
    EXPECT_FLOAT_EQ(snapshot[1].viewLocation[1], 10.0f);
}

TEST_F(TouchInputTest, ATouchMissingFromTheEventIsCancelledAsStale)
{
    Send({ Touch(1, kTouchBegan, 1, 1), Touch(2, kTouchBegan, 2, 2) });
    Snapshot();
    LogCapture log;
    const PlatformTouch moved = Touch(1, kTouchMoved, 3, 3);
    UpdateTouches(&moved, 1, &moved, 1);
    EXPECT_EQ(log.Messages(), std::vector<std::string>{ "Stale touch detected!" });
    std::vector<TouchValue> snapshot = Snapshot();
    ASSERT_EQ(snapshot.size(), 2u);
    EXPECT_EQ(snapshot[0].phase, kTouchMoved);
    EXPECT_EQ(snapshot[1].phase, kTouchCancelled);
    EXPECT_EQ(Snapshot().size(), 1u);
}

TEST_F(TouchInputTest, ForceIsReadOnlyWhenTheDeviceReportsIt)
{
    Send({ Touch(1, kTouchBegan, 1, 1) });
    EXPECT_FLOAT_EQ(Snapshot()[0].force, 1.0f);
    SetForceTouchAvailable(true);
    Send({ Touch(1, kTouchMoved, 1, 1) });
    std::vector<TouchValue> snapshot = Snapshot();
    EXPECT_FLOAT_EQ(snapshot[0].force, 0.5f);
    EXPECT_FLOAT_EQ(snapshot[0].maximumPossibleForce, 6.0f);
}

TEST_F(TouchInputTest, ScreenConversionAndItsSafeAnswers)
{
    struct Case
    {
        const TouchView* view;
        float x;
        float y;
        float expectedX;
        float expectedY;
    };
    const TouchView empty = { 0.0f, 0.0f, 0.0f, 0.0f };
    const Case cases[] = {
        { &kEngineView, 0.0f, 0.0f, 0.0f, 100.0f },
        { &kEngineView, 100.0f, 50.0f, 200.0f, 0.0f },
        { &kEngineView, 25.0f, 12.5f, 50.0f, 75.0f },
        { &empty, 10.0f, 10.0f, 0.0f, 0.0f },
        { nullptr, 10.0f, 10.0f, 0.0f, 0.0f },
    };
    for (const Case& c : cases)
    {
        float out[2] = { -1.0f, -1.0f };
        TouchPointToScreen(c.x, c.y, c.view, out);
        EXPECT_FLOAT_EQ(out[0], c.expectedX);
        EXPECT_FLOAT_EQ(out[1], c.expectedY);
    }
    EXPECT_FALSE(IsMousePresent());
    EXPECT_EQ(NoOpTouchHook(17), 17);
    EXPECT_EQ(NoOpTouchHookTwin(-3), -3);
}

TEST_F(TouchInputTest, SnapshotRunsItsFollowUpAndResetStateStopsOrientationNotices)
{
    static int followUps;
    followUps = 0;
    SetTouchSnapshotFollowUp([] { ++followUps; });
    Snapshot();
    Send({ Touch(1, kTouchBegan, 1, 1) });
    Snapshot();
    EXPECT_EQ(followUps, 2);
    EXPECT_EQ(GetTouchFrameCounter(), 3u);

    SetDeviceOrientationNotificationsActive(true);
    ResetInputState();
    EXPECT_FALSE(GetDeviceOrientationNotificationsActive());
    EXPECT_EQ(GetTouchUsedCount(), 0u);
    EXPECT_EQ(GetTouchCount(), 0u);
}

TEST_F(TouchInputTest, AccelerationSamplesBelongToOneFrameAndAreCapped)
{
    const float first[3] = { 0.0f, -1.0f, 0.0f };
    const float second[3] = { 0.5f, -0.5f, 0.25f };
    AddAccelerationSample(first, 10.0);
    AddAccelerationSample(second, 10.25);
    AccelerationEvent events[kMaxAccelerationEvents];
    ASSERT_EQ(GetAccelerationEvents(events, kMaxAccelerationEvents), 2u);
    EXPECT_FLOAT_EQ(events[1].deltaTime, 0.25f);
    EXPECT_FLOAT_EQ(events[1].z, 0.25f);
    float last[3];
    GetLastAcceleration(last);
    EXPECT_FLOAT_EQ(last[0], 0.5f);

    SnapshotTouches();
    AddAccelerationSample(first, 10.5);
    ASSERT_EQ(GetAccelerationEvents(events, kMaxAccelerationEvents), 1u) << "a new frame starts a new list";
    EXPECT_FLOAT_EQ(events[0].deltaTime, 0.25f);

    for (int i = 0; i < 200; ++i)
        AddAccelerationSample(second, 11.0 + i);
    EXPECT_EQ(GetAccelerationEvents(events, kMaxAccelerationEvents), uint32_t(kMaxAccelerationEvents));

    ClearAccelerationEvents();
    EXPECT_EQ(GetAccelerationEvents(events, kMaxAccelerationEvents), 0u);
    GetLastAcceleration(last);
    EXPECT_FLOAT_EQ(last[0], 0.0f);
}

TEST(MotionStoreTests, SettersStoreAndAnswerTheirStore)
{
    // The identity attitude is the store's state before anything set it.
    ORVIX_TEST_IN_FRESH_PROCESS();
    EXPECT_FLOAT_EQ(GetAttitude()[3], 1.0f) << "the identity attitude";
    const float vector[3] = { 1.0f, 2.0f, 3.0f };
    const float attitude[4] = { 0.0f, 0.0f, 0.70710677f, 0.70710677f };
    float* (*const setters[])(const float*) = { &SetGyroRotationRate, &SetGyroRotationRateUnbiased, &SetGravity, &SetUserAcceleration };
    for (auto setter : setters)
    {
        float* store = setter(vector);
        EXPECT_EQ(store[0], 1.0f);
        EXPECT_EQ(store[2], 3.0f);
    }
    float* stored = SetAttitude(attitude);
    EXPECT_EQ(stored, GetAttitude());
    EXPECT_FLOAT_EQ(GetAttitude()[2], 0.70710677f);
}
