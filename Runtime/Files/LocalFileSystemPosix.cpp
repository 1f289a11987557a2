// The local disk handler over POSIX streams and calls.
#include "Runtime/Files/LocalFileSystemPosix.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio_ext.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "Runtime/Core/Logging/FrameTrace.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/LabelAllocator.h"
#include "Runtime/Core/Strings/PathName.h"
#include "Runtime/Files/FileEntry.h"
#include "Runtime/Files/FilePathText.h"
#include "Runtime/Files/FileStreamCopy.h"
#include "Runtime/Files/FileSystem.h"

namespace
{
    // Shared by all instances of the handler and empty until SetApplicationPath fills it. Reads
    // and writes both happen under ApplicationPathLock.
    char s_ApplicationPath[kFilePathCapacity] = {};

    // A function-local static is built on the first call, so the lock is ready even when another
    // file's static initialiser asks for it.
    Mutex& ApplicationPathLock()
    {
        static Mutex lock;
        return lock;
    }

    // Null means the entry is not open, and the callers test for that before they touch the
    // stream.
    FILE* StreamOf(const FileEntry& entry)
    {
        return static_cast<FILE*>(entry.handle);
    }

    // These modes go to fdopen on a descriptor that is already open, so "wb" truncates nothing
    // here; creating and truncating is the work of OpenFlags. The two tables must agree on access,
    // or fdopen may refuse the descriptor. A value outside the enum gives null.
    const char* StreamMode(FileOpenMode mode)
    {
        switch (mode)
        {
            case FileOpenMode::Read:
                return "rb";
            case FileOpenMode::Write:
                return "wb";
            case FileOpenMode::ReadWrite:
                return "r+b";
            case FileOpenMode::Append:
                return "ab";
        }
        return nullptr;
    }

    // The open(2) flags of the stream modes above.
    int OpenFlags(FileOpenMode mode)
    {
        switch (mode)
        {
            case FileOpenMode::Read:
                return O_RDONLY;
            case FileOpenMode::Write:
                return O_WRONLY | O_CREAT | O_TRUNC;
            // No O_CREAT here: a missing file fails with ENOENT, and Open answers that with a
            // second attempt that creates it.
            case FileOpenMode::ReadWrite:
                return O_RDWR;
            case FileOpenMode::Append:
                return O_WRONLY | O_CREAT | O_APPEND;
        }
        // Open does not get this far with an unknown mode, because StreamMode has already returned
        // null for it.
        return O_RDONLY;
    }

    // Follows symbolic links, so info describes the target, and a dangling link gives false.
    bool StatPath(const char* path, struct stat& info)
    {
        return ::stat(path, &info) == 0;
    }

    // An entry for a path below a folder this handler serves. Bound here directly rather than routed:
    // a child whose name happens to contain another handler's prefix is still a local file.
    void BindLocalEntry(LocalFileSystemPosix& handler, FileEntry& entry, const char* path)
    {
        // When the path is refused the entry is left without this handler.
        if (entry.SetPath(path))
            handler.InitEntry(entry);
    }

    // The count pointers are optional in every read and write call.
    void SetOutCount(uint64_t* count, uint64_t value)
    {
        if (count != nullptr)
            *count = value;
    }

    // Moves the stream to where the positioned reads since its last sequential operation left the
    // file, before the next sequential operation. False (error recorded) when the seek fails.
    bool SettleStream(FileEntry& entry, FILE* stream)
    {
        // A negative value means nothing is pending and the stream already stands in the right
        // place.
        if (entry.pendingStreamPosition < 0)
            return true;
        const off_t position = off_t(entry.pendingStreamPosition);
        // Cleared before the seek, so a seek that fails is reported once and not repeated by the
        // next call.
        entry.pendingStreamPosition = -1;
        if (::fseeko(stream, position, SEEK_SET) != 0)
        {
            entry.lastError = FileErrorFromErrno(errno);
            return false;
        }
        return true;
    }
}

// The home folder is looked up on the first call of GetHomeFolder, not here.
LocalFileSystemPosix::LocalFileSystemPosix()
    : m_HomeResolved(false)
{
}

LocalFileSystemPosix::~LocalFileSystemPosix()
{
}

// Works in a fixed order: open the descriptor, check its kind, restore blocking mode, wrap it in a
// stream, take the lock. The entry gets its handle only after the last step, so a failed open
// leaves it null.
bool LocalFileSystemPosix::Open(FileEntry& entry, FileOpenMode mode, uint32_t flags)
{
    entry.handler = this;
    entry.accessorHandler = this;
    entry.handle = nullptr;
    // A position left from an earlier use of the entry would otherwise move the new stream before
    // its first sequential read or write.
    entry.pendingStreamPosition = -1;
    entry.sizeWhenOpened = -1;
    const char* streamMode = StreamMode(mode);
    if (streamMode == nullptr)
    {
        entry.lastError = FileError::OtherError;
        return false;
    }

    // O_CLOEXEC keeps the descriptor out of programs started with exec. The umask still narrows
    // the 0666 of a new file.
    int descriptor = ::open(entry.path, OpenFlags(mode) | O_CLOEXEC | O_NONBLOCK, 0666);
    // Only ReadWrite needs this: Write and Append carry O_CREAT already, and Read must not create
    // a file.
    if (descriptor < 0 && errno == ENOENT && mode == FileOpenMode::ReadWrite)
        descriptor = ::open(entry.path, O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC | O_NONBLOCK, 0666);
    if (descriptor < 0)
    {
        entry.lastError = FileErrorFromErrno(errno);
        return false;
    }
    // Opened without blocking, so a named pipe or a device in a file's place cannot hold the caller
    // in open(); the kind is checked on the open descriptor, so nothing can swap the path between.
    struct stat info;
    // A folder can be opened with O_RDONLY without an error, so this test is also what refuses
    // folders.
    if (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode))
    {
        ErrorString(Format("'%s' is not a regular file; it is not opened.", entry.path));
        ::close(descriptor);
        // A file of the wrong kind leaves no errno to translate, so the error is set directly.
        entry.lastError = FileError::OtherError;
        return false;
    }
    // The status flags it was opened with, without O_NONBLOCK; F_SETFL ignores the access mode and
    // creation bits, so the open flags need not be asked back first.
    ::fcntl(descriptor, F_SETFL, OpenFlags(mode));
    FILE* stream = ::fdopen(descriptor, streamMode);
    if (stream == nullptr)
    {
        // errno is read before close, which may change it. The descriptor must be closed by hand
        // here; once fdopen succeeds the stream owns it and fclose closes both.
        entry.lastError = FileErrorFromErrno(errno);
        ::close(descriptor);
        return false;
    }
    // O_APPEND already sends the writes to the end. The seek makes GetPosition report the end
    // before the first write as well.
    if (mode == FileOpenMode::Append)
        ::fseeko(stream, 0, SEEK_END);
    // The lock belongs to this open file description: closing the stream releases it.
    if (stream != nullptr && (flags & kFileOpenFlagExclusiveLock) != 0 && ::flock(::fileno(stream), LOCK_EX | LOCK_NB) != 0)
    {
        // fclose may change errno, so it is saved first. A lock held elsewhere gives EWOULDBLOCK,
        // which is translated to OtherError.
        const int lockError = errno;
        std::fclose(stream);
        entry.handle = nullptr;
        entry.lastError = FileErrorFromErrno(lockError);
        return false;
    }

    entry.handle = stream;
    entry.lastError = FileError::None;
    // The descriptor's own status, taken above: the size of what was opened, with no second call.
    // An appending stream stands at that size too.
    entry.sizeWhenOpened = static_cast<int64_t>(info.st_size);
    return true;
}

// Reads until size bytes are there or the file ends, and a short count is still a success. In a
// 10-byte file, offset 8 and size 5 give 2 bytes, then 0: the call returns true with a count of 2
// and leaves position 10 pending.
bool LocalFileSystemPosix::ReadAt(FileEntry& entry, uint64_t offset, uint64_t size, void* buffer, uint64_t* bytesRead)
{
    FrameTraceMark("LocalFileSystemPosix::ReadAt");
    SetOutCount(bytesRead, 0);
    FILE* stream = StreamOf(entry);
    if (stream == nullptr)
        return false;
    // off_t is signed, so a larger offset would turn negative. No system call has failed at this
    // point, hence the explicit EINVAL.
    if (offset > uint64_t(INT64_MAX))
    {
        entry.lastError = FileErrorFromErrno(EINVAL);
        return false;
    }
    // One pread instead of a seek that drops the stream's buffer and a buffered read that fills it
    // again. Written bytes still in the buffer go out first so that the read sees them. The
    // sequential calls after it go on from where a seek and read would have left the stream: the
    // stream is moved there before the next of them, not after every positioned read.
    if (__fpending(stream) != 0 && std::fflush(stream) != 0)
    {
        entry.lastError = FileErrorFromErrno(errno);
        return false;
    }
    const int descriptor = ::fileno(stream);
    uint64_t count = 0;
    while (count < size)
    {
        // One pread can report at most SSIZE_MAX bytes, so a larger request is split over several
        // rounds.
        const size_t piece = size_t(std::min<uint64_t>(size - count, uint64_t(SSIZE_MAX)));
        FrameTraceMark("pread");
        // pread leaves the descriptor's own offset alone. The stream counts on that offset to
        // match its buffer.
        const ssize_t got = ::pread(descriptor, static_cast<uint8_t*>(buffer) + count, piece, off_t(offset + count));
        // A signal arrived before any data was transferred; the same piece is asked for again.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
        {
            entry.lastError = FileErrorFromErrno(errno);
            // The bytes that arrived before the failure are still reported, but the pending
            // position stays as it was.
            SetOutCount(bytesRead, count);
            return false;
        }
        if (got == 0)
            break;
        count += uint64_t(got);
    }
    SetOutCount(bytesRead, count);
    entry.lastError = FileError::None;
    // After 50 bytes read at offset 100 this is 150, and the next Read or Write starts there.
    entry.pendingStreamPosition = int64_t(offset + count);
    return true;
}

// Returns false at the end of the file too, with the last error None; a real failure leaves
// another error. Callers tell the two apart by the last error, not by the result.
bool LocalFileSystemPosix::Read(FileEntry& entry, uint64_t size, void* buffer, uint64_t* bytesRead)
{
    SetOutCount(bytesRead, 0);
    FILE* stream = StreamOf(entry);
    if (stream == nullptr || !SettleStream(entry, stream))
        return false;
    // Each call reports its own failure, not one left over from an earlier call.
    std::clearerr(stream);
    // With a size of 0 fread is skipped, so the buffer is not touched and the result is false
    // without an error.
    const size_t count = size == 0 ? 0 : std::fread(buffer, 1, size_t(size), stream);
    SetOutCount(bytesRead, count);
    const bool failed = std::ferror(stream) != 0;
    entry.lastError = failed ? FileErrorFromErrno(errno) : FileError::None;
    return !failed && count > 0;
}

bool LocalFileSystemPosix::WriteAt(FileEntry& entry, uint64_t offset, uint64_t size, const void* data, uint64_t* bytesWritten)
{
    SetOutCount(bytesWritten, 0);
    FILE* stream = StreamOf(entry);
    if (stream == nullptr)
        return false;
    // Must be cleared before Write runs: its SettleStream would otherwise move the stream away
    // from the offset set here.
    entry.pendingStreamPosition = -1;
    if (offset > uint64_t(INT64_MAX) || ::fseeko(stream, off_t(offset), SEEK_SET) != 0)
    {
        entry.lastError = FileErrorFromErrno(offset > uint64_t(INT64_MAX) ? EINVAL : errno);
        return false;
    }
    return Write(entry, size, data, bytesWritten);
}

// Success means that the stream took the bytes. They may still sit in its buffer, so an error such
// as a full disk can show up only at a later flush, seek or close. Unlike Read, a size of 0
// succeeds.
bool LocalFileSystemPosix::Write(FileEntry& entry, uint64_t size, const void* data, uint64_t* bytesWritten)
{
    SetOutCount(bytesWritten, 0);
    FILE* stream = StreamOf(entry);
    if (stream == nullptr || !SettleStream(entry, stream))
        return false;
    std::clearerr(stream);
    const size_t count = size == 0 ? 0 : std::fwrite(data, 1, size_t(size), stream);
    SetOutCount(bytesWritten, count);
    const bool failed = std::ferror(stream) != 0;
    entry.lastError = failed ? FileErrorFromErrno(errno) : FileError::None;
    return !failed;
}

// An entry that is not open counts as closed, so a second Close does no harm.
bool LocalFileSystemPosix::Close(FileEntry& entry)
{
    FILE* stream = StreamOf(entry);
    if (stream == nullptr)
        return true;
    // fclose ends the stream even when it reports a failure, so the handle is dropped first and
    // cannot be used again.
    entry.handle = nullptr;
    entry.lastError = FileError::None;
    entry.pendingStreamPosition = -1;
    if (std::fclose(stream) != 0)
    {
        // fclose writes out what is still buffered, so the failure of an earlier Write may be
        // reported here.
        entry.lastError = FileErrorFromErrno(errno);
        return false;
    }
    return true;
}

bool LocalFileSystemPosix::Seek(FileEntry& entry, int64_t offset, SeekOrigin origin)
{
    FILE* stream = StreamOf(entry);
    if (stream == nullptr)
        return false;
    // Begin and End do not depend on the current position, so for them a pending position is
    // simply dropped. For Current it counts: with 150 pending, an offset of -10 first moves the
    // stream to 150 and then to 140.
    int whence = SEEK_SET;
    if (origin == SeekOrigin::Current)
        whence = SEEK_CUR;
    else if (origin == SeekOrigin::End)
        whence = SEEK_END;
    // A move relative to the current position starts from where the positioned reads ended.
    if (whence == SEEK_CUR && !SettleStream(entry, stream))
        return false;
    // A position left pending would undo this seek at the next Read or Write.
    entry.pendingStreamPosition = -1;
    if (::fseeko(stream, off_t(offset), whence) != 0)
    {
        entry.lastError = FileErrorFromErrno(errno);
        return false;
    }
    return true;
}

uint64_t LocalFileSystemPosix::GetPosition(const FileEntry& entry)
{
    FILE* stream = StreamOf(entry);
    if (stream == nullptr)
        return 0;
    // The entry is const here, so the pending position is answered without carrying out the seek.
    if (entry.pendingStreamPosition >= 0)
        return uint64_t(entry.pendingStreamPosition);
    const off_t position = ::ftello(stream);
    return position < 0 ? 0 : uint64_t(position);
}

// Works on the path, so the entry need not be open. A length beyond the current end extends the
// file with zero bytes.
bool LocalFileSystemPosix::SetLength(FileEntry& entry, uint64_t length)
{
    // Bytes still buffered in an open stream would land after the truncation and undo it.
    if (StreamOf(entry) != nullptr)
        std::fflush(StreamOf(entry));
    if (length > uint64_t(INT64_MAX) || ::truncate(entry.path, off_t(length)) != 0)
    {
        entry.lastError = FileErrorFromErrno(length > uint64_t(INT64_MAX) ? EINVAL : errno);
        return false;
    }
    return true;
}

// Asks by path, so a closed entry works too. An empty file and a missing one both give 0; Exists
// tells them apart.
uint64_t LocalFileSystemPosix::Size(FileEntry& entry)
{
    // Bytes written but still buffered count: the size of an open file includes them.
    if (StreamOf(entry) != nullptr)
        std::fflush(StreamOf(entry));
    struct stat info;
    if (!StatPath(entry.path, info))
        return 0;
    return uint64_t(info.st_size);
}

// Accepts every path, so routing has to ask the more specific handlers before this one.
bool LocalFileSystemPosix::HandlesPath(const char*)
{
    return true;
}

// With the home folder "/home/u", "~/a" becomes "/home/u/a". Other relative paths are joined to
// the current directory of FileSystem. Null gives an empty string.
std::string LocalFileSystemPosix::ToAbsolutePath(const char* path)
{
    if (path == nullptr)
        return std::string();
    if (IsAbsolutePath(path))
        return std::string(path);
    if (path[0] == '~')
        return GetHomeFolder() + (path + 1);
    return AppendPathName(FileSystem::GetCurrentDirectory(), path);
}

bool LocalFileSystemPosix::IsAbsolutePath(const char* path)
{
    return path != nullptr && path[0] == '/';
}

// Only the two handler pointers are set; the disk is not touched, so the path need not exist.
void LocalFileSystemPosix::InitEntry(FileEntry& entry)
{
    entry.handler = this;
    entry.accessorHandler = this;
}

// InitEntry acquires nothing, so there is nothing to give back. An open stream is ended by Close,
// not here.
void LocalFileSystemPosix::ReleaseEntry(FileEntry&)
{
}

const char* LocalFileSystemPosix::GetName() const
{
    return "Local";
}

// Turns backslashes into slashes, drops trailing slashes and cuts at the last one left: "a\b/"
// gives "a". "file" and "/" have no parent: the result is false and outParent stays untouched.
bool LocalFileSystemPosix::GetParentPath(const char* path, std::string& outParent)
{
    if (path == nullptr)
        return false;
    std::string text(path);
    for (char& character : text)
    {
        if (character == '\\')
            character = '/';
    }
    while (!text.empty() && text.back() == '/')
        text.pop_back();
    const size_t slash = text.rfind('/');
    if (slash == std::string::npos)
        return false;
    // For "/file" the parent is the empty string with a result of true. It stands for the root,
    // and callers such as ResolveLink must turn it into "/".
    outParent = text.substr(0, slash);
    return true;
}

const char* LocalFileSystemPosix::GetLastPathComponent(const char* path)
{
    return FilePathText::LastComponent(path);
}

// A link to a folder counts as a folder. Delete and Enumerate therefore check for links
// separately.
bool LocalFileSystemPosix::IsDirectory(FileEntry& entry)
{
    struct stat info;
    return StatPath(entry.path, info) && S_ISDIR(info.st_mode);
}

// lstat looks at the link itself, where stat would look at its target.
bool LocalFileSystemPosix::IsSymbolicLink(FileEntry& entry)
{
    struct stat info;
    return ::lstat(entry.path, &info) == 0 && S_ISLNK(info.st_mode);
}

int64_t LocalFileSystemPosix::GetModificationTime(FileEntry& entry)
{
    struct stat info;
    if (!StatPath(entry.path, info))
        return 0;
    return int64_t(info.st_mtime);
}

// For a folder, the first locked child settles the answer. For a file, the lock is tried on a
// stream opened just for this purpose.
bool LocalFileSystemPosix::IsLocked(FileEntry& entry)
{
    if (IsDirectory(entry))
    {
        FileEnumerationList children;
        Enumerate(entry, children, false, kFileEnumerateAll);
        for (const FileEnumerationEntry& child : children)
        {
            FileEntry childEntry;
            BindLocalEntry(*this, childEntry, child.path);
            if (childEntry.IsLocked())
                return true;
        }
        return false;
    }
    // Tested first because a failing fopen below counts as locked, and a missing file must not.
    if (!Exists(entry))
        return false;

    FILE* stream = std::fopen(entry.path, "rb");
    // The file exists but cannot be opened, which is reported as locked.
    if (stream == nullptr)
        return true;
    const int descriptor = ::fileno(stream);
    // flock locks belong to the open file description, so this fresh stream also collides with a
    // lock held by this very process. LOCK_NB makes it answer at once instead of waiting.
    const bool locked = ::flock(descriptor, LOCK_EX | LOCK_NB) != 0;
    if (!locked)
        ::flock(descriptor, LOCK_UN | LOCK_NB);
    std::fclose(stream);
    return locked;
}

// Answers true without doing anything, where the inherited default would log an error and fail.
bool LocalFileSystemPosix::SetFlags(FileEntry&, uint32_t, uint32_t)
{
    return true;
}

// Mode "w" empties a file that already exists. The stream is closed at once, so the entry itself
// does not become open.
bool LocalFileSystemPosix::CreateFile(FileEntry& entry)
{
    FILE* stream = std::fopen(entry.path, "w");
    if (stream == nullptr)
    {
        entry.lastError = FileErrorFromErrno(errno);
        return false;
    }
    std::fclose(stream);
    return true;
}

// Makes one level only: a missing parent gives NotFound, and a folder that already exists gives
// OtherError.
bool LocalFileSystemPosix::CreateDirectory(FileEntry& entry)
{
    if (::mkdir(entry.path, 0755) != 0)
    {
        entry.lastError = FileErrorFromErrno(errno);
        return false;
    }
    return true;
}

// Without recursive, only an empty folder can be removed.
bool LocalFileSystemPosix::Delete(FileEntry& entry, bool recursive)
{
    // A link to a folder goes to unlink below, which removes the link and leaves the target's
    // contents alone.
    const bool isLink = IsSymbolicLink(entry);
    if (IsDirectory(entry) && !isLink)
    {
        if (recursive)
        {
            // The list is complete before the first child is deleted, so the folder does not
            // change while it is being read.
            FileEnumerationList children;
            Enumerate(entry, children, false, kFileEnumerateAll);
            for (const FileEnumerationEntry& child : children)
            {
                FileEntry childEntry;
                BindLocalEntry(*this, childEntry, child.path);
                childEntry.Delete(true);
            }
        }
        // The children's results are not collected. A child that could not be deleted keeps the
        // folder from being empty, so rmdir fails and the answer is false.
        return ::rmdir(entry.path) == 0;
    }
    return ::unlink(entry.path) == 0;
}

// Follows one link only; the target may be another link or may not exist.
bool LocalFileSystemPosix::ResolveLink(FileEntry& entry, FileEntry& outTarget)
{
    if (!IsSymbolicLink(entry))
    {
        outTarget = FileEntry(entry.path);
        return true;
    }
    char target[1024];
    // readlink adds no terminator and cuts a long target silently. A length of 1024 may be a cut
    // one and is refused; 1023 still leaves room for the terminator.
    const ssize_t length = ::readlink(entry.path, target, sizeof(target));
    if (length < 0 || length > ssize_t(sizeof(target)) - 1)
        return false;
    target[length] = '\0';
    // A relative target names a file beside the link, not one below the working directory.
    if (target[0] != '/')
    {
        std::string parent;
        if (GetParentPath(entry.path, parent))
        {
            // A link "/a/b/link" to "../c" gives "/a/b/../c"; the dots are left for the system to
            // resolve.
            const std::string resolved = AppendPathName(parent.empty() ? std::string("/") : parent, target);
            outTarget = FileEntry(resolved.c_str());
            return true;
        }
    }
    // Reached for an absolute target and for a link given without a folder, whose target is
    // already relative to the same place.
    outTarget = FileEntry(target);
    return true;
}

bool LocalFileSystemPosix::CopyFile(FileEntry& source, FileEntry& destination)
{
    return StreamFileCopy(source, destination);
}

// rename replaces an existing destination file in one step. Between two mounted file systems it
// fails with EXDEV, which arrives as OtherHandler, the same error as for entries of different
// handlers.
bool LocalFileSystemPosix::Move(FileEntry& source, FileEntry& destination)
{
    const std::string from = ToAbsolutePath(source.path);
    const std::string to = ToAbsolutePath(destination.path);
    const bool moved = ::rename(from.c_str(), to.c_str()) == 0;
    source.lastError = moved ? FileError::None : FileErrorFromErrno(errno);
    return moved;
}

// Adds each folder before its contents. On failure the list keeps what was added so far. Child
// paths start with the entry's path as given, so a relative folder yields relative paths.
bool LocalFileSystemPosix::Enumerate(FileEntry& entry, FileEnumerationList& outList, bool recursive, uint32_t filterFlags)
{
    DIR* folder = ::opendir(entry.path);
    if (folder == nullptr)
        return false;

    std::string folderText(entry.path);
    if (folderText.empty() || folderText.back() != '/')
        folderText += '/';

    bool succeeded = true;
    while (succeeded)
    {
        const dirent* item = ::readdir(folder);
        if (item == nullptr)
            break;
        if (std::strcmp(item->d_name, ".") == 0 || std::strcmp(item->d_name, "..") == 0)
            continue;

        const std::string childPath = folderText + item->d_name;
        FileEnumerationEntry record = {};
        // A path that cannot be stored ends the listing as failed; skipping it would pass off an
        // incomplete list as complete.
        if (!SetEnumerationEntryPath(record, childPath.c_str(), childPath.size()))
        {
            succeeded = false;
            break;
        }
        struct stat info;
        // stat follows links and lstat does not. A dangling link is therefore recorded as a link,
        // not a folder, with a modification time of 0.
        const bool statOk = StatPath(record.path, info);
        struct stat linkInfo;
        record.isDirectory = statOk && S_ISDIR(info.st_mode);
        record.isSymbolicLink = ::lstat(record.path, &linkInfo) == 0 && S_ISLNK(linkInfo.st_mode);
        record.isHidden = item->d_name[0] == '.';
        record.modificationTime = statOk ? int64_t(info.st_mtime) : 0;
        // A folder that is filtered out is not entered either, so nothing below it is listed.
        if (IsFilteredFromEnumeration(record, filterFlags))
            continue;

        outList.push_back(record);
        // Links are not followed: a link to an enclosing folder would list forever.
        if (recursive && record.isDirectory && !record.isSymbolicLink)
        {
            FileEntry childEntry;
            BindLocalEntry(*this, childEntry, record.path);
            // A subfolder that cannot be listed ends the loop through its condition, so this
            // level's folder is still closed.
            if (!Enumerate(childEntry, outList, recursive, filterFlags))
                succeeded = false;
        }
    }
    ::closedir(folder);
    return succeeded;
}

// F_OK asks only whether the path exists, not whether it may be read. A dangling link does not
// exist by this test.
bool LocalFileSystemPosix::Exists(FileEntry& entry)
{
    return ::access(entry.path, F_OK) == 0;
}

// Pipes and devices count as existing here, although Open refuses them.
bool LocalFileSystemPosix::ExistsAndIsNotDirectory(FileEntry& entry)
{
    struct stat info;
    return StatPath(entry.path, info) && !S_ISDIR(info.st_mode);
}

// The copy is made under the lock, so a later SetApplicationPath cannot change the text a caller
// holds.
std::string LocalFileSystemPosix::GetApplicationPath()
{
    Mutex::AutoLock lock(ApplicationPathLock());
    return std::string(s_ApplicationPath);
}

// The data and "Managed" folders are built on this one, so SetApplicationPath has to run before
// any of them is asked for.
std::string LocalFileSystemPosix::GetApplicationFolder()
{
    return DeleteLastPathNameComponent(GetApplicationPath());
}

std::string LocalFileSystemPosix::GetCachesFolder()
{
    const std::string userFolder = GetUserAppDataFolder();
    if (userFolder.empty())
        return std::string();
    const std::string caches = AppendPathName(userFolder, "Caches");
    // Tried on every call and its result is not checked: the path is answered even when the folder
    // could not be made.
    if (FileSystem* fileSystem = GetFileSystem())
        fileSystem->CreateDirectory(caches.c_str());
    return caches;
}

// Null clears the stored path. A path that is too long is refused and the previous one stays.
bool LocalFileSystemPosix::SetApplicationPath(const char* path)
{
    if (path == nullptr)
        path = "";
    const size_t length = std::strlen(path);
    // 1039 characters fit together with the terminator; 1040 do not.
    if (length > kFileMaxPathLength)
    {
        ErrorString(Format("Application path is longer than %u characters: %s", unsigned(kFileMaxPathLength), path));
        return false;
    }
    Mutex::AutoLock lock(ApplicationPathLock());
    std::memcpy(s_ApplicationPath, path, length + 1);
    return true;
}

std::string LocalFileSystemPosix::GetHomeFolder()
{
    // Several threads make paths absolute; the cached text is written once under the lock.
    Mutex::AutoLock lock(m_HomeLock);
    if (m_HomeResolved)
        return m_HomeFolder;
    // Set before the lookup, so a failed one is remembered as well: later calls return the empty
    // string without asking again, and later changes of HOME are not seen.
    m_HomeResolved = true;
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0')
    {
        m_HomeFolder = home;
        return m_HomeFolder;
    }
    // sysconf gives -1 when the system names no size; the fixed size is used then.
    long bufferSize = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    if (bufferSize <= 0)
        bufferSize = 16384;
    std::vector<char, LabelAllocator<char, kMemFile>> buffer(size_t(bufferSize), '\0');
    passwd record;
    passwd* found = nullptr;
    // A user without an entry gives a return value of 0 and a null result, so both are checked.
    // pw_dir points into the buffer, so its text is copied before the buffer is freed.
    if (::getpwuid_r(::getuid(), &record, buffer.data(), buffer.size(), &found) == 0 && found != nullptr && found->pw_dir != nullptr)
        m_HomeFolder = found->pw_dir;
    return m_HomeFolder;
}
