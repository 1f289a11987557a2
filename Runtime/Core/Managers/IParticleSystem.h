// The particle module as other engine code reaches it through its module slot (GetIParticleSystem),
// so the render loop can wait for the particle jobs without linking the particles.
#pragma once

class IParticleSystem
{
public:
    IParticleSystem() = default;
    IParticleSystem(const IParticleSystem&) = delete;
    IParticleSystem& operator=(const IParticleSystem&) = delete;

    // Waits until no particle simulation job runs and finishes the frame's update. Main thread only.
    virtual void SyncJobs() = 0;

protected:
    ~IParticleSystem() = default;
};
