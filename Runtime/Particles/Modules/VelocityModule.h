// The velocity over lifetime module: extra velocity along each axis over the particle's normalised age.
#pragma once

#include <cstddef>

#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Particles/MinMaxCurve.h"
#include "Runtime/Particles/ParticleSystemModule.h"

struct Matrix4x4f;
struct ParticleSystemReadOnlyState;
struct ParticleSystemState;
class ParticleSystemParticles;

class VelocityModule : public ParticleSystemModule
{
public:
    VelocityModule() : ParticleSystemModule(false), inWorldSpace(false) {}

    MinMaxCurve x;
    MinMaxCurve y;
    MinMaxCurve z;
    bool inWorldSpace;

    // Stored constants that are not finite numbers become 0 (a NaN would spread to every particle).
    void CheckConsistency(const ParticleConsistencyContext& context);
    // Adds each particle's extra velocity at its age to its animated velocity, [from, to).
    void Update(const ParticleSystemReadOnlyState& settings, const ParticleSystemState& state, ParticleSystemParticles& particles,
        size_t from, size_t to) const;
    // The procedural rebuild: every particle moves by the curves' integral over its age and carries
    // their current value in its animated velocity.
    void UpdateProcedural(const ParticleSystemReadOnlyState& settings, const ParticleSystemState& state, ParticleSystemParticles& particles) const;
    // Every displacement the curves cause within timeSpan seconds, in the system's frame.
    void CalculateProceduralBounds(Vector3f& outMin, Vector3f& outMax, const Matrix4x4f& worldToLocal, float timeSpan) const;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
        transfer.Transfer(inWorldSpace, "inWorldSpace");
        transfer.Align();
    }
    static const char* GetTypeString() { return "VelocityModule"; }
};
