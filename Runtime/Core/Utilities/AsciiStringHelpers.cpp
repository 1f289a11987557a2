// Plain byte operations; no locale is consulted.
#include "Runtime/Core/Utilities/AsciiStringHelpers.h"

#include <cstring>

// Works on raw bytes and keeps no state between calls.
bool StringEquals(std::string_view a, std::string_view b)
{
    // Comparing sizes first keeps memcmp within both views; the empty test spares it a possibly
    // null data pointer.
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size()) == 0);
}

std::string ConcatStrings(std::string_view a, std::string_view b)
{
    std::string result;
    result.reserve(a.size() + b.size());
    result.append(a);
    result.append(b);
    return result;
}

void ToLowerASCII(std::string& text)
{
    for (char& c : text)
    {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
}
