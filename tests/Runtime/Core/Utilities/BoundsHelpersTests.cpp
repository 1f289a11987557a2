// Bounds of min/max lists and the box-against-list overlap.
#include <gtest/gtest.h>

#include <limits>

#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Utilities/BoundsHelpers.h"

// Checks that min/max boxes fold into one enclosing pair and that a single box can be tested
// against a list of AABBs. Both helpers take a pointer and a count, and the count alone decides
// how many entries matter.
TEST(BoundsOfItems, EmptyListKeepsInfiniteStart)
{
    Vector3f minPoint, maxPoint;
    BoundsOfItems(nullptr, 0, minPoint, maxPoint);
    // The start is inverted, min above max, so a first item would replace both ends on every axis.
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ(minPoint, Vector3f(inf, inf, inf));
    EXPECT_EQ(maxPoint, Vector3f(-inf, -inf, -inf));
}

TEST(BoundsOfItems, WidensPerAxis)
{
    const MinMaxBox items[] = {
        { Vector3f(0, 0, 0), Vector3f(1, 1, 1) },
        { Vector3f(-2, 0.5f, 3), Vector3f(-1, 4, 5) },
    };
    Vector3f minPoint, maxPoint;
    BoundsOfItems(items, 2, minPoint, maxPoint);
    EXPECT_EQ(minPoint, Vector3f(-2, 0, 0));
    EXPECT_EQ(maxPoint, Vector3f(1, 4, 5));
}

TEST(BoundsOverlapsAny, FindsAnyOverlappingBox)
{
    // An AABB is given as centre and half-size: the first spans x 9 to 11, the second y 4 to 6. A
    // box ending at x 9 therefore just touches the first, and one reaching y 4.5 enters the
    // second.
    const AABB boxes[] = {
        AABB(Vector3f(10, 0, 0), Vector3f(1, 1, 1)),
        AABB(Vector3f(0, 5, 0), Vector3f(1, 1, 1)),
    };
    const struct
    {
        MinMaxBox box;
        size_t count;
        bool overlaps;
    } cases[] = {
        { { Vector3f(-1, -1, -1), Vector3f(1, 1, 1) }, 2, false },
        { { Vector3f(-1, 3, -1), Vector3f(1, 4.5f, 1) }, 2, true }, // second box
        { { Vector3f(8, -1, -1), Vector3f(9, 1, 1) }, 2, true }, // touching faces count
        { { Vector3f(8, -1, -1), Vector3f(9, 1, 1) }, 0, false }, // count 0
        { { Vector3f(1, 6, 1), Vector3f(-1, 3, -1) }, 2, true }, // min and max swapped: extents are made positive
    };
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i)
        EXPECT_EQ(BoundsOverlapsAny(cases[i].box, boxes, cases[i].count), cases[i].overlaps) << "case " << i;
}
