// Hash128: the 128-bit content identity, built by chaining SpookyHash V2 from zero seeds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

struct Hash128
{
    // Byte i of the value is byte i of m_First (little-endian) for i < 8, then of m_Second.
    uint64_t m_First = 0;
    uint64_t m_Second = 0;

    void Clear()
    {
        m_First = 0;
        m_Second = 0;
    }

    bool IsZero() const { return m_First == 0 && m_Second == 0; }

    uint8_t GetByte(int index) const;
    void SetByte(int index, uint8_t value);

    bool operator==(const Hash128& other) const { return m_First == other.m_First && m_Second == other.m_Second; }
    bool operator!=(const Hash128& other) const { return !(*this == other); }
};

// Chains `length` bytes into the hash: the current value seeds the next call, so order matters.
void Hash128Append(const void* data, size_t length, Hash128& hash);

// Chains one plain value by its bytes, as callers hash words, records and arrays of quantised numbers.
template<class T>
inline void Hash128AppendValue(const T& value, Hash128& hash)
{
    static_assert(std::is_trivially_copyable<T>::value, "only plain values hash by their bytes");
    Hash128Append(&value, sizeof(T), hash);
}
