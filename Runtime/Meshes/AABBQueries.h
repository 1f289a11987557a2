// Point and ray queries against an axis-aligned box given as centre and extents.
#pragma once

#include "Runtime/Core/Math/AABB.h"

// Faces included: center - extents <= point <= center + extents on every axis.
bool AABBContains(const AABB& box, const Vector3f& point);
// Zero inside; otherwise the squared distance to the nearest face.
float AABBSqrDistance(const AABB& box, const Vector3f& point);
// The point itself when it is inside or on the box, else the nearest point of its surface; the
// squared distance goes to outSqrDistance when given.
Vector3f AABBClosestPoint(const AABB& box, const Vector3f& point, float* outSqrDistance = nullptr);
// Slab test. On a hit, outDistance is where the ray enters the box: negative when the origin is
// inside. A zero direction component divides to infinities, as the slab method expects.
bool IntersectRayAABB(const Vector3f& origin, const Vector3f& direction, const AABB& box, float& outDistance);
