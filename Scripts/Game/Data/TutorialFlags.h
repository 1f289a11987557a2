// The five tutorial flags, read from and written to the player-preferences store at use.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/TarmicDeclare.h"

namespace Game
{
    struct TutorialFlags : TarmicObject
    {
        TARMIC_CLASS(TutorialFlags, TarmicObject, "Game", "TutorialFlags", Tarmic::kTypeSealed)
        TARMIC_STATIC_FIELD(TutorialFlags*, s_Instance, Tarmic::kFieldPrivate)
        TARMIC_METHOD_NAMED("get_Instance", Instance)
        TARMIC_METHOD(GetShotCount)
        TARMIC_METHOD(SetShotCount)
        TARMIC_METHOD(GetDuelFlag)
        TARMIC_METHOD(SetDuelFlag)
        TARMIC_METHOD(IsHintShown)
        TARMIC_METHOD(SetHintShown)
        TARMIC_METHOD(GetUnlockFlag)
        TARMIC_METHOD(SetUnlockFlag)
        TARMIC_METHOD(GetFirstRunFlag)
        TARMIC_METHOD(SetFirstRunFlag)
        TARMIC_METHOD(IsShotTutorialPending)
        TARMIC_METHOD(IsHintPending)
        TARMIC_METHOD(IsUnlockHintPending)
        TARMIC_METHOD(IsFirstRunPending)
        TARMIC_METHOD(IsFirstPlay)

        // The shot tutorial runs for this many shots.
        static constexpr int32_t kShotTutorialShots = 3;

        static TutorialFlags* Instance();
        int32_t GetShotCount();
        void SetShotCount(int32_t value);
        int32_t GetDuelFlag();
        void SetDuelFlag(int32_t value);
        bool IsHintShown();
        void SetHintShown(int32_t value);
        int32_t GetUnlockFlag();
        void SetUnlockFlag(int32_t value);
        int32_t GetFirstRunFlag();
        void SetFirstRunFlag(int32_t value);

        static bool IsShotTutorialPending();
        // True while the flag is 0 or below.
        static bool IsHintPending();
        static bool IsUnlockHintPending();
        static bool IsFirstRunPending();
        // Not stored: true while the saved play count is 0.
        static bool IsFirstPlay();
    };
}

TARMIC_EXTERN_TABLE(Game::TutorialFlags)
