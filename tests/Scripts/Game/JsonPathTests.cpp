// Path reads over parsed trees: resolution by dotted segments, conversions and their errors, and
// the shuffle.
#include <gtest/gtest.h>

#include <string>

#include "Platform/Tarmic/TarmicException.h"
#include "Platform/Tarmic/TarmicReflection.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Engine/Random.h"
#include "Scripts/Game/Data/JsonCodec.h"
#include "Scripts/Game/Data/JsonPath.h"
#include "tests/Scripts/Game/GameScriptsTestEnvironment.h"

namespace
{
    using Game::JsonCodec;
    using Game::JsonPath;
    using GameTests::S;
    using GameTests::Text;

    TarmicObject* Parse(const char* json)
    {
        TarmicObject* value = JsonCodec::Deserialize(S(json));
        // The flag is checked because a null result can be a correct parse. It is EXPECT since
        // ASSERT returns without a value and would not compile in a function that has to return
        // one.
        EXPECT_TRUE(JsonCodec::LastParseSucceeded()) << json;
        return value;
    }

    // The class name of what the call raised, or "" when it raised nothing.
    template<class F>
    std::string Raised(F&& call)
    {
        try
        {
            call();
        }
        catch (const Tarmic::ScriptException& exception)
        {
            return Tarmic::ClassGetFullName(exception.Object()->m_Class);
        }
        return "";
    }
}

TEST(JsonPathTests, PathsResolveThroughTablesListsAndDottedKeys)
{
    struct HasCase
    {
        const char* json;
        const char* path;
        bool resolves;
    };
    // A key may itself contain dots, so one key can take up several segments of the path: in
    // a.b.c.d, "a" leads to a table that has no key "b" but does have "b.c", and "d" is read from
    // there. A step into a number or null answers false without raising.
    const HasCase cases[] = {
        { R"({"a.b":1})", "a.b", true },
        { R"({"a":{"b":1}})", "a.b", true },
        { R"({"a":1})", "a.b", false },
        { R"({"a":null})", "a.b", false },
        { R"({"a":{"b.c":{"d":2}}})", "a.b.c.d", true },
        { R"({"list":[5,6]})", "list.1", true },
        { R"({"a":1})", "b", false },
        { R"({"":1})", "", true },
    };
    for (const HasCase& item : cases)
        EXPECT_EQ(JsonPath::Has(Parse(item.json), S(item.path)), item.resolves) << item.json << " " << item.path;

    TarmicObject* root = Parse(R"({"list":[5,6],"t":{"x":"y"},"f":true,"n":null})");
    EXPECT_EQ(JsonPath::GetInt(root, S("list.1")), 6);
    EXPECT_EQ(JsonPath::GetList(root, S("list"))->get_Count(), 2);
    EXPECT_EQ(Text(JsonPath::GetText(root, S("t.x"))), "y");
    EXPECT_EQ(JsonPath::GetTable(root, S("t"))->get_Count(), 1);
    EXPECT_TRUE(JsonPath::GetBoolean(root, S("f")));
    EXPECT_EQ(JsonPath::GetText(root, S("n")), nullptr) << "null is a text's value";
}

TEST(JsonPathTests, NumbersRoundHalvesToEvenAndNarrowToFloats)
{
    // 2.5 and -2.5 going to 2 and -2 rules out rounding halves away from zero, 3.5 going to 4
    // rules out rounding them toward zero, and 2.6 going to 3 rules out truncation.
    TarmicObject* root = Parse(R"({"a":2.5,"b":3.5,"c":-2.5,"d":2.6,"e":0.1})");
    EXPECT_EQ(JsonPath::GetInt(root, S("a")), 2);
    EXPECT_EQ(JsonPath::GetInt(root, S("b")), 4);
    EXPECT_EQ(JsonPath::GetInt(root, S("c")), -2);
    EXPECT_EQ(JsonPath::GetInt(root, S("d")), 3);
    EXPECT_EQ(JsonPath::GetFloat(root, S("e")), 0.1f);
}

TEST(JsonPathTests, BadPathsAndKindsRaiseTheirErrors)
{
    TarmicObject* root = Parse(R"({"list":[5,6],"a":1,"s":"x","n":null,"big":1e12})");
    struct ErrorCase
    {
        const char* what;
        // Held as a string because Raised returns one by value. The calls run while the array is
        // being filled, before the loop starts.
        std::string raised;
        const char* expected;
    };
    // Has answers false for a missing key but raises for a list segment that is not a number or is
    // negative. The value of "big", 1e12, lies past the int limit of 2147483647 and raises instead
    // of wrapping.
    const ErrorCase cases[] = {
        { "unresolved", Raised([&] { JsonPath::GetInt(root, S("missing")); }), "System.ArgumentException" },
        { "past a number", Raised([&] { JsonPath::GetInt(root, S("a.b")); }), "System.ArgumentException" },
        { "index not a number", Raised([&] { JsonPath::Has(root, S("list.x")); }), "System.FormatException" },
        { "index out of range", Raised([&] { JsonPath::GetInt(root, S("list.2")); }), "System.ArgumentOutOfRangeException" },
        { "negative index", Raised([&] { JsonPath::Has(root, S("list.-1")); }), "System.ArgumentOutOfRangeException" },
        { "text as int", Raised([&] { JsonPath::GetInt(root, S("s")); }), "System.InvalidCastException" },
        { "null as int", Raised([&] { JsonPath::GetInt(root, S("n")); }), "System.InvalidCastException" },
        { "number as text", Raised([&] { JsonPath::GetText(root, S("a")); }), "System.InvalidCastException" },
        { "list as table", Raised([&] { JsonPath::GetTable(root, S("list")); }), "System.InvalidCastException" },
        { "too big for an int", Raised([&] { JsonPath::GetInt(root, S("big")); }), "System.OverflowException" },
    };
    for (const ErrorCase& item : cases)
        EXPECT_EQ(item.raised, item.expected) << item.what;

    try
    {
        // Raised keeps only the class name, so checking the message takes a try of its own. The
        // message has to quote the whole path, not just the segment that failed.
        JsonPath::GetInt(root, S("no.such.path"));
        ADD_FAILURE() << "an unresolved path raises";
    }
    catch (const Tarmic::ScriptException& exception)
    {
        EXPECT_NE(Text(Tarmic::ExceptionGetMessage(exception.Object())).find("no.such.path"), std::string::npos);
    }
}

TEST(JsonPathTests, ShuffleLeavesNoElementInPlace)
{
    for (int seed = 0; seed < 20; ++seed)
    {
        OrvixEngine::Random::set_seed(seed);
        System::Collections::ArrayList* list = JsonCodec::DeserializeList(S("[0,1,2,3,4,5,6]"));
        ASSERT_NE(list, nullptr);
        JsonPath::Shuffle(list);
        ASSERT_EQ(list->get_Count(), 7);
        int sum = 0;
        for (int32_t i = 0; i < 7; ++i)
        {
            // The list itself is the root, so the path is a bare index such as "3". Each value
            // began at the index equal to it, which makes value != i the sign that it moved.
            const int value = JsonPath::GetInt(list, S(std::to_string(i).c_str()));
            EXPECT_NE(value, i) << "seed " << seed;
            sum += value;
        }
        // 0 + 1 + 2 + 3 + 4 + 5 + 6 is 21, so losing one element to a second copy of another would
        // change the sum.
        EXPECT_EQ(sum, 21) << "a permutation";
    }
}
