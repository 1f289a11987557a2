// The collision module's defaults and stored-value repairs.
#include "Runtime/Particles/Modules/CollisionModule.h"

#include <algorithm>

CollisionModule::CollisionModule()
    : ParticleSystemModule(false)
    , type(0)
    , dampen(0.0f)
    , bounce(1.0f)
    , energyLossOnCollision(0.0f)
    , minKillSpeed(0.0f)
    , particleRadius(0.01f)
    , quality(0)
    , voxelSize(0.5f)
    , collisionMessages(false)
{
}

void CollisionModule::CheckConsistency(const ParticleConsistencyContext& context)
{
    context.ReplaceNonFinite(dampen, 0.0f, "collision dampen");
    context.ReplaceNonFinite(bounce, 1.0f, "collision bounce");
    context.ReplaceNonFinite(energyLossOnCollision, 0.0f, "collision energy loss");
    context.ReplaceNonFinite(particleRadius, 0.01f, "collision particle radius");
    dampen = std::clamp(dampen, 0.0f, 1.0f);
    bounce = std::clamp(bounce, 0.0f, 2.0f);
    energyLossOnCollision = std::clamp(energyLossOnCollision, 0.0f, 1.0f);
    particleRadius = std::max(particleRadius, 0.01f);
}
