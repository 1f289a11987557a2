// Filtering of listing entries, shared by every handler that lists folders.
#include "Runtime/Files/FileEnumerationEntry.h"

#include <cstring>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Files/FilePathText.h"

// Filters folder-listing entries and fills an entry's fixed path buffer; a directory is tested
// against the two folder flags and anything else against the two file flags, after which the
// dot-name test applies to both kinds.
bool IsFilteredFromEnumeration(const FileEnumerationEntry& entry, uint32_t filterFlags)
{
    if (filterFlags == kFileEnumerateAll)
        return false;
    if (entry.isDirectory)
    {
        // A symbolic link is not treated specially: isDirectory alone picks the flag pair. With
        // 0x04 | 0x10 set, every folder is dropped, hidden or not.
        if ((filterFlags & kFileSkipHiddenFolders) && entry.isHidden)
            return true;
        if ((filterFlags & kFileSkipVisibleFolders) && !entry.isHidden)
            return true;
    }
    else
    {
        if ((filterFlags & kFileSkipHiddenFiles) && entry.isHidden)
            return true;
        if ((filterFlags & kFileSkipVisibleFiles) && !entry.isHidden)
            return true;
    }
    if (filterFlags & kFileSkipDotNames)
    {
        const char* name = FilePathText::LastComponent(entry.path);
        if (name != nullptr && name[0] == '.')
            return true;
    }
    return false;
}

bool SetEnumerationEntryPath(FileEnumerationEntry& entry, const char* path, size_t length)
{
    // A length equal to the limit is accepted, so the buffer must hold that many characters plus
    // the terminator written at path[length].
    if (length > kFileMaxPathLength)
    {
        entry.path[0] = '\0';
        ErrorString(Format("File path is longer than %u characters: %s", unsigned(kFileMaxPathLength), path));
        return false;
    }
    std::memcpy(entry.path, path, length);
    entry.path[length] = '\0';
    return true;
}
