// The scripted test handler.
#include "tests/Runtime/Files/ScriptedFileHandler.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Files/FileEntry.h"

// Stands in for a real file system handler, with results steered by public fields that a test
// sets. Opening stores the address of a token in the entry, reads and closes require that handle,
// and closing clears it. Reads copy from one shared byte string whatever the path, and no position
// is kept between calls. The counters let a test compare how often entries were opened and closed.
ScriptedFileHandler::ScriptedFileHandler(const char* prefix, const char* name)
    : openCount(0)
    , closeCount(0)
    , refuseOpen(false)
    , refuseClose(false)
    , m_Prefix(prefix)
    , m_Name(name)
    , m_HandleToken(0)
{
}

bool ScriptedFileHandler::Open(FileEntry& entry, FileOpenMode, uint32_t)
{
    // Refused opens are counted too, so this can exceed the number of entries that got a handle.
    ++openCount;
    entry.handler = this;
    entry.accessorHandler = this;
    if (refuseOpen)
    {
        entry.lastError = FileError::NotFound;
        return false;
    }
    entry.handle = &m_HandleToken;
    return true;
}

bool ScriptedFileHandler::ReadAt(FileEntry& entry, uint64_t offset, uint64_t size, void* buffer, uint64_t* bytesRead)
{
    // The hook runs before the handle is checked, so a hook that closes the entry makes this read
    // fail. Calling an empty std::function would throw, hence the test.
    if (onReadAt)
        onReadAt();
    *bytesRead = 0;
    if (entry.handle == nullptr)
        return false;
    // Reading at or past the end succeeds with zero bytes. The early return also keeps the
    // unsigned subtraction below from wrapping.
    if (offset >= content.size())
        return true;
    // With 10 bytes of content, a read of 4 at offset 8 is cut to 2.
    const uint64_t count = std::min<uint64_t>(size, content.size() - offset);
    std::memcpy(buffer, content.data() + offset, count);
    *bytesRead = count;
    return true;
}

bool ScriptedFileHandler::Read(FileEntry& entry, uint64_t size, void* buffer, uint64_t* bytesRead)
{
    // With no position to advance, repeated calls return the same leading bytes.
    return ReadAt(entry, 0, size, buffer, bytesRead);
}

bool ScriptedFileHandler::Close(FileEntry& entry)
{
    // A second close fails here and leaves closeCount unchanged.
    if (entry.handle == nullptr)
        return false;
    entry.handle = nullptr;
    ++closeCount;
    // A refused close still clears the handle and is counted; just the result reports the failure.
    return !refuseClose;
}

bool ScriptedFileHandler::Seek(FileEntry&, int64_t, SeekOrigin)
{
    return false;
}

uint64_t ScriptedFileHandler::GetPosition(const FileEntry&)
{
    return 0;
}

uint64_t ScriptedFileHandler::Size(FileEntry&)
{
    return content.size();
}

bool ScriptedFileHandler::HandlesPath(const char* path)
{
    return std::strncmp(path, m_Prefix.c_str(), m_Prefix.size()) == 0;
}

std::string ScriptedFileHandler::ToAbsolutePath(const char* path)
{
    return std::string(path);
}

bool ScriptedFileHandler::IsAbsolutePath(const char* path)
{
    return HandlesPath(path);
}

void ScriptedFileHandler::InitEntry(FileEntry& entry)
{
    lastInitPath = entry.path;
    entry.handler = this;
    entry.accessorHandler = this;
}

void ScriptedFileHandler::ReleaseEntry(FileEntry&)
{
}

const char* ScriptedFileHandler::GetName() const
{
    return m_Name;
}

bool ScriptedFileHandler::Exists(FileEntry&)
{
    return true;
}
