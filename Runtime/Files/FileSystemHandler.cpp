// The answers a handler inherits for the operations it does not serve.
#include "Runtime/Files/FileSystemHandler.h"

#include "Runtime/Files/FileEntry.h"

FileAccessorHandler::~FileAccessorHandler()
{
}

bool FileSystemHandler::GetParentPath(const char*, std::string&)
{
    return false;
}

const char* FileSystemHandler::GetLastPathComponent(const char*)
{
    return nullptr;
}

bool FileSystemHandler::IsSymbolicLink(FileEntry&)
{
    return false;
}

int64_t FileSystemHandler::GetModificationTime(FileEntry&)
{
    return 0;
}

bool FileSystemHandler::IsLocked(FileEntry&)
{
    return false;
}

bool FileSystemHandler::SetFlags(FileEntry&, uint32_t, uint32_t)
{
    return false;
}

bool FileSystemHandler::CreateFile(FileEntry&)
{
    return false;
}

// Answers the delete's result: reporting success for a folder that is still there would let a move
// or a clean-up carry on over stale data.
bool FileSystemHandler::DeleteRecursive(FileEntry& entry)
{
    return Delete(entry, true);
}

bool FileSystemHandler::ResolveLink(FileEntry&, FileEntry&)
{
    return false;
}

bool FileSystemHandler::CopyFile(FileEntry&, FileEntry&)
{
    return false;
}

bool FileSystemHandler::Move(FileEntry&, FileEntry&)
{
    return false;
}
