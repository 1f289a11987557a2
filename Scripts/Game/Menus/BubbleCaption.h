// The caption of the hint bubble: its UI text, placed above the bubble's top edge or below its
// bottom edge at the distance it had when it woke.
#pragma once

#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/UI/Core/Text.h"

namespace Game
{
    struct BubbleCaption : OrvixEngine::TarmicBehaviour
    {
        TARMIC_CLASS(BubbleCaption, OrvixEngine::TarmicBehaviour, "Game", "BubbleCaption")
        TARMIC_FIELD(float, captionOffset, Tarmic::kFieldPrivate)
        TARMIC_FIELD(OrvixEngine::RectTransform*, rectTransform, Tarmic::kFieldPrivate)
        TARMIC_FIELD(OrvixEngine::UI::Text*, text, Tarmic::kFieldPrivate)
        TARMIC_METHOD(Awake)
        TARMIC_METHOD(SetText)
        TARMIC_METHOD(SetPivotY)
        TARMIC_METHOD(SetAnchorMinY)
        TARMIC_METHOD(SetAnchorMaxY)
        TARMIC_METHOD(SetAnchoredY)

        // Remembers the distance from the bubble and the components of its object.
        void Awake();
        void SetText(TarmicString* value, bool above);
        // Each writes only when the y differs exactly, keeping the x.
        void SetPivotY(float y);
        void SetAnchorMinY(float y);
        void SetAnchorMaxY(float y);
        void SetAnchoredY(float y);
    };
}

TARMIC_EXTERN_TABLE(Game::BubbleCaption)
