// Save data, tutorial flags and sound settings over the preferences store.
#include <gtest/gtest.h>

#include "Platform/Tarmic/ClassLibrary/DateTime.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Runtime/Preferences/PlayerPrefs.h"
#include "Scripts/Game/Audio/SoundSettings.h"
#include "Scripts/Game/Data/SaveData.h"
#include "Scripts/Game/Data/TutorialFlags.h"
#include "Scripts/Game/Menus/CharacterRecord.h"
#include "Scripts/Game/Services/SocialManager.h"
#include "tests/Scripts/Game/GameScriptsTestEnvironment.h"
#include "tests/Support/LogCapture.h"

namespace
{
    using Game::SaveData;
    using Game::SoundSettings;
    using Game::TutorialFlags;
    using GameTests::S;
    using GameTests::Text;

    // These tests set save data, tutorial flags and sound settings through their shared instances,
    // then read them back through the getters or straight from the preferences store the fixture
    // provides. Because the objects are shared, a test that needs a known start builds it itself,
    // by writing every value, by planting raw numbers in the store or by installing a clock. What
    // they pin down is mostly edges: wrapping, strict comparison, clamping, and the difference
    // between a key that is absent and one that holds its default.
    class SaveDataTests : public GameTests::PrefsTest
    {
    };

    // Every value set to something other than its default.
    void WriteEverything()
    {
        SaveData* data = SaveData::Instance();
        data->SetSteeringMode(1.0f);
        data->SetControlSetting(true);
        data->SetSelectedCharacter(4);
        // Goes through the same path as a finished run, so 77 is stored because it beats the
        // starting best of 0.
        data->SubmitDistance(77);
        data->SetOutfitPart1(S("skater_red"));
        data->SetOutfitPart2(S("helmet"));
        data->SetOutfitPart3(S("gloves"));
        data->SetOutfitPart4(S("skates"));
        data->SetVariantName(S("Pro"));
        data->SetKindName(S("Dodger"));
        data->SetEnemyPart1(S("skater_green"));
        data->SetCoins(120);
        data->SetLevelSetting(3);
        data->SetPlayCount(9);
        // Writes the current time of whatever clock is in use, so no fixed number can be expected
        // of it here.
        data->StampGiftTime();
        data->SetRated(1);
        data->SetRewardBonusFlag(1);
        TutorialFlags* flags = TutorialFlags::Instance();
        flags->SetShotCount(2);
        flags->SetDuelFlag(1);
        flags->SetHintShown(1);
        flags->SetUnlockFlag(1);
        flags->SetFirstRunFlag(1);
        SoundSettings::SetEffectsVolume(0.0f);
        SoundSettings::SetMusicVolume(0.0f);
        SoundSettings::SetSoundOption(1);
    }

    // The lambdas below capture nothing and read this variable, so a test moves time by changing
    // it while the clock stays installed.
    int64_t s_UtcTicks = 0;
    // The second function answers 3600 seconds whatever time it is asked about, which puts local
    // time one hour ahead of UTC.
    const Tarmic::DateTimeClock kClock = { [] { return s_UtcTicks; }, [](int64_t) -> int64_t { return 3600; } };
    constexpr int64_t kTicksPerDay = System::DateTime::TicksPerSecond * 86400;
}

TEST_F(SaveDataTests, ValuesPersistAcrossARestartOfTheStore)
{
    WriteEverything();
    // Everything read after this has to come from what the store kept, so a setter that changed
    // memory alone would fail below.
    Reopen();
    SaveData* data = SaveData::Instance();
    EXPECT_EQ(data->GetSteeringMode(), 1.0f);
    EXPECT_TRUE(data->GetControlSetting());
    EXPECT_EQ(data->GetSelectedCharacter(), 4);
    EXPECT_EQ(data->GetBestDistance(), 77);
    EXPECT_EQ(Text(data->GetOutfitPart1()), "skater_red");
    EXPECT_EQ(Text(data->GetOutfitPart2()), "helmet");
    EXPECT_EQ(Text(data->GetOutfitPart3()), "gloves");
    EXPECT_EQ(Text(data->GetOutfitPart4()), "skates");
    EXPECT_EQ(Text(data->GetVariantName()), "Pro");
    EXPECT_EQ(Text(data->GetKindName()), "Dodger");
    EXPECT_EQ(Text(data->GetEnemyPart1()), "skater_green");
    EXPECT_EQ(data->GetCoins(), 120);
    EXPECT_EQ(data->GetLevelSetting(), 3);
    EXPECT_EQ(data->GetPlayCount(), 9);
    EXPECT_EQ(data->HasRated(), 1);
    EXPECT_EQ(data->GetRewardBonusFlag(), 1);
    EXPECT_EQ(TutorialFlags::Instance()->GetShotCount(), 2);
    EXPECT_TRUE(TutorialFlags::Instance()->IsHintShown());
    EXPECT_TRUE(SoundSettings::GetSoundOption());
}

TEST_F(SaveDataTests, ResetAllBringsEveryKeyBackToItsDefaultAndTheSoundOn)
{
    // Without a stored key the volumes are silent. The 1.0 expected after the reset therefore
    // cannot come from a missing key; the reset has to write it.
    EXPECT_EQ(SoundSettings::GetEffectsVolume(), 0.0f) << "before any write the volumes read 0";
    EXPECT_FALSE(SoundSettings::GetSoundOption());
    WriteEverything();
    SaveData* data = SaveData::Instance();
    // Called when the values above are away from their defaults, so a key the reset forgot would
    // show its old value in the checks that follow.
    data->ResetAll();
    EXPECT_EQ(SoundSettings::GetEffectsVolume(), 1.0f);
    EXPECT_EQ(SoundSettings::GetMusicVolume(), 1.0f);
    EXPECT_FALSE(SoundSettings::GetSoundOption());
    EXPECT_EQ(data->GetSteeringMode(), 0.0f);
    EXPECT_FALSE(data->GetControlSetting());
    EXPECT_EQ(data->GetSelectedCharacter(), 0);
    EXPECT_EQ(data->GetBestDistance(), 0);
    // The seven text values come back as empty strings and are compared through their content.
    for (TarmicString* text : { data->GetOutfitPart1(), data->GetOutfitPart2(), data->GetOutfitPart3(), data->GetOutfitPart4(), data->GetVariantName(),
             data->GetKindName(), data->GetEnemyPart1() })
        EXPECT_EQ(Text(text), "");
    EXPECT_EQ(data->GetCoins(), 0);
    EXPECT_EQ(data->GetLevelSetting(), 0);
    EXPECT_EQ(data->GetPlayCount(), 0);
    EXPECT_EQ(data->HasRated(), 0);
    EXPECT_EQ(data->GetRewardBonusFlag(), 0);
    TutorialFlags* flags = TutorialFlags::Instance();
    EXPECT_EQ(flags->GetShotCount(), 0);
    EXPECT_EQ(flags->GetDuelFlag(), 0);
    EXPECT_FALSE(flags->IsHintShown());
    EXPECT_EQ(flags->GetUnlockFlag(), 0);
    EXPECT_EQ(flags->GetFirstRunFlag(), 0);
    EXPECT_TRUE(TutorialFlags::IsFirstPlay());
    EXPECT_FALSE(store->HasKey("Coins")) << "reads its default because it is gone";
    // The counterpart of the line above: the reset removes Coins but leaves a volume key in place,
    // since a removed volume would read 0 and mute the game.
    EXPECT_TRUE(store->HasKey("EffectsVolume"));
}

TEST_F(SaveDataTests, OnlyABetterDistanceIsStoredAndReported)
{
    SaveData* data = SaveData::Instance();
    Game::SocialManager* social = Game::SocialManager::Instance();
    // Reads the score the social manager holds for the player. The starting -1 stands for no score
    // or a value of another class, and cannot be confused with a submitted distance.
    auto reported = [social] {
        int32_t score = -1;
        TarmicObject* value = social->GetPlayerEntry()->get_Item(S(Game::SocialManager::kScoreKey));
        // The class is checked before unboxing because the cast below trusts the box to hold a
        // 32-bit integer.
        if (value != nullptr && value->m_Class == Tarmic::ClassOf<int32_t>())
            score = *static_cast<const int32_t*>(Tarmic::ObjectUnbox(value));
        return score;
    };
    // The capture starts before the first submission, so the count further down covers all four of
    // the calls up to that check that could log.
    LogCapture log;
    data->SubmitDistance(40);
    EXPECT_EQ(data->GetBestDistance(), 40);
    EXPECT_EQ(reported(), 40);
    EXPECT_TRUE(log.Contains("best distance 40"));
    // The comparison is strict: with 40 saved, another 40 changes nothing, and neither does 39.
    // Both stay silent in the log as well.
    data->SubmitDistance(40);
    data->SubmitDistance(39);
    EXPECT_EQ(data->GetBestDistance(), 40);
    EXPECT_EQ(log.Count("best distance"), 1) << "an equal or lower distance makes no report";
    // One more than the best is enough, so the score moves from 40 to 41.
    data->SubmitDistance(41);
    EXPECT_EQ(reported(), 41);
}

TEST_F(SaveDataTests, SteeringModesWrapAtTheModeCount)
{
    SaveData* data = SaveData::Instance();
    data->SetSteeringMode(1.0f);
    EXPECT_EQ(data->GetSteeringMode(), 1.0f);
    // 1.0 + 1.0 gives 2.0, which reaches the mode count of two and starts again at 0.0.
    data->SetSteeringMode(data->GetSteeringMode() + 1.0f);
    EXPECT_EQ(data->GetSteeringMode(), 0.0f);
    // 1.5 is neither rounded nor wrapped, because only a value that reaches 2.0 is out of range.
    data->SetSteeringMode(1.5f);
    EXPECT_EQ(data->GetSteeringMode(), 1.5f) << "compared as floats, below the count of two";
}

TEST_F(SaveDataTests, TheGiftStampCountsUtcSecondsOnTheRuntimeClock)
{
    // 3 March 2026, 22:30 UTC; the clock's hour of local offset must not count.
    s_UtcTicks = System::DateTime::Epoch2010Ticks + 5905 * kTicksPerDay + 81000LL * System::DateTime::TicksPerSecond;
    // Installed before the first stamp is read, so both the stamping and the reading use the time
    // set above.
    Tarmic::SetDateTimeClock(&kClock);
    SaveData* data = SaveData::Instance();
    // With no stamp stored the elapsed time is measured from zero, which gives the whole count:
    // 5905 days are 510192000 seconds, and 22:30 adds 81000, together 510273000.
    EXPECT_EQ(data->GetDailyStamp(), 5905 * 86400 + 81000) << "never stamped: the seconds since 2010";
    data->StampGiftTime();
    // The stored number is read directly from the preferences. Had the local hour been counted it
    // would be 3600 higher.
    EXPECT_EQ(PlayerPrefs::GetInt("GiftStamp", -1), 5905 * 86400 + 81000) << "whole seconds since 2010-01-01 00:00 UTC";
    EXPECT_EQ(data->GetDailyStamp(), 0);
    // Part of a second is not yet a second; local midnight passing changes nothing.
    s_UtcTicks += System::DateTime::TicksPerSecond / 2;
    // Half a second after the stamp the difference is cut down to 0, not rounded up.
    EXPECT_EQ(data->GetDailyStamp(), 0);
    // Moves from 22:30 to 00:30 UTC, past midnight in both local time and UTC. The result is still
    // plain elapsed time, 2 * 3600 = 7200, with the half second dropped again.
    s_UtcTicks += 2 * 3600 * System::DateTime::TicksPerSecond;
    EXPECT_EQ(data->GetDailyStamp(), 7200);
    // The clock is process-wide, so it is taken off here to keep later tests from running on this
    // fixed time.
    Tarmic::SetDateTimeClock(nullptr);
}

TEST_F(SaveDataTests, TutorialTestsReadTheirFlags)
{
    TutorialFlags* flags = TutorialFlags::Instance();
    // The values lie on both sides of the two thresholds, zero for the flags and three for the
    // shot count, and include a negative one.
    for (int32_t count : { -1, 0, 1, 2, 3, 4 })
    {
        flags->SetShotCount(count);
        // Two shots still leave the tutorial pending and three end it; more than three keeps it
        // ended.
        EXPECT_EQ(TutorialFlags::IsShotTutorialPending(), count < 3) << count;
        flags->SetDuelFlag(count);
        flags->SetUnlockFlag(count);
        flags->SetFirstRunFlag(count);
        // A flag counts as done from 1 upwards, so 2 or 4 means the same as 1, and -1 is treated
        // like a flag never set.
        EXPECT_EQ(TutorialFlags::IsHintPending(), count <= 0) << count;
        EXPECT_EQ(TutorialFlags::IsUnlockHintPending(), count <= 0) << count;
        EXPECT_EQ(TutorialFlags::IsFirstRunPending(), count <= 0) << count;
    }
    // A single recorded play is enough to end the first-play state.
    SaveData::Instance()->SetPlayCount(1);
    EXPECT_FALSE(TutorialFlags::IsFirstPlay());
}

TEST_F(SaveDataTests, SkinsOtherThanTheDefaultCountAsCustomInAnyCase)
{
    SaveData* data = SaveData::Instance();
    EXPECT_TRUE(data->IsFirstPartCustom()) << "an empty skin is not the default";
    // The case differs from the usual lower-case skin names, yet it matches the default, so the
    // comparison ignores case.
    data->SetOutfitPart1(S("Skater_BLUE"));
    EXPECT_FALSE(data->IsFirstPartCustom());
    data->SetOutfitPart1(S("skater_red"));
    EXPECT_TRUE(data->IsFirstPartCustom());
}

TEST_F(SaveDataTests, ToggleTurnsZeroOnAndAnythingElseOff)
{
    // 0.5 is the telling value: it must go to 0, where a toggle computed as one minus the volume
    // would leave it at 0.5.
    for (float value : { 0.0f, 0.5f, 1.0f })
    {
        SoundSettings::SetEffectsVolume(value);
        SoundSettings::ToggleEffects();
        EXPECT_EQ(SoundSettings::GetEffectsVolume(), value == 0.0f ? 1.0f : 0.0f) << value;
        // Music gets the same three values as the effects, each through its own toggle.
        SoundSettings::SetMusicVolume(value);
        SoundSettings::ToggleMusic();
        EXPECT_EQ(SoundSettings::GetMusicVolume(), value == 0.0f ? 1.0f : 0.0f) << value;
    }
}

TEST_F(SaveDataTests, UnlockingTheBonusCharacterSetsTheRewardFlag)
{
    Game::CharacterRecord* plain = Game::CharacterRecord::New(S("Rookie"), S(""), S(""), S(""), S(""), S(""), S("R"), S(""), S(""), 0, 0, 0);
    EXPECT_FALSE(plain->IsUnlocked());
    plain->SetUnlocked(true);
    EXPECT_TRUE(plain->IsUnlocked());
    // The unlock is stored under the record's name followed by "_unlocked", so two records with
    // the same name would share one state.
    EXPECT_TRUE(store->HasKey("Rookie_unlocked"));
    // Unlocking an ordinary character must leave the reward flag alone; this is checked before the
    // captain is unlocked.
    EXPECT_EQ(SaveData::Instance()->GetRewardBonusFlag(), 0);
    Game::CharacterRecord* captain = Game::CharacterRecord::New(S("Captain"), S(""), S(""), S(""), S(""), S(""), S("C"), S(""), S(""), 0, 0, 0);
    captain->SetUnlocked(true);
    EXPECT_EQ(SaveData::Instance()->GetRewardBonusFlag(), 1);
    // Locking works after an unlock too, and the record's label then reads LOCKED.
    plain->SetUnlocked(false);
    EXPECT_FALSE(plain->IsUnlocked());
    EXPECT_EQ(Text(plain->lockedLabel), "LOCKED");
    EXPECT_EQ(Game::CharacterTuningTables::EvadeDuration->Data()[2], 1.45f);
}

TEST_F(SaveDataTests, CountsStoredNegativeReadAsZeroAndAddUpToTheirLimit)
{
    // The negatives are put straight into the store, so the getters are tested on data that no
    // setter has handled.
    store->SetInt("Coins", -5);
    store->SetInt("PlayCount", INT32_MIN);
    SaveData* data = SaveData::Instance();
    EXPECT_EQ(data->GetCoins(), 0);
    EXPECT_EQ(data->GetPlayCount(), 0);
    // The clamp to zero happens on reading only; the stored -5 survives until something writes the
    // key.
    EXPECT_EQ(store->GetInt("Coins", 0), -5) << "reading stores nothing";
    EXPECT_TRUE(TutorialFlags::IsFirstPlay()) << "a negative play count is no play";

    // The sum stops at the ends of the 32-bit range instead of wrapping: INT32_MAX + 1 stays
    // INT32_MAX and INT32_MIN - 1 stays INT32_MIN. Amounts may be negative, as in 10 - 4 = 6, and
    // the result is not raised to zero as the getters do.
    const struct
    {
        int32_t count, amount, sum;
    } sums[] = { { 5, 3, 8 }, { INT32_MAX - 1, 1, INT32_MAX }, { INT32_MAX, 1, INT32_MAX }, { 0, INT32_MAX, INT32_MAX }, { INT32_MAX, INT32_MAX, INT32_MAX },
        { 10, -4, 6 }, { INT32_MIN, -1, INT32_MIN } };
    for (const auto& s : sums)
        EXPECT_EQ(Game::AddToCount(s.count, s.amount), s.sum) << s.count << " + " << s.amount;
}
