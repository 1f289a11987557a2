// The invariant culture, the culture forms of the string operations, and System.Convert.
#include "Platform/Tarmic/ClassLibrary/Globalization.h"

#include <cmath>

#include "Platform/Tarmic/ClassLibrary/CharInfo.h"
#include "Platform/Tarmic/ClassLibrary/NumberFormat.h"
#include "Platform/Tarmic/ClassLibrary/SystemString.h"
#include "Platform/Tarmic/TarmicException.h"
#include "Platform/Tarmic/TarmicGC.h"
#include "Platform/Tarmic/TarmicInternal.h"
#include "Platform/Tarmic/TarmicReflection.h"
#include "Platform/Tarmic/TarmicRuntime.h"
#include "Platform/Tarmic/TarmicString.h"

namespace System
{
    namespace Globalization
    {
        // Creates the one culture object on the first call and keeps it in the static field
        // s_Invariant. Later calls, and get_CurrentCulture, which forwards here, return that same
        // object, so comparing the two cultures by reference finds them equal.
        CultureInfo* CultureInfo::get_InvariantCulture()
        {
            if (s_Invariant == nullptr)
                s_Invariant = static_cast<CultureInfo*>(Tarmic::ObjectNew(Class()));
            return s_Invariant;
        }

        TarmicString* CultureInfo::get_Name()
        {
            return Tarmic::StringNew(u"");
        }
    }

    namespace
    {
        // The string operations here are free functions taking the receiver as an ordinary
        // argument, so a null one has to be caught explicitly before its length is read. Returning
        // self lets the check sit inside an argument list, as in StringCompareTo.
        TarmicString* CultureReceiver(TarmicString* self)
        {
            if (self == nullptr)
                Tarmic::RaiseNullReference();
            return self;
        }

        int32_t CompareSign(int32_t difference) { return difference < 0 ? -1 : difference > 0 ? 1 : 0; }

        bool IgnoresCase(StringComparison comparison)
        {
            return comparison == StringComparison::CurrentCultureIgnoreCase || comparison == StringComparison::InvariantCultureIgnoreCase ||
                comparison == StringComparison::OrdinalIgnoreCase;
        }

        bool IsOrdinal(StringComparison comparison)
        {
            return comparison == StringComparison::Ordinal || comparison == StringComparison::OrdinalIgnoreCase;
        }

        // An enum class can hold any int32_t, so a number cast by the caller may name no member:
        // -1 or 6 raises here, 0 to 5 passes. Without this, IsOrdinal would answer false for such
        // a value and it would be treated as a culture comparison.
        StringComparison CheckedComparison(StringComparison comparison)
        {
            if (static_cast<int32_t>(comparison) < 0 || static_cast<int32_t>(comparison) > 5)
                Tarmic::RaiseArgument("The string comparison type passed in is currently not supported.", "comparisonType");
            return comparison;
        }

        // Units equal under the comparison's case rule (both cultures' and ordinal ignore-case
        // agree on equality for the invariant mapping).
        bool CultureUnitsEqual(uint16_t a, uint16_t b, bool ignoreCase)
        {
            return a == b || (ignoreCase && CharToUpperInvariant(a) == CharToUpperInvariant(b));
        }

        // The caller guarantees that both ranges hold length units. A length of 0 gives true,
        // which is why every text starts and ends with the empty text.
        bool CultureRangeEquals(const uint16_t* a, const uint16_t* b, int32_t length, bool ignoreCase)
        {
            for (int32_t i = 0; i < length; ++i)
                if (!CultureUnitsEqual(a[i], b[i], ignoreCase))
                    return false;
            return true;
        }

        TarmicString* CultureCheckedValue(TarmicString* value)
        {
            if (value == nullptr)
                Tarmic::RaiseArgumentNull("value");
            return value;
        }

        // Null first, then the first unit that differs once mapped, then the shorter first.
        template<class Map>
        int32_t CompareMappedUnits(TarmicString* a, TarmicString* b, Map map)
        {
            // One reference on both sides also covers two nulls, so past the next two tests both
            // texts can be read.
            if (a == b)
                return 0;
            if (a == nullptr)
                return -1;
            if (b == nullptr)
                return 1;
            const int32_t common = a->m_Length < b->m_Length ? a->m_Length : b->m_Length;
            // "apple" against "apply" stops at index 4, where 'e' is below 'y', and gives -1.
            // "app" against "apple" finds no difference in the 3 common units, so the lengths
            // decide: 3 - 5 is negative, giving -1.
            for (int32_t i = 0; i < common; ++i)
            {
                const char16_t x = map(a->Chars()[i]);
                const char16_t y = map(b->Chars()[i]);
                if (x != y)
                    return x < y ? -1 : 1;
            }
            return CompareSign(a->m_Length - b->m_Length);
        }

        [[noreturn]] void RaiseInt32Overflow() { Tarmic::RaiseOverflow("Value was either too large or too small for an Int32."); }
    }

    int32_t StringCompareCulture(TarmicString* a, TarmicString* b, bool ignoreCase)
    {
        // The choice of lower case matters for characters between 'Z' and 'a'. '_' (0x5F) sorts
        // before "a" (0x61) here, while StringCompareOrdinal ignoring case maps "a" to 0x41 and
        // puts '_' after it.
        const int32_t order = CompareMappedUnits(a, b, &CharToLowerInvariant);
        // A result of 0 can still mean two nulls, which the loop below must not dereference.
        // Otherwise 0 implies equal lengths, so a's length is a valid bound for b as well.
        if (order != 0 || ignoreCase || a == nullptr || b == nullptr)
            return order;
        // Equal but for case: at the first unit that differs, the lower-case one sorts first.
        for (int32_t i = 0; i < a->m_Length; ++i)
        {
            const char16_t x = a->Chars()[i];
            if (x != b->Chars()[i])
                return CharToLowerInvariant(x) == x ? -1 : 1;
        }
        return 0;
    }

    int32_t StringCompareOrdinal(TarmicString* a, TarmicString* b, bool ignoreCase)
    {
        // The identity lambda compares raw code units, so "B" (0x42) comes before "a" (0x61), the
        // reverse of the culture order.
        return ignoreCase ? CompareMappedUnits(a, b, &CharToUpperInvariant) : CompareMappedUnits(a, b, [](char16_t unit) { return unit; });
    }

    int32_t StringCompareWith(TarmicString* a, TarmicString* b, StringComparison comparison)
    {
        // Checked before the texts are looked at, so an invalid comparison raises even when both
        // are null or the same object.
        CheckedComparison(comparison);
        return IsOrdinal(comparison) ? StringCompareOrdinal(a, b, IgnoresCase(comparison)) : StringCompareCulture(a, b, IgnoresCase(comparison));
    }

    bool StringEqualsWith(TarmicString* a, TarmicString* b, StringComparison comparison)
    {
        CheckedComparison(comparison);
        if (a == b)
            return true;
        // Case mapping works unit for unit and never changes a length, so texts of different
        // lengths cannot be equal, and the range check below stays inside both.
        if (a == nullptr || b == nullptr || a->m_Length != b->m_Length)
            return false;
        return CultureRangeEquals(a->Chars(), b->Chars(), a->m_Length, IgnoresCase(comparison));
    }

    bool StringStartsWithComparison(TarmicString* self, TarmicString* value, StringComparison comparison)
    {
        // The order of the three checks decides which exception a call with several bad arguments
        // raises: receiver, then value, then comparison type.
        CultureReceiver(self);
        CultureCheckedValue(value);
        CheckedComparison(comparison);
        return value->m_Length <= self->m_Length && CultureRangeEquals(self->Chars(), value->Chars(), value->m_Length, IgnoresCase(comparison));
    }

    bool StringEndsWithComparison(TarmicString* self, TarmicString* value, StringComparison comparison)
    {
        CultureReceiver(self);
        CultureCheckedValue(value);
        CheckedComparison(comparison);
        // The length test must come first, since the start offset would be negative for a longer
        // value. For "hello" and "lo" the offset is 5 - 2 = 3.
        return value->m_Length <= self->m_Length &&
            CultureRangeEquals(self->Chars() + (self->m_Length - value->m_Length), value->Chars(), value->m_Length, IgnoresCase(comparison));
    }

    TarmicString* StringToLower(TarmicString* self) { return StringToLowerInvariant(self); }
    TarmicString* StringToUpper(TarmicString* self) { return StringToUpperInvariant(self); }

    namespace
    {
        int32_t StringCompare(TarmicString* a, TarmicString* b) { return StringCompareCulture(a, b, false); }
        int32_t StringCompareIgnoreCase(TarmicString* a, TarmicString* b, bool ignoreCase) { return StringCompareCulture(a, b, ignoreCase); }
        int32_t StringCompareOrdinalCase(TarmicString* a, TarmicString* b) { return StringCompareOrdinal(a, b, false); }
        // Only the receiver must be non-null; a null other sorts first, so the result is then 1.
        int32_t StringCompareTo(TarmicString* self, TarmicString* other) { return StringCompareCulture(CultureReceiver(self), other, false); }
        bool StringInstanceEqualsWith(TarmicString* self, TarmicString* other, StringComparison comparison)
        {
            return StringEqualsWith(CultureReceiver(self), other, comparison);
        }
        // The culture is tested for null and otherwise unused, because every culture maps case the
        // same way.
        TarmicString* StringToLowerCulture(TarmicString* self, Globalization::CultureInfo* culture)
        {
            if (culture == nullptr)
                Tarmic::RaiseArgumentNull("culture");
            return StringToLowerInvariant(self);
        }
        TarmicString* StringToUpperCulture(TarmicString* self, Globalization::CultureInfo* culture)
        {
            if (culture == nullptr)
                Tarmic::RaiseArgumentNull("culture");
            return StringToUpperInvariant(self);
        }
    }

    void AddCultureStringMethods(Tarmic::ClassBuilder& b)
    {
        using namespace Tarmic;
        using namespace Tarmic::Detail;
        AddMethod<&StringCompare>(b, "Compare", kMethodPublic);
        AddMethod<&StringCompareIgnoreCase>(b, "Compare", kMethodPublic);
        AddMethod<&StringCompareWith>(b, "Compare", kMethodPublic);
        AddMethod<&StringCompareOrdinalCase>(b, "CompareOrdinal", kMethodPublic);
        AddInstanceFunction<&StringCompareTo>(b, "CompareTo", kMethodPublic);
        // The static Equals accepts null on either side, while the instance form registered next
        // raises for a null receiver.
        AddMethod<&StringEqualsWith>(b, "Equals", kMethodPublic);
        AddInstanceFunction<&StringInstanceEqualsWith>(b, "Equals", kMethodPublic);
        AddInstanceFunction<&StringStartsWithComparison>(b, "StartsWith", kMethodPublic);
        AddInstanceFunction<&StringEndsWithComparison>(b, "EndsWith", kMethodPublic);
        AddInstanceFunction<&StringToLower>(b, "ToLower", kMethodPublic);
        AddInstanceFunction<&StringToUpper>(b, "ToUpper", kMethodPublic);
        AddInstanceFunction<&StringToLowerCulture>(b, "ToLower", kMethodPublic);
        AddInstanceFunction<&StringToUpperCulture>(b, "ToUpper", kMethodPublic);
    }

    int32_t Convert::ToInt32Double(double value)
    {
        // nearbyint follows the current rounding mode, which the engine leaves at round-to-nearest-even.
        const double rounded = std::nearbyint(value);
        // The test is written as a negated range so that NaN, which fails both comparisons, raises
        // too. It looks at the rounded value: 2147483647.4 passes as 2147483647, 2147483647.5
        // rounds up to 2147483648 and raises, and -2147483648.5 rounds to the even -2147483648 and
        // passes. It must precede the cast, which is undefined for a value out of range.
        if (!(rounded >= -2147483648.0 && rounded <= 2147483647.0))
            RaiseInt32Overflow();
        return static_cast<int32_t>(rounded);
    }

    // Widening a float to double is exact, so the halves and the range limits come out as for a
    // double.
    int32_t Convert::ToInt32Single(float value) { return ToInt32Double(static_cast<double>(value)); }

    int32_t Convert::ToInt32String(TarmicString* value) { return value != nullptr ? Tarmic::ParseInt32(value) : 0; }
    // The provider is ignored, null or not, as parsing is always invariant.
    int32_t Convert::ToInt32StringProvider(TarmicString* value, IFormatProvider*) { return ToInt32String(value); }

    int64_t Convert::ToInt64Double(double value)
    {
        const double rounded = std::nearbyint(value);
        // The upper bound is exclusive, unlike the Int32 one, because 9223372036854775807 has no
        // exact double. Written as a double it becomes 9223372036854775808, and an inclusive test
        // would let that value reach the cast.
        if (!(rounded >= -9223372036854775808.0 && rounded < 9223372036854775808.0))
            Tarmic::RaiseOverflow("Value was either too large or too small for an Int64.");
        return static_cast<int64_t>(rounded);
    }

    double Convert::ToDoubleString(TarmicString* value) { return value != nullptr ? Tarmic::ParseDouble(value) : 0.0; }
    double Convert::ToDoubleStringProvider(TarmicString* value, IFormatProvider*) { return ToDoubleString(value); }
    float Convert::ToSingleString(TarmicString* value) { return value != nullptr ? Tarmic::ParseSingle(value) : 0.0f; }
}

namespace Tarmic
{
    namespace Internal
    {
        // Registers the types declared in the header under the given image. The three structs also
        // pair a TARMIC_EXTERN_TABLE in the header with a TARMIC_DEFINE_TABLE below; the enum
        // StringComparison has neither.
        void RegisterGlobalizationClasses(const char* image)
        {
            RegisterClass(image, &g_ClassSlot<System::IFormatProvider>);
            RegisterClass(image, &g_ClassSlot<System::Globalization::CultureInfo>);
            RegisterClass(image, &g_ClassSlot<System::StringComparison>);
            RegisterClass(image, &g_ClassSlot<System::Convert>);
        }
    }
}

TARMIC_DEFINE_TABLE(System::IFormatProvider)
TARMIC_DEFINE_TABLE(System::Globalization::CultureInfo)
TARMIC_DEFINE_TABLE(System::Convert)
