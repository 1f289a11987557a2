// One card of the character carousel: the record's portrait, kind tint, variant badge and texts,
// and its lock state; it grows when selected and shrinks back when another card is.
#pragma once

#include "Platform/Tarmic/TarmicArray.h"
#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Material.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/ValueTypes.h"
#include "Scripts/Game/Menus/CharacterRecord.h"
#include "Scripts/UI/Core/Text.h"
#include "Scripts/UI/Graphics/Graphic.h"
#include "Scripts/UI/Graphics/Image.h"

namespace Game
{
    using SpriteArray = Tarmic::Array<OrvixEngine::Sprite*>;

    struct CarouselItem : OrvixEngine::TarmicBehaviour
    {
        TARMIC_CLASS(CarouselItem, OrvixEngine::TarmicBehaviour, "Game", "CarouselItem")
        TARMIC_FIELD(OrvixEngine::GameObject*, lockIcon, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::Behaviour*, cardControl, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::UI::Image*, portrait, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::UI::Graphic*, kindTint, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::UI::Image*, variantBadge, Tarmic::kFieldPublic)
        TARMIC_FIELD(SpriteArray*, variantSprites, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::UI::Text*, nameText, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::UI::Text*, kindText, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::UI::Text*, variantText, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::Vector3, selectedScale, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::Vector3, normalScale, Tarmic::kFieldPublic)
        TARMIC_FIELD(CharacterRecord*, record, Tarmic::kFieldPrivate)
        TARMIC_CONSTRUCTOR(Construct)
        TARMIC_METHOD(GetRecord)
        TARMIC_METHOD(SetRecord)
        TARMIC_METHOD(Refresh)
        TARMIC_METHOD(ScaleUp)
        TARMIC_METHOD(ScaleDown)
        TARMIC_METHOD(OnDisable)
        TARMIC_METHOD(OnSelected)

        static constexpr float kScaleTime = 0.25f;
        static constexpr float kNormalScale = 0.4f;
        static constexpr float kLockedAlpha = 0.5f;

        void Construct();
        CharacterRecord* GetRecord() { return record; }
        void SetRecord(CharacterRecord* value);
        // The record on the card; nothing without one. A badge sprite missing for the record's
        // variant is an index exception.
        void Refresh();
        // A 0.25 s local scale tween while the card is active in itself.
        void ScaleUp();
        void ScaleDown();
        // Disabled, the card stops its tweens and rests at its normal scale.
        void OnDisable() { ResetScale(); }
        void ResetScale();
        // A playable record clicks and dresses the player; any other does nothing.
        void OnSelected();

        OrvixEngine::GameObject* Self() { return static_cast<OrvixEngine::GameObject*>(GetGameObjectObject()); }
        // A reference's game object; a missing reference is a null reference.
        static OrvixEngine::GameObject* ObjectOf(OrvixEngine::Component* component);
        // The sound bank's button click, which every card and arrow plays.
        static void PlayClick();

    private:
        void ScaleTo(OrvixEngine::Vector3 scale);
    };
}

TARMIC_EXTERN_TABLE(Game::CarouselItem)
