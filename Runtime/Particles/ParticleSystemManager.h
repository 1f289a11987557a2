// The list of particle systems the frame updates: a system joins at the end and leaves by swapping
// the last one into its place, each system keeping its own index.
#pragma once

#include <cstddef>

class ParticleSystem;

class ParticleSystemManager
{
public:
    void Add(ParticleSystem& system);
    void Remove(ParticleSystem& system);
    size_t GetCount() const;
    ParticleSystem& GetSystem(size_t index) const;
};

ParticleSystemManager& GetParticleSystemManager();
