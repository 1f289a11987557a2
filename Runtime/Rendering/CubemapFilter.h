// The cube filters realtime reflection probes need: a blend of two cube maps into a third (also a
// plain copy) and the convolution that builds a blurred mip chain with two cube render textures
// used in turn. Each draws one quad per face and level with a hidden shader.
#pragma once

#include <cstdint>

class GfxDevice;
class RenderTexture;
class Texture;

// On the device (none: nothing is drawn). False only when "Hidden/CubeBlend" cannot be found.
bool CubemapBlend(GfxDevice* device, Texture* textureA, Texture* textureB, float blend, RenderTexture* target);
// -1 for a null texture or a missing shader; 1 when the chain was completed for face 5, else 0.
// The last blur level compares unsigned: -1 means every level.
int32_t CubemapConvolve(GfxDevice* device, RenderTexture* source, RenderTexture* work, int32_t skipCopy, int32_t faceMask,
    int32_t firstBlurLevel, int32_t lastBlurLevel, int32_t finish);

// What a test sees of each face draw: the target, level, face, quad depth and the shader drawn with
// (0 blend, 1 copy, 2 blur) with the level of detail it samples.
struct CubemapFaceDraw
{
    const RenderTexture* target;
    int32_t level;
    int32_t face;
    float depth;
    int32_t shader;
    float sampleLevel;
    float value;
};
typedef void (*CubemapFaceDrawObserver)(const CubemapFaceDraw& draw, void* userData);
void SetCubemapFaceDrawObserver(CubemapFaceDrawObserver observer, void* userData);
