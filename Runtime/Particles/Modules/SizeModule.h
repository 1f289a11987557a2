// The size modules: a size multiplier over the particle's normalised age, and one over its speed.
#pragma once

#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Particles/MinMaxCurve.h"
#include "Runtime/Particles/ParticleSystemModule.h"

class SizeModule : public ParticleSystemModule
{
public:
    SizeModule() : ParticleSystemModule(false) {}

    MinMaxCurve curve;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(curve, "curve");
    }
    static const char* GetTypeString() { return "SizeModule"; }
};

class SizeBySpeedModule : public ParticleSystemModule
{
public:
    SizeBySpeedModule() : ParticleSystemModule(false), range(0.0f, 1.0f) {}

    MinMaxCurve curve;
    Vector2f range;

    // range.x at most range.y - 0.001.
    void CheckConsistency(const ParticleConsistencyContext& context);

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(curve, "curve");
        transfer.Transfer(range, "range");
    }
    static const char* GetTypeString() { return "SizeBySpeedModule"; }
};
