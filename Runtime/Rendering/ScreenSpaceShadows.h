// Directional shadows collected in screen space: a full-screen pass reads the camera's depth
// texture and the light's cascaded map into one shadow texture the receivers sample.
#pragma once

#include <cstdint>

class Camera;
class GfxDevice;
class Light;
class RenderTexture;
class Shader;
struct ShaderPassContext;

// The screen-space shadow texture of a directional light (a temporary the caller releases), or null.
RenderTexture* ResolveScreenSpaceShadows(GfxDevice& device, Camera& camera, const Light& light, RenderTexture* shadowMap, int32_t shadowType,
    ShaderPassContext& passContext);
// The collection shader's sub-shader: the "PCF_5x5" filter (at an index above 0) for soft shadows
// where allowed at shader level 30, else 0.
int32_t ChooseCollectSubShader(const Shader& shader, int32_t shadowType);
// Forgets the collection material (with the render paths, at shut-down).
void CleanupScreenSpaceShadows();
