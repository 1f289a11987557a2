// The download cache: archives kept on the device under "OrvixCache" in the caches folder, one
// entry folder per URL and version hash in "Shared", downloads being written in "Temp".
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

struct Hash128;
class CacheFolder;

class DownloadCache
{
public:
    // Made and initialised on first use: the active folder "Shared" opens (its index thread
    // starts) and stale temporary folders are swept.
    static DownloadCache& Instance();

    CacheFolder* GetActiveFolder() { return m_ActiveFolder; }
    // Replaces the active folder by a fresh one over root/name.
    void SetActiveFolder(const std::string& name, uint64_t maximumBytes, bool perApplication);
    bool IsEnabled() const { return m_Enabled; }

    // An entry's "__info": line 1 negative, line 2 the last-use time, line 3 the name count, then
    // the names. False when it cannot be read or is not valid; the time is 0 then.
    static bool ReadInfoFile(const std::string& folder, int64_t* outTime, std::vector<std::string>* outNames);

    DownloadCache();
    ~DownloadCache();
    DownloadCache(const DownloadCache&) = delete;
    DownloadCache& operator=(const DownloadCache&) = delete;

private:
    void Initialize();
    void SweepTemporaryFolders();
    friend void CleanupDownloadCache();

    bool m_Enabled = false;
    bool m_Initialized = false;
    std::string m_Root;
    CacheFolder* m_ActiveFolder = nullptr;
};

// Stops the index thread, frees the folders and forgets the instance; the next Instance() makes a
// new one. Engine clean-up calls it.
void CleanupDownloadCache();

// Takes the path out of the active folder's in-use set when a cache exists; makes none.
void ReleaseCacheEntryInUse(const std::string& path);

// The caches folder joined with "OrvixCache"; "" when there is no caches folder.
std::string GetCacheRootFolder();
// root/name, created with its parents when asked ("" when that fails); the root for "".
std::string GetCacheSubfolder(const std::string& name, bool create);

// Writes an entry's "__info"; the number of bytes written, 0 on failure.
uint64_t WriteEntryInfo(const std::string& folder, const std::vector<std::string>& names, int64_t time);
uint64_t WriteEntryInfoNow(const std::string& folder, const std::vector<std::string>& names);

// The entry name of a download: SHA-1 of the URL without its query, then the folder's
// per-application text, then the hash's 32 digits unless it is zero.
std::string MakeCacheEntryName(const CacheFolder& folder, const std::string& url, const Hash128& hash);
// The hash of a download from its four 32-bit words in memory order.
Hash128 CacheHashFromWords(uint32_t word0, uint32_t word1, uint32_t word2, uint32_t word3);

// 32 digits of a 128-bit identifier: its four 32-bit words in memory order, each least
// significant digit first.
std::string MakeTempCacheFolderName(const uint8_t identifier[16]);
// root/Temp/<digits of a fresh random identifier>, created with its parents ("" on failure).
std::string MakeTempCacheFolder();
// Moves a finished download to its entry path. An entry already there is kept aside as
// "<to>.bak" until the new one is in place and put back when the move fails.
bool MoveCacheFolder(const std::string& from, const std::string& to);
