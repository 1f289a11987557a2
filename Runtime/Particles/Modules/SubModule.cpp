// The sub-emitters module's resolution of its six slots.
#include "Runtime/Particles/Modules/SubModule.h"

#include "Runtime/Particles/ParticleSystem.h"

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
