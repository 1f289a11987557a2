// A block source over blocks already in memory (for example those of a BlockMemoryCacheWriter).
#pragma once

#include "Runtime/Core/Transfer/CacheReaderBase.h"

class MemoryCacherReadBlocks : public CacheReaderBase
{
public:
    // Owns nothing: the blocks must outlive the cacher and hold `length` bytes in all.
    MemoryCacherReadBlocks(const uint8_t* const* blocks, uint64_t length, size_t blockSize);

    bool DirectRead(void* destination, uint64_t position, uint64_t size) override;
    bool LockCacheBlock(int64_t block, const uint8_t*& outStart, const uint8_t*& outEnd) override;
    void UnlockCacheBlock(int64_t) override {}
    size_t GetBlockSize() const override { return m_BlockSize; }
    const char* GetSourceName() const override { return "none"; }
    uint64_t GetLength() const override { return m_Length; }
    const void* GetAddressOfMemory() override;

private:
    const uint8_t* const* m_Blocks;
    uint64_t m_Length;
    size_t m_BlockSize;
};
