// Tests of box overlap and of the box around a transformed box.
#include <gtest/gtest.h>

#include <algorithm>

#include "MathTestSupport.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Matrix4x4f.h"

namespace
{
TEST(MathAABB, OverlapNeedsEveryAxis)
{
    // Two boxes overlap when, on each axis, the distance between centres is at most the sum of the
    // extents. Touching counts: on x, 2.0 equals 1 + 1 and overlaps, while 2.5 does not. The
    // "apart" cases fail on one axis only, so a test that skips an axis is caught.
    struct Case
    {
        const char* name;
        Vector3f centerB;
        Vector3f extentB;
        bool overlaps;
    };
    // Box A is centred at the origin with extent (1, 2, 3).
    const Case cases[] = {
        {"same box", Vector3f(0.0f, 0.0f, 0.0f), Vector3f(1.0f, 2.0f, 3.0f), true},
        {"inside", Vector3f(0.2f, 0.3f, 0.4f), Vector3f(0.1f, 0.1f, 0.1f), true},
        {"overlapping corner", Vector3f(1.5f, 2.5f, 3.5f), Vector3f(1.0f, 1.0f, 1.0f), true},
        {"touching x faces", Vector3f(2.0f, 0.0f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f), true},
        {"apart on x only", Vector3f(2.5f, 0.0f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f), false},
        {"apart on y only", Vector3f(0.0f, -3.5f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f), false},
        {"apart on z only", Vector3f(0.0f, 0.0f, 4.5f), Vector3f(1.0f, 1.0f, 1.0f), false},
    };
    AABB a(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(1.0f, 2.0f, 3.0f));
    for (const Case& c : cases)
    {
        AABB b(c.centerB, c.extentB);
        EXPECT_EQ(c.overlaps, AABBOverlap(a, b)) << c.name;
        // Swaps the boxes and uses the overload taking centres and extents, so both forms must
        // agree and the order must not matter.
        EXPECT_EQ(c.overlaps, AABBOverlap(b.m_Center, b.m_Extent, a.m_Center, a.m_Extent)) << c.name;
    }
}

TEST(MathAABB, TransformedBoxIsTightAroundTheCorners)
{
    MathTest::Random random(101);
    for (int i = 0; i < 100; ++i)
    {
        // Extents are drawn from 0 upwards, since a negative one would turn the box inside out.
        AABB box(random.Vector(-5.0f, 5.0f), random.Vector(0.0f, 3.0f));
        Matrix4x4f m = random.Matrix(-2.0f, 2.0f);
        AABB result = TransformAABB(box, m);

        // Starts inverted, so the first corner replaces both bounds.
        Vector3f lo(1e30f, 1e30f, 1e30f), hi(-1e30f, -1e30f, -1e30f);
        for (int corner = 0; corner < 8; ++corner)
        {
            // Each of the three low bits of the corner number picks the sign on one axis; corner 5
            // (binary 101) gives (1, -1, 1). An affine map takes its extremes on a box at the
            // corners, so these eight points give the exact bounds.
            Vector3f offset((corner & 1) ? 1.0f : -1.0f, (corner & 2) ? 1.0f : -1.0f, (corner & 4) ? 1.0f : -1.0f);
            Vector3f p = m.MultiplyPoint3(box.m_Center + Scale(offset, box.m_Extent));
            lo = Min(lo, p);
            hi = Max(hi, p);
        }
        ASSERT_TRUE(CompareApproximately(result.GetMin(), lo, 1e-4f));
        ASSERT_TRUE(CompareApproximately(result.GetMax(), hi, 1e-4f));
    }
}

TEST(MathAABB, EncapsulateAndContains)
{
    // A box of zero size still contains its centre, so the origin stays inside the result. The
    // first point gives (0, -1, 0) to (2, 0, 4), and the second widens that to (-2, -1, 0) to (2,
    // 1, 4).
    AABB box(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));
    box.Encapsulate(Vector3f(2.0f, -1.0f, 4.0f));
    box.Encapsulate(Vector3f(-2.0f, 1.0f, 0.0f));
    EXPECT_EQ(Vector3f(-2.0f, -1.0f, 0.0f), box.GetMin());
    EXPECT_EQ(Vector3f(2.0f, 1.0f, 4.0f), box.GetMax());
    // The faces belong to the box: its maximum corner is contained, while x = 2.1 is just outside.
    EXPECT_TRUE(box.Contains(Vector3f(2.0f, 1.0f, 4.0f)));
    EXPECT_FALSE(box.Contains(Vector3f(2.1f, 0.0f, 1.0f)));
}
}
