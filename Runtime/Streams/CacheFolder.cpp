// The entries of a cache folder: indexing, expiry, eviction, use times and the folder's "__info".
#include "Runtime/Streams/CacheFolder.h"

#include <cinttypes>
#include <cstdlib>
#include <ctime>
#include <limits>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Strings/PathName.h"
#include "Runtime/Files/File.h"
#include "Runtime/Files/FileEnumerationEntry.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Streams/CacheFileNames.h"
#include "Runtime/Streams/DownloadCache.h"

namespace
{
    int64_t Now()
    {
        return int64_t(std::time(nullptr));
    }

    uint64_t FolderSize(FileSystem& fileSystem, const std::string& path)
    {
        FileEnumerationList entries;
        fileSystem.EnumerateEntries(path.c_str(), entries, true, kFileEnumerateAll);
        uint64_t size = 0;
        for (const FileEnumerationEntry& entry : entries)
        {
            if (!entry.isDirectory && !entry.isSymbolicLink)
                size += fileSystem.GetFileSize(entry.path);
        }
        return size;
    }
}

CacheFolder::CacheFolder()
    : m_ExpiryTime(std::numeric_limits<int32_t>::max())
    , m_MaximumBytes(uint64_t(std::numeric_limits<int64_t>::max()))
    , m_SecondMaximumBytes(uint64_t(std::numeric_limits<int64_t>::max()))
{
    m_IndexThread.SetName("ReadCacheIndex");
}

CacheFolder::~CacheFolder()
{
    StopIndexThread();
}

void CacheFolder::StopIndexThread()
{
    m_IndexComplete.store(true);
    m_IndexThread.WaitForExit(true);
}

void CacheFolder::Open(const std::string& name, bool startIndexThread)
{
    StopIndexThread();
    m_Name = name;
    m_ExpiryTime = Now() + kCacheExpirationDelay;
    int64_t expiry = 0;
    if (ReadFolderInfoFile(GetPath(kCacheInfoFileName, false), expiry))
        m_ExpiryTime = expiry;
    if (!startIndexThread)
    {
        m_IndexComplete.store(true);
        return;
    }
    m_IndexComplete.store(false);
    {
        Mutex::AutoLock lock(m_Lock);
        m_UsedBytes = 0;
        m_Entries.clear();
        m_EntriesByPath.clear();
    }
    if (!m_IndexThread.Run(&CacheFolder::IndexThreadMain, this))
        m_IndexComplete.store(true);
}

std::string CacheFolder::GetPath(const std::string& subName, bool create) const
{
    return GetCacheSubfolder(AppendPathName(m_Name, subName), create);
}

void* CacheFolder::IndexThreadMain(void* data)
{
    static_cast<CacheFolder*>(data)->ReadIndex();
    return nullptr;
}

void CacheFolder::ReadIndex()
{
    FileSystem* fileSystem = GetFileSystem();
    const std::string folder = GetPath("", false);
    std::set<std::string> children;
    if (fileSystem != nullptr && !folder.empty())
        fileSystem->Enumerate(folder.c_str(), children);
    for (const std::string& child : children)
    {
        if (m_IndexComplete.load() || m_IndexThread.IsQuitSignaled())
            break;
        // An entry's old copy, stepped aside while a download replaces it (or left behind by a
        // process stopped half-way), is no entry: the replacement deletes it.
        if (!fileSystem->IsDirectory(child.c_str()) || GetPathNameExtension(child) == kCacheBackupExtension)
            continue;
        RegisterEntry(child, FolderSize(*fileSystem, child), true);
    }
    // The expiry stays as read: only opening the folder for use refreshes it.
    if (fileSystem != nullptr && fileSystem->IsDirectory(folder.c_str()))
    {
        Mutex::AutoLock lock(m_Lock);
        WriteFolderInfoLocked();
    }
    m_IndexComplete.store(true);
}

bool CacheFolder::ReadFolderInfoFile(const std::string& path, int64_t& outExpiry)
{
    FileSystem* fileSystem = GetFileSystem();
    std::string text;
    if (fileSystem == nullptr || !fileSystem->ReadTextFile(text, path.c_str()))
        return false;
    const size_t firstEnd = text.find('\n');
    const std::string first = text.substr(0, firstEnd);
    if (first.empty())
        return false;
    if (firstEnd != std::string::npos && firstEnd + 1 < text.size())
    {
        const size_t secondEnd = text.find('\n', firstEnd + 1);
        const std::string second = text.substr(firstEnd + 1, secondEnd == std::string::npos ? std::string::npos : secondEnd - firstEnd - 1);
        if (std::strtol(second.c_str(), nullptr, 10) <= 0 || secondEnd == std::string::npos || secondEnd + 1 >= text.size())
            return false;
    }
    outExpiry = int64_t(std::strtoull(first.c_str(), nullptr, 10));
    return true;
}

int32_t CacheFolder::ParseEntryVersion(const std::string& path)
{
    const std::string name = GetLastPathNameComponent(path);
    const size_t at = name.rfind('@');
    if (at == std::string::npos)
        return 0;
    return int32_t(std::strtol(name.c_str() + at + 1, nullptr, 10));
}

void CacheFolder::AddEntry(const std::string& path, uint64_t size)
{
    RegisterEntry(path, size, false);
}

void CacheFolder::RegisterEntry(const std::string& path, uint64_t size, bool fromIndex)
{
    int64_t time = 0;
    DownloadCache::ReadInfoFile(path, &time, nullptr);
    FileSystem* fileSystem = GetFileSystem();
    // A folder somebody holds the lock of is in use, however old its last recorded use.
    if (time > 0 && time < Now() - kCacheExpirationDelay && fileSystem != nullptr && !fileSystem->IsLocked(path.c_str()))
    {
        fileSystem->Delete(path.c_str());
        return;
    }

    CacheEntry entry;
    entry.path = path;
    entry.size = size;
    entry.version = ParseEntryVersion(path);
    entry.time = time;
    Mutex::AutoLock lock(m_Lock);
    PathIndex::iterator known = m_EntriesByPath.find(path);
    // The index read the folder a while ago: a download that has registered the path since knows
    // its size better, and a folder evicted or moved away since is no entry.
    if (fromIndex && (known != m_EntriesByPath.end() || fileSystem == nullptr || !fileSystem->IsDirectory(path.c_str())))
        return;
    // A download that replaced an entry registers the same path again: its old size goes.
    if (known != m_EntriesByPath.end())
    {
        m_UsedBytes -= std::min(m_UsedBytes, known->second->second.size);
        m_Entries.erase(known->second);
        m_EntriesByPath.erase(known);
    }
    m_UsedBytes += size;
    m_EntriesByPath[path] = m_Entries.emplace(time, entry);
}

bool CacheFolder::EnsureSpace(uint64_t bytes)
{
    FileSystem* fileSystem = GetFileSystem();
    Mutex::AutoLock lock(m_Lock);
    EntryMap::iterator it = m_Entries.begin();
    while ((m_UsedBytes > m_MaximumBytes || m_MaximumBytes - m_UsedBytes < bytes) && it != m_Entries.end())
    {
        const CacheEntry& entry = it->second;
        const char* path = entry.path.c_str();
        // An entry whose folder is already gone holds no space any more.
        const bool gone = fileSystem == nullptr || !fileSystem->IsDirectory(path);
        const bool evictable = gone || (!fileSystem->IsLocked(path) && m_InUse.find(entry.path) == m_InUse.end() && fileSystem->Delete(path));
        if (!evictable)
        {
            ++it;
            continue;
        }
        m_UsedBytes -= std::min(m_UsedBytes, entry.size);
        m_EntriesByPath.erase(entry.path);
        it = m_Entries.erase(it);
    }
    return m_UsedBytes <= m_MaximumBytes && m_MaximumBytes - m_UsedBytes >= bytes;
}

void CacheFolder::TouchEntry(const std::string& path, int64_t time)
{
    Mutex::AutoLock lock(m_Lock);
    PathIndex::iterator known = m_EntriesByPath.find(path);
    if (known == m_EntriesByPath.end())
        return;
    CacheEntry entry = known->second->second;
    m_Entries.erase(known->second);
    entry.time = time;
    known->second = m_Entries.emplace(time, entry);
}

void CacheFolder::AddInUse(const std::string& path)
{
    Mutex::AutoLock lock(m_Lock);
    m_InUse.insert(path);
}

void CacheFolder::ReleaseLock(const std::string& path)
{
    Mutex::AutoLock lock(m_Lock);
    m_InUse.erase(path);
}

void CacheFolder::SetMaximumBytes(uint64_t bytes)
{
    Mutex::AutoLock lock(m_Lock);
    m_MaximumBytes = bytes;
    m_SecondMaximumBytes = bytes;
}

uint64_t CacheFolder::GetMaximumBytes() const
{
    Mutex::AutoLock lock(m_Lock);
    return m_MaximumBytes;
}

uint64_t CacheFolder::GetUsedBytes() const
{
    Mutex::AutoLock lock(m_Lock);
    return m_UsedBytes;
}

bool CacheFolder::IsIndexComplete() const
{
    return m_IndexComplete.load();
}

void CacheFolder::WaitForIndex()
{
    m_IndexThread.WaitForExit(false);
}

std::vector<CacheEntry> CacheFolder::GetEntries() const
{
    Mutex::AutoLock lock(m_Lock);
    std::vector<CacheEntry> entries;
    entries.reserve(m_Entries.size());
    for (const auto& pair : m_Entries)
        entries.push_back(pair.second);
    return entries;
}

bool CacheFolder::WriteFolderInfo(bool refreshExpiry)
{
    Mutex::AutoLock lock(m_Lock);
    if (refreshExpiry)
        m_ExpiryTime = Now() + kCacheExpirationDelay;
    return WriteFolderInfoLocked();
}

bool CacheFolder::WriteFolderInfoLocked()
{
    FileSystem* fileSystem = GetFileSystem();
    const std::string path = GetPath(kCacheInfoFileName, false);
    if (fileSystem == nullptr || path.empty())
        return false;
    const int64_t oldest = m_Entries.empty() ? 0 : m_Entries.begin()->second.time;
    // A negative time is written sign-extended, as the unsigned format makes it.
    const std::string text = Format("%llu\n%d\n%llu\n", (unsigned long long)m_ExpiryTime, 1, (unsigned long long)oldest);
    File file;
    if (!file.Open(path.c_str(), FileOpenMode::Write))
        return false;
    // Excluded from device backups; a file system without the attribute is no failure.
    fileSystem->SetFlags(path.c_str(), 10, 10);
    const bool written = file.Write(text.data(), text.size());
    return file.Close() && written;
}
