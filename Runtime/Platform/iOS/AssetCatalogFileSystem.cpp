// The "res:" handler: named data assets of the bundle, opened whole into memory, read-only.
#include "Runtime/Platform/iOS/AssetCatalogFileSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <limits>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Strings/PathName.h"
#include "Runtime/Files/FileEntry.h"
#include "Runtime/Files/FilePathText.h"
#include "Runtime/Files/FileSystem.h"

namespace
{
    // Null until the first Create call and again after Destroy, so the getter can answer null.
    AssetCatalogFileSystemHandler* s_Handler = nullptr;

    // The cast relies on Open storing an AssetCatalogFile in the handle and on Close putting null
    // back; a null result is how the other methods recognise an entry that is not open.
    AssetCatalogFile* GetRecord(const FileEntry& entry)
    {
        return static_cast<AssetCatalogFile*>(entry.handle);
    }

    // Size of a regular file; false when there is none at the path.
    bool StatAsset(const std::string& file, uint64_t& outSize)
    {
        if (file.empty())
            return false;
        struct stat info;
        // stat follows symbolic links, so a link to a regular file counts as an asset, while a
        // directory such as "textures" is refused even though it exists.
        if (stat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
            return false;
        outSize = uint64_t(info.st_size);
        return true;
    }

    // The whole file into a buffer under the file label; false (nothing allocated) on any failure.
    bool ReadWholeFile(const std::string& file, uint8_t*& outBytes, uint64_t& outLength)
    {
        // Not blocking: a named pipe in an asset's place fails the kind check below instead of hanging.
        int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0)
            return false;
        struct stat info;
        // The check runs on the open descriptor, not on the path, so it describes the very file
        // that is read below. Keeping the size to half of size_t's range means that length + 1
        // cannot wrap to zero in the allocation.
        if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0
            || uint64_t(info.st_size) > uint64_t(std::numeric_limits<size_t>::max() / 2))
        {
            close(fd);
            return false;
        }
        const size_t length = size_t(info.st_size);
        // One byte more so that an empty asset still has a data pointer.
        uint8_t* bytes = static_cast<uint8_t*>(ORVIX_MALLOC_ALIGNED(kMemFile, length + 1, 16));
        size_t done = 0;
        while (done < length)
        {
            // read may deliver fewer bytes than asked for, so the loop goes on from done. With a
            // length of 10 and a first read of 4, the next call asks for 6 bytes at bytes + 4.
            ssize_t got = read(fd, bytes + done, length - done);
            // A signal interrupted the call before any data came; nothing is lost by asking again.
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                break;
            done += size_t(got);
        }
        close(fd);
        // The file ended early or a read failed. A partial buffer is released here, because the
        // caller receives the pointer only on success and would have nothing to free.
        if (done != length)
        {
            ORVIX_FREE(kMemFile, bytes);
            return false;
        }
        outBytes = bytes;
        outLength = length;
        return true;
    }
}

AssetCatalogFileSystemHandler::AssetCatalogFileSystemHandler(const char* prefix, const std::string& assetFolder)
    : m_Prefix(prefix != nullptr ? prefix : "")
    , m_AssetFolder(assetFolder)
{
}

AssetCatalogFileSystemHandler::~AssetCatalogFileSystemHandler()
{
}

// Compares with the prefix one character at a time, stopping at the end of either string, then
// drops the slashes that follow. With the prefix "res:", both "res:config/a.json" and
// "res:/config/a.json" give "config/a.json".
std::string AssetCatalogFileSystemHandler::AssetNameFromPath(const char* path) const
{
    // A null path becomes the empty name, which AssetFilePath refuses; Open then reports NotFound
    // and Size answers 0.
    if (path == nullptr)
        return std::string();
    size_t skip = 0;
    while (skip < m_Prefix.size() && path[skip] != '\0' && path[skip] == m_Prefix[skip])
        ++skip;
    const char* rest = path + skip;
    while (*rest == '/')
        ++rest;
    return std::string(rest);
}

// Walks the name component by component and joins it to the folder only when each one passes. An
// empty result means refusal, and callers must treat it so: Open tests for it and StatAsset
// returns false on it.
std::string AssetCatalogFileSystemHandler::AssetFilePath(const std::string& name) const
{
    // The name comes from script or data paths: it must stay inside the asset folder.
    if (name.empty() || m_AssetFolder.empty() || name.find('\\') != std::string::npos)
        return std::string();
    size_t start = 0;
    // The comparison includes name.size() so that a trailing slash is caught. For "a/" the first
    // pass ends at 1 and sets start to 2, which equals the size; the second pass then sees an
    // empty component and refuses the name. For "a" start becomes 2, past the size of 1, and the
    // loop ends.
    while (start <= name.size())
    {
        size_t end = name.find('/', start);
        if (end == std::string::npos)
            end = name.size();
        const std::string_view component(name.data() + start, end - start);
        if (component.empty() || component == "." || component == "..")
            return std::string();
        start = end + 1;
    }
    return AppendPathName(m_AssetFolder, name);
}

// Loads the whole asset up front, so later reads and seeks work on memory and no descriptor stays
// open. The record is created only after the load has succeeded, which leaves the handle null on a
// missing asset.
bool AssetCatalogFileSystemHandler::Open(FileEntry& entry, FileOpenMode mode, uint32_t)
{
    // Set before any check, so the entry points at this handler even when the open fails.
    entry.handler = this;
    entry.accessorHandler = this;
    if (mode != FileOpenMode::Read)
    {
        entry.lastError = FileError::AccessDenied;
        return false;
    }
    // An entry that is already open is refused: storing a second record would lose the only
    // pointer to the first one and its buffer.
    if (entry.handle != nullptr)
    {
        entry.lastError = FileError::OtherError;
        return false;
    }
    uint8_t* bytes = nullptr;
    uint64_t length = 0;
    const std::string file = AssetFilePath(AssetNameFromPath(entry.path));
    if (file.empty() || !ReadWholeFile(file, bytes, length))
    {
        entry.lastError = FileError::NotFound;
        return false;
    }
    AssetCatalogFile* record = ORVIX_NEW(AssetCatalogFile, kMemFile)();
    record->bytes = bytes;
    record->length = length;
    record->position = 0;
    entry.handle = record;
    entry.lastError = FileError::None;
    return true;
}

// Copies what is available from the offset and reports the count; a short or zero count is still a
// success. With a length of 10, offset 8 and size 5, it copies 2 bytes and leaves the position at
// 10.
bool AssetCatalogFileSystemHandler::ReadAt(FileEntry& entry, uint64_t offset, uint64_t size, void* buffer, uint64_t* bytesRead)
{
    AssetCatalogFile* record = GetRecord(entry);
    if (record == nullptr || record->bytes == nullptr)
        return false;
    uint64_t count = 0;
    if (offset <= record->length)
    {
        // The subtraction cannot wrap because offset <= length was checked just above. Comparing
        // size with the remainder also avoids computing offset + size, which could overflow for a
        // huge size.
        count = size < record->length - offset ? size : record->length - offset;
        if (count != 0)
        {
            // A null buffer fails only when there are bytes to copy, so a zero-size read or one at
            // the end accepts null.
            if (buffer == nullptr)
                return false;
            std::memcpy(buffer, record->bytes + offset, size_t(count));
        }
    }
    if (bytesRead != nullptr)
        *bytesRead = count;
    // Read has no position update of its own and depends on this line to advance. A direct ReadAt
    // therefore moves the position too.
    record->position = offset + count;
    return true;
}

bool AssetCatalogFileSystemHandler::Read(FileEntry& entry, uint64_t size, void* buffer, uint64_t* bytesRead)
{
    AssetCatalogFile* record = GetRecord(entry);
    if (record == nullptr)
        return false;
    return ReadAt(entry, record->position, size, buffer, bytesRead);
}

// A second Close finds a null handle and returns false, so the buffer is freed once.
bool AssetCatalogFileSystemHandler::Close(FileEntry& entry)
{
    AssetCatalogFile* record = GetRecord(entry);
    if (record == nullptr)
        return false;
    // The buffer goes first, since its address is held only in the record.
    ORVIX_FREE(kMemFile, record->bytes);
    ORVIX_DELETE(record, kMemFile);
    entry.handle = nullptr;
    entry.lastError = FileError::None;
    return true;
}

// Works out the target from the origin, then stores it only if it lies in 0..length. With a length
// of 10 and position 4, Current with -5 gives -1 and fails, End with -3 gives 7, and End with 0
// gives 10, which is allowed: the next Read returns zero bytes.
bool AssetCatalogFileSystemHandler::Seek(FileEntry& entry, int64_t offset, SeekOrigin origin)
{
    AssetCatalogFile* record = GetRecord(entry);
    if (record == nullptr || record->bytes == nullptr)
        return false;
    // Signed arithmetic on values that fit: a position before the start fails like one past the end.
    const int64_t length = int64_t(record->length);
    const int64_t position = int64_t(record->position);
    int64_t target = 0;
    switch (origin)
    {
        case SeekOrigin::Begin:
            target = offset;
            break;
        case SeekOrigin::Current:
            if (__builtin_add_overflow(position, offset, &target))
                return false;
            break;
        case SeekOrigin::End:
            // length + offset, as on the local and memory handlers: one call means one thing on
            // every handler.
            if (__builtin_add_overflow(length, offset, &target))
                return false;
            break;
        default:
            return false;
    }
    if (target < 0 || target > length)
        return false;
    record->position = uint64_t(target);
    return true;
}

uint64_t AssetCatalogFileSystemHandler::GetPosition(const FileEntry& entry)
{
    const AssetCatalogFile* record = GetRecord(entry);
    return record != nullptr ? record->position : 0;
}

// An open entry answers the length loaded at Open, even if the file has changed since; otherwise
// the file is examined on each call. An empty asset also gives 0, so this value alone does not
// tell it from a missing one.
uint64_t AssetCatalogFileSystemHandler::Size(FileEntry& entry)
{
    if (const AssetCatalogFile* record = GetRecord(entry))
        return record->length;
    uint64_t size = 0;
    if (!StatAsset(AssetFilePath(AssetNameFromPath(entry.path)), size))
        return 0;
    return size;
}

// An empty prefix claims no path at all; otherwise this handler would compete for paths that
// belong to others.
bool AssetCatalogFileSystemHandler::HandlesPath(const char* path)
{
    return path != nullptr && !m_Prefix.empty() && FilePathText::StartsWith(path, m_Prefix.c_str());
}

std::string AssetCatalogFileSystemHandler::ToAbsolutePath(const char* path)
{
    return AppendPathName(m_Prefix, path != nullptr ? path : "");
}

bool AssetCatalogFileSystemHandler::IsAbsolutePath(const char* path)
{
    return HandlesPath(path);
}

void AssetCatalogFileSystemHandler::InitEntry(FileEntry& entry)
{
    entry.handler = this;
    entry.accessorHandler = this;
}

void AssetCatalogFileSystemHandler::ReleaseEntry(FileEntry&)
{
}

const char* AssetCatalogFileSystemHandler::GetName() const
{
    return "AssetCatalog";
}

// Reports no parent and clears the output, so a caller's string does not keep an old value.
bool AssetCatalogFileSystemHandler::GetParentPath(const char*, std::string& outParent)
{
    outParent.clear();
    return false;
}

const char* AssetCatalogFileSystemHandler::GetLastPathComponent(const char*)
{
    return nullptr;
}

// Assets are never part of a backup, so there is no flag to change.
bool AssetCatalogFileSystemHandler::SetFlags(FileEntry&, uint32_t, uint32_t)
{
    return true;
}

bool AssetCatalogFileSystemHandler::Exists(FileEntry& entry)
{
    uint64_t size = 0;
    return StatAsset(AssetFilePath(AssetNameFromPath(entry.path)), size);
}

// The bundle path counts only on the call that creates the handler; later calls ignore it.
AssetCatalogFileSystemHandler* CreateAssetCatalogFileSystemHandler(const std::string& bundlePath)
{
    if (s_Handler == nullptr)
        s_Handler = ORVIX_NEW(AssetCatalogFileSystemHandler, kMemFile)("res:", AppendPathName(bundlePath, "Assets"));
    FileSystem* fileSystem = GetFileSystem();
    // Checked on every call, not just the first: a handler created before the file system existed
    // is mounted by a later call, and one already mounted is not mounted twice.
    if (fileSystem != nullptr && !fileSystem->IsMounted(s_Handler))
        fileSystem->Mount(s_Handler);
    return s_Handler;
}

AssetCatalogFileSystemHandler* GetAssetCatalogFileSystemHandler()
{
    return s_Handler;
}

void DestroyAssetCatalogFileSystemHandler()
{
    if (s_Handler == nullptr)
        return;
    // Unmounting comes before the delete, so the file system does not keep a pointer to a
    // destroyed handler.
    if (FileSystem* fileSystem = GetFileSystem())
        fileSystem->Unmount(s_Handler);
    ORVIX_DELETE(s_Handler, kMemFile);
    // Lets a later Create build a new handler and makes a repeated Destroy do nothing.
    s_Handler = nullptr;
}
