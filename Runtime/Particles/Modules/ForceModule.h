// The force module: acceleration along each axis over the particle's normalised age, optionally with
// new random blend values every step from the module's own generator.
#pragma once

#include <cstddef>

#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Particles/MinMaxCurve.h"
#include "Runtime/Particles/ParticleRandom.h"
#include "Runtime/Particles/ParticleSystemModule.h"

struct Matrix4x4f;
struct ParticleSystemReadOnlyState;
struct ParticleSystemState;
class ParticleSystemParticles;

class ForceModule : public ParticleSystemModule
{
public:
    ForceModule() : ParticleSystemModule(false), inWorldSpace(false), randomizePerFrame(false), generator(0) {}

    MinMaxCurve x;
    MinMaxCurve y;
    MinMaxCurve z;
    bool inWorldSpace;
    bool randomizePerFrame;
    // Seeded only here; never stored or reseeded.
    ParticleRandomState generator;

    // Stored constants that are not finite numbers become 0 (a NaN would spread to every particle).
    void CheckConsistency(const ParticleConsistencyContext& context);
    // velocity += acceleration at the particle's age x dt, [from, to); with randomizePerFrame the
    // blends come from the module's generator, which advances.
    void Update(const ParticleSystemReadOnlyState& settings, const ParticleSystemState& state, ParticleSystemParticles& particles,
        size_t from, size_t to, float dt);
    // The procedural rebuild: every particle gains the exact integrals of its acceleration over its
    // age in position and velocity.
    void ApplyProcedural(const ParticleSystemReadOnlyState& settings, const ParticleSystemState& state, ParticleSystemParticles& particles) const;
    // Every displacement the forces cause within maxLifetime seconds, in the system's frame.
    void GetProceduralBounds(Vector3f& outMin, Vector3f& outMax, const Matrix4x4f& worldToLocal, float maxLifetime) const;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
        transfer.Transfer(inWorldSpace, "inWorldSpace");
        transfer.Transfer(randomizePerFrame, "randomizePerFrame");
        transfer.Align();
    }
    static const char* GetTypeString() { return "ForceModule"; }
};
