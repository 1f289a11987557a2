// The hidden cube filter shaders realtime reflection probes draw with ("Hidden/CubeBlend",
// "Hidden/CubeCopy", "Hidden/CubeBlur"): stored in level 0's shared assets beside the default lit
// shader and mapped by name in "mainData", so the player finds them as the probes ask.
#pragma once

#include <cstdint>

class ScriptMapper;
class SerializedFileWriter;
class Shader;

// Path IDs of the three shaders in level 0's shared assets, in the order blend, copy, blur.
constexpr int64_t kCubemapFilterShaderPathIDs[3] = { 101, 102, 103 };

struct CubemapFilterShaders
{
    Shader* shaders[3] = { nullptr, nullptr, nullptr };
};

// Makes the shaders and adds them to the shared-assets writer. False, logged, on the first failure.
bool AddCubemapFilterShaders(SerializedFileWriter& sharedAssets, CubemapFilterShaders& content);
// Makes the shaders (when not made yet), maps their places in the shared assets from "mainData"
// and their names in the mapper. False, logged, on the first failure.
bool MapCubemapFilterShaders(SerializedFileWriter& mainData, ScriptMapper* mapper, CubemapFilterShaders& content);
void DestroyCubemapFilterShaders(CubemapFilterShaders& content);
