// The one overlay above every scene, made from its prefab on first use and kept across level loads:
// a full-screen colour that fades or flashes, two pop parts that grow and shrink, a short sequence
// of four pieces played during a flash, and a message line.
#pragma once

#include "Platform/Tarmic/ClassLibrary/Delegates.h"
#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Material.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/ValueTypes.h"
#include "Scripts/Game/Play/TimedRoutine.h"
#include "Scripts/UI/Core/Text.h"
#include "Scripts/UI/Graphics/Graphic.h"
#include "Platform/Services/Tween/TweenEase.h"

namespace Game
{
    struct PopupPanel;

    // The pieces slide apart and tilt, the centre pieces grow and swap their sprites.
    struct PopupSequenceRoutine : TimedRoutine
    {
        TARMIC_CLASS(PopupSequenceRoutine, TimedRoutine, "Game", "PopupSequenceRoutine", Tarmic::kTypeSealed)
        TARMIC_FIELD(PopupPanel*, panel, Tarmic::kFieldPrivate)
        TARMIC_METHOD(MoveNext, Tarmic::kOverride)
        bool MoveNext();
    };

    struct PopupPanel : OrvixEngine::TarmicBehaviour
    {
        TARMIC_CLASS(PopupPanel, OrvixEngine::TarmicBehaviour, "Game", "PopupPanel")
        TARMIC_FIELD(OrvixEngine::UI::Graphic*, overlay, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::UI::Text*, messageText, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::Component*, popPart1, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::GameObject*, popPart2, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::GameObject*, leftPiece, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::GameObject*, rightPiece, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::GameObject*, centrePiece, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::GameObject*, badgePiece, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::Sprite*, badgeSpriteStart, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::Sprite*, centreSpriteStart, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::Sprite*, badgeSpriteEnd, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::Sprite*, centreSpriteEnd, Tarmic::kFieldPublic)
        TARMIC_FIELD(System::Action*, onFinished, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::Color, fromColour, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::Color, toColour, Tarmic::kFieldPublic)
        TARMIC_STATIC_FIELD(PopupPanel*, s_Instance, Tarmic::kFieldPrivate)
        TARMIC_METHOD(LoadPersistentPrefab)
        TARMIC_METHOD(Init)
        TARMIC_METHOD(ResetPieces)
        TARMIC_METHOD(Show)
        TARMIC_METHOD(Pop)
        TARMIC_METHOD(Shrink)
        TARMIC_METHOD(ShowMessage)
        TARMIC_METHOD(HideMessage)
        TARMIC_METHOD(OnFadeUpdate)
        TARMIC_METHOD(OnFadeComplete)

        // The hold of a flash's colour while its parts pop.
        static constexpr float kPopHold = 2.0f;
        static constexpr int32_t kPopEase = Tween::kEaseBounceOut;

        // The single instance, made from the prefab on first use; a missing prefab or a copy that
        // is no game object is a null reference.
        static PopupPanel* LoadPersistentPrefab();
        // The overlay and message hidden, the pieces at rest, the first pop part at nothing.
        void Init();
        void ResetPieces();
        // A fade-out flashes the colour and fades it to nothing (with the sequence, and the colour's
        // start held while the parts pop); a fade-in goes from the current colour to the given one.
        // A second Show replaces a running fade.
        void Show(float red, float green, float blue, float alpha, bool fadeOut, float duration, float delay, bool pop, System::Action* callback);
        void Pop(float duration, float delay);
        // Nothing without the first pop part.
        void Shrink(float duration);
        void ShowMessage(TarmicString* message);
        void HideMessage();
        // The interpolated colour; at a read-back alpha of 0 the overlay and the message go away.
        void OnFadeUpdate(float t);
        void OnFadeComplete();

        OrvixEngine::GameObject* Self() { return static_cast<OrvixEngine::GameObject*>(GetGameObjectObject()); }
    };
}

TARMIC_EXTERN_TABLE(Game::PopupSequenceRoutine)
TARMIC_EXTERN_TABLE(Game::PopupPanel)
