// The initial module's defaults, stored-value repairs and seeding.
#include "Runtime/Particles/Modules/InitialModule.h"

#include <algorithm>

#include "Runtime/Particles/ParticleSystemState.h"

InitialModule::InitialModule()
    : ParticleSystemModule(true)
    , gravityModifier(0.0f)
    , inheritVelocity(0.0f)
    , maxNumParticles(1000)
    , generator(0)
{
}

void InitialModule::CheckConsistency(const ParticleConsistencyContext& context)
{
    float lifetime = startLifetime.GetScalar();
    context.ReplaceNonFinite(lifetime, 1.0f, "start lifetime");
    startLifetime.SetScalar(std::clamp(lifetime, 0.05f, 100000.0f));
    float size = startSize.GetScalar();
    context.ReplaceNonFinite(size, 1.0f, "start size");
    startSize.SetScalar(size > 0.0f ? size : 0.0f);
    maxNumParticles = std::max(maxNumParticles, 0);
    startLifetime.BuildCurves();
    startSize.BuildCurves();
}

void InitialModule::ResetSeed(const ParticleSystemReadOnlyState& settings)
{
    generator.SetSeed(settings.randomSeed != 0 ? settings.randomSeed : NextAutoRandomSeed());
}
