// The lit golden image's scene, as level 0 holds it: "Main Camera" at (0, 1.3, -5.6) looking at
// (0, -0.1, -0.4), five spheres of diameter 1 on the default lit shader, and four lights: a
// directional sun (the main light), an important spot light and an automatic red point light that
// reach only the nearest sphere, and a not-important green point light that reaches all five. With
// a pixel-light limit of 2 (the fixture's quality level) the nearest sphere draws its base pass and
// two additive passes, the spot light's under its scissor, and the others take the green light as a
// vertex light beside the ambient SH. The layout is data, so in-process tests build the same scene.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Core/Color/ColorRGBAf.h"
#include "Runtime/Core/Math/Vector3f.h"

class GameObject;
class Mesh;
class SerializedFileWriter;
struct DefaultLitContent;

namespace Orvix
{
    class Material;
}

struct LitSpheresLight
{
    const char* name;
    int32_t type;
    Vector3f position;
    // Directional and spot lights shine from the position towards it.
    Vector3f target;
    ColorRGBAf color;
    float intensity;
    float range;
    float spotAngle;
    int32_t renderMode;
};

struct LitSpheresLayout
{
    Vector3f cameraPosition;
    Vector3f cameraTarget;
    // Sphere 0 is the nearest to the camera.
    std::vector<Vector3f> spheres;
    std::vector<LitSpheresLight> lights;
    ColorRGBAf sphereColor;
    int32_t pixelLightCount;
    uint32_t sphereSegments;
    uint32_t sphereRings;
};

const LitSpheresLayout& GetLitSpheresLayout();

struct LitSpheresSceneObjects
{
    GameObject* camera = nullptr;
    std::vector<GameObject*> spheres;
    std::vector<GameObject*> lights;
    Mesh* mesh = nullptr;
    // The material on the default lit shader, which level 0's shared assets hold.
    DefaultLitContent* lit = nullptr;
};

// Makes the objects. False, logged, when a part cannot be made (what was made stays in scene for
// DestroyLitSpheresScene).
bool MakeLitSpheresScene(LitSpheresSceneObjects& scene);
// Adds the mesh, the material (its shader mapped to the shared assets) and the game objects with
// their components.
bool AddLitSpheresScene(SerializedFileWriter& writer, const LitSpheresSceneObjects& scene);
void DestroyLitSpheresScene(LitSpheresSceneObjects& scene);
// The scene's data folder: level 0 holds the scene, and every quality level takes the layout's
// pixel-light count. With gles2Only the build settings list OpenGL ES 2 alone, so the player draws
// on that device.
bool WriteLitSpheresDataFolder(const std::string& dataFolder, const LitSpheresSceneObjects& scene, bool gles2Only = false);
