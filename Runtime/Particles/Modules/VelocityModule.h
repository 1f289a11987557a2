// The velocity over lifetime module: extra velocity along each axis over the particle's normalised age.
#pragma once

#include "Runtime/Particles/MinMaxCurve.h"
#include "Runtime/Particles/ParticleSystemModule.h"

class VelocityModule : public ParticleSystemModule
{
public:
    VelocityModule() : ParticleSystemModule(false), inWorldSpace(false) {}

    MinMaxCurve x;
    MinMaxCurve y;
    MinMaxCurve z;
    bool inWorldSpace;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
        transfer.Transfer(inWorldSpace, "inWorldSpace");
        transfer.Align();
    }
    static const char* GetTypeString() { return "VelocityModule"; }
};
