// Opening with retries, positioned reads and writes, and closing of a File.
#include "Runtime/Files/File.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/FileEntry.h"

namespace
{
    // Wraps a FileEntry and a FileAccessor in one owning handle that counts as open while both
    // pointers are set. Opening by path or by entry ends in the same retry loop; reads and writes
    // then pass to the accessor, and the byte count it reports moves m_Position. Closing,
    // reopening, taking over and destruction share one release step, which closes before it frees.
    // Five failing attempts sleep four times, so the calling thread is held for about 0.8 seconds
    // on top of the attempts themselves.
    const double kRetrySleepSeconds = 0.2;
}

File::File()
    : m_Entry(nullptr)
    , m_Accessor(nullptr)
    , m_Position(0)
{
}

File::~File()
{
    if (IsOpen())
        Close();
}

bool File::Open(const char* path, FileOpenMode mode, uint32_t flags)
{
    FileEntry entry(path);
    return OpenEntry(entry, mode, flags);
}

bool File::OpenEntry(const FileEntry& entry, FileOpenMode mode, uint32_t flags)
{
    Release(true);
    m_Position = 0;
    // The file keeps its own copy, so the caller's entry may end right after the call, as the
    // local one in Open does.
    m_Entry = ORVIX_NEW(FileEntry, kMemFile)(entry);
    m_Accessor = ORVIX_NEW(FileAccessor, kMemFile)();

    const int attempts = (flags & kFileOpenFlagRetry) ? int(kOpenAttempts) : 1;
    for (int attempt = 0; attempt < attempts; ++attempt)
    {
        if (attempt != 0)
            Thread::Sleep(kRetrySleepSeconds);
        // On a retry the accessor first closes the failed attempt, then copies the entry afresh.
        // Only the exclusive-lock bit is passed on; the retry bit is used up by this loop.
        if (OpenOnce(mode, flags & kFileOpenFlagExclusiveLock))
            return true;
    }
    // Nothing was opened, so a handler that refuses to close an unopened entry is no error here.
    Release(false);
    return false;
}

bool File::OpenOnce(FileOpenMode mode, uint32_t handlerFlags)
{
    return m_Accessor->Open(*m_Entry, mode, handlerFlags);
}

uint64_t File::Read(void* buffer, uint64_t size)
{
    if (!IsOpen())
        return 0;
    // The accessor leaves the count untouched when its entry has no handler, so it has to start at
    // 0.
    uint64_t bytesRead = 0;
    m_Accessor->Read(size, buffer, &bytesRead);
    m_Position += bytesRead;
    return bytesRead;
}

uint64_t File::ReadAt(uint64_t offset, void* buffer, uint64_t size)
{
    if (!IsOpen())
        return 0;
    uint64_t bytesRead = 0;
    m_Accessor->ReadAt(offset, size, buffer, &bytesRead);
    // Set from the offset, not added to the old position: 20 bytes read at offset 100 leave it at
    // 120, wherever it stood before.
    m_Position = offset + bytesRead;
    return bytesRead;
}

bool File::Write(const void* data, uint64_t size)
{
    if (!IsOpen())
        return false;
    uint64_t written = 0;
    const bool succeeded = m_Accessor->Write(size, data, &written);
    m_Position += written;
    return succeeded && written == size;
}

bool File::WriteAt(uint64_t offset, const void* data, uint64_t size)
{
    if (!IsOpen())
        return false;
    uint64_t written = 0;
    const bool succeeded = m_Accessor->WriteAt(offset, size, data, &written);
    m_Position = offset + written;
    return succeeded && written == size;
}

bool File::Close()
{
    return Release(true);
}

bool File::Release(bool logFailure)
{
    if (m_Entry == nullptr && m_Accessor == nullptr)
        return true;
    bool closed = true;
    if (m_Accessor != nullptr)
    {
        // This also clears the accessor's opened flag, so deleting it below does not close the
        // file a second time.
        closed = m_Accessor->Close();
        if (!closed && logFailure)
            ErrorString(std::string("Closing file ") + (m_Entry != nullptr ? m_Entry->path : ""));
    }
    ORVIX_DELETE(m_Accessor, kMemFile);
    ORVIX_DELETE(m_Entry, kMemFile);
    m_Accessor = nullptr;
    m_Entry = nullptr;
    return closed;
}

void File::TakeOver(File& other)
{
    // Without this check, the release below would free the very objects about to be taken.
    if (&other == this)
        return;
    Release(true);
    // The pointers move rather than the entry being copied, because copying an entry drops its
    // open handle. Clearing the other's pointers leaves one owner to free them.
    m_Entry = other.m_Entry;
    m_Accessor = other.m_Accessor;
    m_Position = other.m_Position;
    other.m_Entry = nullptr;
    other.m_Accessor = nullptr;
    other.m_Position = 0;
}

bool File::IsOpen() const
{
    return m_Entry != nullptr && m_Accessor != nullptr;
}

uint64_t File::GetSize()
{
    return IsOpen() ? m_Accessor->Size() : 0;
}

bool File::GetSizeWhenOpened(uint64_t& outSize) const
{
    // The accessor's copy of the entry is the one its handler opened.
    if (!IsOpen() || m_Accessor->GetEntry().sizeWhenOpened < 0)
        return false;
    // A recorded 0 is a real answer, an empty file; only a negative value means the size is
    // unknown.
    outSize = static_cast<uint64_t>(m_Accessor->GetEntry().sizeWhenOpened);
    return true;
}

const char* File::GetPath() const
{
    return m_Entry != nullptr ? m_Entry->path : "";
}
