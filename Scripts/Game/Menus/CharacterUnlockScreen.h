// The character unlock screen: face-down cards float and rock until the player taps one; the
// price is taken, a character is drawn by rarity, the chosen card comes to the centre while the
// others shrink, two doors swing open over a beam of light, and the drawn character shows as a
// carousel card under the showcase slot and is applied to the player. An owned character drawn
// again costs the same and says so.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/TarmicArray.h"
#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/ValueTypes.h"
#include "Scripts/Game/Menus/CharacterRecord.h"
#include "Scripts/Game/Menus/HintPanel.h"
#include "Scripts/Game/Menus/PopupBase.h"
#include "Scripts/Game/Play/TimedRoutine.h"
#include "Scripts/UI/Core/Text.h"
#include "Platform/Services/Tween/TweenEase.h"

namespace Game
{
    struct CharacterUnlockScreen;

    // Moves the hint over each card in turn, a second each, round again while the hint shows.
    struct HintTourRoutine : TimedRoutine
    {
        TARMIC_CLASS(HintTourRoutine, TimedRoutine, "Game", "HintTourRoutine", Tarmic::kTypeSealed)
        TARMIC_FIELD(CharacterUnlockScreen*, screen, Tarmic::kFieldPrivate)
        TARMIC_METHOD(MoveNext, Tarmic::kOverride)

        static constexpr float kStopTime = 1.0f;

        bool MoveNext();
    };

    // The four steps of the reveal for a record drawn and paid for already.
    struct UnlockRoutine : TimedRoutine
    {
        TARMIC_CLASS(UnlockRoutine, TimedRoutine, "Game", "UnlockRoutine", Tarmic::kTypeSealed)
        TARMIC_FIELD(CharacterUnlockScreen*, screen, Tarmic::kFieldPrivate)
        TARMIC_FIELD(OrvixEngine::GameObject*, card, Tarmic::kFieldPrivate)
        TARMIC_FIELD(CharacterRecord*, record, Tarmic::kFieldPrivate)
        TARMIC_FIELD(bool, wasUnlocked, Tarmic::kFieldPrivate)
        TARMIC_METHOD(MoveNext, Tarmic::kOverride)

        static constexpr float kGatherWait = 1.0f;
        static constexpr float kDoorWait = 1.5f;
        static constexpr float kNarrowWait = 0.5f;

        bool MoveNext();
    };

    using GameObjectArray = Tarmic::Array<OrvixEngine::GameObject*>;
    using Vector3Array = Tarmic::Array<OrvixEngine::Vector3>;

    struct CharacterUnlockScreen : PopupBase
    {
        TARMIC_CLASS(CharacterUnlockScreen, PopupBase, "Game", "CharacterUnlockScreen")
        TARMIC_FIELD(OrvixEngine::Transform*, showcaseSlot, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::GameObject*, drawGroup, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::GameObject*, resultGroup, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::GameObject*, closeButton, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::UI::Text*, priceText, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::GameObject*, cardPrefab, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::UI::Text*, resultText, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::GameObject*, revealLight, Tarmic::kFieldPublic)
        TARMIC_FIELD(GameObjectArray*, cards, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::GameObject*, leftDoor, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::GameObject*, rightDoor, Tarmic::kFieldPublic)
        TARMIC_FIELD(int32_t, markerHeight, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::GameObject*, floatingMarker, Tarmic::kFieldPublic)
        TARMIC_FIELD(HintPanel*, hintPanel, Tarmic::kFieldPublic)
        TARMIC_FIELD(Vector3Array*, cardPositions, Tarmic::kFieldPrivate)
        TARMIC_FIELD(OrvixEngine::Vector3, cardScale, Tarmic::kFieldPrivate)
        TARMIC_FIELD(OrvixEngine::Vector3, revealScale, Tarmic::kFieldPrivate)
        TARMIC_FIELD(OrvixEngine::Vector3, leftDoorPosition, Tarmic::kFieldPrivate)
        TARMIC_FIELD(OrvixEngine::Vector3, leftDoorAngles, Tarmic::kFieldPrivate)
        TARMIC_FIELD(OrvixEngine::Vector3, rightDoorPosition, Tarmic::kFieldPrivate)
        TARMIC_FIELD(OrvixEngine::Vector3, rightDoorAngles, Tarmic::kFieldPrivate)
        TARMIC_METHOD(OnEnable, Tarmic::kOverride)
        TARMIC_METHOD(OnDisable)
        TARMIC_METHOD(OnCardChosen)
        TARMIC_METHOD(ResetView)
        TARMIC_METHOD(DrawCharacter)

        // The rarity of variants 0, 1 and 2.
        static constexpr float kVariantOdds[3] = { 0.9f, 0.05f, 0.05f };
        static constexpr float kMarkerTime = 2.5f;
        static constexpr int32_t kMarkerEase = Tween::kEaseLinear;
        static constexpr int32_t kLoopOnce = 1;
        static constexpr int32_t kLoopBackAndForth = 2;
        static constexpr float kBobHeight = 50.0f;
        static constexpr float kBobTime = 1.5f;
        static constexpr float kRockAngle = 5.0f;
        static constexpr float kRockTime = 1.0f;
        static constexpr int32_t kFloatEase = Tween::kEaseSineInOut;
        static constexpr float kGatherTime = 0.5f;
        static constexpr int32_t kRevealEase = Tween::kEaseCubicOut;
        static constexpr float kDoorTravel = 250.0f;
        static constexpr float kDoorAngle = 15.0f;
        static constexpr float kDoorTime = 1.0f;
        static constexpr float kFirstFlash = 0.125f;
        static constexpr float kResultFlash = 0.5f;
        static constexpr float kNarrowTime = 0.5f;

        // The panel slides in; the price line, the hint and its tour while no draw was made, the
        // marker and the cards start floating, and the layout is recorded for ResetView.
        void OnEnable();
        // The view is reset only while every part of it is alive: when the scene is torn down, its
        // parts may be destroyed before the screen is disabled, and there is no view left to reset.
        void OnDisable()
        {
            if (ViewIsAlive())
                ResetView();
        }
        bool ViewIsAlive();
        // A card chosen with the balance below the price, or with no drawable character, is
        // refused: nothing is drawn or taken and the cards keep floating.
        void OnCardChosen(OrvixEngine::GameObject* card);
        // Back to the layout recorded on enable; nothing before the first enable.
        void ResetView();
        // A playable record: its variant by rarity times the share of its records of availability
        // 0, then one of those uniformly. Null with one logged error when none can be drawn.
        CharacterRecord* DrawCharacter();

        static int32_t Price();
        void StartHintTour();
        // Step 1 of the reveal after the draw: the count, the unlock, the price and the gathering.
        void TakeAndGather(UnlockRoutine* routine);
        void OpenDoors();
        void NarrowLight();
        void ShowResult(CharacterRecord* record, bool wasUnlocked);
    };
}

TARMIC_EXTERN_TABLE(Game::HintTourRoutine)
TARMIC_EXTERN_TABLE(Game::UnlockRoutine)
TARMIC_EXTERN_TABLE(Game::CharacterUnlockScreen)
