// The file streams of a download kept in the download cache: the files go into a private
// temporary folder, which moves into place under the entry name once the download is complete and
// its CRC matched.
#pragma once

#include <string>

#include "Runtime/Core/Hash/Hash128.h"
#include "Runtime/Streams/CompressedFileStream.h"
#include "Runtime/Streams/UncompressedFileStream.h"

// The folder preparation and commit both kinds share.
class DiskCacheTarget
{
public:
    DiskCacheTarget(const char* cacheName, uint32_t hash0, uint32_t hash1, uint32_t hash2, uint32_t hash3);

    // Takes a fresh temporary folder, makes room for totalSize bytes and creates the folder; ""
    // with outError set on failure.
    std::string PrepareFolder(uint64_t totalSize, std::string& outError) const;
    // Writes the entry's "__info" (the names of the stream's directory) into the folder: the bytes
    // written, 0 with outError set on failure.
    uint64_t WriteInfo(const FileStream& stream, const std::string& folder, std::string& outError) const;
    // Moves the folder into place as the entry, keeps its files out of device backups and registers
    // the entry with `size` bytes; false with outError set on failure.
    bool MoveIntoPlace(const FileStream& stream, const std::string& folder, uint64_t size, std::string& outError) const;

    // The entry folder of this download in the active cache folder ("" without a cache root).
    std::string GetEntryPath() const;
    const std::string& GetCacheName() const { return m_CacheName; }
    const Hash128& GetHash() const { return m_Hash; }

private:
    std::string m_CacheName;
    Hash128 m_Hash;
};

class CompressedFileStreamDiskCache : public CompressedFileStreamMemory
{
public:
    CompressedFileStreamDiskCache(const char* cacheName, uint32_t hash0, uint32_t hash1, uint32_t hash2, uint32_t hash3);

    Kind GetKind() const override { return kCompressedDiskCache; }
    bool PrepareFolder() override;
    bool Commit() override;
    const DiskCacheTarget& GetTarget() const { return m_Target; }

private:
    DiskCacheTarget m_Target;
};

class UncompressedFileStreamDiskCache : public UncompressedFileStream
{
public:
    UncompressedFileStreamDiskCache(const char* cacheName, uint32_t hash0, uint32_t hash1, uint32_t hash2, uint32_t hash3);

    Kind GetKind() const override { return kStoredDiskCache; }
    bool PrepareFolder() override;
    bool Commit() override;
    const DiskCacheTarget& GetTarget() const { return m_Target; }

protected:
    // The files are on the disk: nothing to make in memory.
    bool CreateMemoryFile(const std::string& path, uint64_t size) override;

private:
    DiskCacheTarget m_Target;
};
