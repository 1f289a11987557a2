// The game's text tables as the builder checks them: the shipped files pass and are written as they
// read, and each kind of mistake names the file, the line and the key.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Scripts/Game/GameTexts.h"
#include "tests/Support/LogCapture.h"
#include "tools/DefaultData/Game/GameDataFile.h"
#include "tools/DefaultData/Game/StringTableData.h"

namespace
{
    // Three kinds of entry the cases need: a text with a format argument, a plain one, and a key
    // that is its own text, which the line table can refer to.
    const char* const kFallback = R"({
  "menu.sound": "Sound: {0}",
  "menu.on": "On",
  "Swipe early.": "Swipe early."
})";

    // Chooses which of the three checks a row of the table goes through.
    enum class Table
    {
        Language,
        Lines,
        Settings
    };

    struct BadTable
    {
        const char* what;
        Table table;
        const char* text;
        const char* message;
    };

    // Language rows are compared with kFallback, so apart from their mistake they must give all
    // three of its keys and keep {0} in menu.sound. A missing key has no line of its own; its row
    // expects a line of the object that lacks it.
    const BadTable kBadTables[] = {
        { "a text that is no string", Table::Language, "{\n  \"menu.sound\": \"Ton: {0}\",\n  \"menu.on\": 1,\n  \"Swipe early.\": \"Früh\"\n}",
            "bad.json:3: menu.on: must be a string, not number" },
        { "a key the fallback lacks", Table::Language, "{\n  \"menu.sound\": \"Ton: {0}\",\n  \"menu.on\": \"An\",\n  \"menu.of\": \"Aus\",\n  \"Swipe early.\": \"Früh\"\n}",
            "bad.json:4: menu.of: is not a key of the fallback table English.json" },
        { "a missing key", Table::Language, "{\n  \"menu.sound\": \"Ton: {0}\",\n  \"Swipe early.\": \"Früh\"\n}",
            "bad.json:2: menu.on: is missing: the fallback table English.json has a text for it" },
        { "a lost format argument", Table::Language, "{\n  \"menu.sound\": \"Ton: {1}\",\n  \"menu.on\": \"An\",\n  \"Swipe early.\": \"Früh\"\n}",
            "bad.json:2: menu.sound: takes the format arguments {1} where the fallback's text takes {0}" },
        { "a key twice", Table::Language, "{\n  \"menu.sound\": \"Ton: {0}\",\n  \"menu.on\": \"An\",\n  \"menu.on\": \"Ein\",\n  \"Swipe early.\": \"Früh\"\n}",
            "bad.json:4: menu.on: stands twice in its object" },
        { "a line that is no key", Table::Lines, "{\"lines\": [\"Swipe early.\",\n  \"Swipe late.\"]}",
            "bad.json:1: lines/1: \"Swipe late.\" is not a key of the string table English.json" },
        { "a line of the wrong type", Table::Lines, "{\"lines\": [\"Swipe early.\", 3]}", "bad.json:1: lines/1: must be a string, not number" },
        { "an unknown setting", Table::Settings, R"({"analyticsPhoneKey": "a", "analyticsTabletKey": "b", "attributionDeveloperKey": "c",
  "storeAppId": "d", "socialAppId": "e", "backendTitleId": "f", "backendTitle": "g"})",
            "bad.json:2: backendTitle: is not a field here" },
        { "a missing setting", Table::Settings, R"({"analyticsPhoneKey": "a", "analyticsTabletKey": "b", "attributionDeveloperKey": "c",
  "storeAppId": "d", "socialAppId": "e"})",
            "bad.json:1: backendTitleId: is missing" },
    };

    // The fallback is parsed and checked first in every round, because the language and line
    // checks compare the bad file with it.
    TEST(StringTableDataTests, EveryMistakeIsNamedWithItsFileLineAndKey)
    {
        for (const BadTable& bad : kBadTables)
        {
            SCOPED_TRACE(bad.what);
            LogCapture log;
            GameDataFile fallback;
            ASSERT_TRUE(fallback.Parse("English.json", kFallback));
            // The null second argument stands for no fallback: this table is the one the others
            // are measured against.
            ASSERT_TRUE(CheckStringTable(fallback, nullptr));
            GameDataFile file;
            // Kept instead of asserted, because a mistake such as a key given twice may be refused
            // while parsing or while checking. The test asks only that the two do not both
            // succeed, and that the message is logged.
            const bool parsed = file.Parse("bad.json", bad.text);
            bool checked = false;
            if (bad.table == Table::Language)
                checked = CheckStringTable(file, &fallback);
            else if (bad.table == Table::Lines)
                checked = CheckLineTable(file, fallback);
            else
                checked = CheckServiceSettings(file);
            EXPECT_FALSE(parsed && checked);
            EXPECT_TRUE(log.Contains(bad.message)) << log.Problems();
        }
    }

    // Each table the builder holds is compared with a fresh load of its own data file, so a text
    // changed or dropped on the way shows as a difference.
    TEST(StringTableDataTests, TheShippedTablesPassAndAreWrittenAsTheirFilesRead)
    {
        LogCapture log;
        const std::vector<StringTable>& tables = GetDefaultStringTables();
        // One table is expected per shipped language; a language whose file was refused would
        // leave the list short.
        ASSERT_EQ(tables.size(), GetShippedLanguages().size()) << log.Problems();
        EXPECT_EQ(tables.front().language, "English");
        for (const StringTable& table : tables)
        {
            SCOPED_TRACE(table.language);
            GameDataFile file;
            ASSERT_TRUE(file.Load(GetStringTableDataPath(table.language)));
            EXPECT_EQ(table.json, file.TextAsWritten());
            // The written text ends at the closing brace, with no newline after it.
            EXPECT_EQ(table.json.back(), '}');
            // Every kind the catalog describes has its text in every language.
            for (const char* key : GameTexts::kKindKeys)
                EXPECT_TRUE(file.Root().contains(key)) << key;
        }
        // A search backwards from position 0 can match only at the start, so this asks whether the
        // text begins with the lines array.
        EXPECT_EQ(GetDefaultLineTable().rfind("{\"lines\": [", 0), 0u);
        EXPECT_FALSE(GetDefaultServiceSettings().empty());
        EXPECT_TRUE(log.Problems().empty()) << log.Problems();
    }
}
