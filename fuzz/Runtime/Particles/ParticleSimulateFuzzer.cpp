// Fuzz target: arbitrary bytes read as a particle system (native, byte-swapped and converting reads,
// laid out as ObjectReadFuzzing.h says), given a mesh to emit from, and simulated for 60 steps in
// both the stepped and the procedural way. A stand-in world answers the collision module's segment
// casts with a floor at y = 0 whose reported normal is sometimes along the segment's motion, sometimes
// across it. The tail of the input shapes the mesh: positions, indices
// that may name vertices the mesh does not have, and the topology. Every particle must stay finite
// in number and within the cap, and the bounds must hold no NaN.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Runtime/Core/Managers/IRaycast.h"
#include "Runtime/Core/Managers/ModuleSlots.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Particles/Modules/ClampVelocityModule.h"
#include "Runtime/Particles/Modules/CollisionModule.h"
#include "Runtime/Particles/Modules/SubModule.h"
#include "Runtime/Particles/Modules/ForceModule.h"
#include "Runtime/Particles/Modules/RotationModule.h"
#include "Runtime/Particles/Modules/VelocityModule.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "fuzz/Runtime/Particles/ParticleFuzzMesh.h"
#include "fuzz/Runtime/Serialize/ObjectReadFuzzing.h"

namespace
{
    ObjectReadFuzzing<ParticleSystem>* s_Fuzzing = nullptr;
    const uint8_t* s_Input = nullptr;
    size_t s_InputSize = 0;

    void Require(bool condition)
    {
        if (!condition)
            __builtin_trap();
    }

    class FloorRaycast : public IRaycast
    {
    public:
        size_t CastSegments(const RaycastSegment* segments, size_t segmentCount, RaycastSegmentHit* hits, size_t hitCapacity, uint32_t, bool,
            int32_t) override
        {
            size_t written = 0;
            for (size_t i = 0; i < segmentCount && written < hitCapacity; ++i)
            {
                const RaycastSegment& segment = segments[i];
                if (!(segment.start.y > 0.0f && segment.end.y <= 0.0f))
                    continue;
                RaycastSegmentHit& hit = hits[written++];
                hit.segmentIndex = int32_t(i);
                const float t = segment.start.y / (segment.start.y - segment.end.y);
                hit.point = segment.start + (segment.end - segment.start) * t;
                const Vector3f motion = segment.end - segment.start;
                switch (i % 3)
                {
                case 0: hit.normal = Vector3f(0.0f, 1.0f, 0.0f); break;
                case 1: hit.normal = NormalizeSafe(Vector3f(motion.z, 0.0f, -motion.x), Vector3f(1.0f, 0.0f, 0.0f)); break;
                default: hit.normal = NormalizeSafe(motion, Vector3f(0.0f, -1.0f, 0.0f)); break;
                }
                hit.colliderInstanceID = int32_t(i % 5) - 2;
                hit.bodyInstanceID = int32_t(i % 7) - 3;
            }
            return written;
        }
        bool Raycast(const Vector3f&, const Vector3f&, float, uint32_t, int32_t, RaycastHit&) override { return false; }
        void RaycastAll(const Vector3f&, const Vector3f&, float, uint32_t, int32_t, std::vector<RaycastHit>&) override {}
        GameObject* GetHitGameObject(const RaycastHit&) override { return nullptr; }
    };

    void Simulate(ParticleSystem& system, uint32_t)
    {
        // The work of one input stays small: the cap, the speed and the cycle are held to sizes a
        // game uses (the engine itself bounds every update's steps).
        InitialModule& initial = system.GetInitialModule();
        initial.maxNumParticles = std::min(initial.maxNumParticles, 500);
        ParticleSystemReadOnlyState& settings = system.GetReadOnlyState();
        settings.speed = std::min(settings.speed, 4.0f);
        settings.lengthInSec = std::max(settings.lengthInSec, 0.5f);

        Mesh mesh(kMemBaseObject);
        ShapeParticleFuzzMesh(mesh, s_Input, s_InputSize);
        ShapeModule& shape = system.GetShapeModule();
        shape.cachedMesh = &mesh;
        shape.BuildMeshCache();

        ParticleSystemState& state = system.GetState();
        state.playing = true;
        state.stopped = false;
        state.supportsProcedural = system.SupportsProceduralMode();
        state.proceduralBlocked = false;
        const bool procedural = system.UsesProceduralMode();
        for (int step = 0; step < 60; ++step)
        {
            system.UpdateImmediate(1.0f / 30.0f, 0, procedural && (step & 1) != 0, step % 7);
            Require(system.GetParticleCount() <= size_t(initial.maxNumParticles));
            for (const Vector3f& corner : { state.boundsMin, state.boundsMax })
                Require(!std::isnan(corner.x) && !std::isnan(corner.y) && !std::isnan(corner.z));
        }
        shape.cachedMesh = nullptr;
    }

    void WriteParticleSimulateSeeds(FuzzSeedWriter& writer)
    {
        ParticleSystem system(kMemBaseObject);
        system.GetEmissionModule().settings.rate.SetScalar(40.0f);
        system.GetEmissionModule().settings.m_BurstCount = 2;
        ObjectReadFuzzing<ParticleSystem>::AddSeeds(writer, system);
        system.GetShapeModule().type = kShapeMesh;
        system.GetShapeModule().placementMode = kPlacementEdge;
        system.GetInitialModule().gravityModifier = 1.0f;
        std::vector<uint8_t> bytes = { 0 };
        const std::vector<uint8_t> stream = WriteObjectStream(system, false);
        bytes.insert(bytes.end(), stream.begin(), stream.end());
        writer.Add("mesh-edges", bytes);

        // The per-step curve modules, so that mutations start from them switched on.
        ParticleSystem moving(kMemBaseObject);
        moving.GetEmissionModule().settings.rate.SetScalar(40.0f);
        moving.GetRotationModule().SetEnabled(true);
        moving.GetRotationModule().curve.SetScalar(2.0f);
        moving.GetRotationBySpeedModule().SetEnabled(true);
        moving.GetVelocityModule().SetEnabled(true);
        moving.GetVelocityModule().inWorldSpace = true;
        moving.GetForceModule().SetEnabled(true);
        moving.GetForceModule().randomizePerFrame = true;
        ClampVelocityModule& clamp = moving.GetClampVelocityModule();
        clamp.SetEnabled(true);
        clamp.separateAxis = true;
        clamp.inWorldSpace = true;
        clamp.dampen = 0.5f;
        moving.GetReadOnlyState().moveWithTransform = false;
        std::vector<uint8_t> movingBytes = { 0 };
        const std::vector<uint8_t> movingStream = WriteObjectStream(moving, false);
        movingBytes.insert(movingBytes.end(), movingStream.begin(), movingStream.end());
        writer.Add("curve-modules", movingBytes);

        // The same modules on a system that can be rebuilt procedurally.
        ParticleSystem rebuilt(kMemBaseObject);
        rebuilt.GetEmissionModule().settings.rate.SetScalar(40.0f);
        rebuilt.GetRotationModule().SetEnabled(true);
        rebuilt.GetVelocityModule().SetEnabled(true);
        rebuilt.GetForceModule().SetEnabled(true);
        std::vector<uint8_t> rebuiltBytes = { 0 };
        const std::vector<uint8_t> rebuiltStream = WriteObjectStream(rebuilt, false);
        rebuiltBytes.insert(rebuiltBytes.end(), rebuiltStream.begin(), rebuiltStream.end());
        writer.Add("procedural-curve-modules", rebuiltBytes);

        // Collisions in both modes, with plane and sub-emitter references that name nothing (or
        // whatever the read makes of them), falling onto the stand-in floor.
        for (int32_t type = 0; type < 2; ++type)
        {
            ParticleSystem colliding(kMemBaseObject);
            colliding.GetEmissionModule().settings.rate.SetScalar(40.0f);
            colliding.GetInitialModule().gravityModifier = 1.0f;
            CollisionModule& collision = colliding.GetCollisionModule();
            collision.SetEnabled(true);
            collision.type = type;
            collision.quality = type;
            collision.minKillSpeed = 0.5f;
            collision.energyLossOnCollision = 0.2f;
            collision.collisionMessages = true;
            collision.planes[0] = PPtr<Transform>(2);
            collision.planes[3] = PPtr<Transform>(-4);
            SubModule& sub = colliding.GetSubModule();
            sub.SetEnabled(true);
            for (int slot = 0; slot < SubModule::kSlotCount; ++slot)
                sub.subEmitters[slot] = PPtr<ParticleSystem>(slot * 2 - 5);
            colliding.GetReadOnlyState().moveWithTransform = type == 0;
            std::vector<uint8_t> collidingBytes = { 0 };
            const std::vector<uint8_t> collidingStream = WriteObjectStream(colliding, false);
            collidingBytes.insert(collidingBytes.end(), collidingStream.begin(), collidingStream.end());
            writer.Add(type == 0 ? "collision-planes" : "collision-world", collidingBytes);
        }
    }
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    InitializeSerializeFuzzing();
    static FloorRaycast floor;
    SetRaycastModule(&floor);
    static ObjectReadFuzzing<ParticleSystem> fuzzing;
    s_Fuzzing = &fuzzing;
    WriteFuzzSeedsIfAsked(argc, argv, WriteParticleSimulateSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    s_Input = data;
    s_InputSize = size;
    s_Fuzzing->Read(data, size, &Simulate);
    return 0;
}
