// The channel layout of a vertex format: where each shader channel lives in which stream.
#pragma once

#include <cstdint>

// Vertex components as shaders name them; the index is the component number.
enum ShaderChannel : int32_t
{
    kShaderChannelNone = -1,
    kShaderChannelVertex = 0,
    kShaderChannelNormal = 1,
    kShaderChannelColor = 2,
    kShaderChannelTexCoord0 = 3,
    kShaderChannelTexCoord1 = 4,
    kShaderChannelTexCoord2 = 5,
    kShaderChannelTexCoord3 = 6,
    kShaderChannelTangent = 7,
    kShaderChannelCount = 8,
};

enum VertexChannelFormat : uint8_t
{
    kChannelFormatFloat = 0,
    kChannelFormatFloat16 = 1,
    kChannelFormatColor = 2,
    kChannelFormatByte = 3,
};

// One channel: 4 bytes. Dimension 0 means the channel is absent.
struct ChannelInfo
{
    uint8_t stream;
    uint8_t offset;
    uint8_t format;
    uint8_t dimension;

    bool IsValid() const { return dimension != 0; }

    // Four single bytes, so a byte-swapping read leaves them as they are.
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(stream, "stream");
        transfer.Transfer(offset, "offset");
        transfer.Transfer(format, "format");
        transfer.Transfer(dimension, "dimension");
    }
    static const char* GetTypeString() { return "ChannelInfo"; }
};

// Eight channels of 4 bytes: the 32-byte key vertex formats and declarations are cached under.
struct VertexChannelsLayout
{
    ChannelInfo channels[kShaderChannelCount];
};
static_assert(sizeof(VertexChannelsLayout) == 32, "channel layouts are compared as 32 raw bytes");

// Byte-wise order of layouts, the order every layout-keyed cache uses.
struct ChannelLayoutLess
{
    bool operator()(const VertexChannelsLayout& a, const VertexChannelsLayout& b) const;
};

// The bit of every channel the layout holds.
uint32_t GetChannelMask(const VertexChannelsLayout& layout);

// The fixed format of immediate-mode vertices: position, normal, colour and four 3-float texture
// coordinates, all float, in one stream of 88-byte vertices.
enum { kImmediateVertexStride = 88 };
const VertexChannelsLayout& GetImmediateVertexLayout();
