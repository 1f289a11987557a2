// The lit golden image's scene, as level 0 holds it: "Main Camera" at (0, 1.3, -5.6) looking at
// (0, -0.1, -0.4), five spheres of diameter 1 on the default lit shader, and four lights: a
// directional sun (the main light), an important spot light and an automatic red point light that
// reach only the nearest sphere, and a not-important green point light that reaches all five. With
// a pixel-light limit of 2 (the fixture's quality level) the nearest sphere draws its base pass and
// two additive passes, the spot light's under its scissor, and the others take the green light as a
// vertex light beside the ambient SH. The layout is data (LitSpheresLayout.h).
#pragma once

#include <string>
#include <vector>

#include "tools/DefaultData/LitSpheresLayout.h"

class GameObject;
class Mesh;
class SerializedFileWriter;
struct DefaultLitContent;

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
