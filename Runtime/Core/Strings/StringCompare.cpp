// Comparisons and prefix tests of engine strings.
#include "Runtime/Core/Strings/StringCompare.h"

#include <cstring>

#include "Runtime/Core/Strings/PathName.h"

namespace
{
    inline unsigned char ToLowerAscii(unsigned char c)
    {
        return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + ('a' - 'A')) : c;
    }

    template<bool kIgnoreCase>
    int CompareBytes(const char* a, const char* b)
    {
        const unsigned char* pa = reinterpret_cast<const unsigned char*>(a != nullptr ? a : "");
        const unsigned char* pb = reinterpret_cast<const unsigned char*>(b != nullptr ? b : "");
        for (;; ++pa, ++pb)
        {
            const unsigned char ca = kIgnoreCase ? ToLowerAscii(*pa) : *pa;
            const unsigned char cb = kIgnoreCase ? ToLowerAscii(*pb) : *pb;
            if (ca != cb || ca == 0)
                return static_cast<int>(ca) - static_cast<int>(cb);
        }
    }
}

bool StartsWith(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

int CompareStringExact(const char* a, const char* b)
{
    return CompareBytes<false>(a, b);
}

int CompareStringNoCase(const char* a, const char* b)
{
    return CompareBytes<true>(a, b);
}

bool PathStartsWithNoCase(std::string_view path, std::string_view prefix)
{
    if (prefix.size() > path.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i)
    {
        if (ToLowerAscii(static_cast<unsigned char>(path[i])) != ToLowerAscii(static_cast<unsigned char>(prefix[i])))
            return false;
    }
    return path.size() == prefix.size() || prefix.empty() || path[prefix.size()] == '/' || prefix.back() == '/';
}

const char* StripPathPrefix(const char* path, const char* prefix, size_t prefixLength, int mode)
{
    if (path == nullptr)
        return nullptr;
    const std::string_view text(path);
    const std::string_view wanted(prefix != nullptr ? prefix : "", prefix != nullptr ? prefixLength : 0);

    size_t position = 0;
    if (mode == kStripPrefixAtStart)
    {
        if (StartsWith(text, wanted))
            position = wanted.size();
    }
    else
    {
        const size_t found = text.find(wanted);
        if (found != std::string_view::npos)
            position = found + wanted.size();
    }
    while (position < text.size() && text[position] == '/')
        ++position;
    return path + position;
}

void ConvertBackslashesToSlashes(std::string& text)
{
    ConvertSeparatorsToSlashes(text);
}
