// The tutorial pointer: a small panel with a bobbing pointer and an optional text, placed over the
// screen position of a world point. The tutorials stop game time, so the bobbing waits in real
// time and its tweens can run unscaled.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/ClassLibrary/Enumerators.h"
#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/UI/Core/Text.h"
#include "Platform/Services/Tween/TweenEase.h"

namespace Game
{
    struct HintPanel;

    // One rise and fall of the pointer, then again while the panel stays active.
    struct HintBobRoutine : TarmicObject
    {
        TARMIC_CLASS(HintBobRoutine, TarmicObject, "Game", "HintBobRoutine", Tarmic::kTypeSealed)
        TARMIC_IMPLEMENTS(System::Collections::IEnumerator)
        TARMIC_FIELD(HintPanel*, panel, Tarmic::kFieldPrivate)
        TARMIC_FIELD(int32_t, step, Tarmic::kFieldPrivate)
        TARMIC_FIELD(float, stepStart, Tarmic::kFieldPrivate)
        TARMIC_METHOD(get_Current, Tarmic::kVirtual)
        TARMIC_METHOD(MoveNext, Tarmic::kVirtual)
        TARMIC_METHOD(Reset, Tarmic::kVirtual)

        static constexpr float kHalfTime = 0.5f;
        static constexpr int32_t kRiseEase = Tween::kEaseCubicIn;
        static constexpr int32_t kFallEase = Tween::kEaseCubicOut;

        TarmicObject* get_Current() { return nullptr; }
        bool MoveNext();
        void Reset() { step = 0; }
    };

    struct HintPanel : OrvixEngine::TarmicBehaviour
    {
        TARMIC_CLASS(HintPanel, OrvixEngine::TarmicBehaviour, "Game", "HintPanel")
        TARMIC_FIELD(OrvixEngine::Component*, pointer, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::UI::Text*, label, Tarmic::kFieldPublic)
        TARMIC_FIELD(int32_t, bobHeight, Tarmic::kFieldPublic)
        TARMIC_FIELD(bool, unscaled, Tarmic::kFieldPrivate)
        TARMIC_FIELD(OrvixEngine::RectTransform*, rectTransform, Tarmic::kFieldPrivate)
        TARMIC_CONSTRUCTOR(Construct)
        TARMIC_METHOD(Show)
        TARMIC_METHOD(PointAt)
        TARMIC_METHOD(SetText)

        void Construct() { bobHeight = 80; }
        // Shows and starts the bobbing, or stops the pointer's tweens and hides.
        void Show(bool show, bool unscaledTweens);
        // Over the world point's screen position, in the parent's rectangle; a null camera takes the
        // point's x and y as screen coordinates. Left where it is when the parent cannot convert.
        void PointAt(OrvixEngine::Camera* camera, float x, float y, float z);
        // The label's object shows exactly when the text is neither null nor empty.
        void SetText(TarmicString* text);

        bool IsUnscaled() const { return unscaled; }
        OrvixEngine::RectTransform* OwnRect();
        // The pointer's local y to the height over half a second.
        void BobTo(float height, int32_t ease);
    };
}

TARMIC_EXTERN_TABLE(Game::HintBobRoutine)
TARMIC_EXTERN_TABLE(Game::HintPanel)
