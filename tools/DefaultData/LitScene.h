// Level 0's lit scene: "Main Camera" at (0, 1, -4) looking at the origin, "TexturedCube" as in the
// first scene but on the default lit shader "Standard" with its texture, a grey "Ground" plane
// under it, and "Sun", a directional light with hard shadows; the level's render settings light
// it with a flat ambient colour. Its golden image renders a fixture written with this code, so the
// default level can grow without remaking the reference.
#pragma once

#include <string>
#include <vector>

class GameObject;
class Object;
class RenderSettings;
class SerializedFileWriter;
class Shader;

struct LitSceneObjects
{
    GameObject* camera = nullptr;
    GameObject* cube = nullptr;
    GameObject* ground = nullptr;
    GameObject* sun = nullptr;
    // Meshes, texture, materials and (when the scene made its own) the Standard shader.
    std::vector<Object*> assets;
};

// Makes the scene on the given Standard shader, or, when it is null, on one it makes and keeps
// with its assets. False, logged, when a part cannot be made.
bool MakeLitScene(LitSceneObjects& scene, Shader* standard);
bool AddLitScene(SerializedFileWriter& writer, const LitSceneObjects& scene);
void DestroyLitScene(LitSceneObjects& scene);
// The flat ambient the scene is lit with.
void ApplyLitSceneRenderSettings(RenderSettings& settings);
// The golden image's fixture: the default folder with this scene as level 0.
bool WriteLitSceneDataFolder(const std::string& dataFolder, const LitSceneObjects& scene);
