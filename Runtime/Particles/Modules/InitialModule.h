// The initial module: the start values of new particles (lifetime, speed, colour, size, rotation),
// gravity and inherited velocity factors, the particle cap, and the module's own generator.
#pragma once

#include "Runtime/Particles/MinMaxCurve.h"
#include "Runtime/Particles/MinMaxGradient.h"
#include "Runtime/Particles/ParticleRandom.h"
#include "Runtime/Particles/ParticleSystemModule.h"

struct Matrix4x4f;
struct PendingEmission;
struct ParticleSystemReadOnlyState;
struct ParticleSystemState;
struct Vector3f;
class ParticleSystemParticles;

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

    // Start values of the particles [fromIndex, count): five generator outputs each. emission is the
    // identity in local simulation, else the emitter's local-to-world; t the system time of the step end.
    void Start(const ParticleSystemReadOnlyState& settings, const ParticleSystemState& state, ParticleSystemParticles& particles,
        const Matrix4x4f& emission, size_t fromIndex, float t);
    // Appends the particles of one pending emission that are still alive, aged by the time since
    // their birth; a dead one still takes four outputs.
    void StartPending(const ParticleSystemReadOnlyState& settings, const ParticleSystemState& state, ParticleSystemParticles& particles,
        const PendingEmission& pending);
    // The world's gravity times the modifier, in the simulation space.
    void GetGravity(const ParticleSystemReadOnlyState& settings, const ParticleSystemState& state, Vector3f& outGravity) const;
    // The gravity step; clears the animated velocity and the rotational speed of [from, to).
    void Update(const ParticleSystemReadOnlyState& settings, const ParticleSystemState& state, ParticleSystemParticles& particles,
        size_t from, size_t to, float dt) const;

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
