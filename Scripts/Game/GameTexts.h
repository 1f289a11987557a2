// The game's own fixed texts: preference keys, resource paths, JSON member keys, object names and
// messages. The content builder writes its assets under the same texts.
#pragma once

namespace GameTexts
{
    // ---- save data (player-preferences keys) ----
    inline constexpr const char* kSteeringModeKey = "SteeringMode";
    inline constexpr const char* kControlSettingKey = "ControlSetting";
    inline constexpr const char* kSelectedCharacterKey = "SelectedCharacter";
    inline constexpr const char* kBestDistanceKey = "BestDistance";
    inline constexpr const char* kSkinNameKey = "OutfitSkin";
    inline constexpr const char* kOutfitPart1Key = "OutfitPart1";
    inline constexpr const char* kOutfitPart2Key = "OutfitPart2";
    inline constexpr const char* kOutfitPart3Key = "OutfitPart3";
    inline constexpr const char* kVariantNameKey = "CharacterVariant";
    inline constexpr const char* kKindNameKey = "CharacterKind";
    inline constexpr const char* kEnemySkinKey = "EnemySkin";
    inline constexpr const char* kCoinsKey = "Coins";
    inline constexpr const char* kLevelSettingKey = "LevelSetting";
    inline constexpr const char* kPlayCountKey = "PlayCount";
    inline constexpr const char* kDayStampKey = "DayStamp";
    inline constexpr const char* kRatedKey = "Rated";
    inline constexpr const char* kRewardBonusKey = "RewardBonus";

    // ---- tutorial flags ----
    inline constexpr const char* kShotTutorialKey = "TutorialShots";
    inline constexpr const char* kDuelTutorialKey = "TutorialDuel";
    inline constexpr const char* kHintShownKey = "TutorialHintShown";
    inline constexpr const char* kUnlockTutorialKey = "TutorialUnlock";
    inline constexpr const char* kFirstRunKey = "TutorialFirstRun";

    // ---- sound settings ----
    inline constexpr const char* kEffectsVolumeKey = "EffectsVolume";
    inline constexpr const char* kMusicVolumeKey = "MusicVolume";
    inline constexpr const char* kSoundOptionKey = "SoundOption";

    // The skin a fresh install wears; any other is the player's own choice.
    inline constexpr const char* kDefaultSkinName = "skater_blue";

    // ---- characters ----
    // A record's unlocked flag is an int under its name followed by this suffix.
    inline constexpr const char* kUnlockedSuffix = "_unlocked";
    // Unlocking this character also sets the reward-bonus flag.
    inline constexpr const char* kRewardBonusCharacter = "Captain";
    inline constexpr const char* kDefaultPriceLabel = "LOCKED";

    // ---- resources ----
    inline constexpr const char* kCharacterTablePath = "Data/Characters";
    inline constexpr const char* kLineTablePath = "Data/Lines";
    // The outside services' keys and ids (a JSON table of texts).
    inline constexpr const char* kServiceSettingsPath = "Data/ServiceSettings";
    inline constexpr const char* kSoundBankPath = "Audio/SoundBank";

    // ---- JSON member keys ----
    inline constexpr const char* kCharactersKey = "characters";
    inline constexpr const char* kLinesKey = "lines";
    inline constexpr const char* kNameKey = "name";
    // The five texts a record carries for the menus.
    inline constexpr const char* kRecordTextKeys[5] = { "team", "position", "number", "motto", "hometown" };
    inline constexpr const char* kDisplayNameKey = "displayName";
    inline constexpr const char* kSkinKey = "skin";
    inline constexpr const char* kPortraitKey = "portrait";
    inline constexpr const char* kLookKey = "look";
    inline constexpr const char* kVariantKey = "variant";
    inline constexpr const char* kKindKey = "kind";
    inline constexpr const char* kUnlockedKey = "unlocked";
    inline constexpr const char* kPartKeys[3] = { "part1", "part2", "part3" };

    // ---- object names ----
    inline constexpr const char* kSoundBankName = "SoundBank";
    inline constexpr const char* kMusicHostName = "MusicHost";
    inline constexpr const char* kLoopingSoundName = "LoopingSound";
    inline constexpr const char* kSocialManagerName = "SocialManager";

    // ---- animator parameters (the characters' controllers name the same ones) ----
    inline constexpr const char* kIdleParameter = "idle";
    inline constexpr const char* kSkatingParameter = "skating";
    inline constexpr const char* kBrakingParameter = "braking";
    inline constexpr const char* kDuelStanceParameter = "duelStance";
    inline constexpr const char* kEvadingParameter = "evading";
    inline constexpr const char* kRevivedParameter = "revived";
    inline constexpr const char* kGuardParameter = "guard";
    inline constexpr const char* kShotParameter = "shot";
    inline constexpr const char* kDuelStartParameter = "duelStart";
    inline constexpr const char* kDuelMoveAParameter = "duelMoveA";
    inline constexpr const char* kDuelMoveBParameter = "duelMoveB";
    inline constexpr const char* kDuelEndAParameter = "duelEndA";
    inline constexpr const char* kDuelEndBParameter = "duelEndB";
    inline constexpr const char* kKnockDownParameter = "knockDown";
    inline constexpr const char* kDiveParameter = "dive";
    inline constexpr const char* kStumbleParameter = "stumble";
    inline constexpr const char* kGetUpParameter = "getUp";
    inline constexpr const char* kPoseBlendParameter = "poseBlend";
    inline constexpr const char* kPoseAParameter = "poseA";
    inline constexpr const char* kPoseBParameter = "poseB";

    // ---- play ----
    inline constexpr const char* kReviveLine = "The skater is back on the ice";
    inline constexpr const char* kCrashCameraLine = "The crash camera takes over";
    // The coin popup's number follows this.
    inline constexpr const char* kPointsPrefix = "+";
    // The skins are every texture of this resources folder, named by the prefix and their name.
    inline constexpr const char* kSkinFolder = "Skins";
    inline constexpr const char* kSkinNamePrefix = "skater_";
    // The three part kinds' resources folders, each followed by the part's name.
    inline constexpr const char* kPart1Folder = "Parts/Helmets/";
    inline constexpr const char* kPart2Folder = "Parts/Scarves/";
    inline constexpr const char* kPart3Folder = "Parts/Sticks/";
    // The outfit's own material copy is named by this and the copied material's name.
    inline constexpr const char* kOutfitMaterialPrefix = "Outfit ";
}
