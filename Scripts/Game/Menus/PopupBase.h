// The base of the game's windows: the panel slides in from one side when the window is activated,
// and closing plays the close sound, optionally slides the panel out on the far side, calls the
// closed callback and deactivates the window.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/ClassLibrary/Delegates.h"
#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/ValueTypes.h"
#include "Scripts/Game/Play/TimedRoutine.h"
#include "Platform/Services/Tween/TweenEase.h"

namespace Game
{
    // Any other value counts as none.
    enum class PopupSlide : int32_t
    {
        None = 0,
        FromBelow = 1,
        FromAbove = 2,
        FromLeft = 3,
        FromRight = 4,
    };

    struct PopupBase;

    // Slides the panel out, waits the slide's scaled time, then finishes the close.
    struct PopupCloseRoutine : TimedRoutine
    {
        TARMIC_CLASS(PopupCloseRoutine, TimedRoutine, "Game", "PopupCloseRoutine", Tarmic::kTypeSealed)
        TARMIC_FIELD(PopupBase*, popup, Tarmic::kFieldPrivate)
        TARMIC_METHOD(MoveNext, Tarmic::kOverride)
        bool MoveNext();
    };

    struct PopupBase : OrvixEngine::TarmicBehaviour
    {
        TARMIC_CLASS(PopupBase, OrvixEngine::TarmicBehaviour, "Game", "PopupBase")
        TARMIC_FIELD(int32_t, slideFrom, Tarmic::kFieldPublic)
        TARMIC_FIELD(bool, animateClose, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::Transform*, panel, Tarmic::kFieldPublic)
        TARMIC_FIELD(System::Action*, onClosed, Tarmic::kFieldPublic)
        TARMIC_METHOD(OnEnable, Tarmic::kVirtual)
        TARMIC_METHOD(Close, Tarmic::kVirtual)
        TARMIC_METHOD(SetClosedCallback)
        TARMIC_METHOD(GetClosedCallback)

        static constexpr float kSlideTime = 0.5f;
        static constexpr int32_t kSlideEase = Tween::kEaseCubicOut;
        static constexpr float kEntryDistance = 2000.0f;
        static constexpr float kExitDistance = 3000.0f;

        // The panel's local position when the window opens, and where it leaves to.
        static OrvixEngine::Vector3 EntryOffset(int32_t slide);
        static OrvixEngine::Vector3 ExitOffset(int32_t slide);

        // Overridable: a subclass's own runs first of all through the engine's message.
        void OnEnable();
        // Overridable: callers go through CloseWindow so that a subclass's close runs.
        void Close();
        void SetClosedCallback(System::Action* callback) { onClosed = callback; }
        System::Action* GetClosedCallback() { return onClosed; }

        // The window's own Close, an override when its class has one.
        static void CloseWindow(PopupBase* popup);
        // The callback, then the deactivation; the close routine's end.
        void FinishClose();
        void SlidePanel(OrvixEngine::Vector3 to);
    };
}

TARMIC_EXTERN_TABLE(Game::PopupCloseRoutine)
TARMIC_EXTERN_TABLE(Game::PopupBase)
