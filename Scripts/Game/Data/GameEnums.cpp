// Name lookups over the enumerations' tables.
#include "Scripts/Game/Data/GameEnums.h"

#include <string>

#include "Platform/Tarmic/TarmicString.h"

namespace Game
{
    // Compares the whole name with each entry in table order. On false, value is left as it was,
    // so a default the caller put there survives a null or unknown name.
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

    TarmicString* EnumTableName(const Tarmic::EnumTable& table, int32_t value)
    {
        // When two members share a value, the first in the table gives the name. For
        // CharacterLook, 2 gives "Special" and 7 gives "7".
        for (size_t i = 0; i < table.m_Count; ++i)
            if (static_cast<int32_t>(table.m_Values[i].m_Value) == value)
                return Tarmic::StringNewUTF8(table.m_Values[i].m_Name);
        return Tarmic::StringNewUTF8(std::to_string(value).c_str());
    }
}
