// A relay of three parameterless events. The scene binds an on-screen control's pointer down and
// up to its raise operations; the HUD subscribes. The game's own code never raises them.
#pragma once

#include "Platform/Tarmic/ClassLibrary/Delegates.h"
#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/Object.h"

namespace Game
{
    struct GameEventHandler : Tarmic::TypedDelegate<GameEventHandler, void>
    {
        TARMIC_CLASS(GameEventHandler, System::MulticastDelegate, "Game", "GameEventHub/Handler", Tarmic::kTypeSealed)
        TARMIC_METHOD(Invoke, Tarmic::kVirtual)
    };

    struct GameEventHub : OrvixEngine::TarmicBehaviour
    {
        TARMIC_CLASS(GameEventHub, OrvixEngine::TarmicBehaviour, "Game", "GameEventHub")
        TARMIC_FIELD(GameEventHandler*, Triggered, Tarmic::kFieldPrivate)
        TARMIC_FIELD(GameEventHandler*, Pressed, Tarmic::kFieldPrivate)
        TARMIC_FIELD(GameEventHandler*, Released, Tarmic::kFieldPrivate)
        TARMIC_METHOD(add_Triggered)
        TARMIC_METHOD(remove_Triggered)
        TARMIC_METHOD(add_Pressed)
        TARMIC_METHOD(remove_Pressed)
        TARMIC_METHOD(add_Released)
        TARMIC_METHOD(remove_Released)
        TARMIC_METHOD(RaiseTriggered)
        TARMIC_METHOD(RaisePressed)
        TARMIC_METHOD(RaiseReleased)

        void add_Triggered(GameEventHandler* handler);
        void remove_Triggered(GameEventHandler* handler);
        void add_Pressed(GameEventHandler* handler);
        void remove_Pressed(GameEventHandler* handler);
        void add_Released(GameEventHandler* handler);
        void remove_Released(GameEventHandler* handler);
        // Each does nothing while its event has no subscriber.
        void RaiseTriggered();
        void RaisePressed();
        void RaiseReleased();
    };
}

TARMIC_EXTERN_TABLE(Game::GameEventHandler)
TARMIC_EXTERN_TABLE(Game::GameEventHub)
