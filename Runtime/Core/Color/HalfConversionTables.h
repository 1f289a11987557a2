// Tables behind float-to-half conversion, indexed by a float's 8-bit biased exponent.
#pragma once

#include <cstdint>

// half = m_Base[e] + (mantissa >> m_Shift[e]), plus the sign as bit 15; lower mantissa bits are dropped.
struct HalfConversionTables
{
    uint16_t m_Base[256];
    uint8_t m_Shift[256];
    bool m_Ready = false;

    void Build();
};
