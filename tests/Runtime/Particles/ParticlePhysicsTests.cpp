// Collisions against the physics world: particles falling onto a static box collider bounce off its
// top at quality 0 with exact rays, those beside it fall on, and a local-space system that has moved
// since its planes were cached still meets the box where it is.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/Managers/ModuleSlots.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Particles/Modules/CollisionModule.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticleSystemRenderer.h"
#include "Runtime/Particles/RegisterParticleClasses.h"
#include "Runtime/Renderers/RegisterRendererClasses.h"
#include "Runtime/Renderers/Renderer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/RegisterShadersClasses.h"
#include "tests/Runtime/Physics/PhysicsTestSupport.h"

namespace ParticlePhysicsTests
{
    // Reached through g_ExtraPhysicsTestClasses. Mesh and Material are looked up first because
    // they may already be in the registry, and a class found there is not registered again.
    // BuildClassTables comes last, once the renderer and particle classes are in.
    void RegisterParticleTestClasses()
    {
        ClassRegistry& registry = ClassRegistry::Get();
        if (registry.GetClassInfo(Mesh::kClassID) == nullptr)
            RegisterMeshClasses(registry);
        if (registry.GetClassInfo(Orvix::Material::kClassID) == nullptr)
            RegisterShadersClasses(registry);
        RegisterRendererClasses(registry);
        RegisterParticleClasses(registry);
        registry.BuildClassTables();
    }

    void RegisterParticleTestHandlers()
    {
        Renderer::InitializeClass();
        ParticleSystem::InitializeClass();
        ParticleSystemRenderer::InitializeClass();
    }

    // The constructor of the static object below runs with static initialization, so both hooks
    // are set before a test body starts. Nothing takes them out again.
    struct ParticleHooks
    {
        ParticleHooks()
        {
            g_ExtraPhysicsTestClasses = &RegisterParticleTestClasses;
            g_ExtraPhysicsTestHandlers = &RegisterParticleTestHandlers;
        }
    } s_ParticleHooks;

    // At the speed of 1 given by MakeFalling, one step covers 0.02 units: a particle now at y =
    // 0.49 began the step at 0.51.
    const float kStep = 0.02f;

    class ParticlePhysicsTest : public PhysicsWorldTest
    {
    protected:
        // A stopped system on its own object holding particles at the positions, all moving down at 1.
        ParticleSystem& MakeFalling(const std::vector<Vector3f>& positions, bool localSpace)
        {
            GameObject& object = Make("sparks");
            ParticleSystem& system = *static_cast<ParticleSystem*>(AddComponent(object, ParticleSystem::kClassID, nullptr, nullptr));
            // Stopped and emptied first, so the arrays filled below hold the given particles
            // alone, at the same indices as in positions.
            system.Stop();
            system.Clear(true);
            system.GetReadOnlyState().moveWithTransform = localSpace;
            ParticleSystemState& state = system.GetState();
            // Local and world coordinates coincide until a test replaces both matrices.
            state.localToWorld.SetIdentity();
            state.worldToLocal.SetIdentity();
            ParticleSystemParticles& ps = system.GetParticles();
            ps.EnsureCapacityForAdd(positions.size());
            // The count is set before the loop, which writes by index into the arrays.
            ps.SetParticleCount(positions.size());
            for (size_t i = 0; i < positions.size(); ++i)
            {
                ps.position[i] = positions[i];
                ps.velocity[i] = Vector3f(0.0f, -1.0f, 0.0f);
                ps.animatedVelocity[i] = Vector3f(0.0f, 0.0f, 0.0f);
                ps.rotation[i] = 0.0f;
                ps.size[i] = 1.0f;
                ps.color[i] = ColorRGBA32(255, 255, 255, 255);
                ps.randomSeed[i] = uint32_t(i);
                ps.age[i] = 1.0f;
                ps.inverseStartLifetime[i] = 0.01f;
            }
            CollisionModule& collision = system.GetCollisionModule();
            collision.SetEnabled(true);
            collision.type = 1;
            return system;
        }

        // Runs the collision module alone. Nothing moves the particles here, so their stored
        // positions must already be those at the end of the step. The ray budget is set anew on
        // each call.
        static void Step(ParticleSystem& system, int32_t budget)
        {
            system.GetState().stepRaycastBudget = budget;
            system.GetCollisionModule().Update(system, 0, kStep);
        }
    };

    // The box reaches 5 units to each side, so x = 3, z = -4 is above it and x = 20 is not. The
    // two hits must come although the ray budget is 0.
    TEST_F(ParticlePhysicsTest, FallingParticlesBounceOffAStaticBoxAtQualityZero)
    {
        ASSERT_NE(GetRaycastModule(), nullptr);
        MakeBox("Floor", Vector3f(0.0f, 0.0f, 0.0f), Vector3f(10.0f, 1.0f, 10.0f), false);
        // Each has just crossed the top face at y = 0.5 (from 0.51 to 0.49), but the last is beside the box.
        ParticleSystem& system = MakeFalling({ Vector3f(0, 0.49f, 0), Vector3f(3, 0.49f, -4), Vector3f(20, 0.49f, 0) }, false);
        Step(system, 0);
        const ParticleSystemParticles& ps = system.GetParticles();
        ASSERT_EQ(ps.GetParticleCount(), 3u);
        const float expectedY[] = { 1.0f, 1.0f, -1.0f };
        for (size_t i = 0; i < 3; ++i)
        {
            SCOPED_TRACE(i);
            EXPECT_NEAR(ps.velocity[i].y, expectedY[i], 1e-4f);
            // A bounce mirrors the 0.01 below the top into 0.01 above it, 0.51; the miss keeps the
            // 0.49 it was given.
            EXPECT_NEAR(ps.position[i].y, expectedY[i] > 0.0f ? 0.51f : 0.49f, 1e-3f);
        }
        // Bouncing at quality 0 leaves no plane behind in the cache.
        EXPECT_EQ(system.GetCollisionModule().GetPlaneCache().GetEntryCount(), 0u);
    }

    // The first step has one ray to spend and leaves one cached plane; the second has none, so its
    // bounce can come only from that plane, seen from the system's new place.
    TEST_F(ParticlePhysicsTest, AMovedLocalSpaceSystemKeepsCollidingWithTheBoxWhereItIs)
    {
        MakeBox("Floor", Vector3f(0.0f, 0.0f, 0.0f), Vector3f(10.0f, 1.0f, 10.0f), false);
        ParticleSystem& system = MakeFalling({ Vector3f(0.1f, 0.49f, 0.1f) }, true);
        system.GetCollisionModule().quality = 1;
        Step(system, 1);
        ASSERT_EQ(system.GetCollisionModule().GetPlaneCache().GetEntryCount(), 1u);
        EXPECT_NEAR(system.GetParticles().velocity[0].y, 1.0f, 1e-4f);

        // Risen by two units: the box top is at local y = -1.5. No ray this step: the cache answers.
        ParticleSystemState& state = system.GetState();
        // The two matrices are set separately and must stay inverses of each other: up by 2 one
        // way, down by 2 the other.
        state.localToWorld.SetTranslate(Vector3f(0, 2, 0));
        state.worldToLocal.SetTranslate(Vector3f(0, -2, 0));
        // Local y = -1.51 is world 0.49, so in the world the particle crosses the top at the same
        // spot as before. A plane kept in old local coordinates would still lie at y = 0.5, far
        // above it.
        system.GetParticles().position[0] = Vector3f(0.1f, -1.51f, 0.1f);
        system.GetParticles().velocity[0] = Vector3f(0, -1, 0);
        Step(system, 0);
        EXPECT_NEAR(system.GetParticles().velocity[0].y, 1.0f, 1e-4f);
        // Local -1.49 is world 0.51, the same height above the top as after a bounce in the first
        // test.
        EXPECT_NEAR(system.GetParticles().position[0].y, -1.49f, 1e-3f);
    }
}
