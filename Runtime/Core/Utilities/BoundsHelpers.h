// Two box helpers: the bounds of a list of min/max boxes, and a box-against-list overlap test.
#pragma once

#include <cstddef>

#include "Runtime/Core/Math/Vector3f.h"

struct AABB;

// A box held as its two corners.
struct MinMaxBox
{
    Vector3f m_Min;
    Vector3f m_Max;
};

// Widens (+inf, +inf, +inf) .. (-inf, -inf, -inf) per axis over every item; an empty list leaves
// those infinite start values, which callers read as "no bounds".
void BoundsOfItems(const MinMaxBox* items, size_t count, Vector3f& outMin, Vector3f& outMax);

// True as soon as the box overlaps one of the count centre/extent boxes; false for count 0.
bool BoundsOverlapsAny(const MinMaxBox& box, const AABB* boxes, size_t count);
