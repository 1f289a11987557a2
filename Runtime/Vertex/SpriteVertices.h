// Sprite geometry as it is drawn: a sprite's vertices written out in the layout a pass asks for
// (position, then normal, colour, UV and tangent as present), transformed by one matrix and tinted
// by one colour, its indices rebased. The sprite renderer and the device's sprite batch share it.
#pragma once

#include <cstdint>

#include "Runtime/Core/Color/ColorRGBA32.h"

struct Matrix4x4f;

// A sprite's 20-byte vertices: position and one texture coordinate.
struct SpriteVertex
{
    float position[3];
    float uv[2];
};
static_assert(sizeof(SpriteVertex) == 20, "sprite vertices are 20 bytes");

// The channels a sprite draw writes for a pass that reads `passChannels`: vertex, colour and UV 0
// always, normal and tangent when the pass reads them.
uint32_t GetSpriteChannels(uint32_t passChannels);
// The stride of those channels in their default formats.
uint32_t GetSpriteVertexStride(uint32_t spriteChannels);

// Writes `vertexCount` vertices at `destinationVertices` (stride of the channels) and `indexCount`
// indices plus `vertexBase` at `destinationIndices`. The normal is the negated third column of the
// matrix and the tangent its first column with w = -1, neither normalised; the tangent is written
// only with the normal.
void TransformSpriteVertices(uint8_t* destinationVertices, uint16_t* destinationIndices, uint32_t spriteChannels,
    const Matrix4x4f& matrix, const SpriteVertex* vertices, uint32_t vertexCount, const uint16_t* indices, uint32_t indexCount,
    ColorRGBA32 color, uint32_t vertexBase);
