// Drawing that shows realtime GI data on screen: a GI texture in a frame at the viewport origin
// (optionally with a renderer's UV layout over it as wireframe) and a renderer's bounds as a wire
// box, with three hidden debug shaders found by name.
#pragma once

#include <cstdint>

#include "Runtime/Core/Color/ColorRGBAf.h"
#include "Runtime/Core/Math/Vector4f.h"

struct AABB;
class GfxDevice;
class Renderer;
class Texture;
struct VertexChannelBindings;

// The frame colours: white for a texture scaled to the screen, orange at its own size; the UV
// overlay colour.
extern const ColorRGBAf kGIDebugScaledFrameColor;
extern const ColorRGBAf kGIDebugUnscaledFrameColor;
extern const ColorRGBAf kGIDebugUVOverlayColor;

// "_Decode_HDR" and "_ConvertToLinearSpace" by GI texture type.
Vector4f GetGITextureDecodeVector(int32_t textureType);
float GetGITextureConvertToLinear(int32_t textureType);

// The debug draws go to the device they are handed.
void SetGIDebugLightmapST(GfxDevice& device, const Vector4f& scaleOffset);
// Each applies pass 0 of its debug material; null when the shader is missing.
const VertexChannelBindings* ApplyGITextureMaterial(GfxDevice& device, Texture* texture, int32_t textureType, const Vector4f& scaleOffset);
const VertexChannelBindings* ApplyColorMaterial(const ColorRGBAf& color);
// Null for uvSet -1; uvSet 0 shows the baked UVs, others the realtime ones.
const VertexChannelBindings* ApplyUVOverlayMaterial(GfxDevice& device, const ColorRGBAf& color, const Vector4f& scaleOffset, int32_t uvSet);

// The bounds enlarged by 1 % as twelve lines.
void DrawWireBounds(GfxDevice& device, const AABB& bounds);
void DrawRendererUVs(GfxDevice& device, int32_t uvSet, Renderer& renderer);
// The picture's size in pixels: W × H at scale 0 or below, else fitted into the scaled screen.
void GetGITextureDrawSize(int32_t textureWidth, int32_t textureHeight, int32_t screenWidth, int32_t screenHeight, float scale, int32_t& width,
    int32_t& height);
void DrawGITexture(GfxDevice& device, Texture* texture, int32_t uvSet, Renderer* selectedRenderer, int32_t textureType, float scale);

// Frees the debug materials (engine shut-down and tests).
void ReleaseGIDebugMaterials();
