// A set of one bit per key code: the held, went-down and went-up tables of the input manager.
#pragma once

#include <cstdint>
#include <cstring>

#include "Runtime/Input/KeyCodes.h"

class KeyStateBits
{
public:
    static constexpr int32_t kBitCount = kKeyCodeCount;
    static constexpr int32_t kWordCount = (kBitCount + 31) / 32;

    KeyStateBits() { Clear(); }

    // Codes outside the table are never set.
    bool Test(int32_t code) const
    {
        return IsInside(code) && (m_Words[code / 32] & (1u << (code % 32))) != 0;
    }

    void Assign(int32_t code, bool value)
    {
        if (!IsInside(code))
            return;
        const uint32_t bit = 1u << (code % 32);
        if (value)
            m_Words[code / 32] |= bit;
        else
            m_Words[code / 32] &= ~bit;
    }

    void Clear() { std::memset(m_Words, 0, sizeof(m_Words)); }

private:
    static bool IsInside(int32_t code) { return code >= 0 && code < kBitCount; }

    uint32_t m_Words[kWordCount];
};
