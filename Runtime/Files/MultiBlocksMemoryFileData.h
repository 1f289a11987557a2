// Memory file data in fixed blocks, so a growing file never moves the bytes it already holds.
#pragma once

#include <cstdint>

#include "Runtime/Files/MemoryFileData.h"

class MultiBlocksMemoryFileData : public MemoryFileData
{
public:
    enum { kDefaultBlockSize = 8192 };

    explicit MultiBlocksMemoryFileData(MemLabelId label, uint64_t blockSize = kDefaultBlockSize);

    // A file of more than one block is handed out as a contiguous copy, freed again by UnlockData.
    void* LockData() override;
    void UnlockData(void* pointer) override;
    // Blocks never written read as zeros.
    uint64_t Read(uint64_t offset, uint64_t size, void* destination) override;
    // Allocates each missing block when it is first written.
    uint64_t Write(uint64_t offset, uint64_t size, const void* source) override;
    // Frees the blocks wholly beyond the new size.
    bool SetSize(uint64_t size) override;
    uint64_t Size() override;

    uint64_t GetBlockSize() const { return m_BlockSize; }
    // Entries of the block table, allocated or not.
    uint64_t GetBlockCount();
    bool IsBlockAllocated(uint64_t block);

protected:
    ~MultiBlocksMemoryFileData() override;

private:
    bool GrowTable(uint64_t count);
    uint8_t* GetOrAllocateBlock(uint64_t block);

    uint64_t m_BlockSize;
    uint8_t** m_Blocks;
    uint64_t m_BlockCount;
    uint64_t m_BlockCapacity;
    uint64_t m_FileSize;
};
