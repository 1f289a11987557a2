// The shared part of the archive file streams: reading the directory, writing the files, the CRC,
// the in-memory folder choice and the clean-up of unfinished files.
#include "Runtime/Streams/FileStream.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Strings/PathName.h"
#include "Runtime/Core/Strings/PathNormalization.h"
#include "Runtime/Core/Utilities/AsciiStringHelpers.h"
#include "Runtime/Core/Utilities/Crc32.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Streams/CacheFileNames.h"

namespace
{
    const char kDirectoryError[] = "Invalid Orvix Web File (Can't read Directory).";
    const char kNoFolderError[] = "Couldn't create cache directory!";
    const char kOpenError[] = "Couldn't open the cache file!";
    const char kWriteError[] = "Couldn't write to the cache file!";
    const char kCrcError[] = "CRC Mismatch. Provided %x, calculated %x from downloaded data. Will not load AssetBundle";
    const int kMaxMemoryFolderNumber = 9999;

    uint32_t ReadBigEndian32(const uint8_t* bytes)
    {
        return (uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) | (uint32_t(bytes[2]) << 8) | uint32_t(bytes[3]);
    }

    // An archive whose first file carries one of these in its name gets a folder of that name, so
    // that its paths stay the same from download to download.
    bool HasStableFolderName(const std::string& component)
    {
        return component.find("CAB-") != std::string::npos || component.find("BuildPlayer-") != std::string::npos ||
            component.find("CustomAssetBundle-") != std::string::npos;
    }

    bool HasParentComponent(const std::string& name)
    {
        size_t start = 0;
        while (start <= name.size())
        {
            size_t end = name.find('/', start);
            if (end == std::string::npos)
                end = name.size();
            if (name.compare(start, end - start, "..") == 0)
                return true;
            start = end + 1;
        }
        return false;
    }

    std::string LowerCopy(std::string text)
    {
        ToLowerASCII(text);
        return text;
    }
}

FileStream::FileStream()
    : m_Crc(Crc32Init())
{
}

FileStream::~FileStream()
{
    CloseFiles();
    if (m_Folder.empty())
        return;
    FileSystem* fileSystem = GetFileSystem();
    if (fileSystem == nullptr || !fileSystem->IsDirectory(m_Folder.c_str()))
        return;
    fileSystem->Delete(AppendPathName(m_Folder, kCacheLockFileName).c_str());
    for (const FileStreamEntry& entry : m_Directory)
    {
        if (!entry.writtenPath.empty())
            fileSystem->Delete(entry.writtenPath.c_str());
    }
    // Unfinished files and the folders of nested names go with the folder.
    fileSystem->Delete(m_Folder.c_str());
}

void FileStream::CloseFiles()
{
    if (m_CurrentFile.IsOpen())
        m_CurrentFile.Close();
    m_CurrentName.clear();
    if (m_LockFile.IsOpen())
        m_LockFile.Close();
}

void FileStream::ReleaseLockFile()
{
    if (m_LockFile.IsOpen())
        m_LockFile.Close();
    if (!m_LockPath.empty())
    {
        if (FileSystem* fileSystem = GetFileSystem())
            fileSystem->Delete(m_LockPath.c_str());
        m_LockPath.clear();
    }
}

void FileStream::Finish()
{
    if (m_Aborted || HasError() || m_Finished)
        return;
    m_Finished = true;
    // No more bytes can come: a directory still incomplete is an error now, and there is no
    // folder to commit.
    if (!m_DirectoryDone)
    {
        SetError(kDirectoryError);
        return;
    }
    if (m_ExpectedCrc != 0)
    {
        const uint32_t computed = Crc32Finish(m_Crc);
        if (computed != m_ExpectedCrc)
        {
            SetError(Format(kCrcError, m_ExpectedCrc, computed));
            return;
        }
    }
    Commit();
}

void FileStream::Abort()
{
    m_Aborted = true;
}

void FileStream::AddFile(const std::string& name, uint64_t begin, uint64_t end)
{
    FileStreamEntry entry;
    entry.name = name;
    entry.begin = begin;
    entry.end = end;
    m_Directory.push_back(entry);
}

bool FileStream::Commit()
{
    return true;
}

bool FileStream::CreateMemoryFile(const std::string&, uint64_t)
{
    return true;
}

std::string FileStream::GetError() const
{
    Mutex::AutoLock lock(m_ErrorLock);
    return m_Error;
}

bool FileStream::HasError() const
{
    Mutex::AutoLock lock(m_ErrorLock);
    return m_HasError;
}

void FileStream::SetError(const std::string& text)
{
    Mutex::AutoLock lock(m_ErrorLock);
    if (m_HasError)
        return;
    m_HasError = true;
    m_Error = text;
}

std::vector<FileStreamEntry> FileStream::GetDirectory() const
{
    Mutex::AutoLock lock(m_DirectoryLock);
    return m_Directory;
}

FileStream::DirectoryState FileStream::TryReadDirectory()
{
    const uint8_t* bytes = m_DirectoryBuffer.data();
    const size_t available = m_DirectoryBuffer.size();
    if (!m_DirectoryCountRead)
    {
        if (available < 4)
            return kDirectoryIncomplete;
        m_DirectoryCount = ReadBigEndian32(bytes);
        m_DirectoryParsed = 4;
        m_DirectoryCountRead = true;
        const uint64_t leastBytes = 4 + uint64_t(m_DirectoryCount) * kMinArchiveDirectoryEntryBytes;
        if (m_DirectoryCount > kMaxArchiveDirectoryEntries || leastBytes > GetTotalSize())
            return kDirectoryInvalid;
        m_PendingEntries.reserve(m_DirectoryCount);
    }
    while (m_PendingEntries.size() < m_DirectoryCount)
    {
        const uint8_t* nameStart = bytes + m_DirectoryParsed;
        const void* terminator = std::memchr(nameStart, 0, available - m_DirectoryParsed);
        if (terminator == nullptr)
            return available >= kMaxArchiveDirectoryBytes ? kDirectoryInvalid : kDirectoryIncomplete;
        const size_t nameLength = size_t(static_cast<const uint8_t*>(terminator) - nameStart);
        if (available - m_DirectoryParsed < nameLength + 1 + 8)
            return available >= kMaxArchiveDirectoryBytes ? kDirectoryInvalid : kDirectoryIncomplete;
        FileStreamEntry entry;
        entry.name.assign(reinterpret_cast<const char*>(nameStart), nameLength);
        const uint8_t* numbers = nameStart + nameLength + 1;
        entry.begin = ReadBigEndian32(numbers);
        // In 64 bits, so that an offset and size near 4 GB cannot wrap to a small end.
        entry.end = entry.begin + uint64_t(ReadBigEndian32(numbers + 4));
        m_PendingEntries.push_back(entry);
        m_DirectoryParsed += nameLength + 1 + 8;
    }
    if (!ValidateDirectory(m_PendingEntries, m_DirectoryParsed))
        return kDirectoryInvalid;

    Mutex::AutoLock lock(m_DirectoryLock);
    m_Directory.clear();
    for (const FileStreamEntry& entry : m_PendingEntries)
        AddFile(entry.name, entry.begin, entry.end);
    m_PendingEntries.clear();
    return kDirectoryRead;
}

bool FileStream::ValidateDirectory(std::vector<FileStreamEntry>& entries, uint64_t directoryBytes)
{
    // Names must stay inside the archive's folder and clear of the cache's own files; ranges must
    // lie after the directory, inside the data area and apart, or one file would wait for ever
    // for another that shares its bytes.
    std::vector<std::string> lowerNames;
    lowerNames.reserve(entries.size());
    for (FileStreamEntry& entry : entries)
    {
        entry.name = NormalizePathName(entry.name, false);
        if (entry.name.empty() || entry.name[0] == '/' || entry.name.back() == '/' || HasParentComponent(entry.name))
            return false;
        const std::string lower = LowerCopy(entry.name);
        if (lower == kCacheLockFileName || lower == kCacheInfoFileName)
            return false;
        if (entry.begin < directoryBytes || entry.end > GetTotalSize())
            return false;
        lowerNames.push_back(lower);
    }
    std::vector<std::string> sortedNames(lowerNames);
    std::sort(sortedNames.begin(), sortedNames.end());
    if (std::adjacent_find(sortedNames.begin(), sortedNames.end()) != sortedNames.end())
        return false;

    std::vector<std::pair<uint64_t, uint64_t>> ranges;
    ranges.reserve(entries.size());
    for (const FileStreamEntry& entry : entries)
        ranges.emplace_back(entry.begin, entry.end);
    std::sort(ranges.begin(), ranges.end());
    for (size_t i = 1; i < ranges.size(); ++i)
    {
        if (ranges[i].first < ranges[i - 1].second)
            return false;
    }
    return true;
}

bool FileStream::PrepareMemoryFolder()
{
    FileSystem* fileSystem = GetFileSystem();
    if (fileSystem == nullptr)
    {
        SetError(kNoFolderError);
        return false;
    }
    fileSystem->MountMemoryFileSystem();
    const std::string root = kMemoryFileSystemPrefix;
    if (!m_Directory.empty())
    {
        const std::string component = GetLastPathNameComponent(m_Directory[0].name);
        if (HasStableFolderName(component))
        {
            const std::string path = AppendPathName(root, component);
            if (!fileSystem->Exists(path.c_str()) && !fileSystem->IsDirectory(path.c_str()) && fileSystem->CreateDirectory(path.c_str()))
            {
                m_Folder = path;
                return true;
            }
        }
    }
    for (int number = 1; number <= kMaxMemoryFolderNumber; ++number)
    {
        const std::string path = root + "OrvixWebStream-" + std::to_string(number);
        if (!fileSystem->Exists(path.c_str()) && !fileSystem->IsDirectory(path.c_str()) && fileSystem->CreateDirectory(path.c_str()))
        {
            m_Folder = path;
            return true;
        }
    }
    SetError(kNoFolderError);
    return false;
}

void FileStream::WriteFiles(uint64_t position, const uint8_t* data, size_t length)
{
    if (HasError() || m_Aborted)
        return;
    if (!m_DirectoryDone)
    {
        m_DirectoryBuffer.insert(m_DirectoryBuffer.end(), data, data + length);
        const DirectoryState state = TryReadDirectory();
        if (state == kDirectoryIncomplete)
            return;
        if (state == kDirectoryInvalid)
        {
            SetError(kDirectoryError);
            return;
        }
        m_DirectoryDone = true;
        std::vector<uint8_t>().swap(m_DirectoryBuffer);
        if (!PrepareFolder())
            return;
        FileSystem* fileSystem = GetFileSystem();
        // Kept out of device backups while it is written; a file system without the attribute is
        // no reason to fail. Files in memory are never backed up.
        if (m_Folder.compare(0, sizeof(kMemoryFileSystemPrefix) - 1, kMemoryFileSystemPrefix) != 0)
            fileSystem->SetFlags(m_Folder.c_str(), 3, 3);
        m_LockPath = AppendPathName(m_Folder, kCacheLockFileName);
        m_LockFile.Open(m_LockPath.c_str(), FileOpenMode::Write, kFileOpenFlagExclusiveLock);
        m_Crc = Crc32Init();
    }

    const uint64_t pieceEnd = position + length;
    bool rescan = true;
    while (rescan)
    {
        rescan = false;
        bool waiting = false;
        bool completedOne = false;
        for (FileStreamEntry& entry : m_Directory)
        {
            if (!entry.writtenPath.empty() || entry.begin > pieceEnd || entry.end <= position)
                continue;
            if (!m_CurrentName.empty() && m_CurrentName != entry.name)
            {
                waiting = true;
                continue;
            }
            bool completed = false;
            if (!WriteShare(entry, position, data, length, completed))
                return;
            completedOne = completedOne || completed;
        }
        // Only a file that completed can let a waiting one start.
        rescan = waiting && completedOne;
    }
}

bool FileStream::WriteShare(FileStreamEntry& entry, uint64_t position, const uint8_t* data, size_t length, bool& outCompleted)
{
    outCompleted = false;
    const std::string path = AppendPathName(m_Folder, entry.name);
    const uint64_t size = entry.end - entry.begin;
    if (m_CurrentName.empty())
    {
        FileSystem* fileSystem = GetFileSystem();
        const std::string parent = DeleteLastPathNameComponent(path);
        if (!parent.empty() && parent != m_Folder)
            fileSystem->CreateDirectories(parent.c_str());
        if (!CreateMemoryFile(path, size))
            return false;
        if (!m_CurrentFile.Open(path.c_str(), FileOpenMode::Write))
        {
            SetError(kOpenError);
            return false;
        }
        m_CurrentName = entry.name;
    }
    const uint64_t skip = position > entry.begin ? position - entry.begin : 0;
    const uint64_t start = entry.begin > position ? entry.begin - position : 0;
    uint64_t count = length > start ? length - start : 0;
    count = std::min(count, size - std::min(size, skip));
    if (count > 0)
    {
        if (!m_CurrentFile.WriteAt(skip, data + start, count))
        {
            SetError(kWriteError);
            return false;
        }
        m_BytesWritten += count;
        m_Crc = Crc32Update(m_Crc, data + start, size_t(count));
    }
    if (skip + count >= size)
    {
        m_CurrentFile.Close();
        m_CurrentName.clear();
        Mutex::AutoLock lock(m_DirectoryLock);
        entry.writtenPath = path;
        outCompleted = true;
    }
    return true;
}
