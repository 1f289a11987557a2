// The end-of-run offers panel: at most two of four offers as buttons (a coin gift with its waiting
// time, the character unlock when the balance covers its price, a rewarded video for coins or for a
// continue of a run that ended just short of the best, a request to rate the game), a line about
// the balance against the price, and the active buttons blinking in turn. It also carries the
// rewarded video's flow and three static button actions.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/ClassLibrary/Delegates.h"
#include "Platform/Tarmic/TarmicArray.h"
#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/ValueTypes.h"
#include "Scripts/Game/Menus/PopupBase.h"
#include "Scripts/Game/Play/TimedRoutine.h"
#include "Scripts/UI/Controls/Button.h"
#include "Scripts/UI/Core/Text.h"

namespace Game
{
    // One button's attention blink: a phase's wait, two yellow flashes a quarter second each, the
    // rest of the period; then again. Two buttons blink 2.5 s apart.
    struct OfferBlinkRoutine : TimedRoutine
    {
        TARMIC_CLASS(OfferBlinkRoutine, TimedRoutine, "Game", "OfferBlinkRoutine", Tarmic::kTypeSealed)
        TARMIC_FIELD(OrvixEngine::UI::Button*, button, Tarmic::kFieldPrivate)
        TARMIC_FIELD(int32_t, number, Tarmic::kFieldPrivate)
        TARMIC_METHOD(MoveNext, Tarmic::kOverride)

        static constexpr float kPeriod = 5.0f;
        static constexpr float kFlash = 0.25f;
        static constexpr float kBlinkScale = 0.95f;
        static OrvixEngine::Color Yellow() { return OrvixEngine::Color{ 1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1.0f }; }

        float Phase() const { return number % 2 != 0 ? 0.75f : 0.25f; }
        bool MoveNext();
        void Light(bool lit);
        // The offer's look: lit, yellow at the blink's scale; at rest, white at its full size.
        static void Show(OrvixEngine::UI::Button* offer, bool lit);
    };

    // What the refresh shows, worked out from the saved values alone.
    struct OfferChoice
    {
        bool gift = false;
        // Shown but not pressable: a later gift still waits.
        bool giftWaiting = false;
        bool rate = false;
        bool unlock = false;
        bool video = false;
        int32_t visible = 0;
        // Whole minutes left of the gift's wait, rounded up.
        int32_t waitMinutes = 0;
    };

    struct OfferInputs
    {
        int32_t balance;
        int32_t price;
        int32_t playCount;
        bool rated;
        int32_t giftStep;
        int32_t secondsSinceGift;
        int32_t giftWait;
        bool videoReady;
        bool videoUsed;
    };

    struct OptionsPanel : PopupBase
    {
        TARMIC_CLASS(OptionsPanel, PopupBase, "Game", "OptionsPanel")
        TARMIC_FIELD(Tarmic::Array<OrvixEngine::Component*>*, tutorialGated, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::UI::Button*, giftButton, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::UI::Button*, unlockButton, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::UI::Button*, videoButton, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::UI::Button*, rateButton, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::GameObject*, rowExtra, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::GameObject*, rowPair, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::Transform*, coinGroup, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::Transform*, buttonRow, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::Transform*, firstSlot, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::Transform*, secondSlot, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::UI::Text*, firstSlotLabel, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::UI::Text*, secondSlotLabel, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::UI::Text*, coinText, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, rowDrop, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::Vector3, coinGroupHome, Tarmic::kFieldPrivate)
        TARMIC_FIELD(bool, videoUsed, Tarmic::kFieldPrivate)
        TARMIC_FIELD(bool, continueOffer, Tarmic::kFieldPrivate)
        TARMIC_STATIC_FIELD(System::Action*, s_NextStep, Tarmic::kFieldPrivate)
        TARMIC_CONSTRUCTOR(Construct)
        TARMIC_METHOD_NAMED("Awake", RecordLayout)
        TARMIC_METHOD(RecordLayout)
        TARMIC_METHOD(OnEnable, Tarmic::kOverride)
        TARMIC_METHOD(Refresh)
        TARMIC_METHOD(WatchVideo)
        TARMIC_METHOD(OnVideoResult)
        TARMIC_METHOD(PlayAfterInterstitial)
        TARMIC_METHOD(OpenUnlockScreen)
        TARMIC_METHOD(FadeOut)
        TARMIC_METHOD(BlinkRoutine)

        // A run ending this close short of the best offers a continue.
        static constexpr int32_t kContinueReach = 24;
        static constexpr float kCoinTextRise = 320.0f;

        void Construct();
        // Once, before the first enable: where the coin line stands.
        void RecordLayout();
        void OnEnable();
        // The offers rebuilt from the saved values.
        void Refresh();
        // The volumes muted for the video; its result restores them and grants once.
        void WatchVideo();
        void OnVideoResult(bool completed, TarmicObject* reward, bool soundWasOn);
        // The level's restart, after an interstitial from the fourth play on.
        static void PlayAfterInterstitial();
        static void OpenUnlockScreen();
        static void FadeOut();
        void BlinkRoutine(OrvixEngine::UI::Button* button, int32_t number);

        bool HasContinueOffer() const { return continueOffer; }
        bool HasUsedVideo() const { return videoUsed; }
        // Which offers show for the values: at most two, the gift giving way to a third.
        static OfferChoice Choose(const OfferInputs& in);
        // The rate request's play counts: multiples of 8 below 17, of 16 from 17 on.
        static bool RateRule(int32_t playCount);
        // The coins of a rewarded video's record: a whole number from 0 up to what the balance can
        // still take; false for anything else.
        static bool RewardAmountOf(TarmicObject* reward, int32_t balance, int32_t& amount);

    private:
        void PlaceInSlot(OrvixEngine::UI::Button* button, OrvixEngine::Transform* slot, OrvixEngine::UI::Text* label, TarmicString* text);
        TarmicString* LabelOf(OrvixEngine::UI::Button* button, const OfferChoice& choice);
        void WriteCoinLine(int32_t balance, int32_t price);
    };
}

TARMIC_EXTERN_TABLE(Game::OfferBlinkRoutine)
TARMIC_EXTERN_TABLE(Game::OptionsPanel)
