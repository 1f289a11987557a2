// Building the half-float conversion tables.
#include "Runtime/Core/Color/HalfConversionTables.h"

void HalfConversionTables::Build()
{
    for (int i = 0; i < 256; ++i)
    {
        if (i < 103)
        {
            // Below the smallest subnormal half: zero.
            m_Base[i] = 0;
            m_Shift[i] = 24;
        }
        else if (i < 113)
        {
            // Subnormal halves: the implicit leading bit becomes part of the base.
            m_Base[i] = static_cast<uint16_t>(0x400 >> (113 - i));
            m_Shift[i] = static_cast<uint8_t>(126 - i);
        }
        else if (i <= 142)
        {
            m_Base[i] = static_cast<uint16_t>((i - 112) << 10);
            m_Shift[i] = 13;
        }
        else if (i <= 254)
        {
            // Too large: infinity, mantissa dropped.
            m_Base[i] = 0x7C00;
            m_Shift[i] = 24;
        }
        else
        {
            // Infinity and NaN keep their top mantissa bits.
            m_Base[i] = 0x7C00;
            m_Shift[i] = 13;
        }
    }
    m_Ready.store(true, std::memory_order_release);
}

HalfConversionTables& GetHalfConversionTables()
{
    // Constant-initialised, so a conversion from a static initialiser finds it.
    static constinit HalfConversionTables s_Tables{};
    return s_Tables;
}
