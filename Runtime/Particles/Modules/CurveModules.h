// The settings shape the size and rotation modules share: one curve over the particle's normalised
// age, or one over its speed within a range. Each module gives its stored name and its range check.
#pragma once

#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Particles/MinMaxCurve.h"
#include "Runtime/Particles/ParticleSystemModule.h"

class CurveOverLifetimeModule : public ParticleSystemModule
{
public:
    CurveOverLifetimeModule() : ParticleSystemModule(false) {}

    MinMaxCurve curve;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(curve, "curve");
    }
};

class CurveBySpeedModule : public ParticleSystemModule
{
public:
    CurveBySpeedModule() : ParticleSystemModule(false), range(0.0f, 1.0f) {}

    MinMaxCurve curve;
    Vector2f range;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(curve, "curve");
        transfer.Transfer(range, "range");
    }
};
