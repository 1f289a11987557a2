// The external forces module: the scene's wind zones push particles, scaled by one multiplier.
#pragma once

#include <cstddef>

#include "Runtime/Particles/ParticleSystemModule.h"

struct ParticleSystemReadOnlyState;
struct ParticleSystemState;
class ParticleSystemParticles;

class ExternalForcesModule : public ParticleSystemModule
{
public:
    ExternalForcesModule() : ParticleSystemModule(false), multiplier(1.0f) {}

    float multiplier;

    // Takes the wind zones of this frame (their strength pulsing at the time since the scene load)
    // into the state's records. Main thread, before the update.
    static void PrepareZones(const ParticleSystemReadOnlyState& settings, ParticleSystemState& state, float timeSinceSceneLoad);
    static void ReleaseZones(ParticleSystemState& state);
    // Directional zones push along their forward axis; spherical ones pull towards their centre,
    // fading to nothing at their radius, and only when they reach the system's bounds.
    void Update(const ParticleSystemReadOnlyState& settings, const ParticleSystemState& state, ParticleSystemParticles& particles, size_t from,
        size_t to, float dt) const;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(multiplier, "multiplier");
    }
    static const char* GetTypeString() { return "ExternalForcesModule"; }
};
