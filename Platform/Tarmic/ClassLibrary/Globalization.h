// Cultures and conversions: System.Globalization.CultureInfo (one culture, the invariant one,
// which also stands for the current culture), System.IFormatProvider, System.StringComparison and
// the culture forms of the string operations, and System.Convert with the class library's rounding
// (halves to the even neighbour).
#pragma once

#include <cstdint>

#include "Platform/Tarmic/TarmicDeclare.h"

namespace System
{
    struct IFormatProvider : TarmicObject
    {
        TARMIC_INTERFACE(IFormatProvider, "System", "IFormatProvider")
        TARMIC_ABSTRACT_METHOD(GetFormat, TarmicObject*(TarmicObject*))
    };

    namespace Globalization
    {
        // Every culture a script can name is the invariant one: number text and case mapping never
        // consult the process locale, so a saved "1.5" reads back the same on every device.
        struct CultureInfo : TarmicObject
        {
            TARMIC_CLASS(CultureInfo, TarmicObject, "System.Globalization", "CultureInfo")
            TARMIC_IMPLEMENTS(System::IFormatProvider)
            TARMIC_STATIC_FIELD(CultureInfo*, s_Invariant, Tarmic::kFieldPrivate)
            TARMIC_METHOD(get_InvariantCulture)
            TARMIC_METHOD(get_CurrentCulture)
            TARMIC_METHOD(get_Name)
            TARMIC_METHOD_NAMED("ToString", ToStringImpl, Tarmic::kOverride)
            TARMIC_METHOD(GetFormat, Tarmic::kVirtual)

            static CultureInfo* get_InvariantCulture();
            static CultureInfo* get_CurrentCulture() { return get_InvariantCulture(); }
            // The invariant culture's name is empty.
            TarmicString* get_Name();
            TarmicString* ToStringImpl() { return get_Name(); }
            // No separate format objects: null for every type.
            TarmicObject* GetFormat(TarmicObject*) { return nullptr; }
        };
    }

    enum class StringComparison : int32_t
    {
        CurrentCulture = 0,
        CurrentCultureIgnoreCase = 1,
        InvariantCulture = 2,
        InvariantCultureIgnoreCase = 3,
        Ordinal = 4,
        OrdinalIgnoreCase = 5,
    };
    TARMIC_ENUM(StringComparison, "System", "StringComparison", {"CurrentCulture", 0}, {"CurrentCultureIgnoreCase", 1},
        {"InvariantCulture", 2}, {"InvariantCultureIgnoreCase", 3}, {"Ordinal", 4}, {"OrdinalIgnoreCase", 5})

    // Culture comparison of two texts (null first): letters compare ignoring case first, unit by
    // unit through the invariant case mapping; texts equal that way differ by case at their first
    // differing unit, the lower-case one first ("a" < "B" < "b"). It is not the full collation of
    // a culture (punctuation and digits keep their code order). Results are -1, 0 or 1.
    int32_t StringCompareCulture(TarmicString* a, TarmicString* b, bool ignoreCase);
    // By code units (null first), or by code units of the invariant upper case.
    int32_t StringCompareOrdinal(TarmicString* a, TarmicString* b, bool ignoreCase);
    int32_t StringCompareWith(TarmicString* a, TarmicString* b, StringComparison comparison);
    bool StringEqualsWith(TarmicString* a, TarmicString* b, StringComparison comparison);
    bool StringStartsWithComparison(TarmicString* self, TarmicString* value, StringComparison comparison);
    bool StringEndsWithComparison(TarmicString* self, TarmicString* value, StringComparison comparison);
    // ToLower() and ToUpper() are the current culture's, so the invariant mapping.
    TarmicString* StringToLower(TarmicString* self);
    TarmicString* StringToUpper(TarmicString* self);

    void AddCultureStringMethods(Tarmic::ClassBuilder& b);

    struct Convert : TarmicObject
    {
        TARMIC_CLASS(Convert, TarmicObject, "System", "Convert", Tarmic::kTypeAbstract, Tarmic::kTypeSealed)
        TARMIC_METHOD_NAMED("ToInt32", ToInt32Double)
        TARMIC_METHOD_NAMED("ToInt32", ToInt32Single)
        TARMIC_METHOD_NAMED("ToInt32", ToInt32String)
        TARMIC_METHOD_NAMED("ToInt32", ToInt32StringProvider)
        TARMIC_METHOD_NAMED("ToInt32", ToInt32Boolean)
        TARMIC_METHOD_NAMED("ToInt64", ToInt64Double)
        TARMIC_METHOD_NAMED("ToDouble", ToDoubleString)
        TARMIC_METHOD_NAMED("ToDouble", ToDoubleStringProvider)
        TARMIC_METHOD_NAMED("ToDouble", ToDoubleInt32)
        TARMIC_METHOD_NAMED("ToSingle", ToSingleDouble)
        TARMIC_METHOD_NAMED("ToSingle", ToSingleString)
        TARMIC_METHOD_NAMED("ToBoolean", ToBooleanInt32)

        // Rounded to the nearest integer, halves to the even neighbour (2.5 -> 2, 3.5 -> 4,
        // -2.5 -> -2); NaN or a value outside the range raises OverflowException.
        static int32_t ToInt32Double(double value);
        static int32_t ToInt32Single(float value);
        // Null is 0; otherwise Int32.Parse (FormatException, OverflowException).
        static int32_t ToInt32String(TarmicString* value);
        static int32_t ToInt32StringProvider(TarmicString* value, IFormatProvider* provider);
        static int32_t ToInt32Boolean(bool value) { return value ? 1 : 0; }
        static int64_t ToInt64Double(double value);
        // Null is 0; otherwise Double.Parse.
        static double ToDoubleString(TarmicString* value);
        static double ToDoubleStringProvider(TarmicString* value, IFormatProvider* provider);
        static double ToDoubleInt32(int32_t value) { return value; }
        static float ToSingleDouble(double value) { return static_cast<float>(value); }
        static float ToSingleString(TarmicString* value);
        static bool ToBooleanInt32(int32_t value) { return value != 0; }
    };
}

TARMIC_EXTERN_TABLE(System::IFormatProvider)
TARMIC_EXTERN_TABLE(System::Globalization::CultureInfo)
TARMIC_EXTERN_TABLE(System::Convert)
