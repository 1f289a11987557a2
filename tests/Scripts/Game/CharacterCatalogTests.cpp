// The character catalog and the line table over table texts: categories, optional members, bad
// records, repeated loads and the unlocked flags.
#include <gtest/gtest.h>

#include "Platform/Tarmic/TarmicException.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Engine/Random.h"
#include "Scripts/Game/Data/CharacterCatalog.h"
#include "Scripts/Game/Data/RandomLineTable.h"
#include "tests/Scripts/Game/GameScriptsTestEnvironment.h"
#include "tests/Support/LogCapture.h"

namespace
{
    using Game::CharacterCatalog;
    using Game::CharacterRecord;
    using GameTests::S;
    using GameTests::Text;

    class CharacterCatalogTests : public GameTests::PrefsTest
    {
    };

    // Three characters; the second lacks a required member, the third the optional ones.
    const char* const kTable = R"({"characters":[
        {"name":"Ace","team":"t1","position":"p1","number":"n1","motto":"m1","hometown":"h1","displayName":"Ace A",
         "skin":"skater_red","portrait":"Portraits/ace","look":"Starter","variant":"Star","kind":"Sprinter",
         "unlocked":true,"part1":"helmet","part2":"gloves","part3":"skates"},
        {"name":"Broken","team":"t","position":"p","number":"n","motto":"m","displayName":"B","look":"Starter","kind":"Plain"},
        {"name":"Cole","team":"t3","position":"p3","number":"n3","motto":"m3","hometown":"h3","displayName":"Cole C",
         "look":"Regular","kind":"Lucky","unlocked":false}
    ]})";
}

TEST_F(CharacterCatalogTests, ReadsRecordsWithTheirCategoriesAndSkipsABadOne)
{
    CharacterCatalog* catalog = CharacterCatalog::Instance();
    catalog->CreateList();
    LogCapture log;
    catalog->LoadText(S(kTable));
    ASSERT_EQ(catalog->Records()->get_Count(), 2);
    EXPECT_EQ(log.Count("Character 1 skipped: member \"hometown\""), 1);

    CharacterRecord* ace = catalog->Records()->get_Item(0);
    EXPECT_EQ(Text(ace->name), "Ace");
    EXPECT_EQ(Text(ace->text1), "t1");
    EXPECT_EQ(Text(ace->text5), "h1");
    EXPECT_EQ(Text(ace->displayName), "Ace A");
    EXPECT_EQ(Text(ace->look), "skater_red");
    EXPECT_EQ(Text(ace->portraitPath), "Portraits/ace");
    EXPECT_EQ(ace->availability, 0);
    EXPECT_EQ(ace->variant, 2);
    EXPECT_EQ(ace->kind, 2);
    EXPECT_EQ(Text(ace->attachment1), "helmet");
    EXPECT_EQ(Text(ace->attachment3), "skates");
    EXPECT_TRUE(ace->IsUnlocked());

    CharacterRecord* cole = catalog->Records()->get_Item(1);
    EXPECT_EQ(Text(cole->name), "Cole");
    EXPECT_EQ(cole->availability, 1);
    EXPECT_EQ(cole->variant, 0) << "a missing second category reads 0";
    EXPECT_EQ(cole->kind, 10);
    EXPECT_EQ(Text(cole->look), "");
    EXPECT_EQ(Text(cole->portraitPath), "");
    EXPECT_EQ(Text(cole->attachment1), "");
    EXPECT_FALSE(store->HasKey("Cole_unlocked")) << "a false flag writes nothing";
}

TEST_F(CharacterCatalogTests, AnUnlockedCharacterStaysUnlockedWhenTheTableSaysFalse)
{
    CharacterCatalog* catalog = CharacterCatalog::Instance();
    catalog->CreateList();
    catalog->LoadText(S(kTable));
    catalog->Records()->get_Item(1)->SetUnlocked(true);
    catalog->CreateList();
    catalog->LoadText(S(kTable));
    EXPECT_TRUE(catalog->Records()->get_Item(1)->IsUnlocked());
}

TEST_F(CharacterCatalogTests, BadNamesAndKindsAreSkippedWithTheirIndexAndMember)
{
    const char* table = R"({"characters":[
        {"name":"X","team":"","position":"","number":"","motto":"","hometown":"","displayName":"","look":"Starter","kind":"plain"},
        {"name":"Y","team":"","position":"","number":"","motto":"","hometown":"","displayName":"","look":"Starter","variant":"Legend","kind":"Plain"},
        {"name":"Z","team":"","position":"","number":"","motto":"","hometown":"","displayName":"","look":"Starter","kind":"Plain","unlocked":"yes"},
        7,
        {"name":"W","team":"","position":"","number":"","motto":"","hometown":"","displayName":"","look":"Starter","kind":"Goalie"}
    ]})";
    CharacterCatalog* catalog = CharacterCatalog::Instance();
    catalog->CreateList();
    LogCapture log;
    catalog->LoadText(S(table));
    ASSERT_EQ(catalog->Records()->get_Count(), 1);
    EXPECT_EQ(Text(catalog->Records()->get_Item(0)->name), "W");
    EXPECT_EQ(catalog->Records()->get_Item(0)->kind, 11);
    EXPECT_TRUE(log.Contains("Character 0 skipped: member \"kind\""));
    EXPECT_TRUE(log.Contains("Character 1 skipped: member \"variant\""));
    EXPECT_TRUE(log.Contains("Character 2 skipped: member \"unlocked\""));
    EXPECT_TRUE(log.Contains("Character 3 skipped"));
    EXPECT_FALSE(store->HasKey("Z_unlocked"));
}

TEST_F(CharacterCatalogTests, LoadingTwiceWithoutANewListHoldsEveryCharacterTwice)
{
    CharacterCatalog* catalog = CharacterCatalog::Instance();
    catalog->CreateList();
    catalog->LoadText(S(kTable));
    catalog->LoadText(S(kTable));
    ASSERT_EQ(catalog->Records()->get_Count(), 4);
    EXPECT_EQ(Text(catalog->Records()->get_Item(2)->name), "Ace");
    catalog->CreateList();
    EXPECT_EQ(catalog->Records()->get_Count(), 0);
}

TEST_F(CharacterCatalogTests, AnUnreadableTableLogsOnceAndLoadsNothing)
{
    CharacterCatalog* catalog = CharacterCatalog::Instance();
    for (const char* text : { "", "[1,2]", R"({"characters":{"a":1}})", R"({"other":[]})", "{\"characters\":[" })
    {
        catalog->CreateList();
        LogCapture log;
        catalog->LoadText(S(text));
        EXPECT_EQ(catalog->Records()->get_Count(), 0) << text;
        EXPECT_EQ(log.Messages().size(), 1u) << text;
    }
}

TEST_F(CharacterCatalogTests, LinesAreDrawnAtRandomAndAnEmptyTableRaises)
{
    Game::RandomLineTable* lines = Game::RandomLineTable::Instance();
    lines->LoadText(S(R"({"lines":["line.one","line.two",3]})"));
    ASSERT_EQ(lines->Lines()->get_Count(), 3);
    bool seen[3] = { false, false, false };
    for (int seed = 0; seed < 40; ++seed)
    {
        OrvixEngine::Random::set_seed(seed);
        const std::string line = Text(lines->RandomLine());
        seen[0] |= line == "line.one";
        seen[1] |= line == "line.two";
        seen[2] |= line.empty();
    }
    EXPECT_TRUE(seen[0] && seen[1] && seen[2]) << "every entry is drawn; one that is not a text gives no line";

    LogCapture log;
    lines->LoadText(S(R"({"lines":"nope"})"));
    EXPECT_EQ(log.Messages().size(), 1u);
    lines->LoadText(S(R"({"lines":[]})"));
    EXPECT_THROW(lines->RandomLine(), Tarmic::ScriptException);
}
