// Routing, mounting, the current directory and the path-level operations of the file system.
#include "Runtime/Files/FileSystem.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "Runtime/Core/Init/InitCleanupRegistry.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Strings/PathName.h"
#include "Runtime/Files/AsyncReadManager.h"
#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/FileEntry.h"
#include "Runtime/Files/LocalFileSystemiPhone.h"
#include "Runtime/Files/MemoryFileSystem.h"

namespace
{
    // Finds the handler for a path and runs path-level operations through it. Mounted handlers are
    // asked from the newest to the oldest, and the local handler takes what they decline. Most
    // operations wrap the path in a FileEntry or open a FileAccessor on it, then pass the work on.
    // The mount list belongs to the object and has its own lock, while the current directory is
    // process-wide under a separate lock. CreateFileSystem must run before GetFileSystem gives a
    // usable pointer, and DestroyFileSystem closes the read thread's cached files before the
    // handlers go.
    std::atomic<FileSystem*> s_FileSystem(nullptr);

    // One process-wide buffer, as the local handler reads it whether or not a file system exists.
    char s_CurrentDirectory[kFilePathCapacity] = {};

    // A function-local static is built on first use, so the lock is ready even for a caller that
    // runs during another unit's static initialisation.
    Mutex& CurrentDirectoryLock()
    {
        static Mutex lock;
        return lock;
    }

    InitCleanupRegistration s_FileSystemRegistration(&FileSystemStaticInitialize, &FileSystemStaticCleanup, 0, nullptr);
}

void FileSystemStaticInitialize(void*)
{
}

void FileSystemStaticCleanup(void*)
{
}

// Delegates to the two-handler constructor, so handlers made here and handlers passed in are owned
// and deleted in the same way.
FileSystem::FileSystem()
    : FileSystem(ORVIX_NEW(LocalFileSystemiPhone, kMemFile)(), ORVIX_NEW(MemoryFileSystem, kMemFile)(kMemoryFileSystemPrefix))
{
}

FileSystem::FileSystem(LocalFileSystemHandler* localHandler, MemoryFileSystem* memoryFileSystem)
    : m_LocalHandler(localHandler)
    , m_MemoryFileSystem(memoryFileSystem)
{
}

FileSystem::~FileSystem()
{
    ORVIX_DELETE(m_LocalHandler, kMemFile);
    ORVIX_DELETE(m_MemoryFileSystem, kMemFile);
}

void FileSystem::Mount(FileSystemHandler* handler)
{
    if (handler == nullptr)
        return;
    Mutex::AutoLock lock(m_MountLock);
    m_Mounted.push_back(handler);
}

void FileSystem::Unmount(FileSystemHandler* handler)
{
    // The handler is usually deleted next; the read thread's cached files must not outlive it. Not
    // under the mount lock: the read thread takes it to open a file.
    CloseAsyncReadFiles();
    Mutex::AutoLock lock(m_MountLock);
    // std::remove keeps the order of the handlers that stay, so their routing priority does not
    // change.
    m_Mounted.erase(std::remove(m_Mounted.begin(), m_Mounted.end(), handler), m_Mounted.end());
}

MemoryFileSystem* FileSystem::MountMemoryFileSystem()
{
    Mutex::AutoLock lock(m_MountLock);
    // A repeated call leaves the memory file system at its present position; it does not move
    // ahead of handlers mounted since.
    if (std::find(m_Mounted.begin(), m_Mounted.end(), m_MemoryFileSystem) == m_Mounted.end())
        m_Mounted.push_back(m_MemoryFileSystem);
    return m_MemoryFileSystem;
}

void FileSystem::UnmountMemoryFileSystemIfEmpty(FileSystemHandler* handler)
{
    // Callers may pass whichever handler served a delete; one that is not the memory file system
    // is ignored here.
    if (handler == nullptr || handler != m_MemoryFileSystem)
        return;
    // Under the mount lock, so a file created between the test and the unmount by a thread that has
    // just mounted the memory file system is not cut off. MountMemoryFileSystem takes the same lock.
    Mutex::AutoLock lock(m_MountLock);
    // Erases directly, because Unmount would take m_MountLock a second time and also close the
    // read thread's files. The memory file system itself stays alive and can be mounted again.
    if (m_MemoryFileSystem->HoldsOnlyRoot())
        m_Mounted.erase(std::remove(m_Mounted.begin(), m_Mounted.end(), handler), m_Mounted.end());
}

bool FileSystem::IsMounted(const FileSystemHandler* handler) const
{
    Mutex::AutoLock lock(m_MountLock);
    return std::find(m_Mounted.begin(), m_Mounted.end(), handler) != m_Mounted.end();
}

FileSystemHandler* FileSystem::FindHandler(const char* path)
{
    if (path == nullptr)
        path = "";
    Mutex::AutoLock lock(m_MountLock);
    // If A was mounted before B and both accept a path, B gets it. HandlesPath runs while
    // m_MountLock is held.
    for (HandlerList::reverse_iterator it = m_Mounted.rbegin(); it != m_Mounted.rend(); ++it)
    {
        if ((*it)->HandlesPath(path))
            return *it;
    }
    return m_LocalHandler;
}

std::string FileSystem::GetCurrentDirectory()
{
    Mutex::AutoLock lock(CurrentDirectoryLock());
    // The copy is made before the lock is released, so a later change of directory cannot alter
    // the caller's text.
    return std::string(s_CurrentDirectory);
}

std::string FileSystem::SetCurrentDirectory(const char* text)
{
    if (text == nullptr)
        text = "";
    Mutex::AutoLock lock(CurrentDirectoryLock());
    // Read under the same lock as the write below, so no other thread's change can fall between
    // the returned text and the new one.
    std::string previous(s_CurrentDirectory);
    const size_t length = std::strlen(text);
    if (length > kFileMaxPathLength)
    {
        ErrorString(Format("Current directory is longer than %u characters: %s", unsigned(kFileMaxPathLength), text));
        return previous;
    }
    // The extra byte carries the terminator along, also when the text is empty.
    std::memcpy(s_CurrentDirectory, text, length + 1);
    return previous;
}

void FileSystem::ResetCurrentDirectory()
{
    Mutex::AutoLock lock(CurrentDirectoryLock());
    s_CurrentDirectory[0] = '\0';
}

std::string FileSystem::ToAbsolutePath(const char* path)
{
    if (path == nullptr)
        path = "";
    {
        Mutex::AutoLock lock(m_MountLock);
        for (HandlerList::reverse_iterator it = m_Mounted.rbegin(); it != m_Mounted.rend(); ++it)
        {
            // A path that a mounted handler calls absolute comes back unchanged, without the
            // current directory being joined to it.
            if ((*it)->IsAbsolutePath(path))
                return std::string(path);
        }
    }
    // The loop's scope has ended, so m_MountLock is not held while the local handler works.
    return m_LocalHandler->ToAbsolutePath(path);
}

bool FileSystem::IsAbsolutePath(const char* path)
{
    {
        Mutex::AutoLock lock(m_MountLock);
        for (HandlerList::reverse_iterator it = m_Mounted.rbegin(); it != m_Mounted.rend(); ++it)
        {
            if ((*it)->IsAbsolutePath(path))
                return true;
        }
    }
    return m_LocalHandler->IsAbsolutePath(path);
}

std::string FileSystem::GetLastErrorText()
{
    // The text is the local handler's, whichever handler served the call before.
    return m_LocalHandler->GetLastErrorText();
}

bool FileSystem::IsDirectory(const char* path)
{
    FileEntry entry(path);
    return entry.handler != nullptr && entry.handler->IsDirectory(entry) && entry.handler->Exists(entry);
}

bool FileSystem::Exists(const char* path)
{
    FileEntry entry(path);
    return entry.handler != nullptr && entry.handler->ExistsAndIsNotDirectory(entry);
}

uint64_t FileSystem::GetFileSize(const char* path)
{
    FileEntry entry(path);
    return entry.Size();
}

bool FileSystem::Enumerate(const char* path, std::set<std::string>& outPaths)
{
    FileEntry entry(path);
    if (entry.handler == nullptr)
        return false;
    FileEnumerationList list;
    entry.handler->Enumerate(entry, list, false, kFileEnumerateAll);
    // Results are added to the set without clearing it, so several folders can be gathered into
    // one; equal paths merge.
    for (const FileEnumerationEntry& child : list)
        outPaths.insert(std::string(child.path));
    return true;
}

bool FileSystem::EnumerateEntries(const char* path, FileEnumerationList& outList, bool recursive, uint32_t filterFlags)
{
    FileEntry entry(path);
    return entry.handler != nullptr && entry.handler->Enumerate(entry, outList, recursive, filterFlags);
}

bool FileSystem::ReadTextFile(std::string& outText, const char* path)
{
    // Cleared before opening, so a file that cannot be opened also leaves the text empty.
    outText.clear();
    FileAccessor accessor;
    if (!accessor.Open(path, FileOpenMode::Read, 0))
        return false;
    const uint64_t size = accessor.Size();
    // An empty file is a success with empty text, and needs no read.
    if (size == 0)
        return true;
    // Tested while the size is still 64 bits wide: resize would throw for a larger value, and the
    // cast to size_t could cut it on a 32-bit platform.
    if (size > outText.max_size())
        return false;
    outText.resize(size_t(size));
    uint64_t bytesRead = 0;
    // Reads straight into the string's own storage, which is contiguous. Fewer bytes than resized
    // for would leave zero characters at the end, so a short read counts as a failure.
    if (!accessor.Read(size, &outText[0], &bytesRead) || bytesRead != size)
    {
        outText.clear();
        return false;
    }
    return true;
}

bool FileSystem::WriteFile(const void* data, uint64_t size, const char* path)
{
    FileAccessor accessor;
    if (!accessor.Open(path, FileOpenMode::Write, 0))
        return false;
    uint64_t written = 0;
    const bool result = accessor.Write(size, data, &written);
    accessor.Close();
    return result;
}

bool FileSystem::ReadFromFile(const char* path, void* buffer, uint64_t offset, uint64_t size)
{
    FileAccessor accessor;
    if (!accessor.Open(path, FileOpenMode::Read, 0))
        return false;
    uint64_t bytesRead = 0;
    const bool result = accessor.ReadAt(offset, size, buffer, &bytesRead);
    accessor.Close();
    // A read that stopped at the end of the file leaves the rest of the buffer unfilled.
    return result && bytesRead == size;
}

bool FileSystem::Delete(const char* path)
{
    FileEntry entry(path);
    return entry.Delete(true);
}

bool FileSystem::CreateDirectory(const char* path)
{
    const std::string absolute = ToAbsolutePath(path);
    FileEntry entry(absolute.c_str());
    if (entry.handler == nullptr)
        return false;
    // An existing folder is a success, so the call can be repeated; an existing file of that name
    // is a failure.
    if (entry.handler->Exists(entry))
        return entry.handler->IsDirectory(entry);
    if (entry.handler->CreateDirectory(entry))
        return true;
    PrintConsole("CreateDirectory '%s' failed: %s\n", absolute.c_str(), GetLastErrorText().c_str());
    return false;
}

bool FileSystem::CreateDirectories(const char* path)
{
    if (path == nullptr)
        return false;
    std::vector<std::string> components;
    FindSeparatedPathComponents(path, std::strlen(path), '/', components);

    if (IsAbsolutePath(path))
    {
        // When the parents are already there, this single call makes the folder and the walk below
        // is skipped.
        FileEntry whole(path);
        if (whole.handler != nullptr && whole.handler->CreateDirectory(whole))
            return true;
        // The split dropped the leading "/" of a local absolute path.
        if (path[0] == '/')
            components.insert(components.begin(), std::string("/"));
    }

    // For "/a/b" the components are "/", "a" and "b", and the folders tried are "/", "/a" and
    // "/a/b". The test of the last character keeps the second from becoming "//a". A relative
    // "a/b" tries "a", then "a/b".
    std::string built;
    for (const std::string& component : components)
    {
        if (!built.empty() && built.back() != '/')
            built += '/';
        built += component;
        FileEntry entry(built.c_str());
        if (entry.handler != nullptr)
            entry.handler->CreateDirectory(entry);
    }
    // Each step's answer is ignored because existing parents fail to be created; the folder itself
    // decides the result, so a path that could not be made is not reported as made.
    return IsDirectory(path);
}

bool FileSystem::SetFlags(const char* path, uint32_t mask, uint32_t value)
{
    FileEntry entry(path);
    return entry.SetFlags(mask, value);
}

bool FileSystem::IsLocked(const char* path)
{
    FileEntry entry(path);
    return entry.IsLocked();
}

void CreateFileSystem()
{
    // The test and the store are separate atomic steps, so calls must not overlap; a second call
    // keeps the existing object.
    if (s_FileSystem.load() != nullptr)
    {
        ErrorString("The file system exists already");
        return;
    }
    s_FileSystem.store(ORVIX_NEW(FileSystem, kMemFile)());
}

void DestroyFileSystem()
{
    // The read thread's cached files call into this file system's handlers.
    CloseAsyncReadFiles();
    // The pointer is emptied before the delete, so GetFileSystem answers null while the handlers
    // are being destroyed. A pointer fetched earlier must no longer be in use by then.
    FileSystem* fileSystem = s_FileSystem.exchange(nullptr);
    ORVIX_DELETE(fileSystem, kMemFile);
}

FileSystem* GetFileSystem()
{
    return s_FileSystem.load();
}
