// A download that turned out to be a web-stream archive: the bytes are queued in 128 KB buffers as
// they arrive, the header is parsed and stripped, and a "WebStreamDecompression" thread feeds the
// data area to a file stream (in memory, or in the download cache for a cached download), while the
// main thread counts the levels that are complete.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>

#include "Runtime/Network/WebStreamHeader.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Core/Threads/Thread.h"

class FileStream;

enum : uint32_t
{
    kWebStreamBufferSize = 128 * 1024,
    // Buffers one stream may hold at once: a fast download runs at most about 1.1 MB ahead of decoding.
    kMaxOutstandingWebStreamBuffers = 9,
    kMaxPooledWebStreamBuffers = 4,
};

class WebStream
{
public:
    // The cache name is the URL of a cached download, or null. Starts the decompression thread and
    // links the stream into the global list; the creator takes the first reference.
    WebStream(const char* cacheName, uint32_t hash0, uint32_t hash1, uint32_t hash2, uint32_t hash3, uint32_t crc);

    void Retain();
    // The release that reaches 0 unlinks and destroys the stream.
    void Release();

    // The next piece of the download, in order; `final` with the last one. A stored archive that
    // arrives whole is processed at once on the calling thread.
    void FeedData(const uint8_t* bytes, size_t length, bool final);
    // An error, or the ready levels (once finished when a CRC is expected).
    bool IsDone() const;
    uint32_t GetCompleteSize() const;
    // Joins the decompression thread, then counts the levels once.
    void WaitForCompletion();
    // Main thread: counts the levels now complete and sets ready.
    void UpdateProgress();

    std::string GetError() const;
    // The error text, or null while there is none; set once, so the text stays valid.
    const char* GetErrorText() const { return m_ErrorFlag.load() ? m_Error.c_str() : nullptr; }
    // Publishing the files of an in-memory stream while the archive streams in: serialized files
    // open through the persistent manager, the others become archive redirects. Off unless set.
    void SetRegisterFiles(bool registerFiles) { m_RegisterFiles = registerFiles; }
    bool GetRegisterFiles() const { return m_RegisterFiles; }
    bool HasError() const { return m_ErrorFlag.load(); }
    bool IsReady() const { return m_Ready.load(); }
    bool IsFinished() const { return m_Done.load(); }
    uint32_t GetLevelsComplete() const { return m_LevelsComplete; }
    const std::string& GetCacheName() const { return m_CacheName; }
    const WebStreamHeader& GetHeader() const { return m_Header; }
    // Null until the first chunk has been processed.
    FileStream* GetFileStream() const { return m_FileStream; }
    void SetThreadPriority(ThreadPriority priority) { m_Thread.SetPriority(priority); }
    // Chunks processed on the decompression thread (a stored archive that arrived whole has none).
    uint32_t GetThreadChunkCount() const { return m_ThreadChunks.load(); }

    // Only Release destroys a stream.
    ~WebStream();

private:
    friend void UpdateAllWebStreams();
    friend void CleanupWebStreams();
    // Under the global lock: the levels now complete (false when nothing changes) and whether their
    // files are to be published before they count.
    bool PrepareProgress(uint32_t& outComplete, bool& outPublish);
    void ApplyProgress(uint32_t complete);
    // Without the global lock: integration lock, then the directory lock, then the load lock.
    void PublishFiles();
    // Shut-down: the thread stops (aborting the file stream) and is joined; the stream stays.
    void StopThread();

    struct Chunk
    {
        uint8_t* buffer;
        size_t length;
    };

    static void* ThreadMain(void* data);
    void RunDecompression();
    bool ProcessChunk(const uint8_t* bytes, size_t length);
    FileStream* CreateFileStream();
    bool CheckLengthAndFinish();
    // The decompression thread and a feeder waiting for a buffer poll every 0.05 s, and are woken
    // at once by new data, a released buffer, the end of the data or a stop.
    uint64_t WakeCount();
    void Wake();
    void WaitForWake(uint64_t seen);
    uint8_t* AcquireBuffer();
    void ReleaseBuffer(uint8_t* buffer);
    void SetError(const std::string& text);
    void Unlink();

    std::string m_CacheName;
    uint32_t m_Hash[4];
    uint32_t m_Crc;
    int32_t m_ReferenceCount = 0;
    bool m_Linked = false;
    std::atomic<int32_t> m_OutstandingBuffers{0};
    uint64_t m_BytesFed = 0;
    // Touched only by the feeding thread.
    bool m_FedBefore = false;
    uint32_t m_LevelsComplete = 0;
    bool m_RegisterFiles = false;
    std::atomic<bool> m_Ready{false};
    bool m_HeaderSkipped = false;
    std::atomic<bool> m_AllDataReceived{false};
    std::atomic<bool> m_Done{false};
    std::atomic<bool> m_ErrorFlag{false};
    std::atomic<bool> m_Stop{false};
    std::atomic<uint32_t> m_ThreadChunks{0};
    mutable Mutex m_ErrorLock;
    std::string m_Error;
    WebStreamHeader m_Header;
    Thread m_Thread;
    FileStream* m_FileStream = nullptr;
    Mutex m_QueueLock;
    std::deque<Chunk> m_Queue;
    std::mutex m_WakeLock;
    std::condition_variable m_WakeSignal;
    uint64_t m_WakeCount = 0;
};

// Main thread, once a frame: progress of every linked stream.
void UpdateAllWebStreams();
// Shut-down: stops and joins every linked stream's thread, unlinks them and frees the buffer pool.
void CleanupWebStreams();
// Streams still linked (alive and not yet complete); none is left after CleanupWebStreams.
size_t GetLinkedWebStreamCount();
