// Name lookups over the enumerations' tables.
#include "Scripts/Game/Data/GameEnums.h"

#include "Platform/Tarmic/TarmicString.h"

namespace Game
{
    bool EnumTableTryParse(const Tarmic::EnumTable& table, const TarmicString* name, int32_t& value)
    {
        if (name == nullptr)
            return false;
        for (size_t i = 0; i < table.m_Count; ++i)
            if (Tarmic::StringEqualsASCII(name, table.m_Values[i].m_Name))
            {
                value = static_cast<int32_t>(table.m_Values[i].m_Value);
                return true;
            }
        return false;
    }
}
