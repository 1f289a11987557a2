// The social records and the service's flat records: defaults, the conversions (the 64-bit score
// from two words, dates from whole seconds), adding a profile at an index, the answers of the
// script class for bad indexes, and the native forms of the two marshalled records.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Engine/MarshallingTable.h"
#include "Scripts/Engine/SocialPlatforms/GameCenterPlatform.h"
#include "Scripts/Engine/SocialPlatforms/SocialText.h"
#include "tests/Support/LogCapture.h"

namespace
{
    namespace GC = OrvixEngine::SocialPlatforms::GameCenter;
    namespace SP = OrvixEngine::SocialPlatforms;

    // A null string comes back as "<null>", so a missing text shows up in the failure message and
    // the converter is not called with null.
    std::string Text(TarmicString* text)
    {
        return text == nullptr ? "<null>" : Tarmic::StringToUTF8(text);
    }

    TEST(SocialRecords, ANewLeaderboardAsksForTheFirstTenOfEveryonesAllTimeScores)
    {
        SP::Leaderboard* board = SP::Leaderboard::New();
        EXPECT_EQ(board->get_range().from, 1);
        EXPECT_EQ(board->get_range().count, 10);
        EXPECT_EQ(board->get_userScope(), SP::UserScope::Global);
        EXPECT_EQ(board->get_timeScope(), SP::TimeScope::AllTime);
        // The length is read straight through the pointer, so a new board must hold an empty array
        // here and not a null one.
        EXPECT_EQ(board->m_Scores->m_Length, 0u);
        EXPECT_EQ(board->GetUserFilter()->m_Length, 0u);
        // The range is printed as [from,count], so from 1 and count 10 give [1,10]. The two scopes
        // are printed as their numbers: Global is 0 and AllTime is 2.
        EXPECT_EQ(Text(board->ToString()),
            "ID: 'Invalid' Title: 'Invalid' Loading: 'False' Range: [1,10] MaxRange: '0' Scores: '0' UserScope: '0' TimeScope: '2' UserFilter: '0'");
        SP::Achievement* achievement = SP::Achievement::New();
        EXPECT_EQ(achievement->get_lastReportedDate()._ticks, 0) << "never reported: the date's minimum";
        EXPECT_FALSE(achievement->get_completed());
    }

    // The value is high * 2^32 plus the low word read as unsigned. For low 5 and high 1 that is
    // 4294967296 + 5 = 4294967301.
    TEST(SocialRecords, TheScoreValueJoinsItsTwoWordsWithTheLowOneUnsigned)
    {
        struct Case
        {
            uint32_t low;
            int32_t high;
            int64_t value;
        };
        // The first row catches a sign-extended low word, which would give -1 where 4294967295 is
        // expected. The third row needs the sign of the high word: -1 * 2^32 + 4294967295 = -1.
        // The last row is the smallest 64-bit value, with the top bit of the high word set alone.
        const Case cases[] = {
            { 0xFFFFFFFFu, 0, 4294967295LL },
            { 5, 1, 4294967301LL },
            { 0xFFFFFFFFu, -1, -1 },
            { 0, static_cast<int32_t>(0x80000000u), INT64_MIN },
        };
        for (const Case& c : cases)
        {
            GC::GcScoreData record{};
            // The field is a signed 32-bit word, so the cast stores the same bits, and 0xFFFFFFFF
            // is held as -1 until the conversion joins the words.
            record.m_ValueLow = static_cast<int32_t>(c.low);
            record.m_ValueHigh = c.high;
            record.m_Category = Tarmic::StringNewUTF8("goals");
            EXPECT_EQ(record.ToScore()->get_value(), c.value) << c.low << " " << c.high;
        }
    }

    TEST(SocialRecords, DatesCountWholeSecondsFrom1970)
    {
        struct Case
        {
            int32_t seconds;
            const char* text;
        };
        // 86400 seconds are one full day, 951782400 falls on the leap day of 2000, and -1 must
        // step back before the epoch and not wrap to a far future date.
        const Case cases[] = {
            { 0, "1970-01-01 00:00:00" },
            { 86400, "1970-01-02 00:00:00" },
            { 951782400, "2000-02-29 00:00:00" },
            { -1, "1969-12-31 23:59:59" },
        };
        for (const Case& c : cases)
        {
            GC::GcAchievementData record{};
            record.m_Identifier = Tarmic::StringNewUTF8("ach.one");
            record.m_LastReportedDate = c.seconds;
            EXPECT_EQ(SP::FormatSocialDate(record.ToAchievement()->get_lastReportedDate()), c.text) << c.seconds;
        }
    }

    TEST(SocialRecords, AddToArrayOutsideTheArrayLogsAndLeavesIt)
    {
        GC::GcUserProfileData record{};
        record.userName = Tarmic::StringNewUTF8("Goalie");
        record.userID = Tarmic::StringNewUTF8("P:2");
        record.isFriend = 1;
        // With two slots the valid indexes are 0 and 1, so the loop tries the first one past the
        // end and the one below zero.
        Tarmic::Array<SP::UserProfile*>* profiles = Tarmic::Array<SP::UserProfile*>::New(2);
        for (int32_t index : { 2, -1 })
        {
            // The capture is made anew in each round. The exact count of 1 would fail in the
            // second round if the first round's message were still counted.
            LogCapture log;
            record.AddToArray(profiles, index);
            EXPECT_EQ(log.Count("Failed to add a user profile"), 1) << index;
            EXPECT_EQ(profiles->Data()[0], nullptr);
            EXPECT_EQ(profiles->Data()[1], nullptr);
        }
        record.AddToArray(profiles, 1);
        ASSERT_NE(profiles->Data()[1], nullptr);
        // The text joins id, name and friend flag, with the record's isFriend of 1 printed as
        // True.
        EXPECT_EQ(Text(profiles->Data()[1]->ToString()), "P:2 - Goalie - True - 3");
        Tarmic::Array<SP::UserProfile*>* none = nullptr;
        // A missing array raises a script exception, unlike a bad index, which is logged and
        // leaves the array as it was.
        EXPECT_THROW(record.AddToArray(none, 0), Tarmic::ScriptException);
    }

    TEST(SocialRecords, TheScriptClassRefusesImagesAndDescriptionsOutsideItsCaches)
    {
        // The caches are static and outlive the test, so StaticConstruct is run before the first
        // use and once more at the end.
        GC::GameCenterPlatform::StaticConstruct();
        GC::GameCenterPlatform::ClearAchievementDescriptions(2);
        for (int32_t index : { -1, 2 })
        {
            LogCapture log;
            GC::GameCenterPlatform::SetAchievementDescriptionImage(nullptr, index);
            EXPECT_TRUE(log.Contains("outside the descriptions")) << index;
            GC::GameCenterPlatform::SetFriendImage(nullptr, index);
            EXPECT_TRUE(log.Contains("outside the user list")) << index;
            // The two image setters report a bad index in the log and return, while storing a
            // description at the same index raises a script exception.
            EXPECT_THROW(GC::GameCenterPlatform::SetAchievementDescription(GC::GcAchievementDescriptionData{}, index), Tarmic::ScriptException);
        }
        // A clear of the same size keeps the array and what it holds.
        GC::GameCenterPlatform::ClearFriends(1);
        // The array's address is kept to compare identity after the second clear; equal contents
        // would not show that the array was reused.
        Tarmic::Array<SP::UserProfile*>* friends = GC::GameCenterPlatform::s_friends;
        friends->Data()[0] = SP::UserProfile::New();
        GC::GameCenterPlatform::ClearFriends(1);
        EXPECT_EQ(GC::GameCenterPlatform::s_friends, friends);
        EXPECT_NE(friends->Data()[0], nullptr);
        GC::GameCenterPlatform::StaticConstruct();
    }

    TEST(SocialRecords, TheMarshalledRecordsCopyTheirTextsAndFreeThem)
    {
        const OrvixEngine::MarshalRecord* score = OrvixEngine::FindMarshalRecord(GC::GcScoreData::Class());
        ASSERT_NE(score, nullptr);
        // ObjectNew returns the start of the object, and the record's fields begin
        // kObjectHeaderSize bytes later. boxed points at those fields, so they can be set by name.
        GC::GcScoreData* boxed = static_cast<GC::GcScoreData*>(static_cast<void*>(
            reinterpret_cast<char*>(Tarmic::ObjectNew(GC::GcScoreData::Class())) + Tarmic::kObjectHeaderSize));
        boxed->m_Category = Tarmic::StringNewUTF8("goals");
        boxed->m_PlayerID = Tarmic::StringNewUTF8("P:1");
        boxed->m_ValueLow = 5;
        boxed->m_ValueHigh = 1;
        boxed->m_Rank = 3;
        // The marshalling functions take the whole object, so the pointer steps back over the
        // header by the same distance.
        TarmicObject* object = reinterpret_cast<TarmicObject*>(reinterpret_cast<char*>(boxed) - Tarmic::kObjectHeaderSize);
        GC::GcScoreDataNative native{};
        // This must hold before toNative writes through the pointer, since native is a local of
        // exactly this size.
        ASSERT_EQ(score->nativeSize, sizeof(native));
        score->toNative(object, &native);
        EXPECT_STREQ(native.category, "goals");
        EXPECT_STREQ(native.playerID, "P:1");
        EXPECT_EQ(native.formattedValue, nullptr) << "a null text stays null";
        EXPECT_EQ(native.valueLow, 5);
        EXPECT_EQ(native.rank, 3);
        TarmicObject* back = Tarmic::ObjectNew(GC::GcScoreData::Class());
        score->fromNative(back, &native);
        const GC::GcScoreData* copy = reinterpret_cast<const GC::GcScoreData*>(reinterpret_cast<const char*>(back) + Tarmic::kObjectHeaderSize);
        EXPECT_EQ(Text(copy->m_Category), "goals");
        // Low 5 and high 1 give 4294967301, so this one check covers both words after the trip to
        // the native form and back.
        EXPECT_EQ(copy->Value(), 4294967301LL);
        // The cleanup comes after fromNative, because it frees the native texts and sets their
        // pointers to null.
        score->cleanup(&native);
        EXPECT_EQ(native.category, nullptr);
        EXPECT_EQ(native.playerID, nullptr);

        const OrvixEngine::MarshalRecord* achievement = OrvixEngine::FindMarshalRecord(GC::GcAchievementData::Class());
        ASSERT_NE(achievement, nullptr);
        // The lookup goes by class, so the two records must have entries of their own.
        EXPECT_NE(achievement, score);
        EXPECT_EQ(achievement->nativeSize, sizeof(GC::GcAchievementDataNative));
    }
}
