// The rigidbody: its stored form, the scene and stand-by actors, the settings pushed into the kit,
// mass distribution and constraints, moves, root motion and the depth and interpolation lists.
#include "Runtime/Physics/Rigidbody.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Runtime/Core/BaseClasses/ClassRegistration.h"
#include "Runtime/Core/GameObject/ComponentTransfer.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/GameObject/MessageData.h"
#include "Runtime/Core/GameObject/MessageIdentifier.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Time/TimeManager.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/KitMath.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PhysicsModule.h"
#include "Runtime/Physics/VehicleSupport.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"

namespace
{
    // Each component of a tensor handed to SetInertiaTensor has to lie above this; zero and
    // negative values are refused there.
    constexpr float kRigidbodyFloatEpsilon = 1.1920929e-07f;
    // SetMass clamps into the range from kMinMass to kMaxMass, so zero or negative input still
    // leaves a small positive mass. CheckConsistency applies the lower bound to loaded data as
    // well.
    constexpr float kMinMass = 1e-7f;
    constexpr float kMaxMass = 1e9f;
    constexpr uint32_t kChangedByPhysics = 0x10;
    const char* const kNotUnitQuaternion = "Rotation quaternions must be unit length.";

    // Asks the actor rather than m_IsKinematic. The two can differ, for instance after a load has
    // written the field and before ApplySettings has pushed it to the actor.
    bool IsKinematicBody(const PhysicsKit::RigidDynamic& actor)
    {
        return (actor.getRigidBodyFlags() & PhysicsKit::eKINEMATIC) != 0;
    }

    // The colliders whose shapes sit on the actor, in shape order.
    std::vector<Collider*> CollidersOf(const PhysicsKit::RigidDynamic& actor)
    {
        // The result is a copy, so callers may destroy shapes while they walk it. Shapes without
        // userData are left out, which can make the list shorter than the shape count.
        std::vector<Collider*> colliders;
        const uint32_t count = actor.getNbShapes();
        colliders.reserve(count);
        PhysicsKit::Shape* batch[8];
        // Shapes are fetched in batches of eight: with 10 shapes, start 0 yields eight and start 8
        // yields the remaining two.
        for (uint32_t start = 0; start < count; start += 8)
        {
            const uint32_t got = actor.getShapes(batch, 8, start);
            for (uint32_t i = 0; i < got; ++i)
                if (batch[i]->userData != nullptr)
                    colliders.push_back(static_cast<Collider*>(batch[i]->userData));
        }
        return colliders;
    }

    // Returns a reference into v, so an assignment through it changes the vector. Any index other
    // than 0 or 1 selects z.
    float& Axis(Vector3f& v, int axis)
    {
        return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
    }

    // The vector with the axes whose freeze flag (firstFlag for x, shifted for y and z) is set zeroed.
    Vector3f WithoutFrozenAxes(Vector3f v, uint32_t constraints, uint32_t firstFlag)
    {
        // One loop serves both flag groups, since each keeps its y and z flags one and two bits
        // above the x flag. With only the y flag set, (1, 2, 3) becomes (1, 0, 3).
        for (int axis = 0; axis < 3; ++axis)
        {
            if ((constraints & (firstFlag << axis)) != 0)
                Axis(v, axis) = 0.0f;
        }
        return v;
    }

    // The cast to Rigidbody holds because InitializeClass registers this handler under the class's
    // own kClassID.
    void HandleRigidbodyTransformChanged(Component* receiver, int32_t, MessageData& data)
    {
        // Off while poses are blended between fixed steps.
        const PhysicsManager* manager = GetPhysicsManagerPtr();
        if (manager != nullptr && !manager->GetRigidbodyNotifications())
            return;
        static_cast<Rigidbody*>(receiver)->TransformChanged(data.GetData<int32_t>());
    }

    // The data is passed by pointer, so the didApply mark that ApplyRootMotion sets is written to
    // the sender's own record. A null pointer is ignored.
    void HandleRootMotion(Component* receiver, int32_t, MessageData& data)
    {
        if (RootMotionData* motion = data.GetData<RootMotionData*>())
            static_cast<Rigidbody*>(receiver)->ApplyRootMotion(*motion);
    }
}

// Maps a mode number to one of the two kit modes used here, scaling the force in place where the
// mode should act independently of mass. kitMode is set on every path, and an unlisted mode counts
// as a plain force.
void ConvertForceMode(float mass, int32_t mode, Vector3f& force, PhysicsKit::ForceMode& kitMode)
{
    switch (mode)
    {
        case 1: kitMode = PhysicsKit::ForceMode::eIMPULSE; break;
        // Multiplying by mass cancels the division an impulse undergoes. With mass 2 and input (0,
        // 3, 0) the impulse is (0, 6, 0), which changes the velocity by 3 whatever the mass.
        case 2:
            kitMode = PhysicsKit::ForceMode::eIMPULSE;
            force = force * mass;
            break;
        // The same scaling for a continuous push: the input acts as an acceleration, so heavy and
        // light bodies respond alike.
        case 5:
            kitMode = PhysicsKit::ForceMode::eFORCE;
            force = force * mass;
            break;
        default: kitMode = PhysicsKit::ForceMode::eFORCE; break;
    }
}

// Gate for rotations coming from callers. NaN, infinity and the zero quaternion fail; those that
// pass may still be slightly off unit length, so the setters normalise them before use.
bool IsUnitQuaternion(const Quaternionf& q)
{
    if (!std::isfinite(q.x) || !std::isfinite(q.y) || !std::isfinite(q.z) || !std::isfinite(q.w))
        return false;
    // The tolerance applies to the length, not its square: a length of 1.005 is off by 0.005 and
    // passes, while 1.02 is off by 0.02 and fails.
    return std::fabs(std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w) - 1.0f) < 0.01f;
}

ORVIX_IMPLEMENT_OBJECT_TRANSFERS(Rigidbody)

Rigidbody::Rigidbody(MemLabelId label)
    : Component(label)
    , m_DepthNode(this)
    , m_Actor(nullptr)
    , m_Mass(1.0f)
    , m_Drag(0.0f)
    , m_AngularDrag(0.05f)
    , m_InScene(false)
    , m_ImplicitMassDistribution(true)
    , m_UseGravity(true)
    , m_IsKinematic(false)
    , m_Constraints(0)
    , m_CollisionDetection(0)
    , m_AppliedCollisionDetection(0)
    , m_DetectCollisions(true)
    , m_AppliedDetectCollisions(true)
    , m_Interpolate(0)
    , m_BodyFlags(0)
    , m_InterpolationInfo(nullptr)
    , m_KitVehicle(nullptr)
    , m_VehicleIndex(-1)
{
}

// Does not release the actor; that is done by ReleaseActor, called from CleanupBeforeDestroy. Only
// the list links and the interpolation record are dealt with here.
Rigidbody::~Rigidbody()
{
    m_DepthNode.RemoveFromList();
    if (m_InterpolationInfo != nullptr)
    {
        // The node lives inside the record, so it has to leave the manager's list before the
        // record is deleted, or the list would keep a link into freed memory.
        m_InterpolationInfo->node.RemoveFromList();
        ORVIX_DELETE(m_InterpolationInfo, kMemPhysics);
    }
}

int32_t Rigidbody::GetClassIDVirtual() const
{
    return kClassID;
}

// The parameter kinds named here must match what the handlers read from the message: an int32_t
// mask for the transform change and a RootMotionData pointer for root motion.
void Rigidbody::InitializeClass()
{
    GameObject::RegisterMessageHandler(kClassID, kTransformChanged, HandleRigidbodyTransformChanged, kMessageParameterInt);
    GameObject::RegisterMessageHandler(kClassID, kAnimatorMoveBuiltin, HandleRootMotion, kMessageParameterRootMotion);
}

template<class TransferFunction>
void Rigidbody::Transfer(TransferFunction& transfer)
{
    // The version goes with the branch for older data below: a change to the stored form that
    // needs conversion has to raise it and add its own branch.
    transfer.SetVersion(2);
    Super::Transfer(transfer);
    transfer.Transfer(m_Mass, "m_Mass", 0x800);
    transfer.Transfer(m_Drag, "m_Drag", 0x800);
    transfer.Transfer(m_AngularDrag, "m_AngularDrag", 0x800);
    transfer.Transfer(m_UseGravity, "m_UseGravity", 0x800);
    transfer.Transfer(m_IsKinematic, "m_IsKinematic");
    transfer.Transfer(m_Interpolate, "m_Interpolate");
    // Pads after the small fields so that the next value starts on an aligned offset. Reading and
    // writing share this function, so both sides pad alike.
    transfer.Align();
    bool readConstraints = false;
    if constexpr (TransferFunction::IsConvertingRead())
    {
        // Older data froze all rotations or none.
        if (transfer.IsStoredVersionAtMost(1))
        {
            // The old single flag becomes the full set of rotation flags or none. Position axes
            // could not be frozen in that form, so they end up free.
            bool freezeRotation = false;
            transfer.Transfer(freezeRotation, "m_FreezeRotation");
            m_Constraints = freezeRotation ? kFreezeRotation : 0;
            readConstraints = true;
        }
    }
    // Skipped after a conversion, so that the value just built from the old flag is not read over.
    if (!readConstraints)
        transfer.Transfer(m_Constraints, "m_Constraints", 0x400001);
    transfer.Transfer(m_CollisionDetection, "m_CollisionDetection");
}

// Requires a game object with a transform. Create makes no actor without both, so methods that
// have checked m_Actor can rely on this.
Transform& Rigidbody::GetTransformRef() const
{
    return *static_cast<Transform*>(GetGameObject().GetTransformPtr());
}

// Returns true when the caller must stop. The setters call it before testing for an actor, so a
// bad value is reported even when there is no actor to receive it.
bool Rigidbody::RefuseNonFinite(bool finite, const char* what) const
{
    if (finite)
        return false;
    ErrorStringObject(Format("Rigidbody %s must be finite; the value is ignored.", what), GetInstanceID());
    return true;
}

// ---- Lifecycle

void Rigidbody::Reset()
{
    Super::Reset();
    if (m_Actor != nullptr)
    {
        // With a live actor the defaults go through the setters, which keep the actor and the
        // fields in step. Without one, writing the fields is enough, because Create reads them
        // when it builds the actor.
        SetMass(1.0f);
        SetAngularDrag(0.05f);
        SetDrag(0.0f);
        SetConstraints(0);
        SetIsKinematic(false);
        WakeUpIfDynamic();
        m_Actor->setActorFlag(PhysicsKit::eDISABLE_GRAVITY, false);
        m_UseGravity = true;
        SetCollisionDetectionMode(0);
    }
    else
    {
        m_Mass = 1.0f;
        m_Drag = 0.0f;
        m_AngularDrag = 0.05f;
        m_Constraints = 0;
        m_IsKinematic = false;
        m_UseGravity = true;
        m_CollisionDetection = m_AppliedCollisionDetection = 0;
        m_DetectCollisions = m_AppliedDetectCollisions = true;
    }
    m_Interpolate = 0;
}

// Runs on the field alone, without touching the actor; the value reaches the actor through Create
// or ApplySettings.
void Rigidbody::CheckConsistency()
{
    Super::CheckConsistency();
    m_Mass = std::max(m_Mass, kMinMass);
}

// Passing false destroys the colliders' shapes without asking the colliders to build new ones, as
// the body they belonged to is going away.
void Rigidbody::CleanupBeforeDestroy()
{
    ReleaseActor(false);
    Super::CleanupBeforeDestroy();
}

void Rigidbody::Deactivate(DeactivateOperation operation)
{
    Super::Deactivate(operation);
    // Pairs are forgotten first, while the actor and its shapes are still there; Create(false)
    // below may replace the actor.
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->ForgetTriggerPairsOfRigidbody(*this);
    // Before destruction the actor goes with the component; otherwise it waits in stand-by.
    if (operation != kWillDestroyGameObjectDeactivate)
        Create(false);
    // Needed even after Create(false), which returns at once if the actor was already in stand-by,
    // and on the destroy path, where nothing else here unlinks the node.
    m_DepthNode.RemoveFromList();
}

// The order matters: the actor has to exist before settings are pushed, and the kinematic flag has
// to be on it before the pose is synced, since SyncPoseFromTransform treats kinematic bodies
// differently. An inactive object gets a stand-by actor outside the scene.
void Rigidbody::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    GameObject* owner = GetGameObjectPtr();
    const bool active = owner != nullptr && owner->IsActiveInHierarchy();
    Create(active);
    if (m_Actor == nullptr)
        return;
    if ((mode & 1) == 0)
        ApplySettings();
    // Create skips this when the actor already has the right scene membership, yet the load may
    // have changed m_Interpolate.
    UpdateInterpolationRecord();
    if (active)
        SyncPoseFromTransform();
    // The mark has a meaning only for kinematic bodies; one left from an earlier kinematic state
    // is dropped here.
    if (!m_IsKinematic)
        m_BodyFlags &= ~static_cast<uint32_t>(kTransformDriven);
    if ((mode & kActivateAwakeFromLoad) != 0)
        BroadcastForceRecreateCollider();
    UpdateDepthList();
}

// Pushes the loaded fields to an existing actor by calling each setter with its own field. The
// kinematic state goes first because SetMass may recompute the mass distribution, and that
// calculation takes a different path for kinematic bodies.
void Rigidbody::ApplySettings()
{
    SetIsKinematic(m_IsKinematic);
    SetMass(m_Mass);
    SetDrag(m_Drag);
    SetAngularDrag(m_AngularDrag);
    SetUseGravity(m_UseGravity);
    SetCollisionDetectionMode(m_CollisionDetection);
    SetDetectCollisions(m_DetectCollisions);
    SetConstraints(m_Constraints);
}

// Makes sure an actor exists with the requested scene membership. Moving between scene and
// stand-by is done by building a new actor and copying the state across, so pointers to the old
// actor or its shapes must not be kept over this call.
void Rigidbody::Create(bool addToScene)
{
    if (m_Actor != nullptr && m_InScene == addToScene)
        return;
    // A body moves a transform; a component loaded without its game object has none to move.
    if (GetGameObjectPtr() == nullptr || GetGameObject().GetTransformPtr() == nullptr)
        return;
    PhysicsKit::Physics* physics = GetPhysicsKit();
    PhysicsKit::Scene* scene = GetPhysicsScene();
    if (physics == nullptr || scene == nullptr)
        return;
    // Without a manager, 6 position iterations and a sleep threshold of 0.005 are used.
    const PhysicsManager* manager = GetPhysicsManagerPtr();
    const int32_t iterations = manager != nullptr ? manager->GetSolverIterationCount() : 6;
    const float sleepThreshold = manager != nullptr ? manager->GetSleepThreshold() : 0.005f;

    // The new actor is created before the old one is given up, so a failure here leaves the body
    // with its previous actor untouched.
    PhysicsKit::RigidDynamic* actor = physics->createRigidDynamic(PhysicsKit::Transform());
    if (actor == nullptr)
        return;
    actor->setSolverIterationCounts(static_cast<uint32_t>(iterations), 1);
    actor->setSleepThreshold(sleepThreshold);
    actor->userData = this;

    if (m_Actor == nullptr)
    {
        m_InScene = addToScene;
        m_Actor = actor;
        // A unit tensor to start with, before any shapes are known. GetInertiaTensor reports the
        // same (1, 1, 1) when there is no actor.
        actor->setMassSpaceInertiaTensor(PhysicsKit::Vec3{ 1.0f, 1.0f, 1.0f });
        actor->setMass(m_Mass);
        actor->setLinearDamping(m_Drag);
        actor->setAngularDamping(m_AngularDrag);
        actor->setActorFlag(PhysicsKit::eDISABLE_GRAVITY, !m_UseGravity);
        actor->setRigidBodyFlag(PhysicsKit::eKINEMATIC, m_IsKinematic);
    }
    else
    {
        // The scene membership changes: the new actor takes over the old one's state.
        const PhysicsKit::Transform centre = m_Actor->getCMassLocalPose();
        // Everything that lives only in the old actor must be read before ReleaseActor destroys
        // it. Mass, drag and the flags need no copy, as the fields hold them.
        const Vector3f inertia = FromKit(m_Actor->getMassSpaceInertiaTensor());
        const Vector3f velocity = FromKit(m_Actor->getLinearVelocity());
        const Vector3f angularVelocity = FromKit(m_Actor->getAngularVelocity());
        uint32_t positionIterations = 0, velocityIterations = 0;
        m_Actor->getSolverIterationCounts(positionIterations, velocityIterations);
        const float savedSleepThreshold = m_Actor->getSleepThreshold();
        ReleaseActor(true);
        // Both members are set before the setters below run, because those write to m_Actor and
        // some of them test m_InScene.
        m_InScene = addToScene;
        m_Actor = actor;
        if (!m_ImplicitMassDistribution)
        {
            SetCenterOfMass(FromKit(centre.p));
            SetInertiaTensorRotation(FromKit(centre.q));
            SetInertiaTensor(inertia);
        }
        SetVelocity(velocity);
        SetAngularVelocity(angularVelocity);
        // Only the position iterations are carried over; the second count stays at 1, as for a
        // first actor.
        actor->setSolverIterationCounts(positionIterations, 1);
        actor->setSleepThreshold(savedSleepThreshold);
        SetIsKinematic(m_IsKinematic);
        SetMass(m_Mass);
        actor->setLinearDamping(m_Drag);
        actor->setAngularDamping(m_AngularDrag);
        SetUseGravity(m_UseGravity);
        SetCollisionDetectionMode(m_CollisionDetection);
        SetDetectCollisions(m_DetectCollisions);
        SetConstraints(m_Constraints);
    }
    if (addToScene)
    {
        // The actor enters the scene only after its state is complete. The message mask is then
        // pushed again so that the shapes carry the right contact report bits.
        scene->addActor(*actor);
        SupportedMessagesDidChange(GetGameObject().GetSupportedMessages());
    }
    // ReleaseActor deletes the interpolation record, so a replaced actor needs a new one if it is
    // in the scene and interpolation is on.
    UpdateInterpolationRecord();
}

// Destroys the shapes, the vehicle link and the actor, in that order. It may be called with no
// actor, in which case only the record, the applied modes and the depth link are handled.
// m_InScene is left alone, so it says nothing about whether an actor exists.
void Rigidbody::ReleaseActor(bool detachColliders)
{
    if (m_Actor != nullptr)
    {
        // Collected up front because destroying the shapes also removes the only route from the
        // actor to its colliders.
        std::vector<Collider*> colliders = CollidersOf(*m_Actor);
        // A vehicle's wheel colliders go with the body's own colliders.
        if (m_KitVehicle != nullptr)
            for (uint32_t wheel = 0; wheel < m_KitVehicle->getNbWheels(); ++wheel)
            {
                // Wheels are read through the vehicle, so this has to come before
                // ForgetVehicleOfBody. The search keeps a wheel whose shape already sits on the
                // actor from being listed twice.
                Collider* collider = static_cast<WheelCollider*>(m_KitVehicle->getWheelsDynData().getUserData(wheel));
                if (collider != nullptr && std::find(colliders.begin(), colliders.end(), collider) == colliders.end())
                    colliders.push_back(collider);
            }
        for (Collider* collider : colliders)
            collider->DestroyShape();
        if (m_KitVehicle != nullptr)
            ForgetVehicleOfBody(*this);
        if (m_InScene && m_Actor->getScene() != nullptr)
            m_Actor->getScene()->removeActor(*m_Actor, true);
        m_Actor->release();
        // Cleared before the colliders are asked to build again, so none of them can reach the
        // released actor through this body.
        m_Actor = nullptr;
        if (detachColliders)
            for (Collider* collider : colliders)
                collider->CreateIfActive(this);
    }
    if (m_InterpolationInfo != nullptr)
    {
        m_InterpolationInfo->node.RemoveFromList();
        ORVIX_DELETE(m_InterpolationInfo, kMemPhysics);
        m_InterpolationInfo = nullptr;
    }
    // With the actor gone, the wanted modes count as applied. When Create then calls the two
    // setters with the same values, they return at once instead of rebuilding the colliders again.
    m_AppliedCollisionDetection = m_CollisionDetection;
    m_AppliedDetectCollisions = m_DetectCollisions;
    m_DepthNode.RemoveFromList();
}

// Stay messages and contact reports are produced only if something listens, so a changed mask has
// to be carried to the manager and to each shape on the actor.
void Rigidbody::SupportedMessagesDidChange(uint32_t mask)
{
    Super::SupportedMessagesDidChange(mask);
    if ((mask & 0x200u) != 0)
        if (PhysicsManager* manager = GetPhysicsManagerPtr())
            manager->StartTriggerStayForRigidbody(*this);
    if (m_Actor == nullptr)
        return;
    const uint32_t reports = ContactReportFlags(mask);
    const uint32_t count = m_Actor->getNbShapes();
    PhysicsKit::Shape* batch[8];
    for (uint32_t start = 0; start < count; start += 8)
    {
        const uint32_t got = m_Actor->getShapes(batch, 8, start);
        for (uint32_t i = 0; i < got; ++i)
        {
            PhysicsKit::FilterData data = batch[i]->getSimulationFilterData();
            // Only the low 8 bits of word0 survive; the report bits replace the rest. Clearing
            // first matters, since a plain OR would leave reports on for messages no longer
            // wanted.
            data.word0 = (data.word0 & 0xFFu) | reports;
            batch[i]->setSimulationFilterData(data);
        }
    }
}

// Requires an actor. A kinematic body in the scene gets the pose as its target too, so that a
// target left from earlier does not pull it back, and it is marked as following its transform.
void Rigidbody::SyncPoseFromTransform()
{
    const Transform& transform = GetTransformRef();
    const PhysicsKit::Transform pose = KitPose(transform.GetPosition(), transform.GetRotation());
    if (IsKinematicBody(*m_Actor))
    {
        if (m_InScene)
            m_Actor->setKinematicTarget(pose);
        m_BodyFlags |= kTransformDriven;
    }
    m_Actor->setGlobalPose(pose, true);
}

void Rigidbody::UpdateDepthList()
{
    // Unlinking first lets the method be called repeatedly: the node is in one list at most, and a
    // changed depth moves it to the matching one.
    m_DepthNode.RemoveFromList();
    if (!m_InScene)
        return;
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->AddRigidbodyToDepthList(GetTransformRef().GetDepth(), m_DepthNode);
}

// After this call a record exists exactly when interpolation is on, the body is in the scene and
// there is a manager. Other methods test m_InterpolationInfo alone and rely on that.
void Rigidbody::UpdateInterpolationRecord()
{
    PhysicsManager* manager = GetPhysicsManagerPtr();
    if (m_Interpolate != 0 && m_InScene && manager != nullptr)
    {
        if (m_InterpolationInfo == nullptr)
        {
            m_InterpolationInfo = ORVIX_NEW(RigidbodyInterpolationInfo, kMemPhysics)();
            m_InterpolationInfo->body = this;
        }
        // A repeated call links the same record again rather than creating a second one.
        manager->GetInterpolationList().PushBack(m_InterpolationInfo->node);
        return;
    }
    if (m_InterpolationInfo != nullptr)
    {
        m_InterpolationInfo->node.RemoveFromList();
        ORVIX_DELETE(m_InterpolationInfo, kMemPhysics);
        m_InterpolationInfo = nullptr;
    }
}

void Rigidbody::BroadcastForceRecreateCollider()
{
    MessageData none;
    GetTransformRef().BroadcastMessageToHierarchy(kForceRecreateCollider, none);
}

// Used when a setting takes effect only as shapes are built. CollidersOf returns a copy, so
// destroying shapes inside the loop does not disturb the walk.
void Rigidbody::RebuildAttachedColliders()
{
    if (m_Actor == nullptr)
        return;
    for (Collider* collider : CollidersOf(*m_Actor))
    {
        collider->DestroyShape();
        collider->CreateIfActive(nullptr);
    }
}

// ---- Properties

void Rigidbody::SetMass(float mass)
{
    if (RefuseNonFinite(std::isfinite(mass), "mass"))
        return;
    // Input 0 or -3 becomes 1e-7, and 5e9 becomes 1e9. The field is set even without an actor, and
    // Create hands it over later.
    m_Mass = mass < kMinMass ? kMinMass : std::min(mass, kMaxMass);
    if (m_Actor == nullptr)
        return;
    // An implicit distribution depends on the mass, so the inertia is computed again; one set by
    // the caller keeps its tensor and only the mass changes.
    if (m_ImplicitMassDistribution)
        UpdateMassDistribution();
    else
        m_Actor->setMass(m_Mass);
    if (m_KitVehicle != nullptr)
        UpdateVehicleSprungMasses(*m_KitVehicle, m_Mass);
}

// The index is meaningful only together with a vehicle. Passing null forces it to -1, the value
// NotifyVehicleShapesChanged tests for.
void Rigidbody::SetKitVehicle(PhysicsKit::VehicleWheels* vehicle, int32_t index)
{
    m_KitVehicle = vehicle;
    m_VehicleIndex = vehicle != nullptr ? index : -1;
}

void Rigidbody::NotifyVehicleShapesChanged()
{
    if (m_VehicleIndex != -1)
        MarkVehicleDirty(m_VehicleIndex);
}

void Rigidbody::SetDrag(float drag)
{
    if (RefuseNonFinite(std::isfinite(drag), "drag"))
        return;
    m_Drag = drag;
    if (m_Actor != nullptr)
        m_Actor->setLinearDamping(drag);
}

void Rigidbody::SetAngularDrag(float drag)
{
    if (RefuseNonFinite(std::isfinite(drag), "angular drag"))
        return;
    m_AngularDrag = drag;
    if (m_Actor != nullptr)
        m_Actor->setAngularDamping(drag);
}

// Changes the kind of a live actor, or just the field when there is none. If the actor already has
// the requested kind, nothing is rebuilt.
void Rigidbody::SetIsKinematic(bool kinematic)
{
    m_IsKinematic = kinematic;
    if (m_Actor == nullptr || IsKinematicBody(*m_Actor) == kinematic)
        return;
    // The colliders rebuild against the body's new kind: a triangle surface simulates only on a
    // kinematic body.
    if (!kinematic)
    {
        // In both directions the colliders rebuild while the actor is kinematic: before the flag
        // is cleared here, and after it is set in the other branch. A triangle surface is thus
        // gone before the body turns dynamic.
        if (m_InScene)
            BroadcastForceRecreateCollider();
        m_Actor->setRigidBodyFlag(PhysicsKit::eKINEMATIC, false);
    }
    else
    {
        m_Actor->setRigidBodyFlag(PhysicsKit::eKINEMATIC, true);
        if (m_InScene)
            BroadcastForceRecreateCollider();
    }
    UpdateInterpolationRecord();
    // Runs after the flag has changed, since a kinematic body gets only its mass while a dynamic
    // one needs its inertia and constraints worked out.
    UpdateMassDistribution();
    m_IsKinematic = IsKinematicBody(*m_Actor);
    m_BodyFlags &= ~static_cast<uint32_t>(kTransformDriven);
    if (!m_IsKinematic)
        WakeUpIfDynamic();
}

void Rigidbody::SetUseGravity(bool useGravity)
{
    // Switching gravity on wakes the body; a sleeping one would otherwise hang in place until
    // something else touched it.
    if (useGravity)
        WakeUpIfDynamic();
    if (m_Actor != nullptr)
        m_Actor->setActorFlag(PhysicsKit::eDISABLE_GRAVITY, !useGravity);
    m_UseGravity = useGravity;
}

void Rigidbody::SetConstraints(int32_t constraints)
{
    if (constraints == m_Constraints)
        return;
    // True when any flag is removed: going from 6 to 2 gives 6 & ~2 = 4, so the body wakes and can
    // use the freed axis. Going from 2 to 6 gives 0, and no wake is needed.
    if ((m_Constraints & ~constraints) != 0)
        WakeUpIfDynamic();
    m_Constraints = constraints;
    UpdateMassDistribution();
}

void Rigidbody::SetCollisionDetectionMode(int32_t mode)
{
    // Compares with the applied copy, not m_CollisionDetection: loading writes that field
    // directly, and comparing with it would hide a mode that has not yet reached the shapes.
    if (mode == m_AppliedCollisionDetection)
        return;
    m_CollisionDetection = m_AppliedCollisionDetection = mode;
    RebuildAttachedColliders();
}

void Rigidbody::SetDetectCollisions(bool detect)
{
    // The same split between wanted and applied value as for the collision detection mode.
    if (detect == m_AppliedDetectCollisions)
        return;
    m_DetectCollisions = m_AppliedDetectCollisions = detect;
    RebuildAttachedColliders();
}

void Rigidbody::SetInterpolation(uint8_t interpolation)
{
    m_Interpolate = interpolation;
    UpdateInterpolationRecord();
}

// Replaces the position of the mass frame and keeps its rotation. From then on the distribution is
// explicit, and UpdateMassDistribution no longer derives it from the shapes. Wheel loads depend on
// the centre, so a vehicle's sprung masses follow.
void Rigidbody::SetCenterOfMass(const Vector3f& position)
{
    if (RefuseNonFinite(IsFinite(position), "centre of mass") || m_Actor == nullptr)
        return;
    PhysicsKit::Transform centre = m_Actor->getCMassLocalPose();
    centre.p = ToKit(position);
    m_Actor->setCMassLocalPose(centre);
    m_ImplicitMassDistribution = false;
    if (m_KitVehicle != nullptr)
        UpdateVehicleSprungMasses(*m_KitVehicle, m_Mass);
}

Vector3f Rigidbody::GetCenterOfMass() const
{
    return m_Actor != nullptr ? FromKit(m_Actor->getCMassLocalPose().p) : Vector3f(0.0f, 0.0f, 0.0f);
}

void Rigidbody::SetInertiaTensorRotation(const Quaternionf& rotation)
{
    if (!IsUnitQuaternion(rotation))
    {
        ErrorStringObject(kNotUnitQuaternion, GetInstanceID());
        return;
    }
    m_ImplicitMassDistribution = false;
    if (m_Actor == nullptr)
        return;
    PhysicsKit::Transform centre = m_Actor->getCMassLocalPose();
    centre.q = ToKit(NormalizeSafe(rotation));
    m_Actor->setCMassLocalPose(centre);
    if (m_KitVehicle != nullptr)
        UpdateVehicleSprungMasses(*m_KitVehicle, m_Mass);
}

void Rigidbody::SetInertiaTensor(const Vector3f& tensor)
{
    if (RefuseNonFinite(IsFinite(tensor), "inertia tensor"))
        return;
    m_ImplicitMassDistribution = false;
    if (!(tensor.x > kRigidbodyFloatEpsilon && tensor.y > kRigidbodyFloatEpsilon && tensor.z > kRigidbodyFloatEpsilon))
    {
        ErrorStringObject("Inertia tensor must be larger then zero in all coordinates.", GetInstanceID());
        return;
    }
    if (m_Actor != nullptr)
        m_Actor->setMassSpaceInertiaTensor(ToKit(tensor));
}

Vector3f Rigidbody::GetInertiaTensor() const
{
    return m_Actor != nullptr ? FromKit(m_Actor->getMassSpaceInertiaTensor()) : Vector3f(1.0f, 1.0f, 1.0f);
}

// Frozen position axes are zeroed before the kit sees them, so a caller cannot set a frozen body
// moving along them.
void Rigidbody::SetVelocity(const Vector3f& velocity)
{
    if (RefuseNonFinite(IsFinite(velocity), "velocity") || m_Actor == nullptr)
        return;
    m_Actor->setLinearVelocity(ToKit(WithoutFrozenAxes(velocity, m_Constraints, kFreezePositionX)), true);
}

Vector3f Rigidbody::GetVelocity() const
{
    return m_Actor != nullptr ? FromKit(m_Actor->getLinearVelocity()) : Vector3f(0.0f, 0.0f, 0.0f);
}

void Rigidbody::SetAngularVelocity(const Vector3f& velocity)
{
    if (RefuseNonFinite(IsFinite(velocity), "angular velocity") || m_Actor == nullptr)
        return;
    m_Actor->setAngularVelocity(ToKit(WithoutFrozenAxes(velocity, m_Constraints, kFreezeRotationX)), true);
}

Vector3f Rigidbody::GetAngularVelocity() const
{
    return m_Actor != nullptr ? FromKit(m_Actor->getAngularVelocity()) : Vector3f(0.0f, 0.0f, 0.0f);
}

Vector3f Rigidbody::GetPosition() const
{
    return m_Actor != nullptr ? FromKit(m_Actor->getGlobalPose().p) : Vector3f(0.0f, 0.0f, 0.0f);
}

Quaternionf Rigidbody::GetRotation() const
{
    return m_Actor != nullptr ? FromKit(m_Actor->getGlobalPose().q) : Quaternionf::Identity();
}

// Tests only m_InScene, so the caller must have checked that an actor exists.
void Rigidbody::SetKinematicTargetPosition(const Vector3f& position)
{
    if (!m_InScene)
        return;
    PhysicsKit::Transform target;
    // Starting from a pending target keeps the other half of the pose: a position set after a
    // rotation, before the next step, does not undo that rotation. With no target pending, the
    // current pose fills in.
    if (!m_Actor->getKinematicTarget(target))
        target = m_Actor->getGlobalPose();
    target.p = ToKit(position);
    m_Actor->setKinematicTarget(target);
}

void Rigidbody::SetKinematicTargetRotation(const Quaternionf& rotation)
{
    if (!m_InScene)
        return;
    PhysicsKit::Transform target;
    if (!m_Actor->getKinematicTarget(target))
        target = m_Actor->getGlobalPose();
    target.q = ToKit(rotation);
    m_Actor->setKinematicTarget(target);
}

// Jumps to the position at once, unlike MovePosition, which gives a kinematic body only a target.
// A kinematic body gets target and pose together, so the next step does not carry it back to an
// older target.
void Rigidbody::SetPosition(const Vector3f& position)
{
    if (RefuseNonFinite(IsFinite(position), "position") || m_Actor == nullptr)
        return;
    PhysicsKit::Transform pose = m_Actor->getGlobalPose();
    pose.p = ToKit(position);
    if (IsKinematicBody(*m_Actor))
    {
        SetKinematicTargetPosition(position);
        // The position now comes from a caller, so the body no longer counts as following its
        // transform.
        m_BodyFlags &= ~static_cast<uint32_t>(kTransformDriven);
    }
    else if (m_InterpolationInfo != nullptr)
    {
        // Marks the interpolation record because the body jumped; MovePosition leaves the record
        // unmarked.
        m_InterpolationInfo->disabled = 1;
    }
    m_Actor->setGlobalPose(pose, true);
}

void Rigidbody::SetRotation(const Quaternionf& rotation)
{
    if (!IsUnitQuaternion(rotation))
    {
        ErrorStringObject(kNotUnitQuaternion, GetInstanceID());
        return;
    }
    if (m_Actor == nullptr)
        return;
    // Accepted rotations may be off unit length by up to 0.01; the kit gets the unit one.
    const Quaternionf unit = NormalizeSafe(rotation);
    PhysicsKit::Transform pose = m_Actor->getGlobalPose();
    pose.q = ToKit(unit);
    if (IsKinematicBody(*m_Actor))
    {
        SetKinematicTargetRotation(unit);
        m_BodyFlags &= ~static_cast<uint32_t>(kTransformDriven);
    }
    else if (m_InterpolationInfo != nullptr)
    {
        m_InterpolationInfo->disabled = 1;
    }
    m_Actor->setGlobalPose(pose, true);
}

// A kinematic body is given a target and returns without its pose being written, leaving the move
// to the simulation step. A dynamic body has its pose set directly.
void Rigidbody::MovePosition(const Vector3f& position)
{
    if (RefuseNonFinite(IsFinite(position), "position") || m_Actor == nullptr)
        return;
    if (IsKinematicBody(*m_Actor))
    {
        SetKinematicTargetPosition(position);
        m_BodyFlags &= ~static_cast<uint32_t>(kTransformDriven);
        return;
    }
    PhysicsKit::Transform pose = m_Actor->getGlobalPose();
    pose.p = ToKit(position);
    m_Actor->setGlobalPose(pose, true);
}

void Rigidbody::MoveRotation(const Quaternionf& rotation)
{
    if (!IsUnitQuaternion(rotation))
    {
        ErrorStringObject(kNotUnitQuaternion, GetInstanceID());
        return;
    }
    if (m_Actor == nullptr)
        return;
    // Normalised for the same reason as in SetRotation.
    const Quaternionf unit = NormalizeSafe(rotation);
    if (IsKinematicBody(*m_Actor))
    {
        SetKinematicTargetRotation(unit);
        m_BodyFlags &= ~static_cast<uint32_t>(kTransformDriven);
        return;
    }
    PhysicsKit::Transform pose = m_Actor->getGlobalPose();
    pose.q = ToKit(unit);
    m_Actor->setGlobalPose(pose, true);
}

void Rigidbody::AddForce(const Vector3f& force, int32_t mode)
{
    if (RefuseNonFinite(IsFinite(force), "force"))
        return;
    // Forces need a dynamic body in the scene; for a stand-by or kinematic one the call does
    // nothing. A zero force stops here and never reaches the kit.
    if (!m_InScene || m_Actor == nullptr || force == Vector3f(0.0f, 0.0f, 0.0f) || IsKinematicBody(*m_Actor))
        return;
    Vector3f converted = force;
    PhysicsKit::ForceMode kitMode = PhysicsKit::ForceMode::eFORCE;
    ConvertForceMode(m_Mass, mode, converted, kitMode);
    m_Actor->addForce(ToKit(converted), kitMode, true);
}

void Rigidbody::WakeUpIfDynamic()
{
    // The scene test matters because setters also run on stand-by actors and from Create, before
    // the new actor has been added to the scene.
    if (m_Actor != nullptr && m_Actor->getConcreteType() == PhysicsKit::ActorType::eRIGID_DYNAMIC && !IsKinematicBody(*m_Actor) && m_Actor->getScene() != nullptr)
        m_Actor->wakeUp();
}

// ---- Mass distribution and constraints

void Rigidbody::UpdateMassDistribution()
{
    if (m_Actor == nullptr)
        return;
    if (IsKinematicBody(*m_Actor))
    {
        // A kinematic body is not moved by forces, so its mass is enough. SetIsKinematic calls
        // this method again when the body turns dynamic, and the rest is computed then.
        m_Actor->setMass(m_Mass);
        return;
    }
    if (!m_ImplicitMassDistribution)
        return;
    bool anySolid = false;
    const uint32_t count = m_Actor->getNbShapes();
    PhysicsKit::Shape* batch[8];
    // Stops at the first batch that holds a shape which is not a trigger, as one is enough to
    // decide.
    for (uint32_t start = 0; start < count && !anySolid; start += 8)
    {
        const uint32_t got = m_Actor->getShapes(batch, 8, start);
        for (uint32_t i = 0; i < got; ++i)
            anySolid = anySolid || (batch[i]->getFlags() & PhysicsKit::eTRIGGER_SHAPE) == 0;
    }
    if (anySolid)
    {
        PhysicsKit::SetMassAndUpdateInertia(*m_Actor, m_Mass, nullptr, false);
    }
    else
    {
        // Triggers carry no mass of their own: the body weighs its mass at its origin.
        m_Actor->setMass(m_Mass);
        PhysicsKit::Transform centre = m_Actor->getCMassLocalPose();
        centre.p = PhysicsKit::Vec3{ 0.0f, 0.0f, 0.0f };
        m_Actor->setCMassLocalPose(centre);
        m_Actor->setMassSpaceInertiaTensor(PhysicsKit::Vec3{ 1.0f, 1.0f, 1.0f });
    }
    // Comes after the tensor is written, since the calculation above overwrites any axes zeroed
    // earlier. That is also how an implicit distribution gets a freed axis its inertia back.
    if (m_Constraints != 0)
        ApplyConstraints();
    if (m_KitVehicle != nullptr)
        UpdateVehicleSprungMasses(*m_KitVehicle, m_Mass);
}

void Rigidbody::ApplyConstraints()
{
    if (m_Actor == nullptr)
        return;
    const bool kinematic = IsKinematicBody(*m_Actor);
    const Transform& transform = GetTransformRef();
    const Vector3f transformPosition = transform.GetPosition();
    const Quaternionf transformRotation = transform.GetRotation();
    const PhysicsKit::Transform centre = m_Actor->getCMassLocalPose();
    PhysicsKit::Transform pose = m_Actor->getGlobalPose();
    const Quaternionf poseRotation = FromKit(pose.q);
    Vector3f velocity = FromKit(m_Actor->getLinearVelocity());

    // Both points are the centre of mass in world space, first as the transform places it, then as
    // the actor does. Frozen axes are restored on the centre rather than the origin, because the
    // centre is what the body turns about.
    Vector3f fromTransform = transformPosition + RotateVectorByQuat(transformRotation, FromKit(centre.p));
    Vector3f corrected = FromKit(pose.p) + RotateVectorByQuat(poseRotation, FromKit(centre.p));
    for (int axis = 0; axis < 3; ++axis)
        if ((m_Constraints & (kFreezePositionX << axis)) != 0)
        {
            Axis(corrected, axis) = Axis(fromTransform, axis);
            Axis(velocity, axis) = 0.0f;
        }
    if (!kinematic)
        m_Actor->setLinearVelocity(ToKit(velocity), false);

    if ((m_Constraints & kFreezeRotation) != 0)
    {
        // The tensor is expressed in the mass frame, so the angular velocity is brought into that
        // frame before an axis is zeroed and turned back to world space afterwards.
        const Quaternionf massFrame = poseRotation * FromKit(centre.q);
        Vector3f angular = RotateVectorByQuat(Inverse(massFrame), FromKit(m_Actor->getAngularVelocity()));
        Vector3f inertia = FromKit(m_Actor->getMassSpaceInertiaTensor());
        bool changed = false;
        for (int axis = 0; axis < 3; ++axis)
            if ((m_Constraints & (kFreezeRotationX << axis)) != 0 && Axis(inertia, axis) > 0.0f)
            {
                // Zero inertia is infinite inertia to the kit: the axis no longer turns.
                Axis(inertia, axis) = 0.0f;
                Axis(angular, axis) = 0.0f;
                changed = true;
            }
        if (changed)
        {
            m_Actor->setMassSpaceInertiaTensor(ToKit(inertia));
            if (!kinematic)
                m_Actor->setAngularVelocity(ToKit(RotateVectorByQuat(massFrame, angular)), true);
        }
    }
    // Turns the corrected centre back into an origin. With no rotation, centre (0, 1, 0),
    // transform at (0, 5, 0) and actor at (2, 4.7, 0), freezing y changes the centre from (2, 5.7,
    // 0) to (2, 6, 0), so the actor lands at (2, 5, 0).
    pose.p = ToKit(corrected - RotateVectorByQuat(poseRotation, FromKit(centre.p)));
    m_Actor->setGlobalPose(pose, false);
}

// ---- Messages

void Rigidbody::TransformChanged(int32_t mask)
{
    if (m_Actor == nullptr)
        return;
    const bool kinematic = IsKinematicBody(*m_Actor);
    const PhysicsManager* manager = GetPhysicsManagerPtr();
    // While collider notifications are off, an awake dynamic body ignores transform changes.
    // Kinematic and sleeping bodies still take them.
    if (manager != nullptr && !manager->GetColliderNotifications() && !kinematic && !m_Actor->isSleeping())
        return;
    const uint32_t bits = static_cast<uint32_t>(mask);
    const Transform& transform = GetTransformRef();
    const bool position = (bits & kPositionChanged) != 0;
    const bool rotation = (bits & kRotationChanged) != 0;
    // A scale change takes the whole pose from the transform. A change of position or rotation
    // alone replaces only that part and keeps the actor's own value for the other.
    const bool whole = (position && rotation) || (bits & kScaleChanged) != 0;
    PhysicsKit::Transform pose = m_Actor->getGlobalPose();
    if (whole)
        pose = KitPose(transform.GetPosition(), transform.GetRotation());
    else if (rotation)
        pose.q = ToKit(transform.GetRotation());
    else if (position)
        pose.p = ToKit(transform.GetPosition());
    else
        return;

    if (!kinematic)
    {
        m_Actor->setGlobalPose(pose, true);
        if (m_InterpolationInfo != nullptr)
            m_InterpolationInfo->disabled = 1;
        return;
    }
    // A change carrying this bit leaves the actor's pose as it is; only the kinematic target is
    // updated below.
    if ((bits & kChangedByPhysics) == 0)
        m_Actor->setGlobalPose(pose, true);
    if (whole)
    {
        if (m_InScene)
            m_Actor->setKinematicTarget(pose);
    }
    else if (rotation)
    {
        // Goes through the helper so that a pending target position is kept. Both helpers do
        // nothing for a body outside the scene.
        SetKinematicTargetRotation(FromKit(pose.q));
    }
    else
    {
        SetKinematicTargetPosition(FromKit(pose.p));
    }
    m_BodyFlags |= kTransformDriven;
}

void Rigidbody::ApplyRootMotion(RootMotionData& motion)
{
    // The didApply mark makes the motion count once, however many receivers see the same data.
    if (m_Actor == nullptr || motion.didApply)
        return;
    if (!IsKinematicBody(*m_Actor))
    {
        const Quaternionf rotation = FromKit(m_Actor->getGlobalPose().q);
        const Quaternionf inverse = Inverse(rotation);
        const TimeManager* time = GetTimeManagerPtr();
        const float inverseDelta = time != nullptr ? time->GetInvDeltaTime() : 0.0f;
        // Dividing the step's movement by the frame time gives a velocity: 0.1 units at an inverse
        // delta of 50 is 5 units per second. It is turned into the body's own space, where y can
        // be blended separately.
        const Vector3f a = RotateVectorByQuat(inverse, motion.deltaPosition * inverseDelta);
        const Vector3f v = RotateVectorByQuat(inverse, FromKit(m_Actor->getLinearVelocity()));
        const float g = motion.gravityWeight;
        // The local x and z come from the animation; y is mixed by gravityWeight. With g = 0.25, a
        // body speed of -4 and an animated speed of 2, y becomes 0.25 * -4 + 0.75 * 2 = 0.5. With
        // g = 1 the body keeps its own vertical speed.
        const Vector3f velocity = RotateVectorByQuat(rotation, Vector3f(a.x, g * v.y + (1.0f - g) * a.y, a.z));
        if ((m_Actor->getActorFlags() & PhysicsKit::eDISABLE_GRAVITY) == 0)
        {
            const PhysicsManager* manager = GetPhysicsManagerPtr();
            const Vector3f gravity = manager != nullptr ? manager->GetGravity() : Vector3f(0.0f, -9.81f, 0.0f);
            AddForce(gravity * -(1.0f - g), 0);
        }
        SetVelocity(velocity);
        MoveRotation(motion.targetRotation);
    }
    else
    {
        // A kinematic body has no velocity to steer, so the movement is added to its current pose
        // directly.
        SetPosition(FromKit(m_Actor->getGlobalPose().p) + motion.deltaPosition);
        SetRotation(motion.targetRotation);
    }
    motion.didApply = true;
}
