// The lighting tests' world: the camera test world with the light, skybox and render-settings
// classes, the light manager and the lighting hooks, and lights on game objects.
#pragma once

#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Lighting/Light.h"
#include "tests/Runtime/Camera/CameraTestSupport.h"
#include "tests/Runtime/Core/GameObject/GameObjectTestSupport.h"

void EnsureLightingTestEnvironment();
// Destroys every material and shader left, then shuts the shader runtime down.
void CleanupShadersAndMaterials();

// Runs before the camera world's constructor, whose environment would register the light's stand-in.
struct LightingEnvironment
{
    LightingEnvironment() { EnsureLightingTestEnvironment(); }
};

struct LightWorld : LightingEnvironment, CameraWorld
{
    LightWorld();
    ~LightWorld();

    // A light of the type at the position; directional and spot lights shine along the rotation's
    // +z.
    Light& MakeLight(int32_t type, const Vector3f& position, const Quaternionf& rotation = Quaternionf::Identity());
};
