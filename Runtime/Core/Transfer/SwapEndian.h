// Byte-order reversal of plain values, for reading data written on a machine of the other byte order.
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

inline uint16_t SwapEndianBytes16(uint16_t value)
{
    return __builtin_bswap16(value);
}

inline uint32_t SwapEndianBytes32(uint32_t value)
{
    return __builtin_bswap32(value);
}

// Each half reversed and the halves exchanged: the whole 8-byte value reversed.
inline uint64_t SwapEndianBytes64(uint64_t value)
{
    return __builtin_bswap64(value);
}

// Works on the value's bytes, so floats and doubles swap without any numeric conversion.
template<class T>
inline void SwapEndianBytes(T& value)
{
    static_assert(std::is_trivially_copyable<T>::value, "only plain values can be byte-swapped");
    static_assert(sizeof(T) == 1 || sizeof(T) == 2 || sizeof(T) == 4 || sizeof(T) == 8, "unsupported width");
    if constexpr (sizeof(T) == 2)
    {
        uint16_t bits;
        std::memcpy(&bits, &value, 2);
        bits = SwapEndianBytes16(bits);
        std::memcpy(&value, &bits, 2);
    }
    else if constexpr (sizeof(T) == 4)
    {
        uint32_t bits;
        std::memcpy(&bits, &value, 4);
        bits = SwapEndianBytes32(bits);
        std::memcpy(&value, &bits, 4);
    }
    else if constexpr (sizeof(T) == 8)
    {
        uint64_t bits;
        std::memcpy(&bits, &value, 8);
        bits = SwapEndianBytes64(bits);
        std::memcpy(&value, &bits, 8);
    }
}
