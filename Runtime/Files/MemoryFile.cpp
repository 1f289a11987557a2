// Reads, writes and seeks of an open memory file.
#include "Runtime/Files/MemoryFile.h"

#include "Runtime/Files/MemoryFileData.h"

namespace
{
    // Gives each open handle its own mode and position over bytes that several handles may share.
    // The constructor retains the data and Close releases it, after which reads, writes and seeks
    // fail and the size is 0. Read and Write pass the current position to ReadAt and WriteAt,
    // which do the mode checks and move the position. Byte counts are optional and are zeroed
    // before any check, so a refused call reports 0.
    void SetByteCount(uint64_t* count, uint64_t value)
    {
        if (count != nullptr)
            *count = value;
    }
}

IFile::~IFile()
{
}

MemoryFile::MemoryFile(MemoryFileData* data, FileOpenMode mode, MemLabelId label)
    : m_Data(data)
    , m_Mode(mode)
    , m_Label(label)
    , m_Position(0)
{
    if (m_Data != nullptr)
        m_Data->Retain();
}

MemoryFile::~MemoryFile()
{
    // Harmless after an explicit Close, because that call leaves the pointer null and the
    // reference is not dropped twice.
    Close();
}

bool MemoryFile::IsValid() const
{
    return m_Data != nullptr;
}

bool MemoryFile::Close()
{
    if (m_Data != nullptr)
        m_Data->Release();
    m_Data = nullptr;
    return true;
}

bool MemoryFile::ReadAt(uint64_t offset, uint64_t size, void* buffer, uint64_t* bytesRead)
{
    SetByteCount(bytesRead, 0);
    if (m_Data == nullptr || (m_Mode != FileOpenMode::Read && m_Mode != FileOpenMode::ReadWrite))
        return false;
    // Returns before the position changes, so reading past the end does not move the handle.
    if (offset >= m_Data->Size())
        return true;
    const uint64_t count = m_Data->Read(offset, size, buffer);
    // Reads at an explicit offset move the position too: 20 bytes read at 100 leave it at 120,
    // where the next Read or Write starts.
    m_Position = offset + count;
    SetByteCount(bytesRead, count);
    return true;
}

bool MemoryFile::Read(uint64_t size, void* buffer, uint64_t* bytesRead)
{
    return ReadAt(m_Position, size, buffer, bytesRead);
}

bool MemoryFile::WriteAt(uint64_t offset, uint64_t size, const void* data, uint64_t* bytesWritten)
{
    SetByteCount(bytesWritten, 0);
    if (m_Data == nullptr || m_Mode == FileOpenMode::Read)
        return false;
    // The data may store fewer bytes than asked and the call still returns true, so a caller must
    // compare the count.
    const uint64_t count = m_Data->Write(offset, size, data);
    m_Position = offset + count;
    SetByteCount(bytesWritten, count);
    return true;
}

bool MemoryFile::Write(uint64_t size, const void* data, uint64_t* bytesWritten)
{
    return WriteAt(m_Position, size, data, bytesWritten);
}

bool MemoryFile::Seek(int64_t offset, SeekOrigin origin)
{
    if (m_Data == nullptr)
        return false;
    const uint64_t size = m_Data->Size();
    uint64_t base = 0;
    if (origin == SeekOrigin::End)
        base = size;
    else if (origin == SeekOrigin::Current)
        base = m_Position;
    // base + offset in unsigned arithmetic, refusing targets below 0 and above the size.
    if (offset < 0 && uint64_t(-(offset + 1)) + 1 > base)
        return false;
    // Adding 1 before negating keeps the lowest int64_t from overflowing. With size 100, End and
    // -10 the distance is 9 + 1 = 10 and the target 90.
    const uint64_t target = offset < 0 ? base - (uint64_t(-(offset + 1)) + 1) : base + uint64_t(offset);
    // A sum smaller than its base has wrapped around 64 bits.
    if (offset >= 0 && target < base)
        return false;
    if (target > size)
        return false;
    m_Position = target;
    return true;
}

bool MemoryFile::SetLength(uint64_t length)
{
    if (m_Data == nullptr || m_Mode == FileOpenMode::Read)
        return false;
    // The position stays where it was, even if the data is now shorter.
    return m_Data->SetSize(length);
}

uint64_t MemoryFile::Size() const
{
    return m_Data != nullptr ? m_Data->Size() : 0;
}
