// The sphere and capsule size rules, and the two colliders' kit shapes.
#include "Runtime/Physics/ClothColliders.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Physics/KitMath.h"

namespace
{
    const Transform& ColliderTransform(const Collider& collider)
    {
        // The result is dereferenced without a test, so the collider must be on a game object that
        // has a transform.
        return *static_cast<const Transform*>(collider.GetGameObject().GetTransformPtr());
    }

    float AxisOf(const Vector3f& v, int32_t axis)
    {
        return axis == 0 ? v.x : (axis == 1 ? v.y : v.z);
    }
}

float ScaledSphereRadius(const SphereCollider& sphere)
{
    const Vector3f s = ColliderTransform(sphere).GetLossyScale();
    // A kit sphere can't be stretched, so the largest axis counts, whatever its sign: radius 0.5
    // under scale (1, -3, 2) gives 1.5.
    const float m = std::max(std::fabs(s.x), std::max(std::fabs(s.y), std::fabs(s.z)));
    return std::max(1e-5f, std::fabs(sphere.m_Radius * m));
}

Vector3f SphereWorldCentre(const SphereCollider& sphere)
{
    return ColliderTransform(sphere).TransformPoint(sphere.m_Center);
}

// Length is the distance between the two cap centres, not the full height. Height 2, radius 0.5,
// direction 1 and scale (1, 2, 3) give height 4, radius 1.5 and length 1.
ScaledCapsule ScaledCapsuleSize(const CapsuleCollider& capsule)
{
    const Vector3f s = ColliderTransform(capsule).GetLossyScale();
    const int32_t d = capsule.m_Direction >= 0 && capsule.m_Direction <= 2 ? capsule.m_Direction : 1;
    const float height = std::max(1e-5f, std::fabs(capsule.m_Height * AxisOf(s, d)));
    // The radius follows the larger scale of the two axes across the capsule; the modulo picks
    // them for each direction.
    const float r = capsule.m_Radius * std::max(std::fabs(AxisOf(s, (d + 1) % 3)), std::fabs(AxisOf(s, (d + 2) % 3)));
    ScaledCapsule size;
    size.radius = std::max(1e-5f, r);
    size.length = height - 2.0f * r;
    // When the caps take up the whole height the difference is zero or negative, and a tiny
    // positive length is used instead.
    if (size.length < 1e-5f)
        size.length = 1e-5f;
    return size;
}

Quaternionf CapsuleAxisRotation(int32_t direction)
{
    // A quarter turn laying the x axis along y. A capsule is the same at both ends, so which way x
    // points doesn't matter.
    if (direction == 1)
        return Quaternionf(0.0f, 0.0f, -0.70710677f, 0.70710677f);
    if (direction == 2)
        return Quaternionf(0.0f, 0.70710677f, 0.0f, 0.70710677f);
    return Quaternionf::Identity();
}

Matrix4x4f CapsuleWorldMatrix(const CapsuleCollider& capsule)
{
    const Transform& transform = ColliderTransform(capsule);
    Matrix4x4f matrix;
    // Only translation and rotation go in, because ScaledCapsuleSize already applied the scale.
    matrix.SetTR(transform.TransformPoint(capsule.m_Center), transform.GetRotation() * CapsuleAxisRotation(capsule.m_Direction));
    return matrix;
}

void SetCapsuleColliderHeight(CapsuleCollider& capsule, float height)
{
    // Stored even without a shape, so the next Create picks it up.
    capsule.m_Height = height;
    PhysicsKit::Shape* shape = capsule.GetShape();
    if (shape == nullptr || shape->getGeometryType() != PhysicsKit::GeometryType::eCAPSULE)
        return;
    PhysicsKit::Geometry geometry = shape->getGeometry();
    // The radius doesn't depend on the height, so the rest of the geometry is kept.
    geometry.halfHeight = ScaledCapsuleSize(capsule).length * 0.5f;
    shape->setGeometry(geometry);
    capsule.NotifyRigidbodyMassChanged();
}

void SphereCollider::Create(Rigidbody* ignoreRigidbody)
{
    // An existing shape is destroyed first, so a repeated call leaves the collider with one shape.
    if (GetShape() != nullptr)
        DestroyShape();
    CreateWithGeometry(PhysicsKit::Geometry::Sphere(ScaledSphereRadius(*this)), ignoreRigidbody);
}

void CapsuleCollider::Create(Rigidbody* ignoreRigidbody)
{
    if (GetShape() != nullptr)
        DestroyShape();
    const ScaledCapsule size = ScaledCapsuleSize(*this);
    CreateWithGeometry(PhysicsKit::Geometry::Capsule(size.radius, size.length * 0.5f), ignoreRigidbody);
}

Matrix4x4f CapsuleCollider::GetWorldMatrix() const
{
    return CapsuleWorldMatrix(*this);
}

void CapsuleCollider::SetStaticPose()
{
    const Transform& transform = ColliderTransform(*this);
    // Needs a shape that is attached to an actor, as neither pointer is tested.
    GetShape()->getActor()->setGlobalPose(KitPose(transform.TransformPoint(m_Center), transform.GetRotation() * CapsuleAxisRotation(m_Direction)), true);
}
