// Little-endian loads of hashed data from any alignment: the hashes are defined on little-endian words.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

inline uint64_t LoadLittleEndian64(const uint8_t* p)
{
    uint64_t value;
    std::memcpy(&value, p, sizeof value);
    if constexpr (std::endian::native == std::endian::big)
        value = __builtin_bswap64(value);
    return value;
}

inline uint32_t LoadLittleEndian32(const uint8_t* p)
{
    uint32_t value;
    std::memcpy(&value, p, sizeof value);
    if constexpr (std::endian::native == std::endian::big)
        value = __builtin_bswap32(value);
    return value;
}
