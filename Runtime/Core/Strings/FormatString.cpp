// Formatting through a fixed stack buffer: no heap use beyond the result, never fails.
#include "Runtime/Core/Strings/FormatString.h"

#include <cstdio>

namespace
{
    // Returns the number of characters written to buffer (at most kMaxFormattedLength).
    int FormatIntoBuffer(char* buffer, const char* format, va_list args)
    {
        if (format == nullptr)
            return 0;
        const int written = std::vsnprintf(buffer, kMaxFormattedLength + 1, format, args);
        // An encoding error gives an empty result rather than stale bytes.
        if (written < 0)
            return 0;
        return written > kMaxFormattedLength ? kMaxFormattedLength : written;
    }
}

void FormatStringV(std::string& out, const char* format, va_list args)
{
    char buffer[kMaxFormattedLength + 1];
    const int length = FormatIntoBuffer(buffer, format, args);
    out.assign(buffer, length);
}

void FormatString(std::string& out, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    FormatStringV(out, format, args);
    va_end(args);
}

void FormatTempString(TempString& out, const char* format, ...)
{
    char buffer[kMaxFormattedLength + 1];
    va_list args;
    va_start(args, format);
    const int length = FormatIntoBuffer(buffer, format, args);
    va_end(args);
    out.assign(buffer, length);
}
