// Block-table memory file data.
#include "Runtime/Files/MultiBlocksMemoryFileData.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Memory/MemoryMacros.h"

namespace
{
    // Table entries allotted up front: the first 64 blocks, 512 KB at the default block size of
    // 8192, can be added without reallocating the table.
    const uint64_t kReservedBlocks = 64;
}

MultiBlocksMemoryFileData::MultiBlocksMemoryFileData(MemLabelId label, uint64_t blockSize)
    : MemoryFileData(label)
    , m_BlockSize(blockSize != 0 ? blockSize : uint64_t(kDefaultBlockSize))
    , m_Blocks(nullptr)
    , m_BlockCount(0)
    , m_BlockCapacity(0)
    , m_FileSize(0)
{
    GrowTable(kReservedBlocks);
    // GrowTable has set the count to 64; putting it back to zero keeps only the capacity. If the
    // allocation failed, the table stays null and a later GrowTable tries again.
    m_BlockCount = 0;
}

MultiBlocksMemoryFileData::~MultiBlocksMemoryFileData()
{
    for (uint64_t i = 0; i < m_BlockCount; ++i)
    {
        if (m_Blocks[i] != nullptr)
            FreeLabeled(m_Blocks[i], m_Label);
    }
    if (m_Blocks != nullptr)
        FreeLabeled(m_Blocks, m_Label);
}

// Makes at least count entries valid, the new ones null, and never shrinks the table. On false the
// table and its count are unchanged. Callers other than the constructor hold m_Mutex.
bool MultiBlocksMemoryFileData::GrowTable(uint64_t count)
{
    if (count <= m_BlockCount)
        return true;
    if (count > m_BlockCapacity)
    {
        // Doubling keeps table growth rare: with 64 entries, a request for 65 makes room for 128.
        // When the doubled table would be too large to address, the exact count is tried.
        uint64_t capacity = std::max(count, m_BlockCapacity * 2);
        if (capacity > uint64_t(SIZE_MAX) / sizeof(uint8_t*))
            capacity = count;
        if (capacity > uint64_t(SIZE_MAX) / sizeof(uint8_t*))
            return false;
        const size_t bytes = size_t(capacity) * sizeof(uint8_t*);
        void* grown = m_Blocks == nullptr
            ? AllocateLabeled(bytes, 16, m_Label, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__)
            : ReallocateLabeled(m_Blocks, bytes, 16, m_Label, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
        if (grown == nullptr)
            return false;
        m_Blocks = static_cast<uint8_t**>(grown);
        m_BlockCapacity = capacity;
    }
    for (uint64_t i = m_BlockCount; i < count; ++i)
        m_Blocks[i] = nullptr;
    m_BlockCount = count;
    return true;
}

// The block must be below m_BlockCount, so GrowTable comes first. Null means out of memory, and
// the entry stays null for a later try.
uint8_t* MultiBlocksMemoryFileData::GetOrAllocateBlock(uint64_t block)
{
    if (m_Blocks[block] == nullptr)
    {
        void* bytes = AllocateLabeled(size_t(m_BlockSize), 16, m_Label, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
        if (bytes == nullptr)
            return nullptr;
        // Bytes of a block not yet written are part of the file when a later write skips them.
        std::memset(bytes, 0, size_t(m_BlockSize));
        m_Blocks[block] = static_cast<uint8_t*>(bytes);
    }
    return m_Blocks[block];
}

// Every return leaves m_Mutex locked, null ones included, so each call needs its UnlockData. Up to
// one block, the pointer is the block itself and changes reach the file; beyond that, changes to
// the copy are dropped.
void* MultiBlocksMemoryFileData::LockData()
{
    m_Mutex.Lock();
    if (m_FileSize == 0)
        return nullptr;
    if (m_FileSize <= m_BlockSize)
    {
        // A file that was only sized, never written, has no first block yet.
        if (!GrowTable(1))
            return nullptr;
        return GetOrAllocateBlock(0);
    }
    if (m_FileSize > uint64_t(SIZE_MAX))
        return nullptr;
    void* copy = AllocateLabeled(size_t(m_FileSize), 16, m_Label, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
    // Read locks m_Mutex again on this thread, so the mutex has to be recursive.
    if (copy != nullptr)
        Read(0, m_FileSize, copy);
    return copy;
}

void MultiBlocksMemoryFileData::UnlockData(void* pointer)
{
    // Only a pointer other than block 0 is a copy to free. The count is tested first because a
    // file only sized can be copied out with an empty table.
    if (pointer != nullptr && (m_BlockCount == 0 || pointer != m_Blocks[0]))
        FreeLabeled(pointer, m_Label);
    m_Mutex.Unlock();
}

uint64_t MultiBlocksMemoryFileData::Read(uint64_t offset, uint64_t size, void* destination)
{
    Mutex::AutoLock lock(m_Mutex);
    if (offset >= m_FileSize)
        return 0;
    const uint64_t count = std::min(size, m_FileSize - offset);
    uint8_t* out = static_cast<uint8_t*>(destination);
    uint64_t done = 0;
    while (done < count)
    {
        const uint64_t position = offset + done;
        const uint64_t block = position / m_BlockSize;
        const uint64_t inBlock = position % m_BlockSize;
        // Stops at the block's end: with 8192-byte blocks, 500 bytes from offset 8000 take 192
        // from block 0, then 308 from the start of block 1.
        const uint64_t piece = std::min(count - done, m_BlockSize - inBlock);
        // A block never written, or beyond the table of a file only sized larger, holds zeros.
        if (block < m_BlockCount && m_Blocks[block] != nullptr)
            std::memcpy(out + done, m_Blocks[block] + inBlock, size_t(piece));
        else
            std::memset(out + done, 0, size_t(piece));
        done += piece;
    }
    return count;
}

uint64_t MultiBlocksMemoryFileData::Write(uint64_t offset, uint64_t size, const void* source)
{
    Mutex::AutoLock lock(m_Mutex);
    if (size == 0 || size > UINT64_MAX - offset)
        return 0;
    // A write ending exactly on a block boundary also adds the next entry, left null: with
    // 8192-byte blocks, 8192 bytes at offset 0 give two entries and one block.
    if (!GrowTable((offset + size) / m_BlockSize + 1))
        return 0;
    const uint8_t* in = static_cast<const uint8_t*>(source);
    uint64_t done = 0;
    while (done < size)
    {
        const uint64_t position = offset + done;
        const uint64_t block = position / m_BlockSize;
        const uint64_t inBlock = position % m_BlockSize;
        const uint64_t piece = std::min(size - done, m_BlockSize - inBlock);
        uint8_t* bytes = GetOrAllocateBlock(block);
        if (bytes == nullptr)
            break;
        std::memcpy(bytes + inBlock, in + done, size_t(piece));
        done += piece;
    }
    // After a failed first block, offset alone must not lengthen the file; after a later failure,
    // the pieces already copied still count.
    if (done != 0)
        m_FileSize = std::max(m_FileSize, offset + done);
    return done;
}

bool MultiBlocksMemoryFileData::SetSize(uint64_t size)
{
    Mutex::AutoLock lock(m_Mutex);
    // Blocks needed, rounded up without a sum that could overflow: 10000 bytes in blocks of 8192
    // keep 2, and the tail below is 1808. Growing adds no entries, since Read supplies the zeros.
    const uint64_t keep = size / m_BlockSize + (size % m_BlockSize != 0 ? 1 : 0);
    for (uint64_t i = keep; i < m_BlockCount; ++i)
    {
        if (m_Blocks[i] != nullptr)
            FreeLabeled(m_Blocks[i], m_Label);
        m_Blocks[i] = nullptr;
    }
    if (keep < m_BlockCount)
        m_BlockCount = keep;
    // The cut-off tail of the last kept block must not come back if the file grows again.
    const uint64_t tail = size % m_BlockSize;
    // A nonzero tail means keep is at least 1, so keep - 1 cannot wrap.
    if (size < m_FileSize && tail != 0 && keep - 1 < m_BlockCount && m_Blocks[keep - 1] != nullptr)
        std::memset(m_Blocks[keep - 1] + tail, 0, size_t(m_BlockSize - tail));
    m_FileSize = size;
    return true;
}

uint64_t MultiBlocksMemoryFileData::Size()
{
    Mutex::AutoLock lock(m_Mutex);
    return m_FileSize;
}

uint64_t MultiBlocksMemoryFileData::GetBlockCount()
{
    Mutex::AutoLock lock(m_Mutex);
    return m_BlockCount;
}

bool MultiBlocksMemoryFileData::IsBlockAllocated(uint64_t block)
{
    Mutex::AutoLock lock(m_Mutex);
    return block < m_BlockCount && m_Blocks[block] != nullptr;
}
