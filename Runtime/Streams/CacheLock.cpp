// Holding a cache entry while it is used.
#include "Runtime/Streams/CacheLock.h"

#include "Runtime/Core/Strings/PathName.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Streams/CacheFileNames.h"
#include "Runtime/Streams/CacheFolder.h"
#include "Runtime/Streams/DownloadCache.h"

CacheLock::CacheLock(const std::string& entryPath, const std::vector<std::string>& names)
    : m_Names(names)
    , m_Path(entryPath)
{
    m_LockFile.Open(AppendPathName(m_Path, kCacheLockFileName).c_str(), FileOpenMode::Write, kFileOpenFlagExclusiveLock);
    if (CacheFolder* folder = DownloadCache::Instance().GetActiveFolder())
        folder->AddInUse(m_Path);
}

CacheLock::~CacheLock()
{
    const bool held = m_LockFile.IsOpen();
    m_LockFile.Close();
    if (held)
    {
        if (FileSystem* fileSystem = GetFileSystem())
            fileSystem->Delete(AppendPathName(m_Path, kCacheLockFileName).c_str());
    }
    // At shut-down the cache may be gone already; releasing must not make a new one.
    ReleaseCacheEntryInUse(m_Path);
}
