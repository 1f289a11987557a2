// What a lit pass needs of a renderer's lightmaps: the lightmap keywords, the five built-in lightmap
// texture slots bound from the renderer's static and realtime indices, and once per camera pass the
// two decode vectors.
#pragma once

#include <cstdint>

class LightmapSettings;
struct ShaderPassContext;
struct BuiltinShaderParamValues;

// Selects one of each keyword group and binds the slots in the built-in block (settings null:
// no lightmaps at all).
void SetupLightmapState(const LightmapSettings* settings, uint16_t staticIndex, uint16_t realtimeIndex, ShaderPassContext& context,
    BuiltinShaderParamValues& builtins);
// "orvix_Lightmap_HDR" and "orvix_DynamicLightmap_HDR" on the context's property sheet.
void SetLightmapShaderProperties(const LightmapSettings* settings, ShaderPassContext& context);

// The current quality level's soft-vegetation flag (false without the quality settings). The render
// loops let passes that ask for it draw only while it is on.
bool GetSoftVegetation();
