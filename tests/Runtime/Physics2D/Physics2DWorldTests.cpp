// Tests of the 2D world with the test-only rigid body and box collider: the contact messages with
// their order, sides and stops; the pair table; ray casts and the 3D ray test; the mass override
// and the freeze joints; the pose write-back with its twist rule and a non-finite pose; gravity
// loaded into the world.
#include <algorithm>
#include <cmath>
#include <limits>

#include "Runtime/Physics2D/ColliderPairTable.h"
#include "Runtime/Physics2D/ContactListener2D.h"
#include "tests/Runtime/Core/GameObject/GameObjectTestSupport.h"
#include "tests/Runtime/Physics/PhysicsTestSupport.h"
#include "tests/Runtime/Physics/Physics2DTestSupport.h"
#include "tests/Support/LogCapture.h"

namespace
{
    // Serves as an unlimited ray distance and, with both signs, as an open depth range.
    const float kInfinity2D = std::numeric_limits<float>::infinity();

    // The receivers' messages in log order, for one receiver.
    std::vector<std::string> MessagesOf(const char* receiver)
    {
        // Keeps the log's order, so front and back are the receiver's first and last message. The
        // result is empty when it received none, and callers check that before using either.
        std::vector<std::string> messages;
        for (const MessageRecorder::Entry& entry : MessageRecorder::s_Log)
        {
            if (entry.receiver == receiver)
                messages.push_back(entry.message);
        }
        return messages;
    }
}

TEST_F(Physics2DWorldTest, CollisionEntersStaysAndExitsOnBothSidesOnce)
{
    GameObject& ground = Make("ground", Vector3f(0.0f, 0.0f, 0.0f));
    AddBox(ground, { { Vector2f(10.0f, 1.0f), Vector2f(0.0f, 0.0f) } });
    AddRecorder(ground);
    // The ground's top is at 0.5 and the default box is one unit high, so the box starts 0.2 above
    // it. The enter therefore comes from a fall during the steps and not from touching at
    // creation.
    GameObject& box = Make("box", Vector3f(0.0f, 1.2f, 0.0f));
    Rigidbody2D& body = AddBody(box);
    AddBox(box);
    AddRecorder(box);

    Step(40);
    // The body and its collider share the object: one message per state, through the body.
    ASSERT_EQ(Count("box", "OnCollisionEnter2D"), 1);
    ASSERT_EQ(Count("ground", "OnCollisionEnter2D"), 1);
    EXPECT_GT(Count("box", "OnCollisionStay2D"), 5);
    // Each report tells both sides, so their stay counts must match whatever the exact number is.
    EXPECT_EQ(Count("box", "OnCollisionStay2D"), Count("ground", "OnCollisionStay2D"));
    for (const MessageRecorder::Entry& entry : MessageRecorder::s_Log)
    {
        SCOPED_TRACE(entry.receiver + " " + entry.message);
        // Each side is told of the other, with the normal pointing towards itself.
        EXPECT_EQ(entry.other, entry.receiver == "box" ? "ground" : "box");
        EXPECT_NEAR(entry.value.y, entry.receiver == "box" ? 1.0f : -1.0f, 1e-4f);
        // RecordPhysicsMessage stores the point count in z; a box lying flat touches along an
        // edge, which gives two points.
        EXPECT_EQ(entry.value.z, 2.0f);
    }

    // At 30 units a second, four steps of 0.02 s lift the box about 2.4 units, well clear of the
    // ground, so the contact ends.
    body.SetVelocity(Vector2f(0.0f, 30.0f));
    Step(4);
    const std::vector<std::string> messages = MessagesOf("box");
    // An enter, at least one stay and an exit. The assert also keeps front and back from being
    // called on an empty vector.
    ASSERT_GE(messages.size(), 3u);
    EXPECT_EQ(messages.front(), "OnCollisionEnter2D");
    EXPECT_EQ(messages.back(), "OnCollisionExit2D");
    EXPECT_EQ(Count("ground", "OnCollisionExit2D"), 1);
    // The pair's record is removed once its exit is sent; one left behind would show up here.
    EXPECT_EQ(GetCollisionListener2D()->GetRecordCount(), 0u);
}

TEST_F(Physics2DWorldTest, TriggersSendTheOtherColliderAndAContactEndedBeforeItsReportSendsNothing)
{
    m_Settings->SetGravity(Vector2f(0.0f, 0.0f));
    // Hands the zero gravity to the world, so the box moves along x only.
    m_Settings->ApplyToWorld();
    GameObject& zone = Make("zone", Vector3f(10.0f, 0.0f, 0.0f));
    TestBoxCollider2D& trigger = AddBox(zone, { { Vector2f(4.0f, 4.0f), Vector2f(0.0f, 0.0f) } });
    trigger.m_IsTrigger = true;
    // m_IsTrigger is a plain field, so the fixtures are built again to take it on.
    trigger.Recreate(false, 0);
    AddRecorder(zone);
    // The trigger's left edge is at 8 and the box's right edge at 7.5. At 0.2 units a step the gap
    // of 0.5 closes in about three steps, well within the ten the loop allows.
    GameObject& box = Make("box", Vector3f(7.0f, 0.0f, 0.0f));
    Rigidbody2D& body = AddBody(box);
    TestBoxCollider2D& collider = AddBox(box);
    AddRecorder(box);
    body.SetVelocity(Vector2f(10.0f, 0.0f));

    // The box moves into the trigger; the begin comes from the contact pass after the step's
    // report, so the record is there before any message.
    const ContactRecord2D* record = nullptr;
    // Stops right after the step that made the record, before another step can report it. That
    // moment is the only one in which an entered but unreported pair can be seen.
    for (int step = 0; step < 10 && record == nullptr; ++step)
    {
        Step(1);
        record = GetCollisionListener2D()->FindRecord(trigger, collider);
    }
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->state, kContact2DEntered);
    EXPECT_FALSE(record->reported);
    EXPECT_TRUE(record->isTrigger);
    EXPECT_TRUE(MessageRecorder::s_Log.empty());

    // Moved away before the report: the pair ends unreported and sends neither enter nor exit.
    body.ResetBodyPose();
    Step(3);
    EXPECT_TRUE(MessageRecorder::s_Log.empty());
    EXPECT_EQ(GetCollisionListener2D()->FindRecord(trigger, collider), nullptr);

    // A trigger where the box now is: its messages carry the other collider.
    GameObject& second = Make("second", Vector3f(0.0f, 0.0f, 0.0f));
    TestBoxCollider2D& secondTrigger = AddBox(second, { { Vector2f(4.0f, 4.0f), Vector2f(0.0f, 0.0f) } });
    secondTrigger.m_IsTrigger = true;
    secondTrigger.Recreate(false, 0);
    AddRecorder(second);
    // The new trigger is created around the box, so the overlap is reported from the first step
    // on: one enter and two stays make three reports for three steps. The moving box above
    // differed, because its contact began after the step's report.
    Step(3);
    EXPECT_EQ(Count("second", "OnTriggerEnter2D"), 1);
    EXPECT_EQ(Count("box", "OnTriggerEnter2D"), 1);
    EXPECT_EQ(Count("second", "OnTriggerStay2D"), 2);
    // The abandoned overlap must not turn up later as an enter for the first trigger.
    EXPECT_EQ(Count("zone", "OnTriggerEnter2D"), 0);
    for (const MessageRecorder::Entry& entry : MessageRecorder::s_Log)
        EXPECT_EQ(entry.other, entry.receiver == "box" ? "second" : "box");
}

TEST_F(Physics2DWorldTest, ChangeStopsCallbacksStopsThePairsLaterSends)
{
    // Static because the hook is a plain function pointer: a lambda converts to one only without
    // captures, so it cannot take a local collider with it.
    static TestBoxCollider2D* s_Ground = nullptr;
    for (bool stops : { false, true })
    {
        SCOPED_TRACE(stops);
        m_Settings->SetChangeStopsCallbacks(stops);
        MessageRecorder::s_Log.clear();
        GameObject& ground = Make("ground", Vector3f(0.0f, 0.0f, 0.0f));
        s_Ground = &AddBox(ground, { { Vector2f(10.0f, 1.0f), Vector2f(0.0f, 0.0f) } });
        AddRecorder(ground);
        // The box's bottom lies exactly on the ground's top at 0.5, so the contact is there at
        // once and two steps are enough.
        GameObject& box = Make("box", Vector3f(0.0f, 1.0f, 0.0f));
        AddBody(box);
        AddBox(box);
        AddRecorder(box);
        // The first receiver of the enter removes the ground's fixtures.
        MessageRecorder::s_AfterEntry = [](const MessageRecorder::Entry& entry) {
            // Runs inside the dispatch of the enter, between the sends to the two sides. With the
            // setting off, the second side still gets its enter, making 2; with it on, the change
            // ends the pair's sends after the first, making 1. Neither way is an exit sent.
            if (entry.message == "OnCollisionEnter2D")
                s_Ground->DestroyFixtures(false);
        };
        Step(2);
        // The hook is static and would otherwise run for later messages, with s_Ground pointing at
        // a destroyed collider.
        MessageRecorder::s_AfterEntry = nullptr;
        const int enters = Count("ground", "OnCollisionEnter2D") + Count("box", "OnCollisionEnter2D");
        EXPECT_EQ(enters, stops ? 1 : 2);
        EXPECT_EQ(Count("ground", "OnCollisionExit2D") + Count("box", "OnCollisionExit2D"), 0);
        DestroyGameObjectForTests(&box);
        DestroyGameObjectForTests(&ground);
        // Both roots were just destroyed by hand; leaving them listed would have the teardown
        // destroy them again.
        m_Roots.clear();
    }
}

TEST_F(Physics2DWorldTest, TwoFixturesMakeOneRecordAndStaysStopOnlyWhenBothBodiesSleep)
{
    GameObject& ground = Make("ground", Vector3f(0.0f, 0.0f, 0.0f));
    TestBoxCollider2D& groundBox = AddBox(ground, { { Vector2f(20.0f, 1.0f), Vector2f(0.0f, 0.0f) } });
    AddRecorder(ground);
    GameObject& wide = Make("wide", Vector3f(-4.0f, 1.0f, 0.0f));
    AddBody(wide);
    // One collider with two fixtures, centred at x = -5 and x = -3, both resting on the ground.
    // Records are kept per pair of colliders, so the two contacts share one record and raise its
    // contactCount to 2.
    TestBoxCollider2D& twoBoxes = AddBox(wide, { { Vector2f(1.0f, 1.0f), Vector2f(-1.0f, 0.0f) }, { Vector2f(1.0f, 1.0f), Vector2f(1.0f, 0.0f) } });
    AddRecorder(wide);

    // A resting box on a kinematic base: both bodies fall asleep together.
    GameObject& base = Make("base", Vector3f(6.0f, 3.0f, 0.0f));
    AddBody(base, kBody2DKinematic);
    TestBoxCollider2D& baseBox = AddBox(base, { { Vector2f(3.0f, 1.0f), Vector2f(0.0f, 0.0f) } });
    GameObject& top = Make("top", Vector3f(6.0f, 4.0f, 0.0f));
    Rigidbody2D& topBody = AddBody(top);
    TestBoxCollider2D& topBox = AddBox(top);
    AddRecorder(top);

    // Two seconds, long enough for the resting bodies to fall asleep, as the asserts below
    // confirm.
    Step(100);
    const ContactRecord2D* record = GetCollisionListener2D()->FindRecord(groundBox, twoBoxes);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->contactCount, 2);
    // The pair is still on record, so the missing stays further down come from sleep and not from
    // a lost contact.
    ASSERT_NE(GetCollisionListener2D()->FindRecord(baseBox, topBox), nullptr);
    ASSERT_TRUE(topBody.IsSleeping());
    ASSERT_TRUE(static_cast<Rigidbody2D*>(base.FindComponentExact(Rigidbody2D::kClassID))->IsSleeping());

    // Drops the messages from settling, so the counts below cover exactly three steps.
    MessageRecorder::s_Log.clear();
    Step(3);
    EXPECT_EQ(Count("top", "OnCollisionStay2D"), 0);
    // The ground has no body: the sleeping box still stays on it.
    EXPECT_EQ(Count("wide", "OnCollisionStay2D"), 3);
    EXPECT_EQ(Count("ground", "OnCollisionStay2D"), 3);
}

TEST_F(Physics2DWorldTest, RaysAreSortedByFractionStartInsideAndScaleInfiniteFractions)
{
    // Created out of order along the ray, so hits in creation order would fail the sorting check.
    for (float x : { 6.0f, 2.0f, 4.0f })
        AddBox(Make("wall", Vector3f(x, 0.0f, 0.0f)));
    struct Case
    {
        const char* name;
        Vector2f origin;
        float distance;
        int hits;
        float firstFraction;
    };
    // The direction used below has length 2 but is normalized by the cast. The nearest wall's face
    // is at x = 1.5, so a distance of 10 gives 1.5 / 10 = 0.15. For an infinite distance the
    // fraction is the distance itself, 1.5. A ray of length 1 ends before the face.
    const Case cases[] = {
        { "from outside", Vector2f(0.0f, 0.0f), 10.0f, 3, 0.15f },
        { "from inside", Vector2f(2.0f, 0.0f), 10.0f, 3, 0.0f },
        { "infinite", Vector2f(0.0f, 0.0f), kInfinity2D, 3, 1.5f },
        { "short", Vector2f(0.0f, 0.0f), 1.0f, 0, 0.0f },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<RaycastHit2D> hits;
        // Must stop the test on a mismatch, since the lines below index into hits.
        ASSERT_EQ(m_Manager->RaycastAll(c.origin, Vector2f(2.0f, 0.0f), c.distance, 0xFFFFFFFFu, -kInfinity2D, kInfinity2D, false, hits), c.hits);
        if (c.hits == 0)
            continue;
        EXPECT_NEAR(hits[0].fraction, c.firstFraction, 1e-4f);
        for (size_t i = 1; i < hits.size(); ++i)
        {
            // Strictly rising fractions and differing neighbours show that no wall is reported
            // twice in a row.
            EXPECT_LT(hits[i - 1].fraction, hits[i].fraction);
            EXPECT_NE(hits[i - 1].collider, hits[i].collider);
        }
        if (c.distance == kInfinity2D)
        {
            for (const RaycastHit2D& hit : hits)
                EXPECT_NEAR(hit.fraction, hit.distance, 1e-2f);
        }
        // Only the inside start gets here with a zero; the short ray also expects 0.0 but has no
        // hits and has already moved on.
        if (c.firstFraction == 0.0f)
        {
            // A ray that starts inside has no surface to take a normal from, so the normal is the
            // reversed unit direction.
            EXPECT_EQ(hits[0].normal, Vector2f(-1.0f, 0.0f));
            EXPECT_EQ(hits[0].distance, 0.0f);
        }
    }

    // Without start-in-colliders the one it starts in is not reported.
    m_Settings->SetQueriesStartInColliders(false);
    RaycastHit2D hit{};
    // Starts in the wall that spans 1.5 to 2.5, which is now skipped. The next wall is centred at
    // 4, so its face at 3.5 is the first hit, and the capacity of one returns just that.
    ASSERT_EQ(m_Manager->Raycast2D(Vector2f(2.0f, 0.0f), Vector2f(1.0f, 0.0f), 10.0f, 0xFFFFFFFFu, -kInfinity2D, kInfinity2D, false, &hit, 1), 1);
    EXPECT_NEAR(hit.point.x, 3.5f, 0.02f);
}

TEST_F(Physics2DWorldTest, ThreeDimensionalRaysFindCollidersAtTheirDepthsNearestFirst)
{
    GameObject& near = Make("near", Vector3f(0.0f, 0.0f, 2.0f));
    AddBox(near);
    GameObject& far = Make("far", Vector3f(0.0f, 0.0f, 5.0f));
    AddBox(far);
    std::vector<RaycastHit2D> hits;
    // A ray with no z component never crosses from one depth to another, so it can meet no
    // collider, not even with unlimited length.
    EXPECT_EQ(m_Manager->GetRayIntersection(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(1.0f, 0.0f, 0.0f), kInfinity2D, 0xFFFFFFFFu, hits), 0);
    // Starting at z = -1, the colliders at depths 2 and 5 are 3 and 6 units away.
    ASSERT_EQ(m_Manager->GetRayIntersection(Vector3f(0.0f, 0.0f, -1.0f), Vector3f(0.0f, 0.0f, 1.0f), kInfinity2D, 0xFFFFFFFFu, hits), 2);
    EXPECT_EQ(hits[0].collider->GetGameObjectPtr(), &near);
    EXPECT_NEAR(hits[0].distance, 3.0f, 1e-4f);
    EXPECT_EQ(hits[1].collider->GetGameObjectPtr(), &far);
    RaycastHit2D one{};
    // From z = 10 downwards the collider at depth 5 comes first. The order follows distance along
    // the ray, not the depth value.
    ASSERT_EQ(m_Manager->Raycast(Vector3f(0.0f, 0.0f, 10.0f), Vector3f(0.0f, 0.0f, -1.0f), kInfinity2D, 0xFFFFFFFFu, one), 1);
    EXPECT_EQ(m_Manager->GetRayHitGameObject(one), &far);
}

TEST_F(Physics2DWorldTest, MassOverrideGivesTheComponentsMassAndScaledInertia)
{
    // A square of side sqrt(12) and density 1/3: mass 4, inertia 8 about its centre.
    const float side = std::sqrt(12.0f);
    struct Case
    {
        const char* name;
        float density;
        int32_t constraints;
        float inertia;
    };
    // Overriding mass 4 with 2 halves the inertia from 8 to 4. Without density there is no
    // computed inertia to scale, and the body takes 1. Frozen rotation makes it 0, which a solver
    // reads as one that cannot be turned.
    const Case cases[] = {
        { "scaled", 1.0f / 3.0f, 0, 4.0f },
        { "no density", 0.0f, 0, 1.0f },
        { "frozen rotation", 1.0f / 3.0f, kFreeze2DRotation, 0.0f },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GameObject& gameObject = Make(c.name, Vector3f(0.0f, 0.0f, 0.0f));
        Rigidbody2D& body = AddBody(gameObject);
        // Mass and constraints are set before the collider exists, so adding its fixtures has to
        // apply the override again and not leave the mass that the density gives.
        body.SetMass(2.0f);
        body.SetConstraints(c.constraints);
        AddBox(gameObject, { { Vector2f(side, side), Vector2f(0.0f, 0.0f) } }, c.density);
        EXPECT_FLOAT_EQ(body.GetBodyMass(), 2.0f);
        EXPECT_NEAR(body.GetBodyInertia(), c.inertia, 1e-4f);
    }
}

TEST_F(Physics2DWorldTest, FreezingXKeepsTheBodyOnItsAnchorWhileItFalls)
{
    GameObject& gameObject = Make("frozen", Vector3f(3.0f, 10.0f, 0.0f));
    Rigidbody2D& body = AddBody(gameObject);
    AddBox(gameObject);
    body.SetConstraints(kFreeze2DPositionX);
    // Index 0 is the joint for x and 1 the one for y.
    EXPECT_TRUE(body.HasFreezeJoint(0));
    EXPECT_FALSE(body.HasFreezeJoint(1));
    // Left free, the body would drift 2 units in the 0.4 s of the steps, to x = 5. The joint must
    // hold x at 3 while leaving the fall in y alone.
    body.SetVelocity(Vector2f(5.0f, 0.0f));
    Step(20);
    EXPECT_NEAR(TransformOf(gameObject).GetPosition().x, 3.0f, 1e-3f);
    EXPECT_LT(TransformOf(gameObject).GetPosition().y, 9.5f);
    // Adding the y freeze must keep the x joint in place.
    body.SetConstraints(kFreeze2DPositionX | kFreeze2DPositionY);
    EXPECT_TRUE(body.HasFreezeJoint(0));
    EXPECT_TRUE(body.HasFreezeJoint(1));
}

TEST_F(Physics2DWorldTest, WriteBackGivesTheBodyAngleAsTwistKeepsTiltAndZAndResetsNonFinitePoses)
{
    const float tilt = 30.0f * 0.017453292f;
    GameObject& gameObject = Make("tilted", Vector3f(1.0f, 2.0f, 7.0f));
    // The twist about world Z is on the left, so the body starts at angle 0.2 and the 30 degree
    // tilt lies outside what a 2D body can hold.
    TransformOf(gameObject).SetRotation(AxisAngleToQuaternion(Vector3f(0.0f, 0.0f, 1.0f), 0.2f) * AxisAngleToQuaternion(Vector3f(1.0f, 0.0f, 0.0f), tilt));
    // Kinematic, so gravity does not move it and only the velocities set here do.
    Rigidbody2D& body = AddBody(gameObject, kBody2DKinematic);
    AddBox(gameObject);
    body.SetAngularVelocity(0.0f);
    Step(1);
    // One 0.02 s step at 15 rad/s turns the body from 0.2 to 0.5 rad.
    body.SetAngularVelocity(15.0f);
    Step(2);
    const Quaternionf q = TransformOf(gameObject).GetRotation();
    // Makes w positive, as in the settings' twist test, so that atan2 yields the short turn.
    const float sign = q.w < 0.0f ? -1.0f : 1.0f;
    // Compared with the body's own angle instead of a fixed number, so the check does not depend
    // on how many steps have been written back.
    EXPECT_NEAR(2.0f * std::atan2(q.z * sign, q.w * sign), body.GetBodyAngle(), 1e-5f);
    EXPECT_NEAR(1.0f - 2.0f * (q.x * q.x + q.y * q.y), std::cos(tilt), 1e-5f);
    // A 2D body has no depth, so the write-back keeps the transform's z untouched and exact
    // equality is right.
    EXPECT_EQ(TransformOf(gameObject).GetPosition().z, 7.0f);

    LogCapture log;
    // Adding NaN to a position gives NaN, so one step is enough to spoil the pose. The angular
    // velocity is zeroed so that only the position is affected.
    body.SetVelocity(Vector2f(std::numeric_limits<float>::quiet_NaN(), 0.0f));
    body.SetAngularVelocity(0.0f);
    Step(2);
    EXPECT_TRUE(log.Contains("The 2D body of 'tilted' had a non-finite pose and was reset to the origin"));
    // x and y return to the origin while the depth of 7 survives the reset.
    EXPECT_EQ(TransformOf(gameObject).GetPosition(), Vector3f(0.0f, 0.0f, 7.0f));
}

TEST(ColliderPairTableTest, GrowsShrinksAndFindsEveryLiveKey)
{
    // Instance IDs are the pointers' values here.
    ColliderPairTable<int> table([](const Collider2D* c) { return static_cast<int32_t>(reinterpret_cast<uintptr_t>(c)); });
    auto key = [](uintptr_t a, uintptr_t b) { return ColliderPair{ reinterpret_cast<const Collider2D*>(a), reinterpret_cast<const Collider2D*>(b) }; };
    bool inserted = false;
    for (uintptr_t i = 1; i <= 100; ++i)
        table.FindOrInsert(key(i, i + 1000), inserted) = static_cast<int>(i);
    EXPECT_EQ(table.GetCount(), 100u);
    // At 128 slots the 100 keys would fill 78 percent, so the table has grown on to 256.
    EXPECT_EQ(table.GetSlotCount(), 256u);
    for (uintptr_t i = 1; i <= 100; i += 2)
        EXPECT_TRUE(table.Erase(key(i, i + 1000)));
    for (uintptr_t i = 1; i <= 100; ++i)
    {
        // Every second key is erased. The even ones must still be found with their values, and the
        // odd ones must not come back.
        const int* value = table.Find(key(i, i + 1000));
        ASSERT_EQ(value != nullptr, i % 2 == 0) << i;
        if (value != nullptr)
        {
            EXPECT_EQ(*value, static_cast<int>(i));
        }
    }
    // Below a fifth in use: the next insertion halves the table, never below 32 slots.
    for (uintptr_t i = 2; i <= 100; i += 2)
        table.Erase(key(i, i + 1000));
    table.FindOrInsert(key(7, 8), inserted);
    EXPECT_TRUE(inserted);
    // The table is empty by then but halves only once per insertion, from 256 to 128, and does not
    // drop straight to its minimum.
    EXPECT_EQ(table.GetSlotCount(), 128u);
    // The steps are written out for IDs 0 and 0. All operands are unsigned, so overflow wraps
    // modulo 2^32 and the expected value is well defined.
    EXPECT_EQ(HashColliderPair(0, 0), ((0x7ED55D16u ^ (0x7ED55D16u >> 19) ^ 0xC761C23Cu) * 33u + 0xE9F8CC1Du) ^ ((0x7ED55D16u ^ (0x7ED55D16u >> 19) ^ 0xC761C23Cu) * 0x4200u + 0xACCF6200u));
}

TEST_F(Physics2DWorldTest, LoadedGravityWakesDynamicBodiesOnlyWhenNotZero)
{
    GameObject& ground = Make("ground", Vector3f(0.0f, 0.0f, 0.0f));
    AddBox(ground, { { Vector2f(10.0f, 1.0f), Vector2f(0.0f, 0.0f) } });
    GameObject& box = Make("box", Vector3f(0.0f, 1.0f, 0.0f));
    Rigidbody2D& body = AddBody(box);
    AddBox(box);
    // 1.2 s of rest lets the box fall asleep. The assert matters, because a body already awake
    // would make the last check pass for no reason.
    Step(60);
    ASSERT_TRUE(body.IsSleeping());
    m_Settings->SetGravity(Vector2f(0.0f, 0.0f));
    // Loading a zero gravity gives a resting body no reason to move, so it is left asleep.
    m_Settings->AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_TRUE(body.IsSleeping());
    m_Settings->SetGravity(Vector2f(1.0f, -9.81f));
    // A sleeping body is not simulated, so without waking it the new sideways pull would have no
    // effect.
    m_Settings->AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_FALSE(body.IsSleeping());
}

TEST_F(Physics2DWorldTest, TriggersMeetKinematicBodiesThatNoDynamicBodyTakesPartIn)
{
    const auto destroy = [this](GameObject& gameObject) {
        // Taken off the list before it is destroyed, so the teardown does not destroy it a second
        // time. The object must be in m_Roots, since erasing the end iterator is undefined.
        m_Roots.erase(std::find(m_Roots.begin(), m_Roots.end(), &gameObject));
        DestroyGameObjectForTests(&gameObject);
    };
    m_Settings->SetGravity(Vector2f(0.0f, 0.0f));
    m_Settings->ApplyToWorld();
    struct Case
    {
        const char* name;
        bool zoneKinematic;   // else a static trigger on the ground body
        bool moverIsTrigger;  // the kinematic mover's own collider
        bool zoneIsTrigger;
        bool messages;
    };
    // One trigger on either side is enough for messages, although no dynamic body takes part. Two
    // solid boxes that are static or kinematic do not collide, so the last row expects silence.
    const Case cases[] = {
        { "kinematic box through a static trigger", false, false, true, true },
        { "kinematic trigger through a static box", false, true, false, true },
        { "kinematic box through a kinematic trigger", true, false, true, true },
        { "kinematic box past a static box", false, false, false, false },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        MessageRecorder::s_Log.clear();
        GameObject& zone = Make("zone", Vector3f(5.0f, 0.0f, 0.0f));
        if (c.zoneKinematic)
            AddBody(zone, kBody2DKinematic);
        TestBoxCollider2D& zoneBox = AddBox(zone, { { Vector2f(2.0f, 2.0f), Vector2f(0.0f, 0.0f) } });
        zoneBox.m_IsTrigger = c.zoneIsTrigger;
        zoneBox.Recreate(false, 0);
        AddRecorder(zone);
        GameObject& mover = Make("mover", Vector3f(0.0f, 0.0f, 0.0f));
        Rigidbody2D& body = AddBody(mover, kBody2DKinematic);
        TestBoxCollider2D& moverBox = AddBox(mover);
        moverBox.m_IsTrigger = c.moverIsTrigger;
        moverBox.Recreate(false, 0);
        AddRecorder(mover);

        // 10 units a second at 0.02 s a step: through the zone and out on the far side.
        body.SetVelocity(Vector2f(10.0f, 0.0f));
        // The zone spans x from 4 to 6. The mover's right edge reaches it after 3.5 units, in
        // about 18 steps, and its left edge leaves after 6.5, in about 33. 80 steps carry it 16
        // units, so both ends of the overlap fall inside the run.
        Step(80);
        const int enters = Count("zone", "OnTriggerEnter2D"), exits = Count("zone", "OnTriggerExit2D");
        EXPECT_EQ(enters, c.messages ? 1 : 0);
        EXPECT_EQ(exits, c.messages ? 1 : 0);
        EXPECT_EQ(Count("mover", "OnTriggerEnter2D"), c.messages ? 1 : 0);
        EXPECT_EQ(Count("mover", "OnTriggerExit2D"), c.messages ? 1 : 0);
        EXPECT_EQ(Count("zone", "OnCollisionEnter2D"), 0);
        if (c.messages)
        {
            // The overlap lasts about 15 steps, so more than 5 stays leaves room for differences
            // at the edges.
            EXPECT_GT(Count("zone", "OnTriggerStay2D"), 5);
            const std::vector<std::string> order = MessagesOf("zone");
            EXPECT_EQ(order.front(), "OnTriggerEnter2D");
            EXPECT_EQ(order.back(), "OnTriggerExit2D");
        }
        // The last case logs nothing, so this loop has no entries to check there.
        for (const MessageRecorder::Entry& entry : MessageRecorder::s_Log)
            EXPECT_EQ(entry.other, entry.receiver == "zone" ? "mover" : "zone");
        EXPECT_EQ(GetCollisionListener2D()->GetRecordCount(), 0u);
        // Both objects go before the next case, which makes new ones under the same names; Count
        // could not tell them apart.
        destroy(mover);
        destroy(zone);
        Step(1);
    }

    // A collider destroyed inside the trigger ends its pair with it: nothing is sent later.
    MessageRecorder::s_Log.clear();
    GameObject& zone = Make("zone", Vector3f(0.0f, 0.0f, 0.0f));
    TestBoxCollider2D& zoneBox = AddBox(zone, { { Vector2f(4.0f, 4.0f), Vector2f(0.0f, 0.0f) } });
    zoneBox.m_IsTrigger = true;
    zoneBox.Recreate(false, 0);
    AddRecorder(zone);
    // Made at the trigger's centre, so the pair begins without any movement.
    GameObject& mover = Make("mover", Vector3f(0.0f, 0.0f, 0.0f));
    AddBody(mover, kBody2DKinematic);
    AddBox(mover);
    Step(3);
    EXPECT_EQ(Count("zone", "OnTriggerEnter2D"), 1);
    destroy(mover);
    // Cleared after the destruction, so only messages sent by later steps would be seen below.
    MessageRecorder::s_Log.clear();
    Step(3);
    EXPECT_TRUE(MessageRecorder::s_Log.empty());
    // The record must go with the collider, or it would keep a pointer to a destroyed object.
    EXPECT_EQ(GetCollisionListener2D()->GetRecordCount(), 0u);
}
