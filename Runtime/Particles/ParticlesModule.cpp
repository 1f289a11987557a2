// The particle module: the slot object, its frame steps and the update after a scene load.
#include "Runtime/Particles/ParticlesModule.h"

#include "Runtime/Core/Managers/ModuleSlots.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Particles/ParticleSystem.h"

namespace
{
    ParticlesModule* s_Module = nullptr;
}

void ParticlesModule::SyncJobs()
{
    ParticleSystem::SyncJobs();
}

void ParticlesModule::Update()
{
    if (s_Module != nullptr)
        ParticleSystem::BeginUpdateAll();
}

void ParticlesModule::UpdateAfterSceneLoad()
{
    if (s_Module == nullptr)
        return;
    ParticleSystem::BeginUpdateAll();
    ParticleSystem::EndUpdateAll();
}

void ParticlesModule::LateUpdate()
{
    if (s_Module != nullptr)
        ParticleSystem::EndUpdateAll();
}

void InitializeParticlesModule()
{
    if (s_Module == nullptr)
        s_Module = ORVIX_NEW(ParticlesModule, kMemParticles)();
    SetIParticleSystem(s_Module);
}

void CleanupParticlesModule()
{
    // Only the module made here is freed; another one in the slot belongs to whoever put it there.
    if (GetIParticleSystem() == s_Module)
        SetIParticleSystem(nullptr);
    ORVIX_DELETE(s_Module, kMemParticles);
    s_Module = nullptr;
}
