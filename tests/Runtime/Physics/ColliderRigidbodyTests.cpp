// Tests of colliders and rigidbodies on game objects: the actor a shape lands on and how it moves
// with the hierarchy, box sizes, filter words and ignore pairs, stored forms and their upgrades,
// mass distribution, stand-by actors, refused values, kinematic moves and root motion.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/GameObject/MessageData.h"
#include "Runtime/Core/GameObject/MessageIdentifier.h"
#include "Runtime/Core/GameObject/RendererLocalBounds.h"
#include "Runtime/Physics/KitMath.h"
#include "Runtime/Physics/PhysicsModule.h"
#include "tests/Runtime/Physics/PhysicsTestSupport.h"
#include "tests/Runtime/Serialize/TransferTestHelpers.h"
#include "tests/Support/LogCapture.h"

namespace
{
    // The spacing of floats just above 1, used below as the smallest half extent a box may have.
    constexpr float kEpsilon = 1.1920929e-07f;
    const float kNaN = std::numeric_limits<float>::quiet_NaN();
    const float kInfinity = std::numeric_limits<float>::infinity();

    // The tolerance is absolute and applies to each component. A NaN component fails, as its
    // difference is not within any tolerance.
    void ExpectNear(const Vector3f& actual, const Vector3f& expected, float tolerance = 1e-4f)
    {
        EXPECT_NEAR(actual.x, expected.x, tolerance);
        EXPECT_NEAR(actual.y, expected.y, tolerance);
        EXPECT_NEAR(actual.z, expected.z, tolerance);
    }

    // Reads the live shape rather than the component, so the transform's scale is included. The
    // box must have a shape, as there is no null check.
    Vector3f HalfExtents(const BoxCollider& box)
    {
        return FromKit(box.GetShape()->getGeometry().halfExtents);
    }

    // Runs the filter shader directly on the two shapes' words, without a simulation step. The
    // first collider is passed as static and the second as dynamic whatever their real actors are;
    // the pair flags are dropped and just the filter result is returned. Both colliders need a
    // shape.
    uint16_t Filter(const Collider& a, const Collider& b)
    {
        uint16_t pairFlags = 0;
        return SimulationFilterShader(PhysicsKit::eFILTER_OBJECT_RIGID_STATIC, a.GetShape()->getSimulationFilterData(), PhysicsKit::eFILTER_OBJECT_RIGID_DYNAMIC,
            b.GetShape()->getSimulationFilterData(), pairFlags);
    }

    // Box and rigidbody data as older or other files store it, written apart from the classes' walks.
    struct StoredBoxCollider
    {
        // Picks which of the two size fields is written. Extents and size hold different values,
        // so the loaded box shows which one it was read from.
        int16_t version = 2;
        PhysicMaterialReference material;
        bool trigger = true;
        bool enabled = true;
        Vector3f extents{ 0.5f, 1.0f, 2.0f };
        Vector3f size{ 3.0f, 3.0f, 3.0f };
        Vector3f center{ 0.0f, 1.0f, 0.0f };

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.SetVersion(version);
            transfer.Transfer(material, "m_Material", 0x800);
            transfer.Transfer(trigger, "m_IsTrigger", 0x800);
            transfer.Transfer(enabled, "m_Enabled");
            // The two one-byte flags leave the stream off its four-byte boundary, and the padding
            // restores it before the vectors.
            transfer.Align();
            if (version == 1)
                transfer.Transfer(extents, "m_Extents");
            else
                transfer.Transfer(size, "m_Size");
            transfer.Transfer(center, "m_Center");
        }
        static const char* GetTypeString() { return "BoxCollider"; }
    };

    // Holds a few of the body's fields only. Version 1 writes the single freeze flag and later
    // versions write the constraint bits, so one object never stores both.
    struct StoredRigidbody
    {
        int16_t version = 2;
        float mass = 4.0f;
        bool freezeRotation = true;
        int32_t constraints = kFreezePositionY;

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.SetVersion(version);
            transfer.Transfer(mass, "m_Mass");
            if (version == 1)
                transfer.Transfer(freezeRotation, "m_FreezeRotation");
            else
                transfer.Transfer(constraints, "m_Constraints");
        }
        static const char* GetTypeString() { return "Rigidbody"; }
    };

    // Writes the stored form, describes its layout as a type tree, then lets the target read the
    // bytes through that tree. This is how a target meets fields and versions other than its own.
    // The check makes sure the read stayed inside the bytes.
    template<class Stored, class Target>
    void ConvertInto(Stored& stored, Target& target)
    {
        const std::vector<uint8_t> bytes = WriteObjectBytes(stored);
        TypeTree tree;
        DescribeObject(stored, tree);
        EXPECT_FALSE(ConvertObjectBytes(target, tree, bytes).outOfBounds);
    }

    // Shared by the callback below, so each test that uses it sets it before adding a box.
    bool s_RendererAnswers = false;
    bool TestRendererBounds(GameObject&, AABB& out)
    {
        // The bounds are filled in even when the answer is false, so a caller that ignored the
        // answer would show up with a size of (4, 1, 2) instead of the unit box.
        out = AABB(Vector3f(0.0f, 1.0f, 0.0f), Vector3f(2.0f, 0.5f, 1.0f));
        return s_RendererAnswers;
    }
}

// Follows one box from a body's actor to a static actor of its own and then to no shape, checking
// after each change that the previous owner let go of it.
TEST_F(PhysicsWorldTest, BoxBelowABodyAttachesWithItsRelativePoseAndMovesToAStaticActorWhenReparented)
{
    GameObject& parent = Make("body", nullptr, Vector3f(1.0f, 0.0f, 0.0f));
    Rigidbody& body = AddBody(parent);
    // The position is in world space: the child lies (0, 2, 0) from its parent at (1, 0, 0). The
    // centre set below adds 1 on z, which gives the local pose (0, 2, 1).
    GameObject& child = Make("box", &parent, Vector3f(1.0f, 2.0f, 0.0f));
    BoxCollider& box = AddBox(child);
    box.SetCenter(Vector3f(0.0f, 0.0f, 1.0f));

    ASSERT_NE(box.GetShape(), nullptr);
    EXPECT_EQ(box.GetShape()->getActor(), body.GetActor());
    EXPECT_EQ(box.GetRigidbody(), &body);
    ExpectNear(FromKit(box.GetShape()->getLocalPose().p), Vector3f(0.0f, 2.0f, 1.0f));
    // The low two bits of word2 hold the kind of actor the shape is on, so they have to change
    // when the shape moves to another actor.
    EXPECT_EQ(box.GetShape()->getSimulationFilterData().word2 & 3u, uint32_t(kFilterDynamicActor));
    // The centre of mass follows the only shape; the body's pose stays the transform's.
    ExpectNear(body.GetCenterOfMass(), Vector3f(0.0f, 2.0f, 1.0f));
    ExpectNear(body.GetPosition(), Vector3f(1.0f, 0.0f, 0.0f));

    GameObject& other = Make("other", nullptr, Vector3f(5.0f, 0.0f, 0.0f));
    // The child keeps its world position of (1, 2, 0) under the new parent, so the static actor
    // stands at (1, 2, 1) with the centre included.
    TransformOfObject(child).SetParent(&TransformOfObject(other));
    ASSERT_NE(box.GetShape(), nullptr);
    EXPECT_EQ(box.GetRigidbody(), nullptr);
    EXPECT_EQ(box.GetShape()->getActor()->getConcreteType(), PhysicsKit::ActorType::eRIGID_STATIC);
    ExpectNear(FromKit(box.GetShape()->getActor()->getGlobalPose().p), Vector3f(1.0f, 2.0f, 1.0f));
    EXPECT_EQ(box.GetShape()->getSimulationFilterData().word2 & 3u, uint32_t(kFilterStaticActor));
    // The body's actor outlives its last shape, while a static actor now exists for the box.
    EXPECT_EQ(body.GetActor()->getNbShapes(), 0u);
    EXPECT_EQ(GetPhysicsScene()->getNbActors(PhysicsKit::eACTOR_RIGID_STATIC), 1u);

    // The static box follows its transform and answers its world bounds.
    TransformOfObject(other).SetPosition(Vector3f(6.0f, 0.0f, 0.0f));
    // The parent moved from x = 5 to x = 6, which carries the box from x = 1 to x = 2. The extents
    // are half the unit size.
    const AABB bounds = box.GetBounds();
    ExpectNear(bounds.m_Center, Vector3f(2.0f, 2.0f, 1.0f));
    ExpectNear(bounds.m_Extent, Vector3f(0.5f, 0.5f, 0.5f));
    box.SetEnabled(false);
    EXPECT_EQ(box.GetShape(), nullptr);
    // The static actor existed for this one shape and goes with it.
    EXPECT_EQ(GetPhysicsScene()->getNbActors(PhysicsKit::eACTOR_RIGID_STATIC), 0u);
    // Without a shape the bounds shrink to a point at the transform's position. The box centre no
    // longer counts, so z is 0 and not 1.
    ExpectNear(box.GetBounds().m_Center, Vector3f(2.0f, 2.0f, 0.0f));
    ExpectNear(box.GetBounds().m_Extent, Vector3f(0.0f, 0.0f, 0.0f));
}

// Each half extent is the size times the scale, halved, without its sign and not below kEpsilon. A
// scale of -2 on a unit size gives 1, and a scale of 3 gives 1.5.
TEST_F(PhysicsWorldTest, HalfExtentsFollowSizeAndLossyScaleAndNeverReachZero)
{
    struct Case
    {
        Vector3f size;
        Vector3f scale;
        Vector3f halfExtents;
    };
    const Case cases[] = {
        { Vector3f(1.0f, 1.0f, 1.0f), Vector3f(-2.0f, 1.0f, 1.0f), Vector3f(1.0f, 0.5f, 0.5f) },
        { Vector3f(2.0f, 0.0f, 2.0f), Vector3f(1.0f, 1.0f, 1.0f), Vector3f(1.0f, kEpsilon, 1.0f) },
        { Vector3f(1.0f, 1.0f, 1.0f), Vector3f(3.0f, 0.0f, 1.0f), Vector3f(1.5f, kEpsilon, 0.5f) },
    };
    for (const Case& c : cases)
    {
        GameObject& gameObject = Make("box");
        BoxCollider& box = AddBox(gameObject);
        box.SetSize(c.size);
        // The shape exists first: the scale reaches it through the transform's change notice.
        TransformOfObject(gameObject).SetLocalScale(c.scale);
        ASSERT_NE(box.GetShape(), nullptr);
        const Vector3f half = HalfExtents(box);
        // This comparison is relative to the value's magnitude. ExpectNear's tolerance of 1e-4
        // would accept zero in place of kEpsilon.
        EXPECT_FLOAT_EQ(half.x, c.halfExtents.x);
        EXPECT_FLOAT_EQ(half.y, c.halfExtents.y);
        EXPECT_FLOAT_EQ(half.z, c.halfExtents.z);
    }
}

TEST_F(PhysicsWorldTest, BoxAddedAtRunTimeFitsTheRendererBoundsOrIsAUnitBox)
{
    SetRendererLocalBoundsFunction(&TestRendererBounds);
    // With no renderer answering, the box must fall back to a unit cube at the origin of its
    // object.
    s_RendererAnswers = false;
    BoxCollider& plain = AddBox(Make("plain"));
    EXPECT_EQ(plain.GetSize(), Vector3f(1.0f, 1.0f, 1.0f));
    EXPECT_EQ(plain.GetCenter(), Vector3f(0.0f, 0.0f, 0.0f));

    s_RendererAnswers = true;
    // The callback's extents (2, 0.5, 1) are half sizes, so the size becomes (4, 1, 2). The
    // actor's position is the object's (0, 0, 5) plus the fitted centre (0, 1, 0).
    BoxCollider& fitted = AddBox(Make("drawn", nullptr, Vector3f(0.0f, 0.0f, 5.0f)));
    EXPECT_EQ(fitted.GetSize(), Vector3f(4.0f, 1.0f, 2.0f));
    EXPECT_EQ(fitted.GetCenter(), Vector3f(0.0f, 1.0f, 0.0f));
    ExpectNear(HalfExtents(fitted), Vector3f(2.0f, 0.5f, 1.0f));
    ExpectNear(FromKit(fitted.GetShape()->getActor()->getGlobalPose().p), Vector3f(0.0f, 1.0f, 5.0f));
    // The callback is set globally and would otherwise still answer for boxes added by later
    // tests.
    SetRendererLocalBoundsFunction(nullptr);
}


TEST_F(PhysicsWorldTest, FilterWordsCarryLayerReportsAndHandleAndKeepTheReportsThroughALayerChange)
{
    GameObject& gameObject = Make("listener");
    // The mask is static and is read when the object gathers its supported messages, so it must be
    // set before UpdateSupportedMessages.
    CollisionListener::s_Mask = 2;
    AddComponentUnchecked(gameObject, CollisionListener::kClassID, nullptr, nullptr, nullptr);
    gameObject.UpdateSupportedMessages();
    BoxCollider& box = AddBox(gameObject);
    ASSERT_NE(box.GetShape(), nullptr);
    // The object is on layer 0, so word0 shows just the report bits. They were gathered before the
    // box existed, so the new shape had to pick them up as it was made.
    EXPECT_EQ(box.GetShape()->getSimulationFilterData().word0, 0x21400u);
    EXPECT_EQ(box.GetShape()->getSimulationFilterData().word1, box.GetFilterHandle());
    // Word1 carries the handle, and the handle leads back to the collider. That is how a shape's
    // filter data can be traced to its component.
    EXPECT_EQ(Collider::FromFilterHandle(box.GetFilterHandle()), &box);

    // The layer shares word0 with the report bits. Setting it must replace the low part alone:
    // 0x21400 becomes 0x21405.
    gameObject.SetLayer(5);
    EXPECT_EQ(box.GetShape()->getSimulationFilterData().word0, 5u | 0x21400u);
    EXPECT_EQ(box.GetShape()->getQueryFilterData().word0, 5u | 0x21400u);
    EXPECT_EQ(box.GetShape()->getQueryFilterData().word1, box.GetFilterHandle());

    // A stay handler asks for persisting touches too.
    CollisionListener::s_Mask = 1;
    // Here the shape already exists, so the new messages must reach its filter data without the
    // box being added again. Word0 gains 0x800, and the layer stays 5.
    gameObject.UpdateSupportedMessages();
    EXPECT_EQ(box.GetShape()->getSimulationFilterData().word0, 5u | 0x21C00u);

    // A trigger answers queries and reports touches but is not simulated.
    box.SetIsTrigger(true);
    // Masking with 7 compares the low three flags as a set, so a simulation flag left on beside
    // the trigger flag would fail too.
    EXPECT_EQ(box.GetShape()->getFlags() & 7u, uint32_t(PhysicsKit::eSCENE_QUERY_SHAPE | PhysicsKit::eTRIGGER_SHAPE));
    box.SetIsTrigger(false);
    EXPECT_EQ(box.GetShape()->getFlags() & 7u, uint32_t(PhysicsKit::eSCENE_QUERY_SHAPE | PhysicsKit::eSIMULATION_SHAPE));
    // The static mask outlives this test, so it is cleared for the tests that follow.
    CollisionListener::s_Mask = 0;
}

TEST_F(PhysicsWorldTest, IgnoredPairIsSuppressedUntilOneSideLeavesAndItsHandleIsFreed)
{
    BoxCollider& a = AddBox(Make("a"));
    GameObject& bObject = Make("b");
    BoxCollider& b = AddBox(bObject);
    EXPECT_EQ(Filter(a, b), PhysicsKit::eFILTER_DEFAULT);
    a.IgnoreCollision(b, true);
    // The pair was set from a's side and is asked from b's, so the record has to work in both
    // directions.
    EXPECT_TRUE(b.IsIgnoring(a));
    EXPECT_EQ(Filter(a, b), PhysicsKit::eFILTER_SUPPRESS);

    // Kept now because deactivation destroys the shape and frees its handle.
    const uint32_t oldHandle = b.GetFilterHandle();
    bObject.SetActive(false);
    EXPECT_EQ(b.GetShape(), nullptr);
    EXPECT_EQ(Collider::FromFilterHandle(oldHandle), nullptr);
    // The pair is dropped along with the handle. Left behind, it would make a ignore whichever
    // collider is given that handle next.
    EXPECT_FALSE(a.IsIgnoring(b));

    // The freed handle goes to the next shape, which inherits nothing.
    BoxCollider& c = AddBox(Make("c"));
    EXPECT_EQ(c.GetFilterHandle(), oldHandle);
    EXPECT_EQ(Filter(a, c), PhysicsKit::eFILTER_DEFAULT);
    // The new collider still holds the old handle, so b comes back under another one. Ignoring
    // does not survive deactivation and has to be asked for again.
    bObject.SetActive(true);
    ASSERT_NE(b.GetShape(), nullptr);
    EXPECT_EQ(Filter(a, b), PhysicsKit::eFILTER_DEFAULT);
}

TEST_F(PhysicsWorldTest, StoredFormsLoadTheirOlderFields)
{
    struct BoxCase
    {
        int16_t version;
        Vector3f size;
    };
    // Version 1 stored half sizes, so (0.5, 1, 2) loads doubled as (1, 2, 4). Version 2 stored the
    // full size, which loads unchanged.
    for (const BoxCase& c : { BoxCase{ 1, Vector3f(1.0f, 2.0f, 4.0f) }, BoxCase{ 2, Vector3f(3.0f, 3.0f, 3.0f) } })
    {
        StoredBoxCollider stored;
        stored.version = c.version;
        BoxCollider* box = static_cast<BoxCollider*>(Object::Produce(BoxCollider::kClassID, 0, kMemPhysics, kCreateNormal));
        ConvertInto(stored, *box);
        EXPECT_EQ(box->GetSize(), c.size);
        EXPECT_EQ(box->GetCenter(), Vector3f(0.0f, 1.0f, 0.0f));
        EXPECT_TRUE(box->GetIsTrigger());
        // The box was produced without a game object to own it, so the test destroys it itself.
        DestroySingleObject(box);
    }

    struct BodyCase
    {
        int16_t version;
        bool freezeRotation;
        int32_t constraints;
    };
    // In version 1 the flag becomes kFreezeRotation or no constraint at all, and the stored
    // kFreezePositionY is not written. In version 2 the constraint bits are taken as they stand
    // and the flag is not written.
    for (const BodyCase& c : { BodyCase{ 1, true, kFreezeRotation }, BodyCase{ 1, false, 0 }, BodyCase{ 2, false, kFreezePositionY } })
    {
        StoredRigidbody stored;
        stored.version = c.version;
        stored.freezeRotation = c.freezeRotation;
        Rigidbody* body = static_cast<Rigidbody*>(Object::Produce(Rigidbody::kClassID, 0, kMemPhysics, kCreateNormal));
        ConvertInto(stored, *body);
        EXPECT_EQ(body->GetConstraints(), c.constraints);
        // 4 differs from the 1 a new body has, so it must have come from the stored data.
        EXPECT_EQ(body->GetMass(), 4.0f);
        DestroySingleObject(body);
    }

    // Both classes round-trip in the binary kinds.
    Rigidbody* written = static_cast<Rigidbody*>(Object::Produce(Rigidbody::kClassID, 0, kMemPhysics, kCreateNormal));
    written->SetCollisionDetectionMode(2);
    written->SetConstraints(kFreezeRotationZ);
    written->SetInterpolation(1);
    Rigidbody* read = static_cast<Rigidbody*>(Object::Produce(Rigidbody::kClassID, 0, kMemPhysics, kCreateNormal));
    const std::vector<uint8_t> bytes = WriteObjectBytes(*written);
    // The end position shows that reading used up exactly what writing produced. A field handled
    // on one side only would shift it, even if the three values below happened to match.
    EXPECT_EQ(ReadObjectBytes<BinaryReadTransfer>(*read, bytes).endPosition, bytes.size());
    EXPECT_EQ(read->GetCollisionDetectionMode(), 2);
    EXPECT_EQ(read->GetConstraints(), kFreezeRotationZ);
    EXPECT_EQ(read->GetInterpolation(), 1);
    DestroySingleObject(written);
    DestroySingleObject(read);
}

TEST_F(PhysicsWorldTest, MassDistributionComesFromSolidShapesAndTriggersWeighAtTheOrigin)
{
    GameObject& solidObject = Make("solid");
    Rigidbody& solid = AddBody(solidObject);
    BoxCollider& box = AddBox(solidObject);
    box.SetSize(Vector3f(1.0f, 2.0f, 3.0f));
    // With m = 2 and sides 1, 2 and 3 the x term is 2 / 12 * (4 + 9) = 13 / 6. Setting the mass
    // after the size has to scale the tensor as well.
    solid.SetMass(2.0f);
    // A solid box: m / 12 * (y² + z², x² + z², x² + y²).
    ExpectNear(solid.GetInertiaTensor(), Vector3f(13.0f / 6.0f, 10.0f / 6.0f, 5.0f / 6.0f));
    ExpectNear(solid.GetCenterOfMass(), Vector3f(0.0f, 0.0f, 0.0f));
    EXPECT_FLOAT_EQ(solid.GetActor()->getMass(), 2.0f);

    GameObject& triggerObject = Make("trigger");
    Rigidbody& trigger = AddBody(triggerObject);
    BoxCollider& sensor = AddBox(triggerObject);
    sensor.SetCenter(Vector3f(0.0f, 1.0f, 0.0f));
    // While solid, the sensor pulls the centre of mass to its own centre. This makes the return to
    // the origin below a real change.
    ExpectNear(trigger.GetCenterOfMass(), Vector3f(0.0f, 1.0f, 0.0f));
    // The body now has no solid shape to take its mass distribution from. The centre falls back to
    // the origin and the tensor to (1, 1, 1), while the mass of 3 still reaches the actor.
    sensor.SetIsTrigger(true);
    trigger.SetMass(3.0f);
    ExpectNear(trigger.GetCenterOfMass(), Vector3f(0.0f, 0.0f, 0.0f));
    ExpectNear(trigger.GetInertiaTensor(), Vector3f(1.0f, 1.0f, 1.0f));
    EXPECT_FLOAT_EQ(trigger.GetActor()->getMass(), 3.0f);

    // Masses are kept inside [1e-7, 1e9].
    solid.SetMass(0.0f);
    EXPECT_FLOAT_EQ(solid.GetMass(), 1e-7f);
    solid.SetMass(1e12f);
    EXPECT_FLOAT_EQ(solid.GetMass(), 1e9f);
}

TEST_F(PhysicsWorldTest, DeactivationKeepsTheBodyInAStandByActorWithItsVelocity)
{
    GameObject& gameObject = Make("body");
    Rigidbody& body = AddBody(gameObject);
    BoxCollider& box = AddBox(gameObject);
    body.SetVelocity(Vector3f(1.0f, 2.0f, 3.0f));
    body.SetAngularVelocity(Vector3f(0.0f, 0.5f, 0.0f));

    // The body keeps an actor outside any scene to hold its state, whereas the box's shape is
    // destroyed. The scene must count no dynamic actor while the velocity can still be read.
    gameObject.SetActive(false);
    ASSERT_NE(body.GetActor(), nullptr);
    EXPECT_FALSE(body.IsInScene());
    EXPECT_EQ(body.GetActor()->getScene(), nullptr);
    EXPECT_EQ(box.GetShape(), nullptr);
    EXPECT_EQ(GetPhysicsScene()->getNbActors(PhysicsKit::eACTOR_RIGID_DYNAMIC), 0u);
    ExpectNear(body.GetVelocity(), Vector3f(1.0f, 2.0f, 3.0f));

    // Activation puts the body back into the scene with both velocities, and the box builds a new
    // shape on the body's actor.
    gameObject.SetActive(true);
    EXPECT_TRUE(body.IsInScene());
    EXPECT_EQ(body.GetActor()->getScene(), GetPhysicsScene());
    ExpectNear(body.GetVelocity(), Vector3f(1.0f, 2.0f, 3.0f));
    ExpectNear(body.GetAngularVelocity(), Vector3f(0.0f, 0.5f, 0.0f));
    ASSERT_NE(box.GetShape(), nullptr);
    EXPECT_EQ(box.GetShape()->getActor(), body.GetActor());
    // The manager must have the body listed again at depth 0, the depth of this body without a
    // parent.
    ASSERT_NE(m_Manager->GetDepthList(0).Front(), nullptr);
    EXPECT_EQ(m_Manager->GetDepthList(0).Front()->GetData(), &body);
}

TEST_F(PhysicsWorldTest, RotationsMustBeUnitAndNonFiniteValuesAreRefused)
{
    GameObject& gameObject = Make("body", nullptr, Vector3f(0.0f, 1.0f, 0.0f));
    Rigidbody& body = AddBody(gameObject);
    // A quarter turn about y: the sine and cosine of 45 degrees are both the root of 0.5, so the
    // length is 1.
    const Quaternionf turned(0.0f, std::sqrt(0.5f), 0.0f, std::sqrt(0.5f));
    body.MoveRotation(turned);
    {
        LogCapture log;
        // A length of 2 is refused with a message and not normalized, so the earlier turn must
        // still be there.
        body.MoveRotation(Quaternionf(0.0f, 0.0f, 0.0f, 2.0f));
        EXPECT_TRUE(log.Contains("Rotation quaternions must be unit length."));
        EXPECT_NEAR(body.GetRotation().y, turned.y, 1e-5f);
    }
    {
        LogCapture log;
        // A length off by 0.005 is tolerated without a message. It is accepted in normalized form,
        // so w reads 1 and not 1.005.
        body.MoveRotation(Quaternionf(0.0f, 0.0f, 0.0f, 1.005f));
        EXPECT_TRUE(log.Messages().empty());
        EXPECT_NEAR(body.GetRotation().w, 1.0f, 1e-5f);
    }

    // Together with mass 1 and position (0, 1, 0) this is the state that each refused call below
    // must leave alone. A velocity other than zero shows if a refusal resets it.
    body.SetVelocity(Vector3f(0.0f, 1.0f, 0.0f));
    struct Case
    {
        // Goes into the expected message word for word. SetPosition and MovePosition share the
        // text, so "position" appears twice.
        const char* name;
        std::function<void()> apply;
    };
    const Case cases[] = {
        { "mass", [&] { body.SetMass(kNaN); } },
        { "velocity", [&] { body.SetVelocity(Vector3f(kInfinity, 0.0f, 0.0f)); } },
        { "angular velocity", [&] { body.SetAngularVelocity(Vector3f(0.0f, kNaN, 0.0f)); } },
        { "position", [&] { body.SetPosition(Vector3f(kNaN, 0.0f, 0.0f)); } },
        { "position", [&] { body.MovePosition(Vector3f(0.0f, 0.0f, -kInfinity)); } },
        { "force", [&] { body.AddForce(Vector3f(kNaN, 0.0f, 0.0f), 0); } },
        { "centre of mass", [&] { body.SetCenterOfMass(Vector3f(kNaN, 0.0f, 0.0f)); } },
        { "inertia tensor", [&] { body.SetInertiaTensor(Vector3f(kInfinity, 1.0f, 1.0f)); } },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A capture for each case, so a message from an earlier call can't satisfy the check.
        LogCapture log;
        c.apply();
        EXPECT_TRUE(log.Contains(std::string("Rigidbody ") + c.name + " must be finite"));
        EXPECT_EQ(body.GetMass(), 1.0f);
        ExpectNear(body.GetVelocity(), Vector3f(0.0f, 1.0f, 0.0f));
        ExpectNear(body.GetAngularVelocity(), Vector3f(0.0f, 0.0f, 0.0f));
        ExpectNear(body.GetPosition(), Vector3f(0.0f, 1.0f, 0.0f));
        ExpectNear(body.GetCenterOfMass(), Vector3f(0.0f, 0.0f, 0.0f));
    }
    LogCapture log;
    // The values are finite but one is zero, which is refused by a separate rule with its own
    // message. The tensor stays at the (1, 1, 1) of a body without shapes.
    body.SetInertiaTensor(Vector3f(1.0f, 0.0f, 1.0f));
    EXPECT_TRUE(log.Contains("Inertia tensor must be larger then zero in all coordinates."));
    ExpectNear(body.GetInertiaTensor(), Vector3f(1.0f, 1.0f, 1.0f));
}

TEST_F(PhysicsWorldTest, KinematicMovesSetTheTargetAndRootMotionIsAppliedOnce)
{
    GameObject& gameObject = Make("body");
    Rigidbody& body = AddBody(gameObject);
    body.SetIsKinematic(true);
    TransformOfObject(gameObject).SetPosition(Vector3f(0.0f, 0.0f, 1.0f));
    // Moving the transform marks the body as driven by it. MovePosition below must clear the mark,
    // as the target then decides where the body goes.
    EXPECT_EQ(body.GetBodyFlags() & Rigidbody::kTransformDriven, uint32_t(Rigidbody::kTransformDriven));
    body.MovePosition(Vector3f(2.0f, 0.0f, 1.0f));
    EXPECT_EQ(body.GetBodyFlags() & Rigidbody::kTransformDriven, 0u);
    PhysicsKit::Transform target;
    // MovePosition on a kinematic body sets a target, and the step below carries the body there.
    ASSERT_TRUE(body.GetActor()->getKinematicTarget(target));
    ExpectNear(FromKit(target.p), Vector3f(2.0f, 0.0f, 1.0f));
    GetPhysicsScene()->simulate(0.02f);
    ASSERT_TRUE(GetPhysicsScene()->fetchResults(true));
    ExpectNear(body.GetPosition(), Vector3f(2.0f, 0.0f, 1.0f));

    // Root motion moves a kinematic body by the delta; the record is used by the first receiver.
    RootMotionData motion;
    motion.deltaPosition = Vector3f(0.0f, 0.0f, 3.0f);
    MessageData data;
    // The message carries a pointer to the record, so didApply set by the receiver is seen here
    // and by the next send.
    data.SetData<RootMotionData*>(&motion, kMessageParameterRootMotion);
    gameObject.SendMessageAny(kAnimatorMoveBuiltin, data);
    EXPECT_TRUE(motion.didApply);
    ExpectNear(body.GetPosition(), Vector3f(2.0f, 0.0f, 4.0f));
    // didApply is already set, so the same delta is not added again: z stays at 1 + 3 = 4 instead
    // of reaching 7.
    gameObject.SendMessageAny(kAnimatorMoveBuiltin, data);
    ExpectNear(body.GetPosition(), Vector3f(2.0f, 0.0f, 4.0f));

    // On a dynamic body full gravity weight keeps the fall and takes the rest from the motion.
    body.SetIsKinematic(false);
    body.SetVelocity(Vector3f(3.0f, -5.0f, 0.0f));
    RootMotionData still;
    // The record holds no movement. Sideways speed therefore drops from 3 to 0, while the full
    // weight keeps the -5 of the fall.
    still.gravityWeight = 1.0f;
    body.ApplyRootMotion(still);
    ExpectNear(body.GetVelocity(), Vector3f(0.0f, -5.0f, 0.0f));
}

// The solver moves a kinematic body to its target at the speed that takes it there in the step,
// so what is in its way is pushed at that speed rather than left overlapping.
TEST_F(PhysicsWorldTest, AKinematicBodyMovedToATargetPushesWhatIsInItsWay)
{
    // The unit boxes start with their centres 1.05 apart, a gap of 0.05. The first move of 0.1
    // already closes it.
    GameObject& pusher = MakeBox("pusher", Vector3f(0.0f, 0.0f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f), true);
    Rigidbody& pusherBody = *pusher.QueryComponent<Rigidbody>();
    pusherBody.SetIsKinematic(true);
    GameObject& box = MakeBox("box", Vector3f(1.05f, 0.0f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f), true);
    Rigidbody& boxBody = *box.QueryComponent<Rigidbody>();
    // Without gravity the box stays level with the pusher, and its speed along x comes from the
    // contact.
    boxBody.SetUseGravity(false);
    Step(1);
    for (int step = 1; step <= 3; ++step)
    {
        // Targets are absolute positions, not offsets: 0.1, 0.2 and 0.3, with one step after each
        // so that every target is reached before the next is set.
        pusherBody.MovePosition(Vector3f(0.1f * static_cast<float>(step), 0.0f, 0.0f));
        Step(1);
    }
    ExpectNear(pusherBody.GetPosition(), Vector3f(0.3f, 0.0f, 0.0f));
    // The pusher moves 0.1 a step of 0.02 s: 5 units a second.
    EXPECT_GT(boxBody.GetVelocity().x, 4.0f) << "the pusher did not move at its target's speed during the step";
    // The pusher ends at 0.3 and the centres of two touching unit boxes are 1 apart, so beyond 1.3
    // they no longer overlap.
    EXPECT_GT(boxBody.GetPosition().x, 1.3f);
}

TEST_F(PhysicsWorldTest, WithTheKitDownBodiesAndCollidersStayWithoutActorsAndQuiet)
{
    // Physics is shut down before the objects are made, so neither component ever gets an actor or
    // shape. The log is captured after this, so it holds just what the calls below report.
    CleanupPhysics();
    LogCapture log;
    GameObject& gameObject = Make("body");
    Rigidbody& body = AddBody(gameObject);
    BoxCollider& box = AddBox(gameObject);
    body.SetMass(5.0f);
    body.SetVelocity(Vector3f(1.0f, 0.0f, 0.0f));
    body.MoveRotation(Quaternionf::Identity());
    body.AddForce(Vector3f(1.0f, 0.0f, 0.0f), 0);
    box.SetSize(Vector3f(2.0f, 2.0f, 2.0f));
    TransformOfObject(gameObject).SetPosition(Vector3f(1.0f, 0.0f, 0.0f));
    // Switching off and on runs the paths that normally remove and rebuild actors and shapes. They
    // must also cope with there being none.
    gameObject.SetActive(false);
    gameObject.SetActive(true);
    EXPECT_EQ(body.GetActor(), nullptr);
    EXPECT_EQ(box.GetShape(), nullptr);
    // The mass is kept by the component itself, so it can be set and read back without an actor.
    EXPECT_EQ(body.GetMass(), 5.0f);
    EXPECT_TRUE(log.Messages().empty());
}

TEST_F(PhysicsWorldTest, TriggerOnABodyFindsItsTouchesAndIsNeverPushed)
{
    GameObject& floorObject = Make("floor");
    BoxCollider& floor = AddBox(floorObject);
    floor.SetSize(Vector3f(10.0f, 1.0f, 10.0f));
    // The floor's top is at 0.5 and the unit box at 0.6 reaches down to 0.1, so they overlap by
    // 0.4 from the start.
    GameObject& bodyObject = Make("body", nullptr, Vector3f(0.0f, 0.6f, 0.0f));
    Rigidbody& body = AddBody(bodyObject);
    // With gravity off, contact with the floor is the one thing here that could move the body.
    body.SetUseGravity(false);
    BoxCollider& sensor = AddBox(bodyObject);
    sensor.SetIsTrigger(true);
    PhysicsKit::Scene& scene = *GetPhysicsScene();
    // Five steps of 0.02 s. Each step's results are fetched before the next one begins.
    auto step = [&scene] {
        for (int i = 0; i < 5; ++i)
        {
            scene.simulate(0.02f);
            scene.fetchResults(true);
        }
    };
    step();
    ExpectNear(body.GetPosition(), Vector3f(0.0f, 0.6f, 0.0f));
    ExpectNear(body.GetVelocity(), Vector3f(0.0f, 0.0f, 0.0f));
    // The pair must report its touch but not ask for the contact to be solved. This is why the
    // body above has neither moved nor gained speed.
    const uint16_t flags = scene.getPairFlags(*sensor.GetShape(), *floor.GetShape());
    EXPECT_NE(flags & PhysicsKit::eNOTIFY_TOUCH_FOUND, 0);
    EXPECT_EQ(flags & PhysicsKit::eSOLVE_CONTACT, 0);
    EXPECT_TRUE(scene.isTouching(*sensor.GetShape(), *floor.GetShape()));

    // The trigger follows its body: moved clear of the floor it touches nothing.
    body.SetPosition(Vector3f(0.0f, 3.0f, 0.0f));
    step();
    EXPECT_FALSE(scene.isTouching(*sensor.GetShape(), *floor.GetShape()));
    // Put back into the same overlap, so the trigger setting is the one difference between the two
    // outcomes.
    body.SetPosition(Vector3f(0.0f, 0.6f, 0.0f));

    // The same box as a solid shape is pushed out of the floor.
    sensor.SetIsTrigger(false);
    step();
    EXPECT_GT(body.GetPosition().y, 0.6f);
}

TEST_F(PhysicsWorldTest, NonFiniteRelativePoseIsLoggedWithThePathAndKeepsTheShapePose)
{
    GameObject& parent = Make("body");
    AddBody(parent);
    GameObject& child = Make("box", &parent, Vector3f(0.0f, 1.0f, 0.0f));
    BoxCollider& box = AddBox(child);
    // Capturing starts after the valid setup, so the message must come from the position set next.
    LogCapture log;
    // The NaN reaches the shape through the transform's change notice. The new pose is logged with
    // the object's path from the root and dropped, so the shape keeps its earlier (0, 1, 0).
    TransformOfObject(child).SetLocalPosition(Vector3f(kNaN, 1.0f, 0.0f));
    EXPECT_TRUE(log.Contains("Infinity or NaN floating point numbers appear when calculating the transform matrix for a Collider. Scene hierarchy path \"body/box\""));
    ExpectNear(FromKit(box.GetShape()->getLocalPose().p), Vector3f(0.0f, 1.0f, 0.0f));
}

TEST_F(PhysicsWorldTest, CollisionSettingsRebuildTheShapesAndForceModesScaleByMass)
{
    GameObject& gameObject = Make("body");
    Rigidbody& body = AddBody(gameObject);
    BoxCollider& box = AddBox(gameObject);
    body.SetCollisionDetectionMode(2);
    ASSERT_NE(box.GetShape(), nullptr);
    // Comparing the whole word shows that mode 2 sets both continuous bits beside the actor kind
    // and no others. The actor itself must also have continuous detection switched on.
    EXPECT_EQ(box.GetShape()->getSimulationFilterData().word2, uint32_t(kFilterDynamicActor | kFilterContinuousStatic | kFilterContinuousDynamic));
    EXPECT_NE(body.GetActor()->getRigidBodyFlags() & PhysicsKit::eENABLE_CCD, 0u);
    body.SetDetectCollisions(false);
    // Only this bit is compared, because the continuous bits of mode 2 are still set at this
    // point.
    EXPECT_EQ(box.GetShape()->getSimulationFilterData().word2 & kFilterCollisionsDisabled, uint32_t(kFilterCollisionsDisabled));
    body.SetCollisionDetectionMode(0);
    body.SetDetectCollisions(true);
    // Both settings are undone and the whole word is compared again, so a bit left over from
    // either one would fail.
    EXPECT_EQ(box.GetShape()->getSimulationFilterData().word2, uint32_t(kFilterDynamicActor));
    EXPECT_EQ(body.GetActor()->getRigidBodyFlags() & PhysicsKit::eENABLE_CCD, 0u);

    // Mass 2, no gravity, one step of 0.5 s for the continuous modes.
    body.SetUseGravity(false);
    body.SetMass(2.0f);
    struct Case
    {
        int32_t mode;
        // Tells whether the push needs a step before it shows in the velocity. The other modes
        // change it at once and are read without stepping.
        bool stepped;
        float velocity;
    };
    // Mode 0 gives 1 * 0.5 / 2 = 0.25 and mode 1 gives 1 / 2 = 0.5. Mode 2 adds the 1 as it is,
    // and mode 5 gives 1 * 0.5 = 0.5, both without regard to mass.
    const Case cases[] = { { 0, true, 0.25f }, { 1, false, 0.5f }, { 2, false, 1.0f }, { 5, true, 0.5f } };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mode);
        // The cases share one body, so the speed left by the previous case has to be cleared
        // first.
        body.SetVelocity(Vector3f(0.0f, 0.0f, 0.0f));
        body.AddForce(Vector3f(1.0f, 0.0f, 0.0f), c.mode);
        if (c.stepped)
        {
            GetPhysicsScene()->simulate(0.5f);
            GetPhysicsScene()->fetchResults(true);
        }
        EXPECT_NEAR(body.GetVelocity().x, c.velocity, 1e-4f);
    }
}
