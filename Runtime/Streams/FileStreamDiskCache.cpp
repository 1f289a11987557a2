// Downloads written into a temporary folder of the download cache and committed as its entry.
#include "Runtime/Streams/FileStreamDiskCache.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Strings/PathName.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Streams/CacheFolder.h"
#include "Runtime/Streams/DownloadCache.h"

// Takes a download from an empty temporary folder to a committed cache entry. PrepareCacheFolder
// asks the target for room and a folder and hands that folder to the stream; once the files are
// written, CommitToCache writes the info file, releases the lock file and moves the folder to the
// entry path. Both stream classes forward to these shared steps with their own DiskCacheTarget.
// When a step fails, its error text is passed to the stream's SetError.
DiskCacheTarget::DiskCacheTarget(const char* cacheName, uint32_t hash0, uint32_t hash1, uint32_t hash2, uint32_t hash3)
    : m_CacheName(cacheName != nullptr ? cacheName : "")
    , m_Hash(CacheHashFromWords(hash0, hash1, hash2, hash3))
{
}

std::string DiskCacheTarget::GetEntryPath() const
{
    CacheFolder* folder = DownloadCache::Instance().GetActiveFolder();
    // MoveIntoPlace takes the empty path as a failed move.
    if (folder == nullptr)
        return std::string();
    return folder->GetPath(MakeCacheEntryName(*folder, m_CacheName, m_Hash), false);
}

std::string DiskCacheTarget::PrepareFolder(uint64_t totalSize, std::string& outError) const
{
    // An entry of the same download stays whole until the new one is committed in its place, so a
    // download that fails or is aborted keeps the cached copy.
    CacheFolder* folder = DownloadCache::Instance().GetActiveFolder();
    // Room is made before the temporary folder is created, so a refusal leaves no new folder
    // behind.
    if (folder != nullptr && !folder->EnsureSpace(totalSize))
    {
        outError = "Not enough space in cache to write file.";
        return std::string();
    }
    // Made on the spot; empty when the folder cannot be created.
    const std::string temp = MakeTempCacheFolder();
    if (folder == nullptr || temp.empty())
    {
        outError = "Couldn't create cache directory!";
        return std::string();
    }
    return temp;
}

uint64_t DiskCacheTarget::WriteInfo(const FileStream& stream, const std::string& folder, std::string& outError) const
{
    CacheFolder* cacheFolder = DownloadCache::Instance().GetActiveFolder();
    if (cacheFolder != nullptr)
        cacheFolder->GetPath("", true);
    std::vector<std::string> names;
    for (const FileStreamEntry& entry : stream.GetDirectory())
        names.push_back(entry.name);
    // The count doubles as the success signal, so 0 can only mean failure here.
    const uint64_t written = WriteEntryInfoNow(folder, names);
    if (written == 0)
        outError = "Couldn't write cache header file.";
    return written;
}

bool DiskCacheTarget::MoveIntoPlace(const FileStream& stream, const std::string& folder, uint64_t size, std::string& outError) const
{
    const std::string entryPath = GetEntryPath();
    // The path is tested first, so no move is tried without an active cache folder.
    if (entryPath.empty() || !MoveCacheFolder(folder, entryPath))
    {
        outError = "Couldn't move cache data into place.";
        return false;
    }
    FileSystem* fileSystem = GetFileSystem();
    // The flags are set on paths below entryPath, where the files can be found only after the
    // move.
    for (const FileStreamEntry& entry : stream.GetDirectory())
        fileSystem->SetFlags(AppendPathName(entryPath, entry.name).c_str(), 1, 1);
    PrintConsole("%s cached to %s\n", m_CacheName.c_str(), entryPath.c_str());
    // Registration comes last: a failed move has already returned, so the cache folder never lists
    // an entry whose files did not arrive.
    if (CacheFolder* cacheFolder = DownloadCache::Instance().GetActiveFolder())
        cacheFolder->AddEntry(entryPath, size);
    return true;
}

CompressedFileStreamDiskCache::CompressedFileStreamDiskCache(const char* cacheName, uint32_t hash0, uint32_t hash1, uint32_t hash2, uint32_t hash3)
    : m_Target(cacheName, hash0, hash1, hash2, hash3)
{
}

bool FileStream::PrepareCacheFolder(const DiskCacheTarget& target)
{
    std::string error;
    const std::string folder = target.PrepareFolder(GetTotalSize(), error);
    // An empty name is the failure signal; the stream's folder is set only on success.
    if (folder.empty())
    {
        SetError(error);
        return false;
    }
    SetFolder(folder);
    return true;
}

bool FileStream::CommitToCache(const DiskCacheTarget& target)
{
    std::string error;
    const uint64_t infoBytes = target.WriteInfo(*this, GetFolder(), error);
    if (infoBytes == 0)
    {
        SetError(error);
        return false;
    }
    // The info file counts towards the entry's size: with 1000 bytes already counted and 60 bytes
    // of info, 1060 are registered.
    AddBytesWritten(infoBytes);
    ReleaseLockFile();
    if (!target.MoveIntoPlace(*this, GetFolder(), GetBytesWritten(), error))
    {
        SetError(error);
        return false;
    }
    return true;
}

bool CompressedFileStreamDiskCache::PrepareFolder()
{
    return PrepareCacheFolder(m_Target);
}

bool CompressedFileStreamDiskCache::Commit()
{
    return CommitToCache(m_Target);
}

UncompressedFileStreamDiskCache::UncompressedFileStreamDiskCache(const char* cacheName, uint32_t hash0, uint32_t hash1, uint32_t hash2, uint32_t hash3)
    : m_Target(cacheName, hash0, hash1, hash2, hash3)
{
}

bool UncompressedFileStreamDiskCache::PrepareFolder()
{
    return PrepareCacheFolder(m_Target);
}

bool UncompressedFileStreamDiskCache::Commit()
{
    return CommitToCache(m_Target);
}

// The base version would fail here: it needs m_MemoryFileSystem, which only the base PrepareFolder
// sets, and this class replaces that method.
bool UncompressedFileStreamDiskCache::CreateMemoryFile(const std::string&, uint64_t)
{
    return true;
}
