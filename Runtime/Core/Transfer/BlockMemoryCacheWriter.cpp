// The 256-byte block list of the in-memory block sink.
#include "Runtime/Core/Transfer/BlockMemoryCacheWriter.h"

#include "Runtime/Core/Logging/LogAssert.h"

BlockMemoryCacheWriter::BlockMemoryCacheWriter(MemLabelId label)
    : m_Label(label)
    , m_Size(0)
    , m_LockCount(0)
{
}

BlockMemoryCacheWriter::~BlockMemoryCacheWriter()
{
    for (uint8_t* block : m_Blocks)
        FreeLabeled(block, m_Label);
}

bool BlockMemoryCacheWriter::CompleteWriting(uint64_t size)
{
    m_Size = size;
    const size_t keep = static_cast<size_t>(size / kBlockSize) + 1;
    while (m_Blocks.size() > keep)
    {
        FreeLabeled(m_Blocks.back(), m_Label);
        m_Blocks.pop_back();
    }
    return true;
}

bool BlockMemoryCacheWriter::LockCacheBlock(int64_t block, uint8_t*& outStart, uint8_t*& outEnd)
{
    if (block < 0)
        return false;
    while (m_Blocks.size() <= static_cast<uint64_t>(block))
    {
        uint8_t* memory = static_cast<uint8_t*>(AllocateLabeled(kBlockSize, 16, m_Label, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__));
        if (memory == nullptr)
            return false;
        m_Blocks.push_back(memory);
    }
    ++m_LockCount;
    outStart = m_Blocks[static_cast<size_t>(block)];
    outEnd = outStart + kBlockSize;
    return true;
}

void BlockMemoryCacheWriter::UnlockCacheBlock(int64_t)
{
    --m_LockCount;
}

void* BlockMemoryCacheWriter::GetAddressOfMemory()
{
    ErrorString("GetAddressOfMemory called on CacheWriterBase which does not support it");
    return nullptr;
}
