// Particle systems for the fixture folders: a maker of one system from a plain description of its
// settings, modules and curves, and the particle scene, as level 0 holds it: "Main Camera" looking at
// the origin from (0, 1, -6) and "Sparks", a looping cone of 40 particles a second with a burst of 20
// at the cycle's start, falling at a tenth of gravity and shrinking over their lifetime.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Runtime/Core/Color/ColorRGBA32.h"
#include "Runtime/Core/Math/AnimationCurve.h"
#include "Runtime/Core/Math/Vector3f.h"

class GameObject;
class ParticleSystem;
class SerializedFileWriter;

struct ParticleBurst
{
    float time;
    uint16_t count;
};

// What a made system holds; each range (min, max) becomes a constant when both ends are equal and a
// random pick between two constants otherwise.
struct ParticleSystemDescription
{
    const char* name = "Particle System";
    Vector3f position = Vector3f(0.0f, 0.0f, 0.0f);
    float duration = 5.0f;
    bool looping = true;
    bool prewarm = false;
    bool playOnAwake = true;
    bool worldSpace = false;
    uint32_t randomSeed = 0;
    float rate = 10.0f;
    std::vector<ParticleBurst> bursts;
    float lifetime[2] = { 5.0f, 5.0f };
    float speed[2] = { 5.0f, 5.0f };
    float size[2] = { 1.0f, 1.0f };
    ColorRGBA32 color[2] = { ColorRGBA32(255, 255, 255, 255), ColorRGBA32(255, 255, 255, 255) };
    float gravityModifier = 0.0f;
    int32_t maxParticles = 1000;
    int32_t shape = 4; // the shape module's kinds; 4 is the cone's base
    float shapeRadius = 1.0f;
    float shapeAngle = 25.0f;
    // The size over each particle's lifetime, as a factor; none leaves the size module off.
    std::vector<Keyframe> sizeOverLifetime;
    int32_t renderMode = 0;
};

// A game object with the system and its renderer (both woken), under parent when one is given. Null,
// logged, when the particle classes are not registered.
ParticleSystem* MakeParticleSystem(const ParticleSystemDescription& description, GameObject* parent = nullptr);

struct ParticleSceneObjects
{
    GameObject* camera = nullptr;
    GameObject* sparks = nullptr;
};

// False, logged, when a part cannot be made (what was made stays for DestroyParticleScene).
bool MakeParticleScene(ParticleSceneObjects& scene);
bool AddParticleScene(SerializedFileWriter& writer, const ParticleSceneObjects& scene);
void DestroyParticleScene(ParticleSceneObjects& scene);
// The default folder with the particle scene as level 0; inspect, when given, sees the scene before
// it is written (and may veto it). False, logged, on the first step that fails.
bool WriteParticleSceneDataFolder(const std::string& dataFolder, const std::function<bool(ParticleSceneObjects&)>& inspect = {});
