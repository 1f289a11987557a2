// Box, sphere, plane, ray and polygon geometry.
#include "Runtime/Meshes/BoundsGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "Runtime/Core/Math/Matrix3x3f.h"
#include "Runtime/Core/Math/MatrixInverse.h"
#include "Runtime/Core/Math/QuaternionConversion.h"

// Tests boxes, spheres, planes, rays and polygons against each other, and transforms, projects and
// clips them. Planes count their non-negative side as inside throughout, which the culling tests
// and the polygon clipper both depend on. PackPlanes prepares the four-wide layout that the two
// packed tests read, and its return value is their count argument. The frustum and light-hull
// functions share the corner order of MinMaxAABB::GetCorners, with i and i + 4 on opposite ends.
// Nothing here keeps state between calls; results go to the caller's outputs.
const AABB kZeroAABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));

namespace
{
    const float kInf = std::numeric_limits<float>::infinity();

    // Outside when n·c + d + |n|·e < 0, |n| taken per component.
    inline bool BoxOutsidePlane(const AABB& box, const Plane& p)
    {
        // The furthest the box extends along the normal. For a plane facing +x through the origin,
        // a centre at x = -2 with extent 1 gives -2 + 1 = -1, outside; with extent 2 it gives 0
        // and the box still counts as touching.
        const float reach = std::fabs(p.normal.x) * box.m_Extent.x + std::fabs(p.normal.y) * box.m_Extent.y
            + std::fabs(p.normal.z) * box.m_Extent.z;
        return p.GetDistanceToPoint(box.m_Center) + reach < 0.0f;
    }

    // M·(p, 1) divided by w; (0, 0, 0) when |w| is too small.
    inline Vector3f ProjectPoint(const Matrix4x4f& m, const Vector3f& p)
    {
        const float x = m.Get(0, 0) * p.x + m.Get(0, 1) * p.y + m.Get(0, 2) * p.z + m.Get(0, 3);
        const float y = m.Get(1, 0) * p.x + m.Get(1, 1) * p.y + m.Get(1, 2) * p.z + m.Get(1, 3);
        const float z = m.Get(2, 0) * p.x + m.Get(2, 1) * p.y + m.Get(2, 2) * p.z + m.Get(2, 3);
        const float w = m.Get(3, 0) * p.x + m.Get(3, 1) * p.y + m.Get(3, 2) * p.z + m.Get(3, 3);
        // Only the size of w matters, so points with a negative w are divided as well and come out
        // mirrored, not rejected.
        if (std::fabs(w) > 1e-7f)
        {
            const float inv = 1.0f / w;
            return Vector3f(x * inv, y * inv, z * inv);
        }
        return Vector3f(0.0f, 0.0f, 0.0f);
    }

    // The 4x4 determinant of rows (a_i, b_i, c_i, d_i), in double.
    double Determinant4(const double m[4][4])
    {
        // Expands along the first row: each column's entry times the determinant left after
        // striking out that row and column, with alternating signs.
        double result = 0.0;
        for (int column = 0; column < 4; ++column)
        {
            double minor[3][3];
            // k restarts for each row and counts only the columns kept, which packs them into
            // three without a gap.
            for (int r = 1; r < 4; ++r)
                for (int c = 0, k = 0; c < 4; ++c)
                    if (c != column)
                        minor[r - 1][k++] = m[r][c];
            const double det3 = minor[0][0] * (minor[1][1] * minor[2][2] - minor[1][2] * minor[2][1])
                - minor[0][1] * (minor[1][0] * minor[2][2] - minor[1][2] * minor[2][0])
                + minor[0][2] * (minor[1][0] * minor[2][1] - minor[1][1] * minor[2][0]);
            result += ((column & 1) ? -1.0 : 1.0) * m[0][column] * det3;
        }
        return result;
    }

    // Each new half-size sums the absolute contributions of the old ones, giving the tightest
    // axis-aligned box around the rotated one. Turning extents (1, 1, 1) by 45 degrees about z
    // gives about (1.414, 1.414, 1).
    AABB RotatedBox(const AABB& box, const Matrix3x3f& r, const Vector3f& center)
    {
        Vector3f extent;
        for (int i = 0; i < 3; ++i)
            extent[i] = std::fabs(r.Get(i, 0) * box.m_Extent.x) + std::fabs(r.Get(i, 1) * box.m_Extent.y)
                + std::fabs(r.Get(i, 2) * box.m_Extent.z);
        return AABB(center, extent);
    }
}

void MinMaxAABB::GetCorners(Vector3f out[8]) const
{
    // Goes round the min-z face and then round the max-z face in the same order, so corners i and
    // i + 4 differ only in z. Frustum code indexes faces and edges by this order.
    out[0] = Vector3f(m_Min.x, m_Min.y, m_Min.z);
    out[1] = Vector3f(m_Max.x, m_Min.y, m_Min.z);
    out[2] = Vector3f(m_Max.x, m_Max.y, m_Min.z);
    out[3] = Vector3f(m_Min.x, m_Max.y, m_Min.z);
    out[4] = Vector3f(m_Min.x, m_Min.y, m_Max.z);
    out[5] = Vector3f(m_Max.x, m_Min.y, m_Max.z);
    out[6] = Vector3f(m_Max.x, m_Max.y, m_Max.z);
    out[7] = Vector3f(m_Min.x, m_Max.y, m_Max.z);
}

void GetAABBCorners(const AABB& box, Vector3f out[8])
{
    // Bits 0, 1 and 2 of the index choose the high side of x, y and z. This differs from
    // MinMaxAABB::GetCorners: index 2 is (low, high, low) here but (high, high, low) there, so the
    // two arrays are not interchangeable.
    for (int i = 0; i < 8; ++i)
    {
        const Vector3f& c = box.m_Center;
        const Vector3f& e = box.m_Extent;
        out[i] = Vector3f((i & 1) ? c.x + e.x : c.x - e.x, (i & 2) ? c.y + e.y : c.y - e.y, (i & 4) ? c.z + e.z : c.z - e.z);
    }
}

// Narrows the range of ray parameters that lie inside all three slabs. Distances are in multiples
// of the direction's length, and the outputs are written only on a hit.
bool IntersectRayAABB(const Ray& ray, const AABB& box, float& outNear, float& outFar)
{
    float nearT = -kInf;
    float farT = kInf;
    const Vector3f d = box.m_Center - ray.origin;
    for (int axis = 0; axis < 3; ++axis)
    {
        const float inv = 1.0f / ray.direction[axis];
        // For a box centred 5 ahead with extent 1 and direction 1, the slab is entered at 4 and
        // left at 6.
        const float t1 = (d[axis] - box.m_Extent[axis]) * inv;
        const float t2 = (d[axis] + box.m_Extent[axis]) * inv;
        // A negative direction component reaches the high face first, so the two distances swap
        // roles.
        if (t2 < t1)
        {
            if (t1 < farT)
                farT = t1;
            if (t2 > nearT)
                nearT = t2;
        }
        else
        {
            if (t2 < farT)
                farT = t2;
            if (t1 > nearT)
                nearT = t1;
        }
        // An empty range means the ray misses, and a negative exit means the whole box lies behind
        // the origin. A negative entry alone is allowed, for origins inside the box.
        if (nearT > farT || farT < 0.0f)
            return false;
    }
    outNear = nearT;
    outFar = farT;
    return true;
}

bool IntersectAABBAABB(const AABB& a, const AABB& b)
{
    // Boxes that only touch do not intersect here, unlike in MinMaxAABBOverlap. The negated
    // comparison also turns a NaN into no intersection.
    for (int axis = 0; axis < 3; ++axis)
        if (!(std::fabs(b.m_Center[axis] - a.m_Center[axis]) < a.m_Extent[axis] + b.m_Extent[axis]))
            return false;
    return true;
}

bool AABBContainsAABB(const AABB& inner, const AABB& outer)
{
    const Vector3f innerMin = inner.GetMin(), innerMax = inner.GetMax();
    const Vector3f outerMin = outer.GetMin(), outerMax = outer.GetMax();
    // Shared faces are allowed, so a box contains itself.
    for (int axis = 0; axis < 3; ++axis)
        if (!(innerMax[axis] <= outerMax[axis]) || innerMin[axis] < outerMin[axis])
            return false;
    return true;
}

bool MinMaxAABBOverlap(const MinMaxAABB& a, const MinMaxAABB& b)
{
    // Boxes that share only a face, edge or corner count as overlapping.
    for (int axis = 0; axis < 3; ++axis)
        if (a.m_Min[axis] > b.m_Max[axis] || a.m_Max[axis] < b.m_Min[axis])
            return false;
    return true;
}

bool IntersectMinMaxAABB(const MinMaxAABB& a, const MinMaxAABB& b, MinMaxAABB& out)
{
    // Without an overlap, out is left as it was. Boxes that merely touch pass and produce a result
    // with zero thickness on that axis.
    if (!MinMaxAABBOverlap(a, b))
        return false;
    for (int axis = 0; axis < 3; ++axis)
    {
        out.m_Min[axis] = a.m_Min[axis] < b.m_Min[axis] ? b.m_Min[axis] : a.m_Min[axis];
        out.m_Max[axis] = a.m_Max[axis] > b.m_Max[axis] ? b.m_Max[axis] : a.m_Max[axis];
    }
    return true;
}

bool SphereIntersectsAABB(const AABB& box, const Sphere& sphere)
{
    // Strictly less, so a sphere that only touches the box does not count, and neither does one
    // with radius 0.
    return AABBSqrDistance(box, sphere.center) < sphere.radius * sphere.radius;
}

bool IntersectSphereTransformedAABB(const AABB& box, const Matrix4x4f& m, uint32_t transformType, const Sphere& sphere)
{
    // Without the flag in bit 1, the axes are taken as perpendicular and equally long, so the
    // sphere can be moved into the box's own space and stay a sphere.
    if ((transformType & 2u) == 0)
    {
        const float k = transformType == 0 ? 1.0f : 1.0f / Magnitude(m.GetAxisX());
        const Vector3f rel = sphere.center - m.GetPosition();
        // Each dot product still carries the axis length once, and dividing by the scale takes
        // another, hence k squared. At scale 2, an offset of 6 along x gives a dot product of 12
        // and 12 * 0.25 = 3, while a radius of 1 becomes 0.5.
        const Vector3f local = Vector3f(Dot(rel, m.GetAxisX()), Dot(rel, m.GetAxisY()), Dot(rel, m.GetAxisZ())) * (k * k);
        const float localRadius = k * sphere.radius;
        return AABBSqrDistance(box, local) < localRadius * localRadius;
    }

    const Vector3f diff = sphere.center - m.MultiplyPoint3(box.m_Center);
    // A box centre inside the sphere settles the question before any axes are needed.
    if (SqrMagnitude(diff) < sphere.radius * sphere.radius)
        return true;
    Vector3f axes[3] = {m.GetAxisX(), m.GetAxisY(), m.GetAxisZ()};
    float lengths[3];
    for (int i = 0; i < 3; ++i)
    {
        lengths[i] = Magnitude(axes[i]);
        // An axis collapsed to zero length stays zero, which avoids dividing by it.
        if (lengths[i] > 0.0f)
            axes[i] = axes[i] / lengths[i];
    }
    // The largest cosine between two axes; above the threshold they are no longer treated as
    // perpendicular, and the edges stop being the face normals.
    const float skew = std::max(std::fabs(Dot(axes[0], axes[1])), std::max(std::fabs(Dot(axes[1], axes[2])), std::fabs(Dot(axes[2], axes[0]))));
    Vector3f normals[3];
    float halves[3];
    const bool skewed = skew > 1e-4f;
    if (skewed)
    {
        Matrix4x4f unit;
        unit.SetIdentity();
        unit.SetAxes(axes[0], axes[1], axes[2]);
        Matrix4x4f inverse;
        InvertMatrix4x4Affine(unit, inverse);
        // The transposed inverse turns edge directions into face normals: each of its columns is
        // perpendicular to the other two edges.
        inverse.Transpose();
        const Vector3f columns[3] = {inverse.GetAxisX(), inverse.GetAxisY(), inverse.GetAxisZ()};
        for (int i = 0; i < 3; ++i)
        {
            const float length = Magnitude(columns[i]);
            normals[i] = length > 1e-5f ? columns[i] / length : Vector3f(0.0f, 0.0f, 0.0f);
        }
        const Vector3f mAxes[3] = {m.GetAxisX(), m.GetAxisY(), m.GetAxisZ()};
        for (int i = 0; i < 3; ++i)
            halves[i] = Dot(mAxes[i] * box.m_Extent[i], normals[i]);
    }
    else
    {
        for (int i = 0; i < 3; ++i)
        {
            normals[i] = axes[i];
            halves[i] = box.m_Extent[i] * lengths[i];
        }
    }
    float gaps[3];
    // How far the sphere's centre lies beyond the pair of faces on each normal, 0 when between
    // them.
    for (int i = 0; i < 3; ++i)
        gaps[i] = std::max(0.0f, std::fabs(Dot(normals[i], diff)) - std::fabs(halves[i]));
    // Slanted normals are not perpendicular, so their gaps cannot be added as squares. The largest
    // one never exceeds the true distance, so a sphere that reaches the box is not rejected,
    // though one near an edge may pass without reaching it.
    if (skewed)
        return std::max(gaps[0], std::max(gaps[1], gaps[2])) < sphere.radius;
    return gaps[0] * gaps[0] + gaps[1] * gaps[1] + gaps[2] * gaps[2] < sphere.radius * sphere.radius;
}

// Stops at the first plane that has the whole box behind it. A box can pass while lying outside
// the volume near an edge, if no single plane separates it. With no planes the answer is true.
bool AABBIntersectsPlanes(const AABB& box, const Plane* planes, int count)
{
    for (int i = 0; i < count; ++i)
        if (BoxOutsidePlane(box, planes[i]))
            return false;
    return true;
}

bool AABBIntersectsPlanesMasked(const AABB& box, const Plane* planes, uint32_t planeMask)
{
    int index = 0;
    // Bit i selects planes[i], so a mask of 5 tests planes 0 and 2. The test for 0 ends the loop
    // after bit 31 has been shifted out, which the comparison with a mask using the top bit would
    // not.
    for (uint32_t bit = 1; bit != 0 && bit <= planeMask; bit <<= 1, ++index)
        if ((planeMask & bit) != 0 && BoxOutsidePlane(box, planes[index]))
            return false;
    return true;
}

// Regroups planes component by component, four to a group, so one vector operation handles four
// planes. The output needs room for count / 4 groups, rounded up.
int PackPlanes(const Plane* planes, int count, PackedPlanes* out)
{
    if (count < 1)
        return 0;
    for (int i = 0, group = 0; i < count; i += 4, ++group)
    {
        for (int lane = 0; lane < 4; ++lane)
        {
            // Spare lanes repeat the last plane, which cannot change an all-planes test. Six
            // planes fill the second group with 4, 5, 5, 5, and the return value is 8.
            const Plane& p = planes[std::min(i + lane, count - 1)];
            out[group].x[lane] = p.normal.x;
            out[group].y[lane] = p.normal.y;
            out[group].z[lane] = p.normal.z;
            out[group].d[lane] = p.distance;
        }
    }
    return (count + 3) & ~3;
}

namespace
{
    // Four lanes in one register (GCC and Clang vector extensions: SSE on x86, NEON on ARM).
    typedef float Float4 __attribute__((vector_size(16)));
    typedef int32_t Int4 __attribute__((vector_size(16)));

    inline Float4 Load4(const float* p)
    {
        // memcpy places no alignment demand on the source, so any float array can be loaded.
        Float4 v;
        std::memcpy(&v, p, sizeof(v));
        return v;
    }

    inline Float4 Abs4(Float4 v)
    {
        // Clears the sign bit of each float, which is its absolute value without a branch.
        return reinterpret_cast<Float4>(reinterpret_cast<Int4>(v) & Int4{0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF});
    }

    inline bool AnyLane(Int4 mask)
    {
        // A vector comparison sets a lane to all ones where it holds and to zero elsewhere, so the
        // OR is non-zero if one lane passed.
        return (mask[0] | mask[1] | mask[2] | mask[3]) != 0;
    }
}

// Gives the same answer as AABBIntersectsPlanes, four planes at a time. paddedCount must be the
// multiple of four returned by PackPlanes, since whole groups are read.
bool AABBIntersectsPackedPlanes(const AABB& box, const PackedPlanes* packed, int paddedCount)
{
    const Float4 cx = {box.m_Center.x, box.m_Center.x, box.m_Center.x, box.m_Center.x};
    const Float4 cy = {box.m_Center.y, box.m_Center.y, box.m_Center.y, box.m_Center.y};
    const Float4 cz = {box.m_Center.z, box.m_Center.z, box.m_Center.z, box.m_Center.z};
    const Float4 ex = {box.m_Extent.x, box.m_Extent.x, box.m_Extent.x, box.m_Extent.x};
    const Float4 ey = {box.m_Extent.y, box.m_Extent.y, box.m_Extent.y, box.m_Extent.y};
    const Float4 ez = {box.m_Extent.z, box.m_Extent.z, box.m_Extent.z, box.m_Extent.z};
    const Float4 zero = {0.0f, 0.0f, 0.0f, 0.0f};
    for (int i = 0; i < paddedCount; i += 4)
    {
        const PackedPlanes& g = packed[i / 4];
        const Float4 x = Load4(g.x), y = Load4(g.y), z = Load4(g.z), d = Load4(g.d);
        // Same operation order as the scalar test, so both decide touching boxes alike.
        const Float4 dist = x * cx + y * cy + z * cz + d;
        const Float4 reach = Abs4(x) * ex + Abs4(y) * ey + Abs4(z) * ez;
        if (AnyLane(dist + reach < zero))
            return false;
    }
    return true;
}

bool SphereIntersectsPackedPlanes(const Sphere& sphere, const PackedPlanes* packed, int paddedCount)
{
    const Vector3f& c = sphere.center;
    const Float4 cx = {c.x, c.x, c.x, c.x}, cy = {c.y, c.y, c.y, c.y}, cz = {c.z, c.z, c.z, c.z};
    const Float4 negativeRadius = {-sphere.radius, -sphere.radius, -sphere.radius, -sphere.radius};
    for (int i = 0; i < paddedCount; i += 4)
    {
        const PackedPlanes& g = packed[i / 4];
        const Float4 dist = Load4(g.x) * cx + Load4(g.y) * cy + Load4(g.z) * cz + Load4(g.d);
        // A sphere is rejected only when it is entirely behind a plane: with radius 2, a distance
        // of -2 still passes and -2.1 does not.
        if (AnyLane(dist < negativeRadius))
            return false;
    }
    return true;
}

// Considers only the planes the point is behind and returns the smallest of those depths as a
// positive number. Distances of -5, -2 and 3 give 2; a point behind none of them, or an empty
// list, gives 0.
float DistanceOutsidePlanes(const Vector3f& point, const Plane* planes, int count)
{
    float m = -kInf;
    for (int i = 0; i < count; ++i)
    {
        const float s = planes[i].GetDistanceToPoint(point);
        if (s < 0.0f && s > m)
            m = s;
    }
    return m == -kInf ? 0.0f : -m;
}

bool IntersectRayPlane(const Ray& ray, const Plane& plane, float& outDistance)
{
    // Close to zero when the ray runs along the plane; stopping here avoids a huge or infinite
    // distance.
    const float denom = Dot(plane.normal, ray.direction);
    if (std::fabs(denom) <= 1e-6f)
        return false;
    outDistance = (-Dot(plane.normal, ray.origin) - plane.distance) / denom;
    // The distance has been written even when this is false because the plane lies behind. An
    // origin on the plane gives 0 and counts as a miss.
    return outDistance > 0.0f;
}

// The Möller-Trumbore test: solves for the distance and the two edge weights u and v directly,
// without the triangle's plane. Both sides of the triangle can be hit, because only the size of
// det is tested.
bool IntersectRayTriangle(const Ray& ray, const Vector3f& a, const Vector3f& b, const Vector3f& c, float& outDistance)
{
    const Vector3f e1 = b - a;
    const Vector3f e2 = c - a;
    const Vector3f p = Cross(ray.direction, e2);
    const float det = Dot(e1, p);
    if (std::fabs(det) < 1e-6f)
        return false;
    const float inv = 1.0f / det;
    const Vector3f s = ray.origin - a;
    // u and v measure the hit along the edges from a to b and from a to c; inside the triangle
    // both are at least 0 and their sum is at most 1.
    const float u = Dot(s, p) * inv;
    if (u < 0.0f || u > 1.0f)
        return false;
    const Vector3f q = Cross(s, e1);
    const float v = Dot(ray.direction, q) * inv;
    if (v < 0.0f || u + v > 1.0f)
        return false;
    const float t = Dot(e2, q) * inv;
    if (t < 0.0f)
        return false;
    outDistance = t;
    return true;
}

bool IntersectSegmentPlane(const Vector3f& a, const Vector3f& b, const Plane& plane, Vector3f& outPoint)
{
    const Vector3f dir = b - a;
    const float denom = Dot(plane.normal, dir);
    if (std::fabs(denom) <= 1e-6f)
        return false;
    // The fraction of the way from a to b. Going from x = -1 to x = 3 through the plane x = 0
    // gives 1 / 4 = 0.25. Both end points count as hits.
    const float t = (-Dot(plane.normal, a) - plane.distance) / denom;
    if (t < 0.0f || t > 1.0f)
        return false;
    outPoint = a + dir * t;
    return true;
}

AABB TransformAABBByCorners(const AABB& box, const Matrix4x4f& matrix)
{
    Vector3f corners[8];
    GetAABBCorners(box, corners);
    // Starting from an inverted infinite box lets the first corner set both limits.
    Vector3f lo(kInf, kInf, kInf), hi(-kInf, -kInf, -kInf);
    for (const Vector3f& corner : corners)
    {
        const Vector3f p = matrix.MultiplyPoint3(corner);
        for (int axis = 0; axis < 3; ++axis)
        {
            if (p[axis] < lo[axis])
                lo[axis] = p[axis];
            if (p[axis] > hi[axis])
                hi[axis] = p[axis];
        }
    }
    return AABB((hi + lo) * 0.5f, (hi - lo) * 0.5f);
}

AABB TransformAABBByRotation(const AABB& box, const Vector3f& position, const Quaternionf& rotation)
{
    Matrix3x3f r;
    QuaternionToMatrix3x3(rotation, r);
    // The centre is rotated and then moved, while the extents only rotate, as a translation does
    // not change the size.
    return RotatedBox(box, r, r.MultiplyVector3(box.m_Center) + position);
}

AABB InverseTransformAABBByRotation(const AABB& box, const Vector3f& position, const Quaternionf& rotation)
{
    Matrix3x3f r;
    // For a unit quaternion, negating x, y and z gives the opposite rotation. The position is
    // subtracted before rotating, undoing the steps of TransformAABBByRotation in reverse.
    QuaternionToMatrix3x3(Quaternionf(-rotation.x, -rotation.y, -rotation.z, rotation.w), r);
    return RotatedBox(box, r, r.MultiplyVector3(box.m_Center - position));
}

// Like TransformAABBByCorners, but takes and returns limits directly, with no rounding from
// converting to centre and extents.
MinMaxAABB TransformedAABBBounds(const MinMaxAABB& box, const Matrix4x4f& matrix)
{
    Vector3f corners[8];
    box.GetCorners(corners);
    MinMaxAABB out(Vector3f(kInf, kInf, kInf), Vector3f(-kInf, -kInf, -kInf));
    for (const Vector3f& corner : corners)
    {
        const Vector3f p = matrix.MultiplyPoint3(corner);
        for (int axis = 0; axis < 3; ++axis)
        {
            if (p[axis] < out.m_Min[axis])
                out.m_Min[axis] = p[axis];
            if (p[axis] > out.m_Max[axis])
                out.m_Max[axis] = p[axis];
        }
    }
    return out;
}

void GetFrustumCornersFromMatrix(const Matrix4x4f& matrix, Vector3f out[8])
{
    Vector3f unit[8];
    // The cube from -1 to 1 on all three axes is clip space after the divide, so passing an
    // inverse projection yields the frustum's corners, with the z = -1 face in the first four.
    MinMaxAABB(Vector3f(-1.0f, -1.0f, -1.0f), Vector3f(1.0f, 1.0f, 1.0f)).GetCorners(unit);
    for (int i = 0; i < 8; ++i)
        out[i] = ProjectPoint(matrix, unit[i]);
}

void LerpFrustumCorners(const Vector3f c[8], float nearFraction, float farFraction, Vector3f out[8])
{
    for (int i = 0; i < 4; ++i)
    {
        // Both ends are copied before anything is written, so out may be the same array as c.
        const Vector3f a = c[i], b = c[i + 4];
        // Each fraction runs from 0 at the first face to 1 at the second. With edge ends at depths
        // 0 and 100, fractions 0.25 and 0.5 cut out the part from 25 to 50.
        out[i] = b * nearFraction + a * (1.0f - nearFraction);
        out[i + 4] = b * farFraction + a * (1.0f - farFraction);
    }
}

void BoundingSphereOfFrustumCorners(const Vector3f c[8], Vector3f& outCenter, float& outRadius)
{
    // A diagonal of the far face (5 and 7) and one edge of the near face (0 and 3). For a
    // symmetric frustum, the other far corners lie on the same circle as these two.
    const Vector3f p[4] = {c[0], c[3], c[5], c[7]};
    Vector3f m = (p[2] + p[3]) * 0.5f;
    float r2 = SqrMagnitude(p[2] - m);
    // If the sphere around the far diagonal already holds the near points, it is the smallest one.
    // For far corners at (±3, ±4) the radius is 5, enough for a shallow slice but not for a deep
    // one.
    if (SqrMagnitude(p[0] - m) <= r2 && SqrMagnitude(p[1] - m) <= r2)
    {
        outCenter = m;
        outRadius = std::sqrt(r2);
        return;
    }
    m = (p[0] + p[1]) * 0.5f;
    r2 = SqrMagnitude(p[0] - m);
    if (SqrMagnitude(p[2] - m) <= r2 && SqrMagnitude(p[3] - m) <= r2)
    {
        outCenter = m;
        outRadius = std::sqrt(r2);
        return;
    }
    // Neither pair spans the others, so the sphere has to pass through all four points.
    CircumsphereOf4Points(p, outCenter, outRadius);
}

void CircumsphereOf4Points(const Vector3f points[4], Vector3f& outCenter, float& outRadius)
{
    double ma[4][4], mx[4][4], my[4][4], mz[4][4], mc[4][4];
    for (int i = 0; i < 4; ++i)
    {
        const float x = points[i].x, y = points[i].y, z = points[i].z;
        const float sq = x * x + y * y + z * z;
        // Each matrix has one row per point, and the x, y and z variants replace that coordinate
        // by the squared length. Their ratios to the plain determinant give the centre, following
        // Cramer's rule.
        const double rowA[4] = {x, y, z, 1.0};
        const double rowX[4] = {sq, y, z, 1.0};
        const double rowY[4] = {x, sq, z, 1.0};
        const double rowZ[4] = {x, y, sq, 1.0};
        const double rowC[4] = {sq, x, y, z};
        for (int k = 0; k < 4; ++k)
        {
            ma[i][k] = rowA[k];
            mx[i][k] = rowX[k];
            my[i][k] = rowY[k];
            mz[i][k] = rowZ[k];
            mc[i][k] = rowC[k];
        }
    }
    const double a = Determinant4(ma);
    if (a != 0.0)
    {
        const Vector3f center(float(Determinant4(mx) / (2.0 * a)), float(Determinant4(my) / (2.0 * a)), float(Determinant4(mz) / (2.0 * a)));
        // From |p|² - 2·centre·p + k = 0, with k the last determinant over a, the squared radius
        // is |centre|² - k. Nearly flat points can make this negative or huge, and the finite
        // check below then turns to the box.
        const float radius = std::sqrt(SqrMagnitude(center) - float(Determinant4(mc) / a));
        if (std::isfinite(center.x) && std::isfinite(center.y) && std::isfinite(center.z) && std::isfinite(radius))
        {
            outCenter = center;
            outRadius = radius;
            return;
        }
    }
    // Coplanar points: a sphere around their box that holds all four.
    Vector3f lo = points[0], hi = points[0];
    for (int i = 1; i < 4; ++i)
    {
        lo = Min(lo, points[i]);
        hi = Max(hi, points[i]);
    }
    outCenter = (lo + hi) * 0.5f;
    float r2 = 0.0f;
    // The box's centre is equally far from all its corners but not from the points, so the radius
    // comes from the farthest point.
    for (int i = 0; i < 4; ++i)
        r2 = std::max(r2, SqrMagnitude(points[i] - outCenter));
    outRadius = std::sqrt(r2);
}

void GetSpotLightPyramid(float range, float cotangent, const Matrix4x4f& m, Vector3f out[5])
{
    // Half the width of the square base: a range of 10 and a cotangent of 2 give 5. The cotangent
    // must not be 0.
    const float h = range / cotangent;
    const Vector3f right = m.GetAxisX(), up = m.GetAxisY(), forward = m.GetAxisZ(), apex = m.GetPosition();
    const Vector3f base = apex + forward * range;
    out[0] = apex;
    // The base corners follow in order round the square, starting at left and down, so neighbours
    // in the array share an edge.
    out[1] = base + (right * -h - up * h);
    out[2] = base + (right * h - up * h);
    out[3] = base + (right * h + up * h);
    out[4] = base + (right * -h + up * h);
}

namespace
{
    enum ClipResult
    {
        kClipKept,
        kClipEmpty,
        kClipOverflow,
    };

    // Keeps the part of the polygon on the plane's non-negative side, walking its edges in order.
    // New points go to outPoints and also to the intersection list, which continues from the
    // incoming count so several polygons can share it.
    ClipResult ClipPolygon(int count, const Vector3f* points, const Plane& plane, int& outCount, Vector3f* outPoints, int outCapacity,
        int& inOutIntersectionCount, Vector3f* outIntersections, int intersectionCapacity)
    {
        outCount = 0;
        if (count < 3)
            return kClipEmpty;
        if (count > kMaxClipPolygonPoints)
            return kClipOverflow;
        uint8_t outside[kMaxClipPolygonPoints];
        for (int i = 0; i < count; ++i)
            outside[i] = plane.GetDistanceToPoint(points[i]) < 0.0f ? 1 : 0;
        int written = 0;
        int intersectionsWritten = inOutIntersectionCount;
        for (int i = 0; i < count; ++i)
        {
            const int next = i + 1 == count ? 0 : i + 1;
            Vector3f hit;
            const bool hits = outside[i] != outside[next] && IntersectSegmentPlane(points[i], points[next], plane, hit);
            const bool emitsEnd = !outside[next];
            // Room is checked for both possible points before either is written, so the arrays are
            // never overrun.
            if (written + int(hits) + int(emitsEnd) > outCapacity || (hits && intersectionsWritten >= intersectionCapacity))
                return kClipOverflow;
            if (hits)
            {
                // The crossing goes before the edge's end point, which preserves the winding. A
                // triangle with one corner outside becomes four points, two of them crossings.
                outPoints[written++] = hit;
                outIntersections[intersectionsWritten++] = hit;
            }
            if (emitsEnd)
                outPoints[written++] = points[next];
        }
        // Nothing is written to the caller's counts until the whole polygon fitted.
        inOutIntersectionCount = intersectionsWritten;
        outCount = written;
        return written != 0 ? kClipKept : kClipEmpty;
    }
}

bool ClipPolygonByPlane(int count, const Vector3f* points, const Plane& plane, int& outCount, Vector3f* outPoints,
    int outCapacity, int& inOutIntersectionCount, Vector3f* outIntersections, int intersectionCapacity)
{
    // False covers both a polygon entirely cut away and one that did not fit; outCount is 0 in
    // either case.
    return ClipPolygon(count, points, plane, outCount, outPoints, outCapacity, inOutIntersectionCount, outIntersections,
               intersectionCapacity)
        == kClipKept;
}

bool ProjectedRectOfClippedPolygons(const Vector3f* points, const uint8_t* polygonSizes, int polygonCount, const Plane& plane,
    const Matrix4x4f& matrix, MinMaxAABB& inOutRect)
{
    if (polygonCount < 0 || polygonCount > kMaxClippedPolygons)
        return false;
    Vector3f clipped[kMaxClippedPolygonPoints];
    Vector3f intersections[kMaxClippedPolygonPoints];
    int clippedCount = 0;
    int intersectionCount = 0;
    const Vector3f* polygon = points;
    for (int i = 0; i < polygonCount; ++i)
    {
        int count = 0;
        const int size = polygonSizes[i];
        // The clipped polygons are appended to one array, since only their points matter for the
        // rectangle, not their edges.
        if (ClipPolygon(size, polygon, plane, count, clipped + clippedCount, kMaxClippedPolygonPoints - clippedCount,
                intersectionCount, intersections, kMaxClippedPolygonPoints)
            == kClipOverflow)
            return false;
        clippedCount += count;
        // Polygons lie back to back in the input, so the step is the original size, not the
        // clipped one.
        polygon += size;
    }
    // Grows a copy of the caller's rectangle, so an overflow above returns with it unchanged.
    MinMaxAABB rect = inOutRect;
    for (int i = 0; i < clippedCount; ++i)
    {
        const Vector3f p = ProjectPoint(matrix, clipped[i]);
        for (int axis = 0; axis < 3; ++axis)
        {
            if (p[axis] < rect.m_Min[axis])
                rect.m_Min[axis] = p[axis];
            if (p[axis] > rect.m_Max[axis])
                rect.m_Max[axis] = p[axis];
        }
    }
    // Only x and y are limited to the screen's -1 to 1; the depth range is kept as found.
    rect.m_Min.x = std::max(rect.m_Min.x, -1.0f);
    rect.m_Min.y = std::max(rect.m_Min.y, -1.0f);
    rect.m_Max.x = std::min(rect.m_Max.x, 1.0f);
    rect.m_Max.y = std::min(rect.m_Max.y, 1.0f);
    inOutRect = rect;
    return true;
}

namespace
{
    enum
    {
        kHullMaxPolygons = 16,
        kHullMaxPolygonPoints = 32,
    };

    struct HullPolygons
    {
        int count = 0;
        uint8_t sizes[kHullMaxPolygons];
        Vector3f points[kHullMaxPolygons][kHullMaxPolygonPoints];
    };

    // The ray v + t·D against the box by slabs, z then y then x, t from [0, 1e30].
    bool CastToBox(const Vector3f& v, const Vector3f& dir, const MinMaxAABB& box, Vector3f& outPoint)
    {
        // Starting at 0 restricts the search to the part of the line ahead of v.
        float nearT = 0.0f, farT = 1e30f;
        for (int axis = 2; axis >= 0; --axis)
        {
            // A ray parallel to this pair of faces never crosses them, so v must already lie
            // between them; dividing would produce infinities.
            if (std::fabs(dir[axis]) <= 1e-10f)
            {
                if (v[axis] < box.m_Min[axis] || v[axis] > box.m_Max[axis])
                    return false;
                continue;
            }
            float t1 = (box.m_Min[axis] - v[axis]) / dir[axis];
            float t2 = (box.m_Max[axis] - v[axis]) / dir[axis];
            // A negative direction meets the max face first, so the pair is put in order before
            // narrowing the range.
            if (t1 > t2)
                std::swap(t1, t2);
            if (t2 < nearT || t1 > farT)
                return false;
            nearT = std::max(nearT, t1);
            farT = std::min(farT, t2);
        }
        // Picks the point where the ray leaves the box: from y = 2 upwards with the top at 10, t
        // is 8 and the point lies on the top face.
        outPoint = v + dir * (farT < 0.0f ? nearT : farT);
        return true;
    }
}

// Clips the frustum's six faces to the box, then adds for each remaining point a second one pushed
// against the light direction to the box's boundary. Points are appended to outPoints and shared
// corners appear several times. False means a polygon did not fit, and then nothing has been
// added.
bool CalculateLightHullPoints(const Vector3f c[8], const Vector3f& lightDirection, const MinMaxAABB& box, std::vector<Vector3f>& outPoints)
{
    // All normals point into the box, so the clipper keeps the inner side; for the first plane the
    // distance is y - min.y.
    const Plane planes[6] = {
        {Vector3f(0.0f, 1.0f, 0.0f), -box.m_Min.y}, {Vector3f(0.0f, -1.0f, 0.0f), box.m_Max.y},
        {Vector3f(1.0f, 0.0f, 0.0f), -box.m_Min.x}, {Vector3f(-1.0f, 0.0f, 0.0f), box.m_Max.x},
        {Vector3f(0.0f, 0.0f, 1.0f), -box.m_Min.z}, {Vector3f(0.0f, 0.0f, -1.0f), box.m_Max.z},
    };
    // Corner indices of the faces in GetCorners order, so c must use that order too.
    static const int kQuads[6][4] = {{0, 1, 2, 3}, {7, 6, 5, 4}, {0, 3, 7, 4}, {1, 5, 6, 2}, {4, 5, 1, 0}, {6, 7, 3, 2}};
    HullPolygons buffers[2];
    HullPolygons* current = &buffers[0];
    HullPolygons* next = &buffers[1];
    for (int q = 0; q < 6; ++q)
    {
        current->sizes[q] = 4;
        for (int k = 0; k < 4; ++k)
            current->points[q][k] = c[kQuads[q][k]];
    }
    current->count = 6;

    // The two buffers alternate as input and output of each plane. Starting with six faces and
    // adding at most one cap for each of the first five planes, the count cannot exceed 11, within
    // the 16 allowed.
    for (int p = 0; p < 6 && current->count > 0; ++p)
    {
        Vector3f intersections[kHullMaxPolygonPoints];
        int intersectionCount = 0;
        next->count = 0;
        for (int i = 0; i < current->count; ++i)
        {
            int outCount = 0;
            if (next->count >= kHullMaxPolygons)
                return false;
            const ClipResult result = ClipPolygon(current->sizes[i], current->points[i], planes[p], outCount,
                next->points[next->count], kHullMaxPolygonPoints, intersectionCount, intersections, kHullMaxPolygonPoints);
            if (result == kClipOverflow)
                return false;
            if (result == kClipKept)
                next->sizes[next->count++] = uint8_t(outCount);
        }
        // The cut leaves a hole, closed by a polygon of the crossing points so that later planes
        // clip it as well. After the last plane no cap is needed, because its points are already
        // part of the clipped faces.
        if (p < 5 && intersectionCount > 0 && next->count > 0)
        {
            if (next->count >= kHullMaxPolygons)
                return false;
            for (int k = 0; k < intersectionCount; ++k)
                next->points[next->count][k] = intersections[k];
            next->sizes[next->count++] = uint8_t(intersectionCount);
        }
        std::swap(current, next);
    }
    // A frustum entirely outside the box is a valid result with no points, not a failure.
    if (current->count == 0)
        return true;
    int total = 0;
    for (int i = 0; i < current->count; ++i)
        total += current->sizes[i];
    // Each point can bring one extruded partner, hence twice the total: an unclipped frustum has 6
    // * 4 = 24 points and needs room for 48.
    outPoints.reserve(outPoints.size() + size_t(total) * 2);
    // Reversed to run towards the light, so the hull takes in the space between the frustum and
    // the box side the light comes from.
    const Vector3f dir = -lightDirection;
    for (int i = 0; i < current->count; ++i)
    {
        for (int k = 0; k < current->sizes[i]; ++k)
        {
            const Vector3f& v = current->points[i][k];
            outPoints.push_back(v);
            Vector3f hit;
            if (CastToBox(v, dir, box, hit))
                outPoints.push_back(hit);
        }
    }
    return true;
}
