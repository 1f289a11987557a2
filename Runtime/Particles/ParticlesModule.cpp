// The particle module: the slot object, the player-loop hooks and the update after a scene load.
#include "Runtime/Particles/ParticlesModule.h"

#include "Runtime/Core/Callbacks/EngineCallbacks.h"
#include "Runtime/Core/Callbacks/PlayerLoopCallbacks.h"
#include "Runtime/Core/Callbacks/StaticModuleRegistration.h"
#include "Runtime/Core/Managers/ModuleSlots.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Particles/ParticleSystem.h"

namespace
{
    ParticlesModule* s_Module = nullptr;

    void BeginFrameUpdate()
    {
        ParticleSystem::BeginUpdateAll();
    }

    // The systems of a freshly loaded scene get their first update (and bounds) at once.
    void UpdateAfterSceneLoad()
    {
        ParticleSystem::BeginUpdateAll();
        ParticleSystem::EndUpdateAll();
    }
}

void ParticlesModule::SyncJobs()
{
    ParticleSystem::SyncJobs();
}

void InitializeParticlesModule()
{
    if (s_Module == nullptr)
        s_Module = ORVIX_NEW(ParticlesModule, kMemParticles)();
    SetIParticleSystem(s_Module);
    PlayerLoopCallbacks& loop = GetPlayerLoopCallbacks();
    loop.ParticlesUpdate = &BeginFrameUpdate;
    loop.ParticlesLateUpdate = &ParticleSystem::EndUpdateAll;
    EngineCallbacks::Get().levelWasLoaded.Register(&UpdateAfterSceneLoad);
}

void CleanupParticlesModule()
{
    PlayerLoopCallbacks& loop = GetPlayerLoopCallbacks();
    if (loop.ParticlesUpdate == &BeginFrameUpdate)
        loop.ParticlesUpdate = nullptr;
    if (loop.ParticlesLateUpdate == &ParticleSystem::EndUpdateAll)
        loop.ParticlesLateUpdate = nullptr;
    EngineCallbacks::Get().levelWasLoaded.Unregister(&UpdateAfterSceneLoad);
    // Only the module made here is freed; another one in the slot belongs to whoever put it there.
    if (GetIParticleSystem() == s_Module)
        SetIParticleSystem(nullptr);
    ORVIX_DELETE(s_Module, kMemParticles);
    s_Module = nullptr;
}

void InstallParticlesModuleHooks()
{
    SetStaticModuleHooks(kParticlesModule, StaticModuleHooks{ &InitializeParticlesModule, &CleanupParticlesModule });
}
