// The character record apart from a scene: the order of its constructor's values, its unlocked flag
// and the bonus character, its variant labels, kind descriptions and colours, and the tuning tables.
#include <gtest/gtest.h>

#include <string>

#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Game/Data/SaveData.h"
#include "Scripts/Game/Localization/Localization.h"
#include "Scripts/Game/Menus/CharacterRecord.h"
#include "tests/Scripts/Game/GameScriptsTestEnvironment.h"

namespace CharacterRecordChecks
{
    using Game::CharacterRecord;
    using Game::CharacterTuningTables;
    using Game::Localization;
    using Game::SaveData;
    using GameTests::S;
    using GameTests::Text;

    // Adds nothing to PrefsTest; the named fixture groups these tests and gives them that base's
    // Reopen().
    class CharacterRecordTests : public GameTests::PrefsTest
    {
    };

    // Fixes every text but the name, each to a different value, so that two swapped constructor
    // arguments show up as a wrong text and not as a pass.
    CharacterRecord* Record(const char* name, int32_t availability, int32_t variant, int32_t kind)
    {
        return CharacterRecord::New(S(name), S("t1"), S("t2"), S("t3"), S("t4"), S("t5"), S("Shown"), S("skater_red"), S("Portraits/x"), availability,
            variant, kind);
    }

    // The lookups answer from a table of our own; the table goes with the test.
    struct LocalTable
    {
        // Instance() is called first because the table is written into the singleton it returns.
        explicit LocalTable(const char* json) { Localization::Instance()->table = Localization::ReadTable(S(json)); }
        // Drops the whole instance and not just its table. As a destructor it also runs when an
        // assertion leaves the test early, so these texts do not reach the next test.
        ~LocalTable() { Localization::s_Instance = nullptr; }
    };

    TEST_F(CharacterRecordTests, TheConstructorFillsTheFieldsInItsOrder)
    {
        // The three numbers differ from each other, so availability, variant and kind cannot trade
        // places unnoticed.
        CharacterRecord* record = Record("Ace", 1, 2, 9);
        EXPECT_EQ(Text(record->GetName()), "Ace");
        EXPECT_EQ(Text(record->text1), "t1");
        EXPECT_EQ(Text(record->text5), "t5");
        EXPECT_EQ(Text(record->GetDisplayName()), "Shown");
        EXPECT_EQ(Text(record->GetLook()), "skater_red");
        EXPECT_EQ(Text(record->GetPortraitPath()), "Portraits/x");
        EXPECT_EQ(record->GetAvailability(), 1);
        EXPECT_EQ(record->GetVariant(), 2);
        EXPECT_EQ(record->GetKind(), 9);
        // The constructor takes no attachments, so they read as empty text. The locked label is
        // read here without a LocalTable.
        EXPECT_EQ(Text(record->GetAttachment1()), "");
        EXPECT_EQ(Text(record->GetAttachment3()), "");
        EXPECT_EQ(Text(record->GetLockedLabel()), "LOCKED");
    }

    TEST_F(CharacterRecordTests, OnlyTheBonusCharacterWritingOneSetsTheBonusFlagAndNothingClearsIt)
    {
        CharacterRecord* plain = Record("Rookie", 0, 0, 0);
        // "Captain" is the name that carries the bonus; "Rookie" stands for the others.
        CharacterRecord* bonus = Record("Captain", 0, 0, 0);
        EXPECT_FALSE(bonus->IsUnlocked());
        bonus->SetUnlocked(2);
        EXPECT_TRUE(bonus->IsUnlocked()) << "any non-zero value unlocks";
        EXPECT_EQ(SaveData::Instance()->GetRewardBonusFlag(), 0) << "only the value 1 turns the bonus on";
        // This has to come before the bonus character writes 1. Nothing clears the flag again, so
        // afterwards a zero could no longer show that the plain character left it alone.
        plain->SetUnlocked(1);
        EXPECT_TRUE(plain->IsUnlocked());
        EXPECT_EQ(SaveData::Instance()->GetRewardBonusFlag(), 0) << "another character's unlock sets no bonus";
        bonus->SetUnlocked(1);
        EXPECT_EQ(SaveData::Instance()->GetRewardBonusFlag(), 1);
        bonus->SetUnlocked(0);
        EXPECT_FALSE(bonus->IsUnlocked());
        EXPECT_EQ(SaveData::Instance()->GetRewardBonusFlag(), 1) << "locking the bonus character again keeps the bonus";
        // After the reopening one record must read 1 and the other 0, so both an unlock and a
        // later lock are shown to last.
        Reopen();
        EXPECT_TRUE(plain->IsUnlocked()) << "the flag is in the store";
        EXPECT_FALSE(bonus->IsUnlocked());
    }

    TEST_F(CharacterRecordTests, KindColoursAreTheTableAndWhiteOutsideIt)
    {
        struct Case
        {
            int32_t kind;
            float r, g, b;
        };
        // Kinds 1 to 11 have colours of their own. 0, 12 and -1 lie just outside either end and
        // must give white instead of reading past the table.
        const Case cases[] = {
            { 1, 0.0f, 0.0f, 1.0f },
            { 2, 0.9f, 0.74f, 0.23f },
            { 3, 0.65f, 0.16f, 0.16f },
            { 4, 0.64f, 0.8f, 0.35f },
            { 5, 0.65f, 0.26f, 0.26f },
            { 6, 0.72f, 0.53f, 0.4f },
            { 7, 0.73f, 0.69f, 0.3f },
            { 8, 0.73f, 0.33f, 0.83f },
            { 9, 0.75f, 0.15f, 0.15f },
            { 10, 0.78f, 0.15f, 0.21f },
            { 11, 0.82f, 0.82f, 0.82f },
            { 0, 1.0f, 1.0f, 1.0f },
            { 12, 1.0f, 1.0f, 1.0f },
            { -1, 1.0f, 1.0f, 1.0f },
        };
        for (const Case& c : cases)
        {
            const OrvixEngine::Color colour = Record("Any", 0, 0, c.kind)->GetKindColour();
            // The comparison is exact, so the record's table has to hold the same float values as
            // the rows above, not merely close ones.
            EXPECT_EQ(colour.r, c.r) << c.kind;
            EXPECT_EQ(colour.g, c.g) << c.kind;
            EXPECT_EQ(colour.b, c.b) << c.kind;
            EXPECT_EQ(colour.a, 1.0f) << c.kind;
        }
    }

    TEST_F(CharacterRecordTests, LabelsAndDescriptionsComeFromTheLocalizedTexts)
    {
        LocalTable table(R"({"VariantRookie":"Rookie","VariantPro":"Pro","VariantStar":"Star","KindSteady":"steady","KindSprinter":"fast",)"
                         R"("KindTough":"tough","KindBooster":"boost","KindDodger":"dodge","KindCollector":"coins","KindHoarder":"hoard",)"
                         R"("KindBrawler":"brawl","KindSniper":"aim","KindLucky":"luck","KindGoalie":"saves"})");
        // Variants 7 and -1 have no label and fall back to that of variant 0.
        const std::pair<int32_t, const char*> variants[] = { { 0, "Rookie" }, { 1, "Pro" }, { 2, "Star" }, { 7, "Rookie" }, { -1, "Rookie" } };
        for (const auto& [variant, label] : variants)
            EXPECT_EQ(Text(Record("Any", 0, variant, 0)->GetVariantLabel()), label) << variant;
        const char* kinds[] = { "steady", "fast", "tough", "boost", "dodge", "coins", "hoard", "brawl", "aim", "luck", "saves" };
        // Kinds count from 1 and the array from 0: kind 9 reads kinds[8], "aim", and expects
        // "(aim)". The parentheses are added by the record, not by the localized text.
        for (int32_t kind = 1; kind <= 11; ++kind)
            EXPECT_EQ(Text(Record("Any", 0, 0, kind)->GetKindDescription()), std::string("(") + kinds[kind - 1] + ")") << kind;
        // Outside 1 to 11 the result is fully empty, without a bare pair of parentheses.
        for (int32_t kind : { 0, 12, -3 })
            EXPECT_EQ(Text(Record("Any", 0, 0, kind)->GetKindDescription()), "") << kind;
    }

    TEST_F(CharacterRecordTests, TheSevenTuningTablesHoldTheirVariantsValues)
    {
        // Must run before the rows are built, since they copy the table pointers as they are at
        // that moment.
        CharacterTuningTables::MakeTables();
        struct Row
        {
            const char* name;
            Game::FloatTriple* table;
            float values[3];
        };
        const Row rows[] = {
            { "1", CharacterTuningTables::RewardDuration, { 1.2f, 1.35f, 1.5f } },
            { "2", CharacterTuningTables::RewardScale, { 1.2f, 1.3f, 1.4f } },
            { "3", CharacterTuningTables::BoostFactor, { 1.2f, 1.35f, 1.5f } },
            { "4", CharacterTuningTables::BrakeFactor, { 0.9f, 0.85f, 0.8f } },
            { "5", CharacterTuningTables::MaxSpeedFactor, { 1.1f, 1.2f, 1.3f } },
            { "6", CharacterTuningTables::AccelerationFactor, { 1.1f, 1.25f, 1.4f } },
            { "7", CharacterTuningTables::EvadeDuration, { 1.25f, 1.35f, 1.45f } },
        };
        for (const Row& row : rows)
        {
            // These two are ASSERTs because the loop below reads through the pointer at three
            // indices; a null or shorter table has to end the test first.
            ASSERT_NE(row.table, nullptr) << row.name;
            ASSERT_EQ(row.table->Length(), 3u) << row.name;
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(row.table->Data()[i], row.values[i]) << "table " << row.name << " variant " << i;
        }
    }
}
