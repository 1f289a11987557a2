// The fixed step on game objects: resting, contact and trigger messages, the loop hooks,
// interpolation, refused destruction and joint breaks.
#include "tests/Runtime/Physics/PhysicsTestSupport.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/Physics/PhysicsKitAdapters.h"
#include "Runtime/Physics/PhysicsModule.h"
#include "tests/Support/LogCapture.h"

namespace
{
    // Bits for the mask given to AddRecorder. They don't overlap, so a test can combine them with
    // |.
    constexpr uint32_t kCollisionStay = 1;
    constexpr uint32_t kCollisionEnterExit = 2;
    constexpr uint32_t kTriggerStayMask = 0x200;

    class PhysicsStepTest : public PhysicsWorldTest
    {
    protected:
        // The centre at -0.5 and height of 1 put the top at y = 0, so a unit box at rest has its
        // centre at y = 0.5. The floor reaches 10 units out from the origin along x and z and has
        // no rigidbody.
        void MakeFloor() { MakeBox("Floor", Vector3f(0.0f, -0.5f, 0.0f), Vector3f(20.0f, 1.0f, 20.0f), false); }
    };

    TEST_F(PhysicsStepTest, DroppedBoxRestsOnTheFloorSleepsAndEntersOnce)
    {
        MakeFloor();
        GameObject& box = MakeBox("Box", Vector3f(0.0f, 5.0f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f), true);
        AddRecorder(box, kCollisionEnterExit);
        // At 0.02 s a step this is 3 s, while the fall of 4.5 units takes about 1 s, so the box
        // has landed and settled.
        Step(150);
        EXPECT_NEAR(TransformOfObject(box).GetPosition().y, 0.5f, 0.01f);
        // Falling asleep takes a while at rest, so the sleep check gets more steps than the
        // position check.
        Step(50);
        EXPECT_TRUE(box.QueryComponent<Rigidbody>()->GetActor()->isSleeping());
        // The box touches the floor for well over a hundred steps, yet the pair enters once.
        // Falling asleep must not count as leaving.
        EXPECT_EQ(Count("Box", "OnCollisionEnter"), 1);
        EXPECT_EQ(Count("Box", "OnCollisionExit"), 0);
        for (const MessageRecorder::Entry& entry : MessageRecorder::s_Log)
            if (entry.message == "OnCollisionEnter")
            {
                EXPECT_EQ(entry.other, "Floor");
                EXPECT_NEAR(entry.value.y, 1.0f, 1e-3f);
            }
    }

    // What a collision message carries from a real step: the pair's points on the floor's top with
    // its normal, each naming the record's two colliders, the impulse the landing took, and the
    // velocity of side 0 less side 1 (the floor's is zero) as the receiver reads it.
    TEST_F(PhysicsStepTest, ACollisionRecordCarriesThePairsPointsImpulseAndRelativeVelocity)
    {
        MakeFloor();
        GameObject& box = MakeBox("Box", Vector3f(0.0f, 3.0f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f), true);
        AddRecorder(box, kCollisionEnterExit | kCollisionStay);
        // The hook below captures nothing, so its results go to static storage. That storage
        // outlives the test body, which is why both vectors are cleared first.
        static std::vector<CollisionRecord> s_Records;
        static std::vector<Vector3f> s_BoxVelocity;
        s_Records.clear();
        s_BoxVelocity.clear();
        // The velocity is read inside the message, since it changes from step to step. Both
        // vectors grow together, so index i in one belongs to index i in the other.
        MessageRecorder::s_OnCollisionRecord = [](Component& receiver, const CollisionRecord& record) {
            s_Records.push_back(record);
            s_BoxVelocity.push_back(receiver.GetGameObject().QueryComponent<Rigidbody>()->GetVelocity());
        };
        // The fall of 2.5 units takes about 36 steps, so the remaining ones add records of the box
        // lying on the floor.
        Step(60);
        // The hook is removed before the first ASSERT, because a failing ASSERT returns from the
        // test and would leave the hook set for later tests.
        MessageRecorder::s_OnCollisionRecord = nullptr;
        ASSERT_FALSE(s_Records.empty());
        const Rigidbody* body = box.QueryComponent<Rigidbody>();
        bool impact = false;
        for (size_t i = 0; i < s_Records.size(); ++i)
        {
            const CollisionRecord& record = s_Records[i];
            ASSERT_TRUE(record.rigidbody0 == body || record.rigidbody1 == body);
            EXPECT_TRUE(record.rigidbody0 == nullptr || record.rigidbody1 == nullptr) << "the floor has no body";
            ASSERT_GE(record.contacts.size(), 1u);
            EXPECT_LE(record.contacts.size(), 16u);
            // The box's face on the floor: its corners, within the contact offsets of the top.
            float lowX = 1e9f, highX = -1e9f, lowZ = 1e9f, highZ = -1e9f;
            for (const ContactPointRecord& point : record.contacts)
            {
                EXPECT_EQ(point.collider0, record.collider0);
                EXPECT_EQ(point.collider1, record.collider1);
                EXPECT_NEAR(point.point.y, -0.05f, 0.1f);
                EXPECT_LE(std::fabs(point.point.x), 0.6f);
                EXPECT_LE(std::fabs(point.point.z), 0.6f);
                // The sign of the normal depends on which collider is side 0, so only its size
                // along y is checked.
                EXPECT_NEAR(std::fabs(point.normal.y), 1.0f, 1e-3f);
                lowX = std::min(lowX, point.point.x), highX = std::max(highX, point.point.x);
                lowZ = std::min(lowZ, point.point.z), highZ = std::max(highZ, point.point.z);
            }
            // A record may carry fewer points, which need not span the face. With four or more,
            // the unit box's corners lie about 1 apart on each axis, so 0.8 leaves room for a
            // slight tilt.
            if (record.contacts.size() >= 4)
            {
                EXPECT_TRUE(highX - lowX > 0.8f && highZ - lowZ > 0.8f) << "the points are not the face's corners";
            }
            // With the box as side 0 the difference is its own velocity v. With the box as side 1
            // it is 0 - v: a box falling at (0, -7, 0) would then give (0, 7, 0).
            const Vector3f expected = record.rigidbody0 == body ? s_BoxVelocity[i] : -s_BoxVelocity[i];
            EXPECT_NEAR(record.relativeVelocity.x, expected.x, 1e-5f);
            EXPECT_NEAR(record.relativeVelocity.y, expected.y, 1e-5f);
            EXPECT_NEAR(record.relativeVelocity.z, expected.z, 1e-5f);
            // One record with a clear impulse is enough, so the flag gathers over the whole loop
            // instead of being checked per record.
            impact = impact || std::fabs(record.totalImpulse.y) > 0.01f;
        }
        EXPECT_TRUE(impact) << "no record carried the landing's impulse";
    }

    // A scene whose bodies all sleep skips the pose write-back; a body woken there moves again.
    TEST_F(PhysicsStepTest, ABodyWokenInASceneAtRestIsWrittenBackAgain)
    {
        MakeFloor();
        // Both boxes start exactly in their resting place on the floor, so the steps that follow
        // only have to let them fall asleep.
        GameObject& box = MakeBox("Box", Vector3f(0.0f, 0.5f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f), true);
        GameObject& other = MakeBox("Other", Vector3f(3.0f, 0.5f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f), true);
        Step(200);
        ASSERT_TRUE(box.QueryComponent<Rigidbody>()->GetActor()->isSleeping());
        ASSERT_TRUE(other.QueryComponent<Rigidbody>()->GetActor()->isSleeping());
        EXPECT_EQ(GetPhysicsScene()->getNbAwakeDynamics(), 0u);
        // Setting a velocity must wake the body by itself. One step at 5 units/s lifts it by about
        // 0.1, less a little for gravity, so y ends near 0.596 and clears the 0.55 limit below.
        box.QueryComponent<Rigidbody>()->SetVelocity(Vector3f(0.0f, 5.0f, 0.0f));
        Step(1);
        EXPECT_EQ(GetPhysicsScene()->getNbAwakeDynamics(), 1u);
        EXPECT_GT(TransformOfObject(box).GetPosition().y, 0.55f) << "the woken body's pose was not written back";
        // The second box stands 3 units away and touches only the floor, so waking its neighbour
        // must leave it asleep.
        EXPECT_TRUE(other.QueryComponent<Rigidbody>()->GetActor()->isSleeping());
    }

    TEST_F(PhysicsStepTest, RunsAreIdentical)
    {
        MakeFloor();
        GameObject& box = MakeBox("Box", Vector3f(0.0f, 5.0f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f), true);
        // The quaternion is divided by its length to make it a unit rotation. The tilt makes the
        // box land unevenly, so the compared position also depends on how the contact was solved,
        // not just on free fall.
        TransformOfObject(box).SetRotation(Quaternionf(0.1f, 0.2f, 0.0f, 0.97f) / Magnitude(Quaternionf(0.1f, 0.2f, 0.0f, 0.97f)));
        Step(60);
        const Vector3f first = TransformOfObject(box).GetPosition();
        // The fixture is torn down and set up by hand so the second run starts from a new world.
        // The first position was copied out beforehand, as the old box must not be used after
        // this.
        TearDown();
        SetUp();
        MakeFloor();
        GameObject& again = MakeBox("Box", Vector3f(0.0f, 5.0f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f), true);
        TransformOfObject(again).SetRotation(Quaternionf(0.1f, 0.2f, 0.0f, 0.97f) / Magnitude(Quaternionf(0.1f, 0.2f, 0.0f, 0.97f)));
        Step(60);
        const Vector3f second = TransformOfObject(again).GetPosition();
        // The comparison has no tolerance on purpose: even a tiny rounding difference between the
        // runs fails.
        EXPECT_EQ(first.x, second.x);
        EXPECT_EQ(first.y, second.y);
        EXPECT_EQ(first.z, second.z);
    }

    TEST_F(PhysicsStepTest, BoxFallingThroughATriggerEntersStaysAndExitsOnBothObjects)
    {
        // The trigger spans y = 1.75 to 2.25. The box, with half size 0.25, overlaps it while its
        // centre is between 2.5 and 1.5, roughly steps 28 to 36 of the fall, so 60 steps cover the
        // entry, several stays and the exit.
        GameObject& trigger = MakeBox("Trigger", Vector3f(0.0f, 2.0f, 0.0f), Vector3f(2.0f, 0.5f, 2.0f), false);
        trigger.QueryComponent<BoxCollider>()->SetIsTrigger(true);
        // This recorder asks for no stay messages, yet the checks below expect them here too: the
        // box's interest is enough for the pair, and both objects are told.
        AddRecorder(trigger, 0);
        GameObject& box = MakeBox("Box", Vector3f(0.0f, 4.0f, 0.0f), Vector3f(0.5f, 0.5f, 0.5f), true);
        AddRecorder(box, kTriggerStayMask);
        Step(60);
        for (const char* receiver : { "Trigger", "Box" })
        {
            EXPECT_EQ(Count(receiver, "OnTriggerEnter"), 1) << receiver;
            EXPECT_EQ(Count(receiver, "OnTriggerExit"), 1) << receiver;
            EXPECT_GE(Count(receiver, "OnTriggerStay"), 2) << receiver;
        }
        // Enter first, then one stay per step, then exit; stays only in between.
        std::vector<std::string> boxMessages;
        for (const MessageRecorder::Entry& entry : MessageRecorder::s_Log)
            if (entry.receiver == "Box")
            {
                boxMessages.push_back(entry.message);
                EXPECT_EQ(entry.other, "Trigger");
            }
        ASSERT_FALSE(boxMessages.empty());
        EXPECT_EQ(boxMessages.front(), "OnTriggerEnter");
        EXPECT_EQ(boxMessages.back(), "OnTriggerExit");
        // An ended pair must also leave the stay map, or it would go on producing stays.
        EXPECT_TRUE(m_Manager->GetTriggerStayMap().empty());
    }

    TEST_F(PhysicsStepTest, TriggerOnABodysChildMessagesTheBodysObject)
    {
        MakeBox("Target", Vector3f(0.0f, 0.0f, 0.0f), Vector3f(2.0f, 0.5f, 2.0f), false);
        GameObject& body = Make("Body", nullptr, Vector3f(0.0f, 2.0f, 0.0f));
        AddBody(body);
        AddRecorder(body, 0);
        // The collider sits on the child and the rigidbody on the parent. Each has its own
        // recorder, so the checks can tell the message to the collider's object from the one to
        // the body's object.
        GameObject& child = Make("Child", &body, Vector3f(0.0f, 2.0f, 0.0f));
        AddBox(child).SetIsTrigger(true);
        AddRecorder(child, 0);
        Step(60);
        EXPECT_EQ(Count("Child", "OnTriggerEnter"), 1);
        EXPECT_EQ(Count("Body", "OnTriggerEnter"), 1);
        EXPECT_EQ(Count("Body", "OnTriggerExit"), 1);
    }

    TEST_F(PhysicsStepTest, QuietPairStartsStayingWhenItsObjectGainsInterest)
    {
        GameObject& trigger = MakeBox("Trigger", Vector3f(0.0f, 0.0f, 0.0f), Vector3f(4.0f, 4.0f, 4.0f), false);
        trigger.QueryComponent<BoxCollider>()->SetIsTrigger(true);
        GameObject& box = MakeBox("Box", Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.5f, 0.5f, 0.5f), true);
        // Without gravity the box stays in the middle of the trigger, so the pair neither ends nor
        // enters again.
        box.QueryComponent<Rigidbody>()->SetUseGravity(false);
        Step(2);
        // Nobody has asked for stays yet, so the pair is kept in the quiet map and not in the stay
        // map.
        EXPECT_EQ(m_Manager->GetQuietTriggerMap().size(), 1u);
        EXPECT_TRUE(m_Manager->GetTriggerStayMap().empty());
        AddRecorder(box, kTriggerStayMask);
        Step(2);
        // The new interest takes effect from the very next step: two steps give two stays, with no
        // need for the pair to separate and touch again.
        EXPECT_EQ(Count("Box", "OnTriggerStay"), 2);
    }

    // A scene whose pairs are all quiet skips the report walk; the walk must come back as soon as
    // one pair asks for reports, and stay while quiet pairs come and go beside it.
    TEST_F(PhysicsStepTest, StayMessagesFollowInterestWhileQuietPairsComeAndGo)
    {
        MakeFloor();
        GameObject& watched = MakeBox("Watched", Vector3f(0.0f, 0.5f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f), true);
        GameObject& quiet = MakeBox("Quiet", Vector3f(3.0f, 0.5f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f), true);
        GameObject& other = MakeBox("Other", Vector3f(-3.0f, 0.5f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f), true);
        // The pairs form while no object has a recorder, so all of them start out quiet.
        Step(3);
        MessageRecorder& recorder = AddRecorder(watched, kCollisionStay);
        Step(3);
        // The boxes had already touched the floor, but the first step with interest still reports
        // an enter. The next two report stays, which makes three messages for three steps.
        EXPECT_EQ(Count("Watched", "OnCollisionEnter"), 1);
        EXPECT_EQ(Count("Watched", "OnCollisionStay"), 2);
        // Disabling these colliders ends two quiet pairs. The watched pair goes on with one stay
        // per step, from 2 to 5.
        quiet.QueryComponent<BoxCollider>()->SetEnabled(false);
        other.QueryComponent<BoxCollider>()->SetEnabled(false);
        Step(3);
        EXPECT_EQ(Count("Watched", "OnCollisionStay"), 5) << "a quiet pair leaving took the watched pair's reports with it";
        EXPECT_EQ(Count("Watched", "OnCollisionExit"), 0);
        recorder.m_Mask = 0;
        // The mask is changed directly on the recorder, so the object has to work out its
        // supported messages again. After that the pair still touches, but the count must stand
        // still at 5.
        watched.UpdateSupportedMessages();
        Step(3);
        EXPECT_EQ(Count("Watched", "OnCollisionStay"), 5);
        quiet.QueryComponent<BoxCollider>()->SetEnabled(true);
        Step(3);
        EXPECT_EQ(Count("Watched", "OnCollisionStay"), 5);
        EXPECT_EQ(Count("Quiet", "OnCollisionEnter"), 0);
    }

    // Resting pairs are matched to the last step's touches by where each stood then; a pair that
    // leaves or comes back among them must not shift the others' reports.
    TEST_F(PhysicsStepTest, RestingPairsStayOncePerStepWhileOneOfThemLeavesAndReturns)
    {
        MakeFloor();
        const char* names[] = { "B0", "B1", "B2", "B3", "B4", "B5" };
        std::vector<GameObject*> boxes;
        for (int i = 0; i < 6; ++i)
        {
            // The boxes stand at x = -7.5, -4.5, -1.5, 1.5, 4.5 and 7.5 and alternate between z =
            // 0 and 3, so each touches only the floor and has a single pair.
            boxes.push_back(&MakeBox(names[i], Vector3f(-7.5f + 3.0f * float(i), 0.5f, float(i % 2) * 3.0f), Vector3f(1.0f, 1.0f, 1.0f), true));
            AddRecorder(*boxes.back(), kCollisionStay | kCollisionEnterExit);
        }
        Step(120);
        // The counts so far become the baseline, so the later checks don't depend on how many
        // steps the settling took.
        std::vector<int> stays;
        for (const char* name : names)
        {
            ASSERT_EQ(Count(name, "OnCollisionEnter"), 1) << name;
            stays.push_back(Count(name, "OnCollisionStay"));
        }
        // Adds the steps just run to each running total and compares exactly, so a stay that is
        // missing, doubled or given to another box fails. It must be called once after each Step.
        // The index in leaving is skipped; -1 skips none.
        auto expectStays = [&](int steps, int leaving) {
            for (int i = 0; i < 6; ++i)
            {
                if (i == leaving)
                    continue;
                stays[size_t(i)] += steps;
                EXPECT_EQ(Count(names[i], "OnCollisionStay"), stays[size_t(i)]) << names[i];
            }
        };
        Step(3);
        expectStays(3, -1);

        // Thrown up, the box loses the floor at once and is back on it after about 50 steps.
        boxes[2]->QueryComponent<Rigidbody>()->SetVelocity(Vector3f(0.0f, 5.0f, 0.0f));
        Step(3);
        expectStays(3, 2);
        EXPECT_EQ(Count("B2", "OnCollisionExit"), 1);
        EXPECT_EQ(Count("B2", "OnCollisionEnter"), 1);
        // Together with the 3 steps before, this makes 83, well past the landing after about 50,
        // so the box is resting on the floor again.
        Step(80);
        expectStays(80, 2);
        ASSERT_EQ(Count("B2", "OnCollisionEnter"), 2);
        // How many of those steps the box spent on the floor isn't fixed, so its total is read
        // afresh before it joins the exact checks again.
        stays[2] = Count("B2", "OnCollisionStay");
        Step(3);
        expectStays(3, -1);
        for (int i = 0; i < 6; ++i)
        {
            EXPECT_EQ(Count(names[i], "OnCollisionEnter"), i == 2 ? 2 : 1) << names[i];
            EXPECT_EQ(Count(names[i], "OnCollisionExit"), i == 2 ? 1 : 0) << names[i];
        }
    }

    // A pair at rest is reported from what the last step found for its manifold; a change of the
    // shape under it must still reach the reports at once.
    TEST_F(PhysicsStepTest, ARestingPairWhoseShapeTurnsTriggerStopsStayingAndEntersTheTrigger)
    {
        MakeFloor();
        GameObject& box = MakeBox("Box", Vector3f(0.0f, 0.5f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f), true);
        AddRecorder(box, kCollisionStay | kCollisionEnterExit);
        Step(200);
        ASSERT_TRUE(box.QueryComponent<Rigidbody>()->GetActor()->isSleeping());
        const int stays = Count("Box", "OnCollisionStay");
        // The first touch gives an enter in place of a stay, so 200 steps can give at most 199.
        // The limit leaves a few steps of slack.
        EXPECT_GE(stays, 190);
        Step(2);
        EXPECT_EQ(Count("Box", "OnCollisionStay"), stays + 2) << "a sleeping pair keeps staying";
        box.QueryComponent<BoxCollider>()->SetIsTrigger(true);
        Step(3);
        EXPECT_EQ(Count("Box", "OnCollisionStay"), stays + 2);
        EXPECT_EQ(Count("Box", "OnCollisionEnter"), 1);
        EXPECT_EQ(Count("Box", "OnCollisionExit"), 0) << "a shape rebuilt takes its touches with it, as a shape that leaves does";
        // The box still overlaps the floor, now as a trigger, so the same two objects meet as a
        // new trigger pair.
        EXPECT_EQ(Count("Box", "OnTriggerEnter"), 1);
    }

    TEST_F(PhysicsStepTest, TheFixedStepAdvancesTheSimulationWhileTheKitRuns)
    {
        // Time is measured from here, so steps taken before don't matter. Three calls at 0.02 s
        // each give 0.06.
        const double before = m_Manager->GetSimulatedTime();
        for (int i = 0; i < 3; ++i)
            PhysicsFixedUpdateCallback();
        EXPECT_NEAR(m_Manager->GetSimulatedTime() - before, 0.06, 1e-6);
    }

    TEST_F(PhysicsStepTest, TheClothSceneIsMadeOnDemandAndGivenBackWithoutCloth)
    {
        EXPECT_EQ(GetClothScene(), nullptr);
        // With no cloth scene present, the hook must not create one.
        PhysicsClothCallback();
        EXPECT_EQ(GetClothScene(), nullptr);

        PhysicsKit::Scene* cloth = GetOrCreateClothScene();
        ASSERT_NE(cloth, nullptr);
        EXPECT_NE(cloth, GetPhysicsScene());
        EXPECT_TRUE(cloth->isClothScene());
        EXPECT_FALSE(GetPhysicsScene()->isClothScene());
        EXPECT_FALSE(cloth->isAdaptiveForce());
        // The cloth scene has no event callback, so it sends no collision or trigger messages of
        // its own.
        EXPECT_EQ(cloth->getSimulationEventCallback(), nullptr);
        EXPECT_NEAR(cloth->getGravity().y, m_Manager->GetGravity().y, 1e-6f);
        // A second request returns the scene already made instead of another one.
        EXPECT_EQ(GetOrCreateClothScene(), cloth);
        EXPECT_EQ(cloth->getNbActors(PhysicsKit::eACTOR_CLOTH), 0u);

        // The next frame's cloth hook finds no cloth in it and gives it back.
        PhysicsClothCallback();
        EXPECT_EQ(GetClothScene(), nullptr);
    }

    TEST_F(PhysicsStepTest, InterpolationBlendsFromThePreviousPoseAndSkipsTeleportedBodies)
    {
        GameObject& falling = MakeBox("Falling", Vector3f(0.0f, 10.0f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f), true);
        GameObject& moved = MakeBox("Moved", Vector3f(5.0f, 10.0f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f), true);
        for (GameObject* gameObject : { &falling, &moved })
            gameObject->QueryComponent<Rigidbody>()->SetInterpolation(1);
        Step(5);
        // This is the pose after step 5. The next step makes it the previous pose, and the
        // simulated pose after step 6 is kept in kitY.
        const float before = TransformOfObject(falling).GetPosition().y;
        Step(1);
        const float kitY = falling.QueryComponent<Rigidbody>()->GetPosition().y;
        ASSERT_LT(kitY, before);
        // Body and transform are both moved, so they agree on the new place while the pose stored
        // from the last step is out of date. Blending from that one would pull the object back
        // towards y = 10.
        moved.QueryComponent<Rigidbody>()->SetPosition(Vector3f(5.0f, 20.0f, 0.0f));
        TransformOfObject(moved).SetPosition(Vector3f(5.0f, 20.0f, 0.0f));
        // Without a frame clock ahead of the fixed clock alpha is 0: the previous pose.
        Object* timeManager = Object::Produce(5, 0, kMemDefault, kCreateNormal);
        ASSERT_NE(timeManager, nullptr);
        // The manager in the slot is shared beyond this test, so it is remembered and put back at
        // the end. Only EXPECT checks follow, which don't return early, so the restoring lines are
        // reached even when one fails.
        Object* previous = GetManagerPtrFromContext(kTimeManagerSlot);
        SetManagerInContext(kTimeManagerSlot, timeManager);
        m_Manager->InterpolateRigidbodies();
        EXPECT_FLOAT_EQ(TransformOfObject(falling).GetPosition().y, before);
        EXPECT_FLOAT_EQ(TransformOfObject(moved).GetPosition().y, 20.0f);
        // The first fixed step of the next frame starts from the simulated pose.
        m_Manager->ResetInterpolation();
        EXPECT_FLOAT_EQ(TransformOfObject(falling).GetPosition().y, kitY);
        // The slot is restored before the temporary manager is destroyed, so it never points to a
        // dead object.
        SetManagerInContext(kTimeManagerSlot, previous);
        DestroySingleObject(timeManager);
    }

    TEST_F(PhysicsStepTest, DestroyFromCollisionEnterIsRefused)
    {
        MakeFloor();
        GameObject& box = MakeBox("Box", Vector3f(0.0f, 1.0f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f), true);
        AddRecorder(box, kCollisionEnterExit);
        // The recorder now tries to destroy an object from inside the enter message and notes in
        // its log entry whether that was refused.
        MessageRecorder::s_DestroyOnCollisionEnter = true;
        const int32_t id = box.GetInstanceID();
        Step(40);
        // This ASSERT also guards the front() call below, which needs a log that isn't empty.
        ASSERT_GE(Count("Box", "OnCollisionEnter"), 1);
        EXPECT_TRUE(MessageRecorder::s_Log.front().destructionRefused);
        // Looking the object up by its ID shows whether it still exists without touching a pointer
        // that might be dead.
        EXPECT_NE(Object::IDToPointer(id), nullptr);
        // Immediate destruction is blocked only while the messages go out; once the step is over
        // the block must be lifted.
        EXPECT_FALSE(GetDisableImmediateDestruction());
    }

    TEST_F(PhysicsStepTest, BreakingJointSendsItsForceAndIsDestroyed)
    {
        GameObject& hanging = MakeBox("Hanging", Vector3f(0.0f, 3.0f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f), true);
        Rigidbody& body = *hanging.QueryComponent<Rigidbody>();
        body.SetMass(2.0f);
        AddRecorder(hanging, 0);
        TestJoint* joint = static_cast<TestJoint*>(AddComponentUnchecked(hanging, TestJoint::kClassID, nullptr, nullptr, nullptr));
        ASSERT_NE(joint, nullptr);
        joint->Connect(body, 1.0f);
        // The ID is taken now because the joint is gone after the step and its pointer can't be
        // used any more.
        const int32_t id = joint->GetInstanceID();
        Step(1);
        ASSERT_EQ(Count("Hanging", "OnJointBreak"), 1);
        // The solver holds a joint's force to its break force, at which it gives way; the weight
        // (2 kg) is far above it.
        EXPECT_NEAR(MessageRecorder::s_Log.front().value.x, 1.0f, 0.01f);
        EXPECT_EQ(Object::IDToPointer(id), nullptr);
        // A further step must not report the same break again.
        Step(1);
        EXPECT_EQ(Count("Hanging", "OnJointBreak"), 1);
    }

    TEST_F(PhysicsStepTest, StrongJointHoldsItsBody)
    {
        GameObject& hanging = MakeBox("Hanging", Vector3f(0.0f, 3.0f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f), true);
        Rigidbody& body = *hanging.QueryComponent<Rigidbody>();
        TestJoint* joint = static_cast<TestJoint*>(AddComponentUnchecked(hanging, TestJoint::kClassID, nullptr, nullptr, nullptr));
        joint->Connect(body, 1000.0f);
        // In 20 steps, or 0.4 s, a free body would fall about 0.8 units, so a tolerance of 0.01
        // clearly tells a holding joint from a broken one.
        Step(20);
        EXPECT_NEAR(TransformOfObject(hanging).GetPosition().y, 3.0f, 0.01f);
        EXPECT_FALSE(joint->m_Joint->isBroken());
    }
}

namespace
{
    // Keeps the step time-out short and the dispatcher running tasks whatever a test leaves.
    class PhysicsStepTimeoutTest : public PhysicsStepTest
    {
    protected:
        void SetUp() override
        {
            PhysicsStepTest::SetUp();
            // A held step makes the test wait for the whole time-out, so 0.05 s keeps that wait
            // small.
            SetPhysicsStepTimeout(0.05);
        }
        void TearDown() override
        {
            // Held tasks are run first so that a step still under way can finish before the base
            // class takes the world down. The time-out is then set back for the tests that follow.
            GetPhysicsJobDispatcher().RunHeldTasks();
            SetPhysicsStepTimeout(10.0);
            PhysicsStepTest::TearDown();
        }
    };

    TEST_F(PhysicsStepTimeoutTest, AStepThatDoesNotFinishHoldsBackLaterStepsUntilItDoes)
    {
        GameObject& box = MakeBox("Box", Vector3f(0.0f, 5.0f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f), true);
        Step(1);
        // The height after one complete step is the mark that shows whether any later results were
        // written back.
        const float start = TransformOfObject(box).GetPosition().y;
        LogCapture log;
        // From here the dispatcher keeps its tasks instead of running them, so the next step
        // starts but can't finish.
        GetPhysicsJobDispatcher().HoldTasks();
        Step(1);
        EXPECT_EQ(log.Count("The physics step did not finish in time"), 1);
        // Later frames neither wait again nor start a step over the running one.
        Step(5);
        EXPECT_EQ(log.Count("did not finish in time"), 1);
        EXPECT_FALSE(log.Contains("were not fetched"));
        // The equality is exact: while the step is unfinished, no pose at all may reach the
        // transform.
        EXPECT_EQ(TransformOfObject(box).GetPosition().y, start);

        // Once the step is over its results are taken and stepping goes on.
        GetPhysicsJobDispatcher().RunHeldTasks();
        Step(3);
        EXPECT_LT(TransformOfObject(box).GetPosition().y, start);
        EXPECT_EQ(log.Count("did not finish in time"), 1);
    }

    TEST_F(PhysicsStepTimeoutTest, ASceneDestroyedWhileItsStepRunsIsReleasedOnceTheStepIsOver)
    {
        LogCapture log;
        GetPhysicsJobDispatcher().HoldTasks();
        // The step is started on the scene directly and its results are never fetched, so with the
        // tasks held it is still running when the scene is destroyed.
        GetPhysicsScene()->simulate(0.02f, nullptr);
        DestroyPhysicsScene();
        EXPECT_EQ(GetPhysicsScene(), nullptr);
        EXPECT_EQ(log.Count("the scene is released once it does"), 1);
        // The scene is no longer reachable but its memory is still in use, so this count includes
        // it.
        const int64_t withTheSceneSetAside = GetPhysicsKitAllocator().GetLiveAllocationCount();
        GetPhysicsJobDispatcher().RunHeldTasks();
        // Making and destroying another scene gives the one set aside its chance to be released.
        // No scene is current at either count, so a lower number means the old scene's memory is
        // gone.
        CreatePhysicsScene(false);
        DestroyPhysicsScene();
        EXPECT_LT(GetPhysicsKitAllocator().GetLiveAllocationCount(), withTheSceneSetAside) << "the finished scene was released";
        // The test leaves a scene with the manager as its event callback, so the teardown has a
        // current scene to work on again.
        CreatePhysicsScene(false);
        GetPhysicsScene()->setSimulationEventCallback(m_Manager);
    }
}
