// The initial module: the start values of new particles (lifetime, speed, colour, size, rotation),
// gravity and inherited velocity factors, the particle cap, and the module's own generator.
#pragma once

#include "Runtime/Particles/MinMaxCurve.h"
#include "Runtime/Particles/MinMaxGradient.h"
#include "Runtime/Particles/ParticleRandom.h"
#include "Runtime/Particles/ParticleSystemModule.h"

struct ParticleSystemReadOnlyState;

class InitialModule : public ParticleSystemModule
{
public:
    InitialModule();

    MinMaxCurve startLifetime;
    MinMaxCurve startSpeed;
    MinMaxGradient startColor;
    MinMaxCurve startSize;
    MinMaxCurve startRotation;
    float gravityModifier;
    float inheritVelocity;
    int32_t maxNumParticles;
    ParticleRandomState generator;

    // Lifetime within [0.05, 100000], size and the cap at least 0, both curves rebuilt.
    void CheckConsistency(const ParticleConsistencyContext& context);
    void AwakeFromLoad(const ParticleSystemReadOnlyState& settings) { ResetSeed(settings); }
    // The system's seed, or a fresh automatic seed when that is 0.
    void ResetSeed(const ParticleSystemReadOnlyState& settings);

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(startLifetime, "startLifetime");
        transfer.Transfer(startSpeed, "startSpeed");
        transfer.Transfer(startColor, "startColor");
        transfer.Transfer(startSize, "startSize");
        transfer.Transfer(startRotation, "startRotation");
        transfer.Transfer(gravityModifier, "gravityModifier");
        transfer.Transfer(inheritVelocity, "inheritVelocity");
        transfer.Transfer(maxNumParticles, "maxNumParticles");
    }
    static const char* GetTypeString() { return "InitialModule"; }
};
