// The block-crossing paths of the cached writer.
#include "Runtime/Core/Transfer/CachedWriter.h"

#include <algorithm>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Transfer/CacheWriterBase.h"

CachedWriter::CachedWriter()
    : m_Cursor(nullptr)
    , m_BlockStart(nullptr)
    , m_BlockEnd(nullptr)
    , m_BlockIndex(-1)
    , m_Cacher(nullptr)
    , m_BlockSize(0)
    , m_Locked(false)
    , m_Failed(false)
{
}

CachedWriter::~CachedWriter()
{
    if (m_Locked)
        m_Cacher->UnlockCacheBlock(m_BlockIndex);
}

void CachedWriter::InitWrite(CacheWriterBase& cacher)
{
    // A reused writer gives its block back to the old sink here, before m_Cacher is overwritten
    // and that sink can no longer be reached.
    if (m_Locked)
        m_Cacher->UnlockCacheBlock(m_BlockIndex);
    m_Cacher = &cacher;
    m_BlockSize = cacher.GetBlockSize();
    m_BlockIndex = 0;
    m_Failed = false;
    // The && keeps a zero block size from reaching the lock, so it ends in the failure branch
    // below.
    m_Locked = m_BlockSize != 0 && cacher.LockCacheBlock(0, m_BlockStart, m_BlockEnd);
    if (!m_Locked || !HasWholeBlock())
    {
        ErrorString(Format("Could not start writing to '%s'", cacher.GetSourceName()));
        // Equal null pointers leave no room, so the inline Write turns to WriteSlow, which stops
        // on m_Failed.
        m_BlockStart = m_BlockEnd = nullptr;
        m_Failed = true;
    }
    m_Cursor = m_BlockStart;
}

bool CachedWriter::HasWholeBlock() const
{
    // The block-crossing copy writes up to a whole block from the block's start.
    return static_cast<uint64_t>(m_BlockEnd - m_BlockStart) >= m_BlockSize;
}

uint64_t CachedWriter::GetPosition() const
{
    if (m_BlockIndex < 0)
        return 0;
    return static_cast<uint64_t>(m_Cursor - m_BlockStart) + static_cast<uint64_t>(m_BlockIndex) * m_BlockSize;
}

void CachedWriter::WriteSlow(const void* source, size_t size)
{
    const uint8_t* in = static_cast<const uint8_t*>(source);
    while (size > 0 && !m_Failed)
    {
        // A piece is at most one block, so from any offset inside a block it crosses at most one
        // boundary, the single step that SetPosition accepts.
        const size_t piece = static_cast<size_t>(std::min<uint64_t>(size, m_BlockSize));
        WriteAcrossBlocks(in, piece);
        in += piece;
        size -= piece;
    }
}

void CachedWriter::WriteAcrossBlocks(const void* source, size_t size)
{
    if (m_Failed || size > m_BlockSize)
        return;
    const uint8_t* in = static_cast<const uint8_t*>(source);
    const uint64_t position = GetPosition();
    // With 1024-byte blocks and the cursor at 1000, a piece of 100 puts 24 bytes here;
    // SetPosition(1100) then locks block 1 with the cursor at 76, and the other 76 bytes go to
    // that block's start.
    const size_t first = std::min(size, static_cast<size_t>(m_BlockEnd - m_Cursor));
    if (first != 0)
        std::memcpy(m_Cursor, in, first);
    // Must follow the first copy, since it may unlock the block those bytes go into.
    SetPosition(position + size);
    if (m_Failed)
        return;
    if (first < size)
        std::memcpy(m_BlockStart, in + first, size - first);
}

void CachedWriter::SetPosition(uint64_t position)
{
    const int64_t block = static_cast<int64_t>(position / m_BlockSize);
    if (block != m_BlockIndex)
    {
        // Writes advance at most one block at a time; a larger jump would leave a hole.
        if (block != m_BlockIndex + 1)
            return;
        m_Cacher->UnlockCacheBlock(m_BlockIndex);
        m_Locked = false;
        m_BlockIndex = block;
        m_Locked = m_Cacher->LockCacheBlock(block, m_BlockStart, m_BlockEnd);
        if (!m_Locked || !HasWholeBlock())
        {
            ErrorString(Format("Could not get block %lld of '%s' for writing", static_cast<long long>(block), m_Cacher->GetSourceName()));
            m_BlockStart = m_BlockEnd = m_Cursor = nullptr;
            m_Failed = true;
            return;
        }
    }
    m_Cursor = m_BlockStart + (position - static_cast<uint64_t>(m_BlockIndex) * m_BlockSize);
}

void CachedWriter::Align()
{
    // At position 5 this writes three zeros and stops at 8. A failed writer no longer advances, so
    // m_Failed has to end the loop as well.
    while ((GetPosition() & 3) != 0 && !m_Failed)
        WriteByte(0);
}

bool CachedWriter::CompleteWriting()
{
    if (m_Cacher == nullptr)
        return false;
    const uint64_t size = GetPosition();
    if (m_Locked)
        m_Cacher->UnlockCacheBlock(m_BlockIndex);
    m_Locked = false;
    // The sink gets this call even after a failed block; m_Failed then turns the result false
    // whatever it answers.
    const bool completed = m_Cacher->CompleteWriting(size);
    return completed && !m_Failed;
}
