/*
 * Turns a sprite's compact vertices into the interleaved buffer a draw uses. A caller first gets a
 * channel mask from GetSpriteChannels, then passes that same mask on for the stride and for the
 * writing, so that buffer size and contents agree. The writer puts out position, colour and UV
 * without testing the mask for them, so it relies on a mask that has all three. No state is kept
 * between calls, and both destination buffers belong to the caller, who must make them large
 * enough.
 */
#include "Runtime/Vertex/SpriteVertices.h"

#include <cstring>

#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Vertex/ChannelLayout.h"
#include "Runtime/Vertex/VertexData.h"

namespace
{
    constexpr uint32_t Bit(int channel)
    {
        return 1u << channel;
    }
}

uint32_t GetSpriteChannels(uint32_t passChannels)
{
    const uint32_t always = Bit(kShaderChannelVertex) | Bit(kShaderChannelColor) | Bit(kShaderChannelTexCoord0);
    // Any other channel the pass reads is dropped, as a sprite has no data for it.
    return always | (passChannels & (Bit(kShaderChannelNormal) | Bit(kShaderChannelTangent)));
}

uint32_t GetSpriteVertexStride(uint32_t spriteChannels)
{
    // Every sprite draw asks for this: the sprite channels' default sizes summed, without the
    // general layout walk (a sprite is a few vertices, so the walk was most of a draw's writing).
    const uint32_t spriteSet = Bit(kShaderChannelVertex) | Bit(kShaderChannelNormal) | Bit(kShaderChannelColor) | Bit(kShaderChannelTexCoord0) |
        Bit(kShaderChannelTangent);
    // Masks from GetSpriteChannels always take this path. Position, colour and UV give 12 + 4 + 8
    // = 24 bytes; with normal and tangent it is 52.
    if ((spriteChannels & ~spriteSet) == 0)
        return ((spriteChannels & Bit(kShaderChannelVertex)) != 0 ? 12u : 0u) + ((spriteChannels & Bit(kShaderChannelNormal)) != 0 ? 12u : 0u) +
            ((spriteChannels & Bit(kShaderChannelColor)) != 0 ? 4u : 0u) + ((spriteChannels & Bit(kShaderChannelTexCoord0)) != 0 ? 8u : 0u) +
            ((spriteChannels & Bit(kShaderChannelTangent)) != 0 ? 16u : 0u);
    uint8_t offsets[kShaderChannelCount] = {};
    return ComputeChannelOffsets(spriteChannels, kDefaultChannelFormats, offsets);
}

void TransformSpriteVertices(uint8_t* destinationVertices, uint16_t* destinationIndices, uint32_t spriteChannels,
    const Matrix4x4f& matrix, const SpriteVertex* vertices, uint32_t vertexCount, const uint16_t* indices, uint32_t indexCount,
    ColorRGBA32 color, uint32_t vertexBase)
{
    const bool normal = (spriteChannels & Bit(kShaderChannelNormal)) != 0;
    const bool tangent = normal && (spriteChannels & Bit(kShaderChannelTangent)) != 0;
    // Normal and tangent depend on the matrix alone, so they are worked out once and repeated for
    // each vertex.
    const float normalValue[3] = { -matrix.Get(0, 2), -matrix.Get(1, 2), -matrix.Get(2, 2) };
    const float tangentValue[4] = { matrix.Get(0, 0), matrix.Get(1, 0), matrix.Get(2, 0), -1.0f };
    // The stride covers every requested channel, so a tangent without a normal still has its slot.
    const uint32_t stride = GetSpriteVertexStride(spriteChannels);
    for (uint32_t v = 0; v < vertexCount; ++v)
    {
        uint8_t* out = destinationVertices + size_t(v) * stride;
        const SpriteVertex& in = vertices[v];
        const Vector3f p = matrix.MultiplyPoint3(Vector3f(in.position[0], in.position[1], in.position[2]));
        const float position[3] = { p.x, p.y, p.z };
        // The order of these writes must match the ascending channel order behind the stride.
        // memcpy is used so that the destination needs no alignment.
        std::memcpy(out, position, sizeof(position));
        out += sizeof(position);
        if (normal)
        {
            std::memcpy(out, normalValue, sizeof(normalValue));
            out += sizeof(normalValue);
        }
        std::memcpy(out, &color, sizeof(color));
        out += sizeof(color);
        std::memcpy(out, in.uv, sizeof(in.uv));
        out += sizeof(in.uv);
        if (tangent)
            std::memcpy(out, tangentValue, sizeof(tangentValue));
    }
    if (vertexBase == 0)
    {
        std::memcpy(destinationIndices, indices, size_t(indexCount) * sizeof(uint16_t));
        return;
    }
    // The sum is cut to 16 bits, so the base plus the highest index must stay below 65536: index
    // 10 with base 65530 would become 4.
    for (uint32_t i = 0; i < indexCount; ++i)
        destinationIndices[i] = uint16_t(indices[i] + vertexBase);
}
