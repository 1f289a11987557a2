// ParticleSystem's script members and the walk over the child systems.
#include "Scripts/Engine/ParticleSystem.h"

#include <vector>

#include "Scripts/Engine/InternalCallTables.h"
#include "Scripts/Engine/Transform.h"

namespace OrvixEngine
{
    namespace
    {
        // Applies play, stop and the alive test to one system or to a whole group. Each of the
        // three methods gets a list from SystemsOf, which puts the receiver first and, on request,
        // has CollectChildSystems append the others by recursion; one internal call per entry
        // follows. A child without a system ends its branch: with A over B over C and no system on
        // B, C is not reached even if it has one. The list is complete before the first call, so
        // those calls don't run in the middle of the walk.
        void CollectChildSystems(Transform* parent, std::vector<ParticleSystem*>& out)
        {
            const int32_t count = parent->GetChildCount();
            for (int32_t i = 0; i < count; ++i)
            {
                Transform* child = parent->GetChild(i);
                ParticleSystem* system = child->GetComponent<ParticleSystem>();
                if (system == nullptr)
                    continue;
                // Added before the descent, so a system comes ahead of the systems below it.
                out.push_back(system);
                CollectChildSystems(child, out);
            }
        }

        std::vector<ParticleSystem*> SystemsOf(ParticleSystem* self, bool withChildren)
        {
            std::vector<ParticleSystem*> systems = { self };
            if (withChildren)
                CollectChildSystems(self->transform(), systems);
            return systems;
        }
    }

    void ParticleSystem::Play(bool withChildren)
    {
        // The loop keeps the temporary vector alive until its last pass, so no named local is
        // needed.
        for (ParticleSystem* system : SystemsOf(this, withChildren))
            Internal_Play(system);
    }

    void ParticleSystem::Stop(bool withChildren)
    {
        for (ParticleSystem* system : SystemsOf(this, withChildren))
            Internal_Stop(system);
    }

    bool ParticleSystem::IsAlive(bool withChildren)
    {
        bool alive = false;
        // The internal call stands left of the || and therefore runs for every system. With the
        // operands swapped, the first living system would cut off the calls for the rest.
        for (ParticleSystem* system : SystemsOf(this, withChildren))
            alive = Internal_IsAlive(system) || alive;
        return alive;
    }

    void ParticleSystem::set_enableEmission(bool value) { CallInternal<InternalCalls::ParticleSystem_set_enableEmission>(this, value); }
    bool ParticleSystem::get_loop() { return CallInternal<InternalCalls::ParticleSystem_get_loop>(this); }
    void ParticleSystem::Internal_Play(ParticleSystem* self) { CallInternal<InternalCalls::ParticleSystem_Internal_Play>(self); }
    void ParticleSystem::Internal_Stop(ParticleSystem* self) { CallInternal<InternalCalls::ParticleSystem_Internal_Stop>(self); }
    bool ParticleSystem::Internal_IsAlive(ParticleSystem* self) { return CallInternal<InternalCalls::ParticleSystem_Internal_IsAlive>(self); }
}

TARMIC_DEFINE_TABLE(OrvixEngine::ParticleSystem)
