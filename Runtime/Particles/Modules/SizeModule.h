// The size modules: a size multiplier over the particle's normalised age, and one over its speed.
#pragma once

#include <cstddef>

#include "Runtime/Particles/Modules/CurveModules.h"

class ParticleSystemParticles;

class SizeModule : public CurveOverLifetimeModule
{
public:
    // Multiplies sizes[from, to) by the curve at each particle's normalised age, never below 0.
    void Update(const ParticleSystemParticles& particles, float* sizes, size_t from, size_t to) const;
    static const char* GetTypeString() { return "SizeModule"; }
};

class SizeBySpeedModule : public CurveBySpeedModule
{
public:
    // range.x at most range.y - 0.001.
    void CheckConsistency(const ParticleConsistencyContext& context);
    // Multiplies sizes[from, to) by the curve at each particle's speed mapped through range.
    void Update(const ParticleSystemParticles& particles, float* sizes, size_t from, size_t to) const;

    static const char* GetTypeString() { return "SizeBySpeedModule"; }
};
