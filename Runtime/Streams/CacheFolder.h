// One folder of the download cache ("Shared"): its entries ordered by last use, their total size,
// expiry of unused entries, eviction of the least recently used ones and the index thread that
// reads the existing entries from the disk at start.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <unordered_map>
#include <string>
#include <vector>

#include "Runtime/Core/Memory/LabelAllocator.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Core/Threads/Thread.h"

struct CacheEntry
{
    std::string path;
    uint64_t size = 0;
    int32_t version = 0;
    int64_t time = 0;
};

enum : int64_t
{
    // 150 days without use expire an entry.
    kCacheExpirationDelay = 12960000,
};

class CacheFolder
{
public:
    CacheFolder();
    // Stops the index thread and joins it.
    ~CacheFolder();
    CacheFolder(const CacheFolder&) = delete;
    CacheFolder& operator=(const CacheFolder&) = delete;

    // Takes the name, the expiry from the folder's information file (now plus the delay without
    // one) and, when asked, starts "ReadCacheIndex" over the folder's entries.
    void Open(const std::string& name, bool startIndexThread);
    // Root/name/subName, created with its parents when asked ("" when that fails).
    std::string GetPath(const std::string& subName, bool create) const;
    const std::string& GetName() const { return m_Name; }

    // Expires (deletes) an entry last used more than the delay ago, unless its folder is locked;
    // otherwise indexes it. An entry already indexed under the same path is replaced.
    void AddEntry(const std::string& path, uint64_t size);
    // Evicts the least recently used entries until `bytes` fit; false when they cannot.
    bool EnsureSpace(uint64_t bytes);
    // Moves an indexed entry to a new last-use time; other paths are ignored.
    void TouchEntry(const std::string& path, int64_t time);
    // Entries in the in-use set are never evicted.
    void AddInUse(const std::string& path);
    void ReleaseLock(const std::string& path);

    void SetMaximumBytes(uint64_t bytes);
    uint64_t GetMaximumBytes() const;
    uint64_t GetUsedBytes() const;
    int64_t GetExpiryTime() const { return m_ExpiryTime; }
    void SetPerApplication(bool perApplication) { m_PerApplication = perApplication; }
    bool IsPerApplication() const { return m_PerApplication; }

    bool IsIndexComplete() const;
    // Joins the index thread (it ends by itself once every entry is read).
    void WaitForIndex();
    // The entries, least recently used first (a copy under the lock).
    std::vector<CacheEntry> GetEntries() const;

    // Writes "__info" of the folder: the expiry, 1, and the oldest entry's time; with refresh the
    // expiry becomes now plus the delay first. Takes the lock.
    bool WriteFolderInfo(bool refreshExpiry);

    // Reads a folder information file: its expiry when the file is valid (a first line, and either no
    // second line or a positive second line followed by a third).
    static bool ReadFolderInfoFile(const std::string& path, int64_t& outExpiry);
    // The version of an entry folder: the number after the last "@" of its name, else 0.
    static int32_t ParseEntryVersion(const std::string& path);

private:
    static void* IndexThreadMain(void* data);
    void ReadIndex();
    // AddEntry's work; an entry the index found is left out when its folder is gone by now or a
    // download has registered it meanwhile.
    void RegisterEntry(const std::string& path, uint64_t size, bool fromIndex);
    void StopIndexThread();
    bool WriteFolderInfoLocked();

    typedef std::multimap<int64_t, CacheEntry, std::less<int64_t>, LabelAllocator<std::pair<const int64_t, CacheEntry>, kMemFile>> EntryMap;
    typedef std::set<std::string, std::less<std::string>, LabelAllocator<std::string, kMemFile>> PathSet;
    // Entries by path, so that registering and touching one does not walk them all.
    typedef std::unordered_map<std::string, EntryMap::iterator, std::hash<std::string>, std::equal_to<std::string>,
        LabelAllocator<std::pair<const std::string, EntryMap::iterator>, kMemFile>> PathIndex;

    bool m_PerApplication = false;
    std::string m_Name;
    int64_t m_ExpiryTime;
    uint64_t m_UsedBytes = 0;
    uint64_t m_MaximumBytes;
    uint64_t m_SecondMaximumBytes;
    Thread m_IndexThread;
    mutable Mutex m_Lock;
    std::atomic<bool> m_IndexComplete{true};
    EntryMap m_Entries;
    PathIndex m_EntriesByPath;
    PathSet m_InUse;
};
