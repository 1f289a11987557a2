// Save data over the player-preferences store; nothing is cached.
#include "Scripts/Game/Data/SaveData.h"

#include "Platform/Tarmic/ClassLibrary/DateTime.h"
#include "Platform/Tarmic/ClassLibrary/SystemString.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Engine/PlayerPrefs.h"
#include "Scripts/Game/Audio/SoundSettings.h"
#include "Scripts/Game/Data/GameEnums.h"
#include "Scripts/Game/GameTexts.h"
#include "Scripts/Game/Services/SocialManager.h"

namespace Game
{
    using OrvixEngine::PlayerPrefs;

    namespace
    {
        // Builds a new runtime string from the constant at each call; the four helpers below go
        // through it.
        TarmicString* Key(const char* text) { return Tarmic::StringNewUTF8(text); }
        int32_t Int(const char* key) { return PlayerPrefs::GetInt(Key(key)); }
        void SetIntAt(const char* key, int32_t value) { PlayerPrefs::SetInt(Key(key), value); }
        TarmicString* Text(const char* key) { return PlayerPrefs::GetString(Key(key)); }
        void SetTextAt(const char* key, TarmicString* value) { PlayerPrefs::SetString(Key(key), value); }
        // Applied when a count is read, not when it is written: a stored -5 reads as 0 while the
        // store keeps -5.
        int32_t NotNegative(int32_t count) { return count < 0 ? 0 : count; }

        // UTC, so that a change of time zone neither shortens nor lengthens a wait. A 32-bit count
        // of seconds from 2010 lasts until 2078.
        int32_t SecondsSince2010()
        {
            // The subtraction and division stay in 64 bits, since a tick count is far too large
            // for 32; only the resulting seconds are narrowed. At the .NET rate of 10,000,000
            // ticks a second, 25,000,000 ticks after the epoch give 2, the part second being
            // dropped.
            const int64_t ticks = System::DateTime::get_UtcNow().get_Ticks() - System::DateTime::Epoch2010Ticks;
            return static_cast<int32_t>(ticks / System::DateTime::TicksPerSecond);
        }
    }

    // The object has no fields of its own beyond the shared pointer: each getter goes to the
    // store, so a value written by one caller is seen by the next read.
    SaveData* SaveData::Instance()
    {
        if (s_Instance == nullptr)
            s_Instance = static_cast<SaveData*>(Tarmic::ObjectNew(Class()));
        return s_Instance;
    }

    float SaveData::GetSteeringMode() { return PlayerPrefs::GetFloat(Key(GameTexts::kSteeringModeKey)); }

    void SaveData::SetSteeringMode(float mode)
    {
        // The count comes from the enum, so a new member widens the range without a change here.
        // With three modes, 2 is stored as 2 and 3 as 0. Only the upper end wraps: a negative mode
        // is stored as given.
        const float modeCount = static_cast<float>(EnumMemberCount<SteeringMode>());
        PlayerPrefs::SetFloat(Key(GameTexts::kSteeringModeKey), mode < modeCount ? mode : 0.0f);
    }

    // Kept as a number: the setter writes 1 or 0, and any value but 0 reads as true.
    bool SaveData::GetControlSetting() { return Int(GameTexts::kControlSettingKey) != 0; }
    void SaveData::SetControlSetting(bool value) { SetIntAt(GameTexts::kControlSettingKey, value ? 1 : 0); }
    int32_t SaveData::GetSelectedCharacter() { return Int(GameTexts::kSelectedCharacterKey); }
    void SaveData::SetSelectedCharacter(int32_t index) { SetIntAt(GameTexts::kSelectedCharacterKey, index); }
    int32_t SaveData::GetBestDistance() { return Int(GameTexts::kBestDistanceKey); }

    // With a saved best of 500, a distance of 500 returns early, while 501 is stored and then sent
    // to the social manager. As an unset best reads as 0, a first run of distance 0 stores and
    // reports nothing.
    void SaveData::SubmitDistance(int32_t distance)
    {
        if (distance <= GetBestDistance())
            return;
        SetIntAt(GameTexts::kBestDistanceKey, distance);
        SocialManager::Instance()->SubmitScore(distance);
    }

    // The part numbers here run one ahead of those in the keys: part 1 is the skin name, part 2
    // uses kOutfitPart1Key, and so on to part 4 with kOutfitPart3Key. Getter and setter must keep
    // the same pairing, and changing it would make existing saves answer for another part.
    TarmicString* SaveData::GetOutfitPart1() { return Text(GameTexts::kSkinNameKey); }
    void SaveData::SetOutfitPart1(TarmicString* value) { SetTextAt(GameTexts::kSkinNameKey, value); }
    TarmicString* SaveData::GetOutfitPart2() { return Text(GameTexts::kOutfitPart1Key); }
    void SaveData::SetOutfitPart2(TarmicString* value) { SetTextAt(GameTexts::kOutfitPart1Key, value); }
    TarmicString* SaveData::GetOutfitPart3() { return Text(GameTexts::kOutfitPart2Key); }
    void SaveData::SetOutfitPart3(TarmicString* value) { SetTextAt(GameTexts::kOutfitPart2Key, value); }
    TarmicString* SaveData::GetOutfitPart4() { return Text(GameTexts::kOutfitPart3Key); }
    void SaveData::SetOutfitPart4(TarmicString* value) { SetTextAt(GameTexts::kOutfitPart3Key, value); }
    TarmicString* SaveData::GetVariantName() { return Text(GameTexts::kVariantNameKey); }
    void SaveData::SetVariantName(TarmicString* value) { SetTextAt(GameTexts::kVariantNameKey, value); }
    TarmicString* SaveData::GetKindName() { return Text(GameTexts::kKindNameKey); }
    void SaveData::SetKindName(TarmicString* value) { SetTextAt(GameTexts::kKindNameKey, value); }
    TarmicString* SaveData::GetEnemyPart1() { return Text(GameTexts::kEnemySkinKey); }
    void SaveData::SetEnemyPart1(TarmicString* value) { SetTextAt(GameTexts::kEnemySkinKey, value); }
    // Clamped on reading, so a caller that adds to the balance starts from 0 at the least.
    // SetCoins stores its value unchanged.
    int32_t SaveData::GetCoins() { return NotNegative(Int(GameTexts::kCoinsKey)); }
    void SaveData::SetCoins(int32_t value) { SetIntAt(GameTexts::kCoinsKey, value); }
    int32_t SaveData::GetLevelSetting() { return Int(GameTexts::kLevelSettingKey); }
    void SaveData::SetLevelSetting(int32_t value) { SetIntAt(GameTexts::kLevelSettingKey, value); }
    int32_t SaveData::GetPlayCount() { return NotNegative(Int(GameTexts::kPlayCountKey)); }
    void SaveData::SetPlayCount(int32_t value) { SetIntAt(GameTexts::kPlayCountKey, value); }
    void SaveData::StampGiftTime() { SetIntAt(GameTexts::kGiftStampKey, SecondsSince2010()); }
    // A difference in seconds, not days: a stamp of 1000 read at 4600 gives 3600. If the clock has
    // been set back behind the stamp, the answer is negative.
    int32_t SaveData::GetDailyStamp() { return SecondsSince2010() - Int(GameTexts::kGiftStampKey); }
    // Answers the stored number itself rather than a bool, so callers choose which values count as
    // rated.
    int32_t SaveData::HasRated() { return Int(GameTexts::kRatedKey); }
    void SaveData::SetRated(int32_t value) { SetIntAt(GameTexts::kRatedKey, value); }
    int32_t SaveData::GetRewardBonusFlag() { return Int(GameTexts::kRewardBonusKey); }
    void SaveData::SetRewardBonusFlag(int32_t value) { SetIntAt(GameTexts::kRewardBonusKey, value); }

    bool SaveData::IsFirstPartCustom()
    {
        // Lower-casing makes a saved name that differs from the default only in case count as the
        // default; this needs kDefaultSkinName to be lower case itself. The invariant form keeps
        // the device's language, such as Turkish with its dotless i, from changing the result.
        TarmicString* skin = System::StringToLowerInvariant(GetOutfitPart1());
        return !Tarmic::StringEqualsASCII(skin, GameTexts::kDefaultSkinName);
    }

    void SaveData::ResetAll()
    {
        // Clears the whole store, not just the keys used here, so the flags kept by TutorialFlags
        // go too and its tutorials become pending again. The volumes are set afterwards, so that
        // nothing written for them is lost in the deletion.
        PlayerPrefs::DeleteAll();
        SoundSettings::SetEffectsVolume(1.0f);
        SoundSettings::SetMusicVolume(1.0f);
    }
}

TARMIC_DEFINE_TABLE(Game::SaveData)
