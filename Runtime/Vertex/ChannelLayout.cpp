// The channel layout of a vertex format and its byte-wise order.
#include "Runtime/Vertex/ChannelLayout.h"

#include <cstring>

bool ChannelLayoutLess::operator()(const VertexChannelsLayout& a, const VertexChannelsLayout& b) const
{
    return std::memcmp(&a, &b, sizeof(VertexChannelsLayout)) < 0;
}

uint32_t GetChannelMask(const VertexChannelsLayout& layout)
{
    uint32_t mask = 0;
    for (int32_t i = 0; i < kShaderChannelCount; ++i)
    {
        if (layout.channels[i].IsValid())
            mask |= 1u << i;
    }
    return mask;
}

const VertexChannelsLayout& GetImmediateVertexLayout()
{
    // Tangents are not part of immediate mode; the seven other channels are 3 or 4 floats.
    static const VertexChannelsLayout kLayout = { {
        { 0, 0, kChannelFormatFloat, 3 },
        { 0, 12, kChannelFormatFloat, 3 },
        { 0, 24, kChannelFormatFloat, 4 },
        { 0, 40, kChannelFormatFloat, 3 },
        { 0, 52, kChannelFormatFloat, 3 },
        { 0, 64, kChannelFormatFloat, 3 },
        { 0, 76, kChannelFormatFloat, 3 },
        { 0, 0, 0, 0 },
    } };
    return kLayout;
}
