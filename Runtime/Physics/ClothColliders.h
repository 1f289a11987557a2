// Sphere and capsule colliders as the cloth and the capsule-height slot read them, and the size
// rules that turn their settings and the transform's scale into kit sizes. No class of this build
// derives from them; they are here for the cloth's collision shapes.
#pragma once

#include <cstdint>

#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Physics/Collider.h"

class SphereCollider : public Collider
{
public:
    typedef Collider Super;
    explicit SphereCollider(MemLabelId label) : Collider(label) {}

    void Create(Rigidbody* ignoreRigidbody) override;
    void ScaleChanged() override { Recreate(); }
    Matrix4x4f GetWorldMatrix() const override { return GetWorldMatrixWithOffset(m_Center); }
    void SetStaticPose() override { SetStaticPoseWithOffset(m_Center); }

    float m_Radius = 0.5f;
    Vector3f m_Center{ 0.0f, 0.0f, 0.0f };
};

class CapsuleCollider : public Collider
{
public:
    typedef Collider Super;
    explicit CapsuleCollider(MemLabelId label) : Collider(label) {}

    void Create(Rigidbody* ignoreRigidbody) override;
    void ScaleChanged() override { Recreate(); }
    Matrix4x4f GetWorldMatrix() const override;
    void SetStaticPose() override;

    float m_Radius = 0.5f;
    float m_Height = 2.0f;
    // 0 X, 1 Y, 2 Z.
    int32_t m_Direction = 1;
    Vector3f m_Center{ 0.0f, 0.0f, 0.0f };
};

// max(1e-5, |radius * the largest absolute lossy-scale component|).
float ScaledSphereRadius(const SphereCollider& sphere);
Vector3f SphereWorldCentre(const SphereCollider& sphere);

struct ScaledCapsule
{
    float radius;
    // The cylinder between the two end spheres, at least 1e-5.
    float length;
};
ScaledCapsule ScaledCapsuleSize(const CapsuleCollider& capsule);
// Turns the local X axis onto the capsule's axis.
Quaternionf CapsuleAxisRotation(int32_t direction);
// Translation at the capsule's centre, rotation the world rotation times the axis rotation.
Matrix4x4f CapsuleWorldMatrix(const CapsuleCollider& capsule);
// Stores the height and, with a shape, rewrites its half height from the scaled size.
void SetCapsuleColliderHeight(CapsuleCollider& capsule, float height);
