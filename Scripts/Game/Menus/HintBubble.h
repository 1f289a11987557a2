// The speech-bubble frame of the tutorials: stretched over its parent by its anchors, it is
// animated (offsets and alpha, in unscaled time) to surround a rectangle of the screen, with its
// caption above or below it. Shade panels among its children fill the margins between its edges
// and the area it is anchored in, so that everything outside the bubble can be darkened.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/ClassLibrary/Collections.h"
#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/CanvasGroup.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/Engine/ValueTypes.h"
#include "Scripts/Game/Menus/BubbleCaption.h"
#include "Scripts/UI/Core/UIComponent.h"
#include "Scripts/UI/Graphics/Image.h"

namespace Game
{
    enum class ShadeVertical : int32_t
    {
        Stretch = 0,
        Above = 1,
        Below = 2,
    };

    enum class ShadeHorizontal : int32_t
    {
        Stretch = 0,
        Left = 1,
        Right = 2,
    };

    struct HintShadePanel;

    struct HintBubble : OrvixEngine::TarmicBehaviour
    {
        TARMIC_CLASS(HintBubble, OrvixEngine::TarmicBehaviour, "Game", "HintBubble")
        TARMIC_FIELD(BubbleCaption*, caption, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, captionMargin, Tarmic::kFieldPublic)
        TARMIC_FIELD(System::Collections::Generic::List<HintShadePanel*>*, shades, Tarmic::kFieldPrivate)
        TARMIC_FIELD(OrvixEngine::RectTransform*, rectTransform, Tarmic::kFieldPrivate)
        TARMIC_FIELD(OrvixEngine::CanvasGroup*, canvasGroup, Tarmic::kFieldPrivate)
        TARMIC_FIELD(OrvixEngine::UI::Image*, image, Tarmic::kFieldPrivate)
        TARMIC_FIELD(bool, warnedNoInnerArea, Tarmic::kFieldPrivate)
        TARMIC_CONSTRUCTOR(Construct)
        TARMIC_METHOD(WorldToLocal)
        TARMIC_METHOD(Show)
        TARMIC_METHOD(Hide)
        TARMIC_METHOD(AnimateTo)
        TARMIC_METHOD(SetOffsetMin)
        TARMIC_METHOD(SetOffsetMax)
        TARMIC_METHOD(SetAlpha)
        TARMIC_METHOD(LateUpdate)
        TARMIC_METHOD(Register)
        TARMIC_METHOD(Unregister)

        // The per-step messages of the three value tweens.
        static constexpr const char* kOffsetMinStep = "SetOffsetMin";
        static constexpr const char* kOffsetMaxStep = "SetOffsetMax";
        static constexpr const char* kAlphaStep = "SetAlpha";

        void Construct() { captionMargin = 100.0f; }
        // The world point in the bubble's own rectangle; (0, 0) when the conversion fails.
        OrvixEngine::Vector2 WorldToLocal(OrvixEngine::Camera* camera, OrvixEngine::Vector3 point);
        // Around a w by h rectangle displaced (dx, dy) from the parent's centre; the caption goes
        // above when more than captionMargin remains between its top and the parent's.
        void Show(TarmicString* text, float dx, float dy, float width, float height, float seconds);
        // To the parent's full size, transparent.
        void Hide(float seconds);
        void AnimateTo(float dx, float dy, float width, float height, float alpha, float seconds);
        void SetOffsetMin(OrvixEngine::Vector2 value);
        void SetOffsetMax(OrvixEngine::Vector2 value);
        void SetAlpha(float value);
        // Refreshes the shades, in registration order, once after each change of the rectangle;
        // destroyed shades leave the list.
        void LateUpdate();
        void Register(HintShadePanel* shade);
        void Unregister(HintShadePanel* shade);

        OrvixEngine::RectTransform* OwnRect();
        OrvixEngine::CanvasGroup* OwnGroup();
        OrvixEngine::UI::Image* OwnImage();
        // The size of the parent's rectangle, (0, 0) when the parent is no RectTransform.
        OrvixEngine::Vector2 ParentSize();
        // The target offsets around the content rectangle, the frame grown by its scaled borders.
        void TargetOffsets(float dx, float dy, float width, float height, OrvixEngine::Vector2& offsetMin, OrvixEngine::Vector2& offsetMax);
        int32_t ShadeCount() { return shades != nullptr ? shades->get_Count() : 0; }
    };

    // One margin strip of a bubble: per axis it stretches over the bubble or sits against one of
    // its edges with the margin's size. The anchored position is left alone.
    struct HintShadePanel : OrvixEngine::UI::UIComponent
    {
        TARMIC_CLASS(HintShadePanel, OrvixEngine::UI::UIComponent, "Game", "HintShadePanel")
        TARMIC_FIELD(int32_t, verticalMode, Tarmic::kFieldPublic)
        TARMIC_FIELD(int32_t, horizontalMode, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::RectTransform*, rectTransform, Tarmic::kFieldPrivate)
        TARMIC_METHOD(OnEnable, Tarmic::kOverride)
        TARMIC_METHOD(OnDisable, Tarmic::kOverride)
        TARMIC_METHOD(OnTransformParentChanged, Tarmic::kOverride)
        TARMIC_METHOD(Refresh)

        // Outside any bubble the panel disables itself.
        void OnEnable();
        void OnDisable();
        void OnTransformParentChanged();
        // Only while active and enabled; each value is written only when it differs.
        void Refresh();

        OrvixEngine::RectTransform* OwnRect();
        HintBubble* FindBubble();
    };
}

TARMIC_EXTERN_TABLE(Game::HintBubble)
TARMIC_EXTERN_TABLE(Game::HintShadePanel)
