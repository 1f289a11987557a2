// Vertex streams, their layout, channel conversion and the stored form.
#include "Runtime/Vertex/VertexData.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"

// Indexed by channel number, with the tangent last. In these formats all eight channels together
// take 76 bytes a vertex.
const VertexChannelFormats kDefaultChannelFormats = {
    { kChannelFormatFloat, 3 }, { kChannelFormatFloat, 3 }, { kChannelFormatColor, 4 }, { kChannelFormatFloat, 2 },
    { kChannelFormatFloat, 2 }, { kChannelFormatFloat, 2 }, { kChannelFormatFloat, 2 }, { kChannelFormatFloat, 4 },
};
// The single mask 0xFF puts all eight channels into stream 0.
const VertexStreamsLayout kVertexStreamsSingle = { { 0xFF, 0, 0, 0 } };
// 0x83 is bits 0, 1 and 7: position, normal and tangent, 40 bytes in default formats. 0x7C is bits
// 2 to 6, colour and the UVs, 36 bytes. The masks share no bit and together cover all channels.
const VertexStreamsLayout kVertexStreamsSkinSplit = { { 0x83, 0x7C, 0, 0 } };

namespace
{
    // Bytes of one component, indexed by the format value, so the order must follow the format
    // constants.
    const uint32_t kFormatSizes[4] = { 4, 2, 1, 1 };
    // Added to each allocation but not counted in m_DataSize, so it is neither stored nor copied.
    const uint32_t kSparePaddingBytes = 16;
    const size_t kBlockAlignment = 32;

    uint32_t ChannelSize(const ChannelInfo& channel)
    {
        return GetChannelFormatSize(channel.format) * channel.dimension;
    }

    void CopyBytes(uint8_t* destination, const uint8_t* source, uint32_t n)
    {
        // The common sizes are fixed-length copies the compiler turns into plain moves.
        switch (n)
        {
        case 4: std::memcpy(destination, source, 4); break;
        case 8: std::memcpy(destination, source, 8); break;
        case 12: std::memcpy(destination, source, 12); break;
        default: std::memcpy(destination, source, n); break;
        }
    }

    // Converts the components both sides have and fills the rest of the destination with zeros.
    // Going from 2 components to 4 floats converts two and clears the last 8 bytes. The sizes are
    // per component, the strides per vertex.
    template<class Convert>
    void ConvertComponents(uint32_t vertexCount, const uint8_t* source, uint32_t sourceStride, uint32_t sourceSize,
        uint8_t* destination, uint32_t destinationStride, uint32_t destinationSize, uint32_t components,
        uint32_t destinationDimension, Convert convert)
    {
        for (uint32_t v = 0; v < vertexCount; ++v)
        {
            uint32_t k = 0;
            for (; k < components; ++k)
                convert(source + k * sourceSize, destination + k * destinationSize);
            if (k < destinationDimension)
                std::memset(destination + k * destinationSize, 0, (destinationDimension - k) * destinationSize);
            source += sourceStride;
            destination += destinationStride;
        }
    }
}

uint32_t GetChannelFormatSize(uint32_t format)
{
    // An unknown format has size 0, which keeps the lookup inside the table.
    return format < 4 ? kFormatSizes[format] : 0;
}

// Packs the channels in ascending number without padding. With the default formats and bits 0 and
// 2 set, the offsets are 0 and 12 and the stride 16. Entries of absent channels are left as they
// were, and offsets may be null when only the stride is wanted.
uint32_t ComputeChannelOffsets(uint32_t channelMask, const ChannelFormatDimension* formats, uint8_t* offsets)
{
    uint32_t stride = 0;
    for (int32_t c = 0; c < kShaderChannelCount; ++c)
    {
        if ((channelMask & (1u << c)) == 0)
            continue;
        if (offsets != nullptr)
            offsets[c] = static_cast<uint8_t>(stride);
        stride += GetChannelFormatSize(formats[c].format) * formats[c].dimension;
    }
    return stride;
}

uint32_t BuildDefaultChannelLayout(uint32_t channelMask, const ChannelFormatDimension* formats, ChannelInfo* channels)
{
    // With an empty second mask the second format table is never consulted; it is passed only to
    // fill the parameter.
    return BuildMergedChannelLayout(channelMask, formats, 0, formats, channels);
}

uint32_t BuildMergedChannelLayout(uint32_t maskA, const ChannelFormatDimension* formatsA, uint32_t maskB,
    const ChannelFormatDimension* formatsB, ChannelInfo* channels)
{
    uint32_t stride = 0;
    const uint32_t mask = maskA | maskB;
    for (int32_t c = 0; c < kShaderChannelCount; ++c)
    {
        if ((mask & (1u << c)) == 0)
            continue;
        // A channel in both masks takes its format from A. Like the offsets, the choice is made
        // per channel, so the two sets may interleave.
        const ChannelFormatDimension& f = (maskA & (1u << c)) != 0 ? formatsA[c] : formatsB[c];
        channels[c].stream = 0;
        channels[c].offset = static_cast<uint8_t>(stride);
        channels[c].format = f.format;
        channels[c].dimension = f.dimension;
        stride += GetChannelFormatSize(f.format) * f.dimension;
    }
    return stride;
}

// Widens a half float by rearranging its bits, with no loss, as each half value has an exact
// single-precision equal.
float VertexHalfToFloat(uint16_t half)
{
    const uint32_t sign = static_cast<uint32_t>(half & 0x8000u) << 16;
    const uint32_t exponent = (half >> 10) & 0x1Fu;
    const uint32_t mantissa = half & 0x3FFu;
    uint32_t bits;
    if (exponent == 0)
    {
        if (mantissa == 0)
        {
            // Keeping the sign here preserves negative zero.
            bits = sign;
        }
        else
        {
            // Subnormal: mantissa * 2^-24 is exact in single precision.
            const float value = static_cast<float>(mantissa) * (1.0f / 16777216.0f);
            std::memcpy(&bits, &value, 4);
            bits |= sign;
        }
    }
    else if (exponent == 31)
    {
        // The top exponent stands for infinity with a zero mantissa and NaN otherwise. Shifting
        // the mantissa keeps the two apart.
        bits = sign | 0x7F800000u | (mantissa << 13);
    }
    else
    {
        // The exponent bias goes from 15 to 127, hence 112, and the mantissa from 10 to 23 bits,
        // hence 13. For 0x3C00 the exponent is 15, which becomes 127, and the result is 1.0.
        bits = sign | ((exponent + 112) << 23) | (mantissa << 13);
    }
    float result;
    std::memcpy(&result, &bits, 4);
    return result;
}

uint8_t FloatToColorByte(float value)
{
    if (value > 1.0f)
        return 255;
    // Rounds to nearest: 0.5 gives 127.5 + 0.5, so 128. With 0.0f as the first argument, std::max
    // returns 0 for a NaN, which keeps the integer conversion defined.
    return static_cast<uint8_t>(static_cast<uint32_t>(std::max(0.0f, value) * 255.0f + 0.5f));
}

// The results run from -127 to 127, so -128 never appears and 1 and -1 map symmetrically. A NaN is
// turned into -1 by the order of the std::max arguments and ends as -127.
int8_t FloatToSignedByte(float value)
{
    // Round to nearest with halves up. Adding just under -1 before truncating, as a single-precision
    // shortcut for floor, rounds to the next integer near -64 and gives -64 for -0.5.
    const float v = std::max(-1.0f, value);
    const float t = v > 1.0f ? 127.0f : std::floor(v * 127.0f + 0.5f);
    return static_cast<int8_t>(static_cast<int32_t>(t));
}

// Copies channel by channel between two layouts that may differ in streams, offsets, formats and
// dimensions. A channel absent on either side is skipped, so the destination keeps what it had
// there. Nothing checks the vertex count: both blocks must hold that many vertices, and they must
// not overlap.
void CopyChannels(uint32_t vertexCount, uint32_t channelMask, const VertexChannelsLayout& sourceChannels,
    const VertexStreamInfo* sourceStreams, const uint8_t* sourceData, const VertexChannelsLayout& destinationChannels,
    const VertexStreamInfo* destinationStreams, uint8_t* destinationData)
{
    if (sourceData == nullptr || destinationData == nullptr)
        return;
    for (int32_t c = 0; c < kShaderChannelCount; ++c)
    {
        if ((channelMask & (1u << c)) == 0)
            continue;
        const ChannelInfo& from = sourceChannels.channels[c];
        const ChannelInfo& to = destinationChannels.channels[c];
        if (from.dimension == 0 || to.dimension == 0)
            continue;
        const uint32_t sourceStride = sourceStreams[from.stream].stride;
        const uint32_t destinationStride = destinationStreams[to.stream].stride;
        // The first vertex's value lies at the stream's start plus the channel's offset within a
        // vertex. From there the stream's stride leads to the next vertex.
        const uint8_t* source = sourceData + sourceStreams[from.stream].offset + from.offset;
        uint8_t* destination = destinationData + destinationStreams[to.stream].offset + to.offset;
        const uint32_t sourceSize = GetChannelFormatSize(from.format);
        const uint32_t destinationSize = GetChannelFormatSize(to.format);
        if (from.format == to.format)
        {
            // n is what the destination wants, m what the source has. From 3 floats to 4, n is 16
            // and m 12, so 12 bytes are copied and 4 cleared; from 4 floats to 2, just 8 bytes are
            // copied.
            const uint32_t n = to.dimension * destinationSize;
            const uint32_t m = from.dimension * sourceSize;
            for (uint32_t v = 0; v < vertexCount; ++v)
            {
                if (n <= m)
                {
                    CopyBytes(destination, source, n);
                }
                else
                {
                    CopyBytes(destination, source, m);
                    std::memset(destination + m, 0, n - m);
                }
                source += sourceStride;
                destination += destinationStride;
            }
            continue;
        }
        // From here the formats differ, so values are converted one component at a time, as many
        // as both sides have.
        const uint32_t k = std::min<uint32_t>(from.dimension, to.dimension);
        if (from.format == kChannelFormatFloat16 && to.format == kChannelFormatFloat)
        {
            ConvertComponents(vertexCount, source, sourceStride, 2, destination, destinationStride, 4, k, to.dimension,
                [](const uint8_t* s, uint8_t* d) {
                    uint16_t h;
                    std::memcpy(&h, s, 2);
                    const float f = VertexHalfToFloat(h);
                    std::memcpy(d, &f, 4);
                });
        }
        else if (from.format == kChannelFormatColor && to.format == kChannelFormatFloat)
        {
            ConvertComponents(vertexCount, source, sourceStride, 1, destination, destinationStride, 4, k, to.dimension,
                [](const uint8_t* s, uint8_t* d) {
                    const float f = static_cast<float>(*s) / 255.0f;
                    std::memcpy(d, &f, 4);
                });
        }
        else if (from.format == kChannelFormatByte && to.format == kChannelFormatFloat)
        {
            ConvertComponents(vertexCount, source, sourceStride, 1, destination, destinationStride, 4, k, to.dimension,
                [](const uint8_t* s, uint8_t* d) {
                    // The cast to int8_t comes first so that the sign survives: 0x81 is -127 and
                    // becomes -1, not 129 / 127.
                    const float f = static_cast<float>(static_cast<int8_t>(*s)) * (1.0f / 127.0f);
                    std::memcpy(d, &f, 4);
                });
        }
        else if (from.format == kChannelFormatFloat && to.format == kChannelFormatColor)
        {
            ConvertComponents(vertexCount, source, sourceStride, 4, destination, destinationStride, 1, k, to.dimension,
                [](const uint8_t* s, uint8_t* d) {
                    float f;
                    std::memcpy(&f, s, 4);
                    *d = FloatToColorByte(f);
                });
        }
        else if (from.format == kChannelFormatFloat && to.format == kChannelFormatByte)
        {
            ConvertComponents(vertexCount, source, sourceStride, 4, destination, destinationStride, 1, k, to.dimension,
                [](const uint8_t* s, uint8_t* d) {
                    float f;
                    std::memcpy(&f, s, 4);
                    *d = static_cast<uint8_t>(FloatToSignedByte(f));
                });
        }
        else
        {
            // Other pairs, such as float to half, are logged and leave this channel of the
            // destination unwritten. The loop then goes on with the next channel.
            ErrorString("Unsupported conversion of vertex formats");
        }
    }
}

VertexData::VertexData()
    : m_Channels()
    , m_Streams()
    , m_VertexSize(0)
    , m_Data(nullptr)
    , m_CurrentChannels(0)
    , m_VertexCount(0)
    , m_DataSize(0)
    , m_OwnsData(true)
{
}

// Builds an independent copy of the chosen channels that keeps the source's split into streams.
// The copy owns its block even when the source only wraps foreign memory. A source without a block
// gives a copy with layout and count but no data.
VertexData::VertexData(const VertexData& source, uint32_t channelMask)
    : VertexData()
{
    ChannelFormatDimension formats[kShaderChannelCount];
    source.GetChannelFormats(formats);
    const uint32_t keep = source.m_CurrentChannels & channelMask;
    // Removing all channels while adding the kept ones leaves exactly the kept set, each with the
    // source's format.
    UpdateStreams(source.m_VertexCount, keep, kAllChannelsMask, source.GetStreamsLayout(), formats);
    if (m_DataSize == 0 || source.m_Data == nullptr)
        return;
    if (!AllocateBlock(m_DataSize))
    {
        // A failed allocation leaves an empty object, not a vertex count without memory behind it.
        Clear();
        return;
    }
    if (m_DataSize == source.m_DataSize)
        std::memcpy(m_Data, source.m_Data, m_DataSize);
    else
        CopyChannels(m_VertexCount, keep, source.m_Channels, source.m_Streams, source.m_Data, m_Channels, m_Streams, m_Data);
}

VertexData::~VertexData()
{
    Deallocate();
}

// Wrapped memory is only let go, since it belongs to someone else. The layout, count and size stay
// as they are, so a caller that wants an empty object uses Clear.
void VertexData::Deallocate()
{
    if (m_Data != nullptr && m_OwnsData)
        FreeLabeled(m_Data, kMemVertexData);
    m_Data = nullptr;
    m_OwnsData = true;
}

void VertexData::Clear()
{
    Deallocate();
    m_Channels = VertexChannelsLayout();
    std::memset(m_Streams, 0, sizeof(m_Streams));
    m_VertexSize = 0;
    m_CurrentChannels = 0;
    m_VertexCount = 0;
    m_DataSize = 0;
}

// Frees the current block first, so on failure the object has no data while its layout and size
// still describe some. The callers respond with Clear.
bool VertexData::AllocateBlock(uint32_t dataSize)
{
    Deallocate();
    m_Data = static_cast<uint8_t*>(AllocateLabeled(size_t(dataSize) + kSparePaddingBytes, kBlockAlignment, kMemVertexData,
        kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__));
    if (m_Data == nullptr)
    {
        ErrorString(Format("Could not allocate %u bytes of vertex data", dataSize));
        return false;
    }
    // Channels and vertices that no one fills afterwards therefore read as zeros.
    std::memset(m_Data, 0, size_t(dataSize) + kSparePaddingBytes);
    return true;
}

// Recomputes layout, strides and sizes only; m_Data is not touched. Until the caller has replaced
// the block, the layout does not describe the memory, which is why Resize saves the old state
// beforehand.
void VertexData::UpdateStreams(uint32_t vertexCount, uint32_t addChannels, uint32_t removeChannels,
    const VertexStreamsLayout& streams, const ChannelFormatDimension* formats)
{
    // Adding wins over removing when a channel is in both masks.
    const uint32_t channels = ((m_CurrentChannels & ~removeChannels) | addChannels) & kAllChannelsMask;
    m_CurrentChannels = 0;
    m_VertexCount = vertexCount;
    m_VertexSize = 0;
    uint64_t total = 0;
    for (int32_t s = 0; s < kMaxVertexStreams; ++s)
    {
        VertexStreamInfo& stream = m_Streams[s];
        stream = VertexStreamInfo();
        // Channels already placed are masked out, so one named in two streams goes to the first. A
        // channel that no stream names is dropped from the vertex data altogether.
        const uint32_t mask = streams.channelMasks[s] & channels & ~m_CurrentChannels;
        if (mask == 0)
            continue;
        m_CurrentChannels |= mask;
        uint32_t stride = 0;
        for (int32_t c = 0; c < kShaderChannelCount; ++c)
        {
            if ((mask & (1u << c)) == 0)
                continue;
            ChannelInfo& channel = m_Channels.channels[c];
            channel.stream = static_cast<uint8_t>(s);
            channel.offset = static_cast<uint8_t>(stride);
            // A channel that was already present and is not added again keeps its format and
            // dimension; only its stream and offset change.
            if ((addChannels & (1u << c)) != 0)
            {
                channel.format = formats[c].format;
                channel.dimension = formats[c].dimension;
            }
            stride += ChannelSize(channel);
        }
        stream.channelMask = mask;
        stream.stride = static_cast<uint8_t>(stride);
        // Each stream starts at a multiple of 16. After 3 vertices of 40 bytes, 120 in all, the
        // next stream begins at 128. The end of the last stream is not rounded.
        const uint64_t offset = (total + 15) & ~uint64_t(15);
        stream.offset = static_cast<uint32_t>(offset);
        total = offset + uint64_t(stride) * vertexCount;
        m_VertexSize += stride;
    }
    for (int32_t c = 0; c < kShaderChannelCount; ++c)
    {
        // Clearing the entry gives dimension 0, which the copy and iterator functions take as the
        // sign of a missing channel.
        if ((m_CurrentChannels & (1u << c)) == 0)
            m_Channels.channels[c] = ChannelInfo();
    }
    // At most 255 bytes per stream times 65536 vertices in meshes; larger counts stay within 32 bits
    // only when the caller keeps them small, which the checked loads do.
    m_DataSize = static_cast<uint32_t>(std::min<uint64_t>(total, UINT32_MAX));
}

// Changes the vertex count and channels while keeping what both layouts share. Depending on the
// case it drops the block, resizes it in place or copies into a new one. If memory runs out it
// returns false and the object is empty, its old vertices gone.
bool VertexData::Resize(uint32_t vertexCount, uint32_t addChannels, uint32_t removeChannels,
    const VertexStreamsLayout& streams, const ChannelFormatDimension* formats)
{
    // Saved by value because UpdateStreams overwrites the members, and CopyChannels later needs
    // the old layout to read the old block.
    const VertexChannelsLayout oldChannels = m_Channels;
    VertexStreamInfo oldStreams[kMaxVertexStreams];
    std::memcpy(oldStreams, m_Streams, sizeof(oldStreams));
    const uint32_t oldMask = m_CurrentChannels;
    const uint32_t oldCount = m_VertexCount;
    const uint32_t oldSize = m_DataSize;
    uint8_t* oldData = m_Data;
    const bool oldOwned = m_OwnsData;

    UpdateStreams(vertexCount, addChannels, removeChannels, streams, formats);
    // The block goes, but the new channel layout stays, so a later Resize can build on its
    // formats.
    if (vertexCount == 0)
    {
        Deallocate();
        return true;
    }
    // In place is possible only if the layout is unchanged, stream offsets included. With a second
    // stream a new count usually moves that stream, so the data is copied instead. Wrapped memory
    // cannot be reallocated here.
    if (oldData != nullptr && oldOwned && std::memcmp(&oldChannels, &m_Channels, sizeof(m_Channels)) == 0
        && std::memcmp(oldStreams, m_Streams, sizeof(oldStreams)) == 0)
    {
        uint8_t* grown = static_cast<uint8_t*>(ReallocateLabeled(oldData, size_t(m_DataSize) + kSparePaddingBytes, kBlockAlignment,
            kMemVertexData, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__));
        if (grown == nullptr)
        {
            ErrorString(Format("Could not allocate %u bytes of vertex data", m_DataSize));
            Clear();
            return false;
        }
        m_Data = grown;
        // Clears the added part, so new vertices read as zeros just as in a fresh block. The spare
        // bytes move to the new end.
        if (m_DataSize > oldSize)
            std::memset(m_Data + oldSize, 0, size_t(m_DataSize - oldSize) + kSparePaddingBytes);
        return true;
    }
    // The old block is kept aside while the new one is filled.
    m_Data = nullptr;
    // AllocateBlock begins by freeing an owned m_Data. With the pointer cleared first, that does
    // not touch the old block, which is still to be read.
    m_OwnsData = true;
    if (!AllocateBlock(m_DataSize))
    {
        // The member no longer refers to the old block, so Clear would not free it and it has to
        // be released here.
        if (oldData != nullptr && oldOwned)
            FreeLabeled(oldData, kMemVertexData);
        Clear();
        return false;
    }
    if (oldData != nullptr)
    {
        // Limited to the vertices and channels both layouts have; the rest stays zero from the
        // allocation. A channel whose format has changed is converted on the way.
        CopyChannels(std::min(oldCount, vertexCount), oldMask & m_CurrentChannels, oldChannels, oldStreams, oldData,
            m_Channels, m_Streams, m_Data);
        if (oldOwned)
            FreeLabeled(oldData, kMemVertexData);
    }
    return true;
}

// Exchanges the pointers together with their ownership flags, so no vertex is copied and each
// block is still freed by its rightful owner.
void VertexData::Swap(VertexData& other)
{
    std::swap(m_Channels, other.m_Channels);
    std::swap(m_Streams, other.m_Streams);
    std::swap(m_VertexSize, other.m_VertexSize);
    std::swap(m_Data, other.m_Data);
    std::swap(m_CurrentChannels, other.m_CurrentChannels);
    std::swap(m_VertexCount, other.m_VertexCount);
    std::swap(m_DataSize, other.m_DataSize);
    std::swap(m_OwnsData, other.m_OwnsData);
}

// Gives the address of one channel at firstVertex; adding outStride leads to the next vertex. A
// missing channel or block gives null with a stride of 1. firstVertex is not compared with the
// vertex count, so the caller must stay in range.
uint8_t* VertexData::GetChannelStrideIterator(int32_t channel, uint32_t firstVertex, uint32_t& outStride) const
{
    outStride = 1;
    if (m_Data == nullptr || channel < 0 || channel >= kShaderChannelCount || m_Channels.channels[channel].dimension == 0)
        return nullptr;
    const ChannelInfo& info = m_Channels.channels[channel];
    const VertexStreamInfo& stream = m_Streams[info.stream];
    outStride = stream.stride;
    return m_Data + stream.offset + size_t(firstVertex) * stream.stride + info.offset;
}

// Gives the channel only if its stored format matches exactly and it has enough components, so the
// caller can read it without conversion. A mismatch returns null with stride 0.
uint8_t* VertexData::GetChannelIteratorIfFormat(int32_t channel, uint32_t format, int32_t minimumDimension, uint32_t& outStride) const
{
    outStride = 0;
    if (channel < 0 || channel >= kShaderChannelCount)
        return nullptr;
    const ChannelInfo& info = m_Channels.channels[channel];
    if (info.format != format || int32_t(info.dimension) < minimumDimension)
        return nullptr;
    return GetChannelStrideIterator(channel, 0, outStride);
}

// The destination must already have its layout and block, with room for vertexCount vertices, as
// nothing is allocated here. Without a block on either side nothing is copied.
void VertexData::CopyChannelsTo(uint32_t vertexCount, uint32_t channelMask, VertexData& destination) const
{
    CopyChannels(vertexCount, channelMask, m_Channels, m_Streams, m_Data, destination.m_Channels, destination.m_Streams,
        destination.m_Data);
}

void VertexData::SetDefaultChannelValues(uint32_t firstVertex, uint32_t count, uint32_t channelMask)
{
    for (int32_t c = 0; c < kShaderChannelCount; ++c)
    {
        if ((channelMask & (1u << c)) == 0)
            continue;
        uint32_t stride = 0;
        uint8_t* pointer = GetChannelStrideIterator(c, firstVertex, stride);
        if (pointer == nullptr)
            continue;
        const ChannelInfo& info = m_Channels.channels[c];
        // One byte value can fill the whole channel: 0xFF in each colour byte is opaque white, and
        // zero bytes are 0 in the other formats.
        const uint8_t value = info.format == kChannelFormatColor ? 0xFF : 0x00;
        const uint32_t size = ChannelSize(info);
        // The range is cut off at the vertex count, so a count that reaches too far does not write
        // past the channel.
        for (uint32_t v = 0; v < count && firstVertex + v < m_VertexCount; ++v)
            std::memset(pointer + size_t(v) * stride, value, size);
    }
}

// Reverses the bytes of each float and half component in place; single-byte formats have no byte
// order. A second call would undo the first, so it must run once per loaded block.
void VertexData::SwapEndianness()
{
    if (m_Data == nullptr)
        return;
    for (int32_t c = 0; c < kShaderChannelCount; ++c)
    {
        const ChannelInfo& info = m_Channels.channels[c];
        if (info.dimension == 0 || (info.format != kChannelFormatFloat && info.format != kChannelFormatFloat16))
            continue;
        const VertexStreamInfo& stream = m_Streams[info.stream];
        if (stream.stride == 0)
            continue;
        const uint32_t size = GetChannelFormatSize(info.format);
        uint8_t* vertex = m_Data + stream.offset + info.offset;
        for (uint32_t v = 0; v < m_VertexCount; ++v, vertex += stream.stride)
        {
            for (uint32_t k = 0; k < info.dimension; ++k)
                std::reverse(vertex + k * size, vertex + (k + 1) * size);
        }
    }
}

// Presents memory owned by the caller as vertex data with one tightly packed channel. Ten vertices
// of 3 floats give stride 12 and size 120. The memory must outlive this use, since it is neither
// copied nor freed here. An invalid channel leaves the object empty.
void VertexData::WrapSingleChannel(void* data, uint32_t vertexCount, int32_t channel, uint32_t format, uint32_t dimension)
{
    // Releases a block held so far before the pointer is replaced.
    Clear();
    if (channel < 0 || channel >= kShaderChannelCount)
        return;
    ChannelInfo& info = m_Channels.channels[channel];
    info.stream = 0;
    info.offset = 0;
    info.format = static_cast<uint8_t>(format);
    info.dimension = static_cast<uint8_t>(dimension);
    const uint32_t stride = GetChannelFormatSize(format) * dimension;
    m_Streams[0].channelMask = 1u << channel;
    m_Streams[0].offset = 0;
    m_Streams[0].stride = static_cast<uint8_t>(stride);
    m_VertexSize = stride;
    m_CurrentChannels = 1u << channel;
    m_VertexCount = vertexCount;
    m_DataSize = vertexCount * stride;
    m_Data = static_cast<uint8_t*>(data);
    m_OwnsData = false;
}

// The masks name only the channels present now. If UpdateStreams is given this layout with a
// further channel to add, that channel is in no stream and is dropped.
VertexStreamsLayout VertexData::GetStreamsLayout() const
{
    VertexStreamsLayout layout;
    for (int32_t s = 0; s < kMaxVertexStreams; ++s)
        layout.channelMasks[s] = m_Streams[s].channelMask;
    return layout;
}

// Absent channels come out with dimension 0.
void VertexData::GetChannelFormats(ChannelFormatDimension* formats) const
{
    for (int32_t c = 0; c < kShaderChannelCount; ++c)
    {
        formats[c].format = m_Channels.channels[c].format;
        formats[c].dimension = m_Channels.channels[c].dimension;
    }
}

// Rebuilds the layout from a stored channel table of 0, 6 or 8 entries. Stored offsets are not
// used: UpdateStreams recomputes them along with the strides. A false result can leave the members
// half filled, so the caller must clear them.
bool VertexData::ApplyStoredChannels(const std::vector<ChannelInfo>& stored, uint32_t storedMask, uint32_t vertexCount)
{
    m_Channels = VertexChannelsLayout();
    // Without a table only the mask is known. Bits 0 to 4 stay and bit 5 moves to bit 7, so 0x2F
    // becomes 0x8F.
    if (stored.size() == 0)
    {
        // Before the table was stored the tangent was bit 5.
        m_CurrentChannels = (storedMask & 0x1F) | ((storedMask << 2) & 0x80);
    }
    else if (stored.size() == 6)
    {
        // In the six-entry form the first five channels keep their numbers and the sixth is the
        // tangent. Channels 5 and 6 stay empty.
        for (int32_t c = 0; c < 5; ++c)
            m_Channels.channels[c] = stored[c];
        m_Channels.channels[kShaderChannelTangent] = stored[5];
        // A colour in this form always takes 4 one-byte components, whatever dimension was stored,
        // so it counts as 4 bytes in the stride.
        if (m_Channels.channels[kShaderChannelColor].format == kChannelFormatColor && m_Channels.channels[kShaderChannelColor].dimension != 0)
            m_Channels.channels[kShaderChannelColor].dimension = 4;
    }
    else if (stored.size() == 8)
    {
        for (int32_t c = 0; c < 8; ++c)
            m_Channels.channels[c] = stored[c];
    }
    else
    {
        ErrorString("Unknown shader channel count");
        return false;
    }

    VertexStreamsLayout streams = {};
    ChannelFormatDimension formats[kShaderChannelCount];
    uint32_t present = 0;
    for (int32_t c = 0; c < kShaderChannelCount; ++c)
    {
        const ChannelInfo& info = m_Channels.channels[c];
        formats[c] = { info.format, info.dimension };
        // An absent channel is passed over before validation, so its other fields may hold
        // anything.
        if (info.dimension == 0)
            continue;
        // Format, stream and dimension index fixed tables; a value past them is no layout at all.
        if (info.format > kChannelFormatByte || info.stream >= kMaxVertexStreams || info.dimension > 4)
        {
            ErrorString(Format("Vertex data has an invalid channel %d (stream %u, format %u, dimension %u)", c,
                info.stream, info.format, info.dimension));
            return false;
        }
        streams.channelMasks[info.stream] |= 1u << c;
        present |= 1u << c;
    }
    // When the table describes at least one channel it decides alone, and the stored mask plays no
    // part.
    if (present != 0)
    {
        m_CurrentChannels = 0;
        UpdateStreams(vertexCount, present, kAllChannelsMask & ~present, streams, formats);
    }
    else
    {
        // Reached with no table or one whose dimensions are all 0. The channels then come from the
        // mask, in one stream with the default formats.
        const uint32_t mask = m_CurrentChannels;
        m_CurrentChannels = 0;
        UpdateStreams(vertexCount, mask, kAllChannelsMask & ~mask, kVertexStreamsSingle, kDefaultChannelFormats);
    }
    return true;
}

// Stores the mask, count, channel table, block size and raw bytes, in that order. Reading goes
// through local variables first and accepts the bytes only once the layout has been rebuilt and
// its size agrees.
template<class TransferFunction>
void VertexData::Transfer(TransferFunction& transfer)
{
    uint32_t currentChannels = m_CurrentChannels;
    uint32_t vertexCount = m_VertexCount;
    transfer.Transfer(currentChannels, "m_CurrentChannels");
    transfer.Transfer(vertexCount, "m_VertexCount");
    std::vector<ChannelInfo> channels;
    if constexpr (!TransferFunction::IsReading())
        channels.assign(m_Channels.channels, m_Channels.channels + kShaderChannelCount);
    transfer.Transfer(channels, "m_Channels");

    if constexpr (TransferFunction::IsReading())
    {
        uint32_t storedSize = 0;
        transfer.TransferTypeless(&storedSize, "m_DataSize");
        // Drops the previous contents. The mask is set again afterwards because Clear zeroes it
        // and ApplyStoredChannels uses it when the table gives no channels.
        Clear();
        m_CurrentChannels = currentChannels;
        bool accepted = ApplyStoredChannels(channels, currentChannels, vertexCount);
        // The sizes must be equal, not just sufficient: the block is allocated from the computed
        // size, while the number of bytes read into it is the stored one.
        if (accepted && storedSize != m_DataSize)
        {
            ErrorString(Format("Vertex data holds %u bytes where its layout needs %u; it is loaded without vertices",
                storedSize, m_DataSize));
            accepted = false;
        }
        if (accepted && m_DataSize != 0 && !AllocateBlock(m_DataSize))
            accepted = false;
        if (!accepted)
        {
            Clear();
            // The byte block is part of the record even when the layout is refused, so it is still
            // transferred, with no destination.
            transfer.TransferTypelessData(storedSize, nullptr);
            return;
        }
        transfer.TransferTypelessData(storedSize, m_Data);
        // The block is read as untyped bytes, so the transfer cannot swap its values. It is done
        // here, where the channel formats are known.
        if (transfer.ConvertEndianess())
            SwapEndianness();
    }
    else
    {
        // An object with a layout but no block writes size 0, so no bytes are asked of a null
        // pointer.
        uint32_t size = m_Data != nullptr ? m_DataSize : 0;
        transfer.TransferTypeless(&size, "m_DataSize");
        transfer.TransferTypelessData(size, m_Data);
    }
}

// The template body is in this source file, so the transfer types that other code uses must be
// instantiated here.
template void VertexData::Transfer(BinaryWriteTransfer&);
template void VertexData::Transfer(BinaryReadTransfer&);
template void VertexData::Transfer(SwappedBinaryReadTransfer&);
template void VertexData::Transfer(ConvertingReadTransfer&);
template void VertexData::Transfer(TypeTreeTransfer&);
template void VertexData::Transfer(RemapPPtrsTransfer&);
