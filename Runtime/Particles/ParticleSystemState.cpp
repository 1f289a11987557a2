// The settings' stored-value repairs and the run-time state's start values.
#include "Runtime/Particles/ParticleSystemState.h"

#include <algorithm>

#include "Runtime/Particles/ParticleSystemModule.h"

// Repairs stored settings and gives the run-time state its start values. Non-finite numbers are
// replaced before the limits apply, because a NaN would pass through them unchanged; the matrices
// start as identity, usable before the first transform sync.
void ParticleSystemReadOnlyState::CheckConsistency(const ParticleConsistencyContext& context)
{
    context.ReplaceNonFinite(lengthInSec, 5.0f, "duration (lengthInSec)");
    context.ReplaceNonFinite(startDelay, 0.0f, "start delay");
    context.ReplaceNonFinite(speed, 1.0f, "simulation speed");
    lengthInSec = std::clamp(lengthInSec, 0.1f, 100000.0f);
    startDelay = std::max(startDelay, 0.0f);
    speed = std::max(speed, 0.0f);
}

ParticleSystemState::ParticleSystemState()
    : emitterScale(1.0f, 1.0f, 1.0f)
{
    localToWorld.SetIdentity();
    worldToLocal.SetIdentity();
}
