// Serving memory blocks in place.
#include "Runtime/Core/Transfer/MemoryCacherReadBlocks.h"

#include <algorithm>

MemoryCacherReadBlocks::MemoryCacherReadBlocks(const uint8_t* const* blocks, uint64_t length, size_t blockSize)
    : m_Blocks(blocks)
    , m_Length(length)
    , m_BlockSize(blockSize)
{
}

bool MemoryCacherReadBlocks::DirectRead(void* destination, uint64_t position, uint64_t size)
{
    return ReadThroughBlocks(*this, destination, position, size);
}

bool MemoryCacherReadBlocks::LockCacheBlock(int64_t block, const uint8_t*& outStart, const uint8_t*& outEnd)
{
    if (block < 0 || m_BlockSize == 0)
        return false;
    const uint64_t begin = static_cast<uint64_t>(block) * m_BlockSize;
    // Blocks at or past the end exist only as empty ranges; there is no pointer for them.
    if (begin >= m_Length)
    {
        outStart = outEnd = nullptr;
        return true;
    }
    outStart = m_Blocks[block];
    outEnd = outStart + std::min<uint64_t>(m_BlockSize, m_Length - begin);
    return true;
}

const void* MemoryCacherReadBlocks::GetAddressOfMemory()
{
    return m_Length != 0 ? m_Blocks[0] : nullptr;
}
