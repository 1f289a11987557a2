/*
 * Turns ray and overlap questions about boxes, spheres and capsules into small calculations in one
 * shape's local space. A pose becomes a Frame, which moves points and directions into the axes of
 * the shape under test, where a box is centred and axis-aligned and a capsule runs along x.
 * ExactRaycast settles a start inside the shape first, so the ray helpers behind it can assume an
 * outside start, and then rotates the normal back to world space. ExactOverlap branches on the
 * query type, then on the shape type. ClipRayToBox needs no pose and works in the ray's own space.
 * No state is kept between calls.
 */
#include "Platform/PhysicsKit/KitExactQueries.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace PhysicsKit
{
namespace Internal
{
    namespace
    {
        // Keeps intermediate results in double: FromVector widens the solver's vectors on the way
        // in, and ToVector narrows only the final normal.
        struct D3
        {
            double x = 0.0, y = 0.0, z = 0.0;
            // Index 0 is x, 1 is y and anything else is z, so loops must stay within 0 to 2.
            double operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
            double& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
        };

        D3 operator+(const D3& a, const D3& b) { return { a.x + b.x, a.y + b.y, a.z + b.z }; }
        D3 operator-(const D3& a, const D3& b) { return { a.x - b.x, a.y - b.y, a.z - b.z }; }
        D3 operator*(const D3& a, double s) { return { a.x * s, a.y * s, a.z * s }; }
        double Dot(const D3& a, const D3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
        D3 Cross(const D3& a, const D3& b) { return { a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x }; }
        D3 FromVector(const btVector3& v) { return { double(v.x()), double(v.y()), double(v.z()) }; }
        btVector3 ToVector(const D3& v) { return btVector3(btScalar(v.x), btScalar(v.y), btScalar(v.z)); }

        // A pose's rotation columns (the shape's axes in world space) and origin, in double.
        struct Frame
        {
            D3 axis[3];
            D3 origin;

            explicit Frame(const btTransform& pose)
            {
                const btMatrix3x3& basis = pose.getBasis();
                // Column i is where the rotation sends the shape's local axis i. Reading rows
                // instead would give the inverse rotation.
                for (int i = 0; i < 3; ++i)
                    axis[i] = FromVector(basis.getColumn(i));
                origin = FromVector(pose.getOrigin());
            }
            // Dotting with the axes applies the transposed rotation, which is the inverse only
            // while the axes are unit length and at right angles, so a pose must carry no scale.
            // With origin (10, 0, 0) and axis[0] = (0, 1, 0), the world point (10, 3, 0) gets
            // local x = 3.
            D3 PointToLocal(const D3& p) const
            {
                const D3 d = p - origin;
                return { Dot(d, axis[0]), Dot(d, axis[1]), Dot(d, axis[2]) };
            }
            // Leaves the origin out, because a direction does not change when the shape is moved.
            D3 DirectionToLocal(const D3& d) const { return { Dot(d, axis[0]), Dot(d, axis[1]), Dot(d, axis[2]) }; }
            D3 DirectionToWorld(const D3& d) const { return axis[0] * d.x + axis[1] * d.y + axis[2] * d.z; }
            D3 PointToWorld(const D3& p) const { return origin + DirectionToWorld(p); }
        };

        D3 HalfExtents(const Geometry& box) { return { double(box.halfExtents.x), double(box.halfExtents.y), double(box.halfExtents.z) }; }

        // Capsules lie along their local x axis.
        void CapsuleEnds(const Geometry& capsule, D3& a, D3& b)
        {
            // These are the centres of the end spheres, not the tips: with halfHeight 2 and radius
            // 1 they sit at x = -2 and 2 while the surface reaches -3 and 3.
            a = { -double(capsule.halfHeight), 0.0, 0.0 };
            b = { double(capsule.halfHeight), 0.0, 0.0 };
        }

        // Projects p onto the line through a and b and clamps the fraction to the segment. For a =
        // (-2, 0, 0), b = (2, 0, 0) and p = (5, 1, 0) the fraction is 28 / 16 = 1.75, clamped to
        // 1, which gives b.
        D3 ClosestOnSegment(const D3& p, const D3& a, const D3& b)
        {
            const D3 ab = b - a;
            const double length2 = Dot(ab, ab);
            // A capsule with halfHeight 0 has both ends in one point. Returning it avoids 0 / 0
            // and makes the capsule behave as a sphere.
            if (length2 <= 0.0)
                return a;
            return a + ab * std::clamp(Dot(p - a, ab) / length2, 0.0, 1.0);
        }

        // Expects p relative to the box centre and along the box axes. Only the part beyond a face
        // counts, so a point inside or on the surface gives exactly 0. With half extents of 1, the
        // point (2, 2, 0) gives 1 + 1 + 0 = 2.
        double SquaredDistanceToBox(const D3& p, const D3& half)
        {
            double sum = 0.0;
            for (int i = 0; i < 3; ++i)
            {
                const double excess = std::fabs(p[i]) - half[i];
                if (excess > 0.0)
                    sum += excess * excess;
            }
            return sum;
        }

        // The distance from a box to a point is convex, and so it is along a segment: a ternary
        // search narrows the closest point to far below a float's spacing.
        double SquaredDistanceSegmentToBox(const D3& a, const D3& b, const D3& half)
        {
            // Both bounds are fractions of the way from a to b. Each round keeps two thirds of the
            // interval, so 90 rounds leave about 1.4e-16 of the segment.
            double low = 0.0, high = 1.0;
            for (int i = 0; i < 90; ++i)
            {
                const double m1 = low + (high - low) / 3.0, m2 = high - (high - low) / 3.0;
                // Squaring a convex distance that is never negative keeps it convex, so no square
                // roots are needed. On a tie a minimum lies between m1 and m2, and cutting off the
                // part above m2 keeps it.
                if (SquaredDistanceToBox(a + (b - a) * m1, half) <= SquaredDistanceToBox(a + (b - a) * m2, half))
                    high = m2;
                else
                    low = m1;
            }
            return SquaredDistanceToBox(a + (b - a) * ((low + high) * 0.5), half);
        }

        // Separating axes of two boxes: three face normals of each and the nine edge crosses.
        bool BoxesOverlap(const Geometry& first, const Frame& a, const Geometry& second, const Frame& b)
        {
            const D3 ha = HalfExtents(first), hb = HalfExtents(second);
            const D3 between = b.origin - a.origin;
            D3 axes[15];
            int count = 0;
            for (int i = 0; i < 3; ++i)
                axes[count++] = a.axis[i];
            for (int i = 0; i < 3; ++i)
                axes[count++] = b.axis[i];
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j)
                {
                    const D3 cross = Cross(a.axis[i], b.axis[j]);
                    // Parallel edges add nothing the face axes do not already test.
                    if (Dot(cross, cross) > 1e-12)
                        axes[count++] = cross;
                }
            for (int k = 0; k < count; ++k)
            {
                const D3& axis = axes[k];
                // Sums the half widths of both boxes projected onto the axis. Cross products are
                // not normalised: reach and the projected centre distance both scale with the axis
                // length, so the comparison is unaffected.
                double reach = 0.0;
                for (int i = 0; i < 3; ++i)
                    reach += ha[i] * std::fabs(Dot(a.axis[i], axis)) + hb[i] * std::fabs(Dot(b.axis[i], axis));
                // One axis with a gap proves the boxes apart. The strict comparison keeps touching
                // boxes overlapping: with half extents of 1 and aligned axes, centres 2 apart
                // overlap and centres 2.5 apart do not.
                if (std::fabs(Dot(between, axis)) > reach)
                    return false;
            }
            return true;
        }

        // Reduces the sphere to its centre in the shape's frame and compares squared distances
        // with the squared reach, touching included. Against a box with half extents of 1, a
        // centre at (2, 2, 0) has squared distance 2, so radius 1.5 (2.25) overlaps and radius 1.4
        // (1.96) does not.
        bool SphereOverlaps(const D3& centre, double radius, const Geometry& shape, const Frame& frame)
        {
            const D3 local = frame.PointToLocal(centre);
            switch (shape.type)
            {
                case GeometryType::eSPHERE:
                {
                    const double reach = radius + double(shape.radius);
                    return Dot(local, local) <= reach * reach;
                }
                case GeometryType::eBOX: return SquaredDistanceToBox(local, HalfExtents(shape)) <= radius * radius;
                case GeometryType::eCAPSULE:
                {
                    D3 a, b;
                    CapsuleEnds(shape, a, b);
                    const D3 offset = local - ClosestOnSegment(local, a, b);
                    const double reach = radius + double(shape.radius);
                    return Dot(offset, offset) <= reach * reach;
                }
                default: return false;
            }
        }

        bool BoxOverlaps(const Geometry& box, const Frame& boxFrame, const Geometry& shape, const Frame& frame)
        {
            switch (shape.type)
            {
                // Overlap is symmetric, so the roles are swapped and the sphere is tested in the
                // box's frame.
                case GeometryType::eSPHERE: return SphereOverlaps(frame.origin, double(shape.radius), box, boxFrame);
                case GeometryType::eBOX: return BoxesOverlap(box, boxFrame, shape, frame);
                case GeometryType::eCAPSULE:
                {
                    D3 a, b;
                    CapsuleEnds(shape, a, b);
                    // The capsule's ends go from its own frame through world space into the box's
                    // frame, because the segment test needs the box centred and axis-aligned.
                    const D3 la = boxFrame.PointToLocal(frame.PointToWorld(a)), lb = boxFrame.PointToLocal(frame.PointToWorld(b));
                    const double radius = double(shape.radius);
                    return SquaredDistanceSegmentToBox(la, lb, HalfExtents(box)) <= radius * radius;
                }
                default: return false;
            }
        }

        // First entry of a ray into a sphere at the local origin; the ray starts outside.
        bool RaySphere(const D3& origin, const D3& dir, double radius, double& t)
        {
            // Solves t * t + 2 * b * t + c = 0, which has no leading factor only because dir has
            // unit length. From (-5, 0, 0) along +x at radius 1, b = -5 and c = 24, the
            // discriminant is 1 and t = 5 - 1 = 4.
            const double b = Dot(origin, dir);
            const double c = Dot(origin, origin) - radius * radius;
            const double discriminant = b * b - c;
            if (discriminant < 0.0)
                return false;
            // The smaller root is the entry. For a start outside, a negative value means the
            // sphere lies behind the ray.
            t = -b - std::sqrt(discriminant);
            return t >= 0.0;
        }

        bool RayBox(const D3& origin, const D3& dir, const D3& half, double& t, D3& normal)
        {
            // Intersects the ray with three slabs, one per axis: it is inside the box between the
            // latest entry and the earliest exit.
            double enter = -std::numeric_limits<double>::infinity(), exit = std::numeric_limits<double>::infinity();
            int enterAxis = -1;
            for (int i = 0; i < 3; ++i)
            {
                // A ray parallel to this slab never crosses its planes, so it misses unless it
                // starts between them. Skipping the division also avoids 0 / 0 for a start exactly
                // on a plane.
                if (std::fabs(dir[i]) < 1e-300)
                {
                    if (std::fabs(origin[i]) > half[i])
                        return false;
                    continue;
                }
                double near = (-half[i] - origin[i]) / dir[i], far = (half[i] - origin[i]) / dir[i];
                if (near > far)
                    std::swap(near, far);
                // The axis entered last is the face that is hit. The strict comparison gives an
                // edge or corner hit to the lower axis.
                if (near > enter)
                {
                    enter = near;
                    enterAxis = i;
                }
                exit = std::min(exit, far);
                if (enter > exit)
                    return false;
            }
            // A negative exit puts the box behind the ray; enterAxis stays -1 when all three slabs
            // were skipped, as for a zero direction.
            if (exit < 0.0 || enterAxis < 0)
                return false;
            t = enter;
            normal = D3{};
            // The normal faces against the ray: from x = -5 along +x into half extent 1, t is 4
            // and the normal is -x.
            normal[enterAxis] = dir[enterAxis] > 0.0 ? -1.0 : 1.0;
            return true;
        }

        // The capsule is the union of a finite cylinder and two end spheres, so its first entry
        // is the nearest first entry of the three.
        bool RayCapsule(const D3& origin, const D3& dir, const Geometry& capsule, double& t, D3& normal)
        {
            const double radius = double(capsule.radius), half = double(capsule.halfHeight);
            bool found = false;
            // The cylinder test ignores x, so this is the squared length of the direction's y and
            // z part and generally not 1. A ray along the axis makes it 0 and can enter only
            // through an end sphere.
            const double a = dir.y * dir.y + dir.z * dir.z;
            if (a > 1e-300)
            {
                const double b = origin.y * dir.y + origin.z * dir.z;
                const double c = origin.y * origin.y + origin.z * origin.z - radius * radius;
                const double discriminant = b * b - a * c;
                if (discriminant >= 0.0)
                {
                    const double hit = (-b - std::sqrt(discriminant)) / a;
                    const double x = origin.x + dir.x * hit;
                    // The quadratic describes an endless cylinder, so hits beyond the capsule's
                    // straight part are dropped and left to the end spheres. With halfHeight 2, a
                    // ray coming down at x = 2.5 is dropped here.
                    if (hit >= 0.0 && std::fabs(x) <= half)
                    {
                        t = hit;
                        const D3 p = origin + dir * hit;
                        normal = D3{ 0.0, p.y / radius, p.z / radius };
                        found = true;
                    }
                }
            }
            for (double end : { -half, half })
            {
                const D3 centre{ end, 0.0, 0.0 };
                double hit = 0.0;
                // An end sphere also extends into the cylinder, where its entry comes later than
                // the side hit; keeping the smaller t discards it.
                if (RaySphere(origin - centre, dir, radius, hit) && (!found || hit < t))
                {
                    t = hit;
                    normal = (origin + dir * hit - centre) * (1.0 / radius);
                    found = true;
                }
            }
            return found;
        }

        // Counts the surface as inside, so a ray starting exactly on it is reported by
        // ExactRaycast at distance 0.
        bool ContainsPoint(const Geometry& shape, const D3& local)
        {
            switch (shape.type)
            {
                case GeometryType::eSPHERE: return Dot(local, local) <= double(shape.radius) * double(shape.radius);
                case GeometryType::eBOX: return SquaredDistanceToBox(local, HalfExtents(shape)) <= 0.0;
                case GeometryType::eCAPSULE:
                {
                    D3 a, b;
                    CapsuleEnds(shape, a, b);
                    const D3 offset = local - ClosestOnSegment(local, a, b);
                    return Dot(offset, offset) <= double(shape.radius) * double(shape.radius);
                }
                default: return false;
            }
        }
    }

    // Must name the same types as the switches in this file; their default branches answer false,
    // which reads as a miss.
    bool HasExactTests(const Geometry& geometry)
    {
        return geometry.type == GeometryType::eBOX || geometry.type == GeometryType::eSPHERE || geometry.type == GeometryType::eCAPSULE;
    }

    bool ExactRaycast(const Geometry& geometry, const btTransform& pose, const btVector3& origin, const btVector3& unitDir, double maxDistance, double& distance, btVector3& normal)
    {
        const Frame frame(pose);
        const D3 localOrigin = frame.PointToLocal(FromVector(origin));
        const D3 localDir = frame.DirectionToLocal(FromVector(unitDir));
        // Has to come before the ray helpers, which look for an entry ahead of the origin and
        // would not give the expected hit at 0 for a start inside.
        if (ContainsPoint(geometry, localOrigin))
        {
            distance = 0.0;
            normal = -unitDir;
            return true;
        }
        double t = 0.0;
        D3 localNormal;
        bool hit = false;
        switch (geometry.type)
        {
            case GeometryType::eSPHERE:
                hit = RaySphere(localOrigin, localDir, double(geometry.radius), t);
                if (hit)
                    localNormal = (localOrigin + localDir * t) * (1.0 / double(geometry.radius));
                break;
            case GeometryType::eBOX: hit = RayBox(localOrigin, localDir, HalfExtents(geometry), t, localNormal); break;
            case GeometryType::eCAPSULE: hit = RayCapsule(localOrigin, localDir, geometry, t, localNormal); break;
            default: break;
        }
        // A hit exactly at maxDistance counts. On a miss distance and normal are left as the
        // caller had them.
        if (!hit || t > maxDistance)
            return false;
        distance = t;
        // Rotation keeps lengths, so t is already the world distance and only the normal has to be
        // turned back.
        normal = ToVector(frame.DirectionToWorld(localNormal));
        return true;
    }

    bool ExactOverlap(const Geometry& query, const btTransform& queryPose, const Geometry& shape, const btTransform& shapePose)
    {
        const Frame shapeFrame(shapePose);
        // A sphere looks the same in every orientation, so only the position of its pose is used.
        if (query.type == GeometryType::eSPHERE)
            return SphereOverlaps(FromVector(queryPose.getOrigin()), double(query.radius), shape, shapeFrame);
        if (query.type == GeometryType::eBOX)
            return BoxOverlaps(query, Frame(queryPose), shape, shapeFrame);
        // Any other query type, a capsule included, is answered with false without a test,
        // although a capsule is accepted as the shape.
        return false;
    }

    bool ClipRayToBox(const btVector3& low, const btVector3& high, const btVector3& origin, const btVector3& unitDir, double maxDistance, double& enter, double& exit)
    {
        const D3 o = FromVector(origin), d = FromVector(unitDir), lo = FromVector(low), hi = FromVector(high);
        // Starting from the whole ray makes a start inside the box give enter = 0. With bounds -1
        // and 1, origin x = -5, direction +x and maxDistance 5.5, the result is 4 to 5.5; with
        // maxDistance 3 it is a miss, as 4 > 3.
        enter = 0.0;
        exit = maxDistance;
        for (int i = 0; i < 3; ++i)
        {
            if (std::fabs(d[i]) < 1e-300)
            {
                if (o[i] < lo[i] || o[i] > hi[i])
                    return false;
                continue;
            }
            double near = (lo[i] - o[i]) / d[i], far = (hi[i] - o[i]) / d[i];
            if (near > far)
                std::swap(near, far);
            enter = std::max(enter, near);
            exit = std::min(exit, far);
            // By now both outputs may have been narrowed, so the caller may use them only when the
            // result is true.
            if (enter > exit)
                return false;
        }
        return true;
    }
}
}
