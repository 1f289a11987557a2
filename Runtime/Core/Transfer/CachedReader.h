// Reads any byte range of a block source through its blocks: one block locked at a time, inline fast
// paths inside the block, and a bounds check that turns every read outside the range into zeros.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "Runtime/Core/Transfer/ResourceImage.h"

class CacheReaderBase;

class CachedReader
{
public:
    CachedReader();
    ~CachedReader();
    CachedReader(const CachedReader&) = delete;
    CachedReader& operator=(const CachedReader&) = delete;

    // Opens the reader on the source's bytes [position, position + size). A reader that still holds
    // the block the range starts in (see EndKeepingBlock) starts there without a block change.
    void InitRead(CacheReaderBase& cacher, uint64_t position, uint64_t size)
    {
        // The kept block is the one the range starts in when the position lies in its span; a load of
        // many small objects starts nearly every one there, so that case stays inline.
        if (m_BlockLocked && m_Cacher == &cacher && !m_OutOfBounds && m_BlockSize != 0 && m_BlockIndex >= 0 && position >= m_BlockPosition
            && position - m_BlockPosition < m_BlockSize)
        {
            m_ReadStart = position;
            m_ReadEnd = size > UINT64_MAX - position ? UINT64_MAX : position + size;
            ClipBlockToRange();
            // The checks of the kept-block start in InitReadKeptBlock, passing; any failure goes there.
            const uint64_t offset = position - m_BlockPosition;
            if (position <= m_SourceLength && position <= m_ReadEnd && offset <= static_cast<uint64_t>(m_BlockEnd - m_BlockStart))
            {
                m_Cursor = m_BlockStart + offset;
                return;
            }
            InitReadKeptBlock(position);
            return;
        }
        InitReadNewBlock(cacher, position, size);
    }
    // Releases the block and returns the final position. A reader that went out of bounds keeps the
    // position it had then, so callers must also ask IsOutOfBounds before trusting what was read.
    uint64_t End();
    // End for a reader that reads range after range of one source in order: the same checks and
    // result, but the block stays locked for the next InitRead, which will most often start in it.
    // A reader that went out of bounds lets its block go as End does. The owner must End (or destroy)
    // the reader before the source goes away.
    uint64_t EndKeepingBlock()
    {
        if (m_Cacher != nullptr && !m_OutOfBounds && m_BlockLocked)
        {
            const uint64_t position = GetPosition();
            // The checks of CheckBounds for the end position, passing; a failure is reported below.
            if (position <= m_SourceLength && position <= m_ReadEnd && position >= m_ReadStart)
                return position;
        }
        return EndKeepingBlockSlow();
    }

    // Set once a read left the range or the source failed: one error was logged, and every read
    // yields zeros from then on.
    bool IsOutOfBounds() const { return m_OutOfBounds; }
    CacheReaderBase* GetCacher() const { return m_Cacher; }
    uint64_t GetReadStart() const { return m_ReadStart; }
    uint64_t GetReadEnd() const { return m_ReadEnd; }

    // Out of bounds, the position where the reader stood when it went out of bounds.
    uint64_t GetPosition() const
    {
        if (m_OutOfBounds)
            return m_FailurePosition;
        return static_cast<uint64_t>(m_Cursor - m_BlockStart) + m_BlockPosition;
    }
    // Out of bounds, where the read that failed would have ended (its position when no read size was
    // involved), so a caller can tell how far past the range the data asked to go.
    uint64_t GetFailedReadEnd() const { return m_FailedReadEnd; }
    // Moves to an absolute position; outside the range it logs and goes out of bounds instead.
    void SetPosition(uint64_t position) { UpdateReadCache(position); }

    void Read(void* destination, size_t size)
    {
        if (size <= static_cast<size_t>(m_BlockEnd - m_Cursor))
        {
            if (size != 0)
                std::memcpy(destination, m_Cursor, size);
            m_Cursor += size;
            return;
        }
        ReadSlow(destination, size);
    }
    // The slow path of a read of at most one block's size that crosses the end of the current block.
    void ReadAcrossBlocks(void* destination, size_t size);
    void Skip(uint64_t size);
    // Moves to the next multiple of 4.
    void Align()
    {
        const uint64_t padding = (0 - (static_cast<uint64_t>(m_Cursor - m_BlockStart) + m_BlockPosition)) & 3;
        if (padding <= static_cast<uint64_t>(m_BlockEnd - m_Cursor))
        {
            m_Cursor += padding;
            return;
        }
        AlignSlow();
    }
    // One byte at the cursor; zero past the end.
    uint8_t ReadByte()
    {
        uint8_t value = 0;
        Read(&value, 1);
        return value;
    }

    // Reads at an absolute position, leaving the cursor behind the value; the bytes come in the
    // source's byte order.
    template<class T>
    void ReadAt(T& value, uint64_t position)
    {
        static_assert(std::is_trivially_copyable<T>::value, "only plain values can be read as bytes");
        const uint64_t blockPosition = static_cast<uint64_t>(m_BlockIndex) * m_BlockSize;
        const uint64_t valid = static_cast<uint64_t>(m_BlockEnd - m_BlockStart);
        if (!m_OutOfBounds && position >= blockPosition && position >= m_ReadStart && position - blockPosition <= valid
            && sizeof(T) <= valid - (position - blockPosition))
        {
            m_Cursor = m_BlockStart + (position - blockPosition);
            std::memcpy(&value, m_Cursor, sizeof(T));
            m_Cursor += sizeof(T);
            return;
        }
        ReadAtSlow(&value, sizeof(T), position);
    }
    void ReadByteAt(uint8_t& value, uint64_t position) { ReadAt(value, position); }
    void Read16At(uint16_t& value, uint64_t position) { ReadAt(value, position); }
    void ReadInt32At(int32_t& value, uint64_t position) { ReadAt(value, position); }
    void ReadUInt32At(uint32_t& value, uint64_t position) { ReadAt(value, position); }
    void ReadFloatAt(float& value, uint64_t position) { ReadAt(value, position); }
    void Read64At(uint64_t& value, uint64_t position) { ReadAt(value, position); }

    // True when [position, position + size) lies inside the readable range; otherwise the reader
    // logs and goes out of bounds. Counts read from the stream are checked with it before anything
    // is allocated for them.
    bool CheckRemaining(uint64_t position, uint64_t size)
    {
        // The checks of CheckBounds, passing; any failure goes there to be reported.
        if (!m_OutOfBounds && size <= m_SourceLength && position <= m_SourceLength - size && size <= m_ReadEnd && position <= m_ReadEnd - size
            && position >= m_ReadStart)
            return true;
        return CheckBounds(position, size);
    }
    // Bytes left between the position and the end of the range (0 once out of bounds).
    uint64_t GetRemaining() const;
    // The bytes from the cursor to the end of the locked block as clipped to the range: every one of
    // them lies inside the range and the source, so a read of at most this many needs no other
    // check. 0 once out of bounds.
    size_t GetBytesLeftInBlock() const { return static_cast<size_t>(m_BlockEnd - m_Cursor); }

    // Resource images: a field stored as (offset, size) into one of the file's companion images.
    void SetResourceImageGroup(const ResourceImageGroup& group) { m_ResourceImageGroup = group; }
    // The image that the next offset-and-size reference resolves against.
    void SetActiveResourceImage(ResourceImageGroup::Slot slot);
    void ClearActiveResourceImage() { m_ActiveResourceImage = nullptr; m_ResourceImageMode = false; }
    bool IsResourceImageModeActive() const { return m_ResourceImageMode; }
    // The image's bytes [offset, offset + size); null, logged, when there is no image or the range
    // does not lie inside it.
    const void* FetchResourceImageData(uint64_t offset, uint64_t size);

private:
    // The kept-block start whose range or position check failed: reports as a fresh lock would.
    void InitReadKeptBlock(uint64_t position);
    // Lets any locked block go, locks the block the range starts in and moves there.
    void InitReadNewBlock(CacheReaderBase& cacher, uint64_t position, uint64_t size);
    uint64_t EndKeepingBlockSlow();
    void ReadSlow(void* destination, size_t size);
    void ReadAtSlow(void* destination, size_t size, uint64_t position);
    void AlignSlow();
    void UpdateReadCache(uint64_t position);
    // False once out of bounds; otherwise checks the range and logs the one corruption message.
    bool CheckBounds(uint64_t position, uint64_t size);
    // The read that failed would have ended at failedReadEnd (0: where the reader stands).
    void ReportCorruption(uint64_t failedReadEnd = 0);
    bool LockBlock(int64_t block);
    void UnlockBlock();
    // Sets m_BlockEnd to the locked block's valid bytes that lie inside the range. Every block is
    // clipped to the range, so any read beyond it takes the slow path and is caught.
    void ClipBlockToRange()
    {
        uint64_t valid = static_cast<uint64_t>(m_BlockValidEnd - m_BlockStart);
        if (m_ReadEnd < m_BlockPosition + valid)
            valid = m_ReadEnd > m_BlockPosition ? m_ReadEnd - m_BlockPosition : 0;
        m_BlockEnd = m_BlockStart + valid;
    }
    void SetBlockIndex(int64_t block)
    {
        m_BlockIndex = block;
        m_BlockPosition = static_cast<uint64_t>(block) * m_BlockSize;
    }

    const uint8_t* m_Cursor;
    const uint8_t* m_BlockStart;
    const uint8_t* m_BlockEnd;
    // The end of the locked block's valid bytes before they were clipped to the range, so that the
    // next range read from a kept block can be clipped anew.
    const uint8_t* m_BlockValidEnd;
    // m_BlockIndex * m_BlockSize, kept for the inline Align.
    uint64_t m_BlockPosition;
    CacheReaderBase* m_Cacher;
    // The source's length, taken once per InitRead: a source's length does not change while it is
    // read, and the bounds checks of every block change and object end need it.
    uint64_t m_SourceLength;
    int64_t m_BlockIndex;
    uint64_t m_BlockSize;
    uint64_t m_ReadStart;
    uint64_t m_ReadEnd;
    uint64_t m_FailurePosition;
    uint64_t m_FailedReadEnd;
    bool m_OutOfBounds;
    bool m_BlockLocked;
    bool m_ResourceImageMode;
    ResourceImage* m_ActiveResourceImage;
    ResourceImageGroup m_ResourceImageGroup;
};
