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

    // Serialized as the 16 bytes "bytes[0]" to "bytes[15]" by every transfer kind.
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        static const char* const kByteNames[16] = { "bytes[0]", "bytes[1]", "bytes[2]", "bytes[3]", "bytes[4]",
            "bytes[5]", "bytes[6]", "bytes[7]", "bytes[8]", "bytes[9]", "bytes[10]", "bytes[11]", "bytes[12]",
            "bytes[13]", "bytes[14]", "bytes[15]" };
        for (int i = 0; i < 16; ++i)
        {
            uint8_t value = GetByte(i);
            transfer.Transfer(value, kByteNames[i]);
            SetByte(i, value);
        }
    }
    static const char* GetTypeString() { return "Hash128"; }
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
