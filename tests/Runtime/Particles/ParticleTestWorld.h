// The particle tests' world: the mesh, shader, renderer and particle classes on the game-object test
// environment, and game objects carrying particle systems.
#pragma once

#include <vector>

class GameObject;
class ParticleSystem;

void EnsureParticleTestEnvironment();

struct ParticleTestWorld
{
    ParticleTestWorld();
    ~ParticleTestWorld();
    ParticleTestWorld(const ParticleTestWorld&) = delete;
    ParticleTestWorld& operator=(const ParticleTestWorld&) = delete;

    GameObject& MakeObject(const char* name, GameObject* parent = nullptr);
    // A game object with a particle system added from code (its renderer comes with it).
    ParticleSystem& MakeSystem(const char* name, GameObject* parent = nullptr);

    std::vector<GameObject*> objects;
};
