// The JSON codec: what it reads (well-formed and lenient text, and every failure with its position)
// and what it writes, and round trips of generated trees.
#include <gtest/gtest.h>

#include <clocale>
#include <random>
#include <string>

#include "Platform/Tarmic/ClassLibrary/Collections.h"
#include "Platform/Tarmic/ClassLibrary/NonGenericCollections.h"
#include "Platform/Tarmic/TarmicArray.h"
#include "Platform/Tarmic/TarmicReflection.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Game/Data/JsonCodec.h"
#include "Scripts/Game/Data/SaveData.h"
#include "tests/Scripts/Game/GameScriptsTestEnvironment.h"

namespace
{
    using Game::JsonCodec;
    using GameTests::S;
    using GameTests::Text;
    using System::Collections::ArrayList;
    using System::Collections::Hashtable;

    // The parse written back compactly, or "<null>".
    std::string Reparse(const char* json)
    {
        // Null comes back both for the text "null" and for a failed parse, so "<null>" alone does
        // not tell them apart; the caller has to ask for the error position, which is -1 for the
        // first and 0 or more for the second.
        TarmicObject* value = JsonCodec::Deserialize(S(json));
        return value == nullptr ? std::string("<null>") : Text(JsonCodec::Serialize(value));
    }

    TarmicObject* Box(double value) { return Tarmic::ValueBox(Tarmic::ClassOf<double>(), &value); }

    struct ParseCase
    {
        const char* json;
        const char* written; // the parse written back; "<null>" for null
        int32_t errorPosition;
    };

    // A position marks where the failing token starts, not where reading gave up: "1.2.3" fails at
    // 0 and an unclosed string at its opening quote. A missing colon is reported at the character
    // found in its place, as in {"a" 1}, where that is the 1 at index 5. Text that runs out inside
    // a container fails at its length: {"a":[1,2 has nine characters and fails at 9.
    const ParseCase kParseCases[] = {
        // Well-formed text.
        { R"({"a":1,"b":[true,false,null],"c":"x"})", R"({"a":1,"b":[true,false,null],"c":"x"})", -1 },
        { " \t\r\n[ 1 ]", "[1]", -1 },
        { "null", "<null>", -1 },
        { "-0.25e2", "-25", -1 },
        // A key given twice keeps the value read last.
        { R"({"a":1,"a":2})", R"({"a":2})", -1 },
        // Commas are optional, repeated and leading ones skipped.
        { "[1 2 ,, 3,]", "[1,2,3]", -1 },
        { R"({,"a":1})", R"({"a":1})", -1 },
        // The words need no separator; text after the first value is ignored.
        { "truex", "true", -1 },
        { "12 34", "12", -1 },
        { R"("a\qb")", R"("ab")", -1 },
        { "1.5", "1.5", -1 },
        // Failures, each at its position.
        { "", "<null>", 0 },
        { "   ", "<null>", 3 },
        { "nul", "<null>", 0 },
        { "True", "<null>", 0 },
        { "}", "<null>", 0 },
        { " :", "<null>", 1 },
        { "-", "<null>", 0 },
        { "[1, -]", "<null>", 4 },
        { "1.2.3", "<null>", 0 },
        { "1e", "<null>", 0 },
        // Past the double range nothing can be kept; below it the value is zero.
        { "[2.e533]", "<null>", 1 },
        { "1e-999", "0", -1 },
        // A nested container that fails fails the whole parse: c is never silently lost.
        { R"({"a":{"b" 1},"c":2})", "<null>", 10 },
        { R"({"a":[1,2)", "<null>", 9 },
        { R"([{"a":1.2.3}])", "<null>", 6 },
        { R"({"a" 1})", "<null>", 5 },
        { "{a:1}", "<null>", 1 },
        { R"("abc)", "<null>", 0 },
        { R"(["a\)", "<null>", 1 },
        { R"("\u00e)", "<null>", 1 },
        { R"("\uzzzz")", "<null>", 1 },
        // A lone surrogate half reads as that unit, as the writer writes it.
        { R"("x\ud800")", R"("x\ud800")", -1 },
        { R"("\ude00\ud83d")", R"("\ude00\ud83d")", -1 },
    };
}

TEST(JsonCodecTests, ParsesAndFailsAsTheTableSays)
{
    for (const ParseCase& item : kParseCases)
    {
        // Reparse has to run first, since the two queries below describe the latest parse. EXPECT
        // lets the remaining rows run after a bad one, and the streamed text tells which row it
        // was.
        EXPECT_EQ(Reparse(item.json), item.written) << item.json;
        EXPECT_EQ(JsonCodec::LastErrorPosition(), item.errorPosition) << item.json;
        EXPECT_EQ(JsonCodec::LastParseSucceeded(), item.errorPosition == -1) << item.json;
    }
}

TEST(JsonCodecTests, EscapesDecodeToTheirCharactersAndPairsJoin)
{
    TarmicObject* value = JsonCodec::Deserialize(S(R"("caf\u00e9 \ud83d\ude00 \/\b\f\n\r\t\"\\")"));
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(Text(static_cast<TarmicString*>(value)), "caf\xC3\xA9 \xF0\x9F\x98\x80 /\b\f\n\r\t\"\\");

    // What the writer writes for é reads back as é.
    TarmicString* written = JsonCodec::Serialize(S("\xC3\xA9/"));
    EXPECT_EQ(Text(written), R"("\u00e9/")");
    EXPECT_EQ(Text(static_cast<TarmicString*>(JsonCodec::Deserialize(written))), "\xC3\xA9/");
}

TEST(JsonCodecTests, NestingPastSixtyFourLevelsFails)
{
    const std::string deepest = std::string(64, '[') + std::string(64, ']');
    EXPECT_NE(JsonCodec::Deserialize(S(deepest.c_str())), nullptr);
    EXPECT_TRUE(JsonCodec::LastParseSucceeded());
    // The 65th container, the 25th table, opens at 40 + 24 * 5.
    std::string tooDeep(40, '[');
    // Each round adds five characters and one level, and lists and tables count against the same
    // limit. The text is left unclosed at 165 characters, so an answer of 160 shows that the depth
    // was refused before the text ran out.
    for (int i = 0; i < 25; ++i)
        tooDeep += "{\"a\":";
    EXPECT_EQ(JsonCodec::Deserialize(S(tooDeep.c_str())), nullptr);
    EXPECT_EQ(JsonCodec::LastErrorPosition(), 160);
    // A hundred thousand levels neither raise nor overflow the stack.
    const std::string hostile(100000, '[');
    EXPECT_EQ(JsonCodec::Deserialize(S(hostile.c_str())), nullptr);
    EXPECT_FALSE(JsonCodec::LastParseSucceeded());
}

TEST(JsonCodecTests, NumbersReadTheSameUnderACommaDecimalLocale)
{
    const char* const locales[] = { "de_DE.UTF-8", "fr_FR.UTF-8", "de_DE", "fr_FR" };
    // A null name only asks for the current locale. The returned pointer may refer to storage that
    // a later setlocale overwrites, so the name is copied before the loop changes anything.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    for (const char* name : locales)
        if (std::setlocale(LC_ALL, name) != nullptr)
            break;
    TarmicObject* value = JsonCodec::Deserialize(S("1.5"));
    // Restored before the first ASSERT, which returns from the test when it fails and would leave
    // the changed locale to the tests that follow.
    std::setlocale(LC_ALL, previous.c_str());
    ASSERT_NE(value, nullptr);
    ASSERT_EQ(value->m_Class, Tarmic::ClassOf<double>());
    EXPECT_EQ(*static_cast<double*>(Tarmic::ObjectUnbox(value)), 1.5);
}

TEST(JsonCodecTests, TheErrorExcerptCutsAroundTheError)
{
    JsonCodec::Deserialize(S("[1]"));
    EXPECT_EQ(Text(JsonCodec::LastErrorExcerpt()), "");
    // Thirty characters failing at position 2: characters 0 to 17.
    const char* input = "[1:abcdefghijklmnopqrstuvwxyz";
    ASSERT_EQ(std::string(input).size(), 29u);
    // Thirty characters are more than the excerpt takes, so both limits show: the start of the
    // text stops the cut on the left, and on the right it ends 15 characters past the error, at
    // index 17 of 29.
    const std::string thirty = std::string(input) + "!";
    EXPECT_EQ(JsonCodec::Deserialize(S(thirty.c_str())), nullptr);
    ASSERT_EQ(JsonCodec::LastErrorPosition(), 2);
    EXPECT_EQ(Text(JsonCodec::LastErrorExcerpt()), thirty.substr(0, 18));
    // A null text keeps the failure but leaves nothing to cut from.
    EXPECT_EQ(JsonCodec::Deserialize(nullptr), nullptr);
    // The 2 is left over from the parse above, so this check depends on that order.
    EXPECT_EQ(JsonCodec::LastErrorPosition(), 2);
    EXPECT_EQ(Text(JsonCodec::LastErrorExcerpt()), "");
}

TEST(JsonCodecTests, WritesNumbersOfEveryWidthInTheGeneralFormat)
{
    struct NumberCase
    {
        double value;
        const char* written;
    };
    // Numbers keep 15 significant digits. 123456789012345 has just 15 and stays plain, while 1e15
    // would need 16 and switches to an exponent; 1/3 is cut to fifteen threes.
    const NumberCase cases[] = { { 0.1, "0.1" }, { 1e15, "1E+15" }, { 100.0, "100" }, { 123456789012345.0, "123456789012345" },
        { 0.0001, "0.0001" }, { -2.5, "-2.5" }, { 1.0 / 3.0, "0.333333333333333" } };
    for (const NumberCase& item : cases)
        EXPECT_EQ(Text(JsonCodec::Serialize(Box(item.value))), item.written) << item.value;

    // Larger than a signed 32-bit integer can hold (2147483647), so narrowing on the way to the
    // text would show.
    const int64_t wide = 4000000000LL;
    const float single = 0.1f;
    const uint8_t byte = 7;
    const char16_t letter = u'q';
    EXPECT_EQ(Text(JsonCodec::Serialize(Tarmic::ValueBox(Tarmic::ClassOf<int64_t>(), &wide))), "4000000000");
    EXPECT_EQ(Text(JsonCodec::Serialize(Tarmic::ValueBox(Tarmic::ClassOf<uint8_t>(), &byte))), "7");
    // A single is widened, not reformatted: its double value has more digits.
    EXPECT_EQ(Text(JsonCodec::Serialize(Tarmic::ValueBox(Tarmic::ClassOf<float>(), &single))), "0.100000001490116");
    EXPECT_EQ(Text(JsonCodec::Serialize(Tarmic::ValueBox(Tarmic::ClassOf<char16_t>(), &letter))), R"("q")");
}

TEST(JsonCodecTests, WritesArraysTextTablesAndRefusesOtherKinds)
{
    Tarmic::Array<int32_t>* numbers = Tarmic::Array<int32_t>::New(2);
    numbers->Data()[0] = 4;
    numbers->Data()[1] = -5;
    EXPECT_EQ(Text(JsonCodec::Serialize(numbers)), "[4,-5]");

    using TextTable = System::Collections::Generic::Dictionary<TarmicString*, TarmicString*>;
    TextTable* texts = TextTable::New();
    texts->Add(S("k"), S("v\n"));
    texts->Add(S("gone"), S("x"));
    texts->Remove(S("gone"));
    texts->Add(S("none"), nullptr);
    EXPECT_EQ(Text(JsonCodec::Serialize(texts)), R"({"k":"v\n","none":null})");

    ArrayList* list = ArrayList::New();
    list->Add(Box(1.0));
    // The first element can be written, so the refusal concerns one element of the list; the
    // result is then null as a whole, not the text of the part that could be written.
    list->Add(Game::SaveData::Instance());
    EXPECT_EQ(JsonCodec::Serialize(list), nullptr) << "an object the writer cannot write";

    System::Text::StringBuilder* builder = System::Text::StringBuilder::New(16);
    // Text can be written by Serialize but is not a container, so it is refused here and nothing
    // is appended. The same builder then takes the table, where any leftover would show.
    EXPECT_FALSE(JsonCodec::SerializeContainer(S("text"), builder));
    EXPECT_EQ(builder->get_Length(), 0);
    Hashtable* table = Hashtable::New();
    table->set_Item(S("a"), Box(1.0));
    EXPECT_TRUE(JsonCodec::SerializeContainer(table, builder));
    EXPECT_EQ(Text(builder->ToString()), R"({"a":1})");
}

namespace
{
    // A random tree of every kind the parser makes, with texts that need escapes.
    TarmicObject* RandomTree(std::mt19937& random, int depth)
    {
        // Past depth 3 only the four leaf kinds are drawn, so containers sit at depths 0 to 3 and
        // the recursion ends at depth 4, far under the parser's limit of 64 levels.
        const int kind = static_cast<int>(random() % (depth > 3 ? 4 : 6));
        switch (kind)
        {
            case 0: return nullptr;
            case 1:
            {
                const bool value = (random() & 1) != 0;
                return Tarmic::ValueBox(Tarmic::ClassOf<bool>(), &value);
            }
            case 2:
            {
                // A signed 32-bit integer scaled by a power of two from -30 to 9 gives fractions
                // as well as magnitudes up to 2^40. Such a value can need more than 15 digits, as
                // 2^-30 does, so the written text may round it.
                const double value = std::ldexp(static_cast<double>(static_cast<int32_t>(random())), static_cast<int>(random() % 40) - 30);
                return Box(value);
            }
            case 3:
            {
                std::u16string text;
                const int length = static_cast<int>(random() % 8);
                for (int i = 0; i < length; ++i)
                {
                    const char16_t pool[] = { u'a', u'"', u'\\', u'/', u'\n', u'\x01', u'\x7f', u'\u00e9', u'\u4e2d' };
                    text.push_back(pool[random() % (sizeof(pool) / sizeof(pool[0]))]);
                }
                // The emoji is two 16-bit units, added as a whole pair, so no lone half comes up
                // in these trees. The length passed below counts units, not characters.
                if (random() % 4 == 0)
                    text += u"\U0001F600";
                return Tarmic::StringNewUTF16(reinterpret_cast<const uint16_t*>(text.data()), static_cast<int32_t>(text.size()));
            }
            case 4:
            {
                ArrayList* list = ArrayList::New();
                const int count = static_cast<int>(random() % 4);
                for (int i = 0; i < count; ++i)
                    list->Add(RandomTree(random, depth + 1));
                return list;
            }
            default:
            {
                Hashtable* table = Hashtable::New();
                const int count = static_cast<int>(random() % 4);
                // With ten possible names a key can be drawn twice for one table; set_Item then
                // replaces the earlier value. The quote in each name makes the writer escape keys
                // too.
                for (int i = 0; i < count; ++i)
                    table->set_Item(S(("k" + std::to_string(random() % 10) + ".\"").c_str()), RandomTree(random, depth + 1));
                return table;
            }
        }
    }
}

TEST(JsonCodecTests, GeneratedTreesSurviveARoundTrip)
{
    std::mt19937 random(20261217);
    for (int i = 0; i < 300; ++i)
    {
        TarmicObject* tree = RandomTree(random, 0);
        TarmicString* written = JsonCodec::Serialize(tree);
        ASSERT_NE(written, nullptr);
        TarmicObject* read = JsonCodec::Deserialize(written);
        // The flag is asked instead of the pointer because a null tree is written as "null" and
        // reads back as null without any failure.
        ASSERT_TRUE(JsonCodec::LastParseSucceeded()) << Text(written);
        // Two writings are compared, not two trees, since the first may round a number to 15
        // digits; reading and writing it again then gives the same digits. The match also requires
        // tables to list their keys in the same order after the trip.
        EXPECT_EQ(Text(JsonCodec::Serialize(read)), Text(written));
    }
}

// Any text, of any 16-bit units (lone surrogate halves, halves out of order, controls, quotes), is
// written in a form that reads back as the same units.
TEST(JsonCodecTests, AnyTextReadsBackAsWritten)
{
    std::mt19937 random(153);
    // Drawn from the whole 16-bit range, a unit is a surrogate half once in 32 draws on average,
    // so about half the draws come from this pool, where 7 of the 17 units are halves, including
    // both ends of the high and low ranges.
    const char16_t pool[] = { u'a', u'"', u'\\', u'/', u'\n', 0x01, 0x7f, 0xe9, 0xd83d, 0xde00, 0xdefb, 0xd800, 0xdbff, 0xdc00, 0xdfff, 0xfffd, 0xffff };
    for (int i = 0; i < 2000; ++i)
    {
        std::u16string text;
        const int length = static_cast<int>(random() % 12);
        for (int c = 0; c < length; ++c)
            text.push_back(random() % 2 == 0 ? pool[random() % (sizeof(pool) / sizeof(pool[0]))] : static_cast<char16_t>(random() & 0xFFFF));
        TarmicString* original = Tarmic::StringNewUTF16(reinterpret_cast<const uint16_t*>(text.data()), static_cast<int32_t>(text.size()));
        TarmicString* written = JsonCodec::Serialize(original);
        ASSERT_NE(written, nullptr);
        TarmicObject* read = JsonCodec::Deserialize(written);
        ASSERT_TRUE(JsonCodec::LastParseSucceeded()) << Text(written);
        ASSERT_NE(read, nullptr) << Text(written);
        const TarmicString* back = static_cast<TarmicString*>(read);
        // Units are compared directly because a lone half has no valid UTF-8 form. The explicit
        // lengths keep a zero unit, which the random draws can produce, from ending the text
        // early.
        ASSERT_EQ(std::u16string(reinterpret_cast<const char16_t*>(back->Chars()), static_cast<size_t>(back->Length())), text) << Text(written);
    }
    // The fuzzer's text: a lone low half written as its escape reads back.
    TarmicObject* found = JsonCodec::Deserialize(S(R"("5ud8lis6d\udefb\ufffdA\ufffd\n")"));
    ASSERT_TRUE(JsonCodec::LastParseSucceeded());
    EXPECT_EQ(Text(JsonCodec::Serialize(found)), R"("5ud8lis6d\udefb\ufffdA\ufffd\n")");
}

TEST(JsonCodecTests, TypedEntryPointsReturnOnlyTheirKind)
{
    // Text that parses well but holds another kind also gives null, so a null from these two does
    // not by itself mean a failed parse.
    EXPECT_NE(JsonCodec::DeserializeTable(S(R"({"a":1})")), nullptr);
    EXPECT_EQ(JsonCodec::DeserializeTable(S("[1]")), nullptr);
    EXPECT_NE(JsonCodec::DeserializeList(S("[1]")), nullptr);
    EXPECT_EQ(JsonCodec::DeserializeList(S(R"({"a":1})")), nullptr);
    EXPECT_EQ(JsonCodec::DeserializeList(S("3")), nullptr);
}
