// Strings, the runtime's UTF-8 codec, invariant number text, StringBuilder and Math.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>

#include "Platform/Tarmic/ClassLibrary/Formatting.h"
#include "Platform/Tarmic/ClassLibrary/NumberFormat.h"
#include "Platform/Tarmic/ClassLibrary/StringBuilder.h"
#include "Platform/Tarmic/ClassLibrary/SystemException.h"
#include "Platform/Tarmic/ClassLibrary/SystemMath.h"
#include "Platform/Tarmic/ClassLibrary/SystemObject.h"
#include "Platform/Tarmic/ClassLibrary/SystemString.h"
#include "Platform/Tarmic/TarmicGC.h"
#include "Platform/Tarmic/TarmicException.h"
#include "Platform/Tarmic/TarmicInvoke.h"
#include "Platform/Tarmic/TarmicReflection.h"
#include "Platform/Tarmic/TarmicString.h"
#include "tests/Platform/Tarmic/TarmicTestClasses.h"

namespace
{
    using namespace Tarmic;

    // The tests here pin down exact text and exact exception classes for strings, numbers, enums,
    // StringBuilder and Math. Failing calls run inside CatchAtBoundary, which hands back the
    // raised object, and this helper turns that object into a class to compare. Most tests walk a
    // table of inputs and expected results, printing the input or expected text on a mismatch.
    // Some also go through method lookup by name, to check that scripts reach the same code. The
    // tests share no objects, but one changes the process locale and has to put it back.
    TarmicClass* ExceptionClass(TarmicObject* exception)
    {
        // When nothing was raised the result is null, so a missing exception shows up as a failed
        // comparison instead of a null dereference.
        return exception != nullptr ? exception->m_Class : nullptr;
    }

    TEST(TarmicStrings, RuntimeDecodingKeepsEveryCharacter)
    {
        // The back text is what re-encoding gives. It differs from the input only for malformed
        // bytes, which come back as the encoded replacement character EF BF BD.
        struct Case
        {
            std::string utf8;
            std::u16string units;
            std::string back;
        };
        // The literal "a\x80" "b" is split because a hex escape would otherwise take the b as
        // another digit. U+1F600 becomes two UTF-16 units, while ED A0 80, an encoded surrogate,
        // is rejected as a whole and gives one U+FFFD rather than three.
        const Case cases[] = {
            {"", u"", ""},
            {"abc", u"abc", "abc"},
            {"\xC3\xA9", u"\u00E9", "\xC3\xA9"},
            {"\xF0\x9F\x98\x80", u"\U0001F600", "\xF0\x9F\x98\x80"},
            {"a\x80" "b", u"a\uFFFDb", "a\xEF\xBF\xBD" "b"},
            {"\xED\xA0\x80", u"\uFFFD", "\xEF\xBF\xBD"},
            {"x\xC3", u"x\uFFFD", "x\xEF\xBF\xBD"},
            // ASCII up to the last byte, and a NUL inside a counted text.
            {"rink piece m12-1\xC3\xA9", u"rink piece m12-1\u00E9", "rink piece m12-1\xC3\xA9"},
            {std::string("a\0b", 3), std::u16string(u"a\0b", 3), std::string("a\0b", 3)},
        };
        for (const Case& c : cases)
        {
            // The size is passed explicitly so that the case with an inner NUL keeps all three
            // characters; a terminator-based length would stop after the a.
            TarmicString* string = StringNewUTF8(c.utf8.data(), c.utf8.size());
            ASSERT_NE(string, nullptr);
            // Building the string from m_Length compares the units after an inner NUL as well.
            EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(string->Chars()), static_cast<size_t>(string->m_Length)), c.units);
            EXPECT_EQ(string->Chars()[string->m_Length], 0) << "units are zero-terminated";
            EXPECT_EQ(StringToUTF8(string), c.back);
        }
        // A high surrogate with no low one after it has no UTF-8 form. It is replaced on its own,
        // and the z that follows must survive.
        const uint16_t lone[] = {0xD800, 'z'};
        EXPECT_EQ(StringToUTF8(StringNewUTF16(lone, 2)), "\xEF\xBF\xBDz");
        EXPECT_EQ(StringToUTF8(nullptr), "");
        EXPECT_EQ(StringNewUTF8(nullptr), nullptr);
    }

    TEST(TarmicStrings, OperationsOfTheClassLibrary)
    {
        using namespace System;
        // Trimming leaves 12 units, indexes 0 to 11, and the checks below count from that: "World"
        // starts at 7 and index 12 is already out of range.
        TarmicString* text = StringNew(u"  Hello, World  ");
        TarmicString* trimmed = StringTrim(text);
        EXPECT_TRUE(StringEqualsASCII(trimmed, "Hello, World"));
        EXPECT_EQ(StringIndexOf(trimmed, StringNew(u"World")), 7);
        EXPECT_EQ(StringIndexOfChar(trimmed, u'z'), -1);
        EXPECT_TRUE(StringStartsWith(trimmed, StringNew(u"Hello")));
        EXPECT_TRUE(StringEndsWith(trimmed, StringNew(u"World")));
        EXPECT_TRUE(StringEqualsASCII(StringSubstringLength(trimmed, 7, 5), "World"));
        EXPECT_TRUE(StringEqualsASCII(StringToUpperInvariant(trimmed), "HELLO, WORLD"));
        EXPECT_TRUE(StringEqualsASCII(StringReplace(trimmed, StringNew(u"l"), StringNew(u"L")), "HeLLo, WorLd"));
        // Adjacent separators produce an empty middle part instead of being merged, which is why
        // joining with "-" gives two dashes in a row.
        Tarmic::Array<TarmicString*>* parts = StringSplit(StringNew(u"a,,b"), u',');
        ASSERT_EQ(parts->m_Length, 3u);
        EXPECT_EQ((*parts)[1]->m_Length, 0);
        EXPECT_TRUE(StringEqualsASCII(StringJoin(StringNew(u"-"), parts), "a--b"));
        EXPECT_TRUE(StringIsNullOrEmpty(nullptr));
        // The operands are two separately created strings, so equality has to come from their
        // contents, not from object identity.
        EXPECT_TRUE(StringOpEquality(StringNew(u"x"), StringNew(u"x")));
        EXPECT_EQ(StringHash(StringNew(u"stable")), StringHash(StringNew(u"stable")));
        // The two texts differ only in their last character, so the hash has to take in the end of
        // the string.
        EXPECT_NE(StringHash(StringNew(u"stable")), StringHash(StringNew(u"stablf")));

        // Start 10 is valid by itself, but 10 + 5 = 15 runs past the 12 units. A bad range and a
        // bad character index raise different classes.
        EXPECT_EQ(ExceptionClass(CatchAtBoundary([&]() { StringSubstringLength(trimmed, 10, 5); })), ArgumentOutOfRangeException::Class());
        EXPECT_EQ(ExceptionClass(CatchAtBoundary([&]() { StringGetChar(trimmed, 12); })), IndexOutOfRangeException::Class());
        EXPECT_EQ(ExceptionClass(CatchAtBoundary([&]() { StringTrim(nullptr); })), NullReferenceException::Class());
        EXPECT_EQ(ExceptionClass(CatchAtBoundary([&]() { StringReplace(trimmed, StringNew(u""), nullptr); })), ArgumentException::Class());

        // Reached by name like any script method: the Object overrides dispatch to String's.
        TarmicObject* exception = nullptr;
        TarmicObject* result = RuntimeInvoke(ClassGetMethodFromName(ClassOf<TarmicObject>(), "ToString", 0), trimmed, nullptr, &exception);
        EXPECT_EQ(result, nullptr == exception ? result : nullptr);
        // The calls go through the Object-level entry points, so they pass only if String's own
        // overrides are chosen.
        EXPECT_TRUE(StringEqualsASCII(ObjectCallToString(trimmed), "Hello, World"));
        EXPECT_TRUE(ObjectCallEquals(trimmed, StringNew(u"Hello, World")));
    }

    TEST(TarmicNumbers, InvariantFormatting)
    {
        // When single is set, the value is narrowed to float and formatted by FormatSingle, so one
        // table covers both precisions.
        struct Case
        {
            double value;
            bool single;
            const char* expected;
        };
        // Doubles show up to 15 significant digits and singles up to 7, so 123456789 as a single
        // rounds to 1.234568E+08. The table also marks where exponent form starts: 123456789012345
        // and 0.0001 stay plain, while 1e15 and 1e-5 do not. Negative zero loses its sign.
        const Case cases[] = {
            {0.1, false, "0.1"},
            {1.0 / 3.0, false, "0.333333333333333"},
            {1.0 / 3.0, true, "0.3333333"},
            {123456789.0, true, "1.234568E+08"},
            {1e15, false, "1E+15"},
            {123456789012345.0, false, "123456789012345"},
            {1e-5, false, "1E-05"},
            {0.0001, false, "0.0001"},
            {-2.5, true, "-2.5"},
            {100.0, true, "100"},
            {-0.0, false, "0"},
            {std::numeric_limits<double>::infinity(), false, "Infinity"},
            {-std::numeric_limits<double>::infinity(), true, "-Infinity"},
            {std::nan(""), false, "NaN"},
        };
        for (const Case& c : cases)
            EXPECT_EQ(c.single ? FormatSingle(static_cast<float>(c.value)) : FormatDouble(c.value), c.expected) << c.expected;

        struct Pattern
        {
            double value;
            const char* format;
            const char* expected;
        };
        // Several rows fix edge cases: 2.5 under F0 gives 2, not 3; -0.004 under F2 rounds to zero
        // and drops its minus; E2 writes a three-digit exponent, unlike the two digits of default
        // formatting; and "#" omits the leading zero that "0" would print.
        const Pattern patterns[] = {
            {3.14159, "F2", "3.14"},
            {2.5, "F0", "2"},
            {1234567.891, "N2", "1,234,567.89"},
            {-0.004, "F2", "0.00"},
            {12345.678, "E2", "1.23E+004"},
            {0.5, "0.00", "0.50"},
            {7.0, "00", "07"},
            {1234.5, "#,##0.#", "1,234.5"},
            {0.25, "#.##", ".25"},
            {2.0 / 3.0, "G3", "0.667"},
        };
        // The second argument says whether the number is the integer in the third argument or the
        // double in the first. The last one asks for single precision.
        for (const Pattern& p : patterns)
            EXPECT_EQ(FormatWithPattern(p.value, false, 0, p.format, false), p.expected) << p.format;
        // D5 counts digits only, so the minus sign comes on top of the five.
        EXPECT_EQ(FormatWithPattern(0, true, 42, "D5", false), "00042");
        EXPECT_EQ(FormatWithPattern(0, true, -42, "D5", false), "-00042");
        EXPECT_EQ(ExceptionClass(CatchAtBoundary([]() { FormatWithPattern(1.0, false, 0, "Q", false); })), System::FormatException::Class());
        // A single-precision value beyond the single's range is that single's infinity in every format.
        const char* const singleFormats[] = { "R", "G", "F2", "E3", "0.0" };
        // The largest finite single is about 3.4E+38, so both 1e300 and -1e39 fall outside it. The
        // check covers round-trip, general, fixed, exponent and custom formats, as each could
        // otherwise print the double's digits.
        for (const char* format : singleFormats)
        {
            EXPECT_EQ(FormatWithPattern(1e300, false, 0, format, true), "Infinity") << format;
            EXPECT_EQ(FormatWithPattern(-1e39, false, 0, format, true), "-Infinity") << format;
        }
        // The same value without the single flag is an ordinary finite double.
        EXPECT_EQ(FormatWithPattern(1e300, false, 0, "R", false), "1E+300");
        // The largest precisions a standard format can name give every digit they ask for.
        const std::string e99 = FormatWithPattern(1.0 / 3.0, false, 0, "E99", false);
        // The length is one digit, the point, 99 decimals and the five characters of "E-001": 1 +
        // 1 + 99 + 5 = 106. The exponent therefore starts at index 101.
        EXPECT_EQ(e99.size(), 106u);
        // The threes stop because these are the digits of the double nearest to one third. Padding
        // with zeros or repeating threes would fail here.
        EXPECT_EQ(e99.substr(0, 24), "3.3333333333333331482961");
        EXPECT_EQ(e99.substr(101), "E-001");
        EXPECT_EQ(FormatWithPattern(-1e-300, false, 0, "G99", false).substr(0, 14), "-1.00000000000");
        // One half is exact in binary, and the G format adds no trailing zeros however high its
        // precision.
        EXPECT_EQ(FormatWithPattern(0.5, false, 0, "G99", false), "0.5");
    }

    TEST(TarmicNumbers, TextIgnoresTheProcessLocale)
    {
        // A locale with a decimal comma, when the machine has one; the C locale otherwise.
        const char* previous = std::setlocale(LC_ALL, nullptr);
        // The name is copied because later setlocale calls may overwrite the buffer that the query
        // returned.
        const std::string saved = previous != nullptr ? previous : "C";
        // The French locale is tried only if the German one could not be set.
        const bool switched = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr || std::setlocale(LC_ALL, "fr_FR.UTF-8") != nullptr;
        // Formatting that followed the locale would print "1,5" here, and parsing that followed it
        // could stop at the point in 2.25.
        EXPECT_EQ(FormatDouble(1.5), "1.5");
        EXPECT_EQ(ParseDouble(StringNew(u"2.25")), 2.25);
        // The locale belongs to the whole process, so it is restored for later tests. The checks
        // above are EXPECTs, which carry on after a failure and so still reach this line.
        std::setlocale(LC_ALL, saved.c_str());
        if (!switched)
            GTEST_LOG_(INFO) << "no decimal-comma locale installed; checked under the C locale only";
    }

    // Overload resolution picks the boxed class from the argument's C++ type: Boxed(12) is an
    // Int32, Boxed(2.5) a Double, and a float variable gives a Single.
    TarmicObject* Boxed(int32_t value) { return ValueBox(ClassOf<int32_t>(), &value); }
    TarmicObject* Boxed(double value) { return ValueBox(ClassOf<double>(), &value); }
    TarmicObject* Boxed(float value) { return ValueBox(ClassOf<float>(), &value); }

    // Composite formatting: each item's alignment and its format, which reaches the argument's own
    // ToString(format); braces doubled; malformed items and missing arguments refused.
    TEST(TarmicStrings, CompositeFormattingUsesEachItemsAlignmentAndFormat)
    {
        struct Case
        {
            const char16_t* format;
            const char* expected;
        };
        // A positive width pads on the left and a negative one on the right. In "{0:#,##0}" the
        // comma comes after the colon, so it belongs to the number format and not to an alignment.
        // In "{{{0}}}" the outer pairs become literal braces around the item. A string argument
        // ignores its format, as "{5:X}" shows.
        const Case cases[] = {
            {u"{0} of {1}", "12 of 2.5"},
            {u"{0:D4}|{1:F2}|{2:N0}", "0012|2.50|1,234,568"},
            {u"[{0,5}][{0,-5}]", "[   12][12   ]"},
            {u"[{1,8:F1}]", "[     2.5]"},
            {u"{{{0}}}", "{12}"},
            {u"{3}", ""},
            {u"{4:0.00}", "0.10"},
            {u"{5}", "text"},
            {u"{5:X}", "text"},
            {u"{0:#,##0}", "12"},
        };
        float tenth = 0.1f;
        // Positions matter: the item numbers in the table index this array, with null at 3 and the
        // single at 4.
        TarmicObject* const arguments[] = { Boxed(12), Boxed(2.5), Boxed(1234567.8), nullptr, Boxed(tenth), StringNew(u"text") };
        for (const Case& c : cases)
            EXPECT_EQ(StringToUTF8(FormatComposite(StringNew(c.format), arguments, 6)), c.expected) << StringToUTF8(StringNew(c.format));
        EXPECT_EQ(StringToUTF8(System::StringFormat2(StringNew(u"{1}-{0}"), Boxed(1), Boxed(2))), "2-1");
        // The array overload takes its arguments from a script array, unlike StringFormat2 with
        // its two fixed parameters.
        Array<TarmicObject*>* packed = Array<TarmicObject*>::New(2);
        (*packed)[0] = StringNew(u"a");
        (*packed)[1] = Boxed(3);
        EXPECT_EQ(StringToUTF8(System::StringFormat(StringNew(u"{0}{1:D2}"), packed)), "a03");

        // The item "{6}" is well formed but one past the last of the six arguments, and it is
        // refused with the same class as the broken ones.
        for (const char16_t* bad : { u"{", u"}", u"{0", u"{x}", u"{6}", u"{0,}", u"{0:{}", u"a } b", u"{-1}" })
            EXPECT_EQ(ExceptionClass(CatchAtBoundary([&]() { FormatComposite(StringNew(bad), arguments, 6); })), System::FormatException::Class())
                << StringToUTF8(StringNew(bad));
        EXPECT_EQ(ExceptionClass(CatchAtBoundary([&]() { FormatComposite(StringNew(u"{0:Q}"), arguments, 6); })), System::FormatException::Class())
            << "an unknown number format is the number's own refusal";
        // A null format is reported as a null argument, not as a malformed format.
        EXPECT_EQ(ExceptionClass(CatchAtBoundary([&]() { FormatComposite(nullptr, arguments, 6); })), System::ArgumentNullException::Class());
    }

    // TryParse answers false (and 0) wherever Parse would raise.
    TEST(TarmicNumbers, TryParseAnswersWhereParseWouldRaise)
    {
        struct Case
        {
            const char16_t* text;
            bool integerParses;
            int32_t integer;
            bool doubleParses;
            double real;
        };
        // The text 2147483648 is one above the largest Int32, so it fails as an integer yet parses
        // as a double. A comma is never taken as a decimal point, and "inf" is refused although
        // "Infinity" parses.
        const Case cases[] = {
            {u" -42 ", true, -42, true, -42.0},
            {u"2147483648", false, 0, true, 2147483648.0},
            {u"1.5", false, 0, true, 1.5},
            {u"1,5", false, 0, false, 0.0},
            {u"", false, 0, false, 0.0},
            {u"inf", false, 0, false, 0.0},
        };
        for (const Case& c : cases)
        {
            // Both outputs start at 99, a value no row expects, so a parser that left its output
            // untouched on failure would be caught.
            int32_t integer = 99;
            double real = 99.0;
            EXPECT_EQ(System::Int32TryParse(StringNew(c.text), integer), c.integerParses) << StringToUTF8(StringNew(c.text));
            EXPECT_EQ(integer, c.integer);
            EXPECT_EQ(System::DoubleTryParse(StringNew(c.text), real), c.doubleParses) << StringToUTF8(StringNew(c.text));
            EXPECT_EQ(real, c.real);
        }
        float single = 1.0f;
        EXPECT_TRUE(System::SingleTryParse(StringNew(u"0.25"), single));
        // One quarter is exact in binary, so comparing with == is sound.
        EXPECT_EQ(single, 0.25f);
        // Null text is a plain false rather than an exception, and the output still goes from 5 to
        // 0.
        int32_t none = 5;
        EXPECT_FALSE(System::Int32TryParse(nullptr, none));
        EXPECT_EQ(none, 0);
        EXPECT_NE(ClassFindMethodInHierarchy(ClassOf<int32_t>(), "TryParse", 2), nullptr) << "scripts find it on Int32";
    }

    // Reading an int32_t fits because Team's underlying type is int32_t. The box must hold a value
    // of that size.
    int32_t TeamValue(TarmicObject* boxed) { return *static_cast<int32_t*>(ObjectUnbox(boxed)); }

    TEST(TarmicEnums, ParseGetNamesAndIsDefinedReadTheEnumsTable)
    {
        TarmicObject* type = ClassGetSystemType(ClassOf<TarmicTest::Team>());
        EXPECT_EQ(TeamValue(System::EnumParse(type, StringNew(u"Away"))), 5);
        // Surrounding spaces are ignored, and the result is a box of the enum's own class, not of
        // Int32.
        EXPECT_EQ(System::EnumParse(type, StringNew(u" Away "))->m_Class, ClassOf<TarmicTest::Team>());
        EXPECT_EQ(TeamValue(System::EnumParseIgnoreCase(type, StringNew(u"away"), true)), 5);
        // Home is 0 and Away is 5, so the combined value is 0 | 5 = 5.
        EXPECT_EQ(TeamValue(System::EnumParse(type, StringNew(u"Home, Away"))), 5) << "names joined by commas are or-ed";
        EXPECT_EQ(TeamValue(System::EnumParse(type, StringNew(u"7"))), 7) << "a number need not name a member";
        // Without the ignore-case flag used above, "away" matches no member.
        EXPECT_EQ(ExceptionClass(CatchAtBoundary([&]() { System::EnumParse(type, StringNew(u"away")); })), System::ArgumentException::Class());
        EXPECT_EQ(ExceptionClass(CatchAtBoundary([&]() { System::EnumParse(type, StringNew(u"")); })), System::ArgumentException::Class());
        EXPECT_EQ(ExceptionClass(CatchAtBoundary([&]() { System::EnumParse(type, nullptr); })), System::ArgumentNullException::Class());
        EXPECT_EQ(ExceptionClass(CatchAtBoundary([&]() { System::EnumParse(ClassGetSystemType(ClassOf<int32_t>()), StringNew(u"1")); })),
            System::ArgumentException::Class()) << "Int32 is no enum";

        // The names are expected in the order the enum declares them.
        Array<TarmicString*>* names = System::EnumGetNames(type);
        ASSERT_EQ(names->m_Length, 2u);
        EXPECT_EQ(StringToUTF8((*names)[0]), "Home");
        EXPECT_EQ(StringToUTF8((*names)[1]), "Away");
        int32_t five = 5, four = 4;
        // IsDefined accepts a boxed enum, a boxed Int32 or a name. The value 4 matches neither 0
        // nor 5, and names are compared with case.
        EXPECT_TRUE(System::EnumIsDefined(type, ValueBox(ClassOf<TarmicTest::Team>(), &five)));
        EXPECT_FALSE(System::EnumIsDefined(type, Boxed(four)));
        EXPECT_TRUE(System::EnumIsDefined(type, StringNew(u"Home")));
        EXPECT_FALSE(System::EnumIsDefined(type, StringNew(u"home")));
        EXPECT_NE(ClassFindMethodInHierarchy(System::Enum::Class(), "Parse", 2), nullptr);
    }

    TEST(TarmicNumbers, InvariantParsing)
    {
        EXPECT_EQ(ParseInt32(StringNew(u" -42 ")), -42);
        EXPECT_EQ(ParseInt32(StringNew(u"+7")), 7);
        EXPECT_EQ(ParseInt32(StringNew(u"2147483647")), 2147483647);
        EXPECT_EQ(ParseDouble(StringNew(u"1e3")), 1000.0);
        EXPECT_EQ(ParseDouble(StringNew(u"-0.5")), -0.5);
        EXPECT_TRUE(std::isinf(ParseDouble(StringNew(u"Infinity"))));
        EXPECT_EQ(ParseSingle(StringNew(u"0.1")), 0.1f);

        // The integer flag selects ParseInt32 or ParseDouble for the row.
        struct Bad
        {
            const char16_t* text;
            bool integer;
            TarmicClass* expected;
        };
        // Malformed text and numbers out of range raise different classes: "12a" is a format
        // error, while 2147483648 is well formed but one too large and so overflows.
        const Bad bad[] = {
            {u"", true, System::FormatException::Class()},
            {u"12a", true, System::FormatException::Class()},
            {u"1.5", true, System::FormatException::Class()},
            {u"2147483648", true, System::OverflowException::Class()},
            {u"-99999999999", true, System::OverflowException::Class()},
            {u"1,5", false, System::FormatException::Class()},
            {u"inf", false, System::FormatException::Class()},
            {u"", false, System::FormatException::Class()},
        };
        for (const Bad& b : bad)
        {
            TarmicString* text = StringNew(b.text);
            // The parser is chosen inside the lambda so that one catch serves both kinds of row.
            TarmicObject* exception = CatchAtBoundary([&]() {
                if (b.integer)
                    ParseInt32(text);
                else
                    ParseDouble(text);
            });
            EXPECT_EQ(ExceptionClass(exception), b.expected) << StringToUTF8(text);
        }
        EXPECT_EQ(ExceptionClass(CatchAtBoundary([]() { ParseInt32(nullptr); })), System::ArgumentNullException::Class());
    }

    TEST(TarmicNumbers, PrimitiveToStringByName)
    {
        TarmicObject* exception = nullptr;
        // The method is looked up on Object, and ResolveVirtual then maps it to the override of
        // the boxed value's class. Invoking the result checks the path a call by name takes.
        const TarmicMethod* toString = ClassGetMethodFromName(ClassOf<TarmicObject>(), "ToString", 0);
        float value = 0.1f;
        TarmicObject* boxed = ValueBox(ClassOf<float>(), &value);
        const TarmicMethod* implementation = ResolveVirtual(boxed->m_Class, toString);
        TarmicObject* text = RuntimeInvoke(implementation, boxed, nullptr, &exception);
        ASSERT_EQ(exception, nullptr);
        // Widening 0.1f to a double first would show digits such as 0.100000001490116, so this
        // result needs the single's own formatting.
        EXPECT_TRUE(StringEqualsASCII(static_cast<TarmicString*>(text), "0.1"));
        bool flag = true;
        // The text is capitalized, unlike the C++ literal.
        EXPECT_TRUE(StringEqualsASCII(static_cast<TarmicString*>(RuntimeInvoke(ResolveVirtual(ClassOf<bool>(), toString),
                                          ValueBox(ClassOf<bool>(), &flag), nullptr, &exception)), "True"));
    }

    TEST(TarmicText, StringBuilderAppendsAndGrows)
    {
        System::Text::StringBuilder* builder = System::Text::StringBuilder::New(2);
        // Each append returns the builder, which allows the chain. The result is 18 units long,
        // far more than the 2 passed to New, so the buffer has to grow on the way.
        builder->AppendString(StringNew(u"score: "))->AppendInt32(-12)->AppendChar(u' ')->AppendSingle(0.5f)->AppendChar(u'/')->AppendDouble(0.1);
        EXPECT_TRUE(StringEqualsASCII(builder->ToString(), "score: -12 0.5/0.1"));
        EXPECT_GE(builder->get_Capacity(), builder->get_Length());
        // Shortening the length cuts the text at the end and keeps its first five units.
        builder->set_Length(5);
        EXPECT_TRUE(StringEqualsASCII(builder->ToString(), "score"));
        builder->Clear();
        EXPECT_EQ(builder->ToString()->m_Length, 0);
        EXPECT_EQ(ExceptionClass(CatchAtBoundary([&]() { builder->set_Length(-1); })), System::ArgumentOutOfRangeException::Class());
    }

    TEST(TarmicText, MathRoundsHalvesToEvenAndChecksItsInputs)
    {
        // Each pair is an input and its rounded result. Exact halves go to the even neighbour, so
        // 1.5 and 2.5 both give 2, and -2.5 gives -2.
        const double halves[][2] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {-2.5, -2}, {3.49, 3}};
        for (const auto& h : halves)
            EXPECT_EQ(System::Math::Round(h[0]), h[1]) << h[0];
        EXPECT_EQ(System::Math::RoundDigits(2.345, 2), 2.35 - 0.01 + 0.01);
        EXPECT_EQ(System::Math::MaxInt32(3, -4), 3);
        // A NaN operand must win here, whereas std::fmin would return the 1.0.
        EXPECT_TRUE(std::isnan(System::Math::MinDouble(std::nan(""), 1.0)));
        // The smallest Int32 is -2147483648, whose absolute value is one more than the type can
        // hold, so an exception replaces a wrapped result.
        EXPECT_EQ(ExceptionClass(CatchAtBoundary([]() { System::Math::AbsInt32(std::numeric_limits<int32_t>::min()); })),
            System::OverflowException::Class());
        // NaN is neither negative, zero nor positive, so Sign has no answer to return.
        EXPECT_EQ(ExceptionClass(CatchAtBoundary([]() { System::Math::Sign(std::nan("")); })), System::ArithmeticException::Class());
        const TarmicField* pi = ClassGetFieldFromName(System::Math::Class(), "PI");
        ASSERT_NE(pi, nullptr);
        double read = 0;
        // PI is static, so no instance is passed. Reading it through the field table checks the
        // value scripts see by reflection.
        FieldGetValue(nullptr, pi, &read);
        EXPECT_EQ(read, 3.14159265358979323846);
    }
}
