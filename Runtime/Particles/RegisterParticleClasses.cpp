// The particle classes' registration and their class start-up.
#include "Runtime/Particles/RegisterParticleClasses.h"

#include "Runtime/Core/BaseClasses/ClassRegistration.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticleSystemRenderer.h"

namespace
{
    // Gives each class an ordinary function whose address can be stored as a callback; both
    // instantiations have the same signature.
    template<class T>
    void RegisterClassOf(ClassRegistry& registry)
    {
        RegisterObjectClass<T>(registry);
    }

    void InitializeParticleSystemClass()
    {
        ParticleSystem::InitializeClass();
    }

    void InitializeParticleSystemRendererClass()
    {
        ParticleSystemRenderer::InitializeClass();
    }
}

// Each entry is keyed by class ID and pairs a registering function with a start-up function. The
// wrappers are passed by address, so nothing in this body calls InitializeClass directly. Both
// classes pass null for the last two callbacks.
void RegisterParticleClasses(ClassRegistry& registry)
{
    registry.RegisterClassCallback(ParticleSystem::kClassID, &RegisterClassOf<ParticleSystem>, &InitializeParticleSystemClass, nullptr, nullptr);
    registry.RegisterClassCallback(ParticleSystemRenderer::kClassID, &RegisterClassOf<ParticleSystemRenderer>, &InitializeParticleSystemRendererClass,
        nullptr, nullptr);
}
