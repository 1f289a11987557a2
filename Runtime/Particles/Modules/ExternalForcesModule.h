// The external forces module: the scene's wind zones push particles, scaled by one multiplier.
#pragma once

#include "Runtime/Particles/ParticleSystemModule.h"

class ExternalForcesModule : public ParticleSystemModule
{
public:
    ExternalForcesModule() : ParticleSystemModule(false), multiplier(1.0f) {}

    float multiplier;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(multiplier, "multiplier");
    }
    static const char* GetTypeString() { return "ExternalForcesModule"; }
};
