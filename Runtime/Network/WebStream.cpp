// Web streams: buffering the download, the decompression thread, the file stream it feeds, the
// length check and finish, and the level count.
#include "Runtime/Network/WebStream.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

#include "Runtime/Core/Init/InitCleanupRegistry.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Files/AssetBundleFileSystem.h"
#include "Runtime/Network/ArchiveNames.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Streams/CompressedFileStream.h"
#include "Runtime/Streams/FileStreamDiskCache.h"
#include "Runtime/Streams/UncompressedFileStream.h"

namespace
{
    const double kWaitSeconds = 0.05;
    const char kHeaderError[] = "Invalid Orvix Web File (Can't parse header).";
    const char kLengthError[] = "Bad file length.";
    // The open flags of a serialized file published from a stream.
    constexpr uint32_t kPublishedFileFlags = 256;

    Mutex& GlobalLock()
    {
        static Mutex lock;
        return lock;
    }

    // Never destroyed: streams and pooled buffers stay reachable until CleanupWebStreams, however
    // late in the process it runs.
    std::vector<WebStream*>& LinkedStreams()
    {
        static std::vector<WebStream*>* streams = new std::vector<WebStream*>();
        return *streams;
    }

    Mutex& PoolLock()
    {
        static Mutex lock;
        return lock;
    }

    std::vector<uint8_t*>& BufferPool()
    {
        static std::vector<uint8_t*>* pool = new std::vector<uint8_t*>();
        return *pool;
    }

    void WebStreamsStaticCleanup(void*)
    {
        CleanupWebStreams();
    }

    InitCleanupRegistration s_WebStreamsRegistration(nullptr, &WebStreamsStaticCleanup, 0, nullptr);
}

WebStream::WebStream(const char* cacheName, uint32_t hash0, uint32_t hash1, uint32_t hash2, uint32_t hash3, uint32_t crc)
    : m_CacheName(cacheName != nullptr ? cacheName : "")
    , m_Hash{ hash0, hash1, hash2, hash3 }
    , m_Crc(crc)
{
    {
        Mutex::AutoLock lock(GlobalLock());
        LinkedStreams().push_back(this);
        m_Linked = true;
    }
    m_Thread.SetName("WebStreamDecompression");
    m_Thread.Run(&WebStream::ThreadMain, this);
}

WebStream::~WebStream()
{
    m_Stop = true;
    Wake();
    m_Thread.WaitForExit(true);
    {
        Mutex::AutoLock lock(GlobalLock());
        ORVIX_DELETE(m_FileStream, kMemFile);
        m_FileStream = nullptr;
    }
    Mutex::AutoLock lock(m_QueueLock);
    for (const Chunk& chunk : m_Queue)
        ReleaseBuffer(chunk.buffer);
    m_Queue.clear();
}

void WebStream::Retain()
{
    Mutex::AutoLock lock(GlobalLock());
    ++m_ReferenceCount;
}

void WebStream::Release()
{
    {
        Mutex::AutoLock lock(GlobalLock());
        if (--m_ReferenceCount > 0)
            return;
        Unlink();
    }
    ORVIX_DELETE(this, kMemFile);
}

void WebStream::StopThread()
{
    m_Stop = true;
    Wake();
    m_Thread.WaitForExit(true);
}

void WebStream::Unlink()
{
    if (!m_Linked)
        return;
    std::vector<WebStream*>& streams = LinkedStreams();
    streams.erase(std::remove(streams.begin(), streams.end(), this), streams.end());
    m_Linked = false;
}

std::string WebStream::GetError() const
{
    Mutex::AutoLock lock(m_ErrorLock);
    return m_Error;
}

void WebStream::SetError(const std::string& text)
{
    {
        Mutex::AutoLock lock(m_ErrorLock);
        if (m_ErrorFlag.load())
            return;
        m_Error = text;
        m_ErrorFlag = true;
    }
    // A feeder waiting for a buffer gives up.
    Wake();
}

uint64_t WebStream::WakeCount()
{
    std::lock_guard<std::mutex> lock(m_WakeLock);
    return m_WakeCount;
}

void WebStream::Wake()
{
    {
        std::lock_guard<std::mutex> lock(m_WakeLock);
        ++m_WakeCount;
    }
    m_WakeSignal.notify_all();
}

void WebStream::WaitForWake(uint64_t seen)
{
    // At most the poll interval: a wake that came since `seen` ends the wait at once.
    std::unique_lock<std::mutex> lock(m_WakeLock);
    m_WakeSignal.wait_for(lock, std::chrono::duration<double>(kWaitSeconds), [&]() { return m_WakeCount != seen; });
}

uint8_t* WebStream::AcquireBuffer()
{
    for (;;)
    {
        const uint64_t seen = WakeCount();
        if (m_OutstandingBuffers.fetch_add(1) + 1 <= int32_t(kMaxOutstandingWebStreamBuffers))
            break;
        m_OutstandingBuffers.fetch_sub(1);
        // A stopped stream decodes nothing more, so its feeder must not wait for a buffer either.
        if (m_ErrorFlag.load() || m_Stop.load())
            return nullptr;
        WaitForWake(seen);
    }
    {
        Mutex::AutoLock lock(PoolLock());
        std::vector<uint8_t*>& pool = BufferPool();
        if (!pool.empty())
        {
            uint8_t* buffer = pool.back();
            pool.pop_back();
            return buffer;
        }
    }
    return static_cast<uint8_t*>(ORVIX_MALLOC(kMemWebRequest, kWebStreamBufferSize));
}

void WebStream::ReleaseBuffer(uint8_t* buffer)
{
    m_OutstandingBuffers.fetch_sub(1);
    {
        Mutex::AutoLock lock(PoolLock());
        std::vector<uint8_t*>& pool = BufferPool();
        if (pool.size() >= kMaxPooledWebStreamBuffers)
            ORVIX_FREE(kMemWebRequest, buffer);
        else
            pool.push_back(buffer);
    }
    // A feeder may be waiting for the buffer.
    Wake();
}

void WebStream::FeedData(const uint8_t* bytes, size_t length, bool final)
{
    const bool fedBefore = m_FedBefore;
    m_FedBefore = true;
    if (final && !fedBefore)
    {
        // A stored archive that arrived whole needs no thread: it is processed here and finished
        // before all data counts as received, so the thread, seeing it done, ends without repeating it.
        WebStreamHeader header;
        if (ParseWebStreamHeader(header, bytes, bytes + length) == kWebStreamHeaderParsed && !header.compressed)
        {
            if (ProcessChunk(bytes, length))
                CheckLengthAndFinish();
            else
                m_Done = true;
            m_AllDataReceived = true;
            return;
        }
    }

    size_t offset = 0;
    while (offset < length)
    {
        Chunk chunk = { nullptr, 0 };
        {
            Mutex::AutoLock lock(m_QueueLock);
            if (!m_Queue.empty() && m_Queue.back().length < kWebStreamBufferSize)
            {
                chunk = m_Queue.back();
                m_Queue.pop_back();
            }
        }
        if (chunk.buffer == nullptr)
        {
            chunk.buffer = AcquireBuffer();
            if (chunk.buffer == nullptr)
                break;
        }
        const size_t count = std::min(length - offset, size_t(kWebStreamBufferSize) - chunk.length);
        std::memcpy(chunk.buffer + chunk.length, bytes + offset, count);
        chunk.length += count;
        offset += count;
        {
            Mutex::AutoLock lock(m_QueueLock);
            m_Queue.push_back(chunk);
        }
        Wake();
    }
    if (final)
    {
        m_AllDataReceived = true;
        Wake();
    }
}

void* WebStream::ThreadMain(void* data)
{
    static_cast<WebStream*>(data)->RunDecompression();
    return nullptr;
}

void WebStream::RunDecompression()
{
    while (!m_Stop.load())
    {
        const uint64_t seen = WakeCount();
        const bool allReceived = m_AllDataReceived.load();
        Chunk chunk = { nullptr, 0 };
        bool wait = false;
        {
            Mutex::AutoLock lock(m_QueueLock);
            if (m_Queue.empty())
            {
                if (!allReceived)
                    wait = true;
            }
            else if (m_Queue.front().length < kWebStreamBufferSize && !allReceived)
            {
                wait = true;
            }
            else
            {
                chunk = m_Queue.front();
                m_Queue.pop_front();
            }
        }
        if (wait)
        {
            WaitForWake(seen);
            continue;
        }
        if (chunk.buffer == nullptr)
        {
            if (!m_Done.load())
                CheckLengthAndFinish();
            break;
        }
        const bool processed = ProcessChunk(chunk.buffer, chunk.length);
        ReleaseBuffer(chunk.buffer);
        m_ThreadChunks.fetch_add(1);
        if (!processed)
        {
            m_Done = true;
            break;
        }
    }
    if (m_Stop.load() && m_FileStream != nullptr)
        m_FileStream->Abort();
}

FileStream* WebStream::CreateFileStream()
{
    FileStream* stream = nullptr;
    if (m_Header.compressed)
    {
        if (m_CacheName.empty())
            stream = ORVIX_NEW(CompressedFileStreamMemory, kMemFile)();
        else
            stream = ORVIX_NEW(CompressedFileStreamDiskCache, kMemFile)(m_CacheName.c_str(), m_Hash[0], m_Hash[1], m_Hash[2], m_Hash[3]);
    }
    else
    {
        // The stored size follows from the complete size, which format 1 lacks; a complete size
        // below the header would wrap to a size no download can match.
        if (m_Header.completeFileSize < m_Header.headerSize)
            return nullptr;
        UncompressedFileStream* stored;
        if (m_CacheName.empty())
            stored = ORVIX_NEW(UncompressedFileStream, kMemFile)();
        else
            stored = ORVIX_NEW(UncompressedFileStreamDiskCache, kMemFile)(m_CacheName.c_str(), m_Hash[0], m_Hash[1], m_Hash[2], m_Hash[3]);
        stored->SetExpectedSize(m_Header.completeFileSize - m_Header.headerSize);
        stream = stored;
    }
    stream->SetExpectedCrc(m_Crc);
    return stream;
}

bool WebStream::ProcessChunk(const uint8_t* bytes, size_t length)
{
    if (!m_HeaderSkipped)
    {
        if (ParseWebStreamHeader(m_Header, bytes, bytes + length) != kWebStreamHeaderParsed)
        {
            SetError(kHeaderError);
            m_Stop = true;
            return false;
        }
        bytes += m_Header.headerSize;
        length -= m_Header.headerSize;
        m_HeaderSkipped = true;
    }
    bool created = false;
    if (m_FileStream == nullptr)
    {
        Mutex::AutoLock lock(GlobalLock());
        m_FileStream = CreateFileStream();
        created = true;
    }
    if (m_FileStream == nullptr)
    {
        SetError(kHeaderError);
        m_Stop = true;
        return false;
    }
    m_FileStream->Feed(bytes, length);
    if (m_FileStream->HasError() && created && !m_CacheName.empty())
    {
        // The cache could not take the download (no folder, no room): it goes on in memory.
        {
            Mutex::AutoLock lock(GlobalLock());
            m_FileStream->Abort();
            ORVIX_DELETE(m_FileStream, kMemFile);
            m_CacheName.clear();
            m_FileStream = CreateFileStream();
        }
        m_FileStream->Feed(bytes, length);
    }
    if (m_FileStream->HasError())
    {
        SetError(m_FileStream->GetError());
        m_FileStream->Abort();
        return false;
    }
    m_BytesFed += length;
    return true;
}

bool WebStream::CheckLengthAndFinish()
{
    FileStream* stream = m_FileStream;
    if (stream == nullptr || stream->GetProcessedSize() != stream->GetTotalSize())
    {
        SetError(kLengthError);
        if (stream != nullptr)
            stream->Abort();
        m_Done = true;
        return false;
    }
    stream->Finish();
    if (stream->HasError())
        SetError(stream->GetError());
    m_Done = true;
    return true;
}

bool WebStream::IsDone() const
{
    if (m_ErrorFlag.load())
        return true;
    if (m_Crc == 0 || m_Done.load())
        return m_Ready.load();
    return false;
}

uint32_t WebStream::GetCompleteSize() const
{
    Mutex::AutoLock lock(GlobalLock());
    return m_FileStream != nullptr ? m_Header.completeFileSize : 0;
}

void WebStream::WaitForCompletion()
{
    m_Thread.WaitForExit(false);
    UpdateProgress();
}

void WebStream::UpdateProgress()
{
    uint32_t complete = 0;
    bool publish = false;
    {
        Mutex::AutoLock lock(GlobalLock());
        if (!PrepareProgress(complete, publish))
            return;
        if (!publish)
        {
            ApplyProgress(complete);
            return;
        }
    }
    // Publishing loads objects, whose locks come before the global lock elsewhere (a bundle that is
    // destroyed releases its stream): it runs outside it, the caller's reference keeping the
    // stream, and an in-memory stream's file stream never being replaced.
    PublishFiles();
    Mutex::AutoLock lock(GlobalLock());
    ApplyProgress(complete);
}

bool WebStream::PrepareProgress(uint32_t& outComplete, bool& outPublish)
{
    if (m_ErrorFlag.load() || m_FileStream == nullptr)
        return false;
    // An archive without a level table is one level: the whole data area.
    const uint32_t levelCount = m_Header.levels.empty() ? 1 : uint32_t(m_Header.levels.size());
    const uint64_t processed = m_FileStream->GetProcessedSize();
    const bool done = m_Done.load();
    uint32_t complete = m_LevelsComplete;
    while (complete < levelCount)
    {
        const uint64_t end = m_Header.levels.empty() ? m_FileStream->GetTotalSize() : m_Header.levels[complete].second;
        if (end > processed || (m_Header.levels.empty() && !done))
            break;
        ++complete;
    }
    if (complete == m_LevelsComplete)
        return false;
    // Files in the cache count only once the stream is done, and are opened from the cache entry
    // once it is in place, never by the stream.
    const FileStream::Kind kind = m_FileStream->GetKind();
    if ((kind == FileStream::kCompressedDiskCache || kind == FileStream::kStoredDiskCache) && !done)
        return false;
    outComplete = complete;
    outPublish = m_RegisterFiles && (kind == FileStream::kCompressedMemory || kind == FileStream::kStoredMemory);
    return true;
}

void WebStream::ApplyProgress(uint32_t complete)
{
    if (complete <= m_LevelsComplete)
        return;
    const uint32_t levelCount = m_Header.levels.empty() ? 1 : uint32_t(m_Header.levels.size());
    m_LevelsComplete = complete;
    m_Ready = m_LevelsComplete >= m_Header.levelsBeforeStreaming;
    if (m_LevelsComplete == levelCount)
        Unlink();
}

void WebStream::PublishFiles()
{
    PersistentManager* persistentManager = GetPersistentManagerPtr();
    if (persistentManager == nullptr)
        return;
    // The integration lock comes before the directory lock, and before the load lock that opening
    // a file takes.
    persistentManager->LockIntegration();
    {
        Mutex::AutoLock directoryLock(m_FileStream->GetDirectoryLock());
        const std::vector<FileStreamEntry> directory = m_FileStream->GetDirectory();
        // Every file of the archive is known inside the folder its first file names.
        const std::string folder = directory.empty() ? std::string() : GetArchivePath(directory.front().name);
        for (const FileStreamEntry& entry : directory)
        {
            if (entry.writtenPath.empty())
                continue;
            const std::string path = folder + entry.name;
            if (!IsSerializedFileName(entry.name))
                AssetBundleFileSystem::Get().AddRedirect(path.c_str(), entry.writtenPath.c_str());
            else if (!persistentManager->IsStreamLoaded(path))
                persistentManager->LoadFileStream(path, entry.writtenPath, kPublishedFileFlags);
        }
    }
    persistentManager->UnlockIntegration();
}

void UpdateAllWebStreams()
{
    // Streams whose files are published first are held meanwhile; as in UpdateProgress, the
    // publication runs outside the global lock.
    struct Pending
    {
        WebStream* stream;
        uint32_t complete;
    };
    std::vector<Pending> pending;
    {
        Mutex::AutoLock lock(GlobalLock());
        // A stream whose levels are all complete unlinks itself: walk a copy.
        const std::vector<WebStream*> streams = LinkedStreams();
        for (WebStream* stream : streams)
        {
            uint32_t complete = 0;
            bool publish = false;
            if (!stream->PrepareProgress(complete, publish))
                continue;
            if (!publish)
            {
                stream->ApplyProgress(complete);
                continue;
            }
            ++stream->m_ReferenceCount;
            pending.push_back(Pending{ stream, complete });
        }
    }
    for (const Pending& entry : pending)
    {
        entry.stream->PublishFiles();
        {
            Mutex::AutoLock lock(GlobalLock());
            entry.stream->ApplyProgress(entry.complete);
        }
        entry.stream->Release();
    }
}

size_t GetLinkedWebStreamCount()
{
    Mutex::AutoLock lock(GlobalLock());
    return LinkedStreams().size();
}

void CleanupWebStreams()
{
    // Each stream is held while its thread is joined outside the lock, which the thread may need to
    // finish its chunk.
    std::vector<WebStream*> streams;
    {
        Mutex::AutoLock lock(GlobalLock());
        streams.swap(LinkedStreams());
        for (WebStream* stream : streams)
        {
            ++stream->m_ReferenceCount;
            stream->m_Linked = false;
        }
    }
    for (WebStream* stream : streams)
    {
        stream->StopThread();
        stream->Release();
    }
    Mutex::AutoLock poolLock(PoolLock());
    for (uint8_t* buffer : BufferPool())
        ORVIX_FREE(kMemWebRequest, buffer);
    BufferPool().clear();
}
