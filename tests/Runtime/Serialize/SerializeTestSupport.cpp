// Block cutting and written-byte collection of the serialization tests.
#include "tests/Runtime/Serialize/SerializeTestSupport.h"

#include <algorithm>
#include <cstring>

namespace
{
    std::vector<const uint8_t*> PointersOf(const std::vector<std::vector<uint8_t>>& storage)
    {
        std::vector<const uint8_t*> pointers;
        for (const std::vector<uint8_t>& block : storage)
            pointers.push_back(block.data());
        return pointers;
    }

    std::vector<std::vector<uint8_t>> Cut(const std::vector<uint8_t>& bytes, size_t blockSize)
    {
        std::vector<std::vector<uint8_t>> blocks;
        for (size_t at = 0; at < bytes.size(); at += blockSize)
        {
            // Every block gets its full size, so a read past the valid bytes would show as garbage
            // rather than crash quietly.
            std::vector<uint8_t> block(blockSize, 0xCD);
            std::copy(bytes.begin() + at, bytes.begin() + std::min(bytes.size(), at + blockSize), block.begin());
            blocks.push_back(std::move(block));
        }
        return blocks;
    }
}

ByteBlocks::ByteBlocks(const std::vector<uint8_t>& bytes, size_t blockSize)
    : m_Storage(Cut(bytes, blockSize))
    , m_Pointers(PointersOf(m_Storage))
    , m_Cacher(m_Pointers.data(), bytes.size(), blockSize)
{
}

std::vector<uint8_t> PatternBytes(size_t size, uint32_t seed)
{
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>((i * 131 + (i >> 8) * 7 + seed * 29) & 0xFF);
    return bytes;
}
