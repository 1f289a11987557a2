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
    // Seconds, under a key of its own: a day count stored by an older build must not read as seconds.
    inline constexpr const char* kGiftStampKey = "GiftStamp";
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
    inline constexpr const char* kDefaultLockedLabel = "LOCKED";
    // The localization keys of variants 0 (and any other value), 1 and 2.
    inline constexpr const char* kVariantLabelKeys[3] = { "VariantRookie", "VariantPro", "VariantStar" };
    // The localization keys of kinds 1 to 11, and what a kind's description puts around its text.
    inline constexpr const char* kKindKeys[11] = { "KindSteady", "KindSprinter", "KindTough", "KindBooster", "KindDodger", "KindCollector",
        "KindHoarder", "KindBrawler", "KindSniper", "KindLucky", "KindGoalie" };
    inline constexpr const char* kKindDescriptionPrefix = "(";
    inline constexpr const char* kKindDescriptionSuffix = ")";

    // ---- resources ----
    inline constexpr const char* kCharacterTablePath = "Data/Characters";
    inline constexpr const char* kLineTablePath = "Data/Lines";
    // The outside services' keys and ids (a JSON table of texts).
    inline constexpr const char* kServiceSettingsPath = "Data/ServiceSettings";
    inline constexpr const char* kSoundBankPath = "Audio/SoundBank";
    inline constexpr const char* kSkaterPrefabPath = "Characters/Skater";
    inline constexpr const char* kGoalPrefabPath = "Rink/Goal";
    inline constexpr const char* kSmashPrefabPath = "Effects/Smash";
    // The glints a picked-up coin leaves.
    inline constexpr const char* kCoinEffectPath = "Effects/Run/CoinGlints";
    inline constexpr const char* kPointsPopupPath = "Effects/PointsPopup";
    // The particle effects, each under its name.
    inline constexpr const char* kEffectFolder = "Effects/Particles";
    // A shot's puck: the prefix, then the plain or the rewarded name, then the suffix when the
    // saved skin is the default one.
    inline constexpr const char* kPuckPrefix = "Pucks/puck_";
    inline constexpr const char* kPuckPlainName = "plain";
    inline constexpr const char* kPuckRewardName = "reward";
    inline constexpr const char* kPuckDefaultSkinSuffix = "_default";
    // The rink: the piece factory's prefab, the three folders of its pieces (the main track's, set
    // B's and set C's), the first play's piece, the threat, the level layout.
    inline constexpr const char* kPieceFactoryPath = "Rink/PieceFactory";
    inline constexpr const char* kMainPieceFolder = "Rink/Main";
    inline constexpr const char* kSetBPieceFolder = "Rink/SideB";
    inline constexpr const char* kSetCPieceFolder = "Rink/SideC";
    inline constexpr const char* kFirstRunPiecePath = "Rink/FirstRun";
    inline constexpr const char* kThreatPath = "Rink/Threat";
    inline constexpr const char* kLevelLayoutPath = "Data/Layout";
    // What the engine appends to the name of a copy; pooled pieces are found by their prefab's name.
    inline constexpr const char* kCloneSuffix = "(Clone)";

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

    // ---- the level layout (JSON member keys) ----
    inline constexpr const char* kLayoutFirstTimeBonusKey = "firstTimeBonus";
    inline constexpr const char* kLayoutLevelValuesKey = "levelValues";
    inline constexpr const char* kLayoutThreatSpacingKey = "threatSpacing";
    inline constexpr const char* kLayoutSpareKey = "spare";
    inline constexpr const char* kLayoutBonusMinKey = "bonusMin";
    inline constexpr const char* kLayoutBonusMaxKey = "bonusMax";
    inline constexpr const char* kLayoutRowsKey = "rows";
    inline constexpr const char* kRowCountKey = "count";
    // Also the key of a row entry's envelope.
    inline constexpr const char* kRowEnvelopeKey = "envelope";
    inline constexpr const char* kRowStartKey = "start";
    // The object the level spawner makes for each row.
    inline constexpr const char* kRowObjectName = "Row";
    // The scene the start-up scene goes on to: the menu and the run.
    inline constexpr const char* kPlaySceneName = "Rink";
    // The scene between them that shows while the play scene loads.
    inline constexpr const char* kLoadingSceneName = "Loading";
    inline constexpr const char* kRowEndKey = "end";
    inline constexpr const char* kEnvelopePeakKey = "peak";
    inline constexpr const char* kEnvelopeBaseKey = "base";
    inline constexpr const char* kEnvelopeMarginKey = "margin";
    inline constexpr const char* kEnvelopeAttackKey = "attack";
    inline constexpr const char* kEnvelopeDecayKey = "decay";
    inline constexpr const char* kEnvelopeSustainEndKey = "sustainEnd";
    inline constexpr const char* kEnvelopeSustainLevelKey = "sustainLevel";

    // ---- object names ----
    inline constexpr const char* kSoundBankName = "SoundBank";
    inline constexpr const char* kMusicHostName = "MusicHost";
    inline constexpr const char* kLoopingSoundName = "LoopingSound";
    inline constexpr const char* kSocialManagerName = "SocialManager";
    inline constexpr const char* kLevelBuilderName = "LevelBuilder";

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
    inline constexpr const char* kNoPrefabPlacerError = "The scene has no prefab placer: the formation is not placed";
    inline constexpr const char* kMissingReferenceError = "GameController: the scene leaves this reference unset, the controller is disabled: ";
    // The outfit's next skin when the skin table holds no other name.
    inline constexpr const char* kNoOtherSkinPrefix = "The skin table holds no skin other than \"";
    inline constexpr const char* kNoOtherSkinSuffix = "\"; the next skin stays as it was";
    // An enemy's patrol and a crossing skater's arrival.
    inline constexpr const char* kShortPatrolWarning = "The enemy's patrol path has fewer than two nodes; it stays where it is";
    inline constexpr const char* kArriveMessage = "Arrive";
    inline constexpr const char* kNoPuckError = "The shot's puck is missing or not a game object prefab: ";
    inline constexpr const char* kNoStepTargetWarning = "The tutorial step finds no target ahead of the skater; play goes on";
    // The run's localized texts, by key.
    inline constexpr const char* kLevelSignalKey = "run_level_signal";
    inline constexpr const char* kRewardGrantedKey = "run_reward_granted";
    inline constexpr const char* kRewardGrantedPrefix = "~ ";
    inline constexpr const char* kRewardGrantedSuffix = " ~";
    // The second banner message; it ends with the shield message's suffix.
    inline constexpr const char* kHintMessageKey = "run_hint_message";
    inline constexpr const char* kHintMessagePrefix = "! ";
    // The reward's whole seconds follow this text.
    inline constexpr const char* kRewardSecondsKey = "run_reward_seconds";
    inline constexpr const char* kShotMissedKey = "run_shot_missed";
    // A scored shot's counter: one text for the default skin, one for a custom one.
    inline constexpr const char* kShotCounterKey = "run_shot_counter";
    inline constexpr const char* kShotCounterCustomKey = "run_shot_counter_custom";
    inline constexpr const char* kDuelCounterKey = "run_duel_counter";
    inline constexpr const char* kEncounterHintKey = "hint_encounter";
    inline constexpr const char* kTourHintKey = "hint_tour";
    inline constexpr const char* kStepHintKey = "hint_step";
    inline constexpr const char* kFirstRunPopupKey = "popup_first_run";
    // The duel's start word and the swipe window's start word and instruction.
    inline constexpr const char* kDuelFightWordKey = "DuelFightWord";
    inline constexpr const char* kSwipeStartWordKey = "SwipeStartWord";
    inline constexpr const char* kSwipeInstructionKey = "SwipeInstruction";
    // The coin popup's number follows this.
    inline constexpr const char* kPointsPrefix = "+";
    // ---- effects ----
    // The routines the effect components start by name.
    inline constexpr const char* kAliveCheckRoutine = "CheckIfAlive";
    inline constexpr const char* kEmissionReleaseRoutine = "ReleaseEmission";
    inline constexpr const char* kSecondPoolWarning = "A second effect pool woke; it takes over from the one before";
    // A pool's spawn error and unload warning: the text, the prefab's name, the key text, the key and
    // the closing text.
    inline constexpr const char* kPoolSpawnError = "PrefabPool.Spawn: nothing to hand out for \"";
    inline constexpr const char* kPoolUnloadWarning = "PrefabPool.Unload: there is no pool of \"";
    inline constexpr const char* kPoolKeyText = "\" (instance ID ";
    inline constexpr const char* kPoolClosingText = ")";
    inline constexpr const char* kPoolMissingCountWarning = "PrefabPool: a prefab without a count gets no copies: ";
    inline constexpr const char* kPoolNotAwakeError = "PrefabPool: no pool has woken, or the prefab is null";
    inline constexpr const char* kNoParticleSystemError = "The effect has no particle system: ";
    inline constexpr const char* kNoLightError = "The effect has no light: ";
    inline constexpr const char* kNoOrbitTargetError = "The orbiter has no target: ";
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
