// The sub-emitters module's resolution of its six slots and its birth emission over time.
#include "Runtime/Particles/Modules/SubModule.h"

#include <algorithm>

#include "Runtime/Particles/ParticleSystem.h"

// Resolves the sub-emitter slots into packed lists of live systems, skipping empty slots, and
// drives birth emission from the system's cached birth entries. Update adds to per-particle
// accumulators, so emission carries on from one call to the next.
int SubModule::GetSubEmitterPtrs(ParticleSystem* out[kSlotCount]) const
{
    int count = 0;
    for (int i = 0; i < kSlotCount; ++i)
    {
        out[i] = nullptr;
    }
    for (const PPtr<ParticleSystem>& slot : subEmitters)
        if (ParticleSystem* system = slot.Dereference())
            out[count++] = system;
    return count;
}

// Each kind owns two neighbouring slots: kind 1 reads 2 and 3. Entries of out past the returned
// count are not written.
int SubModule::GetSubEmitterPtrsOfKind(int32_t kind, ParticleSystem* out[2]) const
{
    if (kind < 0 || kind >= kSubEmitterKindCount)
        return 0;
    int count = 0;
    for (int i = 0; i < 2; ++i)
        if (ParticleSystem* system = subEmitters[kind * 2 + i].Dereference())
            out[count++] = system;
    return count;
}

int SubModule::GetSubEmitterTypeCount(int32_t kind) const
{
    ParticleSystem* targets[2];
    return GetSubEmitterPtrsOfKind(kind, targets);
}

void SubModule::Update(ParticleSystem& system, size_t begin, size_t end, float deltaTime) const
{
    const ParticleSystemState& state = system.GetState();
    ParticleSystemParticles& ps = system.GetParticles();
    // Also limited by the accumulators, since l indexes both arrays.
    const int32_t births = std::min(state.subEmitterCacheCount[kSubEmitterBirth], int32_t(ps.GetNumEmitAccumulators()));
    for (int32_t l = 0; l < births; ++l)
    {
        const SubEmitterCache& cache = state.subEmitterCaches[kSubEmitterBirth][l];
        for (size_t i = begin; i < end; ++i)
        {
            // Seconds lived, less the delay: age 50 with inverse lifetime 0.25 is 2 seconds.
            const float t = (ps.age[i] * 0.01f) / ps.inverseStartLifetime[i] - cache.startDelay;
            // Written negated so that a NaN is skipped too.
            if (!(t >= 0.0f) || t >= cache.lengthInSec)
                continue;
            EmissionProgress progress;
            // Carries the unfinished part of an emission over to the next update.
            progress.carry = ps.emitAccumulator[l][i];
            system.TriggerSubEmitter(progress, cache, kSubEmitterBirth, l, i, t, deltaTime, cache.lengthInSec);
            ps.emitAccumulator[l][i] = progress.carry;
        }
    }
}
