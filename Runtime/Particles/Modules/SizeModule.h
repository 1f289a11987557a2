// The size modules: a size multiplier over the particle's normalised age, and one over its speed.
#pragma once

#include "Runtime/Particles/Modules/CurveModules.h"

class SizeModule : public CurveOverLifetimeModule
{
public:
    static const char* GetTypeString() { return "SizeModule"; }
};

class SizeBySpeedModule : public CurveBySpeedModule
{
public:
    // range.x at most range.y - 0.001.
    void CheckConsistency(const ParticleConsistencyContext& context);

    static const char* GetTypeString() { return "SizeBySpeedModule"; }
};
