// Fuzz target: arbitrary bytes read as a particle system (native, byte-swapped and converting reads,
// laid out as ObjectReadFuzzing.h says), given a mesh to emit from, and simulated for 60 steps in
// both the stepped and the procedural way. The tail of the input shapes the mesh: positions, indices
// that may name vertices the mesh does not have, and the topology. Every particle must stay finite
// in number and within the cap, and the bounds must hold no NaN.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Particles/Modules/ClampVelocityModule.h"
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
            system.UpdateImmediate(1.0f / 30.0f, 0, procedural && (step & 1) != 0, 0);
            Require(system.GetParticleCount() <= size_t(initial.maxNumParticles));
            for (const Vector3f& corner : { state.boundsMin, state.boundsMax })
                Require(!std::isnan(corner.x) && !std::isnan(corner.y) && !std::isnan(corner.z));
        }
        shape.cachedMesh = nullptr;
    }

    void WriteSeeds(FuzzSeedWriter& writer)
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
    }
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    InitializeSerializeFuzzing();
    static ObjectReadFuzzing<ParticleSystem> fuzzing;
    s_Fuzzing = &fuzzing;
    WriteFuzzSeedsIfAsked(argc, argv, WriteSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    s_Input = data;
    s_InputSize = size;
    s_Fuzzing->Read(data, size, &Simulate);
    return 0;
}
