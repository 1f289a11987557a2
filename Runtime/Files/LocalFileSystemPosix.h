// The local disk handler over POSIX: buffered streams for open files, stat, directories, rename, flock.
#pragma once

#include <string>

#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Files/LocalFileSystemHandler.h"

class LocalFileSystemPosix : public LocalFileSystemHandler
{
public:
    LocalFileSystemPosix();
    ~LocalFileSystemPosix() override;

    bool Open(FileEntry& entry, FileOpenMode mode, uint32_t flags) override;
    bool ReadAt(FileEntry& entry, uint64_t offset, uint64_t size, void* buffer, uint64_t* bytesRead) override;
    // False when nothing was read, at the end of the file too.
    bool Read(FileEntry& entry, uint64_t size, void* buffer, uint64_t* bytesRead) override;
    bool WriteAt(FileEntry& entry, uint64_t offset, uint64_t size, const void* data, uint64_t* bytesWritten) override;
    bool Write(FileEntry& entry, uint64_t size, const void* data, uint64_t* bytesWritten) override;
    bool Close(FileEntry& entry) override;
    // End counts the offset from the end: End with -10 is ten bytes before it.
    bool Seek(FileEntry& entry, int64_t offset, SeekOrigin origin) override;
    uint64_t GetPosition(const FileEntry& entry) override;
    // Works on the path, open or not.
    bool SetLength(FileEntry& entry, uint64_t length) override;
    uint64_t Size(FileEntry& entry) override;

    bool HandlesPath(const char* path) override;
    // Unchanged when absolute; "~" becomes the home folder; otherwise joined to the current directory.
    std::string ToAbsolutePath(const char* path) override;
    bool IsAbsolutePath(const char* path) override;
    void InitEntry(FileEntry& entry) override;
    void ReleaseEntry(FileEntry& entry) override;
    const char* GetName() const override;
    bool GetParentPath(const char* path, std::string& outParent) override;
    const char* GetLastPathComponent(const char* path) override;
    bool IsDirectory(FileEntry& entry) override;
    bool IsSymbolicLink(FileEntry& entry) override;
    int64_t GetModificationTime(FileEntry& entry) override;
    bool IsLocked(FileEntry& entry) override;
    // Flags are not supported here: true.
    bool SetFlags(FileEntry& entry, uint32_t mask, uint32_t value) override;
    bool CreateFile(FileEntry& entry) override;
    bool CreateDirectory(FileEntry& entry) override;
    // A symbolic link is removed as a link, never followed.
    bool Delete(FileEntry& entry, bool recursive) override;
    bool ResolveLink(FileEntry& entry, FileEntry& outTarget) override;
    bool CopyFile(FileEntry& source, FileEntry& destination) override;
    bool Move(FileEntry& source, FileEntry& destination) override;
    // Depth first, in directory order; symbolic links to folders are listed but not descended into.
    bool Enumerate(FileEntry& entry, FileEnumerationList& outList, bool recursive, uint32_t filterFlags) override;
    bool Exists(FileEntry& entry) override;
    // One stat(2) where the folder test and the existence test were a stat and an access(2).
    bool ExistsAndIsNotDirectory(FileEntry& entry) override;

    // The process-wide application path; the folder is its parent.
    std::string GetApplicationPath() override;
    std::string GetApplicationFolder() override;
    // The user application-data folder joined with "Caches", created; "" without a user folder.
    std::string GetCachesFolder() override;

    // Filled by the platform start-up; refused (logged) when longer than the path buffer.
    static bool SetApplicationPath(const char* path);

    // The home folder: $HOME, else the password database; cached on first use.
    std::string GetHomeFolder();

private:
    Mutex m_HomeLock;
    bool m_HomeResolved;
    std::string m_HomeFolder;
};
