// The particle module object behind the engine's particle slot, and its start-up and clean-up hooks.
#pragma once

#include "Runtime/Core/Managers/IParticleSystem.h"

class ParticlesModule : public IParticleSystem
{
public:
    ParticlesModule() = default;
    virtual ~ParticlesModule() = default;

    void SyncJobs() override;
};

// Installs the module's hooks for the static module registration of the particles.
void InstallParticlesModuleHooks();
// Creates the module, fills its slot, and installs the two player-loop hooks and the scene-loaded one.
void InitializeParticlesModule();
// Removes all of that again.
void CleanupParticlesModule();
