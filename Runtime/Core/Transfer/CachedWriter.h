// Writes a byte stream through the blocks of a block sink, one block locked at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

class CacheWriterBase;

class CachedWriter
{
public:
    CachedWriter();
    ~CachedWriter();
    CachedWriter(const CachedWriter&) = delete;
    CachedWriter& operator=(const CachedWriter&) = delete;

    // Opens the writer on block 0 of the sink.
    void InitWrite(CacheWriterBase& cacher);
    // Releases the block and hands the total size to the sink; its answer, or false when a block
    // could not be had while writing.
    bool CompleteWriting();

    void Write(const void* source, size_t size)
    {
        // Strictly less: a write that fills the block exactly moves on to the next one at once.
        if (size < static_cast<size_t>(m_BlockEnd - m_Cursor))
        {
            std::memcpy(m_Cursor, source, size);
            m_Cursor += size;
            return;
        }
        WriteSlow(source, size);
    }
    void WriteByte(uint8_t value) { Write(&value, 1); }
    void WriteChar(char value) { Write(&value, 1); }
    // A piece of at most one block that reaches the end of the current block.
    void WriteAcrossBlocks(const void* source, size_t size);
    // Zero bytes up to the next multiple of 4.
    void Align();

    uint64_t GetPosition() const;
    CacheWriterBase* GetCacher() const { return m_Cacher; }
    // Set when the sink refused a block; the bytes after that point were lost.
    bool HasFailed() const { return m_Failed; }

private:
    void WriteSlow(const void* source, size_t size);
    void SetPosition(uint64_t position);
    bool HasWholeBlock() const;

    uint8_t* m_Cursor;
    uint8_t* m_BlockStart;
    uint8_t* m_BlockEnd;
    int64_t m_BlockIndex;
    CacheWriterBase* m_Cacher;
    uint64_t m_BlockSize;
    bool m_Locked;
    bool m_Failed;
};
