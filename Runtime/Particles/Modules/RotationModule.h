// The rotation modules: angular velocity over the particle's normalised age, and over its speed.
#pragma once

#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Particles/MinMaxCurve.h"
#include "Runtime/Particles/ParticleSystemModule.h"

class RotationModule : public ParticleSystemModule
{
public:
    RotationModule() : ParticleSystemModule(false) {}

    MinMaxCurve curve;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(curve, "curve");
    }
    static const char* GetTypeString() { return "RotationModule"; }
};

class RotationBySpeedModule : public ParticleSystemModule
{
public:
    RotationBySpeedModule() : ParticleSystemModule(false), range(0.0f, 1.0f) {}

    MinMaxCurve curve;
    Vector2f range;

    // range.y at least range.x + 0.001; range.x never changes.
    void CheckConsistency(const ParticleConsistencyContext& context);

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(curve, "curve");
        transfer.Transfer(range, "range");
    }
    static const char* GetTypeString() { return "RotationBySpeedModule"; }
};
