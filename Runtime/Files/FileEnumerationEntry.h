// One element of a folder listing, the listing itself and the filter flags that thin it.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Core/Memory/LabelAllocator.h"
#include "Runtime/Files/FileTypes.h"

// A set flag leaves matching entries out of a listing; a left-out folder is not descended into.
enum FileEnumerationFilter : uint32_t
{
    kFileEnumerateAll = 0,
    kFileSkipHiddenFiles = 0x02,
    kFileSkipHiddenFolders = 0x04,
    kFileSkipVisibleFiles = 0x08,
    kFileSkipVisibleFolders = 0x10,
    kFileSkipDotNames = 0x20,
};

struct FileEnumerationEntry
{
    char path[kFilePathCapacity];
    // POSIX seconds; 0 when unknown.
    int64_t modificationTime;
    bool isDirectory;
    bool isSymbolicLink;
    bool isHidden;
};

typedef std::vector<FileEnumerationEntry, LabelAllocator<FileEnumerationEntry, kMemFile>> FileEnumerationList;

// Whether the filter flags leave the entry out. The dot-name test looks at the last path component
// on its own, so a handler that reports nothing as hidden still drops "." names under 0x20.
bool IsFilteredFromEnumeration(const FileEnumerationEntry& entry, uint32_t filterFlags);

// Copies a path into an entry; false (logged) when it does not fit.
bool SetEnumerationEntryPath(FileEnumerationEntry& entry, const char* path, size_t length);
