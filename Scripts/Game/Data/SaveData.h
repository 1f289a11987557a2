// The game's progress and settings, read from and written to the player-preferences store at use.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/TarmicDeclare.h"

namespace Game
{
    // A saved count plus an amount, held at the limits of the stored 32-bit number: a count at its
    // limit stays there rather than wrapping round to a negative one.
    inline int32_t AddToCount(int32_t count, int32_t amount)
    {
        int32_t sum;
        if (__builtin_add_overflow(count, amount, &sum))
            return amount > 0 ? INT32_MAX : INT32_MIN;
        return sum;
    }

    struct SaveData : TarmicObject
    {
        TARMIC_CLASS(SaveData, TarmicObject, "Game", "SaveData", Tarmic::kTypeSealed)
        TARMIC_STATIC_FIELD(SaveData*, s_Instance, Tarmic::kFieldPrivate)
        TARMIC_METHOD_NAMED("get_Instance", Instance)
        TARMIC_METHOD(GetSteeringMode)
        TARMIC_METHOD(SetSteeringMode)
        TARMIC_METHOD(GetControlSetting)
        TARMIC_METHOD(SetControlSetting)
        TARMIC_METHOD(GetSelectedCharacter)
        TARMIC_METHOD(SetSelectedCharacter)
        TARMIC_METHOD(GetBestDistance)
        TARMIC_METHOD(SubmitDistance)
        TARMIC_METHOD(GetOutfitPart1)
        TARMIC_METHOD(SetOutfitPart1)
        TARMIC_METHOD(GetOutfitPart2)
        TARMIC_METHOD(SetOutfitPart2)
        TARMIC_METHOD(GetOutfitPart3)
        TARMIC_METHOD(SetOutfitPart3)
        TARMIC_METHOD(GetOutfitPart4)
        TARMIC_METHOD(SetOutfitPart4)
        TARMIC_METHOD(GetVariantName)
        TARMIC_METHOD(SetVariantName)
        TARMIC_METHOD(GetKindName)
        TARMIC_METHOD(SetKindName)
        TARMIC_METHOD(GetEnemyPart1)
        TARMIC_METHOD(SetEnemyPart1)
        TARMIC_METHOD(GetCoins)
        TARMIC_METHOD(SetCoins)
        TARMIC_METHOD(GetLevelSetting)
        TARMIC_METHOD(SetLevelSetting)
        TARMIC_METHOD(GetPlayCount)
        TARMIC_METHOD(SetPlayCount)
        TARMIC_METHOD(StampGiftTime)
        TARMIC_METHOD(GetDailyStamp)
        TARMIC_METHOD(HasRated)
        TARMIC_METHOD(SetRated)
        TARMIC_METHOD(GetRewardBonusFlag)
        TARMIC_METHOD(SetRewardBonusFlag)
        TARMIC_METHOD(IsFirstPartCustom)
        TARMIC_METHOD(ResetAll)

        static SaveData* Instance();

        float GetSteeringMode();
        // A mode at or past the number of steering modes stores 0, so adding 1 cycles.
        void SetSteeringMode(float mode);
        bool GetControlSetting();
        void SetControlSetting(bool value);
        int32_t GetSelectedCharacter();
        void SetSelectedCharacter(int32_t index);
        int32_t GetBestDistance();
        // Stores and reports a distance only when it beats the saved best.
        void SubmitDistance(int32_t distance);
        // The player's skin name, then the three outfit part names.
        TarmicString* GetOutfitPart1();
        void SetOutfitPart1(TarmicString* value);
        TarmicString* GetOutfitPart2();
        void SetOutfitPart2(TarmicString* value);
        TarmicString* GetOutfitPart3();
        void SetOutfitPart3(TarmicString* value);
        TarmicString* GetOutfitPart4();
        void SetOutfitPart4(TarmicString* value);
        TarmicString* GetVariantName();
        void SetVariantName(TarmicString* value);
        TarmicString* GetKindName();
        void SetKindName(TarmicString* value);
        // The opponents' skin name.
        TarmicString* GetEnemyPart1();
        void SetEnemyPart1(TarmicString* value);
        // A negative balance or play count in the store (no game writes one) reads as 0.
        int32_t GetCoins();
        void SetCoins(int32_t value);
        int32_t GetLevelSetting();
        void SetLevelSetting(int32_t value);
        int32_t GetPlayCount();
        void SetPlayCount(int32_t value);
        // The gift's stamp: whole seconds from 2010-01-01 00:00 UTC to now (the runtime's clock).
        void StampGiftTime();
        // Seconds since the stamp; a store never stamped answers the seconds since 2010.
        int32_t GetDailyStamp();
        int32_t HasRated();
        void SetRated(int32_t value);
        int32_t GetRewardBonusFlag();
        void SetRewardBonusFlag(int32_t value);
        // True when the saved skin, lower-cased invariantly, is not the default skin.
        bool IsFirstPartCustom();
        // Deletes every key, then switches both sound settings back on.
        void ResetAll();
    };
}

TARMIC_EXTERN_TABLE(Game::SaveData)
