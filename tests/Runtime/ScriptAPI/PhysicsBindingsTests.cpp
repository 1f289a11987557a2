// The physics script API from script code: the direction checks, hits whose collider is the
// script object, empty arrays for misses, the null-reference failure of a destroyed body, and the
// 2D casts with their zeroed miss and depth range, and the Collision2D of a 2D collision message.
#include <gtest/gtest.h>

#include <limits>

#include "Platform/Tarmic/ClassLibrary/SystemException.h"
#include "Platform/Tarmic/TarmicException.h"
#include "Runtime/Core/Destroy/DestroyObject.h"
#include "Runtime/Physics2D/ContactListener2D.h"
#include "Runtime/ScriptAPI/PhysicsBindings.h"
#include "Runtime/Tarmic/CachedScriptObjects.h"
#include "Runtime/Tarmic/ScriptBehaviourModules.h"
#include "Runtime/Tarmic/ScriptCollision.h"
#include "Runtime/Tarmic/ScriptingObjects.h"
#include "Scripts/Engine/Physics.h"
#include "tests/Runtime/Physics/PhysicsTestSupport.h"
#include "tests/Runtime/Physics/Physics2DTestSupport.h"

namespace
{
    using ScriptRay = OrvixEngine::Ray;
    using OrvixEngine::Vector2;
    using OrvixEngine::Vector3;

    // Builds native bodies and colliders in a 3D or 2D test world, calls the script-side physics
    // classes on them, and compares the answers with the script objects of those same natives.
    // Both fixtures install a class lookup for the length of a test, and PhysicsScriptOf depends
    // on it to find or create the script object of a native component. The raycast tests run real
    // queries, while the collision tests fill a contact record by hand and give it straight to the
    // converter, so they need no simulation step.
    const float kInfinity = std::numeric_limits<float>::infinity();

    // Chooses the script class for a native class ID; an ID without a case gives null. Box
    // colliders map to the base Collider and Collider2D classes, so the tests hold base-class
    // script objects. A test that needs the script object of another component type must add its
    // case here first.
    ScriptingClassPtr PhysicsScriptClassFor(int32_t classID)
    {
        switch (classID)
        {
            case BoxCollider::kClassID: return OrvixEngine::Collider::Class();
            case Rigidbody::kClassID: return OrvixEngine::Rigidbody::Class();
            case TestBoxCollider2D::kClassID: return OrvixEngine::Collider2D::Class();
            case Rigidbody2D::kClassID: return OrvixEngine::Rigidbody2D::Class();
            default: return nullptr;
        }
    }

    // Neither cast is checked at run time, so T must be the class the lookup names for this
    // native, or a base of it. Call it while a fixture's lookup is installed.
    template<class T>
    T* PhysicsScriptOf(Object& native)
    {
        return static_cast<T*>(static_cast<TarmicObject*>(GetOrCreateScriptingObject(&native)));
    }

    class PhysicsScriptTest : public PhysicsWorldTest
    {
    protected:
        void SetUp() override
        {
            PhysicsWorldTest::SetUp();
            // The lookup is process-wide, so TearDown has to clear it again or it would stay in
            // force for whatever test runs next.
            SetScriptClassForClassIDLookup(&PhysicsScriptClassFor);
        }
        void TearDown() override
        {
            // Undone in the reverse order of SetUp: the lookup goes first, then the world it was
            // installed over.
            SetScriptClassForClassIDLookup(nullptr);
            PhysicsWorldTest::TearDown();
        }
    };

    // The same lookup over the 2D world; the function covers both kinds of component, so the two
    // fixtures can share it.
    class Physics2DScriptTest : public Physics2DWorldTest
    {
    protected:
        void SetUp() override
        {
            Physics2DWorldTest::SetUp();
            SetScriptClassForClassIDLookup(&PhysicsScriptClassFor);
        }
        void TearDown() override
        {
            SetScriptClassForClassIDLookup(nullptr);
            Physics2DWorldTest::TearDown();
        }
    };
}

TEST_F(PhysicsScriptTest, RaycastsCheckTheDirectionAndReportTheScriptCollider)
{
    // Centred at z = 5 and 1 deep, the wall has its near face at 5 - 0.5 = 4.5, the distance
    // expected below for a ray from the origin.
    GameObject& wall = MakeBox("wall", Vector3f(0.0f, 0.0f, 5.0f), Vector3f(2.0f, 2.0f, 1.0f), false);
    BoxCollider& collider = *static_cast<BoxCollider*>(wall.FindComponentExact(BoxCollider::kClassID));
    OrvixEngine::Collider* script = PhysicsScriptOf<OrvixEngine::Collider>(collider);

    OrvixEngine::RaycastHit hit{};
    // Filled in beforehand so that the null check after the failed cast proves the call cleared
    // the record; on a fresh record it would pass even if nothing had been written.
    hit.m_Collider = script;
    // A zero vector has no direction to normalize; the cast answers false instead of raising.
    EXPECT_FALSE(OrvixEngine::Physics::Raycast(Vector3::Make(0, 0, 0), Vector3::Make(0, 0, 0), hit, kInfinity, -1));
    EXPECT_EQ(hit.get_collider(), nullptr);

    OrvixEngine::RaycastHit unit{};
    ASSERT_TRUE(OrvixEngine::Physics::Raycast(Vector3::Make(0, 0, 0), Vector3::Make(0, 0, 1), unit, kInfinity, -1));
    // The direction is normalized before the cast, so its length of 2 must not scale the result:
    // the distance stays 4.5 rather than becoming 2.25 direction lengths.
    ASSERT_TRUE(OrvixEngine::Physics::Raycast(Vector3::Make(0, 0, 0), Vector3::Make(0, 0, 2), hit, kInfinity, -1));
    EXPECT_EQ(hit.get_distance(), unit.get_distance());
    EXPECT_NEAR(hit.get_distance(), 4.5f, 1e-3f);
    EXPECT_EQ(hit.get_collider(), script);

    // The ray points away from the wall. A miss gives an array of length 0, not null, so a script
    // can loop over the result without a check.
    Tarmic::Array<OrvixEngine::RaycastHit>* misses = OrvixEngine::Physics::RaycastAll(ScriptRay::Make(Vector3::Make(0, 0, 0), Vector3::Make(0, 0, -1)), kInfinity, -1);
    ASSERT_NE(misses, nullptr);
    EXPECT_EQ(misses->m_Length, 0u);
    Tarmic::Array<OrvixEngine::RaycastHit>* hits = OrvixEngine::Physics::RaycastAll(ScriptRay::Make(Vector3::Make(0, 0, 0), Vector3::Make(0, 0, 5)), kInfinity, -1);
    ASSERT_EQ(hits->m_Length, 1u);
    EXPECT_EQ((*hits)[0].get_collider(), script);

    // The collider's own cast hands back the very object it was called on.
    OrvixEngine::RaycastHit own{};
    ASSERT_TRUE(script->Raycast(ScriptRay::Make(Vector3::Make(0, 0, 0), Vector3::Make(0, 0, 1)), own, 100.0f));
    EXPECT_EQ(own.get_collider(), script);
    // The record still holds the hit from the cast before, so the null collider afterwards shows
    // that a miss through a single collider clears it as well.
    EXPECT_FALSE(script->Raycast(ScriptRay::Make(Vector3::Make(0, 0, 0), Vector3::Make(0, 0, -1)), own, 100.0f));
    EXPECT_EQ(own.get_collider(), nullptr);
}

TEST_F(PhysicsScriptTest, MovingADestroyedBodyRaisesNullReference)
{
    GameObject& box = MakeBox("box", Vector3f(0.0f, 0.0f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f), true);
    Rigidbody& body = *static_cast<Rigidbody*>(box.FindComponentExact(Rigidbody::kClassID));
    OrvixEngine::Rigidbody* script = PhysicsScriptOf<OrvixEngine::Rigidbody>(body);
    // The control case: the same call on the living body raises nothing, so CatchAtBoundary
    // returns null and the later exception can be put down to the destruction alone.
    EXPECT_EQ(Tarmic::CatchAtBoundary([&] { script->MovePosition(Vector3::Make(1, 2, 3)); }), nullptr);
    // Destroys the native component while the script object stays reachable through the local
    // pointer, as it would in a script that kept a reference.
    DestroyObjectImmediately(&body);
    TarmicObject* raised = Tarmic::CatchAtBoundary([&] { script->MovePosition(Vector3::Make(1, 2, 3)); });
    ASSERT_NE(raised, nullptr);
    EXPECT_EQ(raised->m_Class, System::NullReferenceException::Class());
}

TEST_F(Physics2DScriptTest, TwoDimensionalCastsGiveZerosOnAMissAndSearchEveryDepth)
{
    // Nothing has been added to the world yet, so the miss does not depend on direction or
    // distance.
    const OrvixEngine::RaycastHit2D miss = OrvixEngine::Physics2D::Raycast(Vector2{ 0, 0 }, Vector2{ 1, 0 }, 10.0f, -1);
    EXPECT_EQ(miss.get_collider(), nullptr);
    EXPECT_EQ(miss.get_fraction(), 0.0f);
    EXPECT_EQ(miss.get_point().x, 0.0f);
    // The body and transform belong to the collider that was hit; without one both getters answer
    // null instead of raising.
    EXPECT_EQ(miss.get_rigidbody(), nullptr);
    EXPECT_EQ(miss.get_transform(), nullptr);
    Tarmic::Array<OrvixEngine::RaycastHit2D>* none = OrvixEngine::Physics2D::RaycastAll(Vector2{ 0, 0 }, Vector2{ 1, 0 }, 10.0f, -1);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->m_Length, 0u);

    // Placed at depth z = 5 on purpose: a cast without depth limits must still find it, and the
    // later range of 0 to 1 must leave it out.
    GameObject& deep = Make("deep", Vector3f(4.0f, 0.0f, 5.0f));
    Rigidbody2D& body = AddBody(deep, kBody2DKinematic);
    TestBoxCollider2D& collider = AddBox(deep);
    const OrvixEngine::RaycastHit2D hit = OrvixEngine::Physics2D::Raycast(Vector2{ 0, 0 }, Vector2{ 1, 0 }, 10.0f, -1);
    EXPECT_EQ(hit.get_collider(), PhysicsScriptOf<OrvixEngine::Collider2D>(collider));
    // The box is centred at x = 4 and the ray comes from the left, so it enters at 4 - 0.5 = 3.5.
    EXPECT_NEAR(hit.get_point().x, 3.5f, 0.02f);
    EXPECT_EQ(hit.get_rigidbody(), PhysicsScriptOf<OrvixEngine::Rigidbody2D>(body));
    EXPECT_EQ(OrvixEngine::Physics2D::Raycast(Vector2{ 0, 0 }, Vector2{ 1, 0 }, 10.0f, -1, 0.0f, 1.0f).get_collider(), nullptr);
    // An infinite distance has to be accepted in 2D too, and still gives the one box.
    EXPECT_EQ(OrvixEngine::Physics2D::RaycastAll(Vector2{ 0, 0 }, Vector2{ 1, 0 }, kInfinity, -1)->m_Length, 1u);
}

TEST_F(Physics2DScriptTest, CollisionObjectDescribesTheOtherSideAsTheReceiverSeesIt)
{
    GameObject& a = Make("a", Vector3f(0.0f, 0.0f, 0.0f));
    Rigidbody2D& bodyA = AddBody(a, kBody2DKinematic);
    TestBoxCollider2D& colliderA = AddBox(a);
    GameObject& b = Make("b", Vector3f(5.0f, 0.0f, 0.0f));
    TestBoxCollider2D& colliderB = AddBox(b);
    ContactRecord2D record;
    // Side B gets no body in the record, which is why the message to A expects a null rigidbody.
    record.rigidbodyA = &bodyA;
    record.colliderA = &colliderA;
    record.colliderB = &colliderB;
    record.pointCount = 2;
    record.normal = Vector2f(0.0f, 1.0f);
    // The first point is left as the record made it; the second carries the values that are
    // checked, which also proves that the points are copied by index.
    record.points[1] = Vector2f(3.0f, 4.0f);
    record.relativeVelocity = Vector2f(1.0f, 2.0f);
    record.enabled = true;

    // Sent to side A (swapped): B's collider, no body, values pointing from B towards A.
    record.swapped = true;
    // The conversion is reached through a function pointer in the module table, so the pointer is
    // checked before the next line calls through it.
    ASSERT_NE(GetScriptBehaviourModules().convertCollision2D, nullptr);
    auto* toA = static_cast<OrvixEngine::Collision2D*>(static_cast<TarmicObject*>(GetScriptBehaviourModules().convertCollision2D(&record)));
    EXPECT_EQ(toA->m_Collider, PhysicsScriptOf<OrvixEngine::Collider2D>(colliderB));
    EXPECT_EQ(toA->m_Rigidbody, nullptr);
    // The vectors are stored for one viewpoint and negated for the swapped receiver: velocity 2
    // becomes -2 and normal 1 becomes -1. Points are positions and stay as they are, so 4 remains
    // 4.
    EXPECT_EQ(toA->m_RelativeVelocity.y, -2.0f);
    EXPECT_TRUE(toA->m_Enabled);
    ASSERT_EQ(toA->m_Contacts->m_Length, 2u);
    EXPECT_EQ((*toA->m_Contacts)[0].m_Normal.y, -1.0f);
    EXPECT_EQ((*toA->m_Contacts)[1].m_Point.y, 4.0f);
    // Within a contact the other collider is the receiver's own, here A, while the collision's
    // m_Collider names B.
    EXPECT_EQ((*toA->m_Contacts)[1].m_OtherCollider, PhysicsScriptOf<OrvixEngine::Collider2D>(colliderA));

    record.swapped = false;
    // The same record unswapped, converted by calling the binding directly: the body and collider
    // are now A's and the normal keeps its sign.
    OrvixEngine::Collision2D* toB = PhysicsBindings::CreateCollision2DObject(record);
    EXPECT_EQ(toB->m_Rigidbody, PhysicsScriptOf<OrvixEngine::Rigidbody2D>(bodyA));
    EXPECT_EQ(toB->m_Collider, PhysicsScriptOf<OrvixEngine::Collider2D>(colliderA));
    EXPECT_EQ((*toB->m_Contacts)[0].m_Normal.y, 1.0f);
}

TEST_F(PhysicsScriptTest, CollisionMessagesReachScriptsAsTheEngineCollisionClass)
{
    GameObject& floor = MakeBox("floor", Vector3f(0.0f, 0.0f, 0.0f), Vector3f(10.0f, 1.0f, 10.0f), false);
    GameObject& box = MakeBox("box", Vector3f(0.0f, 1.0f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f), true);
    BoxCollider& floorCollider = *static_cast<BoxCollider*>(floor.FindComponentExact(BoxCollider::kClassID));
    BoxCollider& boxCollider = *static_cast<BoxCollider*>(box.FindComponentExact(BoxCollider::kClassID));
    Rigidbody& body = *static_cast<Rigidbody*>(box.FindComponentExact(Rigidbody::kClassID));

    CollisionRecord record;
    record.rigidbody0 = &body;
    record.collider0 = &boxCollider;
    record.collider1 = &floorCollider;
    record.totalImpulse = Vector3f(0.0f, 3.0f, 0.0f);
    record.relativeVelocity = Vector3f(0.0f, -2.0f, 0.0f);
    ContactPointRecord contact;
    contact.collider0 = &boxCollider;
    contact.collider1 = &floorCollider;
    contact.point = Vector3f(0.25f, 0.5f, 0.0f);
    contact.normal = Vector3f(0.0f, 1.0f, 0.0f);
    record.contacts.push_back(contact);

    // What a receiver on each side should see. The velocity and the normal flip on opposite sides:
    // the stored velocity -2 reads 2 on side 0, and the stored normal 1 reads -1 on side 1.
    struct Case
    {
        uint8_t side;
        // Null stands for a receiver whose counterpart has no rigidbody, as with the floor.
        Object* otherBody;
        Object* otherCollider;
        float velocityY;
        float normalY;
        Object* thisCollider;
    };
    const Case cases[] = {
        { 0, nullptr, &floorCollider, 2.0f, 1.0f, &boxCollider },
        { 1, &body, &boxCollider, -2.0f, -1.0f, &floorCollider },
    };
    for (const Case& item : cases)
    {
        // One record serves both passes and just the receiving side changes, so the conversion
        // must leave the record's own values alone.
        record.receiverSide = item.side;
        auto* collision = static_cast<OrvixEngine::Collision*>(static_cast<TarmicObject*>(ConvertCollisionToScript(record)));
        ASSERT_NE(collision, nullptr);
        EXPECT_EQ(collision->m_Class, OrvixEngine::Collision::Class());
        EXPECT_EQ(collision->get_collider(), PhysicsScriptOf<OrvixEngine::Collider>(*item.otherCollider));
        EXPECT_EQ(collision->get_rigidbody(), item.otherBody != nullptr ? PhysicsScriptOf<OrvixEngine::Rigidbody>(*item.otherBody) : nullptr);
        EXPECT_FLOAT_EQ(collision->get_relativeVelocity().y, item.velocityY);
        // The impulse is the same for both sides, unlike the velocity and the normal.
        EXPECT_FLOAT_EQ(collision->get_impulse().y, 3.0f);
        ASSERT_EQ(collision->get_contacts()->m_Length, 1u);
        const OrvixEngine::ContactPoint& point = (*collision->get_contacts())[0];
        EXPECT_FLOAT_EQ(point.get_point().x, 0.25f);
        EXPECT_FLOAT_EQ(point.get_normal().y, item.normalY);
        // The contact keeps the receiver's collider as an instance ID rather than a reference, so
        // the IDs are compared.
        EXPECT_EQ(point.m_ThisColliderInstanceID, item.thisCollider->GetInstanceID());
    }
}
