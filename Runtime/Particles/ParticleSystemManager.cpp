// The update list of particle systems.
#include "Runtime/Particles/ParticleSystemManager.h"

#include "Runtime/Particles/ParticleArray.h"
#include "Runtime/Particles/ParticleSystem.h"

namespace
{
    // Keeps the update list as a dense array in which each listed system stores its own slot, so
    // Add and Remove need no search. Add ignores a system that already has a slot, and Remove does
    // not preserve the order of the list.
    ParticleArray<ParticleSystem*>& Systems()
    {
        static ParticleArray<ParticleSystem*> s_Systems;
        return s_Systems;
    }
}

void ParticleSystemManager::Add(ParticleSystem& system)
{
    if (system.GetManagerIndex() >= 0)
        return;
    ParticleArray<ParticleSystem*>& systems = Systems();
    const size_t index = systems.size();
    systems.resize_uninitialized(index + 1);
    systems[index] = &system;
    system.SetManagerIndex(int32_t(index));
}

void ParticleSystemManager::Remove(ParticleSystem& system)
{
    const int32_t index = system.GetManagerIndex();
    ParticleArray<ParticleSystem*>& systems = Systems();
    if (index < 0 || size_t(index) >= systems.size() || systems[size_t(index)] != &system)
        return;
    const size_t last = systems.size() - 1;
    // When the leaving system is itself the last, it is copied onto itself and given its old index
    // again, which is why its index is set to -1 at the very end.
    systems[size_t(index)] = systems[last];
    systems[size_t(index)]->SetManagerIndex(index);
    systems.resize_uninitialized(last);
    system.SetManagerIndex(-1);
}

size_t ParticleSystemManager::GetCount() const
{
    return Systems().size();
}

ParticleSystem& ParticleSystemManager::GetSystem(size_t index) const
{
    return *Systems()[index];
}

ParticleSystemManager& GetParticleSystemManager()
{
    static ParticleSystemManager s_Manager;
    return s_Manager;
}
