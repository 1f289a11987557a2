// Geometry on boxes, spheres, planes, rays, segments, triangles and convex polygons: what culling,
// the renderers' bounds, shadow fitting and the script Bounds type compute. Pure 32-bit float
// functions (except where noted) with no state. The strictness of every comparison is part of each
// function's contract: culling and shadows depend on which side a touching box falls.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Meshes/AABBQueries.h"

// The zero box (centre and extent 0) that the functions returning "no bounds" copy.
extern const AABB kZeroAABB;

// A box as its minimum and maximum corners.
struct MinMaxAABB
{
    Vector3f m_Min;
    Vector3f m_Max;

    MinMaxAABB() = default;
    MinMaxAABB(const Vector3f& minPoint, const Vector3f& maxPoint) : m_Min(minPoint), m_Max(maxPoint) {}
    // Corners in box order: (min, min, min), (max, min, min), (max, max, min), (min, max, min),
    // then the same four at max z.
    void GetCorners(Vector3f out[8]) const;
};

// n·p + d is the signed distance of p; the positive side is inside. 16 bytes.
struct Plane
{
    Vector3f normal;
    float distance;

    float GetDistanceToPoint(const Vector3f& p) const { return Dot(normal, p) + distance; }
};
static_assert(sizeof(Plane) == 16, "planes are contiguous 16-byte records");

// Four planes at a time: the four normals' x, then y, then z, then the four distances.
struct PackedPlanes
{
    float x[4];
    float y[4];
    float z[4];
    float d[4];
};
static_assert(sizeof(PackedPlanes) == 64, "a packed group is 64 bytes");

struct Sphere
{
    Vector3f center;
    float radius;
};

struct Ray
{
    Vector3f origin;
    Vector3f direction;
};

// Corner i of a box: + extent on x for bit 0 of i, on y for bit 1, on z for bit 2.
void GetAABBCorners(const AABB& box, Vector3f out[8]);

// Slab test reporting both distances; near is negative when the origin is inside.
bool IntersectRayAABB(const Ray& ray, const AABB& box, float& outNear, float& outFar);

bool IntersectAABBAABB(const AABB& a, const AABB& b);
bool AABBContainsAABB(const AABB& inner, const AABB& outer);
bool MinMaxAABBOverlap(const MinMaxAABB& a, const MinMaxAABB& b);
bool IntersectMinMaxAABB(const MinMaxAABB& a, const MinMaxAABB& b, MinMaxAABB& out);

bool SphereIntersectsAABB(const AABB& box, const Sphere& sphere);
// The box in local space under the local-to-world matrix (with its transform type code), the
// sphere in world space.
bool IntersectSphereTransformedAABB(const AABB& box, const Matrix4x4f& matrix, uint32_t transformType, const Sphere& sphere);

bool AABBIntersectsPlanes(const AABB& box, const Plane* planes, int count);
inline bool AABBIntersectsPlanes6(const AABB& box, const Plane* planes) { return AABBIntersectsPlanes(box, planes, 6); }
bool AABBIntersectsPlanesMasked(const AABB& box, const Plane* planes, uint32_t planeMask);
// Writes ceil(count / 4) groups, the last plane repeated to fill the last group; returns the
// padded count (0 for count < 1).
int PackPlanes(const Plane* planes, int count, PackedPlanes* out);
bool AABBIntersectsPackedPlanes(const AABB& box, const PackedPlanes* packed, int paddedCount);
bool SphereIntersectsPackedPlanes(const Sphere& sphere, const PackedPlanes* packed, int paddedCount);
float DistanceOutsidePlanes(const Vector3f& point, const Plane* planes, int count);

bool IntersectRayPlane(const Ray& ray, const Plane& plane, float& outDistance);
bool IntersectRayTriangle(const Ray& ray, const Vector3f& a, const Vector3f& b, const Vector3f& c, float& outDistance);
bool IntersectSegmentPlane(const Vector3f& a, const Vector3f& b, const Plane& plane, Vector3f& outPoint);

// TransformAABB (the absolute 3x3 times the extent) is the core's.
AABB TransformAABBByCorners(const AABB& box, const Matrix4x4f& matrix);
AABB TransformAABBByRotation(const AABB& box, const Vector3f& position, const Quaternionf& rotation);
AABB InverseTransformAABBByRotation(const AABB& box, const Vector3f& position, const Quaternionf& rotation);
MinMaxAABB TransformedAABBBounds(const MinMaxAABB& box, const Matrix4x4f& matrix);

// Frustum, polygon and shadow helpers. Corners are in box order.
void GetFrustumCornersFromMatrix(const Matrix4x4f& matrix, Vector3f out[8]);
void LerpFrustumCorners(const Vector3f corners[8], float nearFraction, float farFraction, Vector3f out[8]);
void BoundingSphereOfFrustumCorners(const Vector3f corners[8], Vector3f& outCenter, float& outRadius);
// Coplanar or coincident points have no circumsphere: they get the centre of their box and the
// largest distance from it, so shadow fitting never sees NaN or infinity.
void CircumsphereOf4Points(const Vector3f points[4], Vector3f& outCenter, float& outRadius);
void GetSpotLightPyramid(float range, float cotangent, const Matrix4x4f& matrix, Vector3f out[5]);

// The stack buffers of the polygon helpers hold 8-bit counts.
enum
{
    kMaxClipPolygonPoints = 255,
    kMaxClippedPolygons = 64,
    kMaxClippedPolygonPoints = 128,
};
// Sutherland-Hodgman against one plane. inOutIntersectionCount is advanced (not reset) for each
// intersection appended to outIntersections, which holds at most intersectionCapacity points;
// input of more than kMaxClipPolygonPoints points, or output that would not fit outCapacity, is
// refused (false, out count 0).
bool ClipPolygonByPlane(int count, const Vector3f* points, const Plane& plane, int& outCount, Vector3f* outPoints,
    int outCapacity, int& inOutIntersectionCount, Vector3f* outIntersections, int intersectionCapacity);
// Widens the caller's box by the projected points of the polygons clipped by the plane. More than
// kMaxClippedPolygons polygons, or more than kMaxClippedPolygonPoints points in all, are refused
// (false, the box unchanged).
bool ProjectedRectOfClippedPolygons(const Vector3f* points, const uint8_t* polygonSizes, int polygonCount, const Plane& plane,
    const Matrix4x4f& matrix, MinMaxAABB& inOutRect);
// The hull of the frustum slice clipped by the scene box, with each point's shadow along the light
// appended. A clip that would exceed the fixed polygon buffers is refused (false, nothing added).
bool CalculateLightHullPoints(const Vector3f corners[8], const Vector3f& lightDirection, const MinMaxAABB& sceneBox,
    std::vector<Vector3f>& outPoints);
