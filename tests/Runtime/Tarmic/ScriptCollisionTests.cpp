// Script objects made by native code: an engine object's own script object, objects cached behind
// a handle slot, and the Collision object of a contact message with its contact points.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Platform/Tarmic/TarmicArray.h"
#include "Platform/Tarmic/TarmicDeclare.h"
#include "Platform/Tarmic/TarmicRuntime.h"
#include "Platform/Tarmic/TarmicStandIn.h"
#include "Runtime/Core/BaseClasses/ClassRegistration.h"
#include "Runtime/Core/BaseClasses/NamedObject.h"
#include "Runtime/Tarmic/CachedScriptObjects.h"
#include "Runtime/Tarmic/ScriptCollision.h"
#include "Runtime/Tarmic/ScriptingArrays.h"
#include "Runtime/Tarmic/ScriptingGC.h"
#include "Runtime/Tarmic/ScriptingObjects.h"
#include "tests/Runtime/Tarmic/BridgeTestClasses.h"
#include "tests/Support/LogCapture.h"
#include "tests/Support/TestObjectClass.h"

namespace CollisionTest
{
    // Collision holds this by value, so the three floats lie inside the Collision object itself
    // instead of behind a reference.
    struct Vector
    {
        TARMIC_STRUCT(Vector, "OrvixEngine", "CollisionTestVector")
        TARMIC_FIELD(float, x, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, y, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, z, Tarmic::kFieldPublic)
    };

    // Element type of a script value array. Point and normal are flattened into single floats, so
    // the tests compare them one component at a time. The two colliders are held as instance IDs
    // instead of references, and 0 stands for a contact without that collider.
    struct ContactPoint
    {
        TARMIC_STRUCT(ContactPoint, "OrvixEngine", "ContactPoint")
        TARMIC_FIELD(float, m_PointX)
        TARMIC_FIELD(float, m_PointY)
        TARMIC_FIELD(float, m_PointZ)
        TARMIC_FIELD(float, m_NormalX)
        TARMIC_FIELD(float, m_NormalY)
        TARMIC_FIELD(float, m_NormalZ)
        TARMIC_FIELD(int32_t, m_ThisColliderInstanceID)
        TARMIC_FIELD(int32_t, m_OtherColliderInstanceID)
    };

    // The script side of a body: an engine-family object.
    struct Body : BridgeTest::Object
    {
        TARMIC_CLASS(Body, BridgeTest::Object, "OrvixEngine", "CollisionTestBody")
    };

    // Mirrors the object a contact message receives. The impulse and velocity are inline values,
    // the two bodies are references that may be null, and the contacts are a reference to an array
    // of inline ContactPoint values.
    struct Collision : TarmicObject
    {
        TARMIC_CLASS(Collision, TarmicObject, "OrvixEngine", "Collision")
        TARMIC_STATIC_FIELD(int32_t, s_Ignored)
        TARMIC_FIELD(Vector, m_Impulse)
        TARMIC_FIELD(Vector, m_RelativeVelocity)
        TARMIC_FIELD(Body*, m_Rigidbody)
        TARMIC_FIELD(Body*, m_Collider)
        TARMIC_FIELD(Tarmic::Array<ContactPoint>*, m_Contacts)
    };

    // Too small for the link words of engine-family objects.
    struct Tiny : TarmicObject
    {
        TARMIC_CLASS(Tiny, TarmicObject, "Game", "CollisionTestTiny")
        TARMIC_FIELD(uint8_t, m_Flag)
    };

    TARMIC_REGISTER_STAND_IN(Tarmic::kEngineImageName, Vector)
    TARMIC_REGISTER_STAND_IN(Tarmic::kEngineImageName, ContactPoint)
    TARMIC_REGISTER_STAND_IN(Tarmic::kEngineImageName, Body)
    TARMIC_REGISTER_STAND_IN(Tarmic::kEngineImageName, Collision)
    TARMIC_REGISTER_STAND_IN(Tarmic::kEngineImageName, Tiny)

    class BodyStandIn : public NamedObject
    {
    public:
        ORVIX_TEST_OBJECT_CLASS(BodyStandIn, NamedObject, 312, "CollisionTestBody")
    };

    // Answers for one class ID only. A null result tells the caller that the class ID has no
    // script class, and EngineObjectGetsOneBoundScriptObject relies on script object creation then
    // giving null.
    ScriptingClassPtr BodyClassFor(int32_t classID)
    {
        return classID == BodyStandIn::kClassID ? Body::Class() : nullptr;
    }

    // Native bodies whose script class is Body; they are destroyed with the fixture.
    class ScriptObjectTest : public testing::Test
    {
    protected:
        void SetUp() override
        {
            ClassRegistry& registry = ClassRegistry::Get();
            // SetUp runs before each test while the class registry is a single shared instance, so
            // the class is registered only the first time. The tables are built after the
            // registration so that they take in the new class.
            if (registry.GetClassInfo(BodyStandIn::kClassID) == nullptr)
            {
                registry.RegisterClassCallback(BodyStandIn::kClassID, &RegisterObjectClass<BodyStandIn>, nullptr, nullptr, nullptr);
                registry.BuildClassTables();
            }
            // Set again for every test, because TearDown clears the lookup and one test also
            // clears it halfway through.
            SetScriptClassForClassIDLookup(&BodyClassFor);
        }
        void TearDown() override
        {
            // Each test gets a fresh fixture object, so this list holds just the bodies that the
            // finished test made.
            for (Object* object : m_Objects)
                DestroySingleObject(object);
            SetScriptClassForClassIDLookup(nullptr);
        }

        // Makes a body and records it for TearDown in one step, so a test that stops early at a
        // failed ASSERT still has its bodies destroyed.
        Object* NewBody()
        {
            Object* object = Object::Produce(BodyStandIn::kClassID, 0, kMemBaseObject, kCreateNormal);
            m_Objects.push_back(object);
            return object;
        }

        std::vector<Object*> m_Objects;
    };

    // Follows the binding both ways: the script object leads to the native body and carries its
    // instance ID, and the body remembers the script object. The second request must therefore
    // return the same object instead of a new one.
    TEST_F(ScriptObjectTest, EngineObjectGetsOneBoundScriptObject)
    {
        Object* body = NewBody();
        ASSERT_NE(body, nullptr);
        ScriptingObjectPtr script = GetOrCreateScriptingObject(body);
        ASSERT_NE(script, nullptr);
        EXPECT_EQ(ScriptingObjectGetClass(script), Body::Class());
        EXPECT_EQ(GetCachedNativePtr(script), body);
        EXPECT_EQ(GetScriptingInstanceID(script), body->GetInstanceID());
        EXPECT_EQ(body->GetCachedScriptingObject(), script);
        EXPECT_EQ(GetOrCreateScriptingObject(body), script);
        EXPECT_EQ(GetOrCreateScriptingObject(nullptr), nullptr);

        // Without a script class for the class ID there is nothing to make.
        SetScriptClassForClassIDLookup(nullptr);
        // A new body is needed here: the first one already has a cached script object, so asking
        // for it again would not show what the absent class does.
        EXPECT_EQ(GetOrCreateScriptingObject(NewBody()), nullptr);
    }

    // Needs no fixture, since the object is tied to a handle slot and not to an engine object. A
    // slot of 0 means that nothing has been cached yet.
    TEST(CachedScriptObject, SlotKeepsItsObjectAndReplacesAStaleOne)
    {
        ScriptingGCHandle slot = 0;
        ScriptingObjectPtr first = GetOrCreateCachedScriptObject(slot, Body::Class());
        ASSERT_NE(first, nullptr);
        ASSERT_NE(slot, 0u);
        EXPECT_EQ(ScriptingGCHandleGetTarget(slot), first);
        // The native pointer of a cached object is the address of the slot variable, not of an
        // engine object, so the slot has to stay at one address while the object refers to it.
        EXPECT_EQ(GetCachedNativePtr(first), &slot);
        EXPECT_EQ(GetOrCreateCachedScriptObject(slot, Body::Class()), first);

        // A handle freed elsewhere no longer names an object: a new one takes the slot.
        ScriptingGCHandleFree(slot);
        ScriptingObjectPtr second = GetOrCreateCachedScriptObject(slot, Body::Class());
        ASSERT_NE(second, nullptr);
        EXPECT_NE(second, first);
        EXPECT_EQ(ScriptingGCHandleGetTarget(slot), second);
        EXPECT_EQ(GetCachedNativePtr(second), &slot);
        // The slot is a local variable, so its handle has to be freed before the variable goes out
        // of scope.
        ScriptingGCHandleFree(slot);
    }

    TEST(CachedScriptObject, ClassesThatCannotRememberTheSlotAreRefused)
    {
        ScriptingGCHandle slot = 0;
        EXPECT_EQ(GetOrCreateCachedScriptObject(slot, nullptr), nullptr);
        // Capturing starts after the null class call, so the message checked below can only come
        // from the Tiny request.
        LogCapture log;
        EXPECT_EQ(GetOrCreateCachedScriptObject(slot, Tiny::Class()), nullptr);
        EXPECT_TRUE(log.Contains("has no room to remember its handle slot"));
        // A refused request leaves the slot at 0, so no handle is left behind to free.
        EXPECT_EQ(slot, 0u);
    }

    // The components differ in size and sign, so a swapped axis or a missed negation changes at
    // least one compared value.
    const Vector3f kImpulse(1.5f, -2.0f, 3.25f);
    const Vector3f kVelocity(4.0f, 0.5f, -6.0f);

    // Converts one record twice, changing only the receiver's side. The impulse stays the same for
    // both. Side 0 sees body 1, the velocity negated and the normals as stored; side 1 sees body
    // 0, the velocity as stored and the normals negated. For example, the velocity x of 4 arrives
    // as -4 on side 0 and as 4 on side 1.
    TEST_F(ScriptObjectTest, CollisionDescribesTheOtherBodyFromTheReceiversSide)
    {
        CollisionRecord record;
        // Four separate bodies are used so that taking a collider for a rigidbody, or one side for
        // the other, shows up as a different script object.
        record.rigidbody0 = NewBody();
        record.rigidbody1 = NewBody();
        record.collider0 = NewBody();
        record.collider1 = NewBody();
        record.totalImpulse = kImpulse;
        record.relativeVelocity = kVelocity;
        for (int i = 0; i < 3; ++i)
        {
            ContactPointRecord contact;
            contact.collider0 = record.collider0;
            // The last contact has no second collider, which covers the case where an instance ID
            // has to come out as 0.
            contact.collider1 = i == 2 ? nullptr : record.collider1;
            // For i = 2 this gives the point (2, 2.5, -2) and the normal (0, 1, 2), so each
            // contact can be told apart by its values.
            contact.point = Vector3f(float(i), float(i) + 0.5f, -float(i));
            contact.normal = Vector3f(0.0f, 1.0f, float(i));
            record.contacts.push_back(contact);
        }

        // Each row names the other side's rigidbody and collider, the signs expected on velocity
        // and normals, and whether the two collider IDs of a contact change places.
        const struct
        {
            uint8_t side;
            Object* rigidbody;
            Object* collider;
            float velocitySign;
            float normalSign;
            bool swapped;
        } cases[] = {
            { 0, record.rigidbody1, record.collider1, -1.0f, 1.0f, false },
            { 1, record.rigidbody0, record.collider0, 1.0f, -1.0f, true },
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE(int(c.side));
            record.receiverSide = c.side;
            // These casts check nothing at run time, so the object has to be of the class that
            // Collision mirrors.
            Collision* collision = static_cast<Collision*>(static_cast<TarmicObject*>(ConvertCollisionToScript(record)));
            ASSERT_NE(collision, nullptr);
            EXPECT_EQ(collision->m_Impulse.x, kImpulse.x);
            EXPECT_EQ(collision->m_Impulse.y, kImpulse.y);
            EXPECT_EQ(collision->m_Impulse.z, kImpulse.z);
            EXPECT_EQ(collision->m_RelativeVelocity.x, c.velocitySign * kVelocity.x);
            EXPECT_EQ(collision->m_RelativeVelocity.y, c.velocitySign * kVelocity.y);
            EXPECT_EQ(collision->m_RelativeVelocity.z, c.velocitySign * kVelocity.z);
            EXPECT_EQ(ToScriptingObject(collision->m_Rigidbody), c.rigidbody->GetCachedScriptingObject());
            EXPECT_EQ(ToScriptingObject(collision->m_Collider), c.collider->GetCachedScriptingObject());
            // Two nulls would pass the comparison above, so this also ties the script object to
            // the native collider.
            EXPECT_EQ(GetCachedNativePtr(ToScriptingObject(collision->m_Collider)), c.collider);

            ASSERT_NE(collision->m_Contacts, nullptr);
            // The loop below indexes the raw element data, so a wrong length has to stop the test
            // here.
            ASSERT_EQ(collision->m_Contacts->m_Length, 3u);
            for (uint32_t i = 0; i < 3; ++i)
            {
                SCOPED_TRACE(i);
                const ContactPointRecord& stored = record.contacts[i];
                const ContactPoint& point = collision->m_Contacts->Data()[i];
                EXPECT_EQ(point.m_PointX, stored.point.x);
                EXPECT_EQ(point.m_PointY, stored.point.y);
                EXPECT_EQ(point.m_PointZ, stored.point.z);
                // The normal's x is 0, and on side 1 the expected value is negative zero, which
                // still compares equal to zero.
                EXPECT_EQ(point.m_NormalX, c.normalSign * stored.normal.x);
                EXPECT_EQ(point.m_NormalY, c.normalSign * stored.normal.y);
                EXPECT_EQ(point.m_NormalZ, c.normalSign * stored.normal.z);
                const int32_t id0 = stored.collider0->GetInstanceID();
                const int32_t id1 = stored.collider1 != nullptr ? stored.collider1->GetInstanceID() : 0;
                // For the last contact id1 is 0: side 0 expects collider 0's ID as this and 0 as
                // other, and side 1 expects the reverse.
                EXPECT_EQ(point.m_ThisColliderInstanceID, c.swapped ? id1 : id0);
                EXPECT_EQ(point.m_OtherColliderInstanceID, c.swapped ? id0 : id1);
            }
        }
    }

    TEST_F(ScriptObjectTest, CollisionWithAStaticBodyAndNoContacts)
    {
        CollisionRecord record;
        record.collider0 = NewBody();
        record.collider1 = NewBody();
        record.rigidbody0 = NewBody();
        record.receiverSide = 0;
        Collision* collision = static_cast<Collision*>(static_cast<TarmicObject*>(ConvertCollisionToScript(record)));
        ASSERT_NE(collision, nullptr);
        EXPECT_EQ(collision->m_Rigidbody, nullptr); // body 1 is static
        EXPECT_EQ(ToScriptingObject(collision->m_Collider), record.collider1->GetCachedScriptingObject());
        // Without contacts the script still gets an array, of length 0, and not a null reference.
        ASSERT_NE(collision->m_Contacts, nullptr);
        EXPECT_EQ(collision->m_Contacts->m_Length, 0u);
    }
}
