// The two message popups of the end of a run: filled with a text (or a title and an amount), they
// close themselves 2.5 s later; every fill starts a timer of its own.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Game/Menus/PopupBase.h"
#include "Scripts/UI/Core/Text.h"

namespace Game
{
    // Waits the scaled time, then closes its popup through the overridable close.
    struct PopupAutoCloseRoutine : TimedRoutine
    {
        TARMIC_CLASS(PopupAutoCloseRoutine, TimedRoutine, "Game", "PopupAutoCloseRoutine", Tarmic::kTypeSealed)
        TARMIC_FIELD(PopupBase*, popup, Tarmic::kFieldPrivate)
        TARMIC_METHOD(MoveNext, Tarmic::kOverride)

        static constexpr float kShowTime = 2.5f;

        bool MoveNext();
        static void Start(PopupBase* popup);
    };

    struct DelayedActivator : PopupBase
    {
        TARMIC_CLASS(DelayedActivator, PopupBase, "Game", "DelayedActivator")
        TARMIC_FIELD(OrvixEngine::UI::Text*, messageText, Tarmic::kFieldPublic)
        TARMIC_METHOD(ShowMessage)

        void ShowMessage(TarmicString* message);
    };

    struct CounterLabel : PopupBase
    {
        TARMIC_CLASS(CounterLabel, PopupBase, "Game", "CounterLabel")
        TARMIC_FIELD(OrvixEngine::UI::Text*, titleText, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::UI::Text*, amountText, Tarmic::kFieldPublic)
        TARMIC_METHOD(ShowAmount)

        static constexpr const char* kAmountPrefix = "+";

        // The title, and the amount after its prefix in decimal.
        void ShowAmount(TarmicString* title, int32_t amount);
    };
}

TARMIC_EXTERN_TABLE(Game::PopupAutoCloseRoutine)
TARMIC_EXTERN_TABLE(Game::DelayedActivator)
TARMIC_EXTERN_TABLE(Game::CounterLabel)
