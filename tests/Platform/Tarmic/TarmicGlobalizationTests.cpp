// The class library's culture and conversion classes, called as scripts call them (through their
// method records): Convert's halves-to-even rounding and its limits, the invariant culture standing
// for every culture, and the culture and ordinal forms of comparison, prefix tests and case.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "Platform/Tarmic/ClassLibrary/Globalization.h"
#include "Platform/Tarmic/TarmicInvoke.h"
#include "Platform/Tarmic/TarmicMetadata.h"
#include "Platform/Tarmic/TarmicReflection.h"
#include "Platform/Tarmic/TarmicString.h"

namespace
{
    using namespace Tarmic;

    // The overload of the name whose parameters have these type codes.
    const TarmicMethod* Overload(TarmicClass* klass, const char* name, std::vector<TarmicTypeCode> params)
    {
        // Only the class's own method table is searched, in table order, and the first match wins.
        // Parameters match by type code alone, so `kTarmicTypeClass` stands for a parameter of any
        // class or interface and `kTarmicTypeValueType` for any struct or enum; two overloads that
        // differ only there can't be told apart.
        for (const TarmicMethod* method : klass->m_Methods)
        {
            if (std::strcmp(method->m_Name, name) != 0 || method->m_Params.size() != params.size())
                continue;
            bool same = true;
            for (size_t i = 0; i < params.size(); ++i)
                same = same && method->m_Params[i]->m_Code == params[i];
            if (same)
                return method;
        }
        // A missing overload is left for `Invoke` to report as text, so a test that doesn't assert
        // on the handle fails with a message instead of a crash.
        return nullptr;
    }

    // An empty `exception` means the call returned. Otherwise it holds the short class name,
    // without a namespace, or the text for a missing overload.
    struct Outcome
    {
        TarmicObject* result = nullptr;
        std::string exception;
    };

    // Arguments go in the way the runtime takes them: a value type as the address of its bytes, a
    // reference as the object pointer itself. So a double is passed as `&value` and a string as
    // `text`, where a null pointer is a null string and not a missing argument.
    Outcome Invoke(const TarmicMethod* method, void* target, std::vector<void*> args)
    {
        Outcome outcome;
        if (method == nullptr)
        {
            outcome.exception = "no such method";
            return outcome;
        }
        TarmicObject* exception = nullptr;
        // A value result comes back boxed, which is why the tests read numbers through `Unboxed`.
        outcome.result = RuntimeInvoke(method, target, args.data(), &exception);
        if (exception != nullptr)
            outcome.exception = exception->m_Class->m_Name;
        return outcome;
    }

    // Copies the value out of its box. `T` must be the exact type that was boxed, since nothing
    // here compares sizes or classes. With no result it gives zero, so a row that expects an
    // exception can list 0 as its value.
    template<class T>
    T Unboxed(const Outcome& outcome)
    {
        T value{};
        if (outcome.result != nullptr)
            std::memcpy(&value, ObjectUnbox(outcome.result), sizeof(T));
        return value;
    }

    // Rounding comes before the range check, so what counts is whether the rounded number fits,
    // not the original one.
    TEST(TarmicConvert, NumbersRoundHalvesToEvenAndRefuseWhatDoesNotFit)
    {
        const TarmicMethod* toInt32 = Overload(System::Convert::Class(), "ToInt32", { kTarmicTypeR8 });
        const TarmicMethod* toInt64 = Overload(System::Convert::Class(), "ToInt64", { kTarmicTypeR8 });
        ASSERT_NE(toInt32, nullptr);
        ASSERT_NE(toInt64, nullptr);
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const double infinity = std::numeric_limits<double>::infinity();
        struct Case
        {
            double value;
            int32_t expected;
            const char* exception;
        };
        // Ties go to the even neighbour: 2.5 to 2, 3.5 to 4. At the top, 2147483647.5 ties to the
        // even 2147483648, which is too large, while 2147483647.4 rounds back into range. At the
        // bottom, -2147483648.5 ties to the even -2147483648, which still fits, and only
        // -2147483648.6 rounds out of range.
        const Case cases[] = {
            { 2.5, 2, "" },
            { 3.5, 4, "" },
            { -2.5, -2, "" },
            { -3.5, -4, "" },
            { 0.5, 0, "" },
            { 1.5, 2, "" },
            { 2.4999999, 2, "" },
            { 2.5000001, 3, "" },
            { -0.4, 0, "" },
            { 2147483647.4, 2147483647, "" },
            { 2147483647.5, 0, "OverflowException" },
            { -2147483648.5, -2147483647 - 1, "" },
            { -2147483648.6, 0, "OverflowException" },
            { nan, 0, "OverflowException" },
            { infinity, 0, "OverflowException" },
        };
        for (const Case& c : cases)
        {
            // The table is const and the argument list takes `void*`, so the call gets the address
            // of a writable copy.
            double value = c.value;
            const Outcome outcome = Invoke(toInt32, nullptr, { &value });
            EXPECT_EQ(outcome.exception, c.exception) << c.value;
            // `expected` has a meaning only in rows that convert; in the others the exception name
            // is the whole check.
            if (c.exception[0] == '\0')
            {
                EXPECT_EQ(Unboxed<int32_t>(outcome), c.expected) << c.value;
            }
        }
        // 4.5 is exact in a float, so this is a true tie and the single-precision overload must
        // also pick the even 4.
        float half = 4.5f;
        EXPECT_EQ(Unboxed<int32_t>(Invoke(Overload(System::Convert::Class(), "ToInt32", { kTarmicTypeR4 }), nullptr, { &half })), 4);
        // Doubles of this size lie one apart, so the literal is itself stored as 4503599627370498,
        // and the conversion has to hand that whole number through exactly.
        double big = 4503599627370497.5;
        EXPECT_EQ(Unboxed<int64_t>(Invoke(toInt64, nullptr, { &big })), 4503599627370498);
        // This is 2 to the power 63, one more than the largest `int64_t` and exact as a double, so
        // it is the smallest double that is too large.
        double tooBig = 9223372036854775808.0;
        EXPECT_EQ(Invoke(toInt64, nullptr, { &tooBig }).exception, "OverflowException");
    }

    // Both conversions read the same text, which shows where integer and real parsing part ways
    // and that null is not treated like empty text.
    TEST(TarmicConvert, TextConvertsAsParseReadsItAndNullIsZero)
    {
        const TarmicMethod* toInt32 = Overload(System::Convert::Class(), "ToInt32", { kTarmicTypeString });
        // The second parameter is the format provider, matched here only as being of some class
        // type.
        const TarmicMethod* toDouble = Overload(System::Convert::Class(), "ToDouble", { kTarmicTypeString, kTarmicTypeClass });
        ASSERT_NE(toInt32, nullptr);
        ASSERT_NE(toDouble, nullptr);
        struct Case
        {
            const char16_t* text;
            int32_t integer;
            const char* integerException;
            double real;
            const char* realException;
        };
        // Spaces around the digits are accepted. "1.5" is bad format for an integer but a good
        // real; "1,5" is bad for both, as the comma is no decimal separator here. 2147483648 is
        // one above the `int32_t` range, so it overflows there and converts as a double. Empty
        // text raises, while null gives zero.
        const Case cases[] = {
            { u" 46 ", 46, "", 46.0, "" },
            { u"-7", -7, "", -7.0, "" },
            { u"1.5", 0, "FormatException", 1.5, "" },
            { u"1,5", 0, "FormatException", 0.0, "FormatException" },
            { u"2147483648", 0, "OverflowException", 2147483648.0, "" },
            { u"", 0, "FormatException", 0.0, "FormatException" },
            { nullptr, 0, "", 0.0, "" },
        };
        TarmicObject* invariant = System::Globalization::CultureInfo::get_InvariantCulture();
        for (const Case& c : cases)
        {
            const std::string label = c.text != nullptr ? StringToUTF8(StringNew(c.text)) : "null";
            TarmicString* text = c.text != nullptr ? StringNew(c.text) : nullptr;
            const Outcome integer = Invoke(toInt32, nullptr, { text });
            EXPECT_EQ(integer.exception, c.integerException) << label;
            // No condition is needed here: a call that raised has no result, `Unboxed` turns that
            // into 0, and the raising rows list 0.
            EXPECT_EQ(Unboxed<int32_t>(integer), c.integer) << label;
            const Outcome real = Invoke(toDouble, nullptr, { text, invariant });
            EXPECT_EQ(real.exception, c.realException) << label;
            // Exact comparison holds because 46, -7, 1.5 and 2147483648 are all exact in a double.
            EXPECT_EQ(Unboxed<double>(real), c.real) << label;
        }
    }

    // One shared culture object is passed as the provider to the numbers' formatting and parsing,
    // and the text must come out with a point for decimals and a comma for groups.
    TEST(TarmicCulture, TheInvariantCultureStandsForEveryCultureAndLeavesNumberTextAlone)
    {
        TarmicClass* culture = System::Globalization::CultureInfo::Class();
        const Outcome invariant = Invoke(ClassGetMethodFromName(culture, "get_InvariantCulture", 0), nullptr, {});
        const Outcome current = Invoke(ClassGetMethodFromName(culture, "get_CurrentCulture", 0), nullptr, {});
        // The object is the receiver and the provider argument of the calls below, so the test
        // can't go on without it.
        ASSERT_NE(invariant.result, nullptr);
        // The pointers are compared: the current culture is the very same object, not an equal
        // copy.
        EXPECT_EQ(current.result, invariant.result);
        EXPECT_TRUE(ObjectIsInstanceOf(invariant.result, System::IFormatProvider::Class()));
        EXPECT_EQ(StringToUTF8(static_cast<TarmicString*>(Invoke(ClassGetMethodFromName(culture, "get_Name", 0), invariant.result, {}).result)), "");

        // ToString(format, provider), ToString(provider) and Parse(text, provider) of the numbers.
        double value = 1234.5;
        // `N1` asks for digit groups and one decimal, so 1234.5 becomes "1,234.5".
        TarmicString* format = StringNew(u"N1");
        // An instance method of a number is invoked on the number's box, so the value is boxed to
        // serve as the target.
        const Outcome formatted = Invoke(Overload(ClassOf<double>(), "ToString", { kTarmicTypeString, kTarmicTypeClass }), ValueBox(ClassOf<double>(), &value), { format, invariant.result });
        EXPECT_EQ(formatted.exception, "");
        EXPECT_EQ(StringToUTF8(static_cast<TarmicString*>(formatted.result)), "1,234.5");
        // 0.1 is not exact in binary. The text stays "0.1" only if it is produced at single
        // precision; widened to a double, the same float would show as about 0.100000001.
        float single = 0.1f;
        const Outcome plain = Invoke(Overload(ClassOf<float>(), "ToString", { kTarmicTypeClass }), ValueBox(ClassOf<float>(), &single), { invariant.result });
        EXPECT_EQ(StringToUTF8(static_cast<TarmicString*>(plain.result)), "0.1");
        // `Parse` is static, so the target is null; text and provider are both references and go
        // in as they are.
        const Outcome parsed = Invoke(Overload(ClassOf<int32_t>(), "Parse", { kTarmicTypeString, kTarmicTypeClass }), nullptr, { StringNew(u"-12"), invariant.result });
        EXPECT_EQ(Unboxed<int32_t>(parsed), -12);
        const Outcome parsedSingle = Invoke(Overload(ClassOf<float>(), "Parse", { kTarmicTypeString, kTarmicTypeClass }), nullptr, { StringNew(u"2.5"), invariant.result });
        EXPECT_EQ(Unboxed<float>(parsedSingle), 2.5f);
    }

    // Null stays null on its way to the comparison, which lets a row tell a null string from an
    // empty one.
    int32_t Compare(const char16_t* a, const char16_t* b, System::StringComparison comparison)
    {
        return System::StringCompareWith(a != nullptr ? StringNew(a) : nullptr, b != nullptr ? StringNew(b) : nullptr, comparison);
    }

    TEST(TarmicCulture, ComparisonsFollowTheirKind)
    {
        using System::StringComparison;
        // The expected answers are exact. The comparison has to return -1, 0 or 1 and not a
        // difference of character codes: "a" against "B" is 1 in ordinal order, though the codes
        // 97 and 66 lie 31 apart.
        struct Case
        {
            const char16_t* a;
            const char16_t* b;
            int32_t culture;
            int32_t cultureIgnoreCase;
            int32_t ordinal;
            int32_t ordinalIgnoreCase;
        };
        // Culture order looks at the letters first and uses case only to break a tie, lower case
        // before upper, so "a" precedes both "B" and "A". Ordinal order goes by code, where
        // capitals come first, which gives the opposite sign. Ignoring case also joins accented
        // letters, and null sorts before empty text.
        const Case cases[] = {
            { u"apple", u"apple", 0, 0, 0, 0 },
            { u"a", u"B", -1, -1, 1, -1 },
            { u"B", u"a", 1, 1, -1, 1 },
            { u"a", u"A", -1, 0, 1, 0 },
            { u"Puck", u"puck", 1, 0, -1, 0 },
            { u"puck", u"pucks", -1, -1, -1, -1 },
            { u"\u00E9t\u00E9", u"\u00C9T\u00C9", -1, 0, 1, 0 },
            { nullptr, u"", -1, -1, -1, -1 },
            { nullptr, nullptr, 0, 0, 0, 0 },
        };
        for (const Case& c : cases)
        {
            const std::string label = (c.a != nullptr ? StringToUTF8(StringNew(c.a)) : "null") + " / " + (c.b != nullptr ? StringToUTF8(StringNew(c.b)) : "null");
            EXPECT_EQ(Compare(c.a, c.b, StringComparison::CurrentCulture), c.culture) << label;
            // The current and the invariant culture share one expected column because they are the
            // same culture.
            EXPECT_EQ(Compare(c.a, c.b, StringComparison::InvariantCulture), c.culture) << label;
            EXPECT_EQ(Compare(c.a, c.b, StringComparison::CurrentCultureIgnoreCase), c.cultureIgnoreCase) << label;
            EXPECT_EQ(Compare(c.a, c.b, StringComparison::Ordinal), c.ordinal) << label;
            EXPECT_EQ(Compare(c.a, c.b, StringComparison::OrdinalIgnoreCase), c.ordinalIgnoreCase) << label;
            // Reversed, each answer flips.
            EXPECT_EQ(Compare(c.b, c.a, StringComparison::CurrentCulture), -c.culture) << label;
            EXPECT_EQ(Compare(c.b, c.a, StringComparison::Ordinal), -c.ordinal) << label;
        }
        // String.Compare(a, b) is the culture's, case first.
        EXPECT_NE(ClassFindMethodInHierarchy(ClassOf<TarmicString>(), "Compare", 2), nullptr);
        EXPECT_NE(ClassFindMethodInHierarchy(ClassOf<TarmicString>(), "CompareOrdinal", 2), nullptr);
        // An enum argument is passed as the address of its 32-bit number, here the one for
        // comparing by code without case.
        int32_t ordinalIgnoreCase = 5;
        const Outcome compared = Invoke(Overload(ClassOf<TarmicString>(), "Compare", { kTarmicTypeString, kTarmicTypeString, kTarmicTypeValueType }), nullptr,
            { StringNew(u"ZAMBONI"), StringNew(u"zamboni"), &ordinalIgnoreCase });
        EXPECT_EQ(compared.exception, "");
        EXPECT_EQ(Unboxed<int32_t>(compared), 0);
        // With `ignoreCase` false this overload must still use culture order: "b" before "B" gives
        // -1, where ordinal order would give 1.
        bool ignoreCase = false;
        EXPECT_EQ(Unboxed<int32_t>(Invoke(Overload(ClassOf<TarmicString>(), "Compare", { kTarmicTypeString, kTarmicTypeString, kTarmicTypeBoolean }), nullptr,
                      { StringNew(u"b"), StringNew(u"B"), &ignoreCase })),
            -1);
    }

    TEST(TarmicCulture, PrefixSuffixEqualityAndCaseTakeTheComparisonKind)
    {
        using System::StringComparison;
        TarmicString* text = StringNew(u"Level_Rink");
        struct Case
        {
            const char16_t* value;
            StringComparison comparison;
            bool starts;
            bool ends;
        };
        // Each row asks for prefix and suffix at once. Empty text is both, and a value one
        // character longer than the text is neither, even though the text matches all but its last
        // character.
        const Case cases[] = {
            { u"Level", StringComparison::Ordinal, true, false },
            { u"level", StringComparison::Ordinal, false, false },
            { u"level", StringComparison::OrdinalIgnoreCase, true, false },
            { u"LEVEL", StringComparison::CurrentCultureIgnoreCase, true, false },
            { u"rink", StringComparison::InvariantCultureIgnoreCase, false, true },
            { u"Rink", StringComparison::CurrentCulture, false, true },
            { u"", StringComparison::Ordinal, true, true },
            { u"Level_Rink_", StringComparison::OrdinalIgnoreCase, false, false },
        };
        for (const Case& c : cases)
        {
            EXPECT_EQ(System::StringStartsWithComparison(text, StringNew(c.value), c.comparison), c.starts) << StringToUTF8(StringNew(c.value));
            EXPECT_EQ(System::StringEndsWithComparison(text, StringNew(c.value), c.comparison), c.ends) << StringToUTF8(StringNew(c.value));
        }
        EXPECT_TRUE(System::StringEqualsWith(StringNew(u"Coins"), StringNew(u"COINS"), StringComparison::OrdinalIgnoreCase));
        EXPECT_FALSE(System::StringEqualsWith(StringNew(u"Coins"), StringNew(u"COINS"), StringComparison::Ordinal));
        // A null on the other side is simply unequal and raises nothing, unlike the null prefix
        // further down.
        EXPECT_FALSE(System::StringEqualsWith(StringNew(u"Coins"), nullptr, StringComparison::OrdinalIgnoreCase));
        // Case mapping reaches beyond ASCII: the accented capital is lowered along with the plain
        // letters.
        EXPECT_EQ(StringToUTF8(System::StringToLower(StringNew(u"\u00C9QUIPE"))), "\u00E9quipe");
        EXPECT_EQ(StringToUTF8(System::StringToUpper(StringNew(u"i"))), "I") << "no culture-specific dotted capital";

        // An unknown comparison kind and a null prefix are argument errors, a null receiver a
        // null reference, as scripts see them.
        const TarmicMethod* startsWith = Overload(ClassOf<TarmicString>(), "StartsWith", { kTarmicTypeString, kTarmicTypeValueType });
        ASSERT_NE(startsWith, nullptr);
        // No comparison kind has the number 9. The prefix itself is valid, so only the kind can
        // cause the error.
        int32_t unknown = 9;
        EXPECT_EQ(Invoke(startsWith, text, { StringNew(u"L"), &unknown }).exception, "ArgumentException");
        // A valid kind, so that the two calls below fail for their null prefix and their null
        // receiver and for nothing else.
        int32_t ordinal = 4;
        EXPECT_EQ(Invoke(startsWith, text, { nullptr, &ordinal }).exception, "ArgumentNullException");
        EXPECT_EQ(Invoke(startsWith, nullptr, { StringNew(u"L"), &ordinal }).exception, "NullReferenceException");
    }
}
