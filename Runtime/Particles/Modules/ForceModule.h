// The force module: acceleration along each axis over the particle's normalised age, optionally with
// new random blend values every step from the module's own generator.
#pragma once

#include "Runtime/Particles/MinMaxCurve.h"
#include "Runtime/Particles/ParticleRandom.h"
#include "Runtime/Particles/ParticleSystemModule.h"

class ForceModule : public ParticleSystemModule
{
public:
    ForceModule() : ParticleSystemModule(false), inWorldSpace(false), randomizePerFrame(false), generator(0) {}

    MinMaxCurve x;
    MinMaxCurve y;
    MinMaxCurve z;
    bool inWorldSpace;
    bool randomizePerFrame;
    // Seeded only here; never stored or reseeded.
    ParticleRandomState generator;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
        transfer.Transfer(inWorldSpace, "inWorldSpace");
        transfer.Transfer(randomizePerFrame, "randomizePerFrame");
        transfer.Align();
    }
    static const char* GetTypeString() { return "ForceModule"; }
};
