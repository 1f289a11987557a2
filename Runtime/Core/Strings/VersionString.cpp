// Version-string packing.
#include "Runtime/Core/Strings/VersionString.h"

namespace
{
    // Every character is taken as a digit by subtracting '0'; unsigned so stray characters stay defined.
    inline uint32_t DigitOf(char c)
    {
        return static_cast<uint32_t>(static_cast<unsigned char>(c)) - static_cast<uint32_t>('0');
    }

    inline bool IsDecimalDigit(char c)
    {
        return c >= '0' && c <= '9';
    }

    uint32_t ReleaseTypeNibble(char c)
    {
        switch (c)
        {
            case 'd': case 'D': return 2;
            case 'a': case 'A': return 4;
            case 'b': case 'B': return 6;
            case 'f': case 'F': return 8;
            case 'r': case 'R': return 8;
            case 'p': case 'P': return 10;
            default: return 0;
        }
    }
}

uint32_t ParseVersionString(const char* text)
{
    if (text == nullptr || text[0] == '\0')
        return 0;

    const char* p = text;
    uint32_t major = DigitOf(*p++);
    if (IsDecimalDigit(*p))
        major = 10 * major + DigitOf(*p++);

    uint32_t minor = 0;
    uint32_t patch = 0;
    char releaseType = 'r';
    uint32_t build = 0;

    bool ended = false;
    if (*p == '.')
    {
        ++p;
        if (*p == '\0')
            ended = true;
        else
            minor = DigitOf(*p++);
    }
    if (!ended && *p == '.')
    {
        ++p;
        if (*p == '\0')
            ended = true;
        else
            patch = DigitOf(*p++);
    }
    if (!ended && *p != '\0')
    {
        releaseType = *p++;
        for (int digits = 0; digits < 3 && *p != '\0'; ++digits)
            build = 10 * build + DigitOf(*p++);
    }

    return ((major / 10) % 10) << 28
        | (major % 10) << 24
        | (minor % 10) << 20
        | (patch % 10) << 16
        | ReleaseTypeNibble(releaseType) << 12
        | ((build / 100) % 10) << 8
        | ((build / 10) % 10) << 4
        | (build % 10);
}
