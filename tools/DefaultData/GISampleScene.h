// The realtime GI sample: level 0 holds a floor, a red wall and a box in two GI systems that share
// one realtime lightmap atlas, a light probe set, a directional light and a camera, with the GI files
// of both systems and the probe set precomputed into the "GI" folder the level's load looks in.
#pragma once

#include <functional>
#include <string>
#include <vector>

class GameObject;
class Object;
class LightmapSettings;
struct GIGeneratorInput;
struct LightProbeData;
struct SphericalHarmonicsL2;

struct GISampleObjects
{
    GameObject* camera = nullptr;
    GameObject* light = nullptr;
    std::vector<GameObject*> surfaces;
    // Meshes, textures, shader, materials and the light probes, stored beside the objects.
    std::vector<Object*> assets;
    LightmapSettings* lightmapSettings = nullptr;
};

// The sample's GI geometry: both systems with their renderers' meshes (no renderer IDs) and the
// probe lattice. False, logged, when the lattice cannot be baked.
bool MakeGISampleGIInput(GIGeneratorInput& input, LightProbeData& probeData, std::vector<SphericalHarmonicsL2>& coefficients);

// The folder of level 0's GI files inside a data folder, as the level's load derives it.
std::string GetGISampleFolder(const std::string& dataFolder);

// Makes the objects, precomputes the GI data into the data folder's GI folder and fills the lightmap
// settings' scene mapping. False, logged, on the first failure (what was made stays in scene).
bool MakeGISampleScene(GISampleObjects& scene, const std::string& dataFolder);
// The whole data folder with the sample as level 0. A given inspect sees the made objects before
// they are written (a false return fails the write).
bool WriteGISampleDataFolder(const std::string& dataFolder, const std::function<bool(const GISampleObjects&)>& inspect = {});
void DestroyGISampleScene(GISampleObjects& scene);
