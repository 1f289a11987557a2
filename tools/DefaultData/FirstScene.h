// The scene the player's first pixels come from, as level 0 holds it: "Main Camera" at (0, 1, -4)
// looking at the origin (clear flags 2, the default background, field of view 60) and
// "TexturedCube" at (0, 0.6, 0) turned (30, 45, 0) degrees, above the image centre so that an
// upside-down image shows. The cube's material is on the unlit textured shader (the default lit one
// would draw it black without lights) and its texture is point-filtered, so every pixel inside a face
// is one texel's colour (edges are blended by the screen's multisampling). Golden-image fixtures write this scene alone, so the default level can grow
// without changing what they draw.
#pragma once

#include <vector>

class GameObject;
class Object;
class SerializedFileWriter;
struct Vector3f;

struct FirstSceneObjects
{
    GameObject* camera = nullptr;
    GameObject* cube = nullptr;
    // The cube's mesh, texture, shader and material, stored beside the objects in the same file.
    std::vector<Object*> assets;
};

// The cube's texture: the PNG kept beside the builder.
const char* GetFirstSceneTexturePath();

// Makes the objects and their assets. False, logged, when a part cannot be made (what was made
// stays in scene for DestroyFirstScene).
bool MakeFirstScene(FirstSceneObjects& scene);
// Adds the assets, the game objects and their components to a level's writer.
bool AddFirstScene(SerializedFileWriter& writer, const FirstSceneObjects& scene);
void DestroyFirstScene(FirstSceneObjects& scene);

// The golden images' camera: "Main Camera" at the position looking at the target (y up), cleared to
// the default background, field of view 60. Null, logged, when the camera class is not registered.
GameObject* MakeSceneCamera(const Vector3f& position, const Vector3f& target);
// Adds the game object and then each of its components to a level's writer.
bool AddWithComponents(SerializedFileWriter& writer, GameObject* gameObject);
