// The CPU vertex store of a mesh: one zero-padded block split into up to four streams, described by
// the eight-channel table. It owns the rules for where a channel's bytes lie, how the block is laid
// out again when channels come, go or change format, how values convert between formats, and the
// stored form "VertexData".
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/Vertex/ChannelLayout.h"

enum
{
    kMaxVertexStreams = 4,
    // Mask of the channels TexCoord0 to TexCoord3.
    kTexCoordChannelsMask = 0x78,
    kAllChannelsMask = 0xFF,
};

// Format and dimension of one channel, as the layout operations are given them.
struct ChannelFormatDimension
{
    uint8_t format;
    uint8_t dimension;
};
typedef ChannelFormatDimension VertexChannelFormats[kShaderChannelCount];
// Float x3 positions and normals, Color x4, Float x2 texture coordinates, Float x4 tangents.
extern const VertexChannelFormats kDefaultChannelFormats;

struct VertexStreamInfo
{
    uint32_t channelMask;
    // Multiple of 16 inside the data block.
    uint32_t offset;
    uint8_t stride;
};

// The channels each of the four streams takes.
struct VertexStreamsLayout
{
    uint32_t channelMasks[kMaxVertexStreams];
};
// Every channel in stream 0.
extern const VertexStreamsLayout kVertexStreamsSingle;
// Positions, normals and tangents in stream 0; colours and texture coordinates in stream 1.
extern const VertexStreamsLayout kVertexStreamsSkinSplit;

// Bytes of one component of a format; 0 for an unknown format.
uint32_t GetChannelFormatSize(uint32_t format);
// Running offsets of the mask's channels in one stream; returns the stride.
uint32_t ComputeChannelOffsets(uint32_t channelMask, const ChannelFormatDimension* formats, uint8_t* offsets);
// Stream-0 entries for the mask's channels (others untouched); returns the stride.
uint32_t BuildDefaultChannelLayout(uint32_t channelMask, const ChannelFormatDimension* formats, ChannelInfo* channels);
// The same over maskA | maskB, each channel's format from formatsA when it is in maskA.
uint32_t BuildMergedChannelLayout(uint32_t maskA, const ChannelFormatDimension* formatsA, uint32_t maskB,
    const ChannelFormatDimension* formatsB, ChannelInfo* channels);

// Copies and converts the channels of channelMask for vertexCount vertices from one layout to another.
// A pair of formats with no conversion logs "Unsupported conversion of vertex formats" and that
// channel is skipped.
void CopyChannels(uint32_t vertexCount, uint32_t channelMask, const VertexChannelsLayout& sourceChannels,
    const VertexStreamInfo* sourceStreams, const uint8_t* sourceData, const VertexChannelsLayout& destinationChannels,
    const VertexStreamInfo* destinationStreams, uint8_t* destinationData);

// IEEE half to single, exactly (the vertex library sits below the image library that has its own).
float VertexHalfToFloat(uint16_t half);
// The two byte conversions of CopyChannels: Float to Color rounds to nearest, Float to Byte is
// floor(v * 127 + 0.5) after clamping to -1 .. 1.
uint8_t FloatToColorByte(float value);
int8_t FloatToSignedByte(float value);

class VertexData
{
public:
    VertexData();
    // A copy keeping only the channels of channelMask, in the source's streams and formats.
    VertexData(const VertexData& source, uint32_t channelMask);
    ~VertexData();
    VertexData(const VertexData&) = delete;
    VertexData& operator=(const VertexData&) = delete;

    // Frees the block (the layout stays). Does not free a wrapped external array.
    void Deallocate();
    // The layout alone; the block is not touched.
    void UpdateStreams(uint32_t vertexCount, uint32_t addChannels, uint32_t removeChannels,
        const VertexStreamsLayout& streams, const ChannelFormatDimension* formats);
    // New count and layout with the old values moved into it. False, logged, when the block could
    // not be allocated: the data is then empty (no channels, no vertices).
    bool Resize(uint32_t vertexCount, uint32_t addChannels, uint32_t removeChannels,
        const VertexStreamsLayout& streams, const ChannelFormatDimension* formats);
    void Swap(VertexData& other);

    // Address of the channel in vertex firstVertex and the stream's stride; null (stride 1) when
    // there is no block or the channel is absent.
    uint8_t* GetChannelStrideIterator(int32_t channel, uint32_t firstVertex, uint32_t& outStride) const;
    // The channel from vertex 0 only when it has exactly this format and at least this dimension;
    // otherwise null with stride 0.
    uint8_t* GetChannelIteratorIfFormat(int32_t channel, uint32_t format, int32_t minimumDimension, uint32_t& outStride) const;

    void CopyChannelsTo(uint32_t vertexCount, uint32_t channelMask, VertexData& destination) const;
    // Opaque white colours, zero everywhere else.
    void SetDefaultChannelValues(uint32_t firstVertex, uint32_t count, uint32_t channelMask);
    // Reverses every Float and Float16 component; Color and Byte stay.
    void SwapEndianness();
    // A view that does not own its data: one channel in stream 0 at offset 0 over an external array.
    void WrapSingleChannel(void* data, uint32_t vertexCount, int32_t channel, uint32_t format, uint32_t dimension);

    const VertexChannelsLayout& GetChannels() const { return m_Channels; }
    const ChannelInfo& GetChannel(int32_t channel) const { return m_Channels.channels[channel]; }
    const VertexStreamInfo* GetStreams() const { return m_Streams; }
    const VertexStreamInfo& GetStream(int32_t stream) const { return m_Streams[stream]; }
    VertexStreamsLayout GetStreamsLayout() const;
    void GetChannelFormats(ChannelFormatDimension* formats) const;
    uint32_t GetVertexSize() const { return m_VertexSize; }
    uint8_t* GetData() const { return m_Data; }
    uint32_t GetChannelMask() const { return m_CurrentChannels; }
    bool HasChannel(int32_t channel) const { return (m_CurrentChannels & (1u << channel)) != 0; }
    uint32_t GetVertexCount() const { return m_VertexCount; }
    uint32_t GetDataSize() const { return m_DataSize; }
    bool OwnsData() const { return m_OwnsData; }

    // Stored as "m_CurrentChannels", "m_VertexCount", "m_Channels" and the raw block "m_DataSize".
    // A read rebuilds the streams; a channel table that names an unknown format or stream, a
    // dimension above 4, or a block size other than the layout's loads with no channels, logged.
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
    static const char* GetTypeString() { return "VertexData"; }

private:
    bool AllocateBlock(uint32_t dataSize);
    void Clear();
    // The read's load rules over a stored table; false when the table or its sizes are refused.
    bool ApplyStoredChannels(const std::vector<ChannelInfo>& stored, uint32_t storedMask, uint32_t vertexCount);

    VertexChannelsLayout m_Channels;
    VertexStreamInfo m_Streams[kMaxVertexStreams];
    uint32_t m_VertexSize;
    uint8_t* m_Data;
    uint32_t m_CurrentChannels;
    uint32_t m_VertexCount;
    uint32_t m_DataSize;
    bool m_OwnsData;
};
