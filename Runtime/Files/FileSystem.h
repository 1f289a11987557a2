// The engine's one virtual file system: routes each path to a handler, keeps the mount list and the
// current directory, and offers the path-level operations the rest of the engine uses.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "Runtime/Core/Memory/LabelAllocator.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Files/FileEnumerationEntry.h"

class FileSystemHandler;
class LocalFileSystemHandler;
struct FileEntry;
class MemoryFileSystem;

// The path prefix of in-memory files: the memory file system is built with it, and the archive
// streams place their memory-backed files under it.
inline constexpr char kMemoryFileSystemPrefix[] = "mem:/";

// Options of FileSystem::Copy.
struct FileCopyOptions
{
    enum : uint32_t
    {
        // Delete the destination (recursively) before copying.
        Replace = 1,
        // Keep a destination that exists and answer true without copying.
        SkipWhenPresent = 4,
    };
};

// Options of FileSystem::MoveWithBackup; the copy options travel along to the copy it may fall back to.
struct FileMoveOptions
{
    enum : uint32_t
    {
        // Keep an existing destination as "<destination>.bak" until the new data is in place, and
        // put it back when the move fails.
        BackupDestination = 2,
    };
};

class FileSystem
{
public:
    // Builds the default handler for the device's own storage and the memory file system ("mem:/");
    // the mount list starts empty.
    FileSystem();
    // For tests and alternative start-ups: takes ownership of both built-in handlers.
    FileSystem(LocalFileSystemHandler* localHandler, MemoryFileSystem* memoryFileSystem);
    // Destroys the built-in handlers; mounted handlers belong to whoever mounted them.
    ~FileSystem();
    FileSystem(const FileSystem&) = delete;
    FileSystem& operator=(const FileSystem&) = delete;

    // Routing asks the mounted handlers newest first. Null is ignored; no duplicate check.
    void Mount(FileSystemHandler* handler);
    // Removes every occurrence.
    void Unmount(FileSystemHandler* handler);
    // Mounts the memory file system unless it is mounted already.
    MemoryFileSystem* MountMemoryFileSystem();
    MemoryFileSystem* GetMemoryFileSystem() { return m_MemoryFileSystem; }
    LocalFileSystemHandler* GetLocalHandler() { return m_LocalHandler; }
    // Takes the memory file system out of the mount list once only its root remains; called after
    // every delete through `handler`.
    void UnmountMemoryFileSystemIfEmpty(FileSystemHandler* handler);
    bool IsMounted(const FileSystemHandler* handler) const;

    // The newest mounted handler that accepts the path, else the default handler.
    FileSystemHandler* FindHandler(const char* path);

    // The current directory is process-wide; the local handler joins relative paths to it.
    static std::string GetCurrentDirectory();
    // Returns the previous text. A text longer than the buffer is refused (logged) and changes nothing.
    static std::string SetCurrentDirectory(const char* text);
    static void ResetCurrentDirectory();

    std::string ToAbsolutePath(const char* path);
    bool IsAbsolutePath(const char* path);
    std::string GetLastErrorText();

    // A folder and existing.
    bool IsDirectory(const char* path);
    // An existing file (a folder is not a file).
    bool Exists(const char* path);
    uint64_t GetFileSize(const char* path);
    // Full paths of the direct children.
    bool Enumerate(const char* path, std::set<std::string>& outPaths);
    bool EnumerateEntries(const char* path, FileEnumerationList& outList, bool recursive, uint32_t filterFlags);
    // The whole file; on a short read or a failure the text is emptied and false returned.
    bool ReadTextFile(std::string& outText, const char* path);
    bool WriteFile(const void* data, uint64_t size, const char* path);
    // True only when every byte asked for was read.
    bool ReadFromFile(const char* path, void* buffer, uint64_t offset, uint64_t size);
    // The file, or the folder with its contents.
    bool Delete(const char* path);
    bool CreateDirectory(const char* path);
    // Creates the missing parents too; true when the folder exists afterwards.
    bool CreateDirectories(const char* path);
    bool SetFlags(const char* path, uint32_t mask, uint32_t value);
    bool IsLocked(const char* path);

    // Copies a file, or a folder child by child, between any two handlers: through the handler's
    // own CopyFile when both sides share it, else streamed in steps of at most 65536 bytes. False
    // when either entry has no handler, a child fails, or any byte did not arrive.
    bool Copy(FileEntry& source, FileEntry& destination, uint32_t options);
    // The handler's rename when both sides share a handler; after a rename across devices, or between
    // handlers, a copy and delete (MoveByCopy) with the destination kept aside as a backup when the
    // options ask for one. A failed move leaves the source and the destination as they were.
    bool MoveWithBackup(FileEntry& source, FileEntry& destination, uint32_t options);
    // Copies, then removes the source; a folder is first renamed to "<source>.tmp" so that it is only
    // deleted once it is out of the way. On failure the copied data is removed again.
    bool MoveByCopy(FileEntry& source, FileEntry& destination, uint32_t options);

private:
    typedef std::vector<FileSystemHandler*, LabelAllocator<FileSystemHandler*, kMemFile>> HandlerList;

    LocalFileSystemHandler* m_LocalHandler;
    MemoryFileSystem* m_MemoryFileSystem;
    // Guards the mount list: the read thread and the preload thread route paths while the asset-bundle
    // code mounts and deleting the last memory file unmounts.
    mutable Mutex m_MountLock;
    HandlerList m_Mounted;
};

// The file-system unit's pair in the static-initialiser registry (order 0, no user data). The
// object itself is made by main-thread start-up, so both do nothing; they only hold the entry.
void FileSystemStaticInitialize(void* userData);
void FileSystemStaticCleanup(void* userData);

// Built during main-thread initialisation, destroyed at shut-down; null outside that span.
void CreateFileSystem();
void DestroyFileSystem();
FileSystem* GetFileSystem();
