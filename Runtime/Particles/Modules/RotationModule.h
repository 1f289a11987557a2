// The rotation modules: angular velocity over the particle's normalised age, and over its speed.
#pragma once

#include "Runtime/Particles/Modules/CurveModules.h"

class RotationModule : public CurveOverLifetimeModule
{
public:
    static const char* GetTypeString() { return "RotationModule"; }
};

class RotationBySpeedModule : public CurveBySpeedModule
{
public:
    // range.y at least range.x + 0.001; range.x never changes.
    void CheckConsistency(const ParticleConsistencyContext& context);

    static const char* GetTypeString() { return "RotationBySpeedModule"; }
};
