// Scene queries against exact shapes: rays of any length find what they touch and nothing else,
// hit points lie on the true surfaces, and overlaps are decided by the shapes, not by the
// solver's margins.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/Physics/PhysicsKitAdapters.h"
#include "Runtime/Physics/PhysicsModule.h"
#include "tests/Runtime/Physics/PhysicsTestSupport.h"

// This file's own namespace keeps the names it brings in below to this file where it shares a batch.
namespace KitQueryTest
{
    using namespace PhysicsKit;

    // The default length in Ray, so a cast has no far end unless a test passes a distance.
    const float kEndless = std::numeric_limits<float>::infinity();

    // Each test starts the physics module afresh, fills its scene through AddStatic and questions
    // it through Ray and Overlaps, which pass the same static and dynamic flags, an empty filter
    // and no filter callback.
    class KitQueryTest : public testing::Test
    {
    protected:
        static void SetUpTestSuite() { EnsurePhysicsTestEnvironment(); }
        void SetUp() override
        {
            InitializePhysics();
            // A fatal failure here makes gtest skip the test body, but TearDown still runs.
            ASSERT_TRUE(IsPhysicsKitUp());
        }
        void TearDown() override
        {
            // The actors go before the module that made them is cleaned up. The allocation count
            // is read last, so an actor, shape or mesh that a test leaves behind shows up as a
            // failure here.
            for (RigidStatic* actor : m_Actors)
                actor->release();
            CleanupPhysics();
            EXPECT_EQ(GetPhysicsKitAllocator().GetLiveAllocationCount(), 0);
        }

        // The actor is recorded in m_Actors and released by TearDown. A test that releases it
        // earlier must also take it out of that list. The query flag on the shape is what lets the
        // casts and overlaps below see it.
        RigidStatic* AddStatic(const Geometry& geometry, const Quat& rotation, const Vec3& position)
        {
            RigidStatic* actor = GetPhysicsKit()->createRigidStatic(PhysicsKit::Transform{ rotation, position });
            actor->createShape(geometry, *GetKitMaterial(0), eSIMULATION_SHAPE | eSCENE_QUERY_SHAPE);
            GetPhysicsScene()->addActor(*actor);
            m_Actors.push_back(actor);
            return actor;
        }

        // Overwrites hit even on a miss, so its contents mean something only when this returns
        // true. Both the scene's answer and the callback's blocking hit are required for that.
        bool Ray(const Vec3& origin, const Vec3& dir, QueryHit& hit, float distance = kEndless)
        {
            SingleHitCallback hits;
            const bool any = GetPhysicsScene()->raycast(origin, dir, distance, hits, eQUERY_STATIC | eQUERY_DYNAMIC, FilterData{}, nullptr);
            hit = hits.block;
            return any && hits.hasBlock;
        }

        // Gives only yes or no: the touches collected in the buffer are dropped when the method
        // returns.
        bool Overlaps(const Geometry& geometry, const Vec3& position, const Quat& rotation = Quat())
        {
            QueryHit touches[8];
            struct Collect : HitCallback
            {
                using HitCallback::HitCallback;
                bool processTouches(const QueryHit*, uint32_t) override { return true; }
            } hits(touches, 8);
            return GetPhysicsScene()->overlap(geometry, PhysicsKit::Transform{ rotation, position }, hits, eQUERY_STATIC | eQUERY_DYNAMIC, FilterData{}, nullptr);
        }

        std::vector<RigidStatic*> m_Actors;
    };

    // The axis may have any length but zero, since the sine is divided by it. The angle is in
    // radians: a turn of 0.7854 about (0, 0, 1) gives z = sin(0.3927) = 0.3827 and w = 0.9239.
    Quat AxisAngle(double x, double y, double z, double angle)
    {
        const double length = std::sqrt(x * x + y * y + z * z);
        const double s = std::sin(angle * 0.5) / length;
        return Quat{ float(x * s), float(y * s), float(z * s), float(std::cos(angle * 0.5)) };
    }

    // An oriented box as the reference sees it, in double: its axes from the same float
    // quaternion the kit is given.
    struct ReferenceBox
    {
        // axis[i] is the box's i-th local axis as a direction in world space, and half[i] is its
        // half size along that axis.
        double axis[3][3];
        double centre[3];
        double half[3];

        ReferenceBox(const Quat& q, const Vec3& p, const Vec3& h)
        {
            const double x = q.x, y = q.y, z = q.z, w = q.w;
            const double m[3][3] = {
                { 1 - 2 * (y * y + z * z), 2 * (x * y - z * w), 2 * (x * z + y * w) },
                { 2 * (x * y + z * w), 1 - 2 * (x * x + z * z), 2 * (y * z - x * w) },
                { 2 * (x * z - y * w), 2 * (y * z + x * w), 1 - 2 * (x * x + y * y) },
            };
            // The columns of the rotation matrix are the turned axes, hence the swapped indices. A
            // 45 degree turn about z gives axis[0] = (0.7071, 0.7071, 0); copying rows instead
            // would turn the box the other way.
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j)
                    axis[i][j] = m[j][i];
            centre[0] = p.x, centre[1] = p.y, centre[2] = p.z;
            half[0] = h.x, half[1] = h.y, half[2] = h.z;
        }

        // Measures the point's offset from the centre along each box axis; being too far out along
        // one of them is enough to be outside. A positive grow widens the box on every side, a
        // negative one shrinks it.
        bool Contains(const double point[3], double grow) const
        {
            for (int i = 0; i < 3; ++i)
            {
                double o = 0.0;
                for (int k = 0; k < 3; ++k)
                    o += (point[k] - centre[k]) * axis[i][k];
                if (std::fabs(o) > half[i] + grow)
                    return false;
            }
            return true;
        }

        // The slab test: where a ray enters the box grown by `grow` on every side, or a negative
        // value when it misses or starts inside.
        double Enter(const double origin[3], const double dir[3], double grow) const
        {
            // Starts with the whole line and lets each pair of faces cut it down; what is left
            // after three axes is the part of the line inside the box.
            double enter = -1e300, exit = 1e300;
            for (int i = 0; i < 3; ++i)
            {
                double o = 0.0, d = 0.0;
                for (int k = 0; k < 3; ++k)
                {
                    o += (origin[k] - centre[k]) * axis[i][k];
                    d += dir[k] * axis[i][k];
                }
                const double h = half[i] + grow;
                // A ray parallel to this pair of faces never crosses them, and dividing by d would
                // blow up. It misses if it runs outside them; otherwise this axis sets no limit.
                if (std::fabs(d) < 1e-15)
                {
                    if (std::fabs(o) > h)
                        return -1.0;
                    continue;
                }
                // The distances at which the ray crosses the two faces, given a dir of unit
                // length. From x = -5 along +x to a box of half size 1 at the origin, o = -5 and d
                // = 1 give a = 4 and b = 6. A negative d yields them in reverse order, hence the
                // swap.
                double a = (-h - o) / d, b = (h - o) / d;
                if (a > b)
                    std::swap(a, b);
                enter = std::max(enter, a);
                exit = std::min(exit, b);
            }
            // If the last entry lies beyond the first exit, the ray passes the box by. A negative
            // entry means that the box is behind the origin or around it.
            return enter <= exit && enter >= 0.0 ? enter : -1.0;
        }
    };

    TEST_F(KitQueryTest, EndlessRaysAmongOrientedBoxesAgreeWithAnExactSlabTest)
    {
        // The fixed seed makes a run of the same build repeat the same scene and rays, so the ray
        // number in a failure message can be found again.
        std::mt19937 random(20261217u);
        std::uniform_real_distribution<double> unit(-1.0, 1.0), size(0.1, 3.0), angle(0.0, 6.283185307179586);
        std::vector<ReferenceBox> boxes;
        for (int i = 0; i < 40; ++i)
        {
            // The small offset on z keeps the axis from coming out as zero length, which AxisAngle
            // can't normalise.
            const Quat rotation = AxisAngle(unit(random), unit(random), unit(random) + 1e-3, angle(random));
            const Vec3 position{ float(50.0 * unit(random)), float(50.0 * unit(random)), float(50.0 * unit(random)) };
            const Vec3 half{ float(size(random)), float(size(random)), float(size(random)) };
            // The kit and the reference get the same float values, so a disagreement can't come
            // from rounding the box itself.
            AddStatic(Geometry::Box(half), rotation, position);
            boxes.emplace_back(rotation, position, half);
        }

        int hitsChecked = 0, missesChecked = 0;
        for (int i = 0; i < 600; ++i)
        {
            // Origins reach far outside the boxes, where single-precision casts over long rays
            // went wrong.
            const double reach = i % 3 == 0 ? 5000.0 : 80.0;
            double origin[3] = { reach * unit(random), reach * unit(random), reach * unit(random) };
            double dir[3] = { unit(random), unit(random), unit(random) };
            if (i % 2 == 0)
            {
                // Half the rays aim at a box's centre so that many of them hit.
                const ReferenceBox& target = boxes[size_t(i / 2) % boxes.size()];
                for (int k = 0; k < 3; ++k)
                    dir[k] = target.centre[k] - origin[k];
            }
            // With dir at unit length, the values from Enter are distances and can be compared
            // with hit.distance.
            const double length = std::sqrt(dir[0] * dir[0] + dir[1] * dir[1] + dir[2] * dir[2]);
            for (double& d : dir)
                d /= length;

            bool startsInside = false;
            // The nearest entry over all boxes, with each box 1 mm smaller, 1 mm larger and as it
            // is; -1 stands for no entry. The first two bracket what single precision can decide,
            // and the third is the distance expected.
            double shrunk = -1.0, grown = -1.0, exact = -1.0;
            for (const ReferenceBox& box : boxes)
            {
                // Enter reports a start inside a box as a miss, so such rays can't be judged by
                // it. The 1 mm margin also drops origins that lie on a surface.
                startsInside = startsInside || box.Contains(origin, 1e-3);
                // Keeps the smallest entry that isn't negative, whatever the order of the boxes.
                auto closer = [](double& best, double value) {
                    if (value >= 0.0 && (best < 0.0 || value < best))
                        best = value;
                };
                closer(shrunk, box.Enter(origin, dir, -1e-3));
                closer(grown, box.Enter(origin, dir, 1e-3));
                closer(exact, box.Enter(origin, dir, 0.0));
            }
            if (startsInside)
                continue;

            QueryHit hit;
            const Vec3 o{ float(origin[0]), float(origin[1]), float(origin[2]) };
            const Vec3 d{ float(dir[0]), float(dir[1]), float(dir[2]) };
            const bool found = Ray(o, d, hit);
            // Missing even the grown boxes is a clear miss. A ray that meets a box squarely has
            // shrunk and grown only 2 mm apart; one that grazes a box first has them far apart or
            // no shrunk entry, and is left uncounted because either answer could be right.
            if (grown < 0.0)
            {
                EXPECT_FALSE(found) << "ray " << i << " hit at " << hit.distance << " but passes every box by more than 1 mm";
                ++missesChecked;
            }
            else if (shrunk >= 0.0 && shrunk - grown < 5e-2)
            {
                // A clear hit, no box grazed before it: the distance agrees within a millimetre
                // plus the float spacing of the origin's coordinates.
                ASSERT_TRUE(found) << "ray " << i << " missed a box at " << exact;
                // Gives about 1.008 mm for a reach of 80 and 1.5 mm for 5000, where neighbouring
                // floats are about 0.5 mm apart.
                const double tolerance = 1e-3 + reach * 1e-7;
                EXPECT_NEAR(hit.distance, exact, tolerance) << "ray " << i;
                ++hitsChecked;
            }
        }
        // Skipped and grazing rays are not judged, so without these two counts the test could pass
        // having compared almost nothing.
        EXPECT_GT(hitsChecked, 150);
        EXPECT_GT(missesChecked, 100);
    }

    TEST_F(KitQueryTest, RaysMeetTheTrueSurfacesOfPrimitives)
    {
        // The shapes stand 10 apart, so each ray below can meet only the one it is meant for.
        AddStatic(Geometry::Box(Vec3{ 1.0f, 1.0f, 1.0f }), Quat(), Vec3{ 0.0f, 0.0f, 0.0f });
        AddStatic(Geometry::Sphere(0.5f), Quat(), Vec3{ 0.0f, 10.0f, 0.0f });
        // The capsule lies along x: its radius of 0.25 and half length of 1 put the ends at x =
        // 1.25 and -1.25. A ray from x = -5 therefore meets the end at 3.75, and one from 5 above
        // meets the side at 4.75.
        AddStatic(Geometry::Capsule(0.25f, 1.0f), Quat(), Vec3{ 0.0f, 0.0f, 10.0f });
        AddStatic(Geometry::Box(Vec3{ 1.0f, 1.0f, 1.0f }), AxisAngle(0, 0, 1, 0.7853981633974483), Vec3{ 0.0f, -10.0f, 0.0f });
        struct Case
        {
            // More than a label: the loop gives a name starting with "short" a limited ray and
            // skips the normal check for "turned box edge", so renaming a case can change what it
            // tests.
            const char* name;
            Vec3 origin, dir;
            bool hits;
            float distance;
            Vec3 normal;
        };
        // The distances follow from the sizes above. The sphere's top is at y = 10.5, so a ray
        // down from 13 travels 2.5, and one along x at y = 10.502 passes 2 mm over it. Cases that
        // expect a miss leave distance and normal unused.
        const Case cases[] = {
            { "box face", { -5.0f, 0.2f, 0.3f }, { 1.0f, 0.0f, 0.0f }, true, 4.0f, { -1.0f, 0.0f, 0.0f } },
            { "box face from far away", { -20000.0f, 0.5f, -0.5f }, { 1.0f, 0.0f, 0.0f }, true, 19999.0f, { -1.0f, 0.0f, 0.0f } },
            { "box passed 2 mm outside its edge", { -5.0f, 1.002f, 0.0f }, { 1.0f, 0.0f, 0.0f }, false, 0.0f, {} },
            { "box corner passed 2 mm outside", { -5.0f, 1.002f, 1.002f }, { 1.0f, 0.0f, 0.0f }, false, 0.0f, {} },
            { "sphere", { 0.0f, 13.0f, 0.0f }, { 0.0f, -1.0f, 0.0f }, true, 2.5f, { 0.0f, 1.0f, 0.0f } },
            { "sphere passed 2 mm outside", { -5.0f, 10.502f, 0.0f }, { 1.0f, 0.0f, 0.0f }, false, 0.0f, {} },
            { "capsule side", { 0.5f, 5.0f, 10.0f }, { 0.0f, -1.0f, 0.0f }, true, 4.75f, { 0.0f, 1.0f, 0.0f } },
            { "capsule end", { -5.0f, 0.0f, 10.0f }, { 1.0f, 0.0f, 0.0f }, true, 3.75f, { -1.0f, 0.0f, 0.0f } },
            { "capsule end passed 2 mm outside", { -5.0f, 0.252f, 10.0f }, { 1.0f, 0.0f, 0.0f }, false, 0.0f, {} },
            { "turned box edge", { -5.0f, -10.0f, 0.0f }, { 1.0f, 0.0f, 0.0f }, true, 5.0f - 1.41421356f, { -0.70710678f, 0.70710678f, 0.0f } },
            { "short ray stops before the box", { -5.0f, 0.0f, 0.0f }, { 1.0f, 0.0f, 0.0f }, false, 0.0f, {} },
        };
        for (const Case& c : cases)
        {
            QueryHit hit;
            // The box face is 4 away from that ray's origin, so a limit of 3.99 ends it 1 cm
            // short.
            const float limit = std::string(c.name).rfind("short", 0) == 0 ? 3.99f : kEndless;
            const bool found = Ray(c.origin, c.dir, hit, limit);
            EXPECT_EQ(found, c.hits) << c.name << " at " << hit.distance;
            // A wrong answer has already been reported by the check above; without a hit on both
            // sides there is nothing further to compare.
            if (!found || !c.hits)
                continue;
            EXPECT_NEAR(hit.distance, c.distance, 1e-3f) << c.name;
            EXPECT_NEAR(hit.position.x, c.origin.x + c.dir.x * c.distance, 2e-3f) << c.name;
            EXPECT_NEAR(hit.position.y, c.origin.y + c.dir.y * c.distance, 2e-3f) << c.name;
            // Two faces meet at the edge that this ray strikes, so the normal of either would be a
            // fair answer.
            if (std::string(c.name) != "turned box edge")
            {
                EXPECT_NEAR(hit.normal.x, c.normal.x, 1e-4f) << c.name;
                EXPECT_NEAR(hit.normal.y, c.normal.y, 1e-4f) << c.name;
                EXPECT_NEAR(hit.normal.z, c.normal.z, 1e-4f) << c.name;
            }
        }
    }

    TEST_F(KitQueryTest, OverlapsAreDecidedByTheShapesToTheMillimetre)
    {
        // The three targets stand 20 apart, so each query shape is near only one of them.
        AddStatic(Geometry::Box(Vec3{ 1.0f, 1.0f, 1.0f }), Quat(), Vec3{ 0.0f, 0.0f, 0.0f });
        AddStatic(Geometry::Capsule(0.25f, 1.0f), Quat(), Vec3{ 0.0f, 0.0f, 20.0f });
        AddStatic(Geometry::Sphere(0.5f), Quat(), Vec3{ 0.0f, 20.0f, 0.0f });
        const Quat turned = AxisAngle(0, 0, 1, 0.7853981633974483);
        struct Case
        {
            const char* name;
            Geometry query;
            Vec3 position;
            Quat rotation;
            bool overlaps;
        };
        // The distance from the centre of a box of half size 1 to its edge, which the 45 degree
        // turn points along x.
        const float diagonal = 1.41421356f;
        // Each pair of cases sits 5 mm either side of contact. Sphere and capsule touch at 0.25 +
        // 0.5 = 0.75, hence 0.745 and 0.755. At the box corner, 0.495 / 1.7320508 on each axis
        // puts the centre 0.495 from the corner, within the radius of 0.5. Box and capsule end
        // touch at 1.25 + 0.5 = 1.75.
        const Case cases[] = {
            { "sphere 5 mm into a box face", Geometry::Sphere(1.0f), { 1.995f, 0.0f, 0.0f }, Quat(), true },
            { "sphere 5 mm off a box face", Geometry::Sphere(1.0f), { 2.005f, 0.0f, 0.0f }, Quat(), false },
            { "sphere 5 mm into a box corner", Geometry::Sphere(0.5f), { 1.0f + 0.495f / 1.7320508f, 1.0f + 0.495f / 1.7320508f, 1.0f + 0.495f / 1.7320508f }, Quat(), true },
            { "sphere 5 mm off a box corner", Geometry::Sphere(0.5f), { 1.0f + 0.505f / 1.7320508f, 1.0f + 0.505f / 1.7320508f, 1.0f + 0.505f / 1.7320508f }, Quat(), false },
            { "sphere 5 mm into a capsule", Geometry::Sphere(0.5f), { 0.0f, 0.745f, 20.0f }, Quat(), true },
            { "sphere 5 mm off a capsule", Geometry::Sphere(0.5f), { 0.0f, 0.755f, 20.0f }, Quat(), false },
            { "sphere 5 mm into a sphere", Geometry::Sphere(0.5f), { 0.995f, 20.0f, 0.0f }, Quat(), true },
            { "sphere 5 mm off a sphere", Geometry::Sphere(0.5f), { 1.005f, 20.0f, 0.0f }, Quat(), false },
            { "turned box edge 5 mm into a box face", Geometry::Box(Vec3{ 1.0f, 1.0f, 1.0f }), { 1.0f + diagonal - 0.005f, 0.0f, 0.0f }, turned, true },
            { "turned box edge 5 mm off a box face", Geometry::Box(Vec3{ 1.0f, 1.0f, 1.0f }), { 1.0f + diagonal + 0.005f, 0.0f, 0.0f }, turned, false },
            { "box 5 mm into a capsule end", Geometry::Box(Vec3{ 0.5f, 0.5f, 0.5f }), { 1.745f + 0.5f - 0.5f, 0.0f, 20.0f }, Quat(), true },
            { "box 5 mm off a capsule end", Geometry::Box(Vec3{ 0.5f, 0.5f, 0.5f }), { 1.755f + 0.5f - 0.5f, 0.0f, 20.0f }, Quat(), false },
        };
        for (const Case& c : cases)
            EXPECT_EQ(Overlaps(c.query, c.position, c.rotation), c.overlaps) << c.name;
    }

    TEST_F(KitQueryTest, EndlessRaysFindFarMeshesWhereTheyAre)
    {
        // A 2 by 2 square in the plane x = 0, split along the diagonal y = z. The ray at y = 0.25,
        // z = 0 strikes inside the first triangle, clear of the shared edge. By the right-hand
        // rule both triangles face +x, the way the ray travels, so it meets them from behind.
        const Vec3 vertices[] = { { 0.0f, -1.0f, -1.0f }, { 0.0f, 1.0f, -1.0f }, { 0.0f, 1.0f, 1.0f }, { 0.0f, -1.0f, 1.0f } };
        const uint32_t indices[] = { 0, 1, 2, 0, 2, 3 };
        // The last argument counts triangles, not indices: six indices make two.
        TriangleMesh* mesh = GetPhysicsKit()->createTriangleMesh(vertices, 4, indices, 2);
        ASSERT_NE(mesh, nullptr);
        AddStatic(Geometry::Triangles(*mesh), Quat(), Vec3{ 1000.0f, 0.0f, 0.0f });

        QueryHit hit;
        ASSERT_TRUE(Ray(Vec3{ 0.0f, 0.25f, 0.0f }, Vec3{ 1.0f, 0.0f, 0.0f }, hit));
        EXPECT_NEAR(hit.distance, 1000.0f, 1e-3f);
        EXPECT_NEAR(hit.position.y, 0.25f, 1e-3f);
        EXPECT_FALSE(Ray(Vec3{ 0.0f, 1.1f, 0.0f }, Vec3{ 1.0f, 0.0f, 0.0f }, hit)) << "passes the quad 10 cm above";
        // The same ray that hit above, now ending 1 short of the mesh at x = 1000.
        EXPECT_FALSE(Ray(Vec3{ 0.0f, 0.25f, 0.0f }, Vec3{ 1.0f, 0.0f, 0.0f }, hit, 999.0f));
        // The actor's shape uses the mesh, so the actors are released before it and not left to
        // TearDown.
        for (RigidStatic* actor : m_Actors)
            actor->release();
        // Without this, TearDown would release the same actors a second time.
        m_Actors.clear();
        // The mesh is not in m_Actors, so the test has to release it itself for the allocation
        // count in TearDown to reach zero.
        mesh->release();
    }
}
