// Engine math values to and from the kit's, and the kit pose product.
#pragma once

#include <cmath>

#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Vector3f.h"

inline PhysicsKit::Vec3 ToKit(const Vector3f& v) { return PhysicsKit::Vec3{ v.x, v.y, v.z }; }
inline PhysicsKit::Quat ToKit(const Quaternionf& q) { return PhysicsKit::Quat{ q.x, q.y, q.z, q.w }; }
inline Vector3f FromKit(const PhysicsKit::Vec3& v) { return Vector3f(v.x, v.y, v.z); }
inline Quaternionf FromKit(const PhysicsKit::Quat& q) { return Quaternionf(q.x, q.y, q.z, q.w); }

inline PhysicsKit::Transform KitPose(const Vector3f& position, const Quaternionf& rotation)
{
    PhysicsKit::Transform pose;
    pose.p = ToKit(position);
    pose.q = ToKit(rotation);
    return pose;
}

// a applied after b: a point goes through b first.
inline PhysicsKit::Transform KitPoseProduct(const PhysicsKit::Transform& a, const PhysicsKit::Transform& b)
{
    const Quaternionf qa = FromKit(a.q);
    return KitPose(RotateVectorByQuat(qa, FromKit(b.p)) + FromKit(a.p), qa * FromKit(b.q));
}

inline bool IsFinite(const Vector3f& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
