// Drawing a light's shadow map from the job header the lighting library's shadow set-up made: the
// casters of each cascade or cube face through their shadow-caster passes, sorted for fewer state
// changes.
#pragma once

#include <cstdint>

#include "Runtime/Camera/LightShadowTable.h"

class ShadowMapJobHeader;
struct DrawContext;
struct ShaderPassContext;

// Draws the light's map into a temporary "Shadowmap" that the caller owns (header.renderTexture).
void RenderShadowMap(const DrawContext& draw, ShadowMapJobHeader& header, ShaderPassContext& passContext);
// Draws the visible casters of one cascade or face (bit v of their masks).
void RenderShadowCasters(const DrawContext& draw, int32_t viewIndex, ShadowMapJobHeader& header, ShaderPassContext& passContext);
// The map's data as the camera's light shadow table keeps it.
CachedShadowData MakeCachedShadowData(const ShadowMapJobHeader& header);
