// Packing and unpacking of the three bit-vector kinds, with their stored forms.
#include "Runtime/Vertex/PackedBitVector.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"

namespace
{
    // Clamped to [0, 1]; NaN (a NaN or infinite input) becomes 0, so the code conversion is defined.
    inline float ClampUnit(float t)
    {
        return t > 0.0f ? (t < 1.0f ? t : 1.0f) : 0.0f;
    }

    uint32_t MaxCode(uint32_t bits)
    {
        // The 32-bit width has its own case because shifting a 32-bit value by 32 is undefined. 9
        // bits give 511, 0 bits give 0.
        return bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1u;
    }

    // The product is taken in 64 bits, since 2^30 items of 32 bits already overflow a 32-bit one.
    // A partly used last byte counts whole: 3 items of 5 bits are 15 bits, so 2 bytes.
    size_t PackedByteCount(uint32_t count, uint32_t bits)
    {
        return static_cast<size_t>((uint64_t(count) * bits + 7) / 8);
    }

    // Appends codes one after another, each starting at the bit where the last one ended. It only
    // ORs bits in and never grows the vector, so the vector must already have its full size and be
    // zeroed.
    class BitWriter
    {
    public:
        explicit BitWriter(std::vector<uint8_t>& data) : m_Data(data) {}
        void Put(uint32_t value, uint32_t bits)
        {
            // Each pass fills what is left of the current byte, low bits of the value first.
            // Writing 22 (binary 10110) in 5 bits at position 6 puts the low 10 into bits 6 and 7,
            // then the remaining 101 into bits 0 to 2 of the next byte.
            for (uint32_t written = 0; written < bits;)
            {
                const size_t byte = static_cast<size_t>(m_Position >> 3);
                const uint32_t shift = static_cast<uint32_t>(m_Position & 7);
                const uint32_t take = std::min(8 - shift, bits - written);
                const uint32_t part = (value >> written) & ((1u << take) - 1u);
                m_Data[byte] = static_cast<uint8_t>(m_Data[byte] | (part << shift));
                written += take;
                m_Position += take;
            }
        }

    private:
        std::vector<uint8_t>& m_Data;
        uint64_t m_Position = 0;
    };

    // The mirror of BitWriter, with the same low-bits-first order. It can start at any bit, which
    // lets a float vector be decoded from an item in the middle.
    class BitReader
    {
    public:
        BitReader(const std::vector<uint8_t>& data, uint64_t position) : m_Data(data), m_Position(position) {}
        uint32_t Get(uint32_t bits)
        {
            uint32_t value = 0;
            for (uint32_t read = 0; read < bits;)
            {
                const size_t byte = static_cast<size_t>(m_Position >> 3);
                const uint32_t shift = static_cast<uint32_t>(m_Position & 7);
                const uint32_t take = std::min(8 - shift, bits - read);
                // Bits past the end of the data read as 0, so a short vector gives zero codes
                // instead of an access outside the buffer.
                const uint32_t part = byte < m_Data.size() ? (uint32_t(m_Data[byte]) >> shift) & ((1u << take) - 1u) : 0;
                value |= part << read;
                read += take;
                m_Position += take;
            }
            return value;
        }

    private:
        const std::vector<uint8_t>& m_Data;
        uint64_t m_Position;
    };

    // A stored vector whose bit size or byte count cannot describe its items reads as empty.
    bool CheckStoredVector(uint32_t numItems, uint32_t bitSize, size_t byteCount)
    {
        // The width is stored in a byte and could be as high as 255, but BitReader assembles a
        // code in 32 bits and would shift too far beyond that.
        if (bitSize > 32)
        {
            ErrorString(Format("Packed bit vector has %u bits per item; it is read as empty", bitSize));
            return false;
        }
        // Only too few bytes are refused. Surplus bytes pass and are simply not decoded.
        if (byteCount < PackedByteCount(numItems, bitSize))
        {
            ErrorString(Format("Packed bit vector of %u items at %u bits holds only %zu bytes; it is read as empty", numItems,
                bitSize, byteCount));
            return false;
        }
        return true;
    }
}

void PackedBitVectorFloat::Clear()
{
    m_NumItems = 0;
    m_Range = 0.0f;
    m_Start = 0.0f;
    m_BitSize = 0;
    m_Data.clear();
}

// Works in two passes: the first finds the minimum and range, the second stores each value as the
// nearest of the evenly spaced codes between them. With 8 bits and values from 1 to 3, the value 2
// gives 255 * 0.5 + 0.5, so code 128, which Unpack returns as about 2.004.
void PackedBitVectorFloat::Pack(const float* data, uint32_t itemsPerChunk, uint32_t chunkStride, uint32_t chunkCount,
    int32_t bitSize, bool adjustBitSize)
{
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(data);
    // The stride is in bytes, so the floats can sit inside larger interleaved vertices. The copy
    // through memcpy also works where they are not aligned.
    auto item = [&](uint32_t chunk, uint32_t k) {
        float value;
        std::memcpy(&value, bytes + size_t(chunk) * chunkStride + size_t(k) * sizeof(float), sizeof(float));
        return value;
    };
    // Starting from the opposite infinities lets the first number set both bounds. A NaN fails
    // both comparisons and leaves them alone.
    float minimum = std::numeric_limits<float>::infinity();
    float maximum = -std::numeric_limits<float>::infinity();
    for (uint32_t c = 0; c < chunkCount; ++c)
    {
        for (uint32_t k = 0; k < itemsPerChunk; ++k)
        {
            const float value = item(c, k);
            if (value < minimum)
                minimum = value;
            if (value > maximum)
                maximum = value;
        }
    }
    m_NumItems = itemsPerChunk * chunkCount;
    m_Range = m_NumItems != 0 ? maximum - minimum : 0.0f;
    m_Start = m_NumItems != 0 ? minimum : 0.0f;
    // Keeps the precision near 2^-bitSize whatever the range. For 10 bits and a range of 6, log2
    // is about 2.58, so 3 bits are added and the step is 6 / 8191, just under 1/1024.
    if (m_Range > 0.0f && adjustBitSize)
        bitSize += static_cast<int32_t>(std::ceil(std::log2(m_Range)));
    // A range below 2^-bits would ask for fewer than 0 bits; 0 bits decode every item as the minimum.
    bitSize = std::clamp(bitSize, 0, 32);
    // Equal values need no codes at all: the start alone describes them, and Unpack returns it for
    // each item.
    if (m_NumItems == 0 || !(minimum != maximum))
        bitSize = 0;
    m_BitSize = static_cast<uint8_t>(bitSize);
    m_Data.assign(PackedByteCount(m_NumItems, m_BitSize), 0);
    if (m_BitSize == 0)
        return;
    const float scale = m_Range > 0.0f ? 1.0f / m_Range : 0.0f;
    const float maxCode = static_cast<float>(MaxCode(m_BitSize));
    BitWriter writer(m_Data);
    for (uint32_t c = 0; c < chunkCount; ++c)
    {
        for (uint32_t k = 0; k < itemsPerChunk; ++k)
        {
            const float t = ClampUnit((item(c, k) - m_Start) * scale);
            const float rounded = std::floor(maxCode * t + 0.5f);
            // 2^32 - 1 rounds up to 2^32 in single precision; the largest code is its own bound.
            const uint32_t code = rounded >= 4294967295.0f ? MaxCode(m_BitSize) : static_cast<uint32_t>(rounded);
            // At 25 bits maxCode has itself been rounded up to 2^25, so the maximum value would
            // get a code one bit too wide. The bound keeps it inside its own bits.
            writer.Put(std::min(code, MaxCode(m_BitSize)), m_BitSize);
        }
    }
}

uint32_t PackedBitVectorFloat::Unpack(float* dest, uint32_t itemsPerChunk, uint32_t chunkStride, uint32_t startItem, int32_t chunkCount) const
{
    // Also keeps the division below from dividing by zero.
    if (itemsPerChunk == 0)
        return 0;
    // A negative count means whole chunks only, so 10 items in chunks of 3 write 9. It is taken
    // from the full item count, and the test in the loop ends the work early when startItem is not
    // 0.
    const uint32_t chunks = chunkCount < 0 ? m_NumItems / itemsPerChunk : static_cast<uint32_t>(chunkCount);
    // Double precision holds 32-bit codes exactly, which a float could not.
    const double divisor = static_cast<double>(MaxCode(m_BitSize));
    // With 0 bits the divisor is 0, so the division is avoided. The code is then 0 for each item
    // and the step adds nothing for a finite range.
    const double step = m_BitSize == 0 ? static_cast<double>(m_Range) : static_cast<double>(m_Range) / divisor;
    BitReader reader(m_Data, uint64_t(startItem) * m_BitSize);
    uint8_t* bytes = reinterpret_cast<uint8_t*>(dest);
    uint32_t written = 0;
    for (uint32_t c = 0; c < chunks; ++c)
    {
        for (uint32_t k = 0; k < itemsPerChunk; ++k)
        {
            // The sum is 64-bit so that a startItem near 2^32 cannot wrap round and pass the test.
            if (uint64_t(startItem) + written >= m_NumItems)
                return written;
            const uint32_t code = m_BitSize == 0 ? 0 : reader.Get(m_BitSize);
            const float value = static_cast<float>(step * code + static_cast<double>(m_Start));
            std::memcpy(bytes + size_t(c) * chunkStride + size_t(k) * sizeof(float), &value, sizeof(float));
            ++written;
        }
    }
    return written;
}

template<class TransferFunction>
void PackedBitVectorFloat::Transfer(TransferFunction& transfer)
{
    // The order of the fields and the alignment after the bytes and after the bit size are part of
    // the stored form, so data already written depends on them.
    transfer.Transfer(m_NumItems, "m_NumItems");
    transfer.Transfer(m_Range, "m_Range");
    transfer.Transfer(m_Start, "m_Start");
    transfer.Transfer(m_Data, "m_Data");
    transfer.Align();
    transfer.Transfer(m_BitSize, "m_BitSize");
    transfer.Align();
    if constexpr (TransferFunction::IsReading())
    {
        // A refused vector is emptied as a whole, so the getters and Unpack agree that there are
        // no items.
        if (!CheckStoredVector(m_NumItems, m_BitSize, m_Data.size()))
            Clear();
    }
}

void PackedBitVectorInt::Clear()
{
    m_NumItems = 0;
    m_BitSize = 0;
    m_Data.clear();
}

template<class T>
void PackedBitVectorInt::PackValues(const T* values, uint32_t count)
{
    uint32_t maximum = 0;
    for (uint32_t i = 0; i < count; ++i)
        maximum = std::max<uint32_t>(maximum, values[i]);
    uint32_t bits = 0;
    // Counts the significant bits: a maximum of 5 gives 3, a maximum of 300 gives 9. Testing bits
    // < 32 first keeps the shift defined when the maximum uses the top bit. If every value is 0
    // the width is 0 and only the count is stored.
    while (bits < 32 && (maximum >> bits) != 0)
        ++bits;
    m_NumItems = count;
    m_BitSize = static_cast<uint8_t>(bits);
    m_Data.assign(PackedByteCount(count, bits), 0);
    if (bits == 0)
        return;
    BitWriter writer(m_Data);
    for (uint32_t i = 0; i < count; ++i)
        writer.Put(static_cast<uint32_t>(values[i]) & MaxCode(bits), bits);
}

void PackedBitVectorInt::Pack(const uint32_t* values, uint32_t count)
{
    PackValues(values, count);
}

void PackedBitVectorInt::Pack(const uint16_t* values, uint32_t count)
{
    PackValues(values, count);
}

void PackedBitVectorInt::Unpack(uint32_t* dest) const
{
    BitReader reader(m_Data, 0);
    for (uint32_t i = 0; i < m_NumItems; ++i)
        dest[i] = m_BitSize == 0 ? 0 : reader.Get(m_BitSize);
}

void PackedBitVectorInt::Unpack(uint16_t* dest) const
{
    BitReader reader(m_Data, 0);
    const uint32_t bits = m_BitSize;
    // The stored width may exceed 16 bits, since the values could have been packed from 32-bit
    // ones. Only the low 16 bits are kept then, so 70000 comes back as 4464.
    for (uint32_t i = 0; i < m_NumItems; ++i)
        dest[i] = static_cast<uint16_t>(bits == 0 ? 0 : reader.Get(bits) & 0xFFFFu);
}

template<class TransferFunction>
void PackedBitVectorInt::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_NumItems, "m_NumItems");
    transfer.Transfer(m_Data, "m_Data");
    transfer.Align();
    transfer.Transfer(m_BitSize, "m_BitSize");
    transfer.Align();
    if constexpr (TransferFunction::IsReading())
    {
        if (!CheckStoredVector(m_NumItems, m_BitSize, m_Data.size()))
            Clear();
    }
}

void PackedBitVectorQuat::Clear()
{
    m_NumItems = 0;
    m_Data.clear();
}

// The largest component is left out because the unit length determines its size. The fields add up
// to 3 + 9 + 10 + 10 = 32 bits, so each quaternion fills exactly 4 bytes. The input has to be
// normalised, or Unpack gives a different largest component.
void PackedBitVectorQuat::Pack(const float* quaternions, uint32_t count)
{
    m_NumItems = count;
    m_Data.assign(size_t(count) * 4, 0);
    BitWriter writer(m_Data);
    for (uint32_t i = 0; i < count; ++i)
    {
        const float* q = quaternions + size_t(i) * 4;
        uint32_t largest = 0;
        for (uint32_t k = 1; k < 4; ++k)
        {
            // The strict comparison keeps the lowest index on a tie.
            if (std::fabs(q[k]) > std::fabs(q[largest]))
                largest = k;
        }
        // The sign has to be kept because Unpack gets the component from a square root. For (0, 0,
        // 0, -1) the header is 3 | 4 = 7.
        writer.Put(largest | (q[largest] < 0.0f ? 4u : 0u), 3);
        for (uint32_t k = 0; k < 4; ++k)
        {
            if (k == largest)
                continue;
            // The component cyclically after the largest gets the 9 bits: x when w is largest, z
            // when y is. Unpack repeats this rule, and the two must change together.
            const uint32_t bits = k == (largest + 1) % 4 ? 9u : 10u;
            const float t = ClampUnit((q[k] + 1.0f) * 0.5f);
            // The code is truncated, not rounded: a 10-bit 0 becomes 511.5, stored as 511, and
            // decodes to about -0.001.
            writer.Put(static_cast<uint32_t>(static_cast<float>(MaxCode(bits)) * t), bits);
        }
    }
}

void PackedBitVectorQuat::Unpack(float* dest) const
{
    BitReader reader(m_Data, 0);
    for (uint32_t i = 0; i < m_NumItems; ++i)
    {
        float* q = dest + size_t(i) * 4;
        const uint32_t header = reader.Get(3);
        const uint32_t largest = header & 3u;
        float sum = 0.0f;
        for (uint32_t k = 0; k < 4; ++k)
        {
            if (k == largest)
                continue;
            const uint32_t bits = k == (largest + 1) % 4 ? 9u : 10u;
            const uint32_t code = reader.Get(bits);
            q[k] = static_cast<float>(code / (static_cast<double>(MaxCode(bits)) * 0.5) - 1.0);
            sum += q[k] * q[k];
        }
        // Arbitrary stored codes can make the three squares add up to more than 1. The largest
        // component then becomes 0 instead of the NaN a negative square root would give.
        const float rest = 1.0f - sum;
        q[largest] = rest > 0.0f ? std::sqrt(rest) : 0.0f;
        if ((header & 4u) != 0)
            q[largest] = -q[largest];
    }
}

template<class TransferFunction>
void PackedBitVectorQuat::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_NumItems, "m_NumItems");
    transfer.Transfer(m_Data, "m_Data");
    transfer.Align();
    if constexpr (TransferFunction::IsReading())
    {
        // The width is fixed at 4 bytes an item, so only the byte count is checked, in 64 bits so
        // that a huge item count cannot wrap.
        if (uint64_t(m_Data.size()) < uint64_t(m_NumItems) * 4)
        {
            ErrorString(Format("Packed quaternions: %u items need %llu bytes, %zu are stored; they are read as empty", m_NumItems,
                static_cast<unsigned long long>(uint64_t(m_NumItems) * 4), m_Data.size()));
            Clear();
        }
    }
}

// The Transfer templates are defined in this source file, so each transfer type used elsewhere has
// to be instantiated here or the program does not link.
#define ORVIX_PACKED_TRANSFERS(Class)                        \
    template void Class::Transfer(BinaryWriteTransfer&);      \
    template void Class::Transfer(BinaryReadTransfer&);       \
    template void Class::Transfer(SwappedBinaryReadTransfer&); \
    template void Class::Transfer(ConvertingReadTransfer&);   \
    template void Class::Transfer(TypeTreeTransfer&);         \
    template void Class::Transfer(RemapPPtrsTransfer&);
ORVIX_PACKED_TRANSFERS(PackedBitVectorFloat)
ORVIX_PACKED_TRANSFERS(PackedBitVectorInt)
ORVIX_PACKED_TRANSFERS(PackedBitVectorQuat)
