// Byte-wise and ASCII case-insensitive comparisons and prefix tests of engine strings.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Byte-wise; an empty prefix matches.
bool StartsWith(std::string_view text, std::string_view prefix);

// Like strcmp: unsigned byte of a minus unsigned byte of b at the first difference or at a's end.
// A null pointer compares as the empty text.
int CompareStringExact(const char* a, const char* b);

// The same after mapping only A-Z to a-z; other bytes compare unchanged.
int CompareStringNoCase(const char* a, const char* b);

// True when path starts with prefix (ASCII case-insensitive) at a component boundary: the lengths are
// equal, the prefix is empty or ends with "/", or "/" follows the prefix in path.
bool PathStartsWithNoCase(std::string_view path, std::string_view prefix);

enum StripPathPrefixMode
{
    kStripPrefixAnywhere = 0, // skip past the first occurrence of the prefix
    kStripPrefixAtStart = 1, // skip the prefix only when the path begins with it
};

// Returns a pointer into path past the prefix (see the modes) and every "/" that follows it.
const char* StripPathPrefix(const char* path, const char* prefix, size_t prefixLength, int mode);

// Replaces each backslash with "/" in place.
void ConvertBackslashesToSlashes(std::string& text);
