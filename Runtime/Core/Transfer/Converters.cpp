// The converter table and the numeric conversions between the stored basic types.
#include "Runtime/Core/Transfer/Converters.h"

#include <cstring>
#include <map>
#include <type_traits>
#include <utility>

#include "Runtime/Core/Init/InitCleanupRegistry.h"
#include "Runtime/Core/Memory/LabelAllocator.h"
#include "Runtime/Core/Memory/MemoryMacros.h"

namespace
{
    struct TypePairLess
    {
        bool operator()(const std::pair<const char*, const char*>& a, const std::pair<const char*, const char*>& b) const
        {
            const int first = std::strcmp(a.first, b.first);
            if (first != 0)
                return first < 0;
            return std::strcmp(a.second, b.second) < 0;
        }
    };

    typedef std::pair<const char*, const char*> TypePair;
    typedef std::map<TypePair, ConversionFunction, TypePairLess, LabelAllocator<std::pair<const TypePair, ConversionFunction>, kMemSerialization>> ConverterTable;

    // The pairs registered one by one since the last clear, and the numeric defaults, made once and
    // switched on and off as a whole: every persistent manager registers the defaults when it is
    // made and clears the table when it goes, which then costs no map of 75 entries each time. A
    // pair registered on its own hides the default of the same pair until the defaults are
    // registered again.
    ConverterTable* s_Converters = nullptr;
    ConverterTable* s_Defaults = nullptr;
    bool s_DefaultsRegistered = false;

    void CreateConverterTable(void*)
    {
        if (s_Converters == nullptr)
            s_Converters = ORVIX_NEW(ConverterTable, kMemSerialization)();
    }

    void DestroyConverterTable(void*)
    {
        ORVIX_DELETE(s_Converters, kMemSerialization);
        s_Converters = nullptr;
        ORVIX_DELETE(s_Defaults, kMemSerialization);
        s_Defaults = nullptr;
        s_DefaultsRegistered = false;
    }

    InitCleanupRegistration s_ConverterTableRegistration(CreateConverterTable, DestroyConverterTable);

    // The usual integer rules: static_cast sign-extends from signed, zero-extends from unsigned and
    // keeps the low bits when narrowing; any non-zero value is a true bool.
    template<class Wanted, class Stored>
    Wanted ConvertValue(Stored value)
    {
        if constexpr (std::is_same<Wanted, bool>::value)
            return value != 0;
        else
            return static_cast<Wanted>(value);
    }

    template<class Stored, class Wanted>
    bool ConvertStored(void* data, ConvertingRead& transfer)
    {
        // A stored bool is read as its byte, so any stored value reads without making an invalid bool.
        typedef std::conditional_t<std::is_same<Stored, bool>::value, uint8_t, Stored> StoredBits;
        StoredBits stored = 0;
        transfer.ReadActiveValue(stored);
        *static_cast<Wanted*>(data) = ConvertValue<Wanted>(stored);
        return true;
    }

    template<class Stored, class Wanted>
    void Register(ConverterTable& table, const char* storedName, const char* wantedName)
    {
        table[TypePair(storedName, wantedName)] = &ConvertStored<Stored, Wanted>;
    }

    // The nine integer-like types every integer converts to.
    template<class Stored>
    void RegisterToIntegers(ConverterTable& table, const char* storedName)
    {
        Register<Stored, uint64_t>(table, storedName, "UInt64");
        Register<Stored, int64_t>(table, storedName, "SInt64");
        Register<Stored, int32_t>(table, storedName, "int");
        Register<Stored, uint32_t>(table, storedName, "unsigned int");
        Register<Stored, uint16_t>(table, storedName, "UInt16");
        Register<Stored, int16_t>(table, storedName, "SInt16");
        Register<Stored, uint8_t>(table, storedName, "UInt8");
        Register<Stored, int8_t>(table, storedName, "SInt8");
        Register<Stored, bool>(table, storedName, "bool");
    }

    void FillDefaults(ConverterTable& table)
    {
        Register<float, double>(table, "float", "double");
        Register<double, float>(table, "double", "float");
        Register<int32_t, float>(table, "int", "float");
        RegisterToIntegers<int32_t>(table, "int");
        // No converter reads a stored SInt64, and none turns a float into an integer.
        RegisterToIntegers<uint64_t>(table, "UInt64");
        RegisterToIntegers<uint32_t>(table, "unsigned int");
        RegisterToIntegers<uint16_t>(table, "UInt16");
        RegisterToIntegers<int16_t>(table, "SInt16");
        RegisterToIntegers<uint8_t>(table, "UInt8");
        RegisterToIntegers<int8_t>(table, "SInt8");
        RegisterToIntegers<bool>(table, "bool");
    }
}

void RegisterConverter(const char* storedType, const char* wantedType, ConversionFunction function)
{
    CreateConverterTable(nullptr);
    (*s_Converters)[TypePair(storedType, wantedType)] = function;
}

ConversionFunction FindConverter(const char* storedType, const char* wantedType)
{
    if (storedType == nullptr || wantedType == nullptr)
        return nullptr;
    const TypePair pair(storedType, wantedType);
    if (s_Converters != nullptr && !s_Converters->empty())
    {
        ConverterTable::const_iterator it = s_Converters->find(pair);
        if (it != s_Converters->end())
            return it->second;
    }
    if (!s_DefaultsRegistered || s_Defaults == nullptr)
        return nullptr;
    ConverterTable::const_iterator it = s_Defaults->find(pair);
    return it != s_Defaults->end() ? it->second : nullptr;
}

void RegisterAllConverters()
{
    CreateConverterTable(nullptr);
    if (s_Defaults == nullptr)
    {
        s_Defaults = ORVIX_NEW(ConverterTable, kMemSerialization)();
        FillDefaults(*s_Defaults);
    }
    // Registering a default replaces whatever was registered for its pair before.
    if (!s_Converters->empty())
    {
        for (const ConverterTable::value_type& entry : *s_Defaults)
            s_Converters->erase(entry.first);
    }
    s_DefaultsRegistered = true;
}

void ClearConverters()
{
    if (s_Converters != nullptr)
        s_Converters->clear();
    s_DefaultsRegistered = false;
}
