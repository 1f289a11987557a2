// The sub-emitters module: the systems that receive particles at a particle's birth, collision and
// death, two of each kind.
#pragma once

#include <cstddef>

#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Particles/ParticleSystemModule.h"

class ParticleSystem;

enum ParticleSubEmitterKind : int32_t
{
    kSubEmitterBirth = 0,
    kSubEmitterCollision = 1,
    kSubEmitterDeath = 2,
    kSubEmitterKindCount = 3,
};

class SubModule : public ParticleSystemModule
{
public:
    static constexpr int kSlotCount = 6;

    SubModule() : ParticleSystemModule(false) {}

    // Slot order: birth, birth 1, collision, collision 1, death, death 1.
    PPtr<ParticleSystem> subEmitters[kSlotCount];

    // The resolved targets in slot order; returns how many (at most six).
    int GetSubEmitterPtrs(ParticleSystem* out[kSlotCount]) const;
    // The resolved targets of one kind (slot 0, then slot 1); 0 for an unknown kind.
    int GetSubEmitterPtrsOfKind(int32_t kind, ParticleSystem* out[2]) const;
    int GetSubEmitterTypeCount(int32_t kind) const;

    // Birth emission over time of particles [begin, end) of system, each on its own clock since its
    // birth, the carry kept in the particle's accumulator of each birth target.
    void Update(ParticleSystem& system, size_t begin, size_t end, float deltaTime) const;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        static const char* const kNames[kSlotCount] = { "subEmitterBirth", "subEmitterBirth1", "subEmitterCollision",
            "subEmitterCollision1", "subEmitterDeath", "subEmitterDeath1" };
        ParticleSystemModule::Transfer(transfer);
        for (int i = 0; i < kSlotCount; ++i)
            transfer.Transfer(subEmitters[i], kNames[i]);
    }
    static const char* GetTypeString() { return "SubModule"; }
};
