// CRC-32: short inputs through eight derived tables ("slicing by 8", exactly the byte-at-a-time
// result), long ones through zlib's crc32, which computes the same polynomial several times faster
// but costs more to start.
#include "Runtime/Core/Utilities/Crc32.h"

#include <array>
#include <zlib.h>

namespace
{
    typedef std::array<std::array<uint32_t, 256>, 8> Crc32Tables;

    constexpr Crc32Tables BuildCrc32Tables()
    {
        Crc32Tables tables{};
        for (uint32_t i = 0; i < 256; ++i)
        {
            uint32_t c = i;
            for (int bit = 0; bit < 8; ++bit)
                c = (c & 1u) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            tables[0][i] = c;
        }
        // tables[k][i]: the CRC of byte i followed by k zero bytes.
        for (uint32_t i = 0; i < 256; ++i)
        {
            for (int k = 1; k < 8; ++k)
                tables[k][i] = tables[0][tables[k - 1][i] & 0xFFu] ^ (tables[k - 1][i] >> 8);
        }
        return tables;
    }

    constexpr Crc32Tables kCrc32Tables = BuildCrc32Tables();

    // Below this the tables win: zlib's setup outweighs its faster loop.
    const size_t kZlibThreshold = 512;
    // zlib counts lengths in its 32-bit uInt.
    const size_t kZlibChunk = size_t(1) << 30;

    uint32_t LoadLittleEndian32(const uint8_t* p)
    {
        return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
    }
}

const uint32_t* InitializeCrc32Table()
{
    return kCrc32Tables[0].data();
}

uint32_t Crc32Update(uint32_t crc, const void* bytes, size_t length)
{
    const uint8_t* p = static_cast<const uint8_t*>(bytes);
    if (length >= kZlibThreshold)
    {
        // zlib takes and returns the finished (inverted) value.
        uLong finished = ~crc;
        while (length > 0)
        {
            const size_t chunk = length < kZlibChunk ? length : kZlibChunk;
            finished = crc32(finished, p, static_cast<uInt>(chunk));
            p += chunk;
            length -= chunk;
        }
        return ~static_cast<uint32_t>(finished);
    }
    const Crc32Tables& t = kCrc32Tables;
    while (length >= 8)
    {
        const uint32_t low = LoadLittleEndian32(p) ^ crc;
        const uint32_t high = LoadLittleEndian32(p + 4);
        crc = t[7][low & 0xFFu] ^ t[6][(low >> 8) & 0xFFu] ^ t[5][(low >> 16) & 0xFFu] ^ t[4][low >> 24]
            ^ t[3][high & 0xFFu] ^ t[2][(high >> 8) & 0xFFu] ^ t[1][(high >> 16) & 0xFFu] ^ t[0][high >> 24];
        p += 8;
        length -= 8;
    }
    for (size_t i = 0; i < length; ++i)
        crc = t[0][(crc ^ p[i]) & 0xFFu] ^ (crc >> 8);
    return crc;
}
