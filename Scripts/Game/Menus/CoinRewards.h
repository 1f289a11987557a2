// Coins handed to the player with some show: floating coins that pop up around a screen point and
// fly one after another to the coin counter, the reward popup that adds an amount to the balance
// with a flash and a bobbing coin, and the gift popup that grants its amount a second after it
// was asked.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/ClassLibrary/Delegates.h"
#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/Canvas.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/Menus/PopupBase.h"
#include "Scripts/Game/Play/TimedRoutine.h"
#include "Scripts/UI/Core/Text.h"
#include "Platform/Services/Tween/TweenEase.h"

namespace Game
{
    struct FloatingRewardPanel;

    // One coin: it pops in after its turn, flies to the counter, shrinks, goes and calls back.
    struct CoinFlightRoutine : TimedRoutine
    {
        TARMIC_CLASS(CoinFlightRoutine, TimedRoutine, "Game", "CoinFlightRoutine", Tarmic::kTypeSealed)
        TARMIC_FIELD(FloatingRewardPanel*, panel, Tarmic::kFieldPrivate)
        TARMIC_FIELD(OrvixEngine::GameObject*, coin, Tarmic::kFieldPrivate)
        TARMIC_FIELD(int32_t, index, Tarmic::kFieldPrivate)
        TARMIC_FIELD(System::Action*, onArrived, Tarmic::kFieldPrivate)
        TARMIC_METHOD(MoveNext, Tarmic::kOverride)

        static constexpr float kFirstDelay = 0.5f;
        static constexpr float kStagger = 0.15f;
        static constexpr float kPopTime = 0.25f;
        static constexpr float kFlightTime = 0.5f;
        // The shrink starts before the flight has quite landed.
        static constexpr float kFlightWait = 0.4f;
        static constexpr float kShrinkTime = 0.25f;
        static constexpr int32_t kPopEase = Tween::kEaseCubicOut;
        static constexpr int32_t kFlightEase = Tween::kEaseCubicIn;
        static constexpr int32_t kShrinkEase = Tween::kEaseCubicIn;

        bool MoveNext();
    };

    struct FloatingRewardPanel : OrvixEngine::TarmicBehaviour
    {
        TARMIC_CLASS(FloatingRewardPanel, OrvixEngine::TarmicBehaviour, "Game", "FloatingRewardPanel")
        TARMIC_FIELD(OrvixEngine::Canvas*, canvas, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::Transform*, panel, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::GameObject*, coinTarget, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::GameObject*, coinPrefab, Tarmic::kFieldPublic)
        TARMIC_METHOD(Show)
        TARMIC_METHOD(Hide)
        TARMIC_METHOD(Spawn)

        static constexpr float kHiddenX = 512.0f;
        // How far from the point a coin appears, as fractions of the canvas's pixel size.
        static constexpr float kNearSpread = 0.04f;
        static constexpr float kFarSpread = 0.05f;

        void Show(float seconds);
        void Hide(float seconds);
        // Count coins around the viewport point (fx, fy), the callback once per arrival; nothing for
        // a count of 0 or less.
        void Spawn(int32_t count, float fx, float fy, System::Action* onArrived);
    };

    // The coin reward window: the amount joins the balance at once. The back key closes it like
    // its close button, as it does the other windows.
    struct CoinRewardPopup : PopupBase
    {
        TARMIC_CLASS(CoinRewardPopup, PopupBase, "Game", "CoinRewardPopup")
        TARMIC_FIELD(OrvixEngine::UI::Text*, amountText, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::Component*, coinIcon, Tarmic::kFieldPublic)
        TARMIC_FIELD(int32_t, coinBobHeight, Tarmic::kFieldPublic)
        TARMIC_METHOD(Reward)
        TARMIC_METHOD(Update)

        static constexpr float kFlashTime = 0.5f;
        static constexpr float kBobTime = 2.5f;
        static constexpr int32_t kBobEase = Tween::kEaseLinear;
        static constexpr int32_t kBobLoop = 1;

        void Reward(int32_t amount);
        void Update();
    };

    struct FirstRunPopup;

    struct GiftGrantRoutine : TimedRoutine
    {
        TARMIC_CLASS(GiftGrantRoutine, TimedRoutine, "Game", "GiftGrantRoutine", Tarmic::kTypeSealed)
        TARMIC_FIELD(FirstRunPopup*, popup, Tarmic::kFieldPrivate)
        TARMIC_FIELD(int32_t, amount, Tarmic::kFieldPrivate)
        TARMIC_METHOD(MoveNext, Tarmic::kOverride)
        bool MoveNext();
    };

    // The gift window.
    struct FirstRunPopup : PopupBase
    {
        TARMIC_CLASS(FirstRunPopup, PopupBase, "Game", "FirstRunPopup")
        TARMIC_FIELD(CoinRewardPopup*, rewardPopup, Tarmic::kFieldPublic)
        TARMIC_METHOD(Grant)

        static constexpr float kGrantDelay = 1.0f;

        // A second later, and all in that step: the gift step and the first-run count advance,
        // this window closes and the reward window opens with the amount. Leaving the scene in
        // between changes nothing, so the gift can be taken again.
        void Grant(int32_t amount);
        void FinishGrant(int32_t amount);
    };
}

TARMIC_EXTERN_TABLE(Game::CoinFlightRoutine)
TARMIC_EXTERN_TABLE(Game::FloatingRewardPanel)
TARMIC_EXTERN_TABLE(Game::CoinRewardPopup)
TARMIC_EXTERN_TABLE(Game::GiftGrantRoutine)
TARMIC_EXTERN_TABLE(Game::FirstRunPopup)
