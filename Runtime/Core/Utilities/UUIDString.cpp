// UUIDs from the kernel's random source; std::random_device stands in if that call is unavailable.
#include "Runtime/Core/Utilities/UUIDString.h"

#include <cstring>
#include <random>
#include <sys/random.h>

namespace
{
    // getrandom may deliver fewer bytes than asked, so the loop requests the remainder until count
    // is reached. A zero or negative return ends the attempt, possibly with the buffer partly
    // filled.
    bool FillFromKernel(uint8_t* bytes, size_t count)
    {
        size_t filled = 0;
        while (filled < count)
        {
            const ssize_t got = ::getrandom(bytes + filled, count - filled, 0);
            if (got <= 0)
                return false;
            filled += static_cast<size_t>(got);
        }
        return true;
    }
}

void GenerateUUID(uint8_t outBytes[16])
{
    if (!FillFromKernel(outBytes, 16))
    {
        // Rewrites all sixteen bytes, four per draw, whatever the kernel call had already filled.
        std::random_device device;
        for (int i = 0; i < 16; i += 4)
        {
            const uint32_t word = device();
            std::memcpy(outBytes + i, &word, 4);
        }
    }
    // Only the version and variant bits are forced: 0xA7 in byte 6 becomes 0x47, and 0xFF in byte
    // 8 becomes 0xBF.
    outBytes[6] = static_cast<uint8_t>((outBytes[6] & 0x0F) | 0x40);
    outBytes[8] = static_cast<uint8_t>((outBytes[8] & 0x3F) | 0x80);
}

std::string FormatWordsAsHex(const uint32_t words[4])
{
    static const char kDigits[] = "0123456789abcdef";
    std::string text(32, '0');
    for (int w = 0; w < 4; ++w)
    {
        // The shift falls from 28 to 0, so 0x1234ABCD gives 1234abcd.
        for (int digit = 0; digit < 8; ++digit)
            text[static_cast<size_t>(w * 8 + digit)] = kDigits[(words[w] >> (28 - 4 * digit)) & 0xFu];
    }
    return text;
}

std::string FormatWordsAsHexLeastSignificantFirst(const uint32_t words[4])
{
    static const char kDigits[] = "0123456789abcdef";
    std::string text(32, '0');
    for (int w = 0; w < 4; ++w)
    {
        // The shift rises from 0 to 28, so 0x1234ABCD gives dcba4321.
        for (int digit = 0; digit < 8; ++digit)
            text[static_cast<size_t>(w * 8 + digit)] = kDigits[(words[w] >> (4 * digit)) & 0xFu];
    }
    return text;
}

std::string NewUUIDString()
{
    uint8_t bytes[16];
    GenerateUUID(bytes);
    uint32_t words[4];
    // On a little-endian machine bytes 00 01 02 03 therefore print as 03020100.
    std::memcpy(words, bytes, sizeof(words));
    return FormatWordsAsHex(words);
}
