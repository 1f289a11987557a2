// Tables behind float-to-half conversion, indexed by a float's 8-bit biased exponent, and the
// conversion itself (texture format conversion and the Metal device use it per pixel).
#pragma once

#include <atomic>
#include <cstdint>
#include <cstring>

// half = m_Base[e] + (mantissa >> m_Shift[e]), plus the sign as bit 15; lower mantissa bits are dropped.
struct HalfConversionTables
{
    uint16_t m_Base[256];
    uint8_t m_Shift[256];
    // Set (release) only after all 512 entries are written.
    std::atomic<bool> m_Ready = false;

    void Build();
};

// The process-wide tables, built by the first conversion.
HalfConversionTables& GetHalfConversionTables();

// Truncates: 65520 gives 0x7BFF, not infinity. A NaN keeps its top ten mantissa bits, so one whose
// set bits all lie below them becomes infinity. Builds the tables on first use without a lock; two
// threads that race there write the same values.
inline void FloatToHalf(HalfConversionTables& tables, const float& input, uint16_t& output)
{
    if (!tables.m_Ready.load(std::memory_order_acquire)) [[unlikely]]
        tables.Build();
    uint32_t bits;
    std::memcpy(&bits, &input, sizeof bits);
    const uint32_t exponent = (bits >> 23) & 0xFF;
    output = static_cast<uint16_t>(((bits >> 16) & 0x8000) | tables.m_Base[exponent] | ((bits & 0x7FFFFF) >> tables.m_Shift[exponent]));
}
