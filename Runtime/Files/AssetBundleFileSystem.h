// The handler of "archive:/" paths: names of files inside loaded asset bundles, redirected to the
// paths where their bytes now lie (the download cache, or a memory file).
#pragma once

#include <cstdint>
#include <string>

#include "Runtime/Files/FileSystemHandler.h"

// The prefix of the files inside asset-bundle archives.
inline constexpr char kArchiveFileSystemPrefix[] = "archive:/";

// The engine's string hash over the key's bytes: 5381, then h = (h * 33) xor byte, in 32 bits.
uint32_t HashArchiveKey(const char* text, size_t length);

// Serves nothing itself: binding an entry rewrites its path to the registered target and lets the
// target's handler bind it, so opening, reading and existence are that handler's.
//
// The table is read wherever entries are built (the preload, read and main threads) while the
// asset-bundle code registers more names, so lookups share a reader/writer lock with registration.
class AssetBundleFileSystem : public FileSystemHandler
{
public:
    explicit AssetBundleFileSystem(const char* prefix);
    // Leaves the mount list of the current file system.
    ~AssetBundleFileSystem() override;
    AssetBundleFileSystem(const AssetBundleFileSystem&) = delete;
    AssetBundleFileSystem& operator=(const AssetBundleFileSystem&) = delete;

    // The global instance with the prefix "archive:/", created on first use; the static clean-up
    // destroys it at exit.
    static AssetBundleFileSystem& Get();

    // Mounts this handler into the file system unless it is mounted there, then sets the target of
    // the archive path's key, replacing an older one. There is no removal. False (logged) for a key
    // that cannot be stored (empty or "<>") and for a target that is itself an archive path.
    bool AddRedirect(const char* archivePath, const char* targetPath);
    // The registered target of the archive path's key.
    bool FindRedirect(const char* archivePath, std::string& outTarget) const;
    // The path with backslashes as "/", without the prefix at its start and without the "/"
    // characters that then lead it; compared byte for byte.
    std::string MakeKey(const char* archivePath) const;
    const std::string& GetPrefix() const { return m_Prefix; }

    bool HandlesPath(const char* path) override;
    // Unchanged when absolute; else joined to the prefix.
    std::string ToAbsolutePath(const char* path) override;
    bool IsAbsolutePath(const char* path) override;
    // A registered name takes the target's path and handler. Anything else binds to the local handler
    // with its path unchanged, which names no local file. A target longer than an entry path leaves
    // the entry without a handler (logged).
    void InitEntry(FileEntry& entry) override;
    void ReleaseEntry(FileEntry& entry) override;
    const char* GetName() const override;

    // Entries are never bound to this handler, so the file and folder operations answer false or 0.
    bool Open(FileEntry& entry, FileOpenMode mode, uint32_t flags) override;
    bool ReadAt(FileEntry& entry, uint64_t offset, uint64_t size, void* buffer, uint64_t* bytesRead) override;
    bool Read(FileEntry& entry, uint64_t size, void* buffer, uint64_t* bytesRead) override;
    bool WriteAt(FileEntry& entry, uint64_t offset, uint64_t size, const void* data, uint64_t* bytesWritten) override;
    bool Write(FileEntry& entry, uint64_t size, const void* data, uint64_t* bytesWritten) override;
    bool Close(FileEntry& entry) override;
    bool Seek(FileEntry& entry, int64_t offset, SeekOrigin origin) override;
    uint64_t GetPosition(const FileEntry& entry) override;
    bool SetLength(FileEntry& entry, uint64_t length) override;
    uint64_t Size(FileEntry& entry) override;
    bool IsDirectory(FileEntry& entry) override;
    bool CreateDirectory(FileEntry& entry) override;
    bool Delete(FileEntry& entry, bool recursive) override;
    bool Enumerate(FileEntry& entry, FileEnumerationList& outList, bool recursive, uint32_t filterFlags) override;
    bool Exists(FileEntry& entry) override;

private:
    struct RedirectTable;

    std::string m_Prefix;
    RedirectTable* m_Table;
};
