// The clamp velocity module: a speed limit over the particle's normalised age, for the velocity's
// length or per axis, with the share of the excess removed per 1/30 second.
#pragma once

#include <cstddef>

#include "Runtime/Particles/MinMaxCurve.h"
#include "Runtime/Particles/ParticleSystemModule.h"

struct ParticleSystemReadOnlyState;
struct ParticleSystemState;
class ParticleSystemParticles;

class ClampVelocityModule : public ParticleSystemModule
{
public:
    ClampVelocityModule() : ParticleSystemModule(false), inWorldSpace(false), separateAxis(false), dampen(1.0f) {}

    MinMaxCurve x;
    MinMaxCurve y;
    MinMaxCurve z;
    MinMaxCurve magnitude;
    bool inWorldSpace;
    bool separateAxis;
    float dampen;

    // dampen within [0, 1]; every limit's scalar at least 0, curves rebuilt.
    void CheckConsistency(const ParticleConsistencyContext& context);
    // Pulls each particle's speed, or each component in the module's space, down towards its limit
    // at the particle's age by the share k = 1 - (1 - dampen)^(30 dt) of the excess; [from, to).
    void Update(const ParticleSystemReadOnlyState& settings, const ParticleSystemState& state, ParticleSystemParticles& particles,
        size_t from, size_t to, float dt) const;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
        transfer.Transfer(magnitude, "magnitude");
        // The stream has separateAxis first, the reverse of memory order.
        transfer.Transfer(separateAxis, "separateAxis");
        transfer.Transfer(inWorldSpace, "inWorldSpace");
        transfer.Align();
        transfer.Transfer(dampen, "dampen");
    }
    static const char* GetTypeString() { return "ClampVelocityModule"; }
};
