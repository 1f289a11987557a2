// The shaders the engine and a level's materials find by name without the level naming them: the
// hidden cube filter shaders realtime reflection probes draw with ("Hidden/CubeBlend",
// "Hidden/CubeCopy", "Hidden/CubeBlur") and the skybox shaders ("Skybox/6 Sided",
// "Skybox/Cubemap"). They are stored in level 0's shared assets beside the default lit shader and
// mapped by name in "mainData", so every data folder the builder writes has them, whatever its
// level 0 holds.
#pragma once

#include <cstdint>

class ScriptMapper;
class SerializedFileWriter;
class Shader;

constexpr int32_t kSharedAssetShaderCount = 5;
// Their names and path IDs in level 0's shared assets, in the order they are made.
extern const char* const kSharedAssetShaderNames[kSharedAssetShaderCount];
extern const int64_t kSharedAssetShaderPathIDs[kSharedAssetShaderCount];

struct SharedAssetShaders
{
    Shader* shaders[kSharedAssetShaderCount] = {};
};

// Makes the shaders and adds them to the shared-assets writer. False, logged, on the first failure.
bool AddSharedAssetShaders(SerializedFileWriter& sharedAssets, SharedAssetShaders& content);
// Makes the shaders (when not made yet), maps their places in the shared assets from "mainData"
// and their names in the mapper. False, logged, on the first failure.
bool MapSharedAssetShaders(SerializedFileWriter& mainData, ScriptMapper* mapper, SharedAssetShaders& content);
void DestroySharedAssetShaders(SharedAssetShaders& content);
