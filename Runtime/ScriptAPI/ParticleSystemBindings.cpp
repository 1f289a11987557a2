// Particle systems reached from script.
#include "Runtime/ScriptAPI/ParticleSystemBindings.h"

#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/ScriptAPI/InternalCallSupport.h"

namespace
{
    ::ParticleSystem& GetNativeParticleSystem(OrvixEngine::ParticleSystem* self)
    {
        ::ParticleSystem& system = *ScriptingObjectToNative<::ParticleSystem>(self);
        ::ParticleSystem::SyncJobs();
        // The wait comes after the lookup, so a failed lookup raises without waiting. It must
        // finish before the reference is handed out, because the caller reads or changes the
        // system straight away.
        return system;
    }
}

namespace ParticleSystemBindings
{
    // As in the calls below, the reference is used within the one expression and not kept. Jobs
    // started later could overlap a stored one, so a new call should fetch its own.
    bool GetLoop(OrvixEngine::ParticleSystem* self) { return GetNativeParticleSystem(self).GetLoop(); }
    void SetEnableEmission(OrvixEngine::ParticleSystem* self, bool value) { GetNativeParticleSystem(self).SetEmissionEnabled(value); }
    void InternalPlay(OrvixEngine::ParticleSystem* self) { GetNativeParticleSystem(self).Play(true); }
    void InternalStop(OrvixEngine::ParticleSystem* self) { GetNativeParticleSystem(self).Stop(); }
    bool InternalIsAlive(OrvixEngine::ParticleSystem* self) { return GetNativeParticleSystem(self).IsAlive(); }
}
