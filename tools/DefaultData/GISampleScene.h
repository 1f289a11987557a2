// The realtime GI sample: level 0 holds a floor, a red wall and a box in two GI systems that share
// one realtime lightmap atlas, a light probe set, a directional light and a camera, with the GI files
// of both systems and the probe set precomputed into the "GI" folder the level's load looks in.
#pragma once

#include <string>
#include <vector>

class GameObject;
class Object;
class LightmapSettings;

struct GISampleObjects
{
    GameObject* camera = nullptr;
    GameObject* light = nullptr;
    std::vector<GameObject*> surfaces;
    // Meshes, textures, shader, materials and the light probes, stored beside the objects.
    std::vector<Object*> assets;
    LightmapSettings* lightmapSettings = nullptr;
};

// The folder of level 0's GI files inside a data folder, as the level's load derives it.
std::string GetGISampleFolder(const std::string& dataFolder);

// Makes the objects, precomputes the GI data into the data folder's GI folder and fills the lightmap
// settings' scene mapping. False, logged, on the first failure (what was made stays in scene).
bool MakeGISampleScene(GISampleObjects& scene, const std::string& dataFolder);
// The whole data folder with the sample as level 0.
bool WriteGISampleDataFolder(const std::string& dataFolder);
void DestroyGISampleScene(GISampleObjects& scene);
