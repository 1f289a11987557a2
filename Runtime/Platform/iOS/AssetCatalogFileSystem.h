// Read-only files served from the application bundle's named data assets under a path prefix
// ("res:"). This host has no asset catalogue: an asset named N is the file "<bundle>/Assets/N",
// read whole into memory when opened.
#pragma once

#include <cstdint>
#include <string>

#include "Runtime/Files/FileSystemHandler.h"

// The record between Open and Close.
struct AssetCatalogFile
{
    uint8_t* bytes;
    uint64_t length;
    uint64_t position;
};

class AssetCatalogFileSystemHandler : public FileSystemHandler
{
public:
    AssetCatalogFileSystemHandler(const char* prefix, const std::string& assetFolder);
    ~AssetCatalogFileSystemHandler() override;

    // Only FileOpenMode::Read; false for a missing asset.
    bool Open(FileEntry& entry, FileOpenMode mode, uint32_t flags) override;
    bool ReadAt(FileEntry& entry, uint64_t offset, uint64_t size, void* buffer, uint64_t* bytesRead) override;
    bool Read(FileEntry& entry, uint64_t size, void* buffer, uint64_t* bytesRead) override;
    bool Close(FileEntry& entry) override;
    // From the start, the position or the end (length + offset); a position outside 0..length or
    // an unknown origin fails and changes nothing.
    bool Seek(FileEntry& entry, int64_t offset, SeekOrigin origin) override;
    uint64_t GetPosition(const FileEntry& entry) override;
    // The open record's length, else the named asset's size (0 when missing).
    uint64_t Size(FileEntry& entry) override;

    bool HandlesPath(const char* path) override;
    // The prefix joined to the name with one "/".
    std::string ToAbsolutePath(const char* path) override;
    bool IsAbsolutePath(const char* path) override;
    void InitEntry(FileEntry& entry) override;
    void ReleaseEntry(FileEntry& entry) override;
    // "AssetCatalog".
    const char* GetName() const override;
    bool GetParentPath(const char* path, std::string& outParent) override;
    const char* GetLastPathComponent(const char* path) override;
    bool SetFlags(FileEntry& entry, uint32_t mask, uint32_t value) override;
    // The named asset exists and has data.
    bool Exists(FileEntry& entry) override;

    // The asset name of a path: what follows the prefix, without leading "/".
    std::string AssetNameFromPath(const char* path) const;
    const std::string& GetPrefix() const { return m_Prefix; }
    const std::string& GetAssetFolder() const { return m_AssetFolder; }

private:
    // The file that holds the named asset; empty for a name that cannot be an asset: empty, with a
    // backslash, or with an empty, "." or ".." component that could leave the asset folder.
    std::string AssetFilePath(const std::string& name) const;

    std::string m_Prefix;
    std::string m_AssetFolder;
};

// The launch step's handler for "res:", serving "<bundlePath>/Assets"; kept in a process-wide
// reference that GetAssetCatalogFileSystemHandler answers, and mounted on the file system when one
// exists and does not hold it yet. A second call answers the existing handler.
// DestroyAssetCatalogFileSystemHandler unmounts it (when there is a file system) and deletes it.
AssetCatalogFileSystemHandler* CreateAssetCatalogFileSystemHandler(const std::string& bundlePath);
AssetCatalogFileSystemHandler* GetAssetCatalogFileSystemHandler();
void DestroyAssetCatalogFileSystemHandler();
