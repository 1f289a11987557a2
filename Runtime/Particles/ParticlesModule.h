// The particle module object behind the engine's particle slot, and its start-up and clean-up.
#pragma once

#include "Runtime/Core/Managers/IParticleSystem.h"

class ParticlesModule : public IParticleSystem
{
public:
    ParticlesModule() = default;
    virtual ~ParticlesModule() = default;

    void SyncJobs() override;

    // The particle systems' work in a frame, called by name from the player loop: Update (the
    // systems' update starts) after the Update behaviours, LateUpdate (it ends) after the LateUpdate
    // behaviours and the canvases. Both do nothing while the module is not initialised.
    static void Update();
    static void LateUpdate();
    // The systems of a freshly loaded level get a whole update (and their bounds) at once: called
    // by name from the player's scene-loading step after the level's "level was loaded" message.
    // Nothing happens while the module is not initialised.
    static void UpdateAfterSceneLoad();
};

// Creates the module and fills its slot.
void InitializeParticlesModule();
// Removes all of that again.
void CleanupParticlesModule();
