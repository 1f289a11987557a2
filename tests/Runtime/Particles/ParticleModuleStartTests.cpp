// Where and how new particles start: the initial module's start values and generator use, every
// shape kind, the mesh shape's caches and surface sampling, the procedural bounds that must hold
// every particle, gravity with and without a physics module, and wind zones.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <vector>

#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Managers/ModuleSlots.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/TreeWind.h"
#include "Runtime/Particles/Modules/ExternalForcesModule.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticleSystemRenderer.h"
#include "tests/Runtime/Particles/ParticleTestWorld.h"
#include "tests/Support/ChildProcess.h"
#include "tests/Support/LogCapture.h"
#include "tests/Support/NullPhysics.h"

// Named: the file is batched with the other particle tests, whose file-local helpers may share names.
namespace ParticleStartTests
{
    constexpr float kPi = 3.14159265f;

    // Registers itself as the physics interface for its own lifetime. The destructor sets the
    // interface to null rather than to an earlier one, so two of these must not overlap, and a
    // test that needs gravity has to keep its instance alive until the last update.
    class EarthPhysics : public NullPhysics
    {
    public:
        EarthPhysics() { SetIPhysics(this); }
        ~EarthPhysics() { SetIPhysics(nullptr); }
        Vector3f GetGravity() override { return Vector3f(0.0f, -9.81f, 0.0f); }
    };

    // A buffer of n particles started by the initial module at time 0 of a 5 s cycle, local space.
    struct Started
    {
        ParticleSystemReadOnlyState settings;
        ParticleSystemState state;
        ParticleSystemParticles particles;

        // Sizes the buffer before the module runs, because the module fills slots that already
        // exist. The range begins at index 0, so a second call on the same object overwrites the
        // earlier particles while the module's generator carries on from where it stopped.
        void Start(InitialModule& initial, size_t n)
        {
            Matrix4x4f identity;
            identity.SetIdentity();
            particles.SetParticleCount(n);
            initial.Start(settings, state, particles, identity, 0, 0.0f);
        }
    };

    TEST(InitialModuleStart, SameSeedSameStartValuesAndFiveDrawsAParticle)
    {
        InitialModule a, b;
        for (InitialModule* module : { &a, &b })
        {
            module->startColor.minMaxState = kMMGRandomBetweenTwoColors;
            module->startColor.minColor = ColorRGBA32(10, 200, 30, 40);
            // Green runs downwards, from 200 in the minimum to 20 in the maximum, while the other
            // channels run upwards. The blend must therefore work in either direction, and the
            // range check below uses 20 to 200 for green.
            module->startColor.maxColor = ColorRGBA32(250, 20, 90, 255);
            module->startSize.SetMinMaxState(kMMCTwoConstants);
            // Replacing the curve drops its default keys, so the single key makes it a constant:
            // 0.5 here and 2 for the maximum. BuildCurves comes after the last key, because the
            // edits bypass whatever it derives from the curves.
            module->startSize.GetMinCurve() = AnimationCurve();
            module->startSize.GetMinCurve().AddKey(Keyframe(0.0f, 0.5f));
            module->startSize.GetMaxCurve() = AnimationCurve();
            module->startSize.GetMaxCurve().AddKey(Keyframe(0.0f, 2.0f));
            module->startSize.BuildCurves();
            module->generator.SetSeed(99);
        }
        Started one, two;
        one.Start(a, 64);
        two.Start(b, 64);
        bool sizesDiffer = false;
        for (size_t i = 0; i < 64; ++i)
        {
            EXPECT_EQ(one.particles.color[i], two.particles.color[i]);
            EXPECT_EQ(one.particles.size[i], two.particles.size[i]);
            EXPECT_EQ(one.particles.randomSeed[i], two.particles.randomSeed[i]);
            const ColorRGBA32 c = one.particles.color[i];
            // Alpha needs no upper test, since its maximum of 255 is also the largest value a byte
            // can hold.
            EXPECT_TRUE(c.r >= 10 && c.r <= 250 && c.g >= 20 && c.g <= 200 && c.b >= 30 && c.b <= 90 && c.a >= 40) << i;
            EXPECT_GE(one.particles.size[i], 0.5f);
            EXPECT_LE(one.particles.size[i], 2.0f);
            sizesDiffer = sizesDiffer || one.particles.size[i] != one.particles.size[0];
            EXPECT_EQ(one.particles.position[i], Vector3f(0.0f, 0.0f, 0.0f));
            EXPECT_EQ(one.particles.velocity[i], Vector3f(0.0f, 0.0f, 1.0f));
            EXPECT_EQ(one.particles.age[i], 0.0f);
            EXPECT_FLOAT_EQ(one.particles.inverseStartLifetime[i], 1.0f);
        }
        EXPECT_TRUE(sizesDiffer);
        // A fresh generator with the same seed is advanced 64 * 5 = 320 times and must land on the
        // module's state. The number of draws is part of the contract: one draw more or less per
        // particle would shift the values of each later particle for the same seed.
        ParticleRandomState expected(99);
        for (int i = 0; i < 64 * 5; ++i)
            expected.Get();
        EXPECT_EQ(a.generator.w, expected.w);
        EXPECT_EQ(a.generator.x, expected.x);

        // A lifetime of (almost) nothing dies in its first step.
        a.startLifetime.SetScalar(0.0f);
        a.startLifetime.BuildCurves();
        one.Start(a, 1);
        // The expected inverse is 1 / 0.00001, so a lifetime of zero is raised to a small floor
        // instead of being divided by. The inverse stays finite.
        EXPECT_FLOAT_EQ(one.particles.inverseStartLifetime[0], 100000.0f);
    }

    TEST(InitialModuleStart, PendingParticlesAreAgedAndTheDeadOnesStillDrawFour)
    {
        InitialModule initial;
        initial.generator.SetSeed(5);
        Started started;
        // These values describe three particles, the first 0.25 s old and each next one 0.1 s
        // older. They are appended to the buffer, which starts empty here.
        PendingEmission pending{ 1.0f, 0.25f, 0.0f, 0.1f, 3, 3 };
        initial.StartPending(started.settings, started.state, started.particles, pending);
        ASSERT_EQ(started.particles.GetParticleCount(), 3u);
        // Elapsed 0.25, 0.35, 0.45 of a lifetime of 1.
        EXPECT_NEAR(started.particles.age[0], 25.0f, 1e-3f);
        // Ages are stored as a percentage of the lifetime, not in seconds: the third particle is
        // 0.25 + 2 * 0.1 = 0.45 s old, which is 45 percent of a lifetime of 1 s.
        EXPECT_NEAR(started.particles.age[2], 45.0f, 1e-3f);

        // The snapshot is taken after the living batch, so the draws counted below belong to the
        // dead batch alone.
        const ParticleRandomState before = initial.generator;
        // At 5 s, each of the three is past its lifetime of 1 s and is not stored, so the count
        // stays at 3. They still take 3 * 4 = 12 draws, one fewer each than the five a particle
        // takes in Start. Skipping those draws would change the particles that come after them.
        pending.age = 5.0f;
        initial.StartPending(started.settings, started.state, started.particles, pending);
        EXPECT_EQ(started.particles.GetParticleCount(), 3u);
        ParticleRandomState expected = before;
        for (int i = 0; i < 12; ++i)
            expected.Get();
        EXPECT_EQ(initial.generator.w, expected.w);
    }

    TEST(InitialModuleStart, AWorldSpaceSystemStartsAtItsTransformAlongItsForwardAxis)
    {
        ParticleTestWorld world;
        ParticleSystem& system = world.MakeSystem("world");
        // Without a shape, position and direction come from the transform alone, so the expected
        // values can be exact points and axes.
        system.GetShapeModule().SetEnabled(false);
        system.GetReadOnlyState().moveWithTransform = false;
        Transform& transform = *static_cast<Transform*>(system.GetGameObject().GetTransformPtr());
        transform.SetPosition(Vector3f(1.0f, 2.0f, 3.0f));
        // A quarter turn about y carries the forward axis +z to +x, which is why the velocity
        // below is expected to be (1, 0, 0).
        transform.SetRotation(AxisAngleToQuaternion(Vector3f(0.0f, 1.0f, 0.0f), kPi * 0.5f));
        // The burst asks for 4 particles under a cap of 3, so the cap decides the count. The count
        // in slot 0 takes effect only because m_BurstCount is set to 1.
        system.GetEmissionModule().settings.burstParticleCount[0] = 4;
        system.GetEmissionModule().settings.m_BurstCount = 1;
        system.GetInitialModule().maxNumParticles = 3;
        // The step is kept tiny so that movement stays inside the tolerance: at speed 1 a particle
        // travels at most 0.00015, well under the 0.001 allowed for the position.
        RunParticleFrames(1, 0.00015f);
        ASSERT_EQ(system.GetParticleCount(), 3u) << "the cap holds";
        for (size_t i = 0; i < 3; ++i)
        {
            EXPECT_NEAR(Magnitude(system.GetParticles().position[i] - Vector3f(1.0f, 2.0f, 3.0f)), 0.0f, 1e-3f);
            EXPECT_NEAR(Magnitude(system.GetParticles().velocity[i] - Vector3f(1.0f, 0.0f, 0.0f)), 0.0f, 1e-5f);
        }
        // A cap of zero must be accepted and must stop emission entirely. The living particles are
        // cleared first, so the final count of 0 shows that the three following frames added none.
        system.GetInitialModule().maxNumParticles = 0;
        system.Clear(false);
        RunParticleFrames(3, 0.02f);
        EXPECT_EQ(system.GetParticleCount(), 0u);
    }

    // The shape module over n particles that the initial module started at the origin along +z.
    struct Shaped
    {
        ShapeModule shape;
        InitialModule initial;
        Started started;
        Vector3f scale = Vector3f(1.0f, 1.0f, 1.0f);

        Shaped(int32_t type) { shape.type = type; }
        // The order matters: the scale goes into the state first, then the initial module writes
        // origin and +z velocity, and the shape module reworks both. The returned reference points
        // into this object's own buffer, so the object must outlive its use.
        ParticleSystemParticles& Run(size_t n)
        {
            started.state.emitterScale = scale;
            started.Start(initial, n);
            Matrix4x4f identity;
            identity.SetIdentity();
            shape.Start(started.settings, started.state, started.particles, identity, 0, 0.0f);
            return started.particles;
        }
    };

    TEST(ShapeModuleStart, EveryKindStartsWhereItsShapeIs)
    {
        const size_t n = 500;
        {
            Shaped cone(kShapeConeBase);
            // With an angle of zero the cone does not widen, so each velocity stays on +z wherever
            // on the base the particle starts. The base is the unit disc in the plane z = 0.
            cone.shape.angle = 0.0f;
            ParticleSystemParticles& ps = cone.Run(n);
            for (size_t i = 0; i < n; ++i)
            {
                EXPECT_LE(Magnitude(ps.position[i]), 1.0f + 1e-5f);
                EXPECT_EQ(ps.position[i].z, 0.0f);
                EXPECT_NEAR(Magnitude(ps.velocity[i] - Vector3f(0.0f, 0.0f, 1.0f)), 0.0f, 1e-6f);
            }
        }
        {
            Shaped sphere(kShapeSphereSurface);
            sphere.shape.radius = 3.0f;
            ParticleSystemParticles& ps = sphere.Run(n);
            for (size_t i = 0; i < n; ++i)
            {
                EXPECT_NEAR(Magnitude(ps.position[i]), 3.0f, 1e-4f);
                // Dividing by the radius 3 gives the unit normal at the particle. A dot product of
                // 1 then requires both unit speed and an outward direction; an inward one would
                // give -1.
                EXPECT_NEAR(Dot(ps.velocity[i], ps.position[i] / 3.0f), 1.0f, 1e-4f) << "outward normal";
            }
        }
        {
            Shaped line(kShapeLine);
            line.shape.radius = 2.0f;
            ParticleSystemParticles& ps = line.Run(n);
            // The extremes start at the opposite ends, so the first sample replaces both.
            float lo = 2.0f, hi = -2.0f;
            for (size_t i = 0; i < n; ++i)
            {
                EXPECT_TRUE(ps.position[i].x >= -2.0f && ps.position[i].x <= 2.0f);
                EXPECT_EQ(ps.position[i].y, 0.0f);
                EXPECT_EQ(ps.position[i].z, 0.0f);
                EXPECT_EQ(ps.velocity[i], Vector3f(0.0f, 1.0f, 0.0f));
                lo = std::min(lo, ps.position[i].x);
                hi = std::max(hi, ps.position[i].x);
            }
            // The radius is half the line's length, so x covers -2 to 2. With 500 even samples,
            // the chance of none falling in the last 0.1 at one end is about 0.975 to the power
            // 500, or 3 in a million, so a miss means the line is not covered.
            EXPECT_LT(lo, -1.9f);
            EXPECT_GT(hi, 1.9f);
        }
        for (int32_t type : { kShapeDisc, kShapeDiscRim })
        {
            Shaped disc(type);
            disc.shape.arc = 90.0f;
            ParticleSystemParticles& ps = disc.Run(n);
            for (size_t i = 0; i < n; ++i)
            {
                // The arc begins at +x and opens towards +y, so 90 degrees is the first quadrant.
                // atan2 gives a negative angle below the x axis, which makes a particle on the
                // wrong side fail the lower limit.
                const float polar = std::atan2(ps.position[i].y, ps.position[i].x) * 180.0f / kPi;
                EXPECT_TRUE(polar >= -1e-3f && polar <= 90.0f + 1e-3f) << polar;
                EXPECT_EQ(ps.position[i].z, 0.0f);
                if (type == kShapeDiscRim)
                {
                        EXPECT_NEAR(Magnitude(ps.position[i]), 1.0f, 1e-5f);
                }
            }
        }
        {
            Shaped box(kShapeBox);
            // The box sizes are full edge lengths centred on the origin, so the limits checked
            // below are half of each: 1, 2 and 3.
            box.shape.boxX = 2.0f;
            box.shape.boxY = 4.0f;
            box.shape.boxZ = 6.0f;
            ParticleSystemParticles& ps = box.Run(n);
            for (size_t i = 0; i < n; ++i)
            {
                EXPECT_LE(std::fabs(ps.position[i].x), 1.0f);
                EXPECT_LE(std::fabs(ps.position[i].y), 2.0f);
                EXPECT_LE(std::fabs(ps.position[i].z), 3.0f);
                EXPECT_EQ(ps.velocity[i], Vector3f(0.0f, 0.0f, 1.0f));
            }
        }
        for (int32_t type : { kShapeHemisphere, kShapeSphere, kShapeConeVolume, kShapeConeSurface, kShapeConeBaseRim })
        {
            Shaped shape(type);
            ParticleSystemParticles& ps = shape.Run(n);
            for (size_t i = 0; i < n; ++i)
            {
                if (type == kShapeHemisphere || type == kShapeSphere)
                {
                        EXPECT_LE(Magnitude(ps.position[i]), 1.0f + 1e-5f);
                }
                // The full sphere is the only kind in this list that reaches behind the emitter;
                // the hemisphere and the cones open towards +z. Velocity keeps length 1 for each
                // kind, so a shape turns the start velocity without changing the speed.
                if (type != kShapeSphere)
                {
                        EXPECT_GE(ps.position[i].z, 0.0f) << type;
                }
                EXPECT_NEAR(Magnitude(ps.velocity[i]), 1.0f, 1e-4f) << type;
            }
        }
    }

    TEST(ShapeModuleStart, RandomDirectionsCoverTheSphereExceptForConeBases)
    {
        for (int32_t type : { kShapeSphere, kShapeBox, kShapeLine, kShapeConeBase, kShapeConeBaseRim })
        {
            Shaped shape(type);
            shape.shape.randomDirection = true;
            ParticleSystemParticles& ps = shape.Run(2000);
            // The smallest z belongs to the direction that strays furthest from +z, so this one
            // value bounds the spread of all 2000 directions.
            float minZ = 1.0f;
            std::set<int> octants;
            for (size_t i = 0; i < 2000; ++i)
            {
                const Vector3f& v = ps.velocity[i];
                EXPECT_NEAR(Magnitude(v), 1.0f, 1e-4f);
                minZ = std::min(minZ, v.z);
                // Packs the three signs into a number from 0 to 7. For example, x and z positive
                // with y negative gives 1 + 0 + 4 = 5. All eight numbers must turn up for
                // directions spread over the whole sphere.
                octants.insert((v.x > 0) + 2 * (v.y > 0) + 4 * (v.z > 0));
            }
            if (type == kShapeConeBase || type == kShapeConeBaseRim)
            {
                    // Cone bases keep random directions inside the cone's default angle of 25
                    // degrees, so no z may fall below cos 25, about 0.906, less a little for
                    // rounding.
                    EXPECT_GE(minZ, std::cos(25.0f * kPi / 180.0f) - 1e-4f) << type;
            }
            else
            {
                    EXPECT_EQ(octants.size(), 8u) << type;
            }
        }
    }

    TEST(ShapeModuleStart, AScaledEmitterEmitsFromAScaledShape)
    {
        Shaped sphere(kShapeSphereSurface);
        sphere.scale = Vector3f(2.0f, 2.0f, 2.0f);
        ParticleSystemParticles& ps = sphere.Run(200);
        for (size_t i = 0; i < 200; ++i)
            EXPECT_NEAR(Magnitude(ps.position[i]), 2.0f, 1e-4f);

        // The same through a transform of lossy scale 2.
        ParticleTestWorld world;
        ParticleSystem& system = world.MakeSystem("scaled");
        system.GetShapeModule().type = kShapeSphereSurface;
        static_cast<Transform*>(system.GetGameObject().GetTransformPtr())->SetLocalScale(Vector3f(2.0f, 2.0f, 2.0f));
        // Only the number of bursts is set here; the 30 particles expected below are the burst's
        // default size.
        system.GetEmissionModule().settings.m_BurstCount = 1;
        RunParticleFrames(1, 0.00015f);
        ASSERT_EQ(system.GetParticleCount(), 30u);
        for (size_t i = 0; i < 30; ++i)
            EXPECT_NEAR(Magnitude(system.GetParticles().position[i]), 2.0f, 1e-3f);
    }

    // Owns the meshes it makes and destroys them at the end of the scope. A test that destroys one
    // early has to take it out of the list first, or it would be destroyed twice.
    struct MeshWorld
    {
        std::vector<Mesh*> meshes;
        ~MeshWorld()
        {
            for (Mesh* mesh : meshes)
                DestroySingleObject(mesh);
        }
        Mesh& Make(const std::vector<Vector3f>& positions, const std::vector<uint16_t>& indices, int32_t topology = kMeshTriangles)
        {
            Mesh& mesh = *static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreateNormal));
            meshes.push_back(&mesh);
            mesh.SetVertices(positions.data(), uint32_t(positions.size()));
            mesh.SetTriangles(indices.data(), uint32_t(indices.size()), 0, topology, Mesh::kIndicesAre16Bit);
            return mesh;
        }
    };

    // One large triangle in z = 0 and one tiny one far away at x = 100.
    Mesh& LargeAndTiny(MeshWorld& meshes)
    {
        // The tiny triangle comes first in the index list, so a cache that kept the mesh's order
        // would be noticed. The areas are 10 * 10 / 2 = 50 and 0.01 * 0.01 / 2 = 0.00005.
        return meshes.Make({ Vector3f(0, 0, 0), Vector3f(10, 0, 0), Vector3f(0, 10, 0), Vector3f(100, 0, 0), Vector3f(100.01f, 0, 0),
                               Vector3f(100, 0.01f, 0) },
            { 3, 4, 5, 0, 1, 2 });
    }

    TEST(ShapeModuleMesh, TheCacheSortsTrianglesLargestFirstAndLeavesOutDamagedOnes)
    {
        EnsureParticleTestEnvironment();
        MeshWorld meshes;
        Mesh& mesh = LargeAndTiny(meshes);
        ShapeModule shape;
        shape.type = kShapeMesh;
        shape.m_Mesh = PPtr<Mesh>(mesh.GetInstanceID());
        // AwakeFromLoad builds the triangle and vertex caches from the type and mesh set just
        // before. Assigning m_Mesh alone does not refresh them, so each later change of mesh in
        // this test calls it again.
        shape.AwakeFromLoad(ParticleSystemReadOnlyState());
        ASSERT_EQ(shape.triangles.size(), 2u);
        EXPECT_FLOAT_EQ(shape.triangles[0].area, 50.0f);
        EXPECT_EQ(shape.triangles[0].indices[0], 0);
        EXPECT_NEAR(shape.totalArea, 50.00005f, 1e-4f);
        ASSERT_EQ(shape.vertices.size(), 6u);
        EXPECT_EQ(shape.vertices[1].position, Vector3f(10, 0, 0));
        // The mesh was given positions only. A missing normal is cached as the zero vector and a
        // missing colour as opaque white, so later code can read both without asking whether the
        // mesh has them.
        EXPECT_EQ(shape.vertices[1].normal, Vector3f(0, 0, 0));
        EXPECT_EQ(shape.vertices[1].color, ColorRGBA32(255, 255, 255, 255));

        // A strip becomes a list without its degenerate windows.
        Mesh& strip = meshes.Make({ Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(1, 1, 0) }, { 0, 1, 2, 2, 3 }, kMeshTriangleStrip);
        shape.m_Mesh = PPtr<Mesh>(strip.GetInstanceID());
        shape.AwakeFromLoad(ParticleSystemReadOnlyState());
        // The indices 0, 1, 2, 2, 3 give the windows (0, 1, 2), (1, 2, 2) and (2, 2, 3). The last
        // two repeat vertex 2 and have no area, which leaves one triangle.
        EXPECT_EQ(shape.triangles.size(), 1u);

        // A damaged index buffer names a vertex the mesh does not have: that triangle is left out.
        const_cast<std::vector<uint8_t>&>(mesh.GetIndexBuffer())[0] = 40;
        shape.m_Mesh = PPtr<Mesh>(mesh.GetInstanceID());
        LogCapture log;
        shape.AwakeFromLoad(ParticleSystemReadOnlyState());
        // The byte written is part of the first index, which was 3 and now lies beyond the six
        // vertices. That index belongs to the tiny triangle, so the large one remains and the
        // total area is 50.
        EXPECT_EQ(shape.triangles.size(), 1u);
        EXPECT_FLOAT_EQ(shape.totalArea, 50.0f);
        EXPECT_EQ(log.Count("triangles beyond its vertices"), 1);

        // A deleted mesh stops the emission; the listener was on the mesh's user list.
        EXPECT_FALSE(mesh.GetUsers().IsEmpty());
        // The callback is called by hand while the mesh still exists, which lets the test look at
        // the mesh's user list afterwards. Unlinking is a separate step, and the list must be
        // empty after it.
        shape.OnMeshDeleted();
        EXPECT_EQ(shape.cachedMesh, nullptr);
        shape.UnlinkMeshListener();
        EXPECT_TRUE(mesh.GetUsers().IsEmpty());
    }

    TEST(ShapeModuleMesh, PlacementsPickVerticesEdgesAndAreaWeightedTriangles)
    {
        EnsureParticleTestEnvironment();
        MeshWorld meshes;
        Mesh& mesh = LargeAndTiny(meshes);
        for (int32_t placement : { kPlacementVertex, kPlacementEdge, kPlacementTriangle })
        {
            Shaped shaped(kShapeMesh);
            shaped.shape.placementMode = placement;
            shaped.shape.m_Mesh = PPtr<Mesh>(mesh.GetInstanceID());
            shaped.shape.AwakeFromLoad(ParticleSystemReadOnlyState());
            // The sample is large enough to separate the two weightings. Three of the six vertices
            // are tiny's, so vertex placement puts about 1500 particles there, while by area its
            // share is about one in a million, or 0.003 of 3000 particles.
            const size_t n = 3000;
            ParticleSystemParticles& ps = shaped.Run(n);
            size_t onTiny = 0;
            std::set<int> edges;
            for (size_t i = 0; i < n; ++i)
            {
                const Vector3f p = ps.position[i];
                EXPECT_EQ(p.z, 0.0f);
                // The large triangle ends at x = 10 and the tiny one starts at x = 100, so 99
                // tells them apart without doubt.
                onTiny += p.x >= 99.0f;
                if (placement == kPlacementVertex)
                {
                    bool isVertex = false;
                    // Exact comparison works because vertex placement uses the stored position as
                    // it is, with no interpolation that could round it.
                    for (size_t v = 0; v < shaped.shape.vertices.size(); ++v)
                        isVertex = isVertex || shaped.shape.vertices[v].position == p;
                    EXPECT_TRUE(isVertex);
                }
                else if (placement == kPlacementEdge && p.x < 99.0f)
                {
                    // The large triangle's edges: x = 0, y = 0 and x + y = 10.
                    const bool a = std::fabs(p.x) < 1e-4f, b = std::fabs(p.y) < 1e-4f, c = std::fabs(p.x + p.y - 10.0f) < 1e-3f;
                    // A particle near a corner can lie on two edges at once, so the three tests
                    // are independent and may each record an edge. The set must end with all
                    // three, which shows that no edge is left out.
                    EXPECT_TRUE(a || b || c) << p.x << " " << p.y;
                    if (a)
                        edges.insert(0);
                    if (b)
                        edges.insert(1);
                    if (c)
                        edges.insert(2);
                }
                else if (p.x < 99.0f)
                {
                        // Together with z = 0 this bounds the sample by the slanted side;
                        // barycentric weights that sum to more than 1 would cross it.
                        EXPECT_LE(p.x + p.y, 10.0f + 1e-3f);
                }
            }
            if (placement == kPlacementVertex)
            {
                    EXPECT_GT(onTiny, n / 4);
            }
            else
            {
                    EXPECT_LT(onTiny, 3u) << "area-weighted: the tiny triangle is almost never chosen";
            }
            if (placement == kPlacementEdge)
            {
                    EXPECT_EQ(edges.size(), 3u);
            }
        }
    }

    TEST(ParticleRendererMeshes, UsableMeshesArePackedToTheFrontAndADeletedOneLeavesItsSlot)
    {
        ParticleTestWorld world;
        MeshWorld meshes;
        ParticleSystem& system = world.MakeSystem("meshes");
        ParticleSystemRenderer& renderer = *system.GetGameObject().QueryComponent<ParticleSystemRenderer>();
        Mesh& twoParts = LargeAndTiny(meshes);
        // A second submesh makes this mesh unusable for the renderer, so slot 0 is passed over.
        // Slot 2 stays empty, and the usable meshes from slots 1 and 3 move to cache places 0 and
        // 1.
        twoParts.SetSubMeshCount(2, false);
        Mesh& strip = meshes.Make({ Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(1, 1, 0) }, { 0, 1, 2, 3 }, kMeshTriangleStrip);
        Mesh& list = LargeAndTiny(meshes);
        renderer.m_Mesh[0] = PPtr<Mesh>(twoParts.GetInstanceID());
        renderer.m_Mesh[1] = PPtr<Mesh>(strip.GetInstanceID());
        renderer.m_Mesh[3] = PPtr<Mesh>(list.GetInstanceID());
        renderer.RebuildMeshCache();
        EXPECT_EQ(renderer.GetCachedMesh(0), &strip);
        EXPECT_EQ(renderer.GetCachedMesh(1), &list);
        EXPECT_EQ(renderer.GetCachedMesh(2), nullptr);
        // The strip's second window (1, 2, 3) is stored as (2, 1, 3). Every other triangle of a
        // strip runs the opposite way round, and the swap gives both the same winding.
        EXPECT_EQ(renderer.GetCachedMeshIndices(0), (std::vector<uint16_t>{ 0, 1, 2, 2, 1, 3 }));
        EXPECT_EQ(renderer.GetCachedMeshIndices(1), (std::vector<uint16_t>{ 3, 4, 5, 0, 1, 2 }));
        // A rejected mesh gets no listener, so its deletion would not call into the renderer.
        EXPECT_TRUE(twoParts.GetUsers().IsEmpty());

        // The mesh's deletion reaches the renderer through its user list; the index copy stays.
        meshes.meshes.pop_back();
        DestroySingleObject(&list);
        // The place is emptied but the cache is not packed again, so the strip keeps index 0 and
        // the particles that refer to it stay valid.
        EXPECT_EQ(renderer.GetCachedMesh(1), nullptr);
        EXPECT_EQ(renderer.GetCachedMesh(0), &strip);
        EXPECT_EQ(renderer.GetCachedMeshIndices(1).size(), 6u);

        // The system's shape hears of the deletion of its mesh too.
        ShapeModule& shape = system.GetShapeModule();
        shape.type = kShapeMesh;
        shape.m_Mesh = PPtr<Mesh>(strip.GetInstanceID());
        shape.AwakeFromLoad(system.GetReadOnlyState());
        ASSERT_EQ(shape.cachedMesh, &strip);
        // The list mesh was removed earlier, so the strip is now the last entry. One deletion must
        // then reach two listeners on the same mesh, the shape's and the renderer's.
        meshes.meshes.pop_back();
        DestroySingleObject(&strip);
        EXPECT_EQ(shape.cachedMesh, nullptr);
        EXPECT_EQ(renderer.GetCachedMesh(0), nullptr);
        system.GetEmissionModule().settings.m_BurstCount = 1;
        RunParticleFrames(1, 0.001f);
        ASSERT_EQ(system.GetParticleCount(), 30u) << "a shape without its mesh emits from the origin";
        EXPECT_EQ(system.GetParticles().position[0], Vector3f(0.0f, 0.0f, 0.0f));
    }

    TEST(ParticleProceduralBounds, HoldEveryParticleOfEveryShape)
    {
        ParticleTestWorld world;
        EarthPhysics physics;
        // The loop relies on the shape kinds being numbered without gaps from 0 up to kShapeLine.
        // The mesh kind is skipped, so nothing here is claimed for its bounds.
        for (int32_t type = 0; type <= kShapeLine; ++type)
        {
            if (type == kShapeMesh)
                continue;
            for (bool randomDirection : { false, true })
            {
                ParticleSystem& system = world.MakeSystem("bounded");
                system.GetReadOnlyState().randomSeed = 3;
                system.GetShapeModule().type = type;
                system.GetShapeModule().randomDirection = randomDirection;
                system.GetInitialModule().gravityModifier = 0.5f;
                system.GetInitialModule().startSpeed.SetScalar(4.0f);
                system.GetInitialModule().startSpeed.BuildCurves();
                system.GetInitialModule().startLifetime.SetScalar(2.0f);
                system.GetInitialModule().startLifetime.BuildCurves();
                system.GetEmissionModule().settings.rate.SetScalar(100.0f);
                system.GetEmissionModule().settings.rate.BuildCurves();
                // The bounds under test are the ones worked out in procedural mode, so a setting
                // that turned that mode off would make the checks below meaningless.
                ASSERT_TRUE(system.UsesProceduralMode());
                // 60 frames of 0.02 s make 1.2 s, or about 120 particles at 100 per second. With a
                // lifetime of 2 s none has died yet, so the count is well above 50 and the ages
                // range from new to more than half a life.
                RunParticleFrames(60, 0.02f);
                ASSERT_GT(system.GetParticleCount(), 50u);
                const Vector3f lo = system.GetState().boundsMin, hi = system.GetState().boundsMax;
                for (size_t i = 0; i < system.GetParticleCount(); ++i)
                {
                    const Vector3f p = system.GetParticles().position[i];
                    EXPECT_TRUE(p.x >= lo.x && p.y >= lo.y && p.z >= lo.z && p.x <= hi.x && p.y <= hi.y && p.z <= hi.z)
                        << "type " << type << " random " << randomDirection << " particle " << i;
                }
            }
        }
    }

    TEST(ParticleProceduralBounds, AFallThatOverflowsLeavesTheBoundsUnboundedNotNaN)
    {
        // A finite lifetime whose square overflows: gravity's fall over it is infinite downwards,
        // and its sideways parts (zero times infinity) are no number. Every axis is then unbounded
        // on the side that term widens, and no bound is left without a number.
        ParticleTestWorld world;
        EarthPhysics physics;
        ParticleSystem& system = world.MakeSystem("overflowing");
        InitialModule& initial = system.GetInitialModule();
        initial.startSpeed.SetScalar(1.0f);
        initial.startSpeed.BuildCurves();
        // The square is 1e40, beyond the largest float of about 3.4e38. The lifetime itself fits,
        // and so does speed times lifetime, which is 1e20, so only the gravity term overflows.
        initial.startLifetime.SetScalar(1e20f);
        initial.startLifetime.BuildCurves();
        initial.gravityModifier = 1.0f;
        system.GetShapeModule().SetEnabled(false);
        system.GetEmissionModule().settings.rate.SetScalar(100.0f);
        system.GetEmissionModule().settings.rate.BuildCurves();
        ASSERT_TRUE(system.UsesProceduralMode());
        RunParticleFrames(5, 0.02f);
        ASSERT_GT(system.GetParticleCount(), 0u);
        const Vector3f lo = system.GetState().boundsMin, hi = system.GetState().boundsMax;
        for (int axis = 0; axis < 3; ++axis)
        {
            SCOPED_TRACE(::testing::Message() << "axis " << axis << ": " << lo[axis] << " to " << hi[axis]);
            EXPECT_FALSE(std::isnan(lo[axis]) || std::isnan(hi[axis]));
            // Gravity widens only the lower side, so the upper limit must stay finite. On x and z
            // the undefined product has to be taken as unbounded too; if it were passed on,
            // comparisons with it would be false and the bounds would hold no particle.
            EXPECT_EQ(lo[axis], -std::numeric_limits<float>::infinity());
            EXPECT_TRUE(std::isfinite(hi[axis]));
        }
    }

    TEST(ParticleGravity, ThePhysicsGravityScaledInTheSimulationSpace)
    {
        ParticleSystemReadOnlyState settings;
        ParticleSystemState state;
        InitialModule initial;
        ParticleSystemParticles particles;
        particles.SetParticleCount(2);
        particles.velocity[0] = particles.velocity[1] = Vector3f(0.0f, 0.0f, 0.0f);
        EarthPhysics physics;
        initial.gravityModifier = 2.0f;
        initial.Update(settings, state, particles, 0, 2, 0.02f);
        // One step adds -9.81 * 2 * 0.02 = -0.3924. The second particle is checked to show that
        // the range from 0 to 2 is covered to its end.
        EXPECT_NEAR(particles.velocity[1].y, -0.3924f, 1e-6f);
        EXPECT_EQ(particles.velocity[1].x, 0.0f);

        // A change of at most 1e-8 squared is skipped.
        initial.gravityModifier = 1e-5f;
        // This step would add about -0.000002, more than the float comparison below tolerates, so
        // an unchanged velocity shows that the step was really left out.
        initial.Update(settings, state, particles, 0, 2, 0.02f);
        EXPECT_FLOAT_EQ(particles.velocity[1].y, -0.3924f);

        // Local space under an emitter turned half round about x: gravity points along local +y.
        initial.gravityModifier = 1.0f;
        state.localToWorld.SetIdentity();
        state.localToWorld.Get(1, 1) = -1.0f;
        state.localToWorld.Get(2, 2) = -1.0f;
        // A half turn undoes itself when repeated, so the same matrix serves as its own inverse.
        state.worldToLocal = state.localToWorld;
        Vector3f gravity;
        initial.GetGravity(settings, state, gravity);
        EXPECT_NEAR(gravity.y, 9.81f, 1e-5f);
        // In world space the gravity is used as it stands. The matrices are still turned, so the
        // sign changing back to negative shows that they are no longer applied.
        settings.moveWithTransform = false;
        initial.GetGravity(settings, state, gravity);
        EXPECT_NEAR(gravity.y, -9.81f, 1e-5f);
    }

    TEST(ParticleGravity, WithoutPhysicsTheDefaultGravityWarnsOnceForAllSystems)
    {
        // The warning is given once per process.
        ORVIX_TEST_IN_FRESH_PROCESS();
        ASSERT_EQ(GetIPhysics(), nullptr);
        ParticleSystemReadOnlyState settings;
        ParticleSystemState state;
        LogCapture log;
        std::vector<InitialModule> modules(5);
        Vector3f gravity;
        // The zero modifier is tried before the others, while the one warning of this process is
        // still unspent; afterwards its silence would prove nothing.
        modules[0].GetGravity(settings, state, gravity);
        EXPECT_EQ(gravity, Vector3f(0.0f, 0.0f, 0.0f));
        EXPECT_EQ(log.Messages().size(), 0u) << "a modifier of 0 warns of nothing";
        for (InitialModule& module : modules)
        {
            module.gravityModifier = 1.0f;
            module.GetGravity(settings, state, gravity);
            EXPECT_NEAR(gravity.y, -9.81f, 1e-6f);
        }
        // Five separate modules ask for gravity and each gets the default of -9.81, yet the
        // message is counted once, so the flag behind it is shared and not kept per module.
        EXPECT_EQ(log.Count("The ParticleSystem uses a gravityModifier, but the Physics Module is stripped, so using a default value for gravity. "
                            "Disable stripping in Player Settings to fix this."),
            1);
    }

    // Takes its place and direction from plain fields, so no transform is needed. The length of
    // forward stands for the scale along that axis: one getter normalises it away and the other
    // keeps it. The zones are never passed to PrepareZones, so a living instance is enough to take
    // part.
    class TestZone : public WindZone
    {
    public:
        Vector3f position = Vector3f(0.0f, 0.0f, 0.0f);
        Vector3f forward = Vector3f(0.0f, 0.0f, 1.0f);
        Vector3f GetWorldPosition() const override { return position; }
        Vector3f GetWorldForward() const override { return Normalize(forward); }
        Vector3f GetWorldForwardScaled() const override { return forward; }
    };

    TEST(ParticleWind, DirectionalZonesPushAndSphericalOnesPullWithinTheirReach)
    {
        ParticleSystemReadOnlyState settings;
        ParticleSystemState state;
        // These bounds decide which spherical zones are considered at all, before the distance of
        // any particle is looked at.
        state.boundsMin = Vector3f(-20.0f, -20.0f, -20.0f);
        state.boundsMax = Vector3f(20.0f, 20.0f, 20.0f);
        ParticleSystemParticles particles;
        ExternalForcesModule module;
        module.multiplier = 0.5f;
        const float dt = 0.02f;

        {
            TestZone zone;
            zone.strength = 2.0f;
            // Update works from the zones prepared in the state, so this call has to be repeated
            // after each change to a zone and before the next Update.
            ExternalForcesModule::PrepareZones(settings, state, 0.0f);
            particles.SetParticleCount(1);
            particles.position[0] = Vector3f(0.0f, 0.0f, 0.0f);
            particles.velocity[0] = Vector3f(0.0f, 0.0f, 0.0f);
            module.Update(settings, state, particles, 0, 1, dt);
            // Strength 2 times multiplier 0.5 is an acceleration of 1, so one step adds exactly
            // dt.
            EXPECT_NEAR(particles.velocity[0].z, dt, 1e-7f);
            // Scaled by 3 along its forward axis: three times the push.
            zone.forward = Vector3f(0.0f, 0.0f, 3.0f);
            ExternalForcesModule::PrepareZones(settings, state, 0.0f);
            module.Update(settings, state, particles, 0, 1, dt);
            // The velocity is not reset between the steps, so the first push of dt and the second
            // of 3 * dt add up to 4 * dt.
            EXPECT_NEAR(particles.velocity[0].z, 4.0f * dt, 1e-6f);
        }
        {
            TestZone zone;
            zone.mode = kWindZoneSpherical;
            zone.radius = 10.0f;
            zone.strength = 2.0f;
            ExternalForcesModule::PrepareZones(settings, state, 123.0f);
            particles.SetParticleCount(3);
            particles.position[0] = Vector3f(5.0f, 0.0f, 0.0f);
            particles.position[1] = Vector3f(0.0f, 12.0f, 0.0f);
            particles.position[2] = Vector3f(0.0f, 0.0f, 0.0f);
            for (size_t i = 0; i < 3; ++i)
                particles.velocity[i] = Vector3f(0.0f, 0.0f, 0.0f);
            module.Update(settings, state, particles, 0, 3, dt);
            // The pull points to the centre, hence the minus sign. The value matches a falloff of
            // 1 - (5 / 10)^2 = 0.75, times strength 2 and multiplier 0.5.
            EXPECT_NEAR(particles.velocity[0].x, -0.75f * dt, 1e-7f) << "0.75 of the pull at half the radius";
            // At distance 12 the particle is outside the radius of 10 and feels nothing. The next
            // one sits exactly at the centre, where there is no direction to pull in; it must get
            // zero and not the result of a division by zero.
            EXPECT_EQ(particles.velocity[1], Vector3f(0.0f, 0.0f, 0.0f));
            EXPECT_EQ(particles.velocity[2], Vector3f(0.0f, 0.0f, 0.0f));

            // A sphere that does not reach the bounds pulls nobody.
            zone.position = Vector3f(100.0f, 0.0f, 0.0f);
            ExternalForcesModule::PrepareZones(settings, state, 0.0f);
            particles.position[0] = Vector3f(95.0f, 0.0f, 0.0f);
            // The sphere spans x from 90 to 110 and the bounds end at 20, so the zone is left out.
            // The particle at 95 would be in reach if tested by itself; its velocity keeping the
            // earlier value shows that the bounds decide.
            module.Update(settings, state, particles, 0, 1, dt);
            EXPECT_NEAR(particles.velocity[0].x, -0.75f * dt, 1e-7f);
            ExternalForcesModule::ReleaseZones(state);
            EXPECT_EQ(state.forceZones.size(), 0u);
        }
    }
}
