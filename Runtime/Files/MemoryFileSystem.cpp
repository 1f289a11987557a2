// The memory file system: keys, records, opening and the folder operations over the record table.
#include "Runtime/Files/MemoryFileSystem.h"

#include <cstring>

#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Strings/PathName.h"
#include "Runtime/Files/FileEntry.h"
#include "Runtime/Files/FilePathText.h"
#include "Runtime/Files/MemoryFile.h"
#include "Runtime/Files/MultiBlocksMemoryFileData.h"
#include "Runtime/Files/SingleBlockMemoryFileData.h"

namespace
{
    // Keeps files and folders as records in one sorted table, and every path is turned into a key
    // by MakeKey before it is looked up. Open hands out a MemoryFile with its own reference to the
    // record's data, so reads and writes go through the handle without the table's mutex, and the
    // bytes outlive a record that is deleted or replaced meanwhile. The table itself holds one
    // reference per file. Record states keep a file that is open for writing from being opened
    // again, and Close resets them by looking at the reference count.
    MemoryFile* FileOf(const FileEntry& entry)
    {
        return static_cast<MemoryFile*>(entry.handle);
    }

    // An empty prefix matches every text, which Enumerate relies on when it walks from the root.
    bool BeginsWith(const std::string& text, const std::string& prefix)
    {
        return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
    }
}

MemoryFileSystem::MemoryFileSystem(const char* prefix)
    : m_Prefix(prefix != nullptr ? prefix : "")
{
    if (!m_Prefix.empty() && m_Prefix.back() == '/')
        m_Prefix.pop_back();
    // The root record is always present: Delete and Move refuse the empty key, and HoldsOnlyRoot
    // counts on it being there.
    GetOrCreateRecord(std::string(), true);
}

MemoryFileSystem::~MemoryFileSystem()
{
    Mutex::AutoLock lock(m_Mutex);
    for (RecordTable::iterator it = m_Records.begin(); it != m_Records.end(); ++it)
    {
        // Drops only the table's reference; a handle that is still open keeps its data alive.
        if (it->second.data != nullptr)
            it->second.data->Release();
    }
    m_Records.clear();
}

// With the prefix "mem:", "mem:/Data/Level.bin/" becomes "data/level.bin" and "mem:/" becomes the
// empty root key. A path without the prefix is used from its start, so a leading "/" stays in the
// key. The prefix itself is matched with its case, before the lowering.
std::string MemoryFileSystem::MakeKey(const char* path) const
{
    if (path == nullptr)
        return std::string();
    const char* start = path;
    const char* found = m_Prefix.empty() ? nullptr : std::strstr(path, m_Prefix.c_str());
    if (found != nullptr)
    {
        start = found + m_Prefix.size();
        while (*start == '/')
            ++start;
    }
    std::string key(start);
    if (!key.empty() && key.back() == '/')
        key.pop_back();
    for (char& character : key)
    {
        // Only ASCII letters are lowered, whatever the locale; the bytes of UTF-8 characters pass
        // unchanged.
        if (character >= 'A' && character <= 'Z')
            character = char(character - 'A' + 'a');
    }
    return key;
}

// Call with m_Mutex held. The pointer stays good while other records come and go, as std::map does
// not move its nodes, but not after this record is erased.
MemoryFileSystem::MemoryFileRecord* MemoryFileSystem::FindRecord(const std::string& key)
{
    RecordTable::iterator it = m_Records.find(key);
    return it != m_Records.end() ? &it->second : nullptr;
}

// asFolder matters only for a new record; an existing one comes back as it is, so callers must
// check its data for null. Callers here already hold m_Mutex, so the mutex has to allow the same
// thread to lock it again.
MemoryFileSystem::MemoryFileRecord& MemoryFileSystem::GetOrCreateRecord(const std::string& key, bool asFolder)
{
    Mutex::AutoLock lock(m_Mutex);
    RecordTable::iterator it = m_Records.find(key);
    if (it != m_Records.end())
        return it->second;
    MemoryFileRecord record;
    // New data starts with one reference, which becomes the table's own.
    record.data = asFolder ? nullptr : ORVIX_NEW(MultiBlocksMemoryFileData, kMemFile)(kMemFile);
    record.modificationTime = 0;
    record.state = kClosed;
    return m_Records.emplace(key, record).first->second;
}

void MemoryFileSystem::EraseRecord(RecordTable::iterator it)
{
    if (it->second.data != nullptr)
        it->second.data->Release();
    m_Records.erase(it);
}

bool MemoryFileSystem::SetFileBuffer(const char* path, void* bytes, uint64_t length, bool takeOwnership)
{
    Mutex::AutoLock lock(m_Mutex);
    // Asking for a folder creates a record without data, which saves allocating a block that would
    // be replaced at once.
    MemoryFileRecord& record = GetOrCreateRecord(MakeKey(path), true);
    // Handles opened earlier go on reading the old bytes through their own reference.
    if (record.data != nullptr)
        record.data->Release();
    record.data = ORVIX_NEW(SingleBlockMemoryFileData, kMemFile)(kMemFile, bytes, length, takeOwnership);
    return true;
}

bool MemoryFileSystem::HoldsOnlyRoot()
{
    Mutex::AutoLock lock(m_Mutex);
    return m_Records.size() == 1;
}

bool MemoryFileSystem::Open(FileEntry& entry, FileOpenMode mode, uint32_t)
{
    MemoryFile* file = nullptr;
    {
        Mutex::AutoLock lock(m_Mutex);
        const std::string key = MakeKey(entry.path);
        if (mode == FileOpenMode::Read)
        {
            MemoryFileRecord* record = FindRecord(key);
            // Several readers may hold a file together. The state is ignored for folders, which
            // have no data to protect.
            if (record == nullptr || (record->data != nullptr && record->state == kOpenForWrite))
                return false;
            record->state = kOpenForRead;
            if (record->data != nullptr)
            {
                file = ORVIX_NEW(MemoryFile, kMemFile)(record->data, mode, kMemFile);
            }
            else
            {
                // A folder reads as an empty file of its own.
                MemoryFileData* empty = ORVIX_NEW(MultiBlocksMemoryFileData, kMemFile)(kMemFile);
                file = ORVIX_NEW(MemoryFile, kMemFile)(empty, mode, kMemFile);
                // The handle has retained the data, so giving up the creator's reference leaves
                // the handle as sole owner and closing it frees the data.
                empty->Release();
            }
        }
        else if (mode == FileOpenMode::Write || mode == FileOpenMode::ReadWrite || mode == FileOpenMode::Append)
        {
            MemoryFileRecord& record = GetOrCreateRecord(key, false);
            // Null data means the key names an existing folder. A record that was just created has
            // data and is closed, so it passes.
            if (record.data == nullptr || record.state == kOpenForWrite)
                return false;
            record.state = kOpenForWrite;
            file = ORVIX_NEW(MemoryFile, kMemFile)(record.data, mode, kMemFile);
        }
        else
        {
            return false;
        }
    }

    if (!file->IsValid())
    {
        ORVIX_DELETE(file, kMemFile);
        entry.lastError = FileError::OtherError;
        return false;
    }
    // The entry is filled before the mode's last step so that Close can undo a failure, deleting
    // the handle and resetting the record's state.
    entry.handler = this;
    entry.accessorHandler = this;
    entry.handle = file;
    entry.lastError = FileError::None;

    // Write empties the file and Append starts at its end; ReadWrite keeps the content and starts
    // at 0.
    if ((mode == FileOpenMode::Write && !file->SetLength(0)) || (mode == FileOpenMode::Append && !file->Seek(0, SeekOrigin::End)))
    {
        Close(entry);
        return false;
    }
    return true;
}

bool MemoryFileSystem::ReadAt(FileEntry& entry, uint64_t offset, uint64_t size, void* buffer, uint64_t* bytesRead)
{
    MemoryFile* file = FileOf(entry);
    return file != nullptr && file->ReadAt(offset, size, buffer, bytesRead);
}

bool MemoryFileSystem::Read(FileEntry& entry, uint64_t size, void* buffer, uint64_t* bytesRead)
{
    MemoryFile* file = FileOf(entry);
    return file != nullptr && file->Read(size, buffer, bytesRead);
}

bool MemoryFileSystem::WriteAt(FileEntry& entry, uint64_t offset, uint64_t size, const void* data, uint64_t* bytesWritten)
{
    MemoryFile* file = FileOf(entry);
    return file != nullptr && file->WriteAt(offset, size, data, bytesWritten);
}

bool MemoryFileSystem::Write(FileEntry& entry, uint64_t size, const void* data, uint64_t* bytesWritten)
{
    MemoryFile* file = FileOf(entry);
    return file != nullptr && file->Write(size, data, bytesWritten);
}

bool MemoryFileSystem::Close(FileEntry& entry)
{
    MemoryFile* file = FileOf(entry);
    if (file == nullptr)
        return false;
    Mutex::AutoLock lock(m_Mutex);
    // The handle must go first, since its reference would otherwise be counted in the test below.
    ORVIX_DELETE(file, kMemFile);
    entry.handle = nullptr;
    entry.lastError = FileError::None;
    MemoryFileRecord* record = FindRecord(MakeKey(entry.path));
    // A count of 1 is the table's own reference. With two readers the count is 3; the first close
    // leaves 2 and the state stays, the second leaves 1 and the record is closed. The record can
    // be missing if the file was deleted while open, and closing still succeeds.
    if (record != nullptr && (record->data == nullptr || record->data->GetReferenceCount() == 1))
        record->state = kClosed;
    return true;
}

bool MemoryFileSystem::Seek(FileEntry& entry, int64_t offset, SeekOrigin origin)
{
    MemoryFile* file = FileOf(entry);
    return file != nullptr && file->Seek(offset, origin);
}

uint64_t MemoryFileSystem::GetPosition(const FileEntry& entry)
{
    MemoryFile* file = FileOf(entry);
    return file != nullptr ? file->GetPosition() : 0;
}

bool MemoryFileSystem::SetLength(FileEntry& entry, uint64_t length)
{
    MemoryFile* file = FileOf(entry);
    return file != nullptr && file->SetLength(length);
}

uint64_t MemoryFileSystem::Size(FileEntry& entry)
{
    // An open handle answers for the data it holds, which may no longer be what the path names.
    // Without a handle the record is asked, and a folder or missing file gives 0.
    MemoryFile* file = FileOf(entry);
    if (file != nullptr)
        return file->Size();
    Mutex::AutoLock lock(m_Mutex);
    MemoryFileRecord* record = FindRecord(MakeKey(entry.path));
    return record != nullptr && record->data != nullptr ? record->data->Size() : 0;
}

bool MemoryFileSystem::HandlesPath(const char* path)
{
    // An empty prefix is excluded because strstr finds an empty text in every path, and this
    // handler would then claim them all.
    return path != nullptr && !m_Prefix.empty() && std::strstr(path, m_Prefix.c_str()) != nullptr;
}

std::string MemoryFileSystem::ToAbsolutePath(const char* path)
{
    return AppendPathName(m_Prefix, path != nullptr ? path : "");
}

bool MemoryFileSystem::IsAbsolutePath(const char* path)
{
    return FilePathText::StartsWith(path, m_Prefix.c_str());
}

void MemoryFileSystem::InitEntry(FileEntry& entry)
{
    entry.handler = this;
    entry.accessorHandler = this;
}

void MemoryFileSystem::ReleaseEntry(FileEntry&)
{
}

const char* MemoryFileSystem::GetName() const
{
    return "Memory";
}

bool MemoryFileSystem::GetParentPath(const char* path, std::string& outParent)
{
    // The parent is written even when the result is false, which only says that no such record
    // exists.
    outParent = DeleteLastPathNameComponent(path != nullptr ? path : "");
    Mutex::AutoLock lock(m_Mutex);
    return FindRecord(MakeKey(outParent.c_str())) != nullptr;
}

const char* MemoryFileSystem::GetLastPathComponent(const char* path)
{
    return FilePathText::LastComponent(path);
}

bool MemoryFileSystem::IsDirectory(FileEntry& entry)
{
    Mutex::AutoLock lock(m_Mutex);
    MemoryFileRecord* record = FindRecord(MakeKey(entry.path));
    return record != nullptr && record->data == nullptr;
}

int64_t MemoryFileSystem::GetModificationTime(FileEntry& entry)
{
    Mutex::AutoLock lock(m_Mutex);
    MemoryFileRecord* record = FindRecord(MakeKey(entry.path));
    return record != nullptr ? record->modificationTime : 0;
}

bool MemoryFileSystem::IsLocked(FileEntry& entry)
{
    Mutex::AutoLock lock(m_Mutex);
    MemoryFileRecord* record = FindRecord(MakeKey(entry.path));
    return record != nullptr && record->data != nullptr && record->state == kOpenForWrite;
}

bool MemoryFileSystem::CreateFile(FileEntry& entry)
{
    Mutex::AutoLock lock(m_Mutex);
    const std::string key = MakeKey(entry.path);
    // A folder with the same key blocks the file too, as both share one table.
    if (FindRecord(key) != nullptr)
        return false;
    GetOrCreateRecord(key, false);
    return true;
}

bool MemoryFileSystem::CreateDirectory(FileEntry& entry)
{
    Mutex::AutoLock lock(m_Mutex);
    std::string key = MakeKey(entry.path);
    // MakeKey strips leading slashes only after a prefix, so "/cache" arrives here with its slash
    // and is stored as "cache".
    if (!key.empty() && key[0] == '/')
        key.erase(0, 1);
    if (FindRecord(key) != nullptr)
        return false;
    GetOrCreateRecord(key, true);
    return true;
}

bool MemoryFileSystem::Delete(FileEntry& entry, bool recursive)
{
    const std::string key = MakeKey(entry.path);
    // The root folder cannot be deleted.
    if (key.empty())
        return false;
    Mutex::AutoLock lock(m_Mutex);
    RecordTable::iterator it = m_Records.find(key);
    if (it == m_Records.end())
        return false;
    if (it->second.data != nullptr)
    {
        EraseRecord(it);
        return true;
    }

    // The records below start at key + "/". Keys such as "a.txt" or "a-b" sort between "a" and
    // "a/..." ('.' and '-' come before '/'), so the walk must not begin right after the folder.
    const std::string childPrefix = key + "/";
    // For the folder "a" this finds the first key not below "a/". The children are contiguous in
    // the sorted table, so the walk ends at the first key without that beginning.
    RecordTable::iterator first = m_Records.lower_bound(childPrefix);
    RecordTable::iterator last = first;
    while (last != m_Records.end() && BeginsWith(last->first, childPrefix))
        ++last;
    if (!recursive && first != last)
        return false;
    while (first != last)
        EraseRecord(first++);
    EraseRecord(it);
    return true;
}

bool MemoryFileSystem::Move(FileEntry& source, FileEntry& destination)
{
    const std::string sourceKey = MakeKey(source.path);
    if (sourceKey.empty())
        return false;
    const std::string destinationKey = MakeKey(destination.path);
    Mutex::AutoLock lock(m_Mutex);
    RecordTable::iterator from = m_Records.find(sourceKey);
    // Only files move; a folder's children carry its name in their keys and would be left behind.
    if (from == m_Records.end() || from->second.data == nullptr)
        return false;

    RecordTable::iterator to = m_Records.find(destinationKey);
    if (to != m_Records.end())
    {
        // Two paths that differ only in case give the same key and so the same record. Releasing
        // its data here would destroy what is about to be moved, hence the refusal.
        if (to->second.data == nullptr || to->second.state == kOpenForWrite || to == from)
            return false;
        to->second.data->Release();
        to->second.data = from->second.data;
        to->second.state = kClosed;
    }
    else
    {
        // Created without data, since the source's data is put in next. Inserting does not
        // invalidate the source iterator.
        MemoryFileRecord& created = GetOrCreateRecord(destinationKey, true);
        created.data = from->second.data;
        created.state = kClosed;
    }
    // The data moved over with its reference; the source record goes without releasing it.
    m_Records.erase(from);
    return true;
}

bool MemoryFileSystem::Enumerate(FileEntry& entry, FileEnumerationList& outList, bool recursive, uint32_t filterFlags)
{
    // Results take the form of the question: "mem:/data" lists "mem:/data/a.bin", while "data"
    // lists "data/a.bin". Names come out in lower case, as the keys hold them.
    const bool absolute = IsAbsolutePath(entry.path);
    const std::string key = MakeKey(entry.path);
    Mutex::AutoLock lock(m_Mutex);

    RecordTable::iterator it;
    std::string childPrefix;
    if (key.empty())
    {
        it = m_Records.begin();
        // The empty key sorts first, so one step passes the root's own record, which must not be
        // listed as its own child.
        if (it != m_Records.end() && it->first.empty())
            ++it;
    }
    else
    {
        // A file's key is accepted as well and normally lists nothing.
        if (FindRecord(key) == nullptr)
            return false;
        childPrefix = key + "/";
        it = m_Records.lower_bound(childPrefix);
    }

    bool succeeded = true;
    for (; it != m_Records.end() && BeginsWith(it->first, childPrefix); ++it)
    {
        const std::string rest = it->first.substr(childPrefix.size());
        // Below "data", the key "data/a.bin" leaves "a.bin" and is listed; "data/x/b.bin" leaves
        // "x/b.bin" and is skipped unless recursive.
        if (!recursive && rest.find('/') != std::string::npos)
            continue;

        const std::string path = absolute ? m_Prefix + "/" + it->first : it->first;
        FileEnumerationEntry record = {};
        // An entry whose path cannot be stored is left out and turns the result false, but the
        // walk goes on, so the list still holds the others.
        if (!SetEnumerationEntryPath(record, path.c_str(), path.size()))
        {
            succeeded = false;
            continue;
        }
        record.isDirectory = it->second.data == nullptr;
        record.modificationTime = it->second.modificationTime;
        record.isSymbolicLink = false;
        record.isHidden = false;
        // A filtered folder's own descendants still follow in the walk when recursive is set.
        if (!IsFilteredFromEnumeration(record, filterFlags))
            outList.push_back(record);
    }
    return succeeded;
}

bool MemoryFileSystem::Exists(FileEntry& entry)
{
    Mutex::AutoLock lock(m_Mutex);
    return FindRecord(MakeKey(entry.path)) != nullptr;
}
