// The box collider: its stored form, its kit box from size and lossy scale, and its pose on the
// actor kept up to date when the size, the centre or the transform change.
#include "Runtime/Physics/BoxCollider.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Core/GameObject/ComponentTransfer.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/GameObject/RendererLocalBounds.h"
#include "Runtime/Core/Math/QuaternionConversion.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Physics/KitMath.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"

namespace
{
    // The smallest half extent GetScaledHalfExtents gives on an axis.
    constexpr float kFloatEpsilon = 1.1920929e-07f;
    constexpr uint32_t kVectorMetaFlags = 0x200000;
    // Set by SetCenter with the position and rotation bits: the body's mass is recomputed.
    constexpr uint32_t kForceMassUpdate = 0x80000000u;
}

ORVIX_IMPLEMENT_OBJECT_TRANSFERS(BoxCollider)

BoxCollider::BoxCollider(MemLabelId label)
    : Collider(label)
    , m_Center(0.0f, 0.0f, 0.0f)
    , m_Size(1.0f, 1.0f, 1.0f)
{
}

BoxCollider::~BoxCollider() = default;

int32_t BoxCollider::GetClassIDVirtual() const
{
    return kClassID;
}

// Version 2 stores the full size, version 1 half of it. Stored extents of (0.5, 1, 2) therefore
// load as a size of (1, 2, 4).
template<class TransferFunction>
void BoxCollider::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    Super::Transfer(transfer);
    bool readSize = false;
    if constexpr (TransferFunction::IsConvertingRead())
    {
        // Older data stores half sizes.
        if (transfer.IsStoredVersionAtMost(1))
        {
            Vector3f extents = m_Size * 0.5f;
            transfer.Transfer(extents, "m_Extents", kVectorMetaFlags);
            // Without m_Extents in the data, m_Size stays as it was and readSize stays false, so
            // the m_Size field below is still tried.
            if (transfer.DidReadLastField())
            {
                m_Size = extents * 2.0f;
                readSize = true;
            }
        }
    }
    if (!readSize)
        transfer.Transfer(m_Size, "m_Size", 0x800 | kVectorMetaFlags);
    transfer.Transfer(m_Center, "m_Center", kVectorMetaFlags);
}

void BoxCollider::AwakeFromLoad(AwakeFromLoadMode mode)
{
    // Loading writes the fields directly, so a shape that already exists has to be brought up to
    // date. The setters push to the kit even when the value is unchanged, which is why passing the
    // members to themselves works.
    if (GetShape() != nullptr)
    {
        SetSize(m_Size);
        SetCenter(m_Center);
    }
    Super::AwakeFromLoad(mode);
}

void BoxCollider::Reset()
{
    // Assigns the members without the setters, so these lines pass nothing on to a shape.
    Super::Reset();
    m_Center = Vector3f(0.0f, 0.0f, 0.0f);
    m_Size = Vector3f(1.0f, 1.0f, 1.0f);
}

void BoxCollider::ResetToDefaults()
{
    Super::ResetToDefaults();
    FitToRendererBounds();
}

void BoxCollider::FitToRendererBounds()
{
    AABB bounds;
    if (GetGameObjectPtr() != nullptr && GetRendererLocalBounds(GetGameObject(), bounds))
    {
        // Bounds hold half sizes, hence the doubling: an extent of (0.5, 1, 2) gives a size of (1,
        // 2, 4).
        SetSize(bounds.m_Extent * 2.0f);
        SetCenter(bounds.m_Center);
        return;
    }
    SetSize(Vector3f(1.0f, 1.0f, 1.0f));
    SetCenter(Vector3f(0.0f, 0.0f, 0.0f));
}

// The comparison guards only the assignment. The geometry is rebuilt on every call with a shape,
// and AwakeFromLoad depends on that. Without a shape the size is just kept for Create to use.
void BoxCollider::SetSize(const Vector3f& size)
{
    if (size != m_Size)
        m_Size = size;
    PhysicsKit::Shape* shape = GetShape();
    if (shape == nullptr)
        return;
    PhysicsKit::Geometry geometry = shape->getGeometry();
    geometry.halfExtents = ToKit(GetScaledHalfExtents(Vector3f(1.0f, 1.0f, 1.0f)));
    shape->setGeometry(geometry);
    NotifyRigidbodyMassChanged();
}

void BoxCollider::SetCenter(const Vector3f& center)
{
    if (center != m_Center)
        m_Center = center;
    // The new centre reaches the kit through the same path as a moved transform. The scale bit is
    // left out because the box keeps its dimensions, and kForceMassUpdate asks for the mass update
    // that a plain move could skip.
    if (GetShape() != nullptr)
        TransformChanged(static_cast<int32_t>(kForceMassUpdate | kPositionChanged | kRotationChanged));
}

// With size (2, 1, 0), lossy scale (-3, 1, 1) and an extra scale of one, the product is (-3, 0.5,
// 0) and the result (3, 0.5, 1.19e-7): mirrored axes turn positive and flat ones get the minimum.
Vector3f BoxCollider::GetScaledHalfExtents(const Vector3f& extraScale) const
{
    const Vector3f scaled = Scale(Scale(m_Size * 0.5f, GetTransformRef().GetLossyScale()), extraScale);
    // A zero size or scale still gives the kit a box it accepts.
    return Vector3f(std::max(std::fabs(scaled.x), kFloatEpsilon), std::max(std::fabs(scaled.y), kFloatEpsilon), std::max(std::fabs(scaled.z), kFloatEpsilon));
}

void BoxCollider::Create(Rigidbody* ignoreRigidbody)
{
    // An existing shape is destroyed first, so a repeated call replaces it.
    if (GetShape() != nullptr)
        DestroyShape();
    CreateWithGeometry(PhysicsKit::Geometry::Box(ToKit(GetScaledHalfExtents(Vector3f(1.0f, 1.0f, 1.0f)))), ignoreRigidbody);
}

// Needs a shape; TransformChanged checks for one before calling. Unlike SetSize it does not report
// a mass change, since TransformChanged does so after the pose is set.
void BoxCollider::ScaleChanged()
{
    PhysicsKit::Shape* shape = GetShape();
    PhysicsKit::Geometry geometry = shape->getGeometry();
    geometry.halfExtents = ToKit(GetScaledHalfExtents(Vector3f(1.0f, 1.0f, 1.0f)));
    shape->setGeometry(geometry);
}

Matrix4x4f BoxCollider::GetWorldMatrix() const
{
    return GetWorldMatrixWithOffset(m_Center);
}

void BoxCollider::SetStaticPose()
{
    SetStaticPoseWithOffset(m_Center);
}

// Takes the pose relative to the rigidbody's transform and needs a shape that is attached to an
// actor.
void BoxCollider::SetShapeLocalPose(const Matrix4x4f& relative)
{
    PhysicsKit::Shape* shape = GetShape();
    shape->setLocalPose(KitPose(relative.GetPosition(), Matrix4x4ToQuaternion(relative)));
    PhysicsKit::RigidActor* actor = shape->getActor();
    if (actor->getConcreteType() != PhysicsKit::ActorType::eRIGID_DYNAMIC || actor->getScene() == nullptr)
        return;
    // Only a non-kinematic dynamic body in a scene is woken, so that a sleeping one reacts to its
    // moved shape.
    PhysicsKit::RigidDynamic& dynamic = static_cast<PhysicsKit::RigidDynamic&>(*actor);
    if ((dynamic.getRigidBodyFlags() & PhysicsKit::eKINEMATIC) == 0)
        dynamic.wakeUp();
}

void BoxCollider::TransformChanged(int32_t mask)
{
    Super::TransformChanged(mask);
    if (GetShape() == nullptr)
        return;
    // Unsigned again, because kForceMassUpdate occupies the sign bit of the mask.
    const uint32_t bits = static_cast<uint32_t>(mask);
    // The geometry comes first, so the mass update at the end sees the new dimensions as well as
    // the new pose.
    if ((bits & kScaleChanged) != 0)
        ScaleChanged();
    Rigidbody* body = GetRigidbody();
    // Without a rigidbody there is no relative pose or mass to maintain, only the static pose.
    if (body == nullptr)
    {
        SetStaticPose();
        return;
    }
    Matrix4x4f relative;
    if (GetRelativeMatrix(*static_cast<Transform*>(body->GetGameObject().GetTransformPtr()), relative))
        SetShapeLocalPose(relative);
    // A collider on the body's own object moves along with it, so a plain move leaves the mass
    // distribution alone. One on another object shifts relative to the body and needs the update
    // even when only its position changed.
    if ((bits & (kScaleChanged | kForceMassUpdate)) != 0 || body->GetGameObjectPtr() != GetGameObjectPtr())
        NotifyRigidbodyMassChanged();
}
