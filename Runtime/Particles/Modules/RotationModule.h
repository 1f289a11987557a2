// The rotation modules: angular velocity over the particle's normalised age, and over its speed.
#pragma once

#include <cstddef>

#include "Runtime/Particles/Modules/CurveModules.h"

class ParticleSystemParticles;

class RotationModule : public CurveOverLifetimeModule
{
public:
    // Adds the curve's value at each particle's age to its rotational speed, [from, to).
    void Update(ParticleSystemParticles& particles, size_t from, size_t to) const;
    // The procedural rebuild: adds the rotation gained over each particle's whole age.
    void UpdateProcedural(ParticleSystemParticles& particles) const;
    static const char* GetTypeString() { return "RotationModule"; }
};

class RotationBySpeedModule : public CurveBySpeedModule
{
public:
    // range.y at least range.x + 0.001; range.x never changes.
    void CheckConsistency(const ParticleConsistencyContext& context);
    // Adds the curve's value at each particle's speed within the range to its rotational speed.
    void Update(ParticleSystemParticles& particles, size_t from, size_t to) const;
    static const char* GetTypeString() { return "RotationBySpeedModule"; }
};
