// Hash128 byte access and chaining.
#include "Runtime/Core/Hash/Hash128.h"

#include "Runtime/Core/Hash/SpookyHash.h"

// Picks bytes by shifting the two halves, so the numbering does not depend on the host's byte
// order: index 10 is bits 16 to 23 of m_Second.
uint8_t Hash128::GetByte(int index) const
{
    const uint64_t half = index < 8 ? m_First : m_Second;
    return static_cast<uint8_t>(half >> ((index & 7) * 8));
}

void Hash128::SetByte(int index, uint8_t value)
{
    uint64_t& half = index < 8 ? m_First : m_Second;
    const int shift = (index & 7) * 8;
    half = (half & ~(uint64_t(0xFF) << shift)) | (uint64_t(value) << shift);
}

void Hash128Append(const void* data, size_t length, Hash128& hash)
{
    // Both halves go in as seeds and are overwritten with the result.
    SpookyHash128(data, length, &hash.m_First, &hash.m_Second);
}
