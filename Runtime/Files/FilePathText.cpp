// Path-text tests of the file handlers.
#include "Runtime/Files/FilePathText.h"

#include <cstring>

namespace FilePathText
{
    // Examines path text without touching the file system; LastComponent returns a pointer into
    // the caller's string, so the result is valid only while that string is, and "a/b/" yields an
    // empty name, not "b".
    const char* LastComponent(const char* path)
    {
        if (path == nullptr)
            return nullptr;
        const char* slash = std::strrchr(path, '/');
        if (slash != nullptr)
            return slash + 1;
        const char* backslash = std::strrchr(path, '\\');
        if (backslash != nullptr)
            return backslash + 1;
        return path;
    }

    bool StartsWith(const char* text, const char* prefix)
    {
        if (text == nullptr || prefix == nullptr)
            return false;
        // An empty prefix compares zero characters and therefore matches.
        return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
    }
}
