// The localization's own rules apart from the resources: composite formatting, which JSON texts
// make a table, and lookups that fall back to the key.
#include <gtest/gtest.h>

#include <string>

#include "Platform/Tarmic/ClassLibrary/SystemException.h"
#include "Platform/Tarmic/TarmicArray.h"
#include "Platform/Tarmic/TarmicException.h"
#include "Platform/Tarmic/TarmicReflection.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Game/Localization/Localization.h"
#include "tests/Scripts/Game/GameScriptsTestEnvironment.h"
#include "tests/Support/LogCapture.h"

namespace
{
    using Game::Localization;
    using GameTests::S;
    using GameTests::Text;

    // The type argument picks the script class of the box, so callers spell it out:
    // Box<int32_t>(7) is an integer, which the D2 format needs, and Box<double>(1234.5) is a
    // floating-point number.
    template<class T>
    TarmicObject* Box(T value)
    {
        return Tarmic::ValueBox(Tarmic::ClassOf<T>(), &value);
    }

    // Keeps the order of the list, so the value at position i is the one a placeholder {i} takes.
    // Null entries are allowed and stay null.
    Tarmic::Array<TarmicObject*>* Arguments(std::initializer_list<TarmicObject*> values)
    {
        Tarmic::Array<TarmicObject*>* array = Tarmic::Array<TarmicObject*>::New(static_cast<uint32_t>(values.size()));
        uint32_t i = 0;
        for (TarmicObject* value : values)
            array->Data()[i++] = value;
        return array;
    }
}

TEST(LocalizationTests, CompositeFormattingFillsItemsByIndexWithAlignment)
{
    struct Case
    {
        const char* format;
        const char* expected;
    };
    // The arguments are the same for every case: 0 is the text "On", 1 is the integer 7, 2 is null
    // and 3 is 1234.5. A positive width pads on the left and a negative one on the right, so {0,4}
    // puts two spaces before "On" and {0,-4} puts them after it. In {3,9:F0} the number is
    // formatted first, to "1234", and then padded with five spaces to nine characters.
    const Case cases[] = {
        { "Sound: {0}", "Sound: On" },
        { "{1} and {0}", "7 and On" },
        { "{0}{0}", "OnOn" },
        { "[{0,4}]", "[  On]" },
        { "[{0,-4}]", "[On  ]" },
        { "[{1 , 3 }]", "[  7]" },
        { "{{0}} {{", "{0} {" },
        { "}}", "}" },
        // The format part is the argument's own: numbers take their formats, texts ignore theirs.
        { "{1:000}", "007" },
        { "{1:D2} / {3:N1}", "07 / 1,234.5" },
        { "[{3,9:F0}]", "[     1234]" },
        { "{0:X}", "On" },
        { "{2}", "" },
        { "no items", "no items" },
        { "é {0} ü", "é On ü" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(Text(Localization::Format(S(c.format), Arguments({ S("On"), Box<int32_t>(7), nullptr, Box<double>(1234.5) }))), c.expected) << c.format;
}

TEST(LocalizationTests, ABadItemOrAMissingArgumentIsAFormatException)
{
    // "{0}" has no argument at all; the others have one.
    for (const char* format : { "{0}", "{1} {0}", "{", "}", "{a}", "{0", "{0,}", "{0,x}", "{-1}", "{0:{}", "{99999999999}", "{ 0}" })
    {
        // With the single argument, "{1} {0}" fails on index 1. The rest are malformed: an
        // unclosed or stray brace, an index or width that is no number, or an index too large for
        // 32 bits. In "{ 0}" the space stands before the index, while the spaces after it in "{1 ,
        // 3 }" are accepted above.
        try
        {
            Localization::Format(S(format), std::string(format) == "{0}" ? Arguments({}) : Arguments({ S("only") }));
            // Reached only when Format returned, which is a failure for each of these texts.
            ADD_FAILURE() << format << " formatted";
        }
        catch (const Tarmic::ScriptException& failure)
        {
            // Script exceptions all arrive as one C++ type, so the script object inside is asked
            // for its class.
            EXPECT_TRUE(Tarmic::ObjectIsInstanceOf(failure.Object(), Tarmic::ClassOf<System::FormatException>())) << format;
        }
    }
    // A null format also throws, but this check leaves open which exception it is.
    EXPECT_THROW(Localization::Format(nullptr, Arguments({})), Tarmic::ScriptException);
    // A null argument list is one without arguments.
    EXPECT_EQ(Text(Localization::Format(S("plain"), nullptr)), "plain");
}

TEST(LocalizationTests, OnlyATopLevelObjectIsATableAndOtherTextsAreLogged)
{
    // Only top-level entries count, so the nested object is one of the four and its "x" is not
    // added. Values other than texts do not stop the object from being a table.
    System::Collections::Hashtable* table = Localization::ReadTable(S(R"({"a":"A","n":3,"t":true,"nested":{"x":1}})"));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->get_Count(), 4);
    for (const char* json : { "[1,2]", "\"text\"", "3", "", "{\"a\":", "null" })
    {
        // A new capture for each text, so exactly one message must come from that text alone.
        // "[1,2]", "3" and "null" are valid JSON and are still refused, because they are not
        // objects.
        LogCapture log;
        EXPECT_EQ(Localization::ReadTable(S(json)), nullptr) << json;
        EXPECT_EQ(log.Count("Localization: the string table"), 1) << json;
    }
}

TEST(LocalizationTests, WithoutAnyTableEveryLookupAnswersItsKey)
{
    // No resources here: neither the language's table nor the fallback loads.
    Localization::s_Instance = nullptr;
    // The instance was cleared just before, so the first lookup has to try to load a table and
    // cope with finding none.
    for (const char* key : { "menu.on", "", "a key with spaces" })
        EXPECT_EQ(Text(Localization::GetLocalizedString(S(key))), key);
    EXPECT_EQ(Text(Localization::GetLocalizedString(nullptr)), "");
    EXPECT_EQ(Localization::SystemLanguageName(10), std::string("English"));
    // Numbers without a language name, negative or far too large ones included, answer "Unknown"
    // instead of failing.
    EXPECT_EQ(Localization::SystemLanguageName(42), std::string("Unknown"));
    EXPECT_EQ(Localization::SystemLanguageName(-3), std::string("Unknown"));
    EXPECT_EQ(Localization::SystemLanguageName(400), std::string("Unknown"));
}
