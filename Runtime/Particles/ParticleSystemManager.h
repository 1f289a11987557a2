// The list of particle systems the frame updates: a system joins at the end and leaves by swapping
// the last one into its place, each system keeping its own index. Also the frame's job state.
#pragma once

#include <cstddef>

#include "Runtime/Core/Jobs/JobTypes.h"
#include "Runtime/Particles/ParticleArray.h"

class ParticleSystem;

class ParticleSystemManager
{
public:
    void Add(ParticleSystem& system);
    void Remove(ParticleSystem& system);
    size_t GetCount() const;
    ParticleSystem& GetSystem(size_t index) const;

    JobFence collisionFence;
    JobFence jobFence;
    // From the scheduling of the frame's jobs until SyncJobs finished them.
    bool jobsInFlight = false;
    // The delta time of the frame the jobs belong to.
    float frameDeltaTime = 0.0f;
    // The systems of the running jobs, largest first; they live until the jobs are finished.
    ParticleArray<ParticleSystem*> collisionJobs;
    ParticleArray<ParticleSystem*> otherJobs;
};

// Made on first use (the class start-up of ParticleSystem makes it), kept for the process.
ParticleSystemManager& GetParticleSystemManager();
