// Axis-aligned box helpers.
#include "Runtime/Core/Math/AABB.h"

#include <cmath>

#include "Runtime/Core/Math/Matrix4x4f.h"

void AABB::Encapsulate(const Vector3f& point)
{
    SetMinMax(Min(GetMin(), point), Max(GetMax(), point));
}

bool AABB::Contains(const Vector3f& point) const
{
    Vector3f d = Abs(point - m_Center);
    return d.x <= m_Extent.x && d.y <= m_Extent.y && d.z <= m_Extent.z;
}

bool AABBOverlap(const Vector3f& centerA, const Vector3f& extentA, const Vector3f& centerB, const Vector3f& extentB)
{
    for (int axis = 0; axis < 3; ++axis)
        if (!(std::fabs(centerA[axis] - centerB[axis]) <= extentA[axis] + extentB[axis]))
            return false;
    return true;
}

AABB TransformAABB(const AABB& box, const Matrix4x4f& m)
{
    // The extent of a transformed box along each world axis is the absolute upper 3x3 times the extent.
    Vector3f extent;
    for (int row = 0; row < 3; ++row)
        extent[row] = std::fabs(m.Get(row, 0)) * box.m_Extent.x + std::fabs(m.Get(row, 1)) * box.m_Extent.y
            + std::fabs(m.Get(row, 2)) * box.m_Extent.z;
    return AABB(m.MultiplyPoint3(box.m_Center), extent);
}
