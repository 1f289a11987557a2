// The writer's offline realtime-GI precompute: sample points on each system's second UV set, sky
// visibility and form factors from a fixed set of rays against the level's meshes, and a probe set's
// visibility and form factors, written as the seven GI files per system and probe set, plus the
// level's GI scene mapping. Deterministic: the same input gives the same bytes.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Runtime/Core/Hash/Hash128.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Math/Vector4f.h"
#include "tools/DataWriter/LightmapBaker.h"

class EnlightenSceneMapping;

struct GIGeneratorRenderer
{
    LightmapBakeMesh mesh;
    // The renderer the mapping names (0 for none) and its material's identity in the albedo data.
    int32_t rendererInstanceID = 0;
    Hash128 instanceHash;
};

// One system: its renderers' meshes share an output of width × height texels, each renderer on its
// second UV set scaled into its rectangle of that output.
struct GIGeneratorSystem
{
    std::string name;
    std::vector<GIGeneratorRenderer> renderers;
    // Each renderer's (scale x, scale y, offset x, offset y) of its UV set inside the output.
    std::vector<Vector4f> rendererST;
    int32_t width = 16;
    int32_t height = 16;
    int32_t atlasOffsetX = 0;
    int32_t atlasOffsetY = 0;
};

struct GIGeneratorInput
{
    std::string sceneName;
    std::vector<GIGeneratorSystem> systems;
    // All systems share one atlas of this size.
    int32_t atlasSize = 32;
    // Meshes that block rays but receive no GI.
    std::vector<LightmapBakeMesh> occluders;
    std::vector<Vector3f> probePositions;
};

struct GIGeneratorOutput
{
    // Relative file name (BuildGIFileName) → bytes.
    std::map<std::string, std::vector<uint8_t>> files;
    std::vector<Hash128> inputSystemHashes;
    std::vector<Hash128> radiositySystemHashes;
    Hash128 atlasHash;
    Hash128 probeSetHash;
};

// False, logged, when a system has no renderers, a size outside 1..kMaxOutputSize, a rectangle outside
// the atlas, or a renderer whose arrays disagree.
bool GenerateGIData(const GIGeneratorInput& input, GIGeneratorOutput& output);
// Writes every file below the folder (the scene's "GI" folder), creating sub-folders.
bool WriteGIFiles(const GIGeneratorOutput& output, const std::string& folder);
// The mapping's renderers, systems and one atlas for the generated data.
void FillGISceneMapping(const GIGeneratorInput& input, const GIGeneratorOutput& output, EnlightenSceneMapping& mapping);
