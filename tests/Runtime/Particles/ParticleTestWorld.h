// The particle tests' world: the mesh, shader, renderer and particle classes on the game-object test
// environment, and game objects carrying particle systems.
#pragma once

#include <vector>

#include <cstdint>

class GameObject;
class MinMaxCurve;
class ParticleSystem;

void EnsureParticleTestEnvironment();

struct ParticleTestWorld
{
    // With workers >= 0 a job scheduler of that many workers runs the frame's simulation jobs.
    explicit ParticleTestWorld(int workers = -1);
    ~ParticleTestWorld();
    ParticleTestWorld(const ParticleTestWorld&) = delete;
    ParticleTestWorld& operator=(const ParticleTestWorld&) = delete;

    GameObject& MakeObject(const char* name, GameObject* parent = nullptr);
    // A game object with a particle system added from code (its renderer comes with it).
    ParticleSystem& MakeSystem(const char* name, GameObject* parent = nullptr);

    std::vector<GameObject*> objects;
};

// Runs count frames of the particle update, dt seconds each: the begin hook, then the end hook.
void RunParticleFrames(int count, float dt);

void SetCurveConstant(MinMaxCurve& curve, float value);
// A playing system from a clean start: seed 7, the given rate, lifetime 5, no bursts.
ParticleSystem& MakeTestEmitter(ParticleTestWorld& world, const char* name, float rate, GameObject* parent = nullptr);
void AddTestBurst(ParticleSystem& system, float time, uint16_t count);
