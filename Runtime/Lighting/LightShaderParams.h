// The light-related built-in shader values of one lit pass: vertex lights, the forward base pass
// (main light and four vertex lights), the forward additive pass, the light matrix, keyword and
// colour of one light, and a local light's scissor rectangle.
#pragma once

#include <cstdint>

#include "Runtime/Core/Math/Matrix4x4f.h"

class GfxDevice;
class Light;
struct ActiveLight;
struct ForwardLightsBlock;
struct RectInt;
struct Rectf;
struct ShaderKeywordSet;
struct ShaderPassContext;
struct VertexLightData;

// Built-in vector slots lighting writes.
enum LightVectorSlot : int32_t
{
    kLightVecLightColor0 = 0,
    kLightVecLightPosition0 = 8,
    kLightVecSpotDirection0 = 16,
    kLightVecLightAtten0 = 24,
    kLightVecVertexLightParams = 32,
    kLightVecLightModelAmbient = 33,
    kLightVecWorldSpaceLightPos0 = 34,
    kLightVecLightColor0Pixel = 35,
    kLightVecSHAr = 63,
    kLightVec4LightPosX0 = 75,
    kLightVec4LightPosY0 = 76,
    kLightVec4LightPosZ0 = 77,
    kLightVec4LightAtten0 = 78,
    kLightVecFogStart = 79,
    kLightVecFogEnd = 80,
    kLightVecFogDensity = 81,
    kLightVecFogColor = 82,
    kLightVecFogParams = 83,
    kLightVecAmbientSky = 95,
    kLightVecAmbientEquator = 96,
    kLightVecAmbientGround = 97,
};
enum : int32_t
{
    kLightMatLightMatrix0 = 14,
    kKeywordVertexLightOn = 24,
    kLightTypeKeywordMask = 0x1F,
};

void SetupVertexLights(GfxDevice& device, int32_t count, const ActiveLight* const* lights, ShaderKeywordSet& keywords);
void SetVertexLightParams(GfxDevice& device, int32_t count, const VertexLightData* records, ShaderKeywordSet& keywords);
void SetupForwardBaseLights(GfxDevice& device, const ForwardLightsBlock& block, ShaderPassContext& passContext);
void SetupForwardAddLight(GfxDevice& device, Light& light, float fade, ShaderPassContext& passContext);
void ComputeLightMatrix(const Light& light, const Matrix4x4f& worldToLight, Matrix4x4f& out);
void SetLightKeyword(const Light& light, ShaderKeywordSet& keywords);
void SetLightColorProperty(GfxDevice& device, const Light& light, float fade, ShaderPassContext& passContext);
// Clears the five light-type keywords.
void ResetLightTypeKeywords(ShaderKeywordSet& keywords);
void SetLightScissorRect(const float rect[4], const Rectf& viewport, bool viewportIsAbsolute, GfxDevice& device);
void EnableLightScissor(bool enable, const RectInt& rect, GfxDevice& device);
