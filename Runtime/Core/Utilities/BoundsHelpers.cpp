// Bounds of min/max lists and the overlap test the raycast module uses.
#include "Runtime/Core/Utilities/BoundsHelpers.h"

#include <limits>

#include "Runtime/Core/Math/AABB.h"

// Folds a list of corner boxes into one enclosing box, and tests a corner box against
// centre/extent boxes after converting it to their form.
void BoundsOfItems(const MinMaxBox* items, size_t count, Vector3f& outMin, Vector3f& outMax)
{
    const float inf = std::numeric_limits<float>::infinity();
    outMin = Vector3f(inf, inf, inf);
    outMax = Vector3f(-inf, -inf, -inf);
    for (size_t i = 0; i < count; ++i)
    {
        outMin = Min(outMin, items[i].m_Min);
        outMax = Max(outMax, items[i].m_Max);
    }
}

bool BoundsOverlapsAny(const MinMaxBox& box, const AABB* boxes, size_t count)
{
    // Corners (2, 0, 0) and (6, 2, 2) give half (2, 1, 1) and center (4, 1, 1).
    const Vector3f half = (box.m_Max - box.m_Min) / 2.0f;
    const Vector3f center = box.m_Min + half;
    // Swapped corners make half negative; the centre is still the midpoint, and Abs restores a
    // usable extent.
    const Vector3f extent = Abs(half);
    for (size_t i = 0; i < count; ++i)
    {
        if (AABBOverlap(center, extent, boxes[i].m_Center, boxes[i].m_Extent))
            return true;
    }
    return false;
}
