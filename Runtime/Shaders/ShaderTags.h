// Shader tags (interned case-insensitively, with fixed IDs for the built-in texts) and render-queue
// texts ("Transparent-5") turned into queue numbers.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace PassForge
{
    enum BuiltinShaderTag : int32_t
    {
        kTagLightMode = 0,
        kTagShadowCaster = 1,
        kTagShadowCollector = 2,
        kTagVertex = 3,
        kTagVertexLM = 4,
        kTagVertexLMRGBM = 5,
        kTagTrue = 6,
        kTagQueue = 7,
        kTagRequireOptions = 8,
        kTagForceNoShadowCasting = 9,
        kTagIgnoreProjector = 10,
        kTagShadowSupport = 11,
        kBuiltinShaderTagCount = 12,
    };

    // A subshader's, pass's or material's tags: tag ID to value ID.
    typedef std::map<int32_t, int32_t> ShaderTagMap;

    // Creates the registry with the built-in texts; nothing when it exists.
    void InitShaderTags();
    void CleanupShaderTags();
    // The ID of the text, ignoring ASCII case; a new text gets the next ID. -1 (logged) without
    // the registry.
    int32_t GetShaderTagID(const char* text);
    // The first registered spelling of the ID, or "<unknown tag>".
    std::string GetShaderTagName(int32_t id);

    std::string MakeUpperCase(const char* text);
    // A queue name ("Background", "Geometry", "AlphaTest", "Transparent", "Overlay", any case),
    // optionally followed by a signed offset; false (queue unchanged) when no name matches.
    bool ParseRenderQueue(const char* text, int32_t& queue);

    // The names of texture dimensions in messages: "NONE", "1D", "2D", "3D", "cubemap", "any".
    const char* GetTextureDimensionName(int32_t dimension);
}
