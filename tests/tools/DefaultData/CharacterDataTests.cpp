// The character catalog's data file as the builder checks it: the shipped file passes, and each
// kind of mistake is named with the file, the line and the field.
#include <gtest/gtest.h>

#include <string>

#include "tests/Support/LogCapture.h"
#include "tools/DefaultData/Game/CharacterData.h"
#include "tools/DefaultData/Game/GameDataFile.h"

namespace
{
    const char* const kGoodCatalogStart = R"({"characters": [
  {"name": "Rookie", "team": "T", "position": "P", "number": "7", "motto": "M", "hometown": "H",
   "displayName": "Rookie", "skin": "skater_blue", "portrait": "Portraits/Rookie", "look": "Starter", "kind": "Sprinter", "unlocked": true},
)";

    // Closes the array and the object after the second character, so the text passed in must be
    // one complete object without a trailing comma.
    std::string Catalog(const std::string& second)
    {
        return std::string(kGoodCatalogStart) + second + "\n]}";
    }

    struct BadCharacter
    {
        // Shown in the failure trace to tell which case broke.
        const char* what;
        const char* character;
        const char* message;
    };

    // The second character starts on line 4.
    const BadCharacter kBadCharacters[] = {
        { "a missing portrait", R"(  {"name": "B", "team": "T", "position": "P", "number": "1", "motto": "M", "hometown": "H",
   "displayName": "B", "skin": "skater_red", "portrait": "Portraits/Nobody", "look": "Starter", "kind": "Booster"})",
            "bad.json:5: characters/1/portrait: \"Portraits/Nobody\" is not one of the builder's portraits" },
        { "a wrong type", R"(  {"name": "B", "team": "T", "position": "P", "number": 1, "motto": "M", "hometown": "H",
   "displayName": "B", "look": "Starter", "kind": "Booster"})",
            "bad.json:4: characters/1/number: must be a string, not number" },
        { "an unknown kind", R"(  {"name": "B", "team": "T", "position": "P", "number": "1", "motto": "M", "hometown": "H",
   "displayName": "B", "look": "Starter", "kind": "Juggler"})",
            "bad.json:5: characters/1/kind: \"Juggler\" is not a member of CharacterKind" },
        { "an unknown field", R"(  {"name": "B", "team": "T", "position": "P", "number": "1", "motto": "M", "hometown": "H",
   "displayName": "B", "look": "Starter", "kind": "Booster", "colour": "red"})",
            "bad.json:5: characters/1/colour: is not a field here" },
        { "a duplicate name", R"(  {"name": "Rookie", "team": "T", "position": "P", "number": "1", "motto": "M", "hometown": "H",
   "displayName": "Second", "look": "Starter", "kind": "Booster"})",
            "bad.json:4: characters/1/name: \"Rookie\" names a character twice" },
        { "a missing field", R"(  {"name": "B", "team": "T", "position": "P", "number": "1", "motto": "M", "hometown": "H",
   "look": "Starter", "kind": "Booster"})",
            "bad.json:4: characters/1/displayName: is missing" },
    };

    TEST(CharacterDataTests, EveryMistakeIsNamedWithItsFileLineAndField)
    {
        for (const BadCharacter& bad : kBadCharacters)
        {
            SCOPED_TRACE(bad.what);
            // A new capture for each case, so a message logged by an earlier one cannot satisfy
            // this one.
            LogCapture log;
            GameDataFile file;
            // The mistakes are in the content, not the JSON syntax, so parsing has to succeed
            // before the check can refuse the table. The name given here is the one the messages
            // begin with.
            ASSERT_TRUE(file.Parse("bad.json", Catalog(bad.character)));
            EXPECT_FALSE(CheckCharacterTable(file));
            EXPECT_TRUE(log.Contains(bad.message)) << log.Problems();
        }
    }

    TEST(CharacterDataTests, TheGamesCatalogPassesAndIsWrittenAsItsFileReads)
    {
        // Created before the load so that it also catches problems logged while loading and while
        // reading the table; the last expectation relies on this.
        LogCapture log;
        GameDataFile file;
        ASSERT_TRUE(file.Load(GetCharacterDataPath()));
        EXPECT_TRUE(CheckCharacterTable(file)) << log.Problems();
        const std::string table = ReadCharacterTable();
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix test.
        EXPECT_EQ(table.rfind("{\"characters\": [", 0), 0u);
        EXPECT_EQ(table.back(), '}');
        // Stricter than the check's result: a problem logged at any step fails the test, even if
        // the check returned true.
        EXPECT_TRUE(log.Problems().empty()) << log.Problems();
    }
}
