// FNV-1a with a final avalanche mix.
#include "Runtime/Core/Hash/FNV1aHash.h"

namespace
{
    const uint32_t kFnvOffsetBasis = 0x811C9DC5u;
    const uint32_t kFnvPrime = 16777619u;
}

uint32_t FNV1aHash(const char* text)
{
    uint32_t h = kFnvOffsetBasis;
    if (text != nullptr)
    {
        // Characters are signed bytes widened to 32 bits, so bytes from 0x80 up set the high bits too;
        // stored name hashes depend on it.
        for (const char* p = text; *p != '\0'; ++p)
        {
            const int32_t c = static_cast<int8_t>(*p);
            h = (h ^ static_cast<uint32_t>(c)) * kFnvPrime;
        }
    }
    h += h << 13;
    h ^= h >> 7;
    h += h << 3;
    h ^= h >> 17;
    h += h << 5;
    return h;
}
