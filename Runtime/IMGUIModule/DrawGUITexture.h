// The textured quad, or nine-slice with fixed borders, that the GUI elements and the immediate-mode
// GUI draw their images with, in the current projection: the geometry both build, the GUI elements'
// draw, and the GUI materials' set-up.
#pragma once

#include <cstdint>

#include "Runtime/Core/Color/ColorRGBA32.h"
#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Math/Vector4f.h"

class GfxDevice;
class Texture;
struct VertexChannelBindings;
struct VertexChannelsLayout;
namespace Orvix
{
class Material;
}

struct GUITextureVertex
{
    float x, y, z;
    ColorRGBA32 color;
    float u, v;
};
static_assert(sizeof(GUITextureVertex) == 24, "position, colour bytes and one UV");

constexpr int32_t kGUIQuadVertexCount = 4;
constexpr int32_t kGUIQuadIndexCount = 6;
constexpr int32_t kGUINineSliceVertexCount = 16;
constexpr int32_t kGUINineSliceIndexCount = 54;

// The vertices and indices of the quad (borders all 0, or a texture without data size) or the
// nine-slice. The edges at rect.y carry the source's top v (v + height), the edges at
// rect.y + height its v. Out arrays hold the nine-slice's counts.
void BuildGUITextureGeometry(const Rectf& rect, int32_t textureWidth, int32_t textureHeight, const Rectf& sourceRect, int32_t leftBorder,
    int32_t rightBorder, int32_t topBorder, int32_t bottomBorder, ColorRGBA32 color, GUITextureVertex* vertices, uint16_t* indices,
    int32_t& vertexCount, int32_t& indexCount);

// Draws through every pass of the material; a null texture is logged and draws nothing.
void DrawGUITexture(GfxDevice& device, const Rectf& screenRect, Texture* texture, const Rectf& sourceRect, int32_t leftBorder, int32_t rightBorder,
    int32_t topBorder, int32_t bottomBorder, ColorRGBA32 color, Orvix::Material* material);

// The "_MainTex" scale a texture is sampled with: less than 1 where the device padded it to a
// power of two, so only its data shows.
Vector4f CalculateGUITextureScale(const Texture& texture);
// Binds the texture and its scale as "_MainTex" of the material.
void SetGUITextureProperties(Orvix::Material& material, Texture* texture);

// The vertex layout of GUITextureVertex.
const VertexChannelsLayout& GetGUITextureVertexLayout();

// Sets each pass of the material's active sub-shader in turn and hands its channel bindings to draw.
typedef void (*GUIPassDrawFunction)(const VertexChannelBindings& channels, void* context);
void DrawEveryGUIMaterialPass(Orvix::Material& material, GUIPassDrawFunction draw, void* context);

// The material made once (hidden, not saved, not unloaded with the scene) from a built-in shader and
// remembered by instance ID in the slot; null while the shader cannot be found.
Orvix::Material* GetBuiltinGUIMaterial(int32_t& instanceIDSlot, const char* shaderName);
