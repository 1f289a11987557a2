// A block sink over 256-byte memory blocks, for copying objects in memory.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Core/Memory/LabelAllocator.h"
#include "Runtime/Core/Transfer/CacheWriterBase.h"

class BlockMemoryCacheWriter : public CacheWriterBase
{
public:
    enum { kBlockSize = 256 };

    explicit BlockMemoryCacheWriter(MemLabelId label);
    ~BlockMemoryCacheWriter() override;

    // Records the size and keeps (size / 256) + 1 blocks.
    bool CompleteWriting(uint64_t size) override;
    // Grows the block list to include the block.
    bool LockCacheBlock(int64_t block, uint8_t*& outStart, uint8_t*& outEnd) override;
    void UnlockCacheBlock(int64_t block) override;
    size_t GetBlockSize() const override { return kBlockSize; }
    const char* GetSourceName() const override { return "MemoryStream"; }
    // The completed size.
    uint64_t GetLength() const override { return m_Size; }
    void* GetAddressOfMemory() override;

    // The blocks, for a MemoryCacherReadBlocks over what was written.
    uint8_t* const* GetBlocks() const { return m_Blocks.data(); }
    size_t GetBlockCount() const { return m_Blocks.size(); }

private:
    typedef std::vector<uint8_t*, LabelAllocator<uint8_t*, kMemSerialization>> BlockList;

    BlockList m_Blocks;
    MemLabelId m_Label;
    uint64_t m_Size;
    int32_t m_LockCount;
};
