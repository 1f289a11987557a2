// Opening, reading, writing and closing a file through its entry's accessor handler.
#include "Runtime/Files/FileAccessor.h"

#include "Runtime/Files/FileSystemHandler.h"

// Forwards file operations to the accessor handler bound to a private entry, which carries the
// handler's open state from call to call. Open copies the given entry, marks the accessor opened
// and asks the handler; Close undoes the mark and asks the handler again. Without a handler,
// operations answer false or 0.
FileAccessor::FileAccessor()
    : m_Opened(false)
{
}

FileAccessor::~FileAccessor()
{
    // The entry member is destroyed after this body, so its handler is still bound while the file
    // closes.
    if (m_Opened)
        Close();
}

bool FileAccessor::Open(const FileEntry& entry, FileOpenMode mode, uint32_t flags)
{
    // Copying over an open entry would drop its handle without closing it.
    if (m_Opened)
        Close();
    m_Entry = entry;
    m_Entry.handle = nullptr;
    // Set even when there is no handler; a later Close then answers false once, and true after
    // that.
    m_Opened = true;
    if (m_Entry.accessorHandler == nullptr)
        return false;
    return m_Entry.accessorHandler->Open(m_Entry, mode, flags);
}

bool FileAccessor::Open(const char* path, FileOpenMode mode, uint32_t flags)
{
    // Building the entry from the path finds its handler; the other overload then makes the copy
    // that is kept.
    FileEntry entry(path);
    return Open(entry, mode, flags);
}

bool FileAccessor::Read(uint64_t size, void* buffer, uint64_t* bytesRead)
{
    // The handler pointer decides here, not the opened flag: before the first Open the entry has
    // none, so the call fails and *bytesRead is not written.
    if (m_Entry.accessorHandler == nullptr)
        return false;
    return m_Entry.accessorHandler->Read(m_Entry, size, buffer, bytesRead);
}

bool FileAccessor::ReadAt(uint64_t offset, uint64_t size, void* buffer, uint64_t* bytesRead)
{
    if (m_Entry.accessorHandler == nullptr)
        return false;
    return m_Entry.accessorHandler->ReadAt(m_Entry, offset, size, buffer, bytesRead);
}

bool FileAccessor::Write(uint64_t size, const void* data, uint64_t* bytesWritten)
{
    if (m_Entry.accessorHandler == nullptr)
        return false;
    return m_Entry.accessorHandler->Write(m_Entry, size, data, bytesWritten);
}

bool FileAccessor::WriteAt(uint64_t offset, uint64_t size, const void* data, uint64_t* bytesWritten)
{
    if (m_Entry.accessorHandler == nullptr)
        return false;
    return m_Entry.accessorHandler->WriteAt(m_Entry, offset, size, data, bytesWritten);
}

bool FileAccessor::Seek(int64_t offset, SeekOrigin origin)
{
    if (m_Entry.accessorHandler == nullptr)
        return false;
    return m_Entry.accessorHandler->Seek(m_Entry, offset, origin);
}

uint64_t FileAccessor::GetPosition()
{
    if (m_Entry.accessorHandler == nullptr)
        return 0;
    return m_Entry.accessorHandler->GetPosition(m_Entry);
}

bool FileAccessor::SetLength(uint64_t length)
{
    if (m_Entry.accessorHandler == nullptr)
        return false;
    return m_Entry.accessorHandler->SetLength(m_Entry, length);
}

uint64_t FileAccessor::Size()
{
    // A 0 can therefore mean an empty file or an entry without a handler.
    if (m_Entry.accessorHandler == nullptr)
        return 0;
    return m_Entry.accessorHandler->Size(m_Entry);
}

bool FileAccessor::Close()
{
    if (!m_Opened)
        return true;
    // Cleared before the handler is asked, so a close that fails is not tried again by the
    // destructor or the next Open.
    m_Opened = false;
    if (m_Entry.accessorHandler == nullptr)
        return false;
    return m_Entry.accessorHandler->Close(m_Entry);
}
