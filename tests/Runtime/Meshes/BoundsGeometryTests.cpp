// Tests of the bounds geometry: the touching and boundary cases each comparison decides, both corner
// orders, packed planes against the scalar test, and the polygon helpers' fixed buffers.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Runtime/Meshes/BoundsGeometry.h"

namespace
{
    // The constructor takes a centre and an extent, so this box spans -1 to 1 on each axis, not 0
    // to 1. The face positions in the tests below follow from that.
    const AABB kUnit(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f));

    // The plane is kept as given, without normalising. A point p is on the inner side when
    // dot(normal, p) + d is at least 0, so (0, 0, 1, -4) keeps z >= 4. Callers here pass unit
    // normals, which makes that sum a true distance.
    Plane MakePlane(float x, float y, float z, float d)
    {
        return Plane{Vector3f(x, y, z), d};
    }
}

TEST(BoundsGeometry, PointsOnAFaceAreInsideAndRaysReportBothDistances)
{
    const Vector3f onFace(1.0f, 0.5f, 0.0f);
    EXPECT_TRUE(AABBContains(kUnit, onFace));
    EXPECT_EQ(AABBSqrDistance(kUnit, onFace), 0.0f);
    // Starting at -1 makes the later check for 0 prove that the call wrote the squared distance.
    float sq = -1.0f;
    EXPECT_EQ(AABBClosestPoint(kUnit, onFace, &sq), onFace);
    EXPECT_EQ(sq, 0.0f);

    float nearT = 0.0f, farT = 0.0f;
    // The ray starts at the box centre, so it enters x = -1 behind itself and leaves at x = 1. The
    // near distance is reported as -1 and not clamped to 0. The zero y and z directions must not
    // reject a ray that already lies between those faces.
    ASSERT_TRUE(IntersectRayAABB(Ray{Vector3f(0.0f, 0.0f, 0.0f), Vector3f(1.0f, 0.0f, 0.0f)}, kUnit, nearT, farT));
    EXPECT_FLOAT_EQ(nearT, -1.0f);
    EXPECT_FLOAT_EQ(farT, 1.0f);
    // Pointing away from a box behind the origin: the far distance is negative.
    EXPECT_FALSE(IntersectRayAABB(Ray{Vector3f(5.0f, 0.0f, 0.0f), Vector3f(1.0f, 0.0f, 0.0f)}, kUnit, nearT, farT));
}

TEST(BoundsGeometry, TouchingBoxesOverlapInclusivelyButDoNotIntersectStrictly)
{
    // This box spans x = 1 to 3 and shares only the face x = 1 with the unit box, which is the
    // case where the inclusive and the strict tests part.
    const AABB right(Vector3f(2.0f, 0.0f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f));
    EXPECT_TRUE(AABBOverlap(kUnit, right));
    EXPECT_FALSE(IntersectAABBAABB(kUnit, right));
    EXPECT_TRUE(MinMaxAABBOverlap(MinMaxAABB(kUnit.GetMin(), kUnit.GetMax()), MinMaxAABB(right.GetMin(), right.GetMax())));

    // The nines mark the output, so a failed intersection that wrote to it would show.
    MinMaxAABB out(Vector3f(9.0f, 9.0f, 9.0f), Vector3f(9.0f, 9.0f, 9.0f));
    const MinMaxAABB far(Vector3f(5.0f, 5.0f, 5.0f), Vector3f(6.0f, 6.0f, 6.0f));
    EXPECT_FALSE(IntersectMinMaxAABB(MinMaxAABB(kUnit.GetMin(), kUnit.GetMax()), far, out));
    EXPECT_EQ(out.m_Min, Vector3f(9.0f, 9.0f, 9.0f));
    // The result takes the larger minimum and the smaller maximum on each axis: on y, max(0, -1) =
    // 0 and min(2, 1) = 1.
    ASSERT_TRUE(IntersectMinMaxAABB(MinMaxAABB(Vector3f(0, 0, 0), Vector3f(2, 2, 2)), MinMaxAABB(Vector3f(1, -1, 1), Vector3f(3, 1, 3)), out));
    EXPECT_EQ(out.m_Min, Vector3f(1.0f, 0.0f, 1.0f));
    EXPECT_EQ(out.m_Max, Vector3f(2.0f, 1.0f, 2.0f));

    EXPECT_TRUE(AABBContainsAABB(kUnit, kUnit));
    // The first box is the container. Shifted by 0.5 it spans x = -0.5 to 1.5, so it no longer
    // holds the unit box's face at x = -1.
    EXPECT_FALSE(AABBContainsAABB(AABB(Vector3f(0.5f, 0.0f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f)), kUnit));
}

TEST(BoundsGeometry, CornerOrdersDiffer)
{
    Vector3f bits[8], box[8];
    // Here the index bits choose the side: bit 0 for x, bit 1 for y, bit 2 for z. Index 3 is
    // binary 011, so x and y are high and z is low. Code that pairs corners by index must know
    // which of the two orders it was given.
    GetAABBCorners(kUnit, bits);
    MinMaxAABB(kUnit.GetMin(), kUnit.GetMax()).GetCorners(box);
    EXPECT_EQ(bits[3], Vector3f(1.0f, 1.0f, -1.0f));
    EXPECT_EQ(box[3], Vector3f(-1.0f, 1.0f, -1.0f));
    EXPECT_EQ(bits[6], Vector3f(-1.0f, 1.0f, 1.0f));
    EXPECT_EQ(box[6], Vector3f(1.0f, 1.0f, 1.0f));

    Vector3f frustum[8];
    Matrix4x4f identity;
    identity.SetIdentity();
    // With the identity matrix the frustum is the -1 to 1 cube itself, so its corners must match
    // GetCorners index by index, starting from z = -1.
    GetFrustumCornersFromMatrix(identity, frustum);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(frustum[i], box[i]) << i;
}

TEST(BoundsGeometry, PlaneTestsScalarMaskedAndPacked)
{
    // With no planes nothing can reject the box, and the null array must not be read.
    EXPECT_TRUE(AABBIntersectsPlanes(kUnit, nullptr, 0));
    // Together the planes keep 0 <= x <= 5, -3 <= y <= 3 and z >= 4.
    const Plane planes[5] = {MakePlane(1, 0, 0, 0), MakePlane(-1, 0, 0, 5), MakePlane(0, 1, 0, 3), MakePlane(0, -1, 0, 3), MakePlane(0, 0, 1, -4)};
    PackedPlanes packed[2];
    // The return value counts planes after padding to whole groups of four: 5 becomes 8, not 2.
    // That padded count is what the packed tests take below.
    ASSERT_EQ(PackPlanes(planes, 5, packed), 8);
    for (int lane = 0; lane < 4; ++lane)
        EXPECT_EQ(packed[1].d[lane], -4.0f) << "the second group repeats plane 4";
    EXPECT_EQ(PackPlanes(planes, 0, packed), 0);

    // Boxes around the planes' boundaries: the packed test agrees with the scalar one, and a box
    // that just touches a plane from outside is inside (the test is strict).
    const AABB boxes[] = {kUnit, AABB(Vector3f(0, 0, 5), kUnit.m_Extent), AABB(Vector3f(0, 0, 3), kUnit.m_Extent),
        AABB(Vector3f(-1, 0, 5), kUnit.m_Extent), AABB(Vector3f(-1.5f, 0, 5), kUnit.m_Extent), AABB(Vector3f(7, 0, 5), kUnit.m_Extent)};
    // A box is rejected when the centre's plane distance plus the extent along the normal falls
    // below 0. Box 2 gives 3 + 1 - 4 = 0 on plane 4 and stays. Box 4 gives -1.5 + 1 = -0.5 on
    // plane 0 and goes. Box 5 gives -7 + 5 + 1 = -1 on plane 1 and goes.
    const bool expected[] = {false, true, true, true, false, false};
    for (size_t i = 0; i < sizeof(boxes) / sizeof(boxes[0]); ++i)
    {
        EXPECT_EQ(AABBIntersectsPlanes(boxes[i], planes, 5), expected[i]) << i;
        EXPECT_EQ(AABBIntersectsPackedPlanes(boxes[i], packed, 8), expected[i]) << i;
    }
    // Only plane 4 (bit 4) rejects the unit box.
    EXPECT_TRUE(AABBIntersectsPlanesMasked(kUnit, planes, 0x0F));
    EXPECT_FALSE(AABBIntersectsPlanesMasked(kUnit, planes, 0x10));
    // An empty mask tests no plane, so even a box that plane 4 would reject passes.
    EXPECT_TRUE(AABBIntersectsPlanesMasked(kUnit, planes, 0));

    // The centre is at 3 - 4 = -1 from plane 4, exactly one radius outside, and touching counts as
    // a hit. At z = 2.5 the distance is -1.5, beyond the radius.
    EXPECT_TRUE(SphereIntersectsPackedPlanes(Sphere{Vector3f(0, 0, 3), 1.0f}, packed, 8));
    EXPECT_FALSE(SphereIntersectsPackedPlanes(Sphere{Vector3f(0, 0, 2.5f), 1.0f}, packed, 8));
    EXPECT_EQ(DistanceOutsidePlanes(Vector3f(1, 0, 5), planes, 5), 0.0f);
    // The point is 2 outside plane 0 and 1 outside plane 4. The expected value is 1, the smaller
    // of these, and not the straight-line distance to the kept region, which would be sqrt(5).
    EXPECT_FLOAT_EQ(DistanceOutsidePlanes(Vector3f(-2, 0, 3), planes, 5), 1.0f);
}

TEST(BoundsGeometry, RayAndSegmentTestsKeepTheirBoundaries)
{
    const Plane floor = MakePlane(0, 1, 0, 0);
    float t = 42.0f;
    EXPECT_FALSE(IntersectRayPlane(Ray{Vector3f(0, 1, 0), Vector3f(1, 1e-7f, 0)}, floor, t));
    EXPECT_EQ(t, 42.0f) << "a parallel ray leaves the distance untouched";
    // This miss differs from the parallel one: the plane lies behind the ray, so the call returns
    // false but still writes the distance -1. Callers must go by the return value, not by whether
    // t changed.
    EXPECT_FALSE(IntersectRayPlane(Ray{Vector3f(0, 1, 0), Vector3f(0, 1, 0)}, floor, t));
    EXPECT_FLOAT_EQ(t, -1.0f);
    // The direction is not normalised, so the distance counts in direction lengths: 1 unit down at
    // 2 per step is 0.5.
    EXPECT_TRUE(IntersectRayPlane(Ray{Vector3f(0, 1, 0), Vector3f(0, -2, 0)}, floor, t));
    EXPECT_FLOAT_EQ(t, 0.5f);

    Vector3f hit;
    // An end point lying on the plane counts as a hit, whether it is the start or the end of the
    // segment. Only a segment wholly on one side misses.
    EXPECT_TRUE(IntersectSegmentPlane(Vector3f(0, 0, 0), Vector3f(0, 1, 0), floor, hit));
    EXPECT_EQ(hit, Vector3f(0, 0, 0));
    EXPECT_TRUE(IntersectSegmentPlane(Vector3f(0, 1, 0), Vector3f(0, 0, 0), floor, hit));
    EXPECT_FALSE(IntersectSegmentPlane(Vector3f(0, 2, 0), Vector3f(0, 1, 0), floor, hit));

    EXPECT_TRUE(IntersectRayTriangle(Ray{Vector3f(0.25f, 0.25f, -1), Vector3f(0, 0, 1)}, Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0), t));
    EXPECT_FLOAT_EQ(t, 1.0f);
    // The hit point has x + y = 1.5, past the edge x + y = 1, although both coordinates lie
    // between 0 and 1. The first ray, with a sum of 0.5, is inside.
    EXPECT_FALSE(IntersectRayTriangle(Ray{Vector3f(0.75f, 0.75f, -1), Vector3f(0, 0, 1)}, Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0), t));
}

TEST(BoundsGeometry, BoxTransformsAgreeForRotations)
{
    // The components run x, y, z, w, so this is a quarter turn about z. It carries the centre (1,
    // 0, 0) to (0, 1, 0) and swaps the x and y extents from 2, 1 to 1, 2.
    const Quaternionf quarterZ(0.0f, 0.0f, std::sqrt(0.5f), std::sqrt(0.5f));
    const AABB box(Vector3f(1, 0, 0), Vector3f(2, 1, 0.5f));
    const AABB rotated = TransformAABBByRotation(box, Vector3f(0, 0, 10), quarterZ);
    EXPECT_NEAR(rotated.m_Center.y, 1.0f, 1e-6f);
    EXPECT_NEAR(rotated.m_Center.z, 10.0f, 1e-6f);
    EXPECT_NEAR(rotated.m_Extent.x, 1.0f, 1e-6f);
    EXPECT_NEAR(rotated.m_Extent.y, 2.0f, 1e-6f);
    const AABB back = InverseTransformAABBByRotation(AABB(rotated.m_Center, Vector3f(0, 0, 0)), Vector3f(0, 0, 10), quarterZ);
    EXPECT_NEAR(back.m_Center.x, 1.0f, 1e-6f);

    Matrix4x4f m;
    // Scale, then turn, then move: the centre goes (1, 0, 0) to (2, 0, 0) to (0, 2, 0) to (3, 2,
    // 0), and the extent becomes (2, 4, 1). All three box transforms should therefore give a
    // minimum x of 1 and a maximum y of 6.
    m.SetTRS(Vector3f(3, 0, 0), quarterZ, Vector3f(2, 2, 2));
    const AABB byCorners = TransformAABBByCorners(box, m);
    const AABB byExtent = TransformAABB(box, m);
    for (int axis = 0; axis < 3; ++axis)
    {
        EXPECT_NEAR(byCorners.m_Center[axis], byExtent.m_Center[axis], 1e-5f);
        EXPECT_NEAR(byCorners.m_Extent[axis], byExtent.m_Extent[axis], 1e-5f);
    }
    const MinMaxAABB mm = TransformedAABBBounds(MinMaxAABB(box.GetMin(), box.GetMax()), m);
    EXPECT_NEAR(mm.m_Min.x, byExtent.GetMin().x, 1e-5f);
    EXPECT_NEAR(mm.m_Max.y, byExtent.GetMax().y, 1e-5f);
}

TEST(BoundsGeometry, SpheresAgainstTransformedBoxes)
{
    Matrix4x4f m;
    m.SetTRS(Vector3f(10, 0, 0), Quaternionf(0, 0, 0, 1), Vector3f(2, 2, 2));
    // Uniform scale 2: the box reaches x = 8..12.
    EXPECT_TRUE(IntersectSphereTransformedAABB(kUnit, m, 1, Sphere{Vector3f(13, 0, 0), 1.5f}));
    // The sphere reaches down to x = 12.1 and the box ends at 12. With radius 1.5 it reaches 11.5
    // and hits.
    EXPECT_FALSE(IntersectSphereTransformedAABB(kUnit, m, 1, Sphere{Vector3f(13, 0, 0), 0.9f}));
    // Only x is scaled now, so the box stays -1 to 1 on y. The sphere at y = 2.5 with radius 1
    // stops at 1.5 and must miss, though it would hit a box scaled by 2 on every axis.
    m.SetTRS(Vector3f(10, 0, 0), Quaternionf(0, 0, 0, 1), Vector3f(2, 1, 1));
    EXPECT_TRUE(IntersectSphereTransformedAABB(kUnit, m, 2, Sphere{Vector3f(13, 0, 0), 1.5f}));
    EXPECT_FALSE(IntersectSphereTransformedAABB(kUnit, m, 2, Sphere{Vector3f(10, 2.5f, 0), 1.0f}));

    // Two parallel columns: the axes are dependent and every sphere of positive radius hits.
    Matrix4x4f degenerate;
    degenerate.SetIdentity();
    // These two writes turn column 1 into (1, 0, 0), the same as column 0.
    degenerate.Get(0, 1) = 1.0f;
    degenerate.Get(1, 1) = 0.0f;
    EXPECT_TRUE(IntersectSphereTransformedAABB(kUnit, degenerate, 2, Sphere{Vector3f(100, 100, 100), 0.01f}));

    EXPECT_TRUE(SphereIntersectsAABB(kUnit, Sphere{Vector3f(2, 0, 0), 1.01f}));
    // The centre is 1 away from the face x = 1. Here touching is a miss, unlike in the packed
    // plane test above.
    EXPECT_FALSE(SphereIntersectsAABB(kUnit, Sphere{Vector3f(2, 0, 0), 1.0f}));
}

TEST(BoundsGeometry, FrustumSpheresAndCoplanarCircumspheres)
{
    Vector3f corners[8];
    MinMaxAABB(Vector3f(-1, -1, -1), Vector3f(1, 1, 1)).GetCorners(corners);
    Vector3f center;
    float radius = 0.0f;
    BoundingSphereOfFrustumCorners(corners, center, radius);
    EXPECT_NEAR(Magnitude(center), 0.0f, 1e-5f);
    EXPECT_NEAR(radius, std::sqrt(3.0f), 1e-5f);

    Vector3f sliced[8];
    // Both fractions run along each near-to-far edge, from z = -1 to 1: 0.25 gives -0.5 and 0.5
    // gives 0. Indices 0 to 3 hold the new near corners and 4 to 7 the far ones.
    LerpFrustumCorners(corners, 0.25f, 0.5f, sliced);
    EXPECT_FLOAT_EQ(sliced[0].z, -0.5f);
    EXPECT_FLOAT_EQ(sliced[4].z, 0.0f);

    // Four points on one plane: no circumsphere, the fallback holds all four.
    const Vector3f flat[4] = {Vector3f(0, 0, 0), Vector3f(2, 0, 0), Vector3f(0, 2, 0), Vector3f(2, 2, 0)};
    CircumsphereOf4Points(flat, center, radius);
    // An infinite radius would pass the containment loop below, so it has to be ruled out first.
    ASSERT_TRUE(std::isfinite(radius));
    EXPECT_EQ(center, Vector3f(1, 1, 0));
    for (const Vector3f& p : flat)
        EXPECT_LE(Magnitude(p - center), radius + 1e-5f);
    const Vector3f same[4] = {Vector3f(3, 3, 3), Vector3f(3, 3, 3), Vector3f(3, 3, 3), Vector3f(3, 3, 3)};
    CircumsphereOf4Points(same, center, radius);
    EXPECT_EQ(center, Vector3f(3, 3, 3));
    EXPECT_EQ(radius, 0.0f);

    Matrix4x4f light;
    light.SetIdentity();
    Vector3f pyramid[5];
    GetSpotLightPyramid(4.0f, 2.0f, light, pyramid);
    EXPECT_EQ(pyramid[0], Vector3f(0, 0, 0));
    EXPECT_EQ(pyramid[1], Vector3f(-2, -2, 4));
    EXPECT_EQ(pyramid[3], Vector3f(2, 2, 4));
}

TEST(BoundsGeometry, ClippingKeepsOrderAndRefusesWhatItsBuffersCannotHold)
{
    const Plane keepPositiveX = MakePlane(1, 0, 0, 0);
    const Vector3f triangle[3] = {Vector3f(1, 0, 0), Vector3f(2, 0, 0), Vector3f(1, 1, 0)};
    Vector3f out[8], hits[8];
    int outCount = 0, hitCount = 0;
    // The whole triangle is on the kept side. The edge from point 0 to point 1 comes first, so the
    // output runs 1, 2, 0: same winding, different start.
    ASSERT_TRUE(ClipPolygonByPlane(3, triangle, keepPositiveX, outCount, out, 8, hitCount, hits, 8));
    ASSERT_EQ(outCount, 3);
    EXPECT_EQ(out[0], triangle[1]) << "each inside edge emits its end point";
    EXPECT_EQ(hitCount, 0);

    const Vector3f square[4] = {Vector3f(-1, -1, 0), Vector3f(1, -1, 0), Vector3f(1, 1, 0), Vector3f(-1, 1, 0)};
    // The edges along y = -1 and y = 1 cross x = 0, giving one hit each. The two crossings and the
    // two right-hand corners make the four output points.
    ASSERT_TRUE(ClipPolygonByPlane(4, square, keepPositiveX, outCount, out, 8, hitCount, hits, 8));
    EXPECT_EQ(outCount, 4);
    EXPECT_EQ(hitCount, 2);
    // Too little room for the output: refused, nothing counted.
    hitCount = 0;
    EXPECT_FALSE(ClipPolygonByPlane(4, square, keepPositiveX, outCount, out, 3, hitCount, hits, 8));
    EXPECT_EQ(outCount, 0);
    EXPECT_EQ(hitCount, 0);
    std::vector<Vector3f> huge(300, Vector3f(1, 0, 0));
    std::vector<Vector3f> hugeOut(300);
    // Every point is inside and the output array holds 300, so the refusal comes from the
    // clipper's own limit on the point count.
    EXPECT_FALSE(ClipPolygonByPlane(300, huge.data(), keepPositiveX, outCount, hugeOut.data(), 300, hitCount, hits, 8));

    // The projected rectangle: clamped to [-1, 1] on x and y; more than 64 polygons, or more points
    // than the 128-point buffer, are refused and the box stays as it was.
    Matrix4x4f identity;
    identity.SetIdentity();
    const uint8_t sizes[1] = {4};
    MinMaxAABB rect(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    // The plane keeps z >= -1 and the square lies at z = 0, so it survives whole and sets the full
    // rectangle.
    ASSERT_TRUE(ProjectedRectOfClippedPolygons(square, sizes, 1, MakePlane(0, 0, 1, 1), identity, rect));
    EXPECT_EQ(rect.m_Min, Vector3f(-1, -1, 0));
    EXPECT_EQ(rect.m_Max, Vector3f(1, 1, 0));
    std::vector<Vector3f> many(65 * 4);
    std::vector<uint8_t> manySizes(65, 4);
    for (int i = 0; i < 65; ++i)
        for (int k = 0; k < 4; ++k)
            many[size_t(i) * 4 + k] = square[k] * 0.5f;
    MinMaxAABB untouched(Vector3f(5, 5, 5), Vector3f(6, 6, 6));
    EXPECT_FALSE(ProjectedRectOfClippedPolygons(many.data(), manySizes.data(), 65, MakePlane(0, 0, 1, 1), identity, untouched));
    // 33 polygons are within the limit of 64, so this call reaches the point limit alone. The call
    // with 65 exceeds both.
    EXPECT_FALSE(ProjectedRectOfClippedPolygons(many.data(), manySizes.data(), 33, MakePlane(0, 0, 1, 1), identity, untouched))
        << "33 squares are 132 points";
    EXPECT_EQ(untouched.m_Min, Vector3f(5, 5, 5));
}

TEST(BoundsGeometry, LightHullOfASliceInsideTheSceneBox)
{
    Vector3f corners[8];
    MinMaxAABB(Vector3f(-1, -1, -1), Vector3f(1, 1, 1)).GetCorners(corners);
    std::vector<Vector3f> hull;
    // The scene box holds the slice: nothing is clipped, and every point casts towards the light
    // onto the box's top face.
    ASSERT_TRUE(CalculateLightHullPoints(corners, Vector3f(0, -1, 0), MinMaxAABB(Vector3f(-2, -2, -2), Vector3f(2, 2, 2)), hull));
    // Six faces of four points make 24, and each point is stored with its cast partner right after
    // it, which gives 48. The loop below relies on this pairing when it reads the odd entries.
    ASSERT_EQ(hull.size(), 48u);
    for (size_t i = 0; i < hull.size(); i += 2)
        EXPECT_FLOAT_EQ(hull[i + 1].y, 2.0f) << i;

    // A box that misses the slice leaves no polygon and adds nothing.
    hull.clear();
    // An empty result is still a success, so callers must look at the hull's size as well as the
    // return value.
    ASSERT_TRUE(CalculateLightHullPoints(corners, Vector3f(0, -1, 0), MinMaxAABB(Vector3f(5, 5, 5), Vector3f(6, 6, 6)), hull));
    EXPECT_TRUE(hull.empty());
}
