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

    ConverterTable* s_Converters = nullptr;
    // True while the table holds exactly what RegisterAllConverters put there: every persistent
    // manager registers the defaults again, which then changes nothing.
    bool s_DefaultsIntact = false;
    bool s_RegisteringDefaults = false;

    void CreateConverterTable(void*)
    {
        if (s_Converters == nullptr)
            s_Converters = ORVIX_NEW(ConverterTable, kMemSerialization)();
    }

    void DestroyConverterTable(void*)
    {
        ORVIX_DELETE(s_Converters, kMemSerialization);
        s_Converters = nullptr;
        s_DefaultsIntact = false;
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
    void Register(const char* storedName, const char* wantedName)
    {
        RegisterConverter(storedName, wantedName, &ConvertStored<Stored, Wanted>);
    }

    // The nine integer-like types every integer converts to.
    template<class Stored>
    void RegisterToIntegers(const char* storedName)
    {
        Register<Stored, uint64_t>(storedName, "UInt64");
        Register<Stored, int64_t>(storedName, "SInt64");
        Register<Stored, int32_t>(storedName, "int");
        Register<Stored, uint32_t>(storedName, "unsigned int");
        Register<Stored, uint16_t>(storedName, "UInt16");
        Register<Stored, int16_t>(storedName, "SInt16");
        Register<Stored, uint8_t>(storedName, "UInt8");
        Register<Stored, int8_t>(storedName, "SInt8");
        Register<Stored, bool>(storedName, "bool");
    }
}

void RegisterConverter(const char* storedType, const char* wantedType, ConversionFunction function)
{
    CreateConverterTable(nullptr);
    (*s_Converters)[TypePair(storedType, wantedType)] = function;
    if (!s_RegisteringDefaults)
        s_DefaultsIntact = false;
}

ConversionFunction FindConverter(const char* storedType, const char* wantedType)
{
    if (s_Converters == nullptr || storedType == nullptr || wantedType == nullptr)
        return nullptr;
    ConverterTable::const_iterator it = s_Converters->find(TypePair(storedType, wantedType));
    return it != s_Converters->end() ? it->second : nullptr;
}

void RegisterAllConverters()
{
    if (s_DefaultsIntact && s_Converters != nullptr)
        return;
    s_RegisteringDefaults = true;
    Register<float, double>("float", "double");
    Register<double, float>("double", "float");
    Register<int32_t, float>("int", "float");
    RegisterToIntegers<int32_t>("int");
    // No converter reads a stored SInt64, and none turns a float into an integer.
    RegisterToIntegers<uint64_t>("UInt64");
    RegisterToIntegers<uint32_t>("unsigned int");
    RegisterToIntegers<uint16_t>("UInt16");
    RegisterToIntegers<int16_t>("SInt16");
    RegisterToIntegers<uint8_t>("UInt8");
    RegisterToIntegers<int8_t>("SInt8");
    RegisterToIntegers<bool>("bool");
    s_RegisteringDefaults = false;
    s_DefaultsIntact = true;
}

void ClearConverters()
{
    if (s_Converters != nullptr)
        s_Converters->clear();
    s_DefaultsIntact = false;
}
