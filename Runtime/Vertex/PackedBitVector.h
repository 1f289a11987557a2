// Bit-packed sequences of floats, unsigned integers and unit quaternions: item i takes bits i*b to
// i*b+b-1 of the byte stream, least significant bit first. They store the compressed mesh and the
// compressed rotation curves. The byte stream is never byte-swapped; only the counts, range and start
// are, in big-endian data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class PackedBitVectorFloat
{
public:
    // chunkCount chunks of itemsPerChunk floats, chunk c at chunkStride * c bytes after data. With
    // adjustBitSize the bit count grows (or shrinks) by ceil(log2(range)); below 0 it becomes 0.
    void Pack(const float* data, uint32_t itemsPerChunk, uint32_t chunkStride, uint32_t chunkCount, int32_t bitSize, bool adjustBitSize);
    // Writes chunkCount chunks (-1: every item) from item startItem on; items past the end are not
    // written. Returns the number of items written.
    uint32_t Unpack(float* dest, uint32_t itemsPerChunk, uint32_t chunkStride, uint32_t startItem, int32_t chunkCount) const;

    uint32_t GetItemCount() const { return m_NumItems; }
    float GetRange() const { return m_Range; }
    float GetStart() const { return m_Start; }
    uint32_t GetBitSize() const { return m_BitSize; }
    const std::vector<uint8_t>& GetData() const { return m_Data; }
    bool IsEmpty() const { return m_NumItems == 0; }
    void Clear();

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
    static const char* GetTypeString() { return "PackedBitVector"; }

private:
    uint32_t m_NumItems = 0;
    float m_Range = 0.0f;
    float m_Start = 0.0f;
    uint8_t m_BitSize = 0;
    std::vector<uint8_t> m_Data;
};

class PackedBitVectorInt
{
public:
    // The bit count is the significant bits of the largest value.
    void Pack(const uint32_t* values, uint32_t count);
    void Pack(const uint16_t* values, uint32_t count);
    // Writes GetItemCount values.
    void Unpack(uint32_t* dest) const;
    void Unpack(uint16_t* dest) const;

    uint32_t GetItemCount() const { return m_NumItems; }
    uint32_t GetBitSize() const { return m_BitSize; }
    const std::vector<uint8_t>& GetData() const { return m_Data; }
    bool IsEmpty() const { return m_NumItems == 0; }
    void Clear();

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
    static const char* GetTypeString() { return "PackedBitVector"; }

private:
    template<class T>
    void PackValues(const T* values, uint32_t count);

    uint32_t m_NumItems = 0;
    uint8_t m_BitSize = 0;
    std::vector<uint8_t> m_Data;
};

// Unit quaternions (x, y, z, w) in 32 bits each: a 3-bit header (index of the largest component, 4
// when it is negative), then the other three components in 9, 10 and 10 bits.
class PackedBitVectorQuat
{
public:
    void Pack(const float* quaternions, uint32_t count);
    void Unpack(float* dest) const;

    uint32_t GetItemCount() const { return m_NumItems; }
    const std::vector<uint8_t>& GetData() const { return m_Data; }
    void Clear();

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
    static const char* GetTypeString() { return "PackedBitVector"; }

private:
    uint32_t m_NumItems = 0;
    std::vector<uint8_t> m_Data;
};
