// The archive redirect table and the handler that binds "archive:/" entries through it.
#include "Runtime/Files/AssetBundleFileSystem.h"

#include <atomic>
#include <cstring>
#include <functional>
#include <mutex>
#include <shared_mutex>

#include <sparsehash/dense_hash_map>

#include "Runtime/Core/Containers/IntHashMap.h"
#include "Runtime/Core/Init/InitCleanupRegistry.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Strings/PathName.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Files/FileEntry.h"
#include "Runtime/Files/FilePathText.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/LocalFileSystemHandler.h"

namespace
{
    // The table's two reserved keys: dense_hash_map can store neither.
    const char kEmptyKey[] = "";
    const char kDeletedKey[] = "<>";

    struct ArchiveKeyHash
    {
        size_t operator()(const std::string& key) const { return HashArchiveKey(key.data(), key.size()); }
    };

    std::atomic<AssetBundleFileSystem*> s_Instance(nullptr);

    Mutex& InstanceLock()
    {
        static Mutex lock;
        return lock;
    }

    void AssetBundleFileSystemStaticInitialize(void*)
    {
    }

    void AssetBundleFileSystemStaticCleanup(void*)
    {
        Mutex::AutoLock lock(InstanceLock());
        AssetBundleFileSystem* instance = s_Instance.exchange(nullptr);
        ORVIX_DELETE(instance, kMemFile);
    }

    InitCleanupRegistration s_AssetBundleFileSystemRegistration(&AssetBundleFileSystemStaticInitialize,
        &AssetBundleFileSystemStaticCleanup, 0, nullptr);
}

uint32_t HashArchiveKey(const char* text, size_t length)
{
    uint32_t hash = 5381;
    for (size_t i = 0; i < length; ++i)
        hash = (hash * 33u) ^ uint32_t(static_cast<unsigned char>(text[i]));
    return hash;
}

struct AssetBundleFileSystem::RedirectTable
{
    typedef google::dense_hash_map<std::string, std::string, ArchiveKeyHash, std::equal_to<std::string>,
        IntHashMapAllocator<std::pair<const std::string, std::string>, kMemFile>> Map;

    RedirectTable()
    {
        map.set_empty_key(std::string(kEmptyKey));
        map.set_deleted_key(std::string(kDeletedKey));
    }

    mutable std::shared_mutex lock;
    Map map;
};

AssetBundleFileSystem::AssetBundleFileSystem(const char* prefix)
    : m_Prefix(prefix != nullptr ? prefix : "")
    , m_Table(ORVIX_NEW(RedirectTable, kMemFile)())
{
}

AssetBundleFileSystem::~AssetBundleFileSystem()
{
    if (FileSystem* fileSystem = GetFileSystem())
        fileSystem->Unmount(this);
    ORVIX_DELETE(m_Table, kMemFile);
}

AssetBundleFileSystem& AssetBundleFileSystem::Get()
{
    AssetBundleFileSystem* instance = s_Instance.load(std::memory_order_acquire);
    if (instance != nullptr)
        return *instance;
    Mutex::AutoLock lock(InstanceLock());
    instance = s_Instance.load(std::memory_order_relaxed);
    if (instance == nullptr)
    {
        instance = ORVIX_NEW(AssetBundleFileSystem, kMemFile)(kArchiveFileSystemPrefix);
        s_Instance.store(instance, std::memory_order_release);
    }
    return *instance;
}

std::string AssetBundleFileSystem::MakeKey(const char* archivePath) const
{
    if (archivePath == nullptr)
        return std::string();
    // Entries turn backslashes into "/" before they are bound, so a key is made the same way or a
    // name registered with a backslash could never be found.
    std::string path(archivePath);
    ConvertSeparatorsToSlashes(path);
    size_t start = 0;
    if (!m_Prefix.empty() && FilePathText::StartsWith(path.c_str(), m_Prefix.c_str()))
        start = m_Prefix.size();
    while (start < path.size() && path[start] == '/')
        ++start;
    return path.substr(start);
}

bool AssetBundleFileSystem::AddRedirect(const char* archivePath, const char* targetPath)
{
    const std::string key = MakeKey(archivePath);
    if (key == kEmptyKey || key == kDeletedKey)
    {
        ErrorString(Format("Cannot redirect the archive path '%s': it names no file", archivePath != nullptr ? archivePath : ""));
        return false;
    }
    // Stored as an entry will hold it, so the test below sees the path that is routed.
    std::string target(targetPath != nullptr ? targetPath : "");
    ConvertSeparatorsToSlashes(target);
    // A target that is an archive path again would bind through this table without end.
    if (HandlesPath(target.c_str()))
    {
        ErrorString(Format("Cannot redirect the archive path '%s' to the archive path '%s'", archivePath, target.c_str()));
        return false;
    }

    std::unique_lock<std::shared_mutex> guard(m_Table->lock);
    // Checked under the table's lock, so two first registrations mount the handler once. The mount
    // list's lock is always taken after this one (binding takes them in the same order).
    FileSystem* fileSystem = GetFileSystem();
    if (fileSystem != nullptr && !fileSystem->IsMounted(this))
        fileSystem->Mount(this);
    m_Table->map[key] = target;
    return true;
}

bool AssetBundleFileSystem::FindRedirect(const char* archivePath, std::string& outTarget) const
{
    const std::string key = MakeKey(archivePath);
    if (key == kEmptyKey || key == kDeletedKey)
        return false;
    std::shared_lock<std::shared_mutex> guard(m_Table->lock);
    const RedirectTable::Map& map = m_Table->map;
    RedirectTable::Map::const_iterator found = map.find(key);
    if (found == map.end())
        return false;
    outTarget = found->second;
    return true;
}

bool AssetBundleFileSystem::HandlesPath(const char* path)
{
    return !m_Prefix.empty() && FilePathText::StartsWith(path, m_Prefix.c_str());
}

std::string AssetBundleFileSystem::ToAbsolutePath(const char* path)
{
    if (path == nullptr)
        path = "";
    if (IsAbsolutePath(path))
        return std::string(path);
    return AppendPathName(m_Prefix, path);
}

bool AssetBundleFileSystem::IsAbsolutePath(const char* path)
{
    return HandlesPath(path);
}

void AssetBundleFileSystem::InitEntry(FileEntry& entry)
{
    entry.handler = nullptr;
    entry.accessorHandler = nullptr;
    FileSystem* fileSystem = GetFileSystem();
    if (fileSystem == nullptr)
        return;

    std::string target;
    if (!FindRedirect(entry.path, target))
    {
        fileSystem->GetLocalHandler()->InitEntry(entry);
        return;
    }
    // A cut target would name another file; SetPath refuses it with a logged error instead.
    if (!entry.SetPath(target.c_str()))
        return;
    FileSystemHandler* handler = fileSystem->FindHandler(entry.path);
    if (handler == nullptr || handler == this)
        return;
    handler->InitEntry(entry);
}

void AssetBundleFileSystem::ReleaseEntry(FileEntry&)
{
}

const char* AssetBundleFileSystem::GetName() const
{
    return "ArchiveRedirect";
}

bool AssetBundleFileSystem::Open(FileEntry&, FileOpenMode, uint32_t)
{
    return false;
}

bool AssetBundleFileSystem::ReadAt(FileEntry&, uint64_t, uint64_t, void*, uint64_t* bytesRead)
{
    if (bytesRead != nullptr)
        *bytesRead = 0;
    return false;
}

bool AssetBundleFileSystem::Read(FileEntry&, uint64_t, void*, uint64_t* bytesRead)
{
    if (bytesRead != nullptr)
        *bytesRead = 0;
    return false;
}

bool AssetBundleFileSystem::WriteAt(FileEntry&, uint64_t, uint64_t, const void*, uint64_t* bytesWritten)
{
    if (bytesWritten != nullptr)
        *bytesWritten = 0;
    return false;
}

bool AssetBundleFileSystem::Write(FileEntry&, uint64_t, const void*, uint64_t* bytesWritten)
{
    if (bytesWritten != nullptr)
        *bytesWritten = 0;
    return false;
}

bool AssetBundleFileSystem::Close(FileEntry&)
{
    return false;
}

bool AssetBundleFileSystem::Seek(FileEntry&, int64_t, SeekOrigin)
{
    return false;
}

uint64_t AssetBundleFileSystem::GetPosition(const FileEntry&)
{
    return 0;
}

bool AssetBundleFileSystem::SetLength(FileEntry&, uint64_t)
{
    return false;
}

uint64_t AssetBundleFileSystem::Size(FileEntry&)
{
    return 0;
}

bool AssetBundleFileSystem::IsDirectory(FileEntry&)
{
    return false;
}

bool AssetBundleFileSystem::CreateDirectory(FileEntry&)
{
    return false;
}

bool AssetBundleFileSystem::Delete(FileEntry&, bool)
{
    return false;
}

bool AssetBundleFileSystem::Enumerate(FileEntry&, FileEnumerationList&, bool, uint32_t)
{
    return false;
}

bool AssetBundleFileSystem::Exists(FileEntry&)
{
    return false;
}
