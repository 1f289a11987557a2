// Box queries of the script API's Bounds.
#include "Runtime/Meshes/AABBQueries.h"

#include <limits>

#include "Runtime/Meshes/BoundsGeometry.h"

// Answers containment, distance, nearest-point and ray questions for a box stored as centre and
// half-size. The point queries work axis by axis on the offset from the centre, while the ray
// query forwards to the slab test that also reports the exit distance.
bool AABBContains(const AABB& box, const Vector3f& point)
{
    const Vector3f low = box.m_Center - box.m_Extent;
    const Vector3f high = box.m_Center + box.m_Extent;
    return low.x <= point.x && point.x <= high.x && low.y <= point.y && point.y <= high.y && low.z <= point.z && point.z <= high.z;
}

float AABBSqrDistance(const AABB& box, const Vector3f& point)
{
    float sum = 0.0f;
    for (int axis = 0; axis < 3; ++axis)
    {
        const float d = point[axis] - box.m_Center[axis];
        const float e = box.m_Extent[axis];
        // With e = 1, an offset of 3 adds (3 - 1)² = 4; an offset within ±1 adds nothing.
        if (d < -e)
            sum += (d + e) * (d + e);
        else if (d > e)
            sum += (d - e) * (d - e);
    }
    return sum;
}

Vector3f AABBClosestPoint(const AABB& box, const Vector3f& point, float* outSqrDistance)
{
    Vector3f d = point - box.m_Center;
    bool clamped = false;
    float sqrDistance = 0.0f;
    for (int axis = 0; axis < 3; ++axis)
    {
        const float e = box.m_Extent[axis];
        float value = d[axis];
        if (value < -e)
        {
            sqrDistance += (value + e) * (value + e);
            value = -e;
            clamped = true;
        }
        else if (value > e)
        {
            sqrDistance += (value - e) * (value - e);
            value = e;
            clamped = true;
        }
        d[axis] = value;
    }
    if (outSqrDistance != nullptr)
        *outSqrDistance = sqrDistance;
    // An unclamped point is returned as given, because subtracting and re-adding the centre could
    // change its last bits.
    return clamped ? box.m_Center + d : point;
}

bool IntersectRayAABB(const Vector3f& origin, const Vector3f& direction, const AABB& box, float& outDistance)
{
    Ray ray;
    ray.origin = origin;
    ray.direction = direction;
    // The exit distance is required by the other overload and dropped here.
    float farDistance;
    return IntersectRayAABB(ray, box, outDistance, farDistance);
}
