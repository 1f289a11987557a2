// A test handler that serves the paths beginning with its prefix: it counts opens, can refuse them,
// serves reads from a byte string and lets a test step into ReadAt.
#pragma once

#include <atomic>
#include <functional>
#include <string>

#include "Runtime/Files/FileSystemHandler.h"

class ScriptedFileHandler : public FileSystemHandler
{
public:
    ScriptedFileHandler(const char* prefix, const char* name);

    std::atomic<int> openCount;
    // Closes of an open entry.
    std::atomic<int> closeCount;
    bool refuseOpen;
    bool refuseClose;
    std::string content;
    // Called at the start of every ReadAt, on the thread that reads.
    std::function<void()> onReadAt;
    // The path of the last entry InitEntry saw.
    std::string lastInitPath;

    bool Open(FileEntry& entry, FileOpenMode mode, uint32_t flags) override;
    bool ReadAt(FileEntry& entry, uint64_t offset, uint64_t size, void* buffer, uint64_t* bytesRead) override;
    bool Read(FileEntry& entry, uint64_t size, void* buffer, uint64_t* bytesRead) override;
    bool Close(FileEntry& entry) override;
    bool Seek(FileEntry& entry, int64_t offset, SeekOrigin origin) override;
    uint64_t GetPosition(const FileEntry& entry) override;
    uint64_t Size(FileEntry& entry) override;
    bool HandlesPath(const char* path) override;
    std::string ToAbsolutePath(const char* path) override;
    bool IsAbsolutePath(const char* path) override;
    void InitEntry(FileEntry& entry) override;
    void ReleaseEntry(FileEntry& entry) override;
    const char* GetName() const override;
    bool Exists(FileEntry& entry) override;

private:
    std::string m_Prefix;
    const char* m_Name;
    // Open entries point here; the handler serves one content for every path.
    int m_HandleToken;
};
