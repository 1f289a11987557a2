// The collider base: the choice of actor, the shape's flags, material and filter data, the filter
// handle table, the message handlers and the shape's life.
#include "Runtime/Physics/Collider.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "Runtime/Core/BaseClasses/ClassRegistration.h"
#include "Runtime/Core/Destroy/DestroyObject.h"
#include "Runtime/Core/GameObject/ComponentTransfer.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/GameObject/MessageData.h"
#include "Runtime/Core/GameObject/MessageIdentifier.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/QuaternionConversion.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Physics/KitMath.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PhysicsModule.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Physics/VehicleSupport.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"

namespace
{
    // Filter word 1 is 32 bits wide; a pointer may not fit, so shapes carry an index into this
    // table instead. Slot i holds handle i + 1; 0 names nothing. Freed slots are reused.
    std::vector<Collider*> s_HandleSlots;
    std::vector<uint32_t> s_FreeHandles;

    // Takes the most recently freed handle first, so the table grows only when no freed slot is
    // left. CreateShape calls this once for a new shape and DestroyShape gives the handle back.
    uint32_t AllocateHandle(Collider* collider)
    {
        if (!s_FreeHandles.empty())
        {
            const uint32_t handle = s_FreeHandles.back();
            s_FreeHandles.pop_back();
            s_HandleSlots[handle - 1] = collider;
            return handle;
        }
        s_HandleSlots.push_back(collider);
        // The size after the push is the new handle: the first collider lands in slot 0 and gets
        // 1, the fourth lands in slot 3 and gets 4.
        return static_cast<uint32_t>(s_HandleSlots.size());
    }

    void FreeHandle(uint32_t handle)
    {
        // Handle 0 has no slot; without this test the index handle - 1 would wrap around to a huge
        // number.
        if (handle == 0 || handle > s_HandleSlots.size())
            return;
        // The slot is cleared at once, so FromFilterHandle answers null for this handle until
        // AllocateHandle gives it out again.
        s_HandleSlots[handle - 1] = nullptr;
        s_FreeHandles.push_back(handle);
    }

    bool IsTriangleGeometry(PhysicsKit::GeometryType type)
    {
        return type == PhysicsKit::GeometryType::eTRIANGLEMESH || type == PhysicsKit::GeometryType::eHEIGHTFIELD;
    }

    bool IsKinematicActor(const PhysicsKit::RigidActor& actor)
    {
        // The type test must come before the cast, because only a dynamic actor has rigid body
        // flags to read.
        if (actor.getConcreteType() != PhysicsKit::ActorType::eRIGID_DYNAMIC)
            return false;
        return (static_cast<const PhysicsKit::RigidDynamic&>(actor).getRigidBodyFlags() & PhysicsKit::eKINEMATIC) != 0;
    }

    // Null means the actor is the static one that CreateWithGeometry made for a single collider.
    // DestroyShape, GetRigidbody and SupportedMessagesDidChange all tell the two kinds of actor
    // apart this way.
    Rigidbody* RigidbodyOfActor(const PhysicsKit::RigidActor& actor)
    {
        return static_cast<Rigidbody*>(actor.userData);
    }

    void HandleLayersChanged(Component* receiver, int32_t, MessageData&)
    {
        static_cast<Collider*>(receiver)->UpdateLayer();
    }

    void HandleForceRecreate(Component* receiver, int32_t, MessageData&)
    {
        static_cast<Collider*>(receiver)->ForceRecreate();
    }

    void HandleTransformChanged(Component* receiver, int32_t, MessageData& data)
    {
        // Off while the step writes simulated poses: those must not be pushed back into the kit.
        const PhysicsManager* manager = GetPhysicsManagerPtr();
        if (manager != nullptr && !manager->GetColliderNotifications())
            return;
        static_cast<Collider*>(receiver)->TransformChanged(data.GetData<int32_t>());
    }
}

uint32_t ContactReportFlags(uint32_t supportedMessages)
{
    // Bit 0 is tested first, so a mask of 3 gives 0x21C00 and not 0x21400. Neither result has a
    // bit in the low byte, which lets callers combine it with the layer by a plain OR.
    if ((supportedMessages & 1u) != 0)
        return 0x21C00u;
    if ((supportedMessages & 2u) != 0)
        return 0x21400u;
    return 0;
}

Collider* Collider::FromFilterHandle(uint32_t handle)
{
    // The range test covers handles that were never given out, and a freed slot answers null by
    // itself.
    return handle != 0 && handle <= s_HandleSlots.size() ? s_HandleSlots[handle - 1] : nullptr;
}

Collider::Collider(MemLabelId label)
    : Component(label)
    , m_Shape(nullptr)
    , m_Handle(0)
    , m_IsTrigger(false)
    , m_Enabled(true)
    , m_ContactOffset(0.0f)
{
    if (const PhysicsManager* manager = GetPhysicsManagerPtr())
        m_ContactOffset = manager->GetDefaultContactOffset();
}

Collider::~Collider() = default;

int32_t Collider::GetClassIDVirtual() const
{
    return kClassID;
}

// Repeats the steps of Deactivate for a collider that is destroyed without one. After a Deactivate
// they find nothing left to do: DestroyShape returns on a null shape and the ignore list is empty.
// Other colliders hold plain pointers to this one in their lists, so those must go before the
// object does.
void Collider::CleanupBeforeDestroy()
{
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->ForgetTriggerPairsOfCollider(*this);
    DestroyShape();
    ForgetIgnoredColliders();
    Super::CleanupBeforeDestroy();
}

void Collider::InitializeClass()
{
    GameObject::RegisterMessageHandler(kClassID, kLayersChanged, HandleLayersChanged, kLayersChanged.parameterClassID);
    GameObject::RegisterMessageHandler(kClassID, kForceRecreateCollider, HandleForceRecreate, kForceRecreateCollider.parameterClassID);
    // HandleTransformChanged reads its payload as an int32_t, so the handler is registered with
    // the int parameter type.
    GameObject::RegisterMessageHandler(kClassID, kTransformChanged, HandleTransformChanged, kMessageParameterInt);
}

// The order of the calls is the order of the fields in the data. A class that refuses a material
// or a trigger has no such field at all, so changing what SupportsMaterial or SupportsTrigger
// returns also changes the layout of its data.
template<class TransferFunction>
void Collider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if (SupportsMaterial())
        transfer.Transfer(m_Material, "m_Material", 0x800);
    if (SupportsTrigger())
        transfer.Transfer(m_IsTrigger, "m_IsTrigger", 0x800);
    transfer.Transfer(m_Enabled, "m_Enabled", kHideInEditorMask | kEditorDisplaysCheckBoxMask);
    transfer.Align();
}

// The template body is visible only in this source file, so each transfer type that serializes a
// collider needs its own instantiation here.
template void Collider::Transfer(BinaryWriteTransfer&);
template void Collider::Transfer(BinaryReadTransfer&);
template void Collider::Transfer(SwappedBinaryReadTransfer&);
template void Collider::Transfer(RemapPPtrsTransfer&);
template void Collider::Transfer(TypeTreeTransfer&);
template void Collider::Transfer(ConvertingReadTransfer&);

// Brings the shape in line with freshly loaded fields. An existing shape is updated in place, a
// missing one is built by CreateIfNeeded, and an inactive or disabled collider loses its shape.
void Collider::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    GameObject* owner = GetGameObjectPtr();
    if (owner == nullptr || !owner->IsActiveInHierarchy() || !m_Enabled)
    {
        DestroyShape();
        return;
    }
    if (m_Shape != nullptr)
    {
        if (SupportsMaterial())
            ApplyMaterialToShape();
        // Passing the field back to its own setter looks idle, but loading wrote m_IsTrigger
        // directly and the shape's flags have not followed yet.
        if (SupportsTrigger())
            SetIsTrigger(m_IsTrigger);
    }
    CreateIfNeeded();
    NotifyRigidbodyMassChanged();
}

void Collider::SupportedMessagesDidChange(uint32_t mask)
{
    Super::SupportedMessagesDidChange(mask);
    // Bit 0x200 starts the stay tracking even if the collider has no shape at this moment, since
    // the shape is only tested further down.
    if ((mask & 0x200u) != 0)
        if (PhysicsManager* manager = GetPhysicsManagerPtr())
            manager->StartTriggerStayForCollider(*this);
    // A rigidbody rewrites the report flags of every shape it carries.
    if (m_Shape == nullptr || RigidbodyOfActor(*m_Shape->getActor()) != nullptr)
        return;
    PhysicsKit::FilterData data = m_Shape->getSimulationFilterData();
    // Keeps the layer in the low byte and replaces everything above it. With layer 8 and a mask of
    // 1, word 0 becomes 0x21C08.
    data.word0 = (data.word0 & 0xFFu) | ContactReportFlags(mask);
    m_Shape->setSimulationFilterData(data);
}

void Collider::Deactivate(DeactivateOperation operation)
{
    Super::Deactivate(operation);
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->ForgetTriggerPairsOfCollider(*this);
    DestroyShape();
    ForgetIgnoredColliders();
}

void Collider::SetEnabled(bool enabled)
{
    if (enabled == m_Enabled)
        return;
    // The field must be set before CreateIfNeeded, which reads it: when disabling, the shape is
    // destroyed and none is built; when enabling, a new one is built if the object is active.
    m_Enabled = enabled;
    DestroyShape();
    CreateIfNeeded();
}

void Collider::SetIsTrigger(bool trigger)
{
    m_IsTrigger = trigger;
    if (m_Shape == nullptr)
        return;
    // The current flags go in so that bits outside the three that ComputeShapeFlags decides, such
    // as visualization, survive the switch.
    m_Shape->setFlags(ComputeShapeFlags(m_Shape->getFlags()));
    NotifyRigidbodyMassChanged();
}

void Collider::SetMaterial(int32_t materialInstanceID)
{
    if (!SupportsMaterial())
        ErrorStringObject(Format("Setting the Material property is not supported for Colliders of type %s.", GetClassName()), GetInstanceID());
    m_Material.instanceID = materialInstanceID;
    if (m_Shape != nullptr)
        ApplyMaterialToShape();
}

void Collider::ApplyMaterialToShape()
{
    // No physics material class is registered, so no reference has a kit material of its own.
    PhysicsKit::Material* material = GetKitMaterial(0);
    // Without a kit material the shape keeps the one it was created with.
    if (material != nullptr)
        m_Shape->setMaterials(&material, 1);
}

Rigidbody* Collider::GetRigidbody() const
{
    // Tells which body the shape hangs on now. FindNewAttachedRigidbody tells which one it should
    // hang on, and TransformChanged compares the two.
    return m_Shape != nullptr ? RigidbodyOfActor(*m_Shape->getActor()) : nullptr;
}

Transform& Collider::GetTransformRef() const
{
    return *static_cast<Transform*>(GetGameObject().GetTransformPtr());
}

AABB Collider::GetBounds() const
{
    // Without a shape the answer is a box of no size at the transform's position, so callers need
    // no special case.
    if (m_Shape == nullptr)
        return AABB(GetTransformRef().GetPosition(), Vector3f(0.0f, 0.0f, 0.0f));
    // The shape's local pose is relative to its actor, so the actor's pose comes first in the
    // product. For a static collider the local pose is left alone and the actor's pose carries
    // everything.
    const PhysicsKit::Transform pose = KitPoseProduct(m_Shape->getActor()->getGlobalPose(), m_Shape->getLocalPose());
    PhysicsKit::Vec3 low, high;
    PhysicsKit::GetWorldBounds(m_Shape->getGeometry(), pose, 1.0f, low, high);
    AABB bounds;
    bounds.SetMinMax(FromKit(low), FromKit(high));
    return bounds;
}

// Ends the shape's life and leaves shape and handle at null and 0 together. A call without a shape
// does nothing.
void Collider::DestroyShape()
{
    if (m_Shape == nullptr)
        return;
    // Must run while m_Shape still points to a live shape; the actor is fetched from it for the
    // same reason, before the shape is detached.
    ForgetVehicleWheelShape(m_Shape);
    PhysicsKit::RigidActor* actor = m_Shape->getActor();
    // A rigidbody's actor may carry other shapes and belongs to the body, so only this shape is
    // taken off. A static actor was made for this shape alone and is released along with it.
    if (RigidbodyOfActor(*actor) != nullptr)
        actor->detachShape(*m_Shape, true);
    else
        actor->release();
    m_Shape = nullptr;
    FreeHandle(m_Handle);
    m_Handle = 0;
}

// Does nothing without a shape, so a disabled or inactive collider stays without one. The body is
// searched for again inside Create, which is how a changed hierarchy takes effect.
void Collider::Recreate()
{
    if (m_Shape == nullptr)
        return;
    DestroyShape();
    Create(nullptr);
}

// Returns the existing shape untouched or tries to build one. The result is still null when the
// collider is disabled or inactive, or when the kit could not create the shape.
PhysicsKit::Shape* Collider::CreateIfNeeded()
{
    GameObject* owner = GetGameObjectPtr();
    if (m_Shape == nullptr && owner != nullptr && owner->IsActiveInHierarchy() && m_Enabled)
        Create(nullptr);
    return m_Shape;
}

// Unlike CreateIfNeeded, this calls Create whether or not a shape exists, and it can name a
// rigidbody that the search for an actor must pass over.
void Collider::CreateIfActive(Rigidbody* ignoreRigidbody)
{
    GameObject* owner = GetGameObjectPtr();
    if (owner != nullptr && owner->IsActiveInHierarchy() && m_Enabled)
        Create(ignoreRigidbody);
}

void Collider::ForceRecreate()
{
    CreateIfActive(nullptr);
}

Matrix4x4f Collider::GetWorldMatrix() const
{
    const Transform& transform = GetTransformRef();
    Matrix4x4f matrix;
    matrix.SetTR(transform.GetPosition(), transform.GetRotation());
    return matrix;
}

Matrix4x4f Collider::GetWorldMatrixWithOffset(const Vector3f& offset) const
{
    const Transform& transform = GetTransformRef();
    Matrix4x4f matrix;
    // The offset is a point in local space, so it goes through the whole transform, while the axes
    // come from the rotation alone.
    matrix.SetTR(transform.TransformPoint(offset), transform.GetRotation());
    return matrix;
}

void Collider::TransformChanged(int32_t mask)
{
    // Only a change of parent can put the collider under another rigidbody here; other bits of the
    // mask are left to overrides.
    if ((mask & kParentChanged) == 0 || m_Shape == nullptr)
        return;
    // Moving between two parents below the same rigidbody gives the same answer on both sides, and
    // the shape is kept.
    if (FindNewAttachedRigidbody(nullptr) != GetRigidbody())
        Recreate();
}

// Moves the whole actor, so it is meant for a collider with a static actor of its own, and it
// needs a shape. CreateWithGeometry calls it only on that path.
void Collider::SetStaticPose()
{
    const Transform& transform = GetTransformRef();
    m_Shape->getActor()->setGlobalPose(KitPose(transform.GetPosition(), transform.GetRotation()), true);
}

void Collider::SetStaticPoseWithOffset(const Vector3f& offset)
{
    const Transform& transform = GetTransformRef();
    m_Shape->getActor()->setGlobalPose(KitPose(transform.TransformPoint(offset), transform.GetRotation()), true);
}

// The ignored rigidbody is stepped over, not treated as the end of the search. With body A on this
// object and body B on its parent, ignoring A yields B. Null means the collider needs a static
// actor.
Rigidbody* Collider::FindNewAttachedRigidbody(Rigidbody* ignoreRigidbody) const
{
    GameObject* owner = GetGameObjectPtr();
    if (owner == nullptr)
        return nullptr;
    Rigidbody* own = static_cast<Rigidbody*>(owner->FindComponentExact(Rigidbody::kClassID));
    if (own != nullptr && own != ignoreRigidbody && owner->IsActive())
        return own;
    for (Transform* ancestor = GetTransformRef().GetParent(); ancestor != nullptr; ancestor = ancestor->GetParent())
    {
        GameObject* above = ancestor->GetGameObjectPtr();
        // An ancestor without a game object does not end the walk; the search goes on above it.
        if (above == nullptr)
            continue;
        Rigidbody* body = static_cast<Rigidbody*>(above->FindComponentExact(Rigidbody::kClassID));
        if (body != nullptr && body != ignoreRigidbody && above->IsActiveInHierarchy())
            return body;
    }
    return nullptr;
}

bool Collider::GetRelativeMatrix(const Transform& rigidbodyTransform, Matrix4x4f& out) const
{
    // Computes the inverse of the body's frame times the collider's frame. With no rotation, a
    // body at x = 10 and a collider at x = 12 give a translation of x = 2, which becomes the
    // shape's local pose.
    MultiplyMatrices3x4(rigidbodyTransform.GetWorldToLocalMatrixNoScale(), GetWorldMatrix(), out);
    // Checks the twelve values that hold rotation and translation. On false, CreateWithGeometry
    // skips setting the local pose, so no NaN reaches the kit.
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 4; ++column)
            if (!std::isfinite(out.Get(row, column)))
            {
                ErrorStringObject("Infinity or NaN floating point numbers appear when calculating the transform matrix for a Collider. " + GetSceneHierarchyPathText(const_cast<Collider*>(this)), GetInstanceID());
                return false;
            }
    return true;
}

uint32_t Collider::ComputeShapeFlags(uint32_t flags) const
{
    // These three bits are decided anew below; all others pass through as they came.
    flags &= ~static_cast<uint32_t>(PhysicsKit::eSIMULATION_SHAPE | PhysicsKit::eSCENE_QUERY_SHAPE | PhysicsKit::eTRIGGER_SHAPE);
    // A trigger never gets the simulation flag, whatever its geometry or actor, so the triangle
    // test is not needed for it.
    if (m_IsTrigger)
        return flags | PhysicsKit::eSCENE_QUERY_SHAPE | PhysicsKit::eTRIGGER_SHAPE;
    // The solver cannot move a body on a triangle surface; such a shape only answers queries.
    bool simulate = true;
    // The actor's type can only be judged through an existing shape, which is why CreateShape
    // assigns m_Shape before it asks for the flags. A kinematic body keeps simulation even with
    // triangle geometry.
    if (m_Shape != nullptr)
    {
        const PhysicsKit::RigidActor& actor = *m_Shape->getActor();
        if (actor.getConcreteType() == PhysicsKit::ActorType::eRIGID_DYNAMIC && !IsKinematicActor(actor) && IsTriangleGeometry(m_Shape->getGeometryType()))
            simulate = false;
    }
    return flags | PhysicsKit::eSCENE_QUERY_SHAPE | (simulate ? PhysicsKit::eSIMULATION_SHAPE : 0u);
}

// Finds the actor for the geometry and attaches a shape to it. With a rigidbody the shape is
// placed relative to the body; otherwise a static actor is created, placed and added to the scene.
// On failure m_Shape is not assigned.
void Collider::CreateWithGeometry(const PhysicsKit::Geometry& geometry, Rigidbody* ignoreRigidbody)
{
    // While the kit is down no collider has a shape.
    PhysicsKit::Physics* physics = GetPhysicsKit();
    PhysicsKit::Scene* scene = GetPhysicsScene();
    if (physics == nullptr || scene == nullptr)
        return;
    const char* const kNoActor = "Could not create actor. Maybe you are using too many colliders or rigidbodies in your scene?";
    Rigidbody* body = FindNewAttachedRigidbody(ignoreRigidbody);
    if (body != nullptr)
    {
        // The body may not have its actor yet, so it is asked to create one before GetActor is
        // read.
        body->Create(true);
        PhysicsKit::RigidDynamic* actor = body->GetActor();
        if (actor == nullptr)
        {
            ErrorStringObject(kNoActor, GetInstanceID());
            return;
        }
        const int32_t mode = body->GetCollisionDetectionMode();
        // Detection modes 1 and 2 turn continuous detection on for the whole actor; any other mode
        // turns it off. CreateShape puts the finer distinction between 1 and 2 into the filter
        // data.
        actor->setRigidBodyFlag(PhysicsKit::eENABLE_CCD, mode == 1 || mode == 2);
        CreateShape(geometry, *actor, mode, !body->GetDetectCollisions());
        if (m_Shape == nullptr)
            return;
        Matrix4x4f relative;
        const Transform& bodyTransform = *static_cast<Transform*>(body->GetGameObject().GetTransformPtr());
        if (GetRelativeMatrix(bodyTransform, relative))
            m_Shape->setLocalPose(KitPose(relative.GetPosition(), Matrix4x4ToQuaternion(relative)));
        // Passing the current mass back keeps the total and only recomputes how it is spread over
        // the shapes. Triggers, and triangle shapes on a moving body, lack the simulation flag and
        // do not start this.
        if (body->GetImplicitMassDistribution() && (m_Shape->getFlags() & PhysicsKit::eSIMULATION_SHAPE) != 0 && !IsKinematicActor(*actor))
            PhysicsKit::SetMassAndUpdateInertia(*actor, actor->getMass(), nullptr, false);
        body->NotifyVehicleShapesChanged();
        return;
    }
    PhysicsKit::RigidStatic* actor = physics->createRigidStatic(PhysicsKit::Transform());
    if (actor == nullptr)
    {
        ErrorStringObject(kNoActor, GetInstanceID());
        return;
    }
    // The null marks the actor as the collider's own; DestroyShape relies on it to release the
    // actor.
    actor->userData = nullptr;
    CreateShape(geometry, *actor, 0, false);
    if (m_Shape == nullptr)
    {
        // An actor without its shape is stored nowhere, so this is the last chance to release it.
        actor->release();
        return;
    }
    // The actor was created at the identity pose and is moved before it joins the scene, so it
    // never takes part in the simulation at the origin.
    SetStaticPose();
    scene->addActor(*actor);
    // Runs last because it needs the shape in place. It writes the report flags and starts stay
    // tracking when the object already listens for it.
    SupportedMessagesDidChange(GetGameObject().GetSupportedMessages());
}

// Creates the shape on the given actor and fills in its flags, filter data and offsets. A missing
// material or a refused shape returns before m_Shape is assigned, which CreateWithGeometry takes
// as the sign of failure.
void Collider::CreateShape(const PhysicsKit::Geometry& geometry, PhysicsKit::RigidActor& actor, int32_t collisionDetection, bool disabled)
{
    PhysicsKit::Material* material = GetKitMaterial(0);
    if (material == nullptr)
        return;
    if (PhysicsKit::Foundation* foundation = GetPhysicsFoundation())
        foundation->setErrorLevel(static_cast<uint32_t>(PhysicsKit::eMASK_ALL));
    PhysicsKit::Shape* shape = actor.createShape(geometry, *material, kShapeFlagsNew);
    if (shape == nullptr)
        return;
    m_Shape = shape;
    shape->userData = this;
    m_Handle = AllocateHandle(this);
    const uint32_t flags = ComputeShapeFlags(kShapeFlagsNew);

    // A contact must be reported if either the collider's object or the rigidbody's object
    // listens, so both masks are merged.
    uint32_t messages = GetGameObject().GetSupportedMessages();
    if (Rigidbody* body = RigidbodyOfActor(actor))
        messages |= body->GetGameObject().GetSupportedMessages();
    const uint32_t word0 = GetGameObject().GetLayer() | ContactReportFlags(messages);
    PhysicsKit::FilterData simulation{ word0, m_Handle, 0, 0 };
    // Mode 2 on a dynamic actor gives 4 | 8 | 2 = 0xE, mode 1 gives 4 | 2 = 6, and a static actor
    // gives 1. Disabled collisions add 0x10.
    simulation.word2 = (collisionDetection == 2 ? (kFilterContinuousStatic | kFilterContinuousDynamic) : collisionDetection == 1 ? kFilterContinuousStatic : 0u)
        | (actor.getConcreteType() == PhysicsKit::ActorType::eRIGID_DYNAMIC ? kFilterDynamicActor : kFilterStaticActor)
        | (disabled ? kFilterCollisionsDisabled : 0u);
    shape->setSimulationFilterData(simulation);
    // Queries get the same layer and handle, but word 2 stays 0: the actor kind and the disabled
    // bit matter only to the simulation.
    shape->setQueryFilterData(PhysicsKit::FilterData{ word0, m_Handle, 0, 0 });
    shape->setFlags(flags);
    shape->setRestOffset(0.0f);
    // Without a manager the offset is 0, which the kit refuses; the shape keeps the kit's own.
    if (m_ContactOffset > 0.0f)
        shape->setContactOffset(m_ContactOffset);
    UpdateDisabledFlag(disabled);
}

// Replaces the layer byte and keeps the report flags above it: 0x21C08 moved to layer 10 becomes
// 0x21C0A. Word 2 is not touched, so the actor kind, continuous and disabled bits survive.
void Collider::UpdateLayer()
{
    if (m_Shape == nullptr)
        return;
    PhysicsKit::FilterData simulation = m_Shape->getSimulationFilterData();
    const uint32_t word0 = GetGameObject().GetLayer() | (simulation.word0 & ~0xFFu);
    simulation.word0 = word0;
    simulation.word1 = m_Handle;
    simulation.word3 = 0;
    PhysicsKit::FilterData query = m_Shape->getQueryFilterData();
    query.word0 = word0;
    query.word1 = m_Handle;
    query.word3 = 0;
    m_Shape->setSimulationFilterData(simulation);
    m_Shape->setQueryFilterData(query);
}

void Collider::UpdateDisabledFlag(bool disabled)
{
    if (m_Shape == nullptr)
        return;
    PhysicsKit::FilterData simulation = m_Shape->getSimulationFilterData();
    // Changes one bit and leaves the rest of word 2 alone. The query data is not written, so a
    // disabled shape can still be found by queries.
    simulation.word2 = disabled ? (simulation.word2 | kFilterCollisionsDisabled) : (simulation.word2 & ~static_cast<uint32_t>(kFilterCollisionsDisabled));
    m_Shape->setSimulationFilterData(simulation);
}

void Collider::NotifyRigidbodyMassChanged()
{
    // A collider on a static actor has no body, and nothing happens.
    if (Rigidbody* body = GetRigidbody())
        body->UpdateMassDistribution();
}

// Writes the pair into both lists or removes it from both, so either collider can be asked. A
// collider paired with itself is refused, which ForgetIgnoredColliders depends on.
void Collider::IgnoreCollision(Collider& other, bool ignore)
{
    if (&other == this)
        return;
    Collider* pair[2][2] = { { this, &other }, { &other, this } };
    bool changed = false;
    for (auto& entry : pair)
    {
        std::vector<Collider*>& set = entry[0]->m_IgnoredColliders;
        // std::less gives a total order even for unrelated pointers, which the plain operator does
        // not promise. Each search of these lists must use the same order.
        auto at = std::lower_bound(set.begin(), set.end(), entry[1], std::less<Collider*>());
        const bool present = at != set.end() && *at == entry[1];
        if (ignore && !present)
            set.insert(at, entry[1]);
        else if (!ignore && present)
            set.erase(at);
        changed = changed || ignore != present;
    }
    // Repeating a setting that both lists already hold changes nothing and spares the filter
    // update.
    if (changed)
        FilterSettingsChanged();
}

bool Collider::IsIgnoring(const Collider& other) const
{
    // Looking in this list alone is enough because IgnoreCollision keeps both sides equal.
    return std::binary_search(m_IgnoredColliders.begin(), m_IgnoredColliders.end(), const_cast<Collider*>(&other), std::less<Collider*>());
}

void Collider::ForgetIgnoredColliders()
{
    // Erasing from the other lists during this loop does not disturb it, because a collider is
    // never in its own list.
    for (Collider* other : m_IgnoredColliders)
    {
        std::vector<Collider*>& set = other->m_IgnoredColliders;
        auto at = std::lower_bound(set.begin(), set.end(), this, std::less<Collider*>());
        if (at != set.end() && *at == this)
            set.erase(at);
    }
    // The test has to come before the clear, or the filter update would never run.
    if (!m_IgnoredColliders.empty())
        FilterSettingsChanged();
    m_IgnoredColliders.clear();
}
