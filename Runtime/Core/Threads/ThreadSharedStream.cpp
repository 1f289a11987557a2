// The command stream's windows, wrapping, waiting and chunked blocks.
#include "Runtime/Core/Threads/ThreadSharedStream.h"

#include "Runtime/Core/Allocator/AllocationSize.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Threads/AtomicOps.h"
#include "Runtime/Core/Threads/Semaphore.h"
#include "Runtime/Core/Time/TimeSinceStartup.h"

namespace
{
    const size_t kWordSize = sizeof(uint32_t);

    size_t AlignUp(size_t value, size_t alignment)
    {
        return (value + alignment - 1) & ~(alignment - 1);
    }

    // Windows are at least word aligned, so every block word lands on a 4-byte boundary.
    size_t ChunkAlignment(size_t alignment)
    {
        return alignment < kWordSize ? kWordSize : alignment;
    }

    const char* SideName(bool writing)
    {
        return writing ? "write" : "read";
    }
}

StreamCommandBuffer::StreamCommandBuffer()
{
    ResetToEmpty();
}

StreamCommandBuffer::StreamCommandBuffer(int32_t mode, size_t size)
{
    ResetToEmpty();
    Create(mode, size);
}

StreamCommandBuffer::~StreamCommandBuffer()
{
    Destroy();
}

void StreamCommandBuffer::ResetToEmpty()
{
    m_Mode = kModeReadOnly;
    m_Buffer = nullptr;
    m_BufferSize = 0;
    m_GrowSize = kDefaultGrowSize;
    m_SpinCount = kDefaultSpinCount;
    m_OwnsBuffer = false;
    m_WriterSemaphore = nullptr;
    m_ReaderSemaphore = nullptr;
    m_ReaderSleepNotification = nullptr;
    m_WriterSleepNotification = nullptr;
    m_ReaderIdleHook = nullptr;
    m_ReaderIdleUserData = nullptr;
    m_WriterSleeping = 0;
    m_ReaderSleeping = 0;
    m_PublishedReadPosition.store(0);
    m_PublishedWritePosition.store(0);
    m_Reader = SideState();
    m_Writer = SideState();
    m_ReaderWaitTime = 0.0;
    m_WriterWaitTime = 0.0;
}

void StreamCommandBuffer::Create(int32_t mode, size_t size)
{
    Destroy();
    m_Mode = mode;
    if (size != 0)
    {
        m_Buffer = static_cast<char*>(ORVIX_MALLOC_ALIGNED(kMemThread, size, kMaxAlignment));
        m_BufferSize = size;
        m_OwnsBuffer = true;
    }
    m_Reader = SideState();
    m_Writer = SideState();
    m_Writer.limit = size;
    if (mode == kModeThreaded)
    {
        m_WriterSemaphore = ORVIX_NEW(Semaphore, kMemThread)();
        m_ReaderSemaphore = ORVIX_NEW(Semaphore, kMemThread)();
        m_WriterSemaphore->Create();
        m_ReaderSemaphore->Create();
    }
}

void StreamCommandBuffer::CreateFixed(void* buffer, size_t size)
{
    Destroy();
    m_Mode = kModeReadOnly;
    m_Buffer = static_cast<char*>(buffer);
    m_BufferSize = size;
    m_OwnsBuffer = false;
    m_PublishedWritePosition.store(size);
    m_Reader = SideState();
    m_Reader.limit = size;
    m_Writer = SideState();
    m_Writer.limit = 0;
}

void StreamCommandBuffer::Destroy()
{
    // Ownership is tracked on its own: a ring created without a buffer still has semaphores to
    // free, and a buffer created in mode 1 is still ours.
    if (m_Buffer == nullptr && m_WriterSemaphore == nullptr && m_ReaderSemaphore == nullptr)
        return;
    if (m_OwnsBuffer && m_Buffer != nullptr)
        ORVIX_FREE(kMemThread, m_Buffer);
    ORVIX_DELETE(m_WriterSemaphore, kMemThread);
    ORVIX_DELETE(m_ReaderSemaphore, kMemThread);
    ResetToEmpty();
}

void StreamCommandBuffer::Reset()
{
    m_Reader.cursor = 0;
    m_Reader.limit = 0;
    m_Reader.wrapBase = 0;
    m_Writer.cursor = 0;
    m_Writer.wrapBase = 0;
    m_Writer.skipStart = 0;
    m_Writer.limit = m_Mode == kModeReadOnly && !m_OwnsBuffer ? 0 : m_BufferSize;
}

size_t StreamCommandBuffer::GetCurrentSize() const
{
    return m_Mode == kModeGrowable ? m_Writer.cursor : m_BufferSize;
}

void StreamCommandBuffer::SetReaderIdleHook(ReaderIdleHook hook, void* userData)
{
    m_ReaderIdleHook = hook;
    m_ReaderIdleUserData = userData;
}

bool StreamCommandBuffer::CheckWindow(size_t size, size_t alignment, bool writing) const
{
    if (!IsPowerOfTwo(alignment) || alignment > kMaxAlignment)
    {
        ErrorString(Format("StreamCommandBuffer: alignment %zu is not a power of two up to %u.", alignment, unsigned(kMaxAlignment)));
        return false;
    }
    // A ring window larger than the ring would wait forever for room (or data) that cannot appear.
    if (m_Mode == kModeThreaded && size > m_BufferSize)
    {
        ErrorString(Format("StreamCommandBuffer: a %s window of %zu bytes does not fit in a ring of %zu bytes.", SideName(writing), size, m_BufferSize));
        return false;
    }
    return true;
}

size_t StreamCommandBuffer::BlockEnd(size_t cursor, size_t length, size_t alignment, size_t chunkSize) const
{
    const size_t chunkAlignment = ChunkAlignment(alignment);
    size_t position = AlignUp(cursor, kWordSize) + kWordSize;
    size_t remaining = length;
    while (remaining > 0)
    {
        const size_t chunk = remaining < chunkSize ? remaining : chunkSize;
        position = AlignUp(position, chunkAlignment) + AlignUp(chunk, chunkAlignment) + kWordSize;
        remaining -= chunk;
    }
    return position;
}

bool StreamCommandBuffer::CheckBlock(size_t length, size_t alignment, size_t chunkSize, bool writing) const
{
    if (length > UINT32_MAX)
    {
        ErrorString(Format("StreamCommandBuffer: a block of %zu bytes does not fit its 32-bit length word.", length));
        return false;
    }
    if (length > 0 && chunkSize == 0)
    {
        ErrorString("StreamCommandBuffer: a block needs a chunk size above 0.");
        return false;
    }
    if (!IsPowerOfTwo(alignment) || alignment > kMaxAlignment)
        return CheckWindow(0, alignment, writing);
    const size_t chunkAlignment = ChunkAlignment(alignment);
    const size_t largestChunk = length < chunkSize ? length : chunkSize;
    if (!CheckWindow(kWordSize, kWordSize, writing) || !CheckWindow(AlignUp(largestChunk, chunkAlignment), chunkAlignment, writing))
        return false;
    // A single-thread buffer that cannot grow must hold the whole block, or it would be cut short.
    if (m_Mode == kModeReadOnly)
    {
        const SideState& side = writing ? m_Writer : m_Reader;
        const size_t available = writing ? side.limit : ReadLimitFor(m_PublishedWritePosition.load());
        if (BlockEnd(side.cursor, length, alignment, chunkSize) > available)
        {
            ErrorString(Format("StreamCommandBuffer: a block of %zu bytes runs past the end of the fixed buffer.", length));
            return false;
        }
    }
    else if (m_Mode == kModeGrowable && !writing)
    {
        if (BlockEnd(m_Reader.cursor, length, alignment, chunkSize) > ReadLimitFor(m_PublishedWritePosition.load()))
        {
            ErrorString(Format("StreamCommandBuffer: a block of %zu bytes runs past what was written.", length));
            return false;
        }
    }
    return true;
}

size_t StreamCommandBuffer::WriteLimitFor(uint64_t readPosition) const
{
    // A reader that has released everything before the skipped tail has nothing left in the old
    // lap: the whole ring is free. Without this a window larger than the part of the ring in front
    // of the wrap could wait forever for a release that can only follow it.
    if (readPosition >= m_Writer.skipStart && readPosition < m_Writer.wrapBase)
        readPosition = m_Writer.wrapBase;
    const int64_t limit = int64_t(readPosition + m_BufferSize - m_Writer.wrapBase);
    if (limit < 0)
        return 0;
    return uint64_t(limit) > m_BufferSize ? m_BufferSize : size_t(limit);
}

size_t StreamCommandBuffer::ReadLimitFor(uint64_t writePosition) const
{
    const int64_t limit = int64_t(writePosition - m_Reader.wrapBase);
    if (limit < 0)
        return 0;
    return uint64_t(limit) > m_BufferSize ? m_BufferSize : size_t(limit);
}

void StreamCommandBuffer::Grow(size_t minimumGrowth, size_t end)
{
    size_t newSize = m_BufferSize + (minimumGrowth > m_GrowSize ? minimumGrowth : m_GrowSize);
    if (newSize < end)
        newSize = end;
    m_Buffer = static_cast<char*>(ReallocateLabeled(m_Buffer, newSize, kMaxAlignment, kMemThread, kAllocateOptionNone, __FILE__, __LINE__));
    m_BufferSize = newSize;
    m_OwnsBuffer = true;
    m_Writer.limit = newSize;
}

bool StreamCommandBuffer::ReserveWriteWindow(size_t& start, size_t& end)
{
    if (m_Mode == kModeGrowable)
    {
        if (end > m_BufferSize)
            Grow(end - start, end);
        return true;
    }
    if (m_Mode != kModeThreaded)
    {
        if (end > m_Writer.limit)
        {
            ErrorString(Format("StreamCommandBuffer: no room to write %zu bytes in a fixed buffer.", end - start));
            return false;
        }
        return true;
    }
    bool wrapped = false;
    if (end > m_BufferSize)
    {
        // The tail of the ring is skipped; the reader makes the same jump for the same window.
        m_Writer.skipStart = m_Writer.wrapBase + m_Writer.cursor;
        end -= start;
        start = 0;
        m_Writer.cursor = 0;
        m_Writer.wrapBase += m_BufferSize;
        wrapped = true;
    }
    if (wrapped || m_Writer.limit < end)
    {
        m_Writer.limit = WriteLimitFor(m_PublishedReadPosition.load());
        if (m_Writer.limit < end)
            WaitForRoom(end);
    }
    return true;
}

bool StreamCommandBuffer::ReserveReadWindow(size_t& start, size_t& end)
{
    if (m_Mode != kModeThreaded)
    {
        m_Reader.limit = ReadLimitFor(m_PublishedWritePosition.load());
        if (end > m_Reader.limit)
        {
            ErrorString(Format("StreamCommandBuffer: %zu bytes to read lie past what was written.", end - start));
            return false;
        }
        return true;
    }
    bool wrapped = false;
    if (end > m_BufferSize)
    {
        end -= start;
        start = 0;
        m_Reader.cursor = 0;
        m_Reader.wrapBase += m_BufferSize;
        wrapped = true;
    }
    if (wrapped || m_Reader.limit < end)
    {
        m_Reader.limit = ReadLimitFor(m_PublishedWritePosition.load());
        if (m_Reader.limit < end)
            WaitForData(end);
    }
    return true;
}

void StreamCommandBuffer::WaitForRoom(size_t end)
{
    for (;;)
    {
        uint64_t seen = 0;
        for (int32_t spin = 0; spin < m_SpinCount; ++spin)
        {
            seen = m_PublishedReadPosition.load();
            m_Writer.limit = WriteLimitFor(seen);
            if (m_Writer.limit >= end)
                return;
            AtomicPause();
        }
        seen = m_PublishedReadPosition.load();
        m_Writer.limit = WriteLimitFor(seen);
        if (m_Writer.limit >= end)
            return;

        AtomicAdd32(&m_WriterSleeping, 1);
        AtomicMemoryBarrier();
        // The reader may have released between the last look and raising the flag; then its wake
        // found no flag, and the writer wakes itself instead.
        if (m_PublishedReadPosition.load() != seen)
            WakeWriter();
        WakeReader();
        if (m_WriterSleepNotification != nullptr)
            m_WriterSleepNotification(1);
        const double sleepStart = GetMonotonicSeconds();
        m_WriterSemaphore->WaitForSignal();
        m_WriterWaitTime += GetMonotonicSeconds() - sleepStart;
        if (m_WriterSleepNotification != nullptr)
            m_WriterSleepNotification(0);

        m_Writer.limit = WriteLimitFor(m_PublishedReadPosition.load());
        if (m_Writer.limit >= end)
            return;
    }
}

void StreamCommandBuffer::WaitForData(size_t end)
{
    for (;;)
    {
        uint64_t seen = 0;
        int32_t spin = 0;
        while (spin < m_SpinCount)
        {
            seen = m_PublishedWritePosition.load();
            m_Reader.limit = ReadLimitFor(seen);
            if (m_Reader.limit >= end)
                return;
            if (m_ReaderIdleHook != nullptr && m_ReaderIdleHook(m_ReaderIdleUserData, m_Reader.limit))
            {
                spin = 0;
                continue;
            }
            ++spin;
            AtomicPause();
        }
        seen = m_PublishedWritePosition.load();
        m_Reader.limit = ReadLimitFor(seen);
        if (m_Reader.limit >= end)
            return;

        AtomicAdd32(&m_ReaderSleeping, 1);
        AtomicMemoryBarrier();
        if (m_PublishedWritePosition.load() != seen)
            WakeReader();
        WakeWriter();
        if (m_ReaderSleepNotification != nullptr)
            m_ReaderSleepNotification(1);
        const double sleepStart = GetMonotonicSeconds();
        m_ReaderSemaphore->WaitForSignal();
        m_ReaderWaitTime += GetMonotonicSeconds() - sleepStart;
        if (m_ReaderSleepNotification != nullptr)
            m_ReaderSleepNotification(0);

        m_Reader.limit = ReadLimitFor(m_PublishedWritePosition.load());
        if (m_Reader.limit >= end)
            return;
    }
}

// A plain look first keeps the publish path free of read-modify-writes on the shared line. It
// cannot miss a sleeper: the position was published before the look, and a sleeper raises its flag
// before it looks at the position again, so one of the two sees the other.
void StreamCommandBuffer::WakeReader()
{
    if (__atomic_load_n(&m_ReaderSleeping, __ATOMIC_SEQ_CST) == 1 && AtomicCompareAndSwap32(&m_ReaderSleeping, 1, 0))
        m_ReaderSemaphore->Signal();
}

void StreamCommandBuffer::WakeWriter()
{
    if (__atomic_load_n(&m_WriterSleeping, __ATOMIC_SEQ_CST) == 1 && AtomicCompareAndSwap32(&m_WriterSleeping, 1, 0))
        m_WriterSemaphore->Signal();
}

void* StreamCommandBuffer::GetWriteDataPointer(size_t size, size_t alignment)
{
    if (!CheckWindow(size, alignment, true))
        return nullptr;
    size_t start = AlignUp(m_Writer.cursor, alignment);
    size_t end = start + size;
    if (!ReserveWriteWindow(start, end))
        return nullptr;
    m_Writer.cursor = end;
    return m_Buffer + start;
}

// The sequentially consistent store is the full barrier on both sides of the publish: the bytes
// written before it are visible to whoever sees the position, and the sleeping flag is looked at
// only after it.
void StreamCommandBuffer::WriteSubmitData()
{
    m_PublishedWritePosition.store(m_Writer.cursor + m_Writer.wrapBase, std::memory_order_seq_cst);
    WakeReader();
}

bool StreamCommandBuffer::WriteData(const void* data, size_t length, size_t alignment, size_t chunkSize)
{
    if (alignment == 0)
        alignment = 1;
    // Every window of the block is checked before the length word goes out, so a refused block
    // leaves the stream exactly as it was, on this side and the reader's.
    if (!CheckBlock(length, alignment, chunkSize, true))
        return false;
    if (!WriteValueType<uint32_t>(uint32_t(length)))
        return false;
    // Every window is published at once, and the reader releases each one, so whatever precedes a
    // wrap is always free to be released before the wrapped window is needed.
    WriteSubmitData();
    const size_t chunkAlignment = ChunkAlignment(alignment);
    const char* source = static_cast<const char*>(data);
    size_t remaining = length;
    while (remaining > 0)
    {
        const size_t chunk = remaining < chunkSize ? remaining : chunkSize;
        const size_t padded = AlignUp(chunk, chunkAlignment);
        char* target = static_cast<char*>(GetWriteDataPointer(padded, chunkAlignment));
        if (target == nullptr)
            return false;
        std::memcpy(target, source, chunk);
        // The rounding bytes are zeroed so the stream never carries stale memory.
        std::memset(target + chunk, 0, padded - chunk);
        // Publishing every chunk lets the reader drain the ring while the rest is still coming.
        WriteSubmitData();
        if (!WriteValueType<uint32_t>(kBlockMarker))
            return false;
        WriteSubmitData();
        source += chunk;
        remaining -= chunk;
    }
    WriteSubmitData();
    return true;
}

const void* StreamCommandBuffer::GetReadDataPointer(size_t size, size_t alignment)
{
    if (!CheckWindow(size, alignment, false))
        return nullptr;
    size_t start = AlignUp(m_Reader.cursor, alignment);
    size_t end = start + size;
    if (!ReserveReadWindow(start, end))
        return nullptr;
    m_Reader.cursor = end;
    return m_Buffer + start;
}

void StreamCommandBuffer::ReadReleaseData()
{
    m_PublishedReadPosition.store(m_Reader.cursor + m_Reader.wrapBase, std::memory_order_seq_cst);
    WakeWriter();
}

bool StreamCommandBuffer::ReadData(void* destination, size_t length, size_t alignment, size_t chunkSize)
{
    if (alignment == 0)
        alignment = 1;
    if (!CheckBlock(length, alignment, chunkSize, false))
        return false;
    uint32_t storedLength = 0;
    if (!ReadValueType<uint32_t>(storedLength))
        return false;
    if (storedLength != length)
    {
        // Reading on would request other windows than the writer made and lose the stream.
        ErrorString(Format("StreamCommandBuffer: a block of %u bytes was written where %zu were expected.", storedLength, length));
        return false;
    }
    ReadReleaseData();
    const size_t chunkAlignment = ChunkAlignment(alignment);
    char* target = static_cast<char*>(destination);
    size_t remaining = length;
    while (remaining > 0)
    {
        const size_t chunk = remaining < chunkSize ? remaining : chunkSize;
        const void* source = GetReadDataPointer(AlignUp(chunk, chunkAlignment), chunkAlignment);
        if (source == nullptr)
            return false;
        if (target != nullptr)
        {
            std::memcpy(target, source, chunk);
            target += chunk;
        }
        ReadReleaseData();
        uint32_t marker = 0;
        if (!ReadValueType<uint32_t>(marker))
            return false;
        ReadReleaseData();
        remaining -= chunk;
    }
    ReadReleaseData();
    return true;
}
