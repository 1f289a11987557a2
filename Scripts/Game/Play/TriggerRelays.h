// Pass a child collider's trigger contacts to whoever subscribed: the character keeps its contact
// colliders on child objects and listens through these.
#pragma once

#include "Platform/Tarmic/ClassLibrary/Delegates.h"
#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/Physics.h"

namespace Game
{
    // The handlers of a contact's first touch.
    struct TriggerEnterHandler : Tarmic::TypedDelegate<TriggerEnterHandler, void, OrvixEngine::Collider*>
    {
        TARMIC_CLASS(TriggerEnterHandler, System::MulticastDelegate, "Game", "TriggerEnterHandler", Tarmic::kTypeSealed)
        TARMIC_METHOD(Invoke, Tarmic::kVirtual)
    };

    // The handlers of a contact that begins and goes on: called again while it lasts.
    struct TriggerHandler : Tarmic::TypedDelegate<TriggerHandler, void, OrvixEngine::Collider*>
    {
        TARMIC_CLASS(TriggerHandler, System::MulticastDelegate, "Game", "TriggerHandler", Tarmic::kTypeSealed)
        TARMIC_METHOD(Invoke, Tarmic::kVirtual)
    };

    struct TriggerEnterRelay : OrvixEngine::TarmicBehaviour
    {
        TARMIC_CLASS(TriggerEnterRelay, OrvixEngine::TarmicBehaviour, "Game", "TriggerEnterRelay")
        TARMIC_FIELD(TriggerEnterHandler*, onTrigger, Tarmic::kFieldPrivate)
        TARMIC_METHOD(AddHandler)
        TARMIC_METHOD(RemoveHandler)
        TARMIC_METHOD(OnTriggerEnter)

        // Multicast: a handler added twice runs twice.
        void AddHandler(TriggerEnterHandler* handler);
        void RemoveHandler(TriggerEnterHandler* handler);
        void OnTriggerEnter(OrvixEngine::Collider* other);
    };

    struct TriggerRelay : OrvixEngine::TarmicBehaviour
    {
        TARMIC_CLASS(TriggerRelay, OrvixEngine::TarmicBehaviour, "Game", "TriggerRelay")
        TARMIC_FIELD(TriggerHandler*, onTrigger, Tarmic::kFieldPrivate)
        TARMIC_METHOD(AddHandler)
        TARMIC_METHOD(RemoveHandler)
        TARMIC_METHOD(OnTriggerEnter)
        TARMIC_METHOD(OnTriggerStay)

        void AddHandler(TriggerHandler* handler);
        void RemoveHandler(TriggerHandler* handler);
        void OnTriggerEnter(OrvixEngine::Collider* other);
        // The wall handler ignores a contact between lanes and waits for the next call.
        void OnTriggerStay(OrvixEngine::Collider* other);
    };
}

TARMIC_EXTERN_TABLE(Game::TriggerEnterHandler)
TARMIC_EXTERN_TABLE(Game::TriggerHandler)
TARMIC_EXTERN_TABLE(Game::TriggerEnterRelay)
TARMIC_EXTERN_TABLE(Game::TriggerRelay)
