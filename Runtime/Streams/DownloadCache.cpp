// The download cache's instance, its root and temporary area, entry names and information files.
#include "Runtime/Streams/DownloadCache.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <set>

#include "Runtime/Core/Hash/Hash128.h"
#include "Runtime/Core/Hash/Sha1.h"
#include "Runtime/Core/Init/InitCleanupRegistry.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Strings/PathName.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Core/Utilities/Hash128String.h"
#include "Runtime/Core/Utilities/UUIDString.h"
#include "Runtime/Files/FileEntry.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/LocalFileSystemHandler.h"
#include "Runtime/Streams/CacheFileNames.h"
#include "Runtime/Streams/CacheFolder.h"
#include "Runtime/Streams/SharedDictionaryBuffer.h"

namespace
{
    const char kRootName[] = "OrvixCache";
    const char kSharedFolderName[] = "Shared";
    const char kTempFolderName[] = "Temp";

    Mutex& InstanceLock()
    {
        static Mutex lock;
        return lock;
    }

    DownloadCache* s_Instance = nullptr;

    // The root of the live instance, under a lock of its own: the index thread resolves paths
    // while the instance lock is held by the clean-up that joins it.
    Mutex& RootLock()
    {
        static Mutex lock;
        return lock;
    }
    std::string s_Root;
    bool s_RootKnown = false;

    void SetKnownRoot(const std::string* root)
    {
        Mutex::AutoLock lock(RootLock());
        s_RootKnown = root != nullptr;
        s_Root = root != nullptr ? *root : std::string();
    }

    void DownloadCacheStaticCleanup(void*)
    {
        CleanupDownloadCache();
        CleanupSharedDictionaryBuffer();
    }

    // Made on first use; the registry only holds the clean-up.
    InitCleanupRegistration s_DownloadCacheRegistration(nullptr, &DownloadCacheStaticCleanup, 0, nullptr);

    std::string ComputeCacheRoot()
    {
        FileSystem* fileSystem = GetFileSystem();
        if (fileSystem == nullptr || fileSystem->GetLocalHandler() == nullptr)
            return std::string();
        const std::string caches = fileSystem->GetLocalHandler()->GetCachesFolder();
        if (caches.empty())
            return std::string();
        return AppendPathName(caches, kRootName);
    }

    // Lines split at "\n"; a final "\n" ends the last line rather than starting an empty one.
    std::vector<std::string> SplitLines(const std::string& text)
    {
        std::vector<std::string> lines;
        size_t start = 0;
        while (start < text.size())
        {
            size_t end = text.find('\n', start);
            if (end == std::string::npos)
                end = text.size();
            lines.push_back(text.substr(start, end - start));
            start = end + 1;
        }
        return lines;
    }

    bool ParseInteger(const std::string& text, long long& outValue)
    {
        if (text.empty())
            return false;
        errno = 0;
        char* end = nullptr;
        outValue = std::strtoll(text.c_str(), &end, 10);
        return errno == 0 && end != text.c_str() && *end == '\0';
    }
}

DownloadCache::DownloadCache()
{
}

DownloadCache::~DownloadCache()
{
    ORVIX_DELETE(m_ActiveFolder, kMemFile);
}

DownloadCache& DownloadCache::Instance()
{
    Mutex::AutoLock lock(InstanceLock());
    if (s_Instance == nullptr)
    {
        s_Instance = ORVIX_NEW(DownloadCache, kMemFile)();
        s_Instance->Initialize();
    }
    return *s_Instance;
}

void CleanupDownloadCache()
{
    Mutex::AutoLock lock(InstanceLock());
    if (s_Instance == nullptr)
        return;
    ORVIX_DELETE(s_Instance, kMemFile);
    s_Instance = nullptr;
    SetKnownRoot(nullptr);
}

void ReleaseCacheEntryInUse(const std::string& path)
{
    Mutex::AutoLock lock(InstanceLock());
    if (s_Instance != nullptr && s_Instance->GetActiveFolder() != nullptr)
        s_Instance->GetActiveFolder()->ReleaseLock(path);
}

void DownloadCache::Initialize()
{
    ORVIX_DELETE(m_ActiveFolder, kMemFile);
    m_ActiveFolder = nullptr;
    m_Root = ComputeCacheRoot();
    SetKnownRoot(&m_Root);
    m_Enabled = true;
    SetActiveFolder(kSharedFolderName, uint64_t(std::numeric_limits<int64_t>::max()), false);
    SweepTemporaryFolders();
    m_Initialized = true;
}

void DownloadCache::SetActiveFolder(const std::string& name, uint64_t maximumBytes, bool perApplication)
{
    ORVIX_DELETE(m_ActiveFolder, kMemFile);
    m_ActiveFolder = ORVIX_NEW(CacheFolder, kMemFile)();
    // The name first, so that the folder's paths resolve.
    m_ActiveFolder->Open(name, false);
    FileSystem* fileSystem = GetFileSystem();
    if (fileSystem != nullptr && !m_Root.empty() && fileSystem->IsDirectory(AppendPathName(m_Root, name).c_str()))
        m_ActiveFolder->WriteFolderInfo(true);
    m_ActiveFolder->SetMaximumBytes(maximumBytes);
    m_ActiveFolder->SetPerApplication(perApplication);
    m_ActiveFolder->Open(name, true);
}

void DownloadCache::SweepTemporaryFolders()
{
    FileSystem* fileSystem = GetFileSystem();
    if (fileSystem == nullptr || m_Root.empty())
        return;
    const std::string temp = AppendPathName(m_Root, kTempFolderName);
    std::set<std::string> children;
    if (!fileSystem->IsDirectory(temp.c_str()) || !fileSystem->Enumerate(temp.c_str(), children))
        return;
    for (const std::string& child : children)
    {
        if (!fileSystem->IsDirectory(child.c_str()))
            continue;
        // A writer alive in this or another process holds the lock of its "__lock" file.
        const std::string lock = AppendPathName(child, kCacheLockFileName);
        if (fileSystem->Exists(lock.c_str()) && fileSystem->IsLocked(child.c_str()))
            continue;
        fileSystem->Delete(child.c_str());
    }
}

bool DownloadCache::ReadInfoFile(const std::string& folder, int64_t* outTime, std::vector<std::string>* outNames)
{
    if (outTime != nullptr)
        *outTime = 0;
    if (outNames != nullptr)
        outNames->clear();
    FileSystem* fileSystem = GetFileSystem();
    std::string text;
    if (fileSystem == nullptr || !fileSystem->ReadTextFile(text, AppendPathName(folder, kCacheInfoFileName).c_str()))
        return false;
    const std::vector<std::string> lines = SplitLines(text);
    long long marker = 0;
    long long time = 0;
    long long count = 0;
    if (lines.size() < 3 || !ParseInteger(lines[0], marker) || marker >= 0 || !ParseInteger(lines[1], time) ||
        !ParseInteger(lines[2], count))
        return false;
    if (outNames != nullptr)
    {
        // The names present decide the list's size; a count above them makes the file invalid.
        if (count < 0 || uint64_t(count) != lines.size() - 3)
            return false;
        outNames->assign(lines.begin() + 3, lines.end());
    }
    if (outTime != nullptr)
        *outTime = int64_t(time);
    return true;
}

std::string GetCacheRootFolder()
{
    {
        Mutex::AutoLock lock(RootLock());
        if (s_RootKnown)
            return s_Root;
    }
    return ComputeCacheRoot();
}

std::string GetCacheSubfolder(const std::string& name, bool create)
{
    const std::string root = GetCacheRootFolder();
    if (root.empty())
        return std::string();
    const std::string path = AppendPathName(root, name);
    if (!create)
        return path;
    FileSystem* fileSystem = GetFileSystem();
    if (fileSystem == nullptr || !fileSystem->CreateDirectories(path.c_str()))
        return std::string();
    return path;
}

uint64_t WriteEntryInfo(const std::string& folder, const std::vector<std::string>& names, int64_t time)
{
    FileSystem* fileSystem = GetFileSystem();
    if (fileSystem == nullptr)
        return 0;
    std::string text = Format("-1\n%lld\n%u\n", (long long)time, unsigned(names.size()));
    for (const std::string& name : names)
        text += name + "\n";
    const std::string path = AppendPathName(folder, kCacheInfoFileName);
    File file;
    if (!file.Open(path.c_str(), FileOpenMode::Write))
        return 0;
    // Excluded from device backups; a file system without the attribute is no failure.
    fileSystem->SetFlags(path.c_str(), 10, 10);
    const bool written = file.Write(text.data(), text.size());
    if (!file.Close() || !written)
        return 0;
    return text.size();
}

uint64_t WriteEntryInfoNow(const std::string& folder, const std::vector<std::string>& names)
{
    return WriteEntryInfo(folder, names, int64_t(std::time(nullptr)));
}

std::string MakeCacheEntryName(const CacheFolder& folder, const std::string& url, const Hash128& hash)
{
    // The whole address without its query: two addresses that end in the same file name are two
    // entries, and a query (a cache-busting version) does not make a new one.
    std::string text = url.substr(0, url.find('?'));
    if (folder.IsPerApplication())
    {
        if (FileSystem* fileSystem = GetFileSystem())
        {
            if (LocalFileSystemHandler* local = fileSystem->GetLocalHandler())
                text += local->GetApplicationFolder();
        }
    }
    if (!hash.IsZero())
        text += Hash128ToString(hash);
    return Sha1HexDigest(text);
}

Hash128 CacheHashFromWords(uint32_t word0, uint32_t word1, uint32_t word2, uint32_t word3)
{
    const uint32_t words[4] = { word0, word1, word2, word3 };
    uint8_t bytes[16];
    std::memcpy(bytes, words, sizeof(bytes));
    Hash128 hash;
    for (int i = 0; i < 16; ++i)
        hash.SetByte(i, bytes[i]);
    return hash;
}

std::string MakeTempCacheFolderName(const uint8_t identifier[16])
{
    uint32_t words[4];
    std::memcpy(words, identifier, sizeof(words));
    return FormatWordsAsHexLeastSignificantFirst(words);
}

std::string MakeTempCacheFolder()
{
    uint8_t identifier[16];
    GenerateUUID(identifier);
    return GetCacheSubfolder(AppendPathName(kTempFolderName, MakeTempCacheFolderName(identifier)), true);
}

bool MoveCacheFolder(const std::string& from, const std::string& to)
{
    FileSystem* fileSystem = GetFileSystem();
    if (fileSystem == nullptr)
        return false;
    // A rename does not replace a folder that has files, so an existing entry steps aside first;
    // it comes back when the new one cannot take its place, and goes once the new one has.
    const std::string backup = AppendPathNameExtension(to, kCacheBackupExtension);
    const bool hadEntry = fileSystem->IsDirectory(to.c_str());
    if (hadEntry)
    {
        if (fileSystem->IsDirectory(backup.c_str()) || fileSystem->Exists(backup.c_str()))
            fileSystem->Delete(backup.c_str());
        FileEntry existing(to.c_str());
        FileEntry aside(backup.c_str());
        if (!fileSystem->MoveWithBackup(existing, aside, 0))
            return false;
    }
    FileEntry source(from.c_str());
    FileEntry destination(to.c_str());
    if (!fileSystem->MoveWithBackup(source, destination, FileMoveOptions::BackupDestination))
    {
        if (hadEntry)
        {
            FileEntry aside(backup.c_str());
            FileEntry restored(to.c_str());
            if (!fileSystem->MoveWithBackup(aside, restored, 0))
                ErrorString(Format("Couldn't restore the cached entry %s from %s", to.c_str(), backup.c_str()));
        }
        return false;
    }
    if (hadEntry)
        fileSystem->Delete(backup.c_str());
    fileSystem->SetFlags(to.c_str(), 1, 0);
    return true;
}
