// The timeline over a recording target: landing, replacement, delays, loops, time bases, messages.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Platform/Services/Tween/TweenTimeline.h"

namespace
{
    using Tween::Kind;
    using Tween::Property;
    using Tween::Space;
    using Tween::TweenSettings;
    using Tween::Vec3;

    // Half a second is 15 of these frames, but sums of 1/30 are not exact. Tests that need a
    // finished tween therefore run a few frames more.
    constexpr float kFrame = 1.0f / 30.0f;

    // World and local values are stored apart and never derived from each other, so a write in the
    // wrong space shows up as a value that did not move.
    struct Pose
    {
        Vec3 position;
        Vec3 localPosition;
        Vec3 angles;
        Vec3 worldAngles;
        Vec3 scale{ 1.0f, 1.0f, 1.0f };
        bool alive = true;
    };

    struct Sent
    {
        Tween::TargetId receiver;
        std::string message;
        Tween::MessageValue value;
    };

    class Objects : public Tween::TargetAccess
    {
    public:
        bool IsAlive(Tween::TargetId target) override { return poses[target].alive; }
        Vec3 Read(Tween::TargetId target, Property property, Space space) override { return Slot(target, property, space); }
        void Write(Tween::TargetId target, Property property, Space space, const Vec3& value) override { Slot(target, property, space) = value; }
        void Send(Tween::TargetId receiver, const std::string& message, const Tween::MessageValue& value) override
        {
            // The message is recorded before the hook runs, so the hook already finds it in the
            // list.
            sent.push_back({ receiver, message, value });
            // The hook is empty in most tests, and calling an empty std::function would throw.
            if (onSend)
                onSend(receiver, message);
        }

        // Read and Write both come through here, so they cannot disagree about which field a
        // property means. Scale has one field for both spaces. The reference stays valid when
        // other ids are added, as std::map does not move its entries.
        Vec3& Slot(Tween::TargetId target, Property property, Space space)
        {
            Pose& pose = poses[target];
            switch (property)
            {
                case Property::Position: return space == Space::World ? pose.position : pose.localPosition;
                case Property::Rotation: return space == Space::World ? pose.worldAngles : pose.angles;
                case Property::Scale: return pose.scale;
            }
            // Reached only by a value outside the cases above. It keeps a return on every path.
            return pose.scale;
        }

        int Count(const std::string& message) const
        {
            int count = 0;
            for (const Sent& item : sent)
                count += item.message == message ? 1 : 0;
            return count;
        }

        std::map<Tween::TargetId, Pose> poses;
        std::vector<Sent> sent;
        std::function<void(Tween::TargetId, const std::string&)> onSend;
    };

    // The comparison is exact on purpose: a finished tween has to leave its target value itself,
    // not a sum that comes close. Positions on the way are checked with a tolerance instead.
    void ExpectAt(const Vec3& value, float x, float y, float z)
    {
        EXPECT_EQ(value.x, x);
        EXPECT_EQ(value.y, y);
        EXPECT_EQ(value.z, z);
    }

    // Ease, axes, space, delay and the rest keep their defaults, so each test shows only the
    // settings it depends on.
    TweenSettings Move(Tween::TargetId target, Vec3 to, float duration)
    {
        TweenSettings settings;
        settings.kind = Kind::Move;
        settings.target = target;
        settings.to = to;
        settings.duration = duration;
        return settings;
    }

    void Frames(Tween::Timeline& timeline, Objects& objects, int frames, float scaled = kFrame, float unscaled = kFrame)
    {
        for (int i = 0; i < frames; ++i)
            timeline.Advance(objects, scaled, unscaled);
    }
}

TEST(TweenTimelineTests, AMoveLandsExactlyOnItsTargetAndReportsDoneOnce)
{
    Objects objects;
    // Values like 0.1 and 1.7 have no exact binary form, so start plus difference could miss the
    // end by a rounding step. The exact check below catches that.
    objects.poses[1].position = { 0.1f, 0.2f, 0.3f };
    Tween::Timeline timeline;
    TweenSettings settings = Move(1, { 1.7f, -2.3f, 5.9f }, 0.5f);
    settings.ease = 3;
    settings.doneMessage = "Arrived";
    settings.doneReceiver = 9;
    const Tween::TweenId id = timeline.Add(settings);
    // Ten frames are a third of a second, two thirds of the duration. Ease code 3 cubes that to
    // about 0.3, so the move is clearly under way and not finished.
    Frames(timeline, objects, 10);
    EXPECT_TRUE(timeline.IsActive(id));
    EXPECT_NE(objects.poses[1].position.x, 1.7f);
    EXPECT_EQ(objects.Count("Arrived"), 0);
    // This brings the total to one second, twice the duration, so a message repeated on later
    // frames would raise the count above 1.
    Frames(timeline, objects, 20);
    ExpectAt(objects.poses[1].position, 1.7f, -2.3f, 5.9f);
    ASSERT_EQ(objects.Count("Arrived"), 1);
    EXPECT_EQ(objects.sent[0].receiver, 9);
    EXPECT_FALSE(timeline.IsActive(id));
}

TEST(TweenTimelineTests, OneAxisMovesKeepTheOthersAndRunBesideMovesOfOtherAxes)
{
    Objects objects;
    objects.poses[1].position = { 1.0f, 2.0f, 3.0f };
    Tween::Timeline timeline;
    // The zeros belong to axes that are masked out and must not be written. The final position -4,
    // 8, 3 shows it: each move sets its own axis, and z keeps its start.
    TweenSettings ySettings = Move(1, { 0.0f, 8.0f, 0.0f }, 0.5f);
    ySettings.axes = Tween::kAxisY;
    TweenSettings xSettings = Move(1, { -4.0f, 0.0f, 0.0f }, 0.5f);
    xSettings.axes = Tween::kAxisX;
    timeline.Add(ySettings);
    timeline.Add(xSettings);
    Frames(timeline, objects, 20);
    ExpectAt(objects.poses[1].position, -4.0f, 8.0f, 3.0f);
}

TEST(TweenTimelineTests, ADelayedMoveStartsFromWhereTheObjectIsWhenTheDelayEnds)
{
    Objects objects;
    Tween::Timeline timeline;
    timeline.Add(Move(1, { 5.0f, 5.0f, 5.0f }, 0.5f));
    TweenSettings later = Move(1, { 0.0f, 9.0f, 0.0f }, 0.5f);
    later.axes = Tween::kAxisY;
    later.delay = 1.0f;
    // This tween also covers y, yet adding it must not stop the first move. While it waits out its
    // delay, it leaves the axis alone.
    timeline.Add(later);
    // 29 frames are about 0.97 s: the first move ended at 0.5 s and the delay has not run out. Two
    // frames more cross the one-second mark.
    Frames(timeline, objects, 29);
    ExpectAt(objects.poses[1].position, 5.0f, 5.0f, 5.0f);
    // Its start value is the 5 the first move left, not the 0 it saw when it was made.
    Frames(timeline, objects, 2);
    EXPECT_GT(objects.poses[1].position.y, 5.0f);
    Frames(timeline, objects, 20);
    ExpectAt(objects.poses[1].position, 5.0f, 9.0f, 5.0f);
}

TEST(TweenTimelineTests, ASecondMoveOfTheSameAxesStopsTheFirstWithoutCompletingIt)
{
    Objects objects;
    Tween::Timeline timeline;
    TweenSettings first = Move(1, { 10.0f, 0.0f, 0.0f }, 1.0f);
    first.doneMessage = "FirstDone";
    const Tween::TweenId firstId = timeline.Add(first);
    Frames(timeline, objects, 5);
    TweenSettings second = Move(1, { -1.0f, -1.0f, -1.0f }, 0.2f);
    second.doneMessage = "SecondDone";
    timeline.Add(second);
    Frames(timeline, objects, 1);
    EXPECT_FALSE(timeline.IsActive(firstId));
    // With the six frames before, about 1.5 s have passed since the first move began. It would
    // have ended and reported by now if it were still running.
    Frames(timeline, objects, 40);
    ExpectAt(objects.poses[1].position, -1.0f, -1.0f, -1.0f);
    EXPECT_EQ(objects.Count("FirstDone"), 0);
    EXPECT_EQ(objects.Count("SecondDone"), 1);
}

TEST(TweenTimelineTests, AMoveAndARotationAndAScaleRunTogether)
{
    Objects objects;
    Tween::Timeline timeline;
    timeline.Add(Move(1, { 1.0f, 2.0f, 3.0f }, 0.5f));
    TweenSettings rotate;
    rotate.kind = Kind::Rotate;
    rotate.target = 1;
    rotate.to = { 0.0f, 90.0f, 0.0f };
    rotate.duration = 0.5f;
    timeline.Add(rotate);
    // The copy keeps the target and the duration, so only the kind and the end value differ from
    // the rotation.
    TweenSettings scale = rotate;
    scale.kind = Kind::Scale;
    scale.to = { 2.0f, 2.0f, 2.0f };
    timeline.Add(scale);
    Frames(timeline, objects, 20);
    ExpectAt(objects.poses[1].position, 1.0f, 2.0f, 3.0f);
    // No space was set for either tween, and the defaults differ: the rotation arrives in the
    // local angles, the move above in the world position.
    ExpectAt(objects.poses[1].angles, 0.0f, 90.0f, 0.0f);
    ExpectAt(objects.poses[1].scale, 2.0f, 2.0f, 2.0f);
}

TEST(TweenTimelineTests, LoopsGoBackAndForthOrRestartAndNeverEnd)
{
    struct Case
    {
        int32_t loop;
        // Five steps of 0.25 s make 1.25 s. Back and forth, the value has reached 4 and come back
        // by 1, giving 3. After a restart it has gone from 0 to 1.
        float expectedAfterOneAndAQuarter; // linear 0 -> 4 over one second
    };
    const Case cases[] = { { Tween::kLoopPingPong, 3.0f }, { Tween::kLoopPingPongToo, 3.0f }, { Tween::kLoopRestart, 1.0f } };
    for (const Case& item : cases)
    {
        Objects objects;
        Tween::Timeline timeline;
        TweenSettings settings = Move(1, { 4.0f, 0.0f, 0.0f }, 1.0f);
        settings.ease = Tween::kEaseLinear;
        settings.loop = item.loop;
        settings.doneMessage = "Done";
        const Tween::TweenId id = timeline.Add(settings);
        Frames(timeline, objects, 5, 0.25f, 0.25f);
        EXPECT_NEAR(objects.poses[1].position.x, item.expectedAfterOneAndAQuarter, 1e-5f) << item.loop;
        // 45 steps in all are 11.25 s, so eleven ends have been passed. None of them may report
        // done or retire the tween.
        Frames(timeline, objects, 40, 0.25f, 0.25f);
        EXPECT_TRUE(timeline.IsActive(id)) << item.loop;
        EXPECT_EQ(objects.Count("Done"), 0) << item.loop;
    }
}

TEST(TweenTimelineTests, ScaledTweensWaitAtTimeScaleZeroWhileUnscaledOnesRun)
{
    Objects objects;
    Tween::Timeline timeline;
    timeline.Add(Move(1, { 1.0f, 1.0f, 1.0f }, 0.5f));
    TweenSettings unscaled = Move(2, { 1.0f, 1.0f, 1.0f }, 0.5f);
    unscaled.unscaled = true;
    timeline.Add(unscaled);
    // The scaled step is 0 and the unscaled one normal for one second, twice the duration. The
    // first object must not have moved at all, while the second has arrived.
    Frames(timeline, objects, 30, 0.0f, kFrame);
    ExpectAt(objects.poses[1].position, 0.0f, 0.0f, 0.0f);
    ExpectAt(objects.poses[2].position, 1.0f, 1.0f, 1.0f);
}

TEST(TweenTimelineTests, AValueTweenReportsEveryStepAndItsExactEnd)
{
    Objects objects;
    Tween::Timeline timeline;
    TweenSettings settings;
    settings.kind = Kind::Value;
    settings.target = 1;
    // A value tween has no object property to read its start from, so the start is given here.
    settings.from = { 1.0f, 0.0f, 0.0f };
    settings.to = { 0.0f, 0.0f, 0.0f };
    settings.duration = 2.0f;
    settings.ease = Tween::kEaseLinear;
    settings.stepMessage = "OnFade";
    settings.stepReceiver = 5;
    timeline.Add(settings);
    // Sixty frames add up to about two seconds, but rounding may leave them just short. The extra
    // frame makes sure the end is reached, which is why the count below is a minimum.
    Frames(timeline, objects, 61);
    ASSERT_GE(objects.sent.size(), 60u);
    float previous = 1.0f;
    for (const auto& item : objects.sent)
    {
        // Steps go to the step receiver 5, not to the tween's target 1.
        EXPECT_EQ(item.receiver, 5);
        EXPECT_EQ(item.value.kind, Tween::MessageValue::Kind::Float);
        EXPECT_LE(item.value.x, previous);
        previous = item.value.x;
    }
    // Index 29 is the thirtieth step, one second into two, so the fade stands at one half.
    EXPECT_NEAR(objects.sent[29].value.x, 0.5f, 1e-4f);
    EXPECT_EQ(objects.sent.back().value.x, 0.0f);
    const size_t count = objects.sent.size();
    Frames(timeline, objects, 5);
    EXPECT_EQ(objects.sent.size(), count) << "a finished value tween reports nothing more";
}

TEST(TweenTimelineTests, StoppingOrDestroyingATargetEndsItsTweensQuietly)
{
    Objects objects;
    Tween::Timeline timeline;
    TweenSettings settings = Move(1, { 3.0f, 0.0f, 0.0f }, 0.5f);
    settings.doneMessage = "Done";
    timeline.Add(settings);
    // The same settings object is changed and added again, so a tween must not depend on it once
    // Add has returned.
    settings.target = 2;
    timeline.Add(settings);
    settings.target = 3;
    timeline.Add(settings);
    Frames(timeline, objects, 3);
    timeline.StopTarget(1);
    // The timeline is not told about this. It has to find out by asking IsAlive, and then drop the
    // tween without a done message.
    objects.poses[2].alive = false;
    // A copy and not a reference, so that the later comparison really shows whether the stopped
    // object moved.
    const Vec3 stopped = objects.poses[1].position;
    Frames(timeline, objects, 30);
    ExpectAt(objects.poses[1].position, stopped.x, stopped.y, stopped.z);
    EXPECT_EQ(timeline.ActiveCount(), 0u);
    ASSERT_EQ(objects.Count("Done"), 1);
    // No receiver was named for the done message, so it goes to the tween's own target, here 3.
    EXPECT_EQ(objects.sent[0].receiver, 3);
}

TEST(TweenTimelineTests, DurationZeroPlacesAtOnceAndSpeedSetsTheDuration)
{
    Objects objects;
    Tween::Timeline timeline;
    // The duration of 0 must not lead to a division by it. One frame places the object at its end
    // and sends the done message.
    TweenSettings settings = Move(1, { 2.0f, 0.0f, 0.0f }, 0.0f);
    settings.doneMessage = "Done";
    timeline.Add(settings);
    Frames(timeline, objects, 1);
    ExpectAt(objects.poses[1].position, 2.0f, 0.0f, 0.0f);
    EXPECT_EQ(objects.Count("Done"), 1);

    // 6 units at 2 a second: three seconds.
    TweenSettings fast = Move(2, { 6.0f, 0.0f, 0.0f }, 100.0f);
    // A speed wins over the duration, so the 100 seconds given above do not count. The distance is
    // measured from where the object stands, here the origin.
    fast.speed = 2.0f;
    fast.ease = Tween::kEaseLinear;
    timeline.Add(fast);
    // 1.5 is exact in binary, so two steps make exactly three seconds and the second one lands on
    // the end.
    Frames(timeline, objects, 1, 1.5f, 1.5f);
    EXPECT_NEAR(objects.poses[2].position.x, 3.0f, 1e-5f);
    Frames(timeline, objects, 1, 1.5f, 1.5f);
    ExpectAt(objects.poses[2].position, 6.0f, 0.0f, 0.0f);
}

TEST(TweenTimelineTests, PathsFollowTheirNodesAndShortOnesAreRefused)
{
    Objects objects;
    Tween::Timeline timeline;
    TweenSettings settings;
    settings.kind = Kind::Path;
    settings.target = 1;
    // One node gives no stretch to follow. Refusal names the reason, and Add answers with kNoTween
    // for this path and for the empty one.
    settings.path = { { 0.0f, 0.0f, 0.0f } };
    EXPECT_NE(Tween::Timeline::Refusal(settings), nullptr);
    EXPECT_EQ(timeline.Add(settings), Tween::kNoTween);
    settings.path.clear();
    EXPECT_EQ(timeline.Add(settings), Tween::kNoTween);

    // An L of 3 then 1 units at 1 a second.
    settings.path = { { 0.0f, 0.0f, 0.0f }, { 3.0f, 0.0f, 0.0f }, { 3.0f, 0.0f, 1.0f } };
    settings.speed = 1.0f;
    settings.ease = Tween::kEaseLinear;
    settings.faceAlong = true;
    settings.doneMessage = "End";
    ASSERT_NE(timeline.Add(settings), Tween::kNoTween);
    // The path is 4 units long, so 2 s put the object 2 units along the first leg. Had each leg
    // been given equal time, it would already be at the corner, x = 3.
    Frames(timeline, objects, 1, 2.0f, 2.0f);
    EXPECT_NEAR(objects.poses[1].position.x, 2.0f, 1e-5f);
    EXPECT_NEAR(objects.poses[1].worldAngles.y, 90.0f, 1e-4f) << "faces along +x";
    // After 3.5 s the object has covered the 3 units of the first leg and half of the second. The
    // heading follows the current leg, so it turns from 90 to 0 degrees.
    Frames(timeline, objects, 1, 1.5f, 1.5f);
    EXPECT_NEAR(objects.poses[1].position.x, 3.0f, 1e-5f);
    EXPECT_NEAR(objects.poses[1].position.z, 0.5f, 1e-5f);
    EXPECT_NEAR(objects.poses[1].worldAngles.y, 0.0f, 1e-4f) << "faces along +z";
    Frames(timeline, objects, 1, 1.0f, 1.0f);
    ExpectAt(objects.poses[1].position, 3.0f, 0.0f, 1.0f);
    EXPECT_EQ(objects.Count("End"), 1);
}

TEST(TweenTimelineTests, ADoneMessageMayStartTheNextTweenAndStopOthers)
{
    Objects objects;
    Tween::Timeline timeline;
    TweenSettings first = Move(1, { 1.0f, 0.0f, 0.0f }, 0.1f);
    first.doneMessage = "Next";
    timeline.Add(first);
    TweenSettings other = Move(2, { 9.0f, 0.0f, 0.0f }, 10.0f);
    timeline.Add(other);
    // The hook runs while the timeline is inside Advance, so stopping and adding here change the
    // set of tweens during its own pass. The timeline has to stand that without losing or
    // repeating one.
    objects.onSend = [&](Tween::TargetId, const std::string& message) {
        if (message != "Next")
            return;
        timeline.StopTarget(2);
        // This move has no done message of its own, so the chain ends with it.
        timeline.Add(Move(1, { 1.0f, 1.0f, 0.0f }, 0.1f));
    };
    Frames(timeline, objects, 10);
    ExpectAt(objects.poses[1].position, 1.0f, 1.0f, 0.0f);
    // The other move would need 10 s and only a third of a second has passed, so the count reaches
    // 0 only if the stop from inside the hook took effect.
    EXPECT_EQ(timeline.ActiveCount(), 0u);
}
