// The lighting tests' world: the camera test world with the light, skybox and render-settings
// classes, the light manager and the lighting hooks, and lights on game objects.
#pragma once

#include <vector>

#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Lighting/Light.h"
#include "tests/Runtime/Camera/CameraTestSupport.h"
#include "tests/Runtime/Core/GameObject/GameObjectTestSupport.h"

class Texture2D;
struct ColorRGBA32;

void EnsureLightingTestEnvironment();
// The writer's baker lights a 2x2 lightmap on a quad's second UV set with a point light near its
// (1, 0) corner, so the four texels differ: its RGBM texels into texels, and the texture made of
// them, uploaded (null when the bake fails).
Texture2D* BakeCornerLitLightmap(std::vector<ColorRGBA32>& texels);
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
