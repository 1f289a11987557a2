// StreamCommandBuffer: a byte stream from one writer thread to one reader thread through a
// lock-free ring, which also serves as a single-thread growable buffer and as a reader over a
// fixed block.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>

class Semaphore;

class alignas(64) StreamCommandBuffer
{
public:
    enum Mode : int32_t
    {
        // A ring shared by a writer thread and a reader thread; owned, 64-byte aligned.
        kModeThreaded = 0,
        // No buffer, or a fixed external block (CreateFixed); single thread.
        kModeReadOnly = 1,
        // A single-thread buffer that grows by reallocation.
        kModeGrowable = 2,
    };

    enum : uint32_t
    {
        kDefaultGrowSize = 8192,
        kDefaultSpinCount = 10000,
        // Written after every chunk of a block and skipped by the reader.
        kBlockMarker = 1234,
        // Windows can be aligned up to the buffer's own alignment.
        kMaxAlignment = 64,
    };

    // Called with 1 before a side sleeps and with 0 after it wakes.
    typedef void (*SleepNotification)(int32_t sleeping);
    // Called while the reader spins, with the bytes it can see; answering true restarts the spin.
    typedef bool (*ReaderIdleHook)(void* userData, uint64_t bytesAvailable);

    StreamCommandBuffer();
    StreamCommandBuffer(int32_t mode, size_t size);
    ~StreamCommandBuffer();
    StreamCommandBuffer(const StreamCommandBuffer&) = delete;
    StreamCommandBuffer& operator=(const StreamCommandBuffer&) = delete;

    void Create(int32_t mode, size_t size);
    // Reads over an external block that is already full; nothing can be written to it.
    void CreateFixed(void* buffer, size_t size);
    void Destroy();
    // Cursors and wrap bases back to the start; the published positions stay, so a recorded
    // growable buffer can be replayed from its beginning.
    void Reset();

    int32_t GetMode() const { return m_Mode; }
    char* GetBuffer() const { return m_Buffer; }
    size_t GetBufferSize() const { return m_BufferSize; }
    // Half the ring: the largest chunk callers should use.
    size_t GetCapacity() const { return m_BufferSize / 2; }
    // Bytes recorded in a growable buffer, otherwise the buffer size.
    size_t GetCurrentSize() const;

    // Writer side. Reserves size bytes at the write cursor, aligned to alignment (a power of two up
    // to kMaxAlignment), and moves the cursor past them; a window that crosses the end of the ring
    // starts at offset 0 instead. Waits for the reader to make room; any window up to the ring's size
    // gets it, provided what was written before a wrap has been submitted. A window larger than the
    // ring (or beyond a fixed block's end) is refused with a logged error: null, nothing changed.
    void* GetWriteDataPointer(size_t size, size_t alignment);
    // Publishes everything written so far to the reader.
    void WriteSubmitData();
    // One block: a 32-bit length word, then per chunk of at most chunkSize bytes the bytes rounded up
    // to max(alignment, 4) and a marker word, published after every window. A block larger than the
    // ring passes chunk by chunk; a chunk window that could never fit is refused before the length
    // word is written.
    bool WriteData(const void* data, size_t length, size_t alignment, size_t chunkSize);

    template<class T>
    bool WriteValueType(const T& value)
    {
        void* target = GetWriteDataPointer(sizeof(T), alignof(T) < 4 ? 4 : alignof(T));
        if (target == nullptr)
            return false;
        std::memcpy(target, &value, sizeof(T));
        return true;
    }

    // Reader side; the reader requests exactly the writer's sequence of windows. Waits until the
    // window holds committed data. The windows the writer refuses are refused here as well, and a
    // single-thread buffer refuses a window past what was written (nothing more can arrive).
    const void* GetReadDataPointer(size_t size, size_t alignment);
    // Publishes everything read so far to the writer, which may then reuse the space.
    void ReadReleaseData();
    // Consumes one block written with the same length, alignment and chunk size; a null
    // destination skips the bytes. False when the block is refused (nothing is consumed) or when the
    // stored length word differs (the stream is out of step with the writer).
    bool ReadData(void* destination, size_t length, size_t alignment, size_t chunkSize);

    template<class T>
    bool ReadValueType(T& value)
    {
        const void* source = GetReadDataPointer(sizeof(T), alignof(T) < 4 ? 4 : alignof(T));
        if (source == nullptr)
            return false;
        std::memcpy(&value, source, sizeof(T));
        return true;
    }

    // Absolute byte counts.
    uint64_t GetPublishedWritePosition() const { return m_PublishedWritePosition.load(); }
    uint64_t GetPublishedReadPosition() const { return m_PublishedReadPosition.load(); }
    // Seconds each side has slept; read them once the sides are idle.
    double GetReaderWaitTime() const { return m_ReaderWaitTime; }
    double GetWriterWaitTime() const { return m_WriterWaitTime; }

    // Set before the sides start.
    void SetSpinCount(int32_t spinCount) { m_SpinCount = spinCount; }
    void SetReaderSleepNotification(SleepNotification notification) { m_ReaderSleepNotification = notification; }
    void SetWriterSleepNotification(SleepNotification notification) { m_WriterSleepNotification = notification; }
    void SetReaderIdleHook(ReaderIdleHook hook, void* userData);

private:
    struct SideState
    {
        // Offset in the buffer.
        size_t cursor = 0;
        size_t limit = 0;
        // Absolute position of the buffer start for this side; grows by the size at every wrap.
        uint64_t wrapBase = 0;
        // Writer only: the absolute position where the tail skipped by the last wrap begins.
        uint64_t skipStart = 0;
    };

    void ResetToEmpty();
    bool CheckWindow(size_t size, size_t alignment, bool writing) const;
    bool CheckBlock(size_t length, size_t alignment, size_t chunkSize, bool writing) const;
    size_t BlockEnd(size_t cursor, size_t length, size_t alignment, size_t chunkSize) const;
    bool ReserveWriteWindow(size_t& start, size_t& end);
    bool ReserveReadWindow(size_t& start, size_t& end);
    size_t WriteLimitFor(uint64_t readPosition) const;
    size_t ReadLimitFor(uint64_t writePosition) const;
    void WaitForRoom(size_t end);
    void WaitForData(size_t end);
    void Grow(size_t minimumGrowth, size_t end);
    void WakeReader();
    void WakeWriter();

    // Set up by Create and read by both sides.
    int32_t m_Mode;
    char* m_Buffer;
    size_t m_BufferSize;
    size_t m_GrowSize;
    int32_t m_SpinCount;
    bool m_OwnsBuffer;
    Semaphore* m_WriterSemaphore;
    Semaphore* m_ReaderSemaphore;
    SleepNotification m_ReaderSleepNotification;
    SleepNotification m_WriterSleepNotification;
    ReaderIdleHook m_ReaderIdleHook;
    void* m_ReaderIdleUserData;

    // Each published position shares its line with the sleeping flag that its publisher checks
    // after every publish; the flag's owner writes it only when it goes to sleep. The flags change
    // only by atomic add and compare-and-swap, so a wake-up between deciding to sleep and sleeping
    // is never lost.
    alignas(64) std::atomic<uint64_t> m_PublishedReadPosition;
    volatile int32_t m_WriterSleeping;
    alignas(64) std::atomic<uint64_t> m_PublishedWritePosition;
    volatile int32_t m_ReaderSleeping;

    // Each side writes only its own state.
    alignas(64) SideState m_Reader;
    double m_ReaderWaitTime;
    alignas(64) SideState m_Writer;
    double m_WriterWaitTime;
};
