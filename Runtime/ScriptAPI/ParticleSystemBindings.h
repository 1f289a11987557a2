// The engine side of OrvixEngine.ParticleSystem.
#pragma once

#include "Scripts/Engine/ParticleSystem.h"

namespace ParticleSystemBindings
{
    // Each resolves the native system (a null or destroyed one raises the null reference), waits
    // for the particle jobs, then acts on this one system.
    bool GetLoop(OrvixEngine::ParticleSystem* self);
    void SetEnableEmission(OrvixEngine::ParticleSystem* self, bool value);
    void InternalPlay(OrvixEngine::ParticleSystem* self);
    void InternalStop(OrvixEngine::ParticleSystem* self);
    bool InternalIsAlive(OrvixEngine::ParticleSystem* self);
}
